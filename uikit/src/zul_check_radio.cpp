// Owner-drawn check boxes and radio buttons.
#include <algorithm>
#include <string>
#include <vector>

#include "uikit/dlgutils.h"
#include "uikit/frameworkbitmaps.h"
#include "uikit/sounds.h"
#include "uikit/zulcheckradio.h"
#include "uikit/zulcolors.h"
#include "uikit_private.h"

namespace {
const char* const kSource = "ZulCheckRadioButton";
constexpr int kKindCheck = 0, kKindRadio = 4;

// Objects whose windows are gone; freed once no message of theirs can still be running.
std::vector<CWnd*>& Detached() {
    static std::vector<CWnd*> d;
    return d;
}
} // namespace

void QueueDetachedControl(CWnd* control) { Detached().push_back(control); }

void FlushDetachedControls() {
    std::vector<CWnd*> gone;
    gone.swap(Detached());
    for (CWnd* c : gone) delete c;
}

CZulCheckRadioButton::CZulCheckRadioButton() = default;
CZulCheckRadioButton::~CZulCheckRadioButton() = default; // the bitmaps free themselves

void CZulCheckRadioButton::PostNcDestroy() {
    CButton::PostNcDestroy();
    if (m_bAutoDelete) QueueDetachedControl(this);
}

void CZulCheckRadioButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    const LONG style = GetStyle();
    m_nButtonType = static_cast<int>(style & BS_TYPEMASK);
    m_bChecked = ::SendMessage(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (m_nButtonType == BS_OWNERDRAW) zul_AssertFailed(kSource, 183);
    switch (m_nButtonType) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: m_nKind = kKindCheck; break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: m_nKind = kKindRadio; break;
    default:
        zul_AssertFailed(kSource, 190);
        zul_AssertFailed(kSource, 205);
        break;
    }
    ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
    if (m_nKind < 0) return;
    LoadBitmaps();
    // A control lower than its picture grows around its centre.
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    HWND parent = ::GetParent(m_hWnd);
    const int h = r.bottom - r.top;
    if (parent && m_sizeBox.cy > h) {
        ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r.left));
        const int diff = m_sizeBox.cy - h;
        const int up = diff >= 0 ? diff / 2 : -((-diff + 1) / 2);
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top - up, r.right - r.left, m_sizeBox.cy,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

void CZulCheckRadioButton::LoadBitmaps() {
    if (m_nKind != kKindCheck && m_nKind != kKindRadio) {
        zul_AssertFailed(kSource, 233);
        return;
    }
    if (m_bmpNormal.m_hObject) zul_AssertFailed(kSource, 234);
    if (m_bmpNormalChecked.m_hObject) zul_AssertFailed(kSource, 235);
    const UINT kind = static_cast<UINT>(m_nKind);
    struct Slot {
        CBitmap* bmp;
        UINT state;
    };
    const Slot slots[] = {{&m_bmpNormal, 0},
                          {&m_bmpNormalChecked, ZUL_CHECK_CHECKED},
                          {&m_bmpDisabled, ZUL_CHECK_DISABLED},
                          {&m_bmpDisabledChecked, ZUL_CHECK_DISABLED | ZUL_CHECK_CHECKED},
                          {&m_bmpFocused, ZUL_CHECK_FOCUSED},
                          {&m_bmpFocusedChecked, ZUL_CHECK_FOCUSED | ZUL_CHECK_CHECKED}};
    for (const Slot& s : slots)
        if (!s.bmp->m_hObject) LoadCheckBoxBitmap(s.bmp, kind | s.state);
    BITMAP bm{};
    if (m_bmpNormal.m_hObject && ::GetObject(m_bmpNormal.m_hObject, sizeof bm, &bm))
        m_sizeBox = SIZE{bm.bmWidth, bm.bmHeight};
}

void CZulCheckRadioButton::SetCheck(int state) {
    m_bChecked = state == BST_CHECKED;
    Repaint();
    if (m_bChecked && (m_nButtonType & BS_AUTORADIOBUTTON) == BS_AUTORADIOBUTTON) UncheckGroup();
}

bool CZulCheckRadioButton::IsAutoRadio(CWnd* wnd) {
    auto* b = dynamic_cast<CZulCheckRadioButton*>(wnd);
    return b && b->m_nButtonType == BS_AUTORADIOBUTTON;
}

bool CZulCheckRadioButton::IsRadioLike(CWnd* wnd) {
    return wnd && wnd->m_hWnd && (::SendMessage(wnd->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON);
}

void CZulCheckRadioButton::UncheckGroup() {
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return;
    auto uncheck = [this](HWND h) {
        CWnd* w = CWnd::FromHandle(h);
        if (h != m_hWnd && IsAutoRadio(w)) ::SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
    };
    // Forwards up to the next group's start, then backwards down to this group's start.
    for (HWND h = ::GetNextDlgGroupItem(parent, m_hWnd, FALSE); h && h != m_hWnd;
         h = ::GetNextDlgGroupItem(parent, h, FALSE)) {
        if (!IsRadioLike(CWnd::FromHandle(h)) || (::GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
        uncheck(h);
    }
    if (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_GROUP) return;
    for (HWND h = ::GetNextDlgGroupItem(parent, m_hWnd, TRUE); h && h != m_hWnd;
         h = ::GetNextDlgGroupItem(parent, h, TRUE)) {
        if (!IsRadioLike(CWnd::FromHandle(h))) break;
        uncheck(h);
        if (::GetWindowLong(h, GWL_STYLE) & WS_GROUP) break;
    }
}

LRESULT CZulCheckRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        // Only the box and the caption take a tap.
        POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (!::PtInRect(&m_rcHot, pt)) return 0;
        break;
    }
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND parent = ::GetParent(m_hWnd);
        auto brush = parent ? reinterpret_cast<HBRUSH>(
                                  ::SendMessage(parent, WM_CTLCOLORBTN, wParam, reinterpret_cast<LPARAM>(m_hWnd)))
                            : nullptr;
        if (brush) {
            RECT rc;
            ::GetClientRect(m_hWnd, &rc);
            ::FillRect(dc, &rc, brush);
        }
        return TRUE;
    }
    case WM_ENABLE:
    case WM_KILLFOCUS: {
        LRESULT r = CButton::WindowProc(message, wParam, lParam);
        Repaint();
        return r;
    }
    case WM_GETDLGCODE:
        if (m_nKind < 0) zul_AssertFailed(kSource, 169);
        return m_nKind == kKindRadio ? DLGC_RADIOBUTTON : DLGC_BUTTON;
    case BM_SETCHECK: SetCheck(static_cast<int>(wParam)); return 0;
    case BM_GETCHECK: return m_bChecked ? BST_CHECKED : BST_UNCHECKED;
    case WM_SETTEXT: Repaint(); break;
    default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

BOOL CZulCheckRadioButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        PlayClickSound();
        SetCheck(m_nKind == kKindRadio ? BST_CHECKED : (m_bChecked ? BST_UNCHECKED : BST_CHECKED));
        return FALSE; // the parent hears of the click as well
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CZulCheckRadioButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (dis->CtlType != ODT_BUTTON) zul_AssertFailed(kSource, 272);
    HDC dc = dis->hDC;
    const RECT item = dis->rcItem;
    const LONG style = GetStyle(), exStyle = static_cast<LONG>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
    const bool boxRight = (style & BS_LEFTTEXT) || (exStyle & WS_EX_RIGHT);
    RECT box;
    box.top = item.top + (item.bottom - item.top - m_sizeBox.cy) / 2;
    box.bottom = box.top + m_sizeBox.cy;
    box.left = boxRight ? item.right - m_sizeBox.cx : item.left;
    box.right = box.left + m_sizeBox.cx;
    RECT caption = boxRight ? RECT{item.left, item.top, box.left - 4, item.bottom}
                            : RECT{box.right + 4, item.top, item.right, item.bottom};

    HGDIOBJ oldFont = nullptr;
    if (auto font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)))
        oldFont = ::SelectObject(dc, font);
    const std::wstring text = MfcWindowText(m_hWnd);
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if (!text.empty()) {
        RECT m{0, 0, 0, 0};
        ::DrawText(dc, text.c_str(), -1, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        const int w = m.right - m.left + 4;
        const int h = std::min<int>(m.bottom - m.top + 4, item.bottom - item.top);
        const LONG horizontal = style & BS_CENTER, vertical = style & BS_VCENTER;
        if (horizontal == BS_CENTER) {
            const int cut = (caption.right - caption.left - w) / 2;
            caption.left += cut;
            caption.right -= cut;
            format |= DT_CENTER;
        } else if (horizontal == BS_RIGHT || (exStyle & WS_EX_RIGHT)) {
            caption.left = caption.right - w;
            format |= DT_RIGHT;
        } else {
            caption.right = caption.left + w;
        }
        if (vertical == BS_TOP) {
            caption.bottom = caption.top + h;
        } else if (vertical == BS_BOTTOM) {
            caption.top = caption.bottom - h;
            format |= DT_BOTTOM;
        } else {
            const int cut = (caption.bottom - caption.top - h) / 2;
            caption.top += cut;
            caption.bottom -= cut;
            format |= DT_VCENTER;
        }
    }
    ::UnionRect(&m_rcHot, &caption, &box);

    if (dis->itemAction == ODA_FOCUS) {
        ::DrawFocusRect(dc, &caption);
    } else {
        const bool disabled = dis->itemState & ODS_DISABLED, focused = dis->itemState & ODS_FOCUS;
        if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
            const CBitmap& bmp = disabled  ? (m_bChecked ? m_bmpDisabledChecked : m_bmpDisabled)
                                 : focused ? (m_bChecked ? m_bmpFocusedChecked : m_bmpFocused)
                                           : (m_bChecked ? m_bmpNormalChecked : m_bmpNormal);
            if (bmp.m_hObject)
                DrawTransparentBitmap(dc, box.left, box.top, -1, -1, static_cast<HBITMAP>(bmp.m_hObject), false);
        }
        if ((dis->itemAction & ODA_DRAWENTIRE) && !text.empty()) {
            RECT clip{caption.left + 2, caption.top, caption.right - 2, caption.bottom};
            const int oldMode = ::SetBkMode(dc, TRANSPARENT);
            if (disabled) {
                const COLORREF old = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
                RECT moved = clip;
                ::OffsetRect(&moved, 1, 1);
                ::DrawText(dc, text.c_str(), -1, &moved, format);
                ::SetTextColor(dc, ::GetSysColor(COLOR_BTNSHADOW));
                ::DrawText(dc, text.c_str(), -1, &clip, format);
                ::SetTextColor(dc, old);
            } else {
                ::DrawText(dc, text.c_str(), -1, &clip, format);
            }
            ::SetBkMode(dc, oldMode);
            if (focused) ::DrawFocusRect(dc, &caption);
        }
    }
    if (oldFont) ::SelectObject(dc, oldFont);
}
