// The framework classes of the screens: geometry, CObject, CCmdTarget with message maps,
// CWnd, CDialog with data exchange, the control wrappers, and module states.
//
// Message maps are tables of small functions made by the ON_ macros; each entry names the
// handler through a member pointer of the exact signature the message needs, so a handler
// with another signature does not compile.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "baseutil/zul_string.h"
#include "mfcce/mfc_dialog.h"

typedef zul_text::CZulString CString;

// Geometry -----------------------------------------------------------------------------------

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}
    explicit CPoint(LPARAM lParam) : POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)} {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(POINT o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(POINT o) const { return CPoint(x - o.x, y - o.y); }
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect();
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    bool operator==(const RECT& o) const { return EqualRect(this, &o) != 0; }
    bool operator!=(const RECT& o) const { return !(*this == o); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// Objects and command targets ----------------------------------------------------------------

class CObject {
public:
    virtual ~CObject() = default;
};

class CCmdTarget;

// One message-map entry: the message (and for WM_COMMAND / WM_NOTIFY the code and id range),
// and the function that calls the handler. `pMessage` is for registered messages.
typedef BOOL (*MfcMsgThunk)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
struct MfcMsgMapEntry {
    UINT message;
    UINT code;
    UINT idFirst;
    UINT idLast;
    MfcMsgThunk thunk;
    const UINT* pMessage;
};
struct MfcMessageMap {
    const MfcMessageMap* (*pfnGetBaseMap)();
    const MfcMsgMapEntry* entries;
};

class CCmdTarget : public CObject {
public:
    // Runs the handler of the map chain for a message; TRUE when one handled it.
    BOOL DispatchMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCmdMsg(UINT id, int code, LPARAM lParam, LRESULT* result);
    static const MfcMessageMap* GetThisMessageMap();
    virtual const MfcMessageMap* GetMessageMap() const { return GetThisMessageMap(); }
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const MfcMessageMap* GetThisMessageMap(); \
    const MfcMessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const MfcMessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const MfcMessageMap* theClass::GetThisMessageMap() { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "the base class of a message map"); \
        static const MfcMsgMapEntry _messageEntries[] = {

#define END_MESSAGE_MAP() \
    { 0, 0, 0, 0, nullptr, nullptr } \
    } \
    ; \
    static const MfcMessageMap messageMap = {&TheBaseClass::GetThisMessageMap, _messageEntries}; \
    return &messageMap; \
    }

// The handler as a member pointer of exactly `sig` (a handler of another signature fails here).
#define MFC_HANDLER(sig, fn) static_cast<sig>(&ThisClass::fn)
#define MFC_ENTRY(msg, code, first, last, body) \
    {msg, \
     code, \
     first, \
     last, \
     [](CCmdTarget* t_, UINT msg_, WPARAM wParam, LPARAM lParam, LRESULT* r_) -> BOOL { \
         ThisClass* self_ = static_cast<ThisClass*>(t_); \
         (void)msg_; \
         (void)wParam; \
         (void)lParam; \
         (void)r_; \
         body; \
         return TRUE; \
     }, \
     nullptr},

#define ON_COMMAND(id, fn) MFC_ENTRY(WM_COMMAND, 0, id, id, (self_->*MFC_HANDLER(void(ThisClass::*)(), fn))())
#define ON_COMMAND_RANGE(first, last, fn) \
    MFC_ENTRY(WM_COMMAND, 0, first, last, (self_->*MFC_HANDLER(void(ThisClass::*)(UINT), fn))(LOWORD(wParam)))
#define ON_CONTROL(code, id, fn) MFC_ENTRY(WM_COMMAND, code, id, id, (self_->*MFC_HANDLER(void(ThisClass::*)(), fn))())
#define ON_CONTROL_RANGE(code, first, last, fn) \
    MFC_ENTRY(WM_COMMAND, code, first, last, (self_->*MFC_HANDLER(void(ThisClass::*)(UINT), fn))(LOWORD(wParam)))
#define ON_NOTIFY(code, id, fn) \
    MFC_ENTRY(WM_NOTIFY, static_cast<UINT>(code), id, id, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(NMHDR*, LRESULT*), fn))(reinterpret_cast<NMHDR*>(lParam), r_))
#define ON_NOTIFY_RANGE(code, first, last, fn) \
    MFC_ENTRY(WM_NOTIFY, static_cast<UINT>(code), first, last, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, NMHDR*, LRESULT*), fn))( \
                  static_cast<UINT>(reinterpret_cast<NMHDR*>(lParam)->idFrom), reinterpret_cast<NMHDR*>(lParam), r_))
#define ON_MESSAGE(msg, fn) \
    MFC_ENTRY(msg, 0, 0, 0, *r_ = (self_->*MFC_HANDLER(LRESULT(ThisClass::*)(WPARAM, LPARAM), fn))(wParam, lParam))
#define ON_REGISTERED_MESSAGE(msgVar, fn) \
    {0xFFFFFFFFu, \
     0, \
     0, \
     0, \
     [](CCmdTarget* t_, UINT, WPARAM wParam, LPARAM lParam, LRESULT* r_) -> BOOL { \
         *r_ = (static_cast<ThisClass*>(t_)->*MFC_HANDLER(LRESULT(ThisClass::*)(WPARAM, LPARAM), fn))(wParam, lParam); \
         return TRUE; \
     }, \
     &msgVar},

#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)

class CWnd;

#define ON_WM_CREATE() \
    MFC_ENTRY(WM_CREATE, 0, 0, 0, \
              *r_ = (self_->*MFC_HANDLER(int(ThisClass::*)(LPCREATESTRUCT), OnCreate))( \
                  reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY() MFC_ENTRY(WM_DESTROY, 0, 0, 0, (self_->*MFC_HANDLER(void(ThisClass::*)(), OnDestroy))())
#define ON_WM_CLOSE() MFC_ENTRY(WM_CLOSE, 0, 0, 0, (self_->*MFC_HANDLER(void(ThisClass::*)(), OnClose))())
#define ON_WM_PAINT() MFC_ENTRY(WM_PAINT, 0, 0, 0, (self_->*MFC_HANDLER(void(ThisClass::*)(), OnPaint))())
#define ON_WM_TIMER() MFC_ENTRY(WM_TIMER, 0, 0, 0, (self_->*MFC_HANDLER(void(ThisClass::*)(UINT_PTR), OnTimer))(wParam))
#define ON_WM_SIZE() \
    MFC_ENTRY(WM_SIZE, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, int, int), OnSize))(static_cast<UINT>(wParam), \
                                                                                LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_SHOWWINDOW() \
    MFC_ENTRY(WM_SHOWWINDOW, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(BOOL, UINT), OnShowWindow))(static_cast<BOOL>(wParam), \
                                                                                  static_cast<UINT>(lParam)))
#define ON_WM_LBUTTONDOWN() \
    MFC_ENTRY(WM_LBUTTONDOWN, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, CPoint), OnLButtonDown))(static_cast<UINT>(wParam), \
                                                                                     CPoint(lParam)))
#define ON_WM_LBUTTONUP() \
    MFC_ENTRY(WM_LBUTTONUP, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, CPoint), OnLButtonUp))(static_cast<UINT>(wParam), \
                                                                                   CPoint(lParam)))
#define ON_WM_LBUTTONDBLCLK() \
    MFC_ENTRY(WM_LBUTTONDBLCLK, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, CPoint), OnLButtonDblClk))(static_cast<UINT>(wParam), \
                                                                                       CPoint(lParam)))
#define ON_WM_MOUSEMOVE() \
    MFC_ENTRY(WM_MOUSEMOVE, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, CPoint), OnMouseMove))(static_cast<UINT>(wParam), \
                                                                                   CPoint(lParam)))
#define ON_WM_KEYDOWN() \
    MFC_ENTRY(WM_KEYDOWN, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, UINT, UINT), OnKeyDown))(static_cast<UINT>(wParam), \
                                                                                     LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_KEYUP() \
    MFC_ENTRY(WM_KEYUP, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, UINT, UINT), OnKeyUp))(static_cast<UINT>(wParam), \
                                                                                   LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_CHAR() \
    MFC_ENTRY(WM_CHAR, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, UINT, UINT), OnChar))(static_cast<UINT>(wParam), \
                                                                                  LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_SETFOCUS() \
    MFC_ENTRY(WM_SETFOCUS, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(CWnd*), OnSetFocus))( \
                  CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_KILLFOCUS() \
    MFC_ENTRY(WM_KILLFOCUS, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(CWnd*), OnKillFocus))( \
                  CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_ERASEBKGND() \
    MFC_ENTRY(WM_ERASEBKGND, 0, 0, 0, \
              *r_ = (self_->*MFC_HANDLER(BOOL(ThisClass::*)(HDC), OnEraseBkgnd))(reinterpret_cast<HDC>(wParam)))
#define ON_WM_SETTINGCHANGE() \
    MFC_ENTRY(WM_SETTINGCHANGE, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, LPCTSTR), OnSettingChange))( \
                  static_cast<UINT>(wParam), reinterpret_cast<LPCTSTR>(lParam)))
#define ON_WM_ACTIVATE() \
    MFC_ENTRY(WM_ACTIVATE, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(UINT, CWnd*, BOOL), OnActivate))( \
                  LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam)))
#define ON_WM_DRAWITEM() \
    MFC_ENTRY(WM_DRAWITEM, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(int, LPDRAWITEMSTRUCT), OnDrawItem))( \
                  static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
#define ON_WM_MEASUREITEM() \
    MFC_ENTRY(WM_MEASUREITEM, 0, 0, 0, \
              (self_->*MFC_HANDLER(void(ThisClass::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem))( \
                  static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))


// Windows ------------------------------------------------------------------------------------

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The framework object of a window: the attached one, or a temporary one kept for the
    // thread until the window is gone.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);

    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();
    BOOL Attach(HWND hwnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Thin calls of the window system
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void SetWindowText(LPCWSTR text) { ::SetWindowText(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    void SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessage(m_hWnd, message, wParam, lParam);
    }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
    }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE) {
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
    }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    LONG GetStyle() const { return ::GetWindowLong(m_hWnd, GWL_STYLE); }
    LONG GetExStyle() const { return ::GetWindowLong(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void SetFont(HFONT font, BOOL redraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK) {
        return ::MessageBox(m_hWnd, text, caption, type);
    }
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Overridables
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow() {}
    virtual void PostNcDestroy() {}
    virtual void DoDataExchange(class CDataExchange* dx) { (void)dx; }
    // A notification of this control on its way to the parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
    // WM_CTLCOLOR...): TRUE when the control's own object handled it, and the parent hears nothing.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The default handling of owner-drawn items: a menu item (ODT_MENU) goes to its CMenu object
    // (the tracked menu for a measure); anything else is left alone.
    void OnDrawItem(int id, LPDRAWITEMSTRUCT di);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mi);

    // Attaches a window made on this thread to the object being created (creation hook).
    static void AttachDuringCreate(HWND hwnd, CWnd* wnd);
    static LRESULT CALLBACK StandardWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    WNDPROC m_pfnSuper = nullptr;
    DECLARE_MESSAGE_MAP()

private:
    void OnNcDestroyed();
};

// Data exchange ------------------------------------------------------------------------------

class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Marks the exchange failed, focus on the last control prepared.
    void Fail();
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    BOOL m_bFailed = FALSE;
    HWND m_hWndLastControl = nullptr;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);

// Dialogs ------------------------------------------------------------------------------------

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);

    // -1 when the template is missing or absent in this display mode.
    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(const void* tmpl, CWnd* parent = nullptr);
    void EndDialog(int result);
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* control) {
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
    }
    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
    DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual BOOL ContinueModal();
    virtual void PreInitDialog() {}
    // Runs when WM_INITDIALOG arrives: PreInitDialog, then OnInitDialog (whose base does the data exchange).
    virtual LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    LPCWSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;
    const void* m_lpDialogTemplate = nullptr;
    HINSTANCE m_hResource = nullptr; // where the template was found

protected:
    DECLARE_MESSAGE_MAP()

private:
    HWND MakeWindow(CWnd* parent);
    int m_nModalResult = -1;
};

// Control wrappers ---------------------------------------------------------------------------

// Owner-drawn controls draw themselves when their class overrides DrawItem; otherwise the
// parent's WM_DRAWITEM handler draws them.
#define MFC_OWNER_DRAW_HOOK() \
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override { \
        if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result); \
        m_bDrawByParent = FALSE; \
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); \
        *result = TRUE; \
        return !m_bDrawByParent; \
    } \
    virtual void DrawItem(LPDRAWITEMSTRUCT) { m_bDrawByParent = TRUE; } \
\
private: \
    BOOL m_bDrawByParent = FALSE; \
\
public:

class CButton : public CWnd {
public:
    MFC_OWNER_DRAW_HOOK()
    BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"BUTTON", caption, style, rect, parent, id);
    }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL pressed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pressed)); }
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"EDIT", L"", style, rect, parent, id);
    }
    void SetLimitText(UINT max) { SendMessage(EM_LIMITTEXT, max); }
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        (void)noScroll;
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    }
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE) {
        (void)canUndo;
        SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE) {
        return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly)));
    }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modified)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
};

class CStatic : public CWnd {
public:
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
        return CWnd::Create(L"STATIC", text, style, rect, parent, id);
    }
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

class CListBox : public CWnd {
public:
    MFC_OWNER_DRAW_HOOK()
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"LISTBOX", L"", style, rect, parent, id);
    }
    int AddString(LPCWSTR text) {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, LPCWSTR text) {
        return static_cast<int>(
            SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int FindString(int start, LPCWSTR text) const {
        return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    int FindStringExact(int start, LPCWSTR text) const {
        return static_cast<int>(
            SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    int SelectString(int start, LPCWSTR text) {
        return static_cast<int>(
            SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    int GetItemHeight(int index) const {
        return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
    }
    int SetItemHeight(int index, UINT height) {
        return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(height, 0)));
    }
    int GetItemRect(int index, LPRECT rect) const {
        return static_cast<int>(
            SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
};

class CComboBox : public CWnd {
public:
    MFC_OWNER_DRAW_HOOK()
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"COMBOBOX", L"", style, rect, parent, id);
    }
    int AddString(LPCWSTR text) {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, LPCWSTR text) {
        return static_cast<int>(
            SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const {
        return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    }
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int FindString(int start, LPCWSTR text) const {
        return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    int FindStringExact(int start, LPCWSTR text) const {
        return static_cast<int>(
            SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    int SelectString(int start, LPCWSTR text) {
        return static_cast<int>(
            SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    BOOL LimitText(int max) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max))); }
};

// Module states ------------------------------------------------------------------------------
//
// Each shared library has one module state (its name, its resource library, its program
// object); the state in force on a thread is switched by AFX_MANAGE_STATE for a call into a
// library and restored when the call returns. Switches nest.

class CWinApp;

struct AFX_MODULE_STATE {
    explicit AFX_MODULE_STATE(const wchar_t* name) : m_name(name) {}
    std::wstring m_name;
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
};

// The module state of the calling library (hidden: every library binds its own).
__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState();
// Defines that state in one source file of a library.
#define ZUL_DEFINE_MODULE_STATE(name) \
    __attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState() { \
        static AFX_MODULE_STATE state(name); \
        return &state; \
    }

// The state in force on this thread (the program's own until a switch).
AFX_MODULE_STATE* AfxGetModuleState();
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
// The resource library that has a dialog template of this name: the module state's first.
HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);

class AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state) : m_old(AfxSetModuleState(state)) {}
    ~AFX_MAINTAIN_STATE() { AfxSetModuleState(m_old); }
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;
private:
    AFX_MODULE_STATE* m_old;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE _ctlState(p)

// Numbered resource-library slots: a program registers its resource libraries once and the
// dialogs find their templates through the slot number.
BOOL MfcSetResourceSlot(int slot, HINSTANCE module);
HINSTANCE MfcGetResourceSlot(int slot);
