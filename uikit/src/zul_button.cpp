// The framework button: modes, bitmaps, checked state and groups, drawing, and the buttons
// attached to plain push buttons.
#include "uikit/dlgdef.h"
#include "uikit/resslots.h"
#include "uikit/sounds.h"
#include "uikit/zulbutton.h"
#include "uikit/zulcolors.h"
#include "uikit_private.h"

namespace {
const char* const kSource = "ZulButton";
CZulAutoButton* g_deferred = nullptr;

bool IsCheckMode(int mode) { return (mode >= 8 && mode <= 12) || mode == 14; }
} // namespace

int CZulButton::s_styleFlags = 7;
int CZulButton::s_liveCount = 0;

CZulButton::CZulButton() {
    m_nMode = (s_styleFlags & 4) ? 2 : 1;
    m_bFlat = m_nMode == 2;
    m_nFocusStyle = (s_styleFlags & 8) ? 2 : 0;
    m_crText = ZulColors::GetColor(22);
    if (GetDisplayMode() == DISPLAY_QVGA) {
        m_nArrowWidth = 9;
        m_nArrowHeight = 5;
        m_nDropWidth = 15;
    }
    SetBitmap(0, GetFrameworkResources(), -1);
    ++s_liveCount;
}

CZulButton::~CZulButton() {
    --s_liveCount;
    if (m_hBitmap) DeleteObject(m_hBitmap);
    if (m_group) m_group->remove(this);
}

void CZulButton::Repaint() {
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CZulButton::SetButtonMode(int mode) {
    m_bDropArrow = m_bSplit = m_bNoBackground = m_bFlat = m_bLink = false;
    if (mode < 0 || mode > 14) {
        zul_AssertFailed(kSource, 676);
        return;
    }
    switch (mode) {
    case 0: m_bNoBackground = true; break;
    case 2: case 9: case 12: m_bFlat = true; break;
    case 3: case 4: m_bDropArrow = true; break;
    case 5: m_bDropArrow = m_bFlat = true; break;
    case 6: m_bSplit = true; break;
    case 7: m_bSplit = m_bFlat = true; break;
    case 13: m_bLink = true; break;
    default: break;
    }
    m_nMode = mode;
    m_bChecked = mode == 8 || mode == 9 || mode == 14;
    Repaint();
}

void CZulButton::SetTextLayout(int layout) {
    m_bShowText = false;
    m_bCenterText = true;
    m_bWrapText = false;
    if (layout < 0 || layout > 4) {
        zul_AssertFailed(kSource, 732);
        return;
    }
    m_bShowText = layout != 0;
    m_bWrapText = layout >= 3;
    m_nTextLayout = layout;
    Repaint();
}

void CZulButton::SetFocusStyle(int style) {
    m_nFocusStyle = style;
    Repaint();
}

namespace {
HBITMAP LoadButtonBitmap(UINT id, HINSTANCE resources) {
    CBitmap bmp;
    HINSTANCE current = AfxGetResourceHandle();
    if (bmp.LoadBitmap(id, resources ? resources : current)) return static_cast<HBITMAP>(bmp.Detach());
    if (resources && resources != current && bmp.LoadBitmap(id, current)) return static_cast<HBITMAP>(bmp.Detach());
    return nullptr;
}
} // namespace

void CZulButton::SetBitmap(UINT bitmapId, HINSTANCE resources, int bitmapKey) {
    if (static_cast<int>(bitmapId) == m_nBitmapId && m_hBitmap) return;
    m_nBitmapId = static_cast<int>(bitmapId);
    if (m_hBitmap) DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    if (m_nBitmapId > 0) {
        m_hBitmap = LoadButtonBitmap(bitmapId, resources);
        if (!m_hBitmap) zul_AssertFailed(kSource, 780);
        m_nBitmapKey = bitmapKey;
        SetTextLayout(0);
    } else {
        SetTextLayout(2);
    }
    switch (s_styleFlags & 3) {
    case 1: m_bSkinned = m_nBitmapId > 0; break;
    case 2: m_bSkinned = m_nBitmapId <= 0; break;
    default: break;
    }
    Repaint();
}

bool CZulButton::GetBitmapExtent(SIZE* out) const {
    BITMAP bm{};
    if (!out || !m_hBitmap || !GetObject(m_hBitmap, sizeof(bm), &bm)) return false;
    *out = SIZE{bm.bmWidth + 4, bm.bmHeight + 4};
    return true;
}

void CZulButton::MeasureBitmapButton(const UINT* bitmapId, const void*, const bool* exact, HINSTANCE resources, int* width,
                                     int* height) {
    if (!bitmapId || *bitmapId == 0) return;
    HBITMAP h = LoadButtonBitmap(*bitmapId, resources);
    BITMAP bm{};
    if (!h) return;
    if (GetObject(h, sizeof(bm), &bm)) {
        bool skinned = (s_styleFlags & 3) == 1;
        int extra = exact && *exact ? 0 : skinned ? 6 : 3;
        if (width) *width = bm.bmWidth + extra;
        if (height) *height = bm.bmHeight + extra;
    }
    DeleteObject(h);
}

void CZulButton::SizeToBitmap(int extraHeight, int extraWidth) {
    if (m_nBitmapId <= 0) return;
    BITMAP bm{};
    if (!m_hBitmap || !GetObject(m_hBitmap, sizeof(bm), &bm)) {
        zul_AssertFailed(kSource, 2357);
        return;
    }
    int extra = m_bSkinned ? 6 : 3;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, bm.bmWidth + extraWidth + extra, bm.bmHeight + extraHeight + extra,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CZulButton::SubclassWithBitmap(UINT id, CWnd* parent, UINT bitmapId, HINSTANCE resources, int bitmapKey) {
    if (!SubclassDlgItem(id, parent)) return FALSE;
    SetBitmap(bitmapId, resources, bitmapKey);
    return TRUE;
}

void CZulButton::SetCheck(bool checked) {
    if (checked == m_bChecked) return;
    if (!IsCheckMode(m_nMode)) return;
    bool notify = m_nMode != 11 && m_nMode != 12;
    m_bChecked = checked;
    if (!m_hWnd) return;
    if (checked && m_group && !m_group->empty()) {
        for (CZulButton* b : *m_group)
            if (b != this) b->SetCheck(false);
        notify = true;
    }
    if (notify) ::PostMessage(::GetParent(m_hWnd), ZUL_WM_CHECK_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), checked ? 1 : 0);
    Repaint();
}

void CZulButton::SetCheckSilent(bool checked) {
    m_bChecked = checked;
    Repaint();
}

void CZulButton::SetGroup(std::shared_ptr<Group> group) {
    if (m_group) m_group->remove(this);
    m_group = std::move(group);
}

void CZulButton::PreSubclassWindow() {
    LONG style = GetStyle();
    if ((style & BS_TYPEMASK) != BS_PUSHBUTTON) m_bDefault = true;
    ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
}

LRESULT CZulButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return TRUE;
    case BM_GETCHECK: return m_bChecked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        SetCheck(wParam != 0);
        return 0;
    case WM_SETFOCUS: case WM_KILLFOCUS: Repaint(); break;
    case WM_LBUTTONDOWN: {
        RECT rc;
        GetClientRect(&rc);
        int x = GET_X_LPARAM(lParam);
        m_bDropPressed = (m_nMode == 6 || m_nMode == 7) && x >= rc.right - 2 * m_nDropWidth + m_nArrowWidth + 2;
        LRESULT r = CButton::WindowProc(message, wParam, lParam);
        if (m_bActOnPress) {
            PlayClickSound();
            if (m_nMode == 12) SetCheck(true);
        }
        return r;
    }
    case WM_LBUTTONUP: {
        RECT rc;
        GetClientRect(&rc);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!m_bActOnPress && ::PtInRect(&rc, p)) {
            if (m_nMode == 8 || m_nMode == 9 || m_nMode == 10 || m_nMode == 14) SetCheck(!m_bChecked);
            else if (m_nMode == 11 || m_nMode == 12) SetCheck(true);
            PlayClickSound();
        }
        m_bDropPressed = false;
        Repaint();
        return CButton::WindowProc(message, wParam, lParam);
    }
    default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CZulButton::DrawButtonEdge(CDC* dc, const RECT* rect, UINT edge, UINT, bool focused) {
    if (!rect || !dc) {
        zul_AssertFailed(kSource, !rect ? 424 : 425);
        return;
    }
    int outerTl, outerBr, innerTl, innerBr;
    if (focused) {
        outerTl = 19; outerBr = 20; innerTl = 17; innerBr = 18;
    } else {
        outerTl = (edge & 1) ? 23 : 26;
        outerBr = (edge & 1) ? 25 : 24;
        innerTl = (edge & 4) ? 24 : 25;
        innerBr = (edge & 4) ? 26 : 23;
    }
    auto frame = [dc](RECT r, COLORREF tl, COLORREF br) {
        dc->FillSolidRect(CRect(r.left, r.top, r.right, r.top + 1), tl);
        dc->FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom), tl);
        dc->FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), br);
        dc->FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), br);
    };
    RECT r = *rect;
    frame(r, ZulColors::GetColor(outerTl), ZulColors::GetColor(outerBr));
    InflateRect(&r, -1, -1);
    frame(r, ZulColors::GetColor(innerTl), ZulColors::GetColor(innerBr));
}

void CZulButton::DrawFaceFill(HDC dc, const RECT* rect, bool pressed, bool accent, bool disabled, COLORREF,
                              const COLORREF* table, int tableRoles) {
    if (!dc || !rect) return;
    const COLORREF* t = table && tableRoles >= 1 ? table : nullptr;
    if (t && tableRoles != ZulColors::kRoles) zul_AssertFailed(kSource, __LINE__);
    auto role = [t, tableRoles](int r) { return ZulColors::GetColorFrom(r, t, t ? tableRoles : 0); };
    if (disabled || pressed) {
        HBRUSH b = CreateSolidBrush(role(disabled ? 28 : 21));
        FillRect(dc, rect, b);
        DeleteObject(b);
        return;
    }
    RECT upper = *rect, lower = *rect;
    upper.bottom = lower.top = rect->top + (rect->bottom - rect->top) / 2;
    FillMeanColor(dc, &upper, role(accent ? 17 : 13), role(accent ? 18 : 14));
    FillMeanColor(dc, &lower, role(accent ? 19 : 15), role(accent ? 20 : 16));
}

void CZulButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || !dis->hDC) {
        zul_AssertFailed(kSource, 1247);
        return;
    }
    Draw(CDC::FromHandle(dis->hDC), dis);
}

void CZulButton::Draw(CDC* dc, LPDRAWITEMSTRUCT dis) {
    RECT rc = dis->rcItem;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    const bool focused = (dis->itemState & ODS_FOCUS) != 0;
    const bool pressed = (selected && !m_bSplit) || (m_bChecked && m_nMode != 12);
    // Background: the face, or nothing for bitmap-only and link buttons.
    if (!m_bNoBackground && !m_bLink && m_nMode != 10 && m_nMode != 11) {
        if (m_bFlat && !m_bChecked && !m_bGradient && m_crBack == static_cast<COLORREF>(-1)) {
            // a flat button without face
        } else {
            if (m_nMode == 14 && m_bChecked) dc->FillSolidRect(&rc, RGB(0, 0, 0));
            DrawButtonEdge(dc, &rc, disabled ? 6 : pressed ? 10 : 5, 15, focused && !pressed);
            RECT face = rc;
            InflateRect(&face, -2, -2);
            DrawFaceFill(*dc, &face, pressed, m_bAccent, disabled, m_crBack, m_pColorTable, ZulColors::kRoles);
        }
    }
    const int offset = pressed && m_nMode != 10 && m_nMode != 11 && !m_bNoBackground && !m_bLink && !m_bDropPressed ? 1 : 0;
    int x = 0;
    BITMAP bm{};
    if (m_nBitmapId > 0 && m_hBitmap && GetObject(m_hBitmap, sizeof(bm), &bm)) {
        int left = m_bShowText || m_nMode == 10 || m_nMode == 11 ? rc.left + 5 : rc.left + (rc.right - rc.left - bm.bmWidth) / 2;
        int top = rc.top + (rc.bottom - rc.top - bm.bmHeight) / 2;
        left += offset;
        top += offset;
        m_rcBitmap = RECT{left, top, left + bm.bmWidth, top + bm.bmHeight};
        if (m_nBitmapKey == INT_MAX) {
            HDC mem = CreateCompatibleDC(*dc);
            HGDIOBJ old = SelectObject(mem, m_hBitmap);
            BitBlt(*dc, left, top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        } else {
            DrawTransparentBitmap(*dc, left, top, -1, -1, m_hBitmap, disabled);
        }
        x = left + bm.bmWidth;
    }
    if (m_bShowText) {
        RECT area = rc;
        InflateRect(&area, -2, -2);
        int right = area.right - (m_bDropArrow ? m_nDropWidth : 0) - (m_bSplit ? 12 : 0);
        if (right - x > 0) {
            CString text;
            GetWindowText(text);
            RECT tr{x > area.left ? x : area.left, area.top, right, area.bottom};
            OffsetRect(&tr, offset, offset);
            dc->SetBkMode(TRANSPARENT);
            UINT fmt = m_bWrapText ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS;
            if (disabled) {
                RECT shadow = tr;
                OffsetRect(&shadow, 1, 1);
                dc->SetTextColor(RGB(255, 255, 255));
                dc->DrawText(text, &shadow, fmt);
                dc->SetTextColor(ZulColors::GetColor(27));
            } else {
                dc->SetTextColor(m_bLink ? RGB(0, 0, 224) : m_crText);
            }
            dc->DrawText(text, &tr, fmt);
        }
    }
}

void CZulButton::SubclassPushButtons(HWND parent) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (CWnd::FromHandlePermanent(c)) continue;
        wchar_t cls[513] = {};
        GetClassName(c, cls, 512);
        if (std::wstring(cls) != L"Button" && std::wstring(cls) != L"BUTTON") continue;
        LONG type = GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK;
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) continue;
        auto* b = new CZulAutoButton();
        if (!b->SubclassWindow(c)) {
            delete b;
            continue;
        }
        ::InvalidateRect(c, nullptr, FALSE);
    }
}

void CZulButton::FlushDeferredDeletes() {
    while (CZulAutoButton* b = g_deferred) {
        g_deferred = b->m_pNextDeferred;
        delete b;
    }
}

CZulAutoButton::CZulAutoButton() {
    if (m_bSkinned) SetButtonMode(2);
    else SetFocusStyle(2);
}

void CZulAutoButton::PostNcDestroy() {
    CZulButton::PostNcDestroy();
    m_pNextDeferred = g_deferred;
    g_deferred = this;
}
