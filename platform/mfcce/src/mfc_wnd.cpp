// CCmdTarget, CWnd and CDialog: message maps, attaching window objects, modal dialogs and
// data exchange.
#include "mfcce/mfc_wnd.h"

#include <cwchar>
#include <map>
#include <memory>
#include <mutex>

#include "baseutil/zul_trace.h"
#include "mfcce/mfc_menu.h"

namespace {

std::mutex g_mapMu;
std::map<HWND, CWnd*> g_permanent;
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temporary;
thread_local CWnd* t_creating = nullptr;
thread_local bool t_hookSet = false;

void CreateHook(HWND hwnd, const CREATESTRUCT*, void*) {
    if (CWnd* w = t_creating) {
        t_creating = nullptr;
        CWnd::AttachDuringCreate(hwnd, w);
    }
}

void EnsureCreateHook() {
    if (t_hookSet) return;
    WceSetThreadCreateHook(CreateHook, nullptr);
    t_hookSet = true;
}

// The creation hook goes to the next window made on this thread; cleared whatever happens.
struct CreatingScope {
    explicit CreatingScope(CWnd* w) {
        EnsureCreateHook();
        t_creating = w;
    }
    ~CreatingScope() { t_creating = nullptr; }
};

} // namespace

// Message maps ------------------------------------------------------------------------------

const MfcMessageMap* CCmdTarget::GetThisMessageMap() {
    static const MfcMsgMapEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const MfcMessageMap map = {nullptr, entries};
    return &map;
}

BOOL CCmdTarget::DispatchMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    for (const MfcMessageMap* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        for (const MfcMsgMapEntry* e = m->entries; e->thunk; ++e) {
            UINT want = e->pMessage ? *e->pMessage : e->message;
            // One colour entry answers every WM_CTLCOLOR... message.
            bool colour = want == WM_CTLCOLOR && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
            if ((want != message && !colour) || message == WM_COMMAND || message == WM_NOTIFY) continue;
            return e->thunk(this, message, wParam, lParam, result);
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, LPARAM lParam, LRESULT* result) {
    for (const MfcMessageMap* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        for (const MfcMsgMapEntry* e = m->entries; e->thunk; ++e) {
            if (e->message != WM_COMMAND || e->code != static_cast<UINT>(code) || id < e->idFirst || id > e->idLast)
                continue;
            return e->thunk(this, WM_COMMAND, MAKEWPARAM(id, code), lParam, result);
        }
    }
    return FALSE;
}

// CWnd --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        if (IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        if (m_hWnd) Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    std::lock_guard<std::mutex> g(g_mapMu);
    auto it = g_permanent.find(hwnd);
    return it == g_permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (CWnd* w = FromHandlePermanent(hwnd)) return w;
    for (auto it = t_temporary.begin(); it != t_temporary.end();) {
        if (!IsWindow(it->first)) it = t_temporary.erase(it);
        else ++it;
    }
    auto& slot = t_temporary[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

void CWnd::AttachDuringCreate(HWND hwnd, CWnd* wnd) {
    wnd->Attach(hwnd);
    wnd->m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StandardWndProc)));
}

BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd) {
        zul_Trace("CWnd::Attach: no window, or the object already has one");
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_mapMu);
    m_hWnd = hwnd;
    g_permanent[hwnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        std::lock_guard<std::mutex> g(g_mapMu);
        auto it = g_permanent.find(h);
        if (it != g_permanent.end() && it->second == this) g_permanent.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!IsWindow(hwnd) || FromHandlePermanent(hwnd)) {
        zul_Trace("CWnd::SubclassWindow: no window, or it already has an object");
        return FALSE;
    }
    t_temporary.erase(hwnd);
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StandardWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND h = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
    MfcRegisterControlClasses();
    CREATESTRUCT cs{param,
                    nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                    parent ? parent->m_hWnd : nullptr,
                    rect.bottom - rect.top,
                    rect.right - rect.left,
                    rect.top,
                    rect.left,
                    static_cast<LONG>(style),
                    windowName,
                    className,
                    exStyle};
    if (!PreCreateWindow(cs)) return FALSE;
    HWND h;
    {
        CreatingScope scope(this);
        h = CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                           cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    return h != nullptr && h == m_hWnd;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

void CWnd::GetWindowText(CString& text) const { text = MfcWindowText(m_hWnd); }

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND h = ::GetDlgItem(m_hWnd, id);
    if (!h) {
        text = L"";
        return 0;
    }
    FromHandle(h)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::ScreenToClient(LPRECT r) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ClientToScreen(LPRECT r) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    LONG s = GetStyle();
    LONG n = static_cast<LONG>((static_cast<DWORD>(s) & ~remove) | add);
    if (n == s) return FALSE;
    SetWindowLong(m_hWnd, GWL_STYLE, n);
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

LRESULT CALLBACK CWnd::StandardWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* w = FromHandlePermanent(hwnd);
    if (!w) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT r = w->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) w->OnNcDestroyed();
    return r;
}

void CWnd::OnNcDestroyed() {
    WNDPROC super = m_pfnSuper;
    HWND h = Detach();
    m_pfnSuper = nullptr;
    if (h && super && IsWindow(h)) SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
    return r;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    // The control's own object sees its notification first.
    HWND child = nullptr;
    if (message == WM_COMMAND && lParam) child = reinterpret_cast<HWND>(lParam);
    else if (message == WM_NOTIFY && lParam) child = reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
    else if (message == WM_DRAWITEM && lParam && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType != ODT_MENU)
        child = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
    else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) child = reinterpret_cast<HWND>(lParam);
    if (child && child != m_hWnd)
        if (CWnd* c = FromHandlePermanent(child); c && c->OnChildNotify(message, wParam, lParam, result)) return TRUE;
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
    if (DispatchMsg(message, wParam, lParam, result)) return TRUE;
    if (message == WM_DRAWITEM && lParam && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    }
    if (message == WM_MEASUREITEM && lParam && reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    }
    return FALSE;
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT di) {
    if (!di || di->CtlType != ODT_MENU) return;
    if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(di->hwndItem))) menu->DrawItem(di);
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mi) {
    if (!mi || mi->CtlType != ODT_MENU) return;
    if (CMenu* menu = CMenu::FromHandlePermanent(MfcTrackedMenu())) menu->MeasureItem(mi);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_pfnSuper ? CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam)
                      : ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), lParam, &r);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    for (const MfcMessageMap* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        for (const MfcMsgMapEntry* e = m->entries; e->thunk; ++e) {
            if (e->message != WM_NOTIFY || e->code != hdr->code || hdr->idFrom < e->idFirst || hdr->idFrom > e->idLast)
                continue;
            return e->thunk(this, WM_NOTIFY, hdr->idFrom, lParam, result);
        }
    }
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Data exchange -----------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h) zul_Trace("CDataExchange: the dialog has no control %d", id);
    m_hWndLastControl = h;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) { return PrepareCtrl(id); }

void CDataExchange::Fail() {
    m_bFailed = TRUE;
    if (m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
}

namespace {

bool Skip(CDataExchange* dx) { return dx->m_bFailed != FALSE; }

CString TextOf(HWND h) {
    CString s;
    CWnd::FromHandle(h)->GetWindowText(s);
    return s;
}

bool ParseLong(const CString& text, long long& out) {
    std::wstring s(text.GetString());
    size_t a = s.find_first_not_of(L" \t"), b = s.find_last_not_of(L" \t");
    if (a == std::wstring::npos) return false;
    s = s.substr(a, b - a + 1);
    wchar_t* end = nullptr;
    errno = 0;
    out = wcstoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == 0;
}

template <typename T>
void ExchangeInteger(CDataExchange* dx, int id, T& value, long long lo, long long hi) {
    if (Skip(dx)) return;
    HWND h = dx->PrepareEditCtrl(id);
    if (!h) {
        dx->Fail();
        return;
    }
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowText(h, std::to_wstring(value).c_str());
        return;
    }
    long long v = 0;
    if (!ParseLong(TextOf(h), v) || v < lo || v > hi) {
        ::MessageBox(dx->m_pDlgWnd->m_hWnd, L"Please enter an integer.", nullptr, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
        return;
    }
    value = static_cast<T>(v);
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (Skip(dx)) return;
    HWND h = dx->PrepareEditCtrl(id);
    if (!h) {
        dx->Fail();
        return;
    }
    if (dx->m_bSaveAndValidate) value = TextOf(h);
    else ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeInteger(dx, id, value, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeInteger(dx, id, value, 0, UINT32_MAX); }
void DDX_Text(CDataExchange* dx, int id, long& value) { ExchangeInteger(dx, id, value, INT32_MIN, INT32_MAX); }

void DDX_Text(CDataExchange* dx, int id, double& value) {
    if (Skip(dx)) return;
    HWND h = dx->PrepareEditCtrl(id);
    if (!h) {
        dx->Fail();
        return;
    }
    if (!dx->m_bSaveAndValidate) {
        wchar_t buf[64];
        swprintf(buf, 64, L"%.15g", value);
        ::SetWindowText(h, buf);
        return;
    }
    std::wstring s(TextOf(h).GetString());
    wchar_t* end = nullptr;
    double v = wcstod(s.c_str(), &end);
    while (end && (*end == L' ' || *end == L'\t')) ++end;
    if (s.empty() || !end || *end != 0) {
        ::MessageBox(dx->m_pDlgWnd->m_hWnd, L"Please enter a number.", nullptr, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
        return;
    }
    value = v;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (Skip(dx)) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) {
        dx->Fail();
        return;
    }
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// The radio buttons of the group that starts at `id`: the index of the checked one, -1 none.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    if (Skip(dx)) return;
    HWND first = dx->PrepareCtrl(id);
    if (!first) {
        dx->Fail();
        return;
    }
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    HWND dlg = dx->m_pDlgWnd->m_hWnd;
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT), ++index) {
        if (h != first && (GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
        LRESULT code = ::SendMessage(h, WM_GETDLGCODE, 0, 0);
        if (!(code & DLGC_RADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    (void)dlg;
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    if (Skip(dx)) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) {
        dx->Fail();
        return;
    }
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    if (Skip(dx)) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) {
        dx->Fail();
        return;
    }
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    if (Skip(dx)) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) {
        dx->Fail();
        return;
    }
    if (dx->m_bSaveAndValidate) {
        value = TextOf(h);
        return;
    }
    if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
            CB_ERR &&
        (GetWindowLong(h, GWL_STYLE) & 3) != CBS_DROPDOWNLIST)
        ::SetWindowText(h, value);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
    if (Skip(dx)) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) {
        dx->Fail();
        return;
    }
    if (dx->m_bSaveAndValidate) {
        int i = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
        if (i < 0) {
            value = L"";
            return;
        }
        CListBox* lb = static_cast<CListBox*>(CWnd::FromHandle(h));
        lb->GetText(i, value);
    } else if (::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(value.GetString())) == LB_ERR) {
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h || !control.SubclassWindow(h)) dx->Fail();
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_hWndLastControl) ::SendMessage(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    if (Skip(dx) || value.GetLength() <= maxChars) return;
    ::MessageBox(dx->m_pDlgWnd->m_hWnd, L"The text is too long.", nullptr, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
    if (!dx->m_bSaveAndValidate || Skip(dx) || (value >= minValue && value <= maxValue)) return;
    std::wstring msg =
        L"Please enter an integer between " + std::to_wstring(minValue) + L" and " + std::to_wstring(maxValue) + L".";
    ::MessageBox(dx->m_pDlgWnd->m_hWnd, msg.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue) {
    if (!dx->m_bSaveAndValidate || Skip(dx) || (value >= minValue && value <= maxValue)) return;
    wchar_t buf[160];
    swprintf(buf, 160, L"Please enter a number between %g and %g.", minValue, maxValue);
    ::MessageBox(dx->m_pDlgWnd->m_hWnd, buf, nullptr, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD a = 0, b = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    start = static_cast<int>(a);
    end = static_cast<int>(b);
}

void CListBox::GetText(int index, CString& text) const {
    int n = GetTextLen(index);
    if (n < 0) {
        text = L"";
        return;
    }
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    text = s;
}

void CComboBox::GetLBText(int index, CString& text) const {
    int n = GetLBTextLen(index);
    if (n < 0) {
        text = L"";
        return;
    }
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    text = s;
}

void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

// CDialog -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}
CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

HWND CDialog::MakeWindow(CWnd* parent) {
    HWND owner = parent ? parent->m_hWnd : MfcTopModalDialog();
    CreatingScope scope(this);
    if (m_lpDialogTemplate)
        return CreateDialogIndirectParam(AfxGetResourceHandle(), m_lpDialogTemplate, owner, nullptr, 0);
    m_hResource = AfxFindResourceHandle(m_lpszTemplateName, nullptr);
    return CreateDialogParam(m_hResource, m_lpszTemplateName, owner, nullptr, 0);
}

INT_PTR CDialog::DoModal() {
    m_nModalResult = -1;
    HWND h = MakeWindow(m_pParentWnd);
    if (!h) {
        if (m_hWnd) Detach();
        return -1;
    }
    INT_PTR r = MfcRunModalLoop(
        h, [](void* self) -> BOOL { return static_cast<CDialog*>(self)->ContinueModal(); }, this);
    if (IsWindow(h)) ::DestroyWindow(h);
    return r;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_lpszTemplateName = MAKEINTRESOURCE(templateId);
    return MakeWindow(parent) != nullptr;
}

BOOL CDialog::CreateIndirect(const void* tmpl, CWnd* parent) {
    m_lpDialogTemplate = tmpl;
    return MakeWindow(parent) != nullptr;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    PreInitDialog();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::ContinueModal() { return TRUE; }
