// The default window procedure and its hook.
#include "wce_window.h"

#include <algorithm>

using namespace wce;

extern "C" {

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WceDefProcHook hook = nullptr;
    {
        Lock lk(S().mu);
        hook = S().defProcHook;
    }
    LRESULT hooked = 0;
    if (hook && hook(hwnd, message, wParam, lParam, &hooked)) return hooked;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        Lock lk(S().mu);
        if (Window* w = FindWindowLocked(hwnd); w && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT: {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return FALSE;
        w->text = FromNullable(reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    }
    case WM_GETTEXT: {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        auto* buf = reinterpret_cast<LPWSTR>(lParam);
        if (!w || !buf || wParam == 0) return 0;
        size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        w->text.copy(buf, n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETFONT: {
        {
            Lock lk(S().mu);
            if (Window* w = FindWindowLocked(hwnd)) w->font = reinterpret_cast<HFONT>(wParam);
        }
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT: {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_SETREDRAW: {
        Lock lk(S().mu);
        if (Window* w = FindWindowLocked(hwnd)) {
            w->redraw = wParam != 0;
            NotifyAll();
        }
        return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            bool inside = false;
            {
                Lock lk(S().mu);
                ThreadQueue& q = OwnQueueLocked();
                inside = InSubtreeLocked(IdOf(hwnd), q.focus);
            }
            if (!inside) SetFocus(hwnd);
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp) return 0;
        if (!(wp->flags & SWP_NOSIZE) || !(wp->flags & SWP_NOMOVE)) {
            RECT client{};
            POINT move{};
            {
                Lock lk(S().mu);
                Window* w = FindWindowLocked(hwnd);
                if (!w) return 0;
                client = ClientRectLocked(*w);
                RECT in = InsetsLocked(*w);
                move = POINT{w->rect.left + in.left, w->rect.top + in.top};
            }
            if (!(wp->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(move.x, move.y));
            if (!(wp->flags & SWP_NOSIZE))
                SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
        return 0;
    }
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_CONTEXTMENU:
    case WM_HELP: {
        // Handed up to the parent (or the owner of a top-level window).
        HWND up = nullptr;
        {
            Lock lk(S().mu);
            Window* w = FindWindowLocked(hwnd);
            if (w) up = w->parent ? ToHwnd(w->parent) : (w->owner ? ToHwnd(w->owner) : nullptr);
        }
        return up ? SendMessage(up, message, wParam, lParam) : 0;
    }
    case WM_NCHITTEST: return 1;    // client area
    case WM_NOTIFYFORMAT: return 2; // Unicode
    default: return 0;
    }
}

WceDefProcHook WceSetDefWindowProcHook(WceDefProcHook hook) {
    Lock lk(S().mu);
    WceDefProcHook old = S().defProcHook;
    S().defProcHook = hook;
    return old;
}

} // extern "C"
