// Frame controls: push button, check box and radio button pictures in the system colours.
#include "win32ce/wce_api.h"
#include "win32ce/wce_gdi.h"

namespace {
void FillBox(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }
} // namespace

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    if (!dc || !rect || type != DFC_BUTTON) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = *rect;
    const bool inactive = (state & DFCS_INACTIVE) != 0, pushed = (state & DFCS_PUSHED) != 0;
    const bool checked = (state & DFCS_CHECKED) != 0;
    const UINT kind = state & 0x1F;
    if (kind == DFCS_BUTTONPUSH) {
        FillBox(dc, r, COLOR_BTNFACE);
        return DrawEdge(dc, &r, (pushed || checked) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    const int ink = inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    HGDIOBJ oldPen = SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(ink)));
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(pushed || inactive ? COLOR_BTNFACE : COLOR_WINDOW));
    BOOL ok = TRUE;
    if (kind == DFCS_BUTTONRADIO) {
        ok = Ellipse(dc, r.left, r.top, r.right, r.bottom);
        if (checked) {
            SelectObject(dc, GetSysColorBrush(ink));
            const int in = (r.right - r.left) / 4;
            Ellipse(dc, r.left + in, r.top + in, r.right - in, r.bottom - in);
        }
    } else {
        ok = Rectangle(dc, r.left, r.top, r.right, r.bottom);
        if (checked) {
            const int w = r.right - r.left, h = r.bottom - r.top;
            POINT mark[3] = {{r.left + w / 5, r.top + h / 2},
                             {r.left + w * 2 / 5, r.top + h * 3 / 4},
                             {r.left + w * 4 / 5, r.top + h / 4}};
            Polyline(dc, mark, 3);
            for (POINT& p : mark) ++p.y;
            Polyline(dc, mark, 3);
        }
    }
    SelectObject(dc, oldBrush);
    DeleteObject(SelectObject(dc, oldPen));
    return ok;
}
