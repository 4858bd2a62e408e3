// The on-screen keyboard dialog.
#include "uikit/keyinputdlg.h"

#include <cwctype>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_registry.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "keyinput_keys.h"
#include "uikit/keyboard.h"
#include "uikit/resslots.h"
#include "uikit/zulsuggestedit.h"
#include "uikit_private.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "KeyInputMFCDlg";
constexpr const wchar_t* kRegistryKey = L"Software\\Zul\\KeyInputMFC";
constexpr const wchar_t* kCapsValue = L"UpperLower";
constexpr UINT kShiftKey = 5072, kCapsKey = 5081, kCalcKey = 5064, kSpaceKey = 5065;

bool g_keyboardOpen = false;
int g_beeps = 0;

ResDefSet Templates(bool qwerty) {
    const int* t = qwerty ? zul_keyinput::kQwertyTemplates : zul_keyinput::kCompactTemplates;
    return ResDefSet(static_cast<UINT>(t[0]), static_cast<UINT>(t[1]), static_cast<UINT>(t[2]),
                     static_cast<UINT>(t[3]));
}

CZulString WindowText(HWND h) {
    CZulString text;
    const int length = ::GetWindowTextLength(h);
    if (length > 0) {
        ::GetWindowText(h, text.GetBufferSetLength(length + 1), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}
} // namespace

bool IsKeyboardOpen() { return g_keyboardOpen; }

CKeyInputMFCDlg::CKeyInputMFCDlg(CWnd* parent, HWND owner, HWND targetEdit, bool qwerty)
    : CDlgBase(Templates(qwerty), parent, true), m_qwerty(qwerty), m_target(targetEdit), m_owner(owner) {
    UseOkButton();
    UseCancelButton();
    // A tap on the keyboard's own edit must not open another keyboard.
    m_keyboardOnTap = false;
    g_keyboardOpen = true;
    if (m_owner) ::SendMessage(m_owner, ZUL_WM_KEYBOARD_CREATED, 0, 0);
}

CKeyInputMFCDlg::~CKeyInputMFCDlg() { g_keyboardOpen = false; }

int CKeyInputMFCDlg::GetBeepCount() { return g_beeps; }

// The device beep; here only counted.
void CKeyInputMFCDlg::Beep() { ++g_beeps; }

CZulString* CKeyInputMFCDlg::GetText() {
    static CZulString lastText;
    lastText = m_text;
    return &lastText;
}

void CKeyInputMFCDlg::DoDataExchange(CDataExchange* dx) {
    CDlgBase::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(zul_keyinput::kEditId), m_edit);
}

BOOL CKeyInputMFCDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();

    int mode = GetDisplayMode();
    const int slot = mode == 0 ? 0 : mode == 3 ? 1 : mode == 1 ? 2 : 3;
    m_calcButton.SubclassWithBitmap(kCalcKey, this, zul_keyinput::kCalcBitmaps[slot], GetFrameworkResources(), -1);
    for (auto [button, id] : {std::pair{&m_capsButton, kCapsKey}, std::pair{&m_shiftButton, kShiftKey}}) {
        if (::GetDlgItem(m_hWnd, static_cast<int>(id)) && button->SubclassDlgItem(id, this)) button->SetButtonMode(9);
    }
    CZulButton::SubclassPushButtons(m_hWnd);

    if (m_target) m_dict = QuerySuggestionDict(m_target);
    m_calcRequest = false;
    if (m_qwerty) {
        uint32_t caps = 0;
        if (zul_util::ReadRegistryDword(zul_util::ZUL_HKEY_CURRENT_USER, kRegistryKey, kCapsValue, caps))
            m_caps = static_cast<int>(caps);
    }
    if (m_target) {
        if (m_text.IsEmpty()) {
            m_opening = WindowText(m_target);
            m_text = m_opening;
        }
        const LRESULT limit = ::SendMessage(m_target, EM_GETLIMITTEXT, 0, 0);
        if (limit != 0) m_edit.SetLimitText(static_cast<UINT>(limit));
        const LRESULT password = ::SendMessage(m_target, EM_GETPASSWORDCHAR, 0, 0);
        if (password != 0) m_edit.SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(password), 0);
    }
    m_edit.SetWindowText(m_text.c_str());
    FitEditFont();

    BuildKeyTables();
    LoadExtraKeys();
    m_current = m_shift == 1 ? &m_setA : &m_setB;
    ApplyKeyLabels();
    if (m_shiftButton.m_hWnd) m_shiftButton.SetCheck(m_shift == 1);
    if (m_capsButton.m_hWnd) m_capsButton.SetCheck(m_caps == 1);

    ShowWindow(SW_SHOW);
    UpdateWindow();
    m_edit.SetFocus();
    m_edit.SetSel(0, -1);
    m_edit.SendMessage(EM_SCROLLCARET, 0, 0);
    RefreshSuggestions();
    return TRUE;
}

void CKeyInputMFCDlg::FitEditFont() {
    LOGFONT font{};
    HFONT current = m_edit.GetFont();
    if (!current || !::GetObject(current, sizeof(font), &font)) return;
    RECT client{};
    m_edit.GetClientRect(&client);
    font.lfHeight = -::MulDiv(client.bottom - client.top, 8, 10);
    auto fitted = std::make_unique<CFont>();
    if (!fitted->CreateFontIndirect(&font)) return;
    m_edit.SetFont(*fitted);
    m_editFont = std::move(fitted);
}

void CKeyInputMFCDlg::BuildKeyTables() {
    m_keyCount = kKeyCount;
    m_setA.assign(kKeyCount + kExtraKeys, TKeyDef{});
    m_setB.assign(kKeyCount + kExtraKeys, TKeyDef{});
    const auto fill = [](std::vector<TKeyDef>& set, const std::vector<zul_keyinput::TKeyRow>& rows) {
        for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(kKeyCount); ++i) {
            set[i].id = rows[i].id;
            set[i].show = rows[i].show;
            set[i].label = rows[i].translate ? zul_text::Translate(rows[i].label) : CZulString(rows[i].label);
        }
    };
    fill(m_setA, zul_keyinput::KeyTable(m_qwerty, true));
    fill(m_setB, zul_keyinput::KeyTable(m_qwerty, false));
}

void CKeyInputMFCDlg::LoadExtraKeys() {
    zul_util::CZulTextFile file;
    if (!file.Open(zul_util::GetExeDir() + L"/ExtraKeys.ini")) return;
    CZulString line;
    while (file.ReadLine(line)) {
        const std::wstring text = line.str().substr(0, 49);
        if (text.size() < 7 || std::towlower(static_cast<wint_t>(text[0])) != L'k' ||
            std::towlower(static_cast<wint_t>(text[1])) != L'e' || std::towlower(static_cast<wint_t>(text[2])) != L'y')
            continue;
        // "key%d: %c": a number, a colon, blanks, one character.
        size_t i = 3;
        int number = 0;
        bool digits = false;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9' && number < 1000) {
            number = number * 10 + (text[i++] - L'0');
            digits = true;
        }
        if (!digits || i >= text.size() || text[i++] != L':') continue;
        while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
        if (i >= text.size() || number < 1 || number > kExtraKeys) continue;
        const CZulString label = text[i] == L'&' ? CZulString(L"&&") : CZulString(text[i], 1);
        const size_t slot = static_cast<size_t>(kKeyCount + number - 1);
        m_setB[slot].label = label;
        m_setA[slot].label = label;
    }
    for (int n = 0; n < kExtraKeys; ++n) {
        const size_t slot = static_cast<size_t>(kKeyCount + n);
        if (!m_setB[slot].label.IsEmpty() && m_setB[slot].label[0] > 14) m_setA[slot].show = m_setB[slot].show = 5;
    }
}

void CKeyInputMFCDlg::ApplyKeyLabels() {
    if (!ZUL_CHECK(m_current != nullptr, kSource)) return;
    for (int i = 0; i < m_keyCount; ++i) {
        const TKeyDef& key = (*m_current)[static_cast<size_t>(i)];
        HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(key.id));
        if (!control) {
            // The keyboards of the QWERTY layout have no Enter and Cal keys.
            if (key.id != 5005 && key.id != 5008) zul_AssertFailed(kSource, __LINE__, L"key control missing");
            continue;
        }
        CZulString label = key.label;
        if (label.GetLength() == 1 && std::iswalpha(static_cast<wint_t>(label[0])))
            label = CZulString(static_cast<wchar_t>(m_caps == m_shift ? std::towlower(static_cast<wint_t>(label[0]))
                                                                       : std::towupper(static_cast<wint_t>(label[0]))),
                               1);
        if (key.show == 5) {
            ::SetWindowText(control, label.c_str());
            ::ShowWindow(control, SW_SHOW);
        } else {
            ::ShowWindow(control, SW_HIDE);
            ::SetWindowText(control, label.c_str());
        }
    }
}

BOOL CKeyInputMFCDlg::PreTranslateMessage(MSG* msg) {
    switch (msg->message) {
    case WM_KEYUP:
        if (msg->wParam == VK_RETURN) Accept();
        else if (msg->wParam == VK_ESCAPE) Cancel();
        return TRUE;
    case WM_KEYDOWN:
        switch (msg->wParam) {
        case VK_LEFT: CaretLeft(); return TRUE;
        case VK_RIGHT: CaretRight(); return TRUE;
        case VK_UP:
        case VK_DOWN: return TRUE;
        default: return CDlgBase::PreTranslateMessage(msg);
        }
    case WM_LBUTTONDOWN:
        if (::GetParent(msg->hwnd) == m_hWnd) {
            const UINT id = static_cast<UINT>(::GetDlgCtrlID(msg->hwnd));
            if (id == kShiftKey) ToggleShift();
            else if (id == kCapsKey) ToggleCaps();
        }
        return CDlgBase::PreTranslateMessage(msg);
    case WM_LBUTTONUP:
        if (::GetParent(msg->hwnd) == m_hWnd && m_current) {
            const UINT id = static_cast<UINT>(::GetDlgCtrlID(msg->hwnd));
            if (id >= zul_keyinput::kFirstSuggestion && id < zul_keyinput::kFirstSuggestion + zul_keyinput::kSuggestionCount) {
                ChooseSuggestion(static_cast<int>(id - zul_keyinput::kFirstSuggestion));
                return TRUE;
            }
            for (int i = 0; i < m_keyCount; ++i)
                if ((*m_current)[static_cast<size_t>(i)].id == id) {
                    if (OnKey(id)) return TRUE;
                    break;
                }
        }
        return CDlgBase::PreTranslateMessage(msg);
    default: return CDlgBase::PreTranslateMessage(msg);
    }
}

bool CKeyInputMFCDlg::OnKey(UINT id) {
    switch (id) {
    case 5002: CaretLeft(); return false;
    case 5003: CaretRight(); return false;
    case 5004:
        if (m_shift == 1) DeleteForward();
        else DeleteBackward();
        return false;
    case 5079: DeleteForward(); return false;
    case 5005:
    case 5080: Accept(); return true;
    case 5008: Cancel(); return true;
    case kCalcKey: RequestCalculator(); return true;
    case 5071: CaretTo(0); return false;
    case 5077: ClearText(); return false;
    case 5082: CaretTo(m_edit.GetWindowTextLength()); return false;
    case kShiftKey:
    case kCapsKey: return false; // toggled at pen-down
    default: InsertKeyText(id); return false;
    }
}

BOOL CKeyInputMFCDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == zul_keyinput::kEditId && HIWORD(wParam) == EN_CHANGE) {
        const CZulString text = WindowText(m_edit.m_hWnd);
        if (text != m_text) {
            m_text = text;
            RefreshSuggestions();
        }
        return TRUE;
    }
    // Past the framework's own command handling: the keys are not its commands.
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CKeyInputMFCDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_target && !::IsWindow(m_target)) {
        // The field went away: nothing to write back and nobody to tell.
        m_target = nullptr;
        if (!m_ending) {
            m_ending = true;
            CDlgBase::OnCancel();
        }
    }
    switch (message) {
    case WM_DESTROY: OnDestroyKeyboard(); break;
    case WM_ACTIVATE:
        ::SetFullScreen(m_hWnd, false);
        if (LOWORD(wParam) != WA_INACTIVE && m_edit.m_hWnd) m_edit.SetFocus();
        break;
    default: break;
    }
    return CDlgBase::WindowProc(message, wParam, lParam);
}

void CKeyInputMFCDlg::OnDestroyKeyboard() {
    ShowWindow(SW_HIDE);
    if (m_qwerty &&
        !zul_util::WriteRegistryDword(zul_util::ZUL_HKEY_CURRENT_USER, kRegistryKey, kCapsValue,
                                      static_cast<uint32_t>(m_caps)))
        zul_AssertFailed(kSource, __LINE__, L"caps lock state not stored");
    g_keyboardOpen = false;
    if (m_owner)
        ::SendMessage(m_owner, ZUL_WM_KEYBOARD_CLOSED, m_calcRequest ? reinterpret_cast<WPARAM>(m_target) : 0,
                      m_calcRequest ? reinterpret_cast<LPARAM>(GetText()) : 0);
}

void CKeyInputMFCDlg::ToggleShift() {
    m_shift = m_shift == 1 ? 0 : 1;
    m_current = m_shift == 1 ? &m_setA : &m_setB;
    ApplyKeyLabels();
    if (m_shiftButton.m_hWnd) m_shiftButton.SetCheck(m_shift == 1);
    FocusEdit();
}

void CKeyInputMFCDlg::ToggleCaps() {
    m_caps = m_caps == 1 ? 0 : 1;
    if (m_capsButton.m_hWnd) m_capsButton.SetCheck(m_caps == 1);
    ApplyKeyLabels();
    FocusEdit();
}

void CKeyInputMFCDlg::RefreshSuggestions() {
    if (!m_dict) return;
    std::list<std::u16string> words;
    m_dict->GetSuggestions(zul_text::ToUtf16(WindowText(m_edit.m_hWnd)), words, zul_keyinput::kSuggestionCount);
    int i = 0;
    for (const std::u16string& word : words) {
        if (i >= zul_keyinput::kSuggestionCount) break;
        CZulString text;
        zul_text::FromUtf16(word, text);
        const int id = static_cast<int>(zul_keyinput::kFirstSuggestion) + i++;
        SetDlgItemText(id, text.c_str());
        ShowDlgItem(id, SW_SHOW);
    }
    for (; i < zul_keyinput::kSuggestionCount; ++i) ShowDlgItem(static_cast<int>(zul_keyinput::kFirstSuggestion) + i, SW_HIDE);
}

void CKeyInputMFCDlg::ChooseSuggestion(int index) {
    const CZulString text = GetDlgItemString(static_cast<int>(zul_keyinput::kFirstSuggestion) + index);
    m_edit.SetWindowText(text.c_str());
    Accept();
}

void CKeyInputMFCDlg::ReadEditText() { m_text = WindowText(m_edit.m_hWnd); }

// Focus back to the edit without the whole-text selection a focused edit starts with.
void CKeyInputMFCDlg::FocusEdit() {
    if (!m_edit.m_hWnd || ::GetFocus() == m_edit.m_hWnd) return;
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    m_edit.SetFocus();
    m_edit.SetSel(start, end);
}

void CKeyInputMFCDlg::Accept() {
    if (m_ending) return;
    ReadEditText();
    if (m_dict && !m_text.IsEmpty()) {
        const std::u16string word = zul_text::ToUtf16(m_text);
        m_dict->UseWord(word);
        m_dict->ResortWord(word);
    }
    if (m_target) {
        ::SetWindowText(m_target, m_text.c_str());
        ::PostMessage(m_target, EM_SETSEL, 0, -1);
        const bool changed = m_text != m_opening;
        if (changed) ::PostMessage(m_target, EM_SETMODIFY, TRUE, 0);
        ::PostMessage(::GetParent(m_target), ZUL_WM_KEYBOARD_ACCEPTED, changed ? 1 : 0, 0);
    }
    m_ending = true;
    CDlgBase::OnOK();
}

void CKeyInputMFCDlg::Cancel() {
    if (m_ending) return;
    if (m_target) ::PostMessage(::GetParent(m_target), ZUL_WM_KEYBOARD_CANCELLED, 0, 0);
    m_ending = true;
    CDlgBase::OnCancel();
}

void CKeyInputMFCDlg::RequestCalculator() {
    if (m_ending) return;
    m_calcRequest = true;
    ReadEditText();
    m_ending = true;
    CDlgBase::OnCancel();
}

void CKeyInputMFCDlg::OnOK() { Accept(); }

void CKeyInputMFCDlg::OnCancel() { Cancel(); }

void CKeyInputMFCDlg::CaretLeft() {
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    if (end > 0) {
        m_edit.SetSel(end - 1, end - 1);
    } else {
        m_edit.SetSel(0, 0);
        Beep();
    }
    m_edit.SendMessage(EM_SCROLLCARET, 0, 0);
    FocusEdit();
}

void CKeyInputMFCDlg::CaretRight() {
    ReadEditText();
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    if (end < m_text.GetLength()) {
        m_edit.SetSel(end + 1, end + 1);
    } else {
        m_edit.SetSel(m_text.GetLength(), m_text.GetLength());
        Beep();
    }
    FocusEdit();
}

void CKeyInputMFCDlg::DeleteBackward() {
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    if (start == end) {
        if (end == 0) {
            Beep();
            FocusEdit();
            return;
        }
        m_edit.SetSel(end - 1, end);
    }
    m_edit.ReplaceSel(L"");
    FocusEdit();
}

void CKeyInputMFCDlg::DeleteForward() {
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    if (start == end) m_edit.SetSel(start, start + 1);
    m_edit.ReplaceSel(L"");
    FocusEdit();
}

void CKeyInputMFCDlg::ClearText() {
    m_edit.SetSel(0, -1);
    m_edit.SendMessage(EM_SCROLLCARET, 0, 0);
    m_edit.SendMessage(WM_CLEAR, 0, 0);
    FocusEdit();
}

void CKeyInputMFCDlg::CaretTo(int position) {
    m_edit.SetSel(position, position);
    FocusEdit();
}

void CKeyInputMFCDlg::InsertKeyText(UINT id) {
    CZulString text = GetDlgItemString(static_cast<int>(id)).Left(14);
    if (id == kSpaceKey && text.GetLength() > 1) text = L" ";
    if (text == L"&&") text = L"&";
    m_edit.ReplaceSel(text.c_str());
    if (m_qwerty && m_shift == 1) ToggleShift();
    else if (m_qwerty) FocusEdit();
}
