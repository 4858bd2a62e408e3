// The framework button: modes, bitmaps, checked state and groups, drawing, and the buttons
// attached to plain push buttons.
#include "uikit/dlgdef.h"
#include "uikit/resslots.h"
#include "uikit/sounds.h"
#include "uikit/zulbutton.h"
#include "uikit/zulcolors.h"
#include "uikit_private.h"

#include <initializer_list>
#include <utility>
#include <vector>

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
    case 2:
    case 9:
    case 12: m_bFlat = true; break;
    case 3:
    case 4: m_bDropArrow = true; break;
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

void CZulButton::MeasureBitmapButton(const UINT* bitmapId, const void*, const bool* exact, HINSTANCE resources,
                                     int* width, int* height) {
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
    if (notify)
        ::PostMessage(::GetParent(m_hWnd), ZUL_WM_CHECK_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), checked ? 1 : 0);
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
    case BM_SETCHECK: SetCheck(wParam != 0); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Repaint(); break;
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
        outerTl = 19;
        outerBr = 20;
        innerTl = 17;
        innerBr = 18;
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

namespace {
// Process-wide drawing resources, made on first use.
struct TSharedBitmap {
    HBITMAP bitmap = nullptr;
    SIZE size{};
    bool tried = false;
};
TSharedBitmap& Skin() {
    static TSharedBitmap s;
    return s;
}

void LoadShared(TSharedBitmap& b, UINT id) {
    if (b.tried) return;
    b.tried = true;
    CBitmap bmp;
    if (!bmp.LoadBitmap(id, GetFrameworkResources())) return;
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    b.size = SIZE{bm.bmWidth, bm.bmHeight};
    b.bitmap = static_cast<HBITMAP>(bmp.Detach());
}

bool Selected(const DRAWITEMSTRUCT* dis) { return (dis->itemState & ODS_SELECTED) != 0; }
bool Disabled(const DRAWITEMSTRUCT* dis) { return (dis->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0; }
bool Focused(const DRAWITEMSTRUCT* dis) { return (dis->itemState & ODS_FOCUS) != 0; }

void Line(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    std::vector<POINT> p(points);
    Polyline(dc, p.data(), static_cast<int>(p.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
}
} // namespace

CZulButton::TCheckMark CZulButton::s_checkMark;

bool CZulButton::IsPressedLook(const DRAWITEMSTRUCT* dis) const {
    return (Selected(dis) && !m_bSplit) || (m_bChecked && m_nMode != 12);
}

int CZulButton::PressedOffset(const DRAWITEMSTRUCT* dis) const {
    if (m_nMode == 10 || m_nMode == 11 || m_bNoBackground || m_bLink || m_bDropPressed) return 0;
    return IsPressedLook(dis) ? 1 : 0;
}

void CZulButton::Draw(CDC* dc, LPDRAWITEMSTRUCT dis) {
    if (!dc) {
        zul_AssertFailed(kSource, 1213);
        dc = CDC::FromHandle(dis->hDC);
    }
    if (m_nMode != 10 && m_nMode != 11) DrawBackground(dc, dis);
    int x = 0;
    DrawBitmap(dc, dis, x);
    if (m_nMode == 10 || m_nMode == 11) DrawCheckFrame(dc, dis, x);
    DrawDropArrow(dc, dis);
    DrawTabCheckMark(dc, dis);
    int right = 0;
    DrawCaption(dc, dis, x, right);
    DrawFocus(dc, dis, x, right);
    DrawDefaultFrame(dc, dis);
}

void CZulButton::DrawBackground(CDC* dc, LPDRAWITEMSTRUCT dis) {
    if (m_bNoBackground || m_bLink) return;
    if (m_bSkinned) DrawSkinnedFace(dc, dis);
    else DrawFace(dc, dis);
}

void CZulButton::DrawFace(CDC* dc, LPDRAWITEMSTRUCT dis) {
    if (m_bFlat && !m_bChecked) {
        DrawFlatFace(dc, dis);
        return;
    }
    const bool disabled = Disabled(dis), pressed = IsPressedLook(dis);
    const bool focusLook = Focused(dis) && !pressed;
    RECT rc = dis->rcItem;
    if (m_nMode == 14 && m_bChecked) {
        dc->FillSolidRect(&rc, RGB(0, 0, 0));
        DrawButtonEdge(dc, &rc, 10, 15, focusLook);
    } else {
        DrawButtonEdge(dc, &rc, disabled ? 6 : pressed ? 10 : 5, 15, focusLook);
    }
    if (m_bGradient || m_crBack != static_cast<COLORREF>(-1)) {
        RECT face = rc;
        InflateRect(&face, -2, -2);
        DrawFaceFill(*dc, &face, pressed, m_bAccent, disabled, m_crBack, m_pColorTable, ZulColors::kRoles);
    }
    if (m_bSplit && m_bDropPressed) DrawDropPartPressed(dc, dis);
}

void CZulButton::DrawFlatFace(CDC* dc, LPDRAWITEMSTRUCT dis) {
    if (m_bGradient) {
        m_bFlat = false;
        DrawFace(dc, dis);
        m_bFlat = true;
        return;
    }
    if (!m_bAccent) return;
    RECT rc;
    ::GetClientRect(dis->hwndItem, &rc);
    dc->FillSolidRect(&rc, m_crBack != static_cast<COLORREF>(-1) ? m_crBack : GetSysColor(COLOR_BTNFACE));
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    if (Selected(dis)) std::swap(light, shadow);
    dc->FillSolidRect(CRect(rc.left, rc.top, rc.right, rc.top + 1), light);
    dc->FillSolidRect(CRect(rc.left, rc.top, rc.left + 1, rc.bottom), light);
    dc->FillSolidRect(CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), shadow);
    dc->FillSolidRect(CRect(rc.right - 1, rc.top, rc.right, rc.bottom), shadow);
    if (m_bSplit && m_bDropPressed) DrawDropPartPressed(dc, dis);
}

void CZulButton::DrawSkinnedFace(CDC* dc, LPDRAWITEMSTRUCT dis) {
    int row;
    if (Selected(dis) && !m_bSplit) {
        row = 3;
    } else {
        row = m_bChecked ? 5 : 0;
        if (Focused(dis)) row = m_bChecked ? 7 : 2;
        if (m_bFlat && m_bAccent) row = m_bChecked ? 6 : 1;
    }
    if (Disabled(dis)) row = 4;
    DrawSkin(dc, &dis->rcItem, row);
    if (m_bGradient || m_crBack != static_cast<COLORREF>(-1)) {
        RECT face = dis->rcItem;
        InflateRect(&face, -3, -3);
        DrawFaceFill(*dc, &face, Selected(dis) || m_bChecked, m_bAccent, Disabled(dis), m_crBack, m_pColorTable,
                     ZulColors::kRoles);
    }
    if (m_bSplit && m_bDropPressed) DrawDropPartPressed(dc, dis);
}

void CZulButton::DrawDropPartPressed(CDC* dc, LPDRAWITEMSTRUCT dis) {
    if (!m_bSplit || !m_bDropPressed) return;
    RECT part = dis->rcItem;
    part.left = part.right + m_nArrowWidth - 2 * m_nDropWidth + 1;
    part.bottom -= 1;
    if (m_bSkinned) DrawSkin(dc, &part, 3);
    else DrawFrameControl(*dc, &part, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_CHECKED);
}

void CZulButton::DrawSkin(CDC* dc, const RECT* rect, int row) {
    TSharedBitmap& skin = Skin();
    LoadShared(skin, 13533);
    if (!dc || !rect || !skin.bitmap || skin.size.cx < 7) return;
    const int cell = skin.size.cx;
    if ((row + 1) * cell > skin.size.cy) return;
    HDC mem = CreateCompatibleDC(*dc);
    HGDIOBJ old = SelectObject(mem, skin.bitmap);
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    const int dx[3] = {rect->left, rect->left + 3, rect->right - 3}, dw[3] = {3, w - 6, 3};
    const int dy[3] = {rect->top, rect->top + 3, rect->bottom - 3}, dh[3] = {3, h - 6, 3};
    const int sx[3] = {0, 3, cell - 3}, sw[3] = {3, cell - 6, 3};
    const int sy[3] = {row * cell, row * cell + 3, row * cell + cell - 3}, sh[3] = {3, cell - 6, 3};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (dw[i] <= 0 || dh[j] <= 0) continue;
            if (dw[i] == sw[i] && dh[j] == sh[j]) BitBlt(*dc, dx[i], dy[j], dw[i], dh[j], mem, sx[i], sy[j], SRCCOPY);
            else StretchBlt(*dc, dx[i], dy[j], dw[i], dh[j], mem, sx[i], sy[j], sw[i], sh[j], SRCCOPY);
        }
    SelectObject(mem, old);
    DeleteDC(mem);
}

void CZulButton::DrawButtonBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                                  int bitmapKey, int, bool disabled) {
    if (!dc || !bitmap) return;
    if (bitmapKey != INT_MAX) {
        DrawTransparentBitmap(dc, x, y, width, height, bitmap, disabled);
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    if (!disabled) {
        BitBlt(dc, x, y, width, height, mem, srcX, srcY, SRCCOPY);
    } else {
        // Dimmed: the picture's own pixels (its key colour left out) blended half with role 28.
        const COLORREF key = GetPixel(mem, 0, 0), blend = ZulColors::GetColor(28);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const COLORREF c = GetPixel(mem, srcX + i, srcY + j);
                if (c == key || c == CLR_INVALID) continue;
                SetPixel(dc, x + i, y + j, MeanColor(c & 0xFEFEFE, blend & 0xFEFEFE));
            }
    }
    SelectObject(mem, old);
    DeleteDC(mem);
}

void CZulButton::DrawBitmap(CDC* dc, LPDRAWITEMSTRUCT dis, int& x) {
    x = 0;
    BITMAP bm{};
    if (m_nBitmapId <= 0 || !m_hBitmap || !GetObject(m_hBitmap, sizeof(bm), &bm)) return;
    RECT rc;
    ::GetClientRect(dis->hwndItem, &rc);
    int left =
        m_bShowText || m_nMode == 10 || m_nMode == 11 ? rc.left + 5 : rc.left + (rc.right - rc.left - bm.bmWidth) / 2;
    int top = rc.top + (rc.bottom - rc.top - bm.bmHeight) / 2;
    left += PressedOffset(dis);
    top += PressedOffset(dis);
    m_rcBitmap = RECT{left, top, left + bm.bmWidth, top + bm.bmHeight};
    DrawButtonBitmap(*dc, left, top, bm.bmWidth, bm.bmHeight, m_hBitmap, 0, 0, m_nBitmapKey, 0, Disabled(dis));
    x = left + bm.bmWidth;
}

void CZulButton::DrawCheckFrame(CDC* dc, LPDRAWITEMSTRUCT dis, int& x) {
    RECT rc;
    ::GetClientRect(dis->hwndItem, &rc);
    const int size = GetSystemMetrics(SM_CXHSCROLL) - 3;
    const int left = x > 0 ? x + 5 : x;
    const int top = rc.top + (rc.bottom - rc.top - size) / 2;
    RECT box{left, top, left + size, top + size};
    UINT state = (m_nMode == 10 ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO) | (m_bChecked ? DFCS_CHECKED : 0) |
                 (Selected(dis) ? DFCS_PUSHED : 0) | (Disabled(dis) ? DFCS_INACTIVE : 0);
    DrawFrameControl(*dc, &box, DFC_BUTTON, state);
    x = box.right;
}

void CZulButton::DrawTriangle(CDC* dc, int x, int y, int w, int h, COLORREF colour) {
    if (h > w / 2) y += (h - w / 2) / 2;
    RECT rc{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    const bool up = m_nMode == 4;
    const int start = up ? rc.bottom - y : y;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(*dc, pen);
    for (int i = 0; i < h && w - 2 * i >= 0; ++i) {
        const int row = up ? start - i : y + i;
        MoveToEx(*dc, x + i, row, nullptr);
        LineTo(*dc, x + i + (w - 2 * i), row);
    }
    SelectObject(*dc, old);
    DeleteObject(pen);
}

void CZulButton::DrawDropArrow(CDC* dc, LPDRAWITEMSTRUCT dis) {
    if ((!m_bDropArrow && !m_bSplit) || m_hBitmap) return;
    RECT rc;
    ::GetClientRect(dis->hwndItem, &rc);
    const int shift = Selected(dis) ? 1 : 0;
    if (!m_bShowText) {
        const int w = rc.right - rc.left, h = rc.bottom - rc.top;
        RECT a{rc.left + w / 4, rc.top + h / 4, rc.right - w / 4, rc.bottom - h / 4};
        DrawTriangle(dc, a.left + shift, a.top + shift, a.right - a.left, a.bottom - a.top,
                     ZulColors::GetColor(Disabled(dis) ? 27 : 22));
        return;
    }
    const COLORREF colour =
        m_bLink ? GetSysColor(COLOR_HOTLIGHT) : ZulColors::GetColor((dis->itemState & ODS_DISABLED) ? 27 : 22);
    const int moved = Selected(dis) || m_bDropPressed ? 1 : 0;
    DrawTriangle(dc, rc.right - m_nDropWidth + moved, rc.bottom / 2 + moved, m_nArrowWidth, m_nArrowHeight, colour);
    if (m_bSplit && !m_bDropPressed) {
        const int sx = rc.right + m_nArrowWidth - 2 * m_nDropWidth;
        RECT sep{sx, rc.top + 3, sx + 2, rc.bottom - 3};
        DrawButtonEdge(dc, &sep, 2, 15, false);
    }
}

void CZulButton::DrawTabCheckMark(CDC* dc, LPDRAWITEMSTRUCT dis) {
    if (m_nMode != 12 || !m_bChecked || !s_checkMark.bitmap) return;
    RECT rc;
    ::GetClientRect(dis->hwndItem, &rc);
    const int shift = Selected(dis) ? 1 : 0;
    const int left = rc.right - 5 - s_checkMark.size.cx + shift;
    const int top = rc.top + (rc.bottom - rc.top - s_checkMark.size.cy) / 2 + shift;
    DrawButtonBitmap(*dc, left, top, s_checkMark.size.cx, s_checkMark.size.cy, s_checkMark.bitmap, 0, 0, m_nBitmapKey,
                     0, Disabled(dis));
}

void CZulButton::DrawCaption(CDC* dc, LPDRAWITEMSTRUCT dis, int x, int& right) {
    right = 0;
    if (!m_bShowText) return;
    RECT rc;
    ::GetClientRect(dis->hwndItem, &rc);
    RECT area = rc;
    InflateRect(&area, -2, -2);
    right = area.right - (m_bDropArrow ? m_nDropWidth : 0) - (m_bSplit ? 12 : 0);
    if (right - x <= 0) return;
    CString text;
    GetWindowText(text);
    RECT tr{x > area.left ? x : area.left, area.top, m_nMode == 12 ? right - s_checkMark.size.cx - 5 : right,
            area.bottom};
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS;
    if (m_bWrapText) {
        fmt = DT_WORDBREAK | DT_CENTER | DT_WORD_ELLIPSIS;
        RECT measure = tr;
        dc->DrawText(text, &measure, fmt | DT_CALCRECT);
        const int mh = measure.bottom - measure.top, mw = measure.right - measure.left;
        if (mh < tr.bottom - tr.top) tr.top += (tr.bottom - tr.top - mh) / 2;
        if (mw < tr.right - tr.left) {
            tr.left += (tr.right - tr.left - mw) / 2;
            tr.right = tr.left + mw;
        }
    }
    OffsetRect(&tr, PressedOffset(dis), PressedOffset(dis));
    dc->SetBkMode(TRANSPARENT);
    HFONT underlined = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (m_bLink) {
        LOGFONT lf{};
        if (HFONT f = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); f && GetObject(f, sizeof(lf), &lf)) {
            lf.lfUnderline = TRUE;
            underlined = CreateFontIndirect(&lf);
            oldFont = SelectObject(*dc, underlined);
        }
    }
    if (Disabled(dis)) {
        RECT shadow = tr;
        OffsetRect(&shadow, 1, 1);
        dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawText(text, &shadow, fmt);
        dc->SetTextColor(ZulColors::GetColor(27));
    } else {
        dc->SetTextColor(m_bLink ? RGB(0, 0, 224) : m_crText);
    }
    dc->DrawText(text, &tr, fmt);
    if (underlined) {
        SelectObject(*dc, oldFont);
        DeleteObject(underlined);
    }
}

void CZulButton::DrawFocus(CDC* dc, LPDRAWITEMSTRUCT dis, int x, int right) {
    if (m_bNoBackground || m_bFlat || m_nFocusStyle == 0 || !Focused(dis)) return;
    RECT rc;
    ::GetClientRect(dis->hwndItem, &rc);
    RECT f{x + 4, rc.top + 4, right - 4, rc.bottom - 4};
    if (f.right <= f.left) return; // no caption: nothing to frame
    dc->DrawFocusRect(&f);
}

void CZulButton::DrawDefaultFrame(CDC* dc, LPDRAWITEMSTRUCT dis) {
    if ((m_nMode != 1 && m_nMode != 3 && m_nMode != 4 && m_nMode != 6) || m_nFocusStyle != 2 || !Focused(dis) ||
        !m_bDefault)
        return;
    const RECT r = dis->rcItem;
    HBRUSH dark = CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW));
    if (!Selected(dis)) {
        Line(*dc, GetSysColor(COLOR_3DDKSHADOW),
             {{r.right - 2, r.top + 1}, {r.right - 2, r.bottom - 2}, {r.left, r.bottom - 2}});
        Line(*dc, GetSysColor(COLOR_BTNHIGHLIGHT),
             {{r.right - 3, r.top + 1}, {r.left + 1, r.top + 1}, {r.left + 1, r.bottom - 2}});
        Line(*dc, GetSysColor(COLOR_BTNSHADOW),
             {{r.right - 3, r.top + 2}, {r.right - 3, r.bottom - 3}, {r.left + 1, r.bottom - 3}});
    } else {
        RECT moved = r;
        OffsetRect(&moved, -1, -1);
        FrameRectOnePixel(*dc, &moved, dark);
    }
    FrameRectOnePixel(*dc, &r, dark);
    DeleteObject(dark);
}

BOOL FrameRectOnePixel(HDC dc, const RECT* r, HBRUSH brush) {
    if (!dc || !r || !brush) return FALSE;
    const RECT bands[4] = {{r->left, r->top, r->right, r->top + 1},
                           {r->left, r->bottom - 1, r->right, r->bottom},
                           {r->left, r->top, r->left + 1, r->bottom},
                           {r->right - 1, r->top, r->right, r->bottom}};
    for (const RECT& b : bands)
        if (!FillRect(dc, &b, brush)) return FALSE;
    return TRUE;
}

namespace {
// Draws over the whole window (its frame included) through its window DC.
template <class F>
void OnWholeWindow(HWND window, F draw) {
    if (!window || !::IsWindow(window)) return;
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    RECT w;
    ::GetWindowRect(window, &w);
    RECT r{0, 0, w.right - w.left, w.bottom - w.top};
    draw(dc, r);
    ReleaseDC(window, dc);
}
} // namespace

void DrawWindowEdge(HWND window, UINT edge) {
    OnWholeWindow(window,
                  [edge](HDC dc, RECT& r) { CZulButton::DrawButtonEdge(CDC::FromHandle(dc), &r, edge, 15, false); });
}

void DrawWindowBorder(HWND window, COLORREF color) {
    OnWholeWindow(window, [color](HDC dc, RECT& r) {
        HBRUSH b = CreateSolidBrush(color == static_cast<COLORREF>(-1) ? ZulColors::GetColor(4) : color);
        FrameRectOnePixel(dc, &r, b);
        DeleteObject(b);
    });
}

void CZulButton::MakeTabGroup(const UINT* ids, int count, CWnd* parent) {
    if (count <= 0 || !ids || !parent) return;
    auto group = std::make_shared<Group>();
    for (int i = 0; i < count; ++i) {
        auto* b = new CZulAutoButton();
        if (!b->SubclassDlgItem(ids[i], parent)) {
            delete b;
            continue;
        }
        group->push_back(b);
        b->m_group = group;
        b->SetButtonMode(12);
        b->Repaint();
    }
    if (!s_checkMark.bitmap) {
        const int mode = GetDisplayMode();
        const UINT id = mode == DISPLAY_QVGA ? 13678 : mode == DISPLAY_WIDE1024 ? 13677 : 15676;
        CBitmap bmp;
        if (bmp.LoadBitmap(id, GetFrameworkResources())) {
            BITMAP bm{};
            bmp.GetBitmap(&bm);
            s_checkMark.size = SIZE{bm.bmWidth, bm.bmHeight};
            s_checkMark.bitmap = static_cast<HBITMAP>(bmp.Detach());
        } else {
            zul_AssertFailed(kSource, __LINE__, L"no check mark for tab buttons");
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
