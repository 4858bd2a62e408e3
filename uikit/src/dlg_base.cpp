// The dialog base: template per display mode, title-bar buttons, key dispatch, close-all and
// the item operations.
#include "baseutil/zul_texts.h"
#include "uikit/dlgbase.h"
#include "uikit/dlgutils.h"
#include "uikit/dlgfonts.h"
#include "uikit/keyboard.h"
#include "uikit/keyinputdlg.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_settings_values.h"
#include "uikit/resslots.h"
#include "uikit/wndfuncs.h"
#include "uikit/zulbutton.h"
#include "uikit/zulcheckradio.h"
#include "uikit_private.h"

#include "corekit/zul_settings_values.h"

namespace {
const char* const kSource = "DlgBase";
const ResDefSet kOkBitmaps(13007, 13007, 11006, 11007);
const ResDefSet kOkCloseAllBitmaps(13012, 13012, 11012, 11013);
const ResDefSet kCancelBitmaps(13003, 13003, 11002, 11003);
const ResDefSet kCloseAllBitmaps(13011, 13011, 11010, 11011);
const ResDefSet kCloseBitmaps(13005, 13005, 11004, 11005);
constexpr char kInner = 'Y';
constexpr char kOuter = 'Z';
} // namespace

CDlgBase::CDlgBase(const ResDefSet& templates, CWnd* parent, bool countDepth)
    : CDialog(templates.GetResId(), parent),
      m_painter(std::make_unique<CDlgPainter>()),
      m_countDepth(countDepth),
      m_templates(templates),
      m_displayMode(GetDisplayMode()) {
    ResetTitleButtons();
}

CDlgBase::~CDlgBase() {
    CZulButton::FlushDeferredDeletes();
    FlushDetachedControls();
    m_selfTarget.reset();
}

int CDlgBase::ResetTitleButtons() {
    m_closeAllAuto = m_useClose = m_showCaption = m_showMenu = m_fullScreen = true;
    m_closeReason = 1;
    m_ctrlDown = m_useOk = m_useOkCloseAll = m_closeAllForced = m_useCancel = m_addOk = false;
    CWnd* parent = m_pParentWnd;
    m_parentIsDialog = parent && dynamic_cast<CDialog*>(parent) != nullptr;
    m_displayMode = GetDisplayMode();
    return m_displayMode;
}

CDlgBase& CDlgBase::UseOkButton() {
    m_useOk = true;
    m_useOkCloseAll = m_closeAllAuto = m_closeAllForced = m_addOk = m_useClose = false;
    return *this;
}
CDlgBase& CDlgBase::UseOkCloseAllButton() {
    m_useOkCloseAll = true;
    m_useOk = m_addOk = false;
    return *this;
}
CDlgBase& CDlgBase::AddOkButton() {
    m_addOk = true;
    m_useOk = m_useOkCloseAll = false;
    return *this;
}
CDlgBase& CDlgBase::RemoveOkButton() {
    m_addOk = false;
    return *this;
}
CDlgBase& CDlgBase::UseCancelButton() {
    m_useCancel = true;
    m_useClose = false;
    return *this;
}
CDlgBase& CDlgBase::UseCloseButton() {
    m_closeAllAuto = m_useClose = true;
    m_useOk = m_useOkCloseAll = m_useCancel = m_addOk = false;
    return *this;
}
CDlgBase& CDlgBase::HideCloseButton() {
    m_useClose = false;
    return *this;
}
CDlgBase& CDlgBase::ShowCloseAllButton() {
    m_closeAllAuto = m_closeAllForced = true;
    return *this;
}
CDlgBase& CDlgBase::HideCloseAllButton() {
    m_closeAllAuto = m_closeAllForced = false;
    return *this;
}
CDlgBase& CDlgBase::HideMenuButton() {
    m_showMenu = false;
    return *this;
}
CDlgBase& CDlgBase::HideCaption() {
    m_showCaption = false;
    return *this;
}
CDlgBase& CDlgBase::SetNested(bool nested) {
    m_nested = nested;
    m_notNested = !nested;
    return *this;
}
CDlgBase& CDlgBase::KeepOffWindowStack() {
    m_noWindowStack = true;
    return *this;
}
CDlgBase& CDlgBase::SetFullScreen(bool on) {
    m_fullScreen = on;
    return *this;
}
CDlgBase& CDlgBase::SetCloseAllLevel(int level) {
    m_closeAllLevel = level;
    return *this;
}

// The title bar asks whether a framework dialog wants full screen.
bool DialogWantsFullScreen(CWnd* owner) {
    auto* dlg = dynamic_cast<CDlgBase*>(owner);
    return !dlg || dlg->IsFullScreen();
}

INT_PTR CDlgBase::DoModal() {
    m_lpszTemplateName = MAKEINTRESOURCE(m_templates.GetResId());
    m_resModule = AfxGetResourceHandle();
    HWND focus = m_pParentWnd ? ::GetFocus() : nullptr;
    m_continueModal = true;
    m_inModal = true;
    INT_PTR r = CDialog::DoModal();
    m_inModal = false;
    if (m_pParentWnd && m_pParentWnd->m_hWnd && focus && ::IsWindow(focus))
        ::PostMessage(m_pParentWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    return r;
}

BOOL CDlgBase::OnInitDialog() {
    if (m_countDepth) m_depth = ChangeDialogDepth(true);
    CDialog::OnInitDialog();
    m_selfTarget = std::make_shared<CWindowTarget>(m_hWnd);
    if (m_notNested) {
        m_closeAllAuto = true;
        m_nested = false;
    } else {
        if (!m_nested) m_nested = IsNestedDialog() != FALSE;
        if (m_nested && m_closeAllLevel < 0) m_closeAllAuto = false;
    }
    CTitleBar::PrepareWindow(this, false);
    if (!m_noWindowStack) PushActiveWindow(m_hWnd);
    {
        CString caption;
        GetWindowText(caption);
        if (!caption.IsEmpty()) ::SetWindowText(m_hWnd, zul_text::Translate(caption).c_str());
    }
    if (m_useClose && (m_useOk || m_addOk)) zul_AssertFailed(kSource, 501);
    PlaceTitleButtons();
    // The menu button's bitmap comes from the main program's application object.
    if (m_showMenu) ZUL_SUBSYSTEM_MISSING("Main program (application resources)", kSource);
    if (m_showCaption) m_titleBar.AddCaptionItem('B');
    m_titleBar.Attach(this, GetDialogFont(), TITLEBAR_DIALOG);
    ApplyDialogFont(this, GetBoldFont());
    SetTimer(ZUL_AFTER_INIT_TIMER, 0);
    SendPause3D(1);
    return TRUE;
}

void CDlgBase::PlaceTitleButtons() {
    HINSTANCE res = GetFrameworkResources();
    auto add = [this, res](char letter, UINT command, const ResDefSet& bitmaps) {
        UINT id = bitmaps.GetResId();
        m_titleBar.AddBitmapButton(letter, nullptr, command, &id, false, res);
    };
    const char okSlot = (m_useCancel || m_useClose) ? kInner : kOuter;
    if (m_useOk) add(okSlot, IDOK, kOkBitmaps);
    if (m_useOkCloseAll) add(okSlot, ZUL_CMD_OK_CLOSE_ALL, kOkCloseAllBitmaps);
    if (m_addOk) add(okSlot, IDOK, kOkBitmaps);
    if (m_useCancel) {
        add(kOuter, IDCANCEL, kCancelBitmaps);
    } else {
        if (m_closeAllLevel >= 0 && m_nested) add(kOuter, ZUL_CMD_CLOSE_ALL, kCancelBitmaps);
        else if (m_closeAllLevel >= 0 || ((m_closeAllAuto || m_closeAllForced) && !m_titleBar.HasItem(kOuter)))
            add(kOuter, ZUL_CMD_CLOSE_ALL, kCloseAllBitmaps);
        if (m_useClose && (m_closeAllLevel >= 0 || m_depth > 2)) add(kInner, IDCANCEL, kCloseBitmaps);
    }
    if (!m_titleBar.HasItem(kInner) && !m_titleBar.HasItem(kOuter)) add(kOuter, IDCANCEL, kCloseBitmaps);
}

void CDlgBase::AddHelpToTitleMenu() {
    HMENU menu = m_titleBar.GetButtonMenu('A');
    if (!menu) return;
    int count = GetMenuItemCount(menu);
    m_titleBar.InsertMenuSeparator('A', count);
    m_titleBar.InsertMenuItem('A', zul_text::Translate(L"Help").c_str(), ZUL_CMD_HELP, GetMenuItemCount(menu),
                              MF_BYPOSITION);
}

void CDlgBase::OnOK() {
    m_closeReason = 4;
    CDialog::OnOK();
}

void CDlgBase::OnCancel() {
    m_closeReason = 1;
    CDialog::OnCancel();
}

BOOL CDlgBase::SetWindowText(LPCWSTR text) {
    ::SetWindowText(m_hWnd, text);
    if (m_showCaption) m_titleBar.InvalidateItem('B');
    return TRUE;
}

BOOL CDlgBase::PreTranslateMessage(MSG* msg) {
    const bool altContext = (msg->lParam & (1 << 29)) != 0;
    if (msg->message == WM_KEYUP || (msg->message == WM_SYSKEYUP && !altContext)) {
        BOOL eaten = FALSE;
        switch (msg->wParam) {
        case VK_SHIFT: break;
        case VK_CONTROL: m_ctrlDown = false; break;
        case VK_UP: eaten = OnKeyUpReleased(); break;
        case VK_DOWN: eaten = OnKeyDownReleased(); break;
        case VK_LEFT: eaten = OnKeyLeftReleased(); break;
        case VK_RIGHT: eaten = OnKeyRightReleased(); break;
        case VK_ADD:
            if (m_ctrlDown) eaten = OnCtrlPlus();
            break;
        case VK_SUBTRACT:
            if (m_ctrlDown) eaten = OnCtrlMinus();
            break;
        default: break;
        }
        if (eaten) return TRUE;
    } else if (msg->message == WM_KEYDOWN || (msg->message == WM_SYSKEYDOWN && !altContext)) {
        BOOL eaten = FALSE;
        switch (msg->wParam) {
        case VK_RETURN: eaten = OnKeyEnter(); break;
        case VK_CONTROL:
            m_ctrlDown = true;
            eaten = TRUE;
            break;
        case VK_ESCAPE: eaten = OnKeyEscape(); break;
        case VK_UP: eaten = m_ctrlDown ? OnCtrlUp() : OnKeyUp(); break;
        case VK_DOWN: eaten = m_ctrlDown ? OnCtrlDown() : OnKeyDown(); break;
        case VK_LEFT: eaten = OnKeyLeft(); break;
        case VK_RIGHT: eaten = OnKeyRight(); break;
        case VK_F1: eaten = OnKeyF1(); break;
        case VK_F2: eaten = OnKeyF2(); break;
        case VK_F3: eaten = OnKeyF3(); break;
        case VK_F4: eaten = OnKeyF4(); break;
        case VK_F5: eaten = OnKeyF5(); break;
        case VK_F6: eaten = OnKeyF6(); break;
        case VK_F7: eaten = OnKeyF7(); break;
        case VK_F8: eaten = OnKeyF8(); break;
        case VK_F9: eaten = OnKeyF9(); break;
        case VK_F24:
            if (IsKeyboardIndicatorOn()) UpdateKeyboardIcon();
            break;
        default: break;
        }
        if (eaten) return TRUE;
    }
    const BOOL translated = CDialog::PreTranslateMessage(msg);
    if (m_keyboardOnTap && IsEditTapMessage(msg)) PostMessage(ZUL_WM_OPEN_KEYBOARD, 0, reinterpret_cast<LPARAM>(msg->hwnd));
    return translated;
}

void CDlgBase::UpdateKeyboardIcon() {
    HWND keyboard = ::FindWindow(L"Keybord Window", nullptr);
    const bool alpha = keyboard && ::SendMessage(keyboard, WM_COMMAND, 7, 0) != 0;
    CBitmap bmp;
    if (!bmp.LoadBitmap(alpha ? L"IDB_ALPHAKEY" : L"IDB_TITLEBAR_EMPTY", GetFrameworkResources())) {
        zul_AssertFailed(kSource, __LINE__, L"no keyboard indicator bitmap");
        return;
    }
    HBITMAP bitmap = static_cast<HBITMAP>(bmp.Detach());
    if (m_titleBar.SetItemBitmap('R', bitmap)) return;
    // The first update puts the indicator on the bar.
    m_titleBar.AddBitmapItem('R', bitmap);
    m_titleBar.Layout();
}

BOOL CDlgBase::OnKeyEnter() {
    HWND focus = ::GetFocus();
    if (focus && zul_ui_detail::ClassIs(focus, L"ComboBox") && ::SendMessage(focus, CB_GETDROPPEDSTATE, 0, 0)) {
        ::SendMessage(focus, WM_KEYDOWN, VK_RETURN, 0);
        return TRUE;
    }
    for (UINT id : {static_cast<UINT>(IDOK), ZUL_CMD_OK_CLOSE_ALL, ZUL_CMD_CLOSE_ALL}) {
        if (HWND c = ::GetDlgItem(m_hWnd, static_cast<int>(id))) {
            PostMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(c));
            return TRUE;
        }
    }
    PostMessage(WM_COMMAND, IDOK, 0);
    return TRUE;
}

BOOL CDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == EN_SETFOCUS) ::PostMessage(reinterpret_cast<HWND>(lParam), EM_SETSEL, 0, -1);
    switch (LOWORD(wParam)) {
    case ZUL_CMD_TITLE_MENU: m_titleBar.OpenMenu('A'); return TRUE;
    case ZUL_CMD_CLOSE_ALL: OnCloseAll(wParam, lParam); return TRUE;
    case ZUL_CMD_OK_CLOSE_ALL: OnOkCloseAll(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDlgBase::IsNestedDialog() { return IsInsideNestedWindow(this); }

void CDlgBase::OnCloseAll(WPARAM, LPARAM) {
    m_closeReason = 4;
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    // A modal dialog closed when its loop was ended (EndDialog hides it); a modeless one when
    // its window is gone.
    bool closed = m_inModal ? !::IsWindow(m_hWnd) || !::IsWindowVisible(m_hWnd) : !::IsWindow(m_hWnd);
    if (!closed) return;
    m_closeReason = 4;
    if (!m_nested || m_closeAllLevel != 0) PassCloseAllOn();
}

void CDlgBase::PassCloseAllOn() {
    HWND self = m_hWnd;
    HWND target = self ? ::GetParent(self) : nullptr;
    if (!target && m_pParentWnd) target = m_pParentWnd->m_hWnd;
    if (!target) return;
    ::PostMessage(target, WM_COMMAND, ZUL_CMD_CLOSE_ALL, reinterpret_cast<LPARAM>(self));
}

void CDlgBase::OnOkCloseAll() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    if (!m_okCloseAllCascades) return;
    m_closeReason = 4;
    PassCloseAllOn();
}

namespace {
// The temporary dialog of the other layout stays hidden and leaves the focus where it is.
INT_PTR CALLBACK HiddenLayoutProc(HWND dlg, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    ::ShowWindow(dlg, SW_HIDE);
    return FALSE;
}
} // namespace

void CDlgBase::CopyLayoutFromTemplate() {
    HINSTANCE res = m_resModule ? m_resModule : GetFrameworkResources();
    const UINT id = m_templates.GetResId();
    HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(res);
    HWND temp = ::CreateDialogParam(res, MAKEINTRESOURCE(id), m_hWnd, HiddenLayoutProc, 0);
    AfxSetResourceHandle(saved);
    if (!temp) {
        zul_AssertFailed(kSource, __LINE__, L"the layout of the display mode cannot be made");
        return;
    }
    ::ShowWindow(temp, SW_HIDE);
    CWnd source;
    source.Attach(temp);
    if (IsScaledVga()) {
        RECT mine;
        GetWindowRect(&mine);
        SIZE size{};
        GetDialogTemplateSize(&size, temp, res, id);
        AdjustLayoutToScreen(&source, &mine, &size, 0);
    }
    CopyControlLayout(this, &source, &m_titleBar, false);
    source.Detach();
    ::DestroyWindow(temp);
}

void CDlgBase::RecreateLayout() {
    ReloadDialogBackgroundIfModeChanged();
    if (m_hWnd) CopyLayoutFromTemplate();
    m_painter->Reset();
    CTitleBar::ReloadBackground();
    m_titleBar.Attach(this, GetDialogFont(), TITLEBAR_DIALOG);
    Invalidate(TRUE);
}

LRESULT CDlgBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return zul_ui_detail::GuardedCall(kSource, 1164, [&] { return GuardedWindowProc(message, wParam, lParam); });
}

LRESULT CDlgBase::GuardedWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        m_titleBar.Paint(&dc, false);
        return 0;
    }
    case WM_ERASEBKGND: return m_painter->EraseBackground(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), this);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(m_painter->CtlColor(this, CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                             CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                                             message - WM_CTLCOLORMSGBOX));
    case WM_SIZE:
        if (LOWORD(lParam) == m_lastCx && HIWORD(lParam) == m_lastCy) return 0;
        m_lastCx = LOWORD(lParam);
        m_lastCy = HIWORD(lParam);
        break;
    case WM_ACTIVATE: {
        LRESULT r = CDialog::WindowProc(message, wParam, lParam);
        m_titleBar.Activate(LOWORD(wParam) != WA_INACTIVE);
        if (IsKeyboardIndicatorOn()) UpdateKeyboardIcon();
        if (LOWORD(wParam) != WA_INACTIVE) SendAppMessage(ZUL_WM_DIALOG_ACTIVE, 0, 0);
        return r;
    }
    case WM_DESTROY: {
        m_titleBar.RemoveAllItems();
        if (!m_noWindowStack) RemoveActiveWindow(m_hWnd);
        if (m_countDepth) ChangeDialogDepth(false);
        LRESULT r = CDialog::WindowProc(message, wParam, lParam);
        SendResume3D();
        return r;
    }
    case WM_TIMER:
        if (wParam == ZUL_AFTER_INIT_TIMER) {
            KillTimer(ZUL_AFTER_INIT_TIMER);
            OnAfterInitDialog();
        }
        break;
    case WM_INITDIALOG: {
        LRESULT r = CDialog::WindowProc(message, wParam, lParam);
        CZulButton::SubclassPushButtons(m_hWnd);
        SubclassDialogControls(this);
        if (m_showMenu) AddHelpToTitleMenu();
        return r;
    }
    case WM_SETTINGCHANGE:
        if (wParam == 0x3002) {
            int mode = GetDisplayMode();
            SetDisplayMode(mode);
            if (mode != m_displayMode) {
                m_displayMode = mode;
                RecreateLayout();
            }
        }
        return 0;
    case ZUL_WM_RECREATE_LAYOUT: RecreateLayout(); return 0;
    case ZUL_WM_OPEN_KEYBOARD: OpenKeyboardForEdit(m_hWnd, reinterpret_cast<HWND>(lParam)); return 0;
    case ZUL_WM_KEYBOARD_CLOSED:
        // The Calc key closed a keyboard: the calculator continues on the typed text.
        if (wParam && lParam) ZUL_SUBSYSTEM_MISSING("Calculator screens", "DlgBase");
        return 0;
    case WM_HELP: PostMessage(WM_COMMAND, ZUL_CMD_HELP, 0); return 0;
    case ZUL_WM_IS_FRAMEWORK: return 1;
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

CWnd* CDlgBase::FindDlgItem(int id, bool assertIfMissing) {
    HWND c = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    if (c) return CWnd::FromHandle(c);
    CString title;
    if (m_hWnd) GetWindowText(title);
    zul_LogLineW(L"GetDlgItem failed for window:'%ls' and ID:%u", title.c_str(), static_cast<unsigned>(id));
    if (assertIfMissing) zul_AssertFailed(kSource, 133);
    return nullptr;
}

void CDlgBase::SetDlgItemText(int id, LPCWSTR text) {
    if (CWnd* c = FindDlgItem(id)) c->SetWindowText(text);
}

void CDlgBase::GetDlgItemText(int id, zul_text::CZulString& out) {
    out = L"";
    if (CWnd* c = FindDlgItem(id)) c->GetWindowText(out);
}

zul_text::CZulString CDlgBase::GetDlgItemString(int id) {
    zul_text::CZulString s;
    GetDlgItemText(id, s);
    return s;
}

BOOL CDlgBase::EnableDlgItem(int id, BOOL enable) {
    CWnd* c = FindDlgItem(id);
    return c ? c->EnableWindow(enable) : FALSE;
}

BOOL CDlgBase::IsDlgItemEnabled(int id) {
    CWnd* c = FindDlgItem(id);
    return c ? c->IsWindowEnabled() : FALSE;
}

BOOL CDlgBase::ShowDlgItem(int id, int show) {
    CWnd* c = FindDlgItem(id, false);
    return c ? c->ShowWindow(show) : FALSE;
}

BOOL CDlgBase::IsDlgItemVisible(int id) {
    CWnd* c = FindDlgItem(id);
    return c ? c->IsWindowVisible() : FALSE;
}

void CDlgBase::SetDlgItemCheck(int id, int state) {
    CWnd* c = FindDlgItem(id);
    if (c && zul_ui_detail::ClassIs(c->m_hWnd, L"button", 19)) c->SendMessage(BM_SETCHECK, static_cast<WPARAM>(state));
}

int CDlgBase::GetDlgItemCheck(int id) {
    CWnd* c = FindDlgItem(id);
    if (c && zul_ui_detail::ClassIs(c->m_hWnd, L"button", 19)) return static_cast<int>(c->SendMessage(BM_GETCHECK));
    return BST_UNCHECKED;
}
