// Statics: texts and images, and the tap they report when asked to.
#include "mfc_controls.h"

namespace mfc_controls {

namespace {

struct TStatic {
    HANDLE image = nullptr;
    bool tracking = false;
};

CStateTable<TStatic> g_statics;

} // namespace

LRESULT CALLBACK StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        if (StyleOf(h) & SS_NOTIFY) g_statics.Get(h).tracking = true;
        return 0;
    case WM_LBUTTONUP:
        if (g_statics.Get(h).tracking && InClient(h, lParam)) MfcNotifyParent(h, STN_CLICKED);
        g_statics.Get(h).tracking = false;
        return 0;
    case STM_SETIMAGE: {
        TStatic& c = g_statics.Get(h);
        HANDLE old = c.image;
        c.image = reinterpret_cast<HANDLE>(lParam);
        InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(g_statics.Get(h).image);
    case WM_PAINT: MfcPaintStatic(h, g_statics.Get(h).image); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST: return (StyleOf(h) & SS_NOTIFY) ? 1 : -1;
    case WM_SETTEXT: InvalidateRect(h, nullptr, TRUE); return DefWindowProc(h, message, wParam, lParam);
    case WM_NCDESTROY: g_statics.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace mfc_controls
