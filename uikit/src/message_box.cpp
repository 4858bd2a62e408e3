// The framework's message box, ShowMessageBox and the message service of the base utilities.
#include "baseutil/zul_process.h"
#include "baseutil/zul_texts.h"
#include "mfcce/mfc_app.h"
#include "uikit/msgbox.h"
#include "uikit/resslots.h"
#include "uikit/sounds.h"
#include "uikit/wndfuncs.h"
#include "uikit_private.h"

namespace {
const char* const kSource = "MsgBoxDlg";

const zul_text::CZulString& DefaultCaption() {
    static const zul_text::CZulString caption = zul_text::Translate(L"Warning!");
    return caption;
}

CWnd* ParentOf(HWND wnd) { return wnd && IsWindow(wnd) ? CWnd::FromHandle(wnd) : nullptr; }

// A question answered by nobody must not read as Yes: callers test "!= IDNO".
int TimeoutResult(UINT type) {
    UINT kind = type & 0xF;
    return kind == MB_YESNO || kind == MB_YESNOCANCEL ? IDNO : IDOK;
}
} // namespace

const ResDefSet& MessageBoxTemplates() {
    static const ResDefSet set(13638, 29004, 13636, 13640);
    return set;
}

CMessageBoxDlg::CMessageBoxDlg(CWnd* parent) : CDlgBase(MessageBoxTemplates(), parent, true) {
    HideCloseButton();
    HideCloseAllButton();
    UseCancelButton();
}

CMessageBoxDlg::CMessageBoxDlg() : CMessageBoxDlg(ParentOf(GetMessageBoxParent())) {}

void CMessageBoxDlg::LayOutButtons() {
    auto set = [this](int slot, const wchar_t* text, int result) {
        m_slots[slot].text = zul_text::Translate(text);
        m_slots[slot].result = result;
        m_slots[slot].showCommand = SW_SHOW;
    };
    auto makeDefault = [this](int slot) {
        if (slot >= 0) m_slots[slot].isDefault = 1;
    };
    const UINT d = m_type & MB_DEFMASK;
    switch (m_type & 0xF) {
    case MB_OK:
        set(1, L"Close", IDOK);
        makeDefault(1);
        break;
    case MB_OKCANCEL:
        set(3, L"Ok", IDOK);
        set(4, L"Cancel", IDCANCEL);
        makeDefault(d == 0x100 ? 4 : 3);
        break;
    case MB_ABORTRETRYIGNORE:
        set(0, L"Abort", IDABORT);
        set(1, L"Retry", IDRETRY);
        set(2, L"Ignore", IDIGNORE);
        makeDefault(d == 0x100 ? 1 : d == 0x200 ? 2 : 0);
        break;
    case MB_YESNOCANCEL:
        set(0, L"Yes", IDYES);
        set(1, L"No", IDNO);
        set(2, L"Cancel", IDCANCEL);
        if (m_yesToAll) set(3, L"Yes to All", zul_util::ZUL_IDYESTOALL);
        if (m_noToAll) set(4, L"No to All", zul_util::ZUL_IDNOTOALL);
        // Only the button the default bits name is the default one.
        makeDefault(d == 0 ? 0 : d == 0x100 ? 1 : d == 0x200 ? 2 : -1);
        break;
    case MB_YESNO: {
        int yes, no;
        if (!m_yesToAll && !m_noToAll) {
            set(3, L"Yes", IDYES);
            set(4, L"No", IDNO);
            yes = 3;
            no = 4;
        } else if (m_yesToAll != m_noToAll) {
            if (m_yesToAll) set(0, L"Yes to All", zul_util::ZUL_IDYESTOALL);
            else set(0, L"No to All", zul_util::ZUL_IDNOTOALL);
            set(1, L"Yes", IDYES);
            set(2, L"No", IDNO);
            yes = 1;
            no = 2;
        } else {
            set(0, L"Yes to All", zul_util::ZUL_IDYESTOALL);
            set(2, L"No to All", zul_util::ZUL_IDNOTOALL);
            set(3, L"Yes", IDYES);
            set(4, L"No", IDNO);
            yes = 3;
            no = 4;
        }
        makeDefault(d == 0x100 ? no : yes);
        break;
    }
    case MB_RETRYCANCEL:
        set(3, L"Retry", IDRETRY);
        set(4, L"Cancel", IDCANCEL);
        makeDefault(d == 0 ? 3 : 4);
        break;
    default: break;
    }
    HWND focus = nullptr;
    for (int i = 0; i < 5; ++i) {
        ButtonSlot& s = m_slots[i];
        s.control = ::GetDlgItem(m_hWnd, kFirstButton + i);
        if (!s.control) continue;
        ::SetWindowText(s.control, s.text.c_str());
        ::ShowWindow(s.control, s.showCommand);
        // The answer of each button, for whoever drives the box from outside (tests).
        ::SetWindowLong(s.control, GWL_USERDATA, s.result);
        LONG style = ::GetWindowLong(s.control, GWL_STYLE);
        style = (style & ~WS_TABSTOP) | (s.showCommand == SW_SHOW ? WS_TABSTOP : 0);
        ::SetWindowLong(s.control, GWL_STYLE, style);
        ::InvalidateRect(s.control, nullptr, TRUE);
        if (m_lockButtons) ::EnableWindow(s.control, FALSE);
        if (s.isDefault && !focus && s.showCommand == SW_SHOW) focus = s.control;
    }
    if (focus) ::SetFocus(focus);
    if (m_checkState) {
        ShowDlgItem(kCheckBox, SW_SHOW);
        m_checkState = false;
    }
    if (m_lockButtons) {
        if (HWND c = ::GetDlgItem(m_hWnd, IDCANCEL)) ::EnableWindow(c, FALSE);
        m_titleBar.ShowItem('Z', false);
    }
}

BOOL CMessageBoxDlg::OnInitDialog() {
    if (m_helpTopic.IsEmpty()) HideMenuButton();
    CDlgBase::OnInitDialog();
    static const int kIcons[] = {0, 20089, 20091, 20092, 20090};
    // Icons, the check box and the status line show only when asked for.
    for (int id : {20089, 20090, 20091, 20092, kCheckBox, kStatus})
        if (HWND c = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(c, SW_HIDE);
    UINT icon = (m_type & 0xF0) >> 4;
    if (icon >= 1 && icon <= 4) {
        ShowDlgItem(kIcons[icon], SW_SHOW);
    } else if (HWND t = ::GetDlgItem(m_hWnd, kText)) {
        RECT dr, tr;
        GetClientRect(&dr);
        ::GetWindowRect(t, &tr);
        POINT p{tr.left, tr.top};
        ::ScreenToClient(m_hWnd, &p);
        ::MoveWindow(t, 10, p.y, dr.right - 20, tr.bottom - tr.top, FALSE);
    }
    SetWindowText(m_caption.c_str());
    SetDlgItemText(kText, m_text.c_str());
    LayOutButtons();
    m_titleBar.Layout();
    if (m_timeoutMs > 0) ::SetTimer(m_hWnd, ZUL_MSGBOX_TIMER, static_cast<UINT>(m_timeoutMs), nullptr);
    if (::GetCapture()) ::ReleaseCapture();
    return FALSE;
}

void CMessageBoxDlg::EndWith(int result) {
    m_result = result;
    if (m_inModal) {
        EndDialog(result);
    } else if (m_hWnd) {
        ::DestroyWindow(m_hWnd);
    }
}

BOOL CMessageBoxDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id >= kFirstButton && id < kFirstButton + 5) {
        EndWith(m_slots[id - kFirstButton].result);
        return TRUE;
    }
    if (id == kCheckBox) {
        m_checkState = IsDlgButtonChecked(kCheckBox) == BST_CHECKED;
        return TRUE;
    }
    if (id == IDOK) {
        EndWith(IDOK);
        return TRUE;
    }
    if (id == IDCANCEL) {
        if (!m_lockButtons || m_timeoutMs <= 0) EndWith(IDCANCEL);
        return TRUE;
    }
    if (id == static_cast<int>(ZUL_CMD_HELP)) return TRUE;
    return CDlgBase::OnCommand(wParam, lParam);
}

BOOL CMessageBoxDlg::OnKeyEnter() {
    for (const ButtonSlot& s : m_slots)
        if (s.control && s.isDefault) {
            if (!m_lockButtons) EndWith(s.result);
            return TRUE;
        }
    return CDlgBase::OnKeyEnter();
}

LRESULT CMessageBoxDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_TIMER || message == ZUL_WM_DEZTIMER) && wParam == ZUL_MSGBOX_TIMER) {
        if (m_timeoutMs > 0) {
            m_timeoutMs = 0;
            ::KillTimer(m_hWnd, ZUL_MSGBOX_TIMER);
            EndWith(TimeoutResult(m_type));
        }
        return 0;
    }
    if (message == ZUL_WM_MSGBOX_STATUS) {
        ShowDlgItem(kStatus, SW_SHOW);
        SetDlgItemText(kStatus, reinterpret_cast<const wchar_t*>(lParam));
        UpdateWindow();
        return 0;
    }
    if (message == WM_DESTROY && m_timeoutMs > 0) ::KillTimer(m_hWnd, ZUL_MSGBOX_TIMER);
    return CDlgBase::WindowProc(message, wParam, lParam);
}

BOOL CMessageBoxDlg::CreateModeless(CWnd* parent) {
    m_pParentWnd = parent;
    if (!Create(MessageBoxTemplates().GetResId(), parent)) return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type, const MsgBoxOptions& options) {
    AFX_MANAGE_STATE(GetFrameworkModuleState());
    if (options.sound != ZUL_SOUND_NONE) PlaySoundById(options.sound);
    const wchar_t* shownCaption = caption && *caption ? caption : DefaultCaption().c_str();
    CWnd* parentWnd = ParentOf(parent);
    if (!parentWnd) parentWnd = AfxGetMainWnd();
    if (options.modeless) {
        auto* box = new CModelessMessageBoxDlg(parentWnd);
        box->SetType(type).SetCaption(shownCaption).SetText(text).SetTimeout(options.timeoutMs);
        box->deleteWhenDestroyed = true;
        if (!box->CreateModeless(parentWnd)) delete box;
        return IDCANCEL;
    }
    CMessageBoxDlg box(ParentOf(GetMessageBoxParent()));
    box.SetType(type).SetCaption(shownCaption).SetText(text).SetTimeout(options.timeoutMs);
    box.SetAllButtons(options.yesToAll, options.noToAll).SetCheckState(options.checkState != nullptr);
    box.SetHelpTopic(options.helpTopic.c_str()).LockButtons(options.lockButtons && options.timeoutMs != 0);
    INT_PTR r = box.DoModal();
    if (options.checkState) *options.checkState = box.GetCheckState();
    return static_cast<int>(r);
}

int ShowWndMessageBox(CWnd* parent, const zul_text::CZulString& text, const zul_text::CZulString& caption, UINT type,
                      const MsgBoxOptions& options) {
    if (!parent) zul_AssertFailed(kSource, __LINE__);
    return ShowMessageBox(parent ? parent->m_hWnd : nullptr, text.c_str(), caption.c_str(), type, options);
}

int ShowSimpleMessageBox(const wchar_t* text, const wchar_t* caption, UINT type) {
    return ShowMessageBox(GetMessageBoxParent(), text, caption, type, MsgBoxOptions());
}

// The base utilities' message service: a modeless box with a loop of its own.
namespace {
int RunServiceBox(const wchar_t* text, const wchar_t* caption, UINT type, const MsgBoxOptions& options) {
    AFX_MANAGE_STATE(GetFrameworkModuleState());
    HWND owner = GetMessageBoxParent();
    bool disabled = false;
    if (owner && owner != GetDesktopWindow() && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled = true;
    }
    CMessageBoxDlg box(ParentOf(owner));
    box.SetType(type).SetCaption(caption).SetText(text).SetTimeout(options.timeoutMs);
    box.SetAllButtons(options.yesToAll, options.noToAll);
    int result = 0;
    if (box.CreateModeless(ParentOf(owner))) {
        // The loop re-posts a quit it meets, so the program still ends after the box.
        MfcRunModalLoop(
            box.m_hWnd, [](void* self) -> BOOL { return static_cast<CMessageBoxDlg*>(self)->GetResult() == 0; }, &box);
        result = box.GetResult();
        if (IsWindow(box.m_hWnd)) box.DestroyWindow();
    }
    if (disabled && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        SetForegroundWindow(owner);
    }
    if (owner && IsWindow(owner)) InvalidateRect(owner, nullptr, TRUE);
    return result;
}

class CFrameworkMessageService : public zul_util::IZulMessageService {
public:
    int Error(const wchar_t* text) override { return Warn(text); }
    int Ask(const wchar_t* text, unsigned flags) override {
        MsgBoxOptions o;
        o.yesToAll = o.noToAll = (flags & zul_util::ZUL_ASK_ALL_BUTTONS) != 0;
        UINT def = ((flags >> 16) & 3) << 8;
        return RunServiceBox(text, zul_text::Translate(L"Warning").c_str(), MB_YESNO | MB_ICONQUESTION | def, o);
    }
    int Inform(const wchar_t* text) override {
        return RunServiceBox(text, zul_text::Translate(L"Info").c_str(), MB_ICONINFORMATION, MsgBoxOptions());
    }
    int Warn(const wchar_t* text) override {
        return RunServiceBox(text, zul_text::Translate(L"Warning").c_str(), MB_ICONWARNING, MsgBoxOptions());
    }
};
} // namespace

void InstallFrameworkMessageService(bool install) {
    static CFrameworkMessageService service;
    zul_util::SetMessageService(install ? &service : nullptr);
}
