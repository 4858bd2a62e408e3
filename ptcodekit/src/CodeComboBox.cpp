// The code combo box: construction, the window procedure over the code entry list, look-ups
// and the companion controls.
#include "ptcodekit/CodeComboBox.h"

#include <new>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "ptcodekit/CodeFuncs.h"
#include "ptcodekit/CodeListPainter.h"
#include "ptcodekit/CodeMessages.h"
#include "ptcodekit/CtrlCodeButton.h"

namespace {
const char kSource[] = "CodeComboBox";

template <class T>
void ReleaseObject(void* data) {
    delete static_cast<T*>(data);
}

// The per-box object of a slot, made and stored on first use while the box is initialised.
template <class T>
T* GetOrCreate(HWND hwnd, int slot) {
    if (!hwnd || !WndSlots::IsSet(hwnd, SLOT_INITIALISED)) return nullptr;
    if (void* data = WndSlots::GetData(hwnd, slot)) return static_cast<T*>(data);
    T* object = new (std::nothrow) T();
    if (!object) {
        zul_AssertFailed(kSource, __LINE__, L"slot object not made");
        return nullptr;
    }
    if (!WndSlots::Set(hwnd, slot, object, ReleaseObject<T>)) {
        delete object;
        return nullptr;
    }
    return object;
}

struct TPendingIndex {
    int index = -1;
};

LRESULT CALLBACK CodeEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(WndSlots::GetData(hwnd, SLOT_EDIT_PREVPROC));
    auto* box = static_cast<CCodeComboBox*>(WndSlots::GetData(hwnd, SLOT_EDIT_BOX));
    if (!previous) {
        zul_AssertFailed(kSource, __LINE__, L"edit field without its procedure");
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_DESTROY) {
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        WndSlots::EraseWindow(hwnd);
        return ::CallWindowProc(previous, hwnd, message, wParam, lParam);
    }
    if (message == WM_SETTEXT && box && box->GetSafeHwnd() && WndSlots::IsSet(box->GetSafeHwnd(), SLOT_INITIALISED))
        return box->OnEditSetText(hwnd, previous, wParam, lParam);
    return ::CallWindowProc(previous, hwnd, message, wParam, lParam);
}

bool IsStyleReadable() { return CDezDbxStyles::instance() != nullptr; }
} // namespace

namespace zul_ptcode {
VeltraJob* OpenJob() {
    VeltraJob* job = VeltraJob::existingInstance();
    return job && job->isOpen() ? job : nullptr;
}
} // namespace zul_ptcode

// Construction -------------------------------------------------------------------------------

CCodeComboBox::CCodeComboBox(bool /*flag*/) {
    if (zul_ptcode::OpenJob()) m_bNamesOnly = !zul_ptcode::JobShowsCodeDescriptions(zul_ptcode::OpenJob());
    if (IsStyleReadable()) {
        const StylePreferences& style = CDezDbxStyles::instance()->getCurrentStyle();
        m_bCtrlCodeTyping = zul_ptcode::StyleAllowsCtrlCodeTyping(style);
        m_nDefaultCodeType = zul_ptcode::StyleDefaultCodeType(style);
    }
}

CCodeComboBox::~CCodeComboBox() {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        zul_AssertFailed(kSource, __LINE__, L"code box destroyed with its window");
        DestroyWindow();
    }
}

CCodeComboBox* CCodeComboBox::FromHandle(HWND hwnd) {
    return zul_ptcode::CastWindow<CCodeComboBox>(hwnd, WM_CAST_CWND2CODECOMBO);
}

CCodeComboBox* CCodeComboBox::FromWnd(CWnd* wnd) { return wnd ? FromHandle(wnd->GetSafeHwnd()) : nullptr; }

HWND CCodeComboBox::GetEditHandle() const {
    if (!m_hWnd) return nullptr;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!::SendMessage(m_hWnd, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return nullptr;
    return info.hwndItem && info.hwndItem != m_hWnd ? info.hwndItem : nullptr;
}

namespace {
void MakeEditReadOnly(CWnd* combo, bool readOnly) {
    if (!combo || !combo->GetSafeHwnd()) return;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!combo->SendMessage(CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return;
    if (info.hwndItem && info.hwndItem != combo->GetSafeHwnd())
        ::SendMessage(info.hwndItem, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}
} // namespace

void CCodeComboBox::Initialise() {
    WndSlots::Set(m_hWnd, SLOT_INITIALISED, this, nullptr);
    if (CCodeListPainter* painter = GetPainter()) {
        const LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
        const bool strings = (style & CBS_HASSTRINGS) != 0;
        if (style & CBS_OWNERDRAWFIXED) painter->m_mode = strings ? 1 : 2;
        else if (style & CBS_OWNERDRAWVARIABLE) painter->m_mode = strings ? 3 : 4;
    }
    HWND edit = GetEditHandle();
    if (edit) {
        m_bNoEdit = false;
        auto previous = ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CodeEditProc));
        WndSlots::Set(edit, SLOT_EDIT_PREVPROC, reinterpret_cast<void*>(previous), nullptr);
        WndSlots::Set(edit, SLOT_EDIT_BOX, this, nullptr);
    } else {
        zul_AssertFailed(kSource, __LINE__, L"code box without an edit field");
        m_bNoEdit = true;
    }
    // The platform's combo box draws its list inside its own window: no list to subclass.
    for (CWnd* box : {m_pCtrlCodeBox1, m_pCtrlCodeBox2}) MakeEditReadOnly(box, !m_bCtrlCodeTyping);
    if (edit && m_bTextReadOnly) ::SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    ShowCompanionsForType(-1);
}

void CCodeComboBox::PreSubclassWindow() {
    CZulComboBox::PreSubclassWindow();
    if (m_hWnd && !WndSlots::IsSet(m_hWnd, SLOT_INITIALISED)) Initialise();
}

// Per-box objects ----------------------------------------------------------------------------

CCodeEntryList* CCodeComboBox::GetEntryList() const { return GetOrCreate<CCodeEntryList>(m_hWnd, SLOT_ENTRY_LIST); }

CCodeListPainter* CCodeComboBox::GetPainter() const { return GetOrCreate<CCodeListPainter>(m_hWnd, SLOT_PAINTER); }

CCodeItemChain* CCodeComboBox::GetChain() const {
    if (!m_hWnd) return nullptr;
    auto* chain = static_cast<CCodeItemChain*>(WndSlots::GetData(m_hWnd, SLOT_CHAIN));
    if (chain && !chain->IsValid()) {
        WndSlots::Erase(m_hWnd, SLOT_CHAIN);
        return nullptr;
    }
    return chain;
}

void CCodeComboBox::SetMeasureMark() {
    if (m_hWnd && WndSlots::IsSet(m_hWnd, SLOT_INITIALISED))
        WndSlots::Set(m_hWnd, SLOT_MEASURE_WIDTH, this, nullptr);
}

// Window procedure ---------------------------------------------------------------------------

LRESULT CCodeComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bDestroyed && m_hWnd && ::IsWindow(m_hWnd) && !WndSlots::IsSet(m_hWnd, SLOT_INITIALISED)) Initialise();
    if (message == WM_CAST_CWND2CODECOMBO && message != 0) {
        zul_ptcode::AnswerCast(this, lParam);
        return Default(message, wParam, lParam);
    }
    if (message == WM_SetTopIndex_CODECOMBO && message != 0) {
        if (!IsDropped()) return Default(message, wParam, lParam);
        const int index = static_cast<int>(wParam);
        Default(CB_SETTOPINDEX, index < 0 ? 0 : static_cast<WPARAM>(index), 0);
        return 0;
    }
    if (message == WM_POST_SETFOCUS_ON_STRING && message != 0) {
        if (IsDropped()) return Default(message, wParam, lParam);
        if (m_pStringBox && m_pStringBox->GetSafeHwnd() && m_pStringBox->IsWindowVisible() &&
            m_pStringBox->IsWindowEnabled())
            m_pStringBox->SetFocus();
        return 0;
    }
    CCodeEntryList* list = nullptr;
    switch (message) {
    case WM_DESTROY:
        if (!m_bDestroyed) {
            m_bDestroyed = true;
            if (m_pTypePicture && m_pTypePicture->GetSafeHwnd())
                m_pTypePicture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, 0);
            WndSlots::Erase(m_hWnd, SLOT_INITIALISED);
            WndSlots::EraseWindow(m_hWnd);
        }
        return Default(message, wParam, lParam);
    case WM_SIZE:
    case WM_PAINT: {
        if (IsDropped()) return Default(message, wParam, lParam);
        const zul_text::CZulString text = TrimmedText();
        const LRESULT result = Default(message, wParam, lParam);
        ::DefWindowProc(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return result;
    }
    case WM_ENABLE:
        if (wParam && (ShowsSeveralCodes() || m_bLocked)) {
            EnableWindow(FALSE);
            return 0;
        }
        return Default(message, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (wp) {
            if (!(wp->flags & SWP_NOMOVE) || !(wp->flags & SWP_NOSIZE)) WndSlots::Erase(m_hWnd, SLOT_COMBOINFO);
            if (wp->flags & SWP_HIDEWINDOW) HideCompanions(true);
            if (wp->flags & SWP_SHOWWINDOW) {
                if (m_bHidden) {
                    ShowWindow(SW_HIDE);
                    return 0;
                }
                UpdateCompanions();
                if (GetCount() > 0) SetMeasureMark();
            }
        }
        return Default(message, wParam, lParam);
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        list = GetEntryList();
        const zul_text::CZulString name(reinterpret_cast<const wchar_t*>(lParam));
        TCodeEntry* entry = nullptr;
        const int position = list ? list->IndexOf(name, &entry) : -1;
        if (!entry) return CB_ERR;
        if (entry->listed) return position;
        zul_text::CZulString text = entry->item.m_name;
        if (CCodeListPainter* painter = GetPainter()) {
            painter->NoteNameWidth(text);
            if (!m_bNamesOnly) text = painter->MakeDisplayText(entry->item.m_name, entry->item.m_description);
        }
        const LRESULT result =
            Default(CB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text.c_str()));
        if (result != position) zul_AssertFailed(kSource, __LINE__, L"row placed away from its entry");
        if (result >= 0) entry->listed = true;
        return result;
    }
    case CB_DELETESTRING: {
        if ((list = GetEntryList()) != nullptr) {
            if (TCodeEntry* entry = list->At(static_cast<int>(wParam))) list->Remove(entry->item.m_name);
        }
        return Default(message, wParam, lParam);
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        list = GetEntryList();
        TCodeEntry* entry = list ? list->At(static_cast<int>(wParam)) : nullptr;
        if (!entry) return CB_ERR;
        const zul_text::CZulString& name = entry->item.m_name;
        if (message == CB_GETLBTEXTLEN) return name.GetLength() + 1;
        if (lParam) {
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            std::copy(name.c_str(), name.c_str() + name.GetLength() + 1, out);
        }
        return name.GetLength();
    }
    case CB_RESETCONTENT:
        if ((list = GetEntryList()) != nullptr) list->Clear();
        if (CCodeListPainter* painter = GetPainter()) painter->m_widestName = 0;
        return Default(message, wParam, lParam);
    case CB_FINDSTRINGEXACT: {
        list = GetEntryList();
        const int position = list ? list->IndexOf(reinterpret_cast<const wchar_t*>(lParam)) : -1;
        const int start = static_cast<int>(wParam);
        return position < 0 || position < start ? CB_ERR : position;
    }
    case CB_FINDSTRING: {
        list = GetEntryList();
        if (!list) return CB_ERR;
        int start = static_cast<int>(wParam);
        const int position = list->PrefixSearch(reinterpret_cast<const wchar_t*>(lParam), start);
        return position < 0 ? CB_ERR : position;
    }
    case CB_SETCURSEL: {
        if (ShowsSeveralCodes()) return CB_ERR;
        if (auto* pending = GetOrCreate<TPendingIndex>(m_hWnd, SLOT_PENDING_INDEX))
            pending->index = static_cast<int>(wParam);
        const LRESULT result = Default(message, wParam, lParam);
        CCodeListPainter* painter = GetPainter();
        if (painter && (painter->m_mode == 2 || painter->m_mode == 4)) {
            list = GetEntryList();
            TCodeEntry* entry = list ? list->At(static_cast<int>(wParam)) : nullptr;
            SetBoxText(entry ? entry->item.m_name : zul_text::CZulString());
        }
        return result;
    }
    case CB_GETITEMDATA: {
        list = GetEntryList();
        TCodeEntry* entry = list ? list->At(static_cast<int>(wParam)) : nullptr;
        return entry ? entry->item.m_codeId : 0;
    }
    case CB_SETITEMDATA: return CB_ERR;
    default: return Default(message, wParam, lParam);
    }
}

// Companions ---------------------------------------------------------------------------------

void CCodeComboBox::SetCompanionControls(CWnd* stringBox, CWnd* typePicture, CWnd* ctrlCodeButton) {
    if (stringBox) m_pStringBox = stringBox;
    m_pTypePicture = typePicture;
    m_pCtrlCodeButton = ctrlCodeButton;
    if (ctrlCodeButton) m_pCtrlCodeBox1 = m_pCtrlCodeBox2 = nullptr;
}

void CCodeComboBox::SetControlCodeBoxes(CWnd* box1, CWnd* box2, CWnd* extra) {
    m_pExtraWnd = extra;
    if (box1) m_pCtrlCodeButton = nullptr;
    m_pCtrlCodeBox1 = box1;
    m_pCtrlCodeBox2 = box2;
    for (CWnd* box : {box1, box2}) MakeEditReadOnly(box, !m_bCtrlCodeTyping);
}

CWnd* CCodeComboBox::GetControlCodeBoxes(CWnd** box1, CWnd** box2) const {
    if (box1) *box1 = m_pCtrlCodeBox1;
    if (box2) *box2 = m_pCtrlCodeBox2;
    return m_pCtrlCodeButton;
}

void CCodeComboBox::ChooseCompanionText(CWnd* box, zul_text::CZulString text) {
    if (!box || !box->GetSafeHwnd()) return;
    text.TrimRight();
    if (text.IsEmpty()) {
        box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    int row = CB_ERR;
    if (WM_CWnd_2_CCtrlCodeComboBox &&
        zul_ptcode::CastWindow<CWnd>(box->GetSafeHwnd(), WM_CWnd_2_CCtrlCodeComboBox)) {
        row = static_cast<int>(box->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(text.c_str())));
    } else {
        const int count = static_cast<int>(box->SendMessage(CB_GETCOUNT));
        for (int i = 0; i < count && row == CB_ERR; ++i) {
            const int length = static_cast<int>(box->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i)));
            if (length < 0) continue;
            std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
            box->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
            if (text.CompareNoCase(buffer.c_str()) == 0) row = i;
        }
    }
    if (row != CB_ERR) box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(row));
    else box->SetWindowText(text);
}

void CCodeComboBox::SetControlCodes(const zul_text::CZulString& first, const zul_text::CZulString& second) {
    if (m_pCtrlCodeButton) {
        CCtrlCodeButton::SetCtrlCodes(m_pCtrlCodeButton, first, second);
        return;
    }
    if (!m_pCtrlCodeBox1) return;
    zul_text::CZulString a = first, b = second;
    a.Trim();
    b.Trim();
    if (a.IsEmpty()) {
        a = b;
        b.Empty();
    }
    ChooseCompanionText(m_pCtrlCodeBox1, a);
    if (m_pCtrlCodeBox2) ChooseCompanionText(m_pCtrlCodeBox2, b);
}

int CCodeComboBox::SetLocked(bool locked) {
    m_bLocked = locked;
    for (CWnd* w : {static_cast<CWnd*>(this), m_pStringBox, m_pCtrlCodeBox1, m_pCtrlCodeBox2})
        if (w && w->GetSafeHwnd()) w->EnableWindow(!locked);
    return CCtrlCodeButton::EnableButton(m_pCtrlCodeButton, !locked) ? 1 : 0;
}

int CCodeComboBox::SetTextReadOnly(bool readOnly) {
    m_bTextReadOnly = readOnly;
    HWND edit = GetEditHandle();
    if (!edit) return 0;
    ::SendMessage(edit, EM_SETREADONLY, (IsDropped() || readOnly) ? TRUE : FALSE, 0);
    return 1;
}

void CCodeComboBox::SetHidden(bool hidden) {
    m_bHidden = hidden;
    if (!m_hWnd) return;
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER;
    if (IsWindowVisible()) {
        if (hidden) {
            SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_HIDEWINDOW);
        } else {
            UpdateCompanions();
            if (GetCount() > 0) SetMeasureMark();
        }
    } else if (hidden) {
        HideCompanions(true);
    } else {
        SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_SHOWWINDOW);
    }
}

void CCodeComboBox::HideCompanions(bool withTypePicture) {
    for (CWnd* w : {m_pStringBox, m_pCtrlCodeBox1, m_pCtrlCodeBox2, withTypePicture ? m_pTypePicture : nullptr,
                    m_pCtrlCodeButton, m_pExtraWnd})
        if (w && w->GetSafeHwnd()) w->ShowWindow(SW_HIDE);
}

void CCodeComboBox::ShowCompanionsForType(const int& type) {
    const bool visible = m_hWnd && (GetStyle() & WS_VISIBLE) && (type == 1 || type == 2) && !ShowsSeveralCodes();
    if (m_pStringBox && m_pStringBox->GetSafeHwnd()) m_pStringBox->ShowWindow(visible && !m_bHidden ? SW_SHOW : SW_HIDE);
    for (CWnd* w : {m_pCtrlCodeBox1, m_pCtrlCodeBox2, m_pCtrlCodeButton, m_pTypePicture, m_pExtraWnd})
        if (w && w->GetSafeHwnd()) w->ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

void CCodeComboBox::UpdateCompanions() { ShowCompanionsForType(GetCodeType()); }

// Codes and look-ups -------------------------------------------------------------------------

bool CCodeComboBox::AddCode(const Jox::CCodeDef* code, int index) {
    if (!code || code->isHiddenCode()) return false;
    CCodeEntryList* list = GetEntryList();
    if (!list) {
        zul_AssertFailed(kSource, __LINE__, L"code box not initialised");
        return false;
    }
    if (!list->Add(code)) return false;
    const zul_text::CZulString& name = code->getName();
    const LRESULT row = index < 0 ? SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()))
                                  : SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index),
                                                reinterpret_cast<LPARAM>(name.c_str()));
    if (row == CB_ERR) {
        list->Remove(name);
        return false;
    }
    if (ISuggestionDict* dict = GetSuggestionTarget()) {
        const std::u16string word = zul_text::ToUtf16(name);
        if (!dict->Contains(word)) dict->AddWord(word);
    }
    SetMeasureMark();
    return true;
}

int CCodeComboBox::IndexOfCode(const zul_text::CZulString& name) const {
    CCodeEntryList* list = GetEntryList();
    return list ? list->IndexOf(name) : -1;
}

bool CCodeComboBox::HasCode(const zul_text::CZulString& name) const {
    CCodeEntryList* list = GetEntryList();
    return list && list->Find(name);
}

namespace {
const Jox::CCodeDef* GlobalCodeById(int id) {
    return JoxGdd::hasLoadedCodeDefs() ? JoxGdd::instance()->codeDefs().findById(id) : nullptr;
}
const Jox::CCodeDef* JobCodeById(int id) {
    VeltraJob* job = zul_ptcode::OpenJob();
    Jox::CCodeDefs* defs = job ? job->getCodeDefs() : nullptr;
    return defs ? defs->findById(id) : nullptr;
}
} // namespace

const Jox::CCodeDef* CCodeComboBox::GetCodeDefOf(const zul_text::CZulString& name) const {
    if (name.IsEmpty() || !zul_ptcode::OpenJob()) return nullptr;
    CCodeEntryList* list = GetEntryList();
    TCodeEntry* entry = list ? list->Find(name) : nullptr;
    if (!entry) return nullptr;
    return entry->item.m_codeId >= 1 ? JobCodeById(entry->item.m_codeId) : GlobalCodeById(entry->item.m_codeId);
}

const Jox::CCodeDef* CCodeComboBox::GetCodeDefAt(int index) const {
    CCodeEntryList* list = GetEntryList();
    TCodeEntry* entry = list ? list->At(index) : nullptr;
    if (!entry || entry->item.m_codeId == 0) return nullptr;
    const Jox::CCodeDef* code = JobCodeById(entry->item.m_codeId);
    return code ? code : GlobalCodeById(entry->item.m_codeId);
}

const Jox::CCodeDef* CCodeComboBox::GetCodeDef() const {
    zul_text::CZulString text;
    GetCodeText(text);
    return GetCodeDefOf(text);
}

int CCodeComboBox::GetCodeStatusOf(const zul_text::CZulString& name) const {
    if (name.IsEmpty()) return 0;
    CCodeEntryList* list = GetEntryList();
    if (!list) return -1;
    TCodeEntry* entry = list->Find(name);
    if (!entry) return 4;
    return entry->item.m_codeId >= 1 ? 2 : 3;
}

int CCodeComboBox::GetCodeStatus() const { return ShowsSeveralCodes() ? 1 : GetCodeStatusOf(TrimmedText()); }

int CCodeComboBox::GetCodeTypeOf(const zul_text::CZulString& name) const {
    zul_text::CZulString trimmed = name;
    trimmed.Trim();
    CCodeEntryList* list = GetEntryList();
    if (TCodeEntry* entry = list ? list->Find(trimmed) : nullptr) return entry->item.m_codeType;
    return trimmed.IsEmpty() ? -1 : m_nDefaultCodeType;
}

int CCodeComboBox::GetCodeType() const { return ShowsSeveralCodes() ? -1 : GetCodeTypeOf(TrimmedText()); }

zul_text::CZulString CCodeComboBox::TrimmedText() const {
    if (!m_hWnd) return {};
    const int length = ::GetWindowTextLength(m_hWnd);
    std::wstring buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    ::GetWindowText(m_hWnd, buffer.data(), length + 1);
    zul_text::CZulString text(buffer.c_str());
    text.Trim();
    return text;
}

void CCodeComboBox::GetCodeText(zul_text::CZulString& out) const {
    out.Empty();
    if (!ShowsSeveralCodes()) out = TrimmedText();
}

void CCodeComboBox::SetBoxText(const zul_text::CZulString& text) {
    if (m_hWnd) SetWindowText(text.c_str());
}

bool CCodeComboBox::IsJobCode(const zul_text::CZulString& name) {
    VeltraJob* job = zul_ptcode::OpenJob();
    Jox::CCodeDefs* defs = job ? job->getCodeDefs() : nullptr;
    return defs && defs->indexOfName(name) >= 0;
}

bool CCodeComboBox::IsGlobalOnlyCode(const zul_text::CZulString& name) {
    return !IsJobCode(name) && JoxGdd::hasLoadedCodeDefs() && JoxGdd::instance()->codeDefs().findByName(name);
}

// Owner draw ---------------------------------------------------------------------------------

void CCodeComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
    if (!item || item->CtlType != ODT_COMBOBOX || static_cast<int>(item->itemID) < 0) return;
    CCodeListPainter* painter = GetPainter();
    CCodeEntryList* list = GetEntryList();
    TCodeEntry* entry = list ? list->At(static_cast<int>(item->itemID)) : nullptr;
    if (!painter || !entry) return;
    CWnd* parent = GetParent();
    painter->DrawEntry(entry->item.m_name, m_bNamesOnly ? zul_text::CZulString() : entry->item.m_description,
                       (item->itemState & ODS_SELECTED) != 0, item->hDC, item->rcItem,
                       parent ? parent->GetSafeHwnd() : nullptr);
}

void CCodeComboBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
    if (!item || item->CtlType != ODT_COMBOBOX) return;
    CCodeListPainter* painter = GetPainter();
    CCodeEntryList* list = GetEntryList();
    TCodeEntry* entry = list ? list->At(static_cast<int>(item->itemID)) : nullptr;
    if (!painter || !entry) return;
    const SIZE size = m_bNamesOnly ? painter->MeasureText(entry->item.m_name)
                                   : painter->MeasureEntry(entry->item.m_name, entry->item.m_description);
    item->itemWidth = static_cast<UINT>(size.cx);
    item->itemHeight = static_cast<UINT>(size.cy);
}

int CCodeComboBox::CompareItem(LPCOMPAREITEMSTRUCT item) {
    if (!item || item->CtlType != ODT_COMBOBOX) return 0;
    CCodeEntryList* list = GetEntryList();
    if (!list) return 0;
    TCodeEntry* a = list->At(static_cast<int>(item->itemID1));
    TCodeEntry* b = list->At(static_cast<int>(item->itemID2));
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    const int order = CompareCodeNames(a->item.m_name, b->item.m_name);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
