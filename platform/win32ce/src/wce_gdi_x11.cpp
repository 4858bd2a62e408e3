// The screen image in one real X11 window, when a person asks for it with ZUL_X11_SCREEN=1 and
// a display is there: the window shows the screen as it changes and hands the mouse (as the
// stylus) and the keys to the window system. Without it everything stays headless.
#include "wce_gdi_state.h"
#include "wce_state.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace wce {

namespace {

std::atomic<bool> g_running{false};

UINT VirtualKeyOf(KeySym k) {
    if (k >= XK_a && k <= XK_z) return static_cast<UINT>('A' + (k - XK_a));
    if (k >= XK_A && k <= XK_Z) return static_cast<UINT>('A' + (k - XK_A));
    if (k >= XK_0 && k <= XK_9) return static_cast<UINT>('0' + (k - XK_0));
    if (k >= XK_F1 && k <= XK_F12) return static_cast<UINT>(VK_F1 + (k - XK_F1));
    switch (k) {
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_space: return VK_SPACE;
    case XK_Left: return VK_LEFT;
    case XK_Right: return VK_RIGHT;
    case XK_Up: return VK_UP;
    case XK_Down: return VK_DOWN;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_Home: return VK_HOME;
    case XK_End: return VK_END;
    case XK_Delete: return VK_DELETE;
    case XK_Insert: return VK_INSERT;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R: return VK_MENU;
    case XK_period: return VK_OEM_PERIOD;
    case XK_comma: return VK_OEM_COMMA;
    case XK_minus: return VK_OEM_MINUS;
    default: return 0;
    }
}

void Present(cairo_surface_t* target, int width, int height) {
    PaintUncoveredDesktop();
    std::lock_guard<std::mutex> g(GdiMutex());
    auto screen = ScreenLocked(width, height);
    cairo_surface_flush(screen->image);
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, screen->image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

void Run(Display* dpy, int width, int height) {
    int scr = DefaultScreen(dpy);
    ::Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, scr), 0, 0, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, BlackPixel(dpy, scr), BlackPixel(dpy, scr));
    XStoreName(dpy, win, "win32ce screen");
    XSelectInput(dpy, win,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask);
    Atom close = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &close, 1);
    XMapWindow(dpy, win);
    cairo_surface_t* target = cairo_xlib_surface_create(dpy, win, DefaultVisual(dpy, scr), width, height);
    bool open = true, pressed = false;
    while (open) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            switch (e.type) {
            case ButtonPress:
                if (e.xbutton.button == Button1) {
                    pressed = true;
                    WcePostMouse(WM_LBUTTONDOWN, e.xbutton.x, e.xbutton.y);
                }
                break;
            case ButtonRelease:
                if (e.xbutton.button == Button1) {
                    pressed = false;
                    WcePostMouse(WM_LBUTTONUP, e.xbutton.x, e.xbutton.y);
                }
                break;
            case MotionNotify:
                // A stylus only moves while it touches the screen.
                if (pressed) WcePostMouse(WM_MOUSEMOVE, e.xmotion.x, e.xmotion.y);
                break;
            case KeyPress:
            case KeyRelease: {
                UINT vk = VirtualKeyOf(XLookupKeysym(&e.xkey, 0));
                if (vk) WcePostKey(vk, e.type == KeyPress ? TRUE : FALSE);
                break;
            }
            case ClientMessage:
                if (static_cast<Atom>(e.xclient.data.l[0]) == close) open = false;
                break;
            default: break;
            }
        }
        int sw = 0, sh = 0;
        ScreenSize(&sw, &sh);
        if (sw != width || sh != height) {
            // The display turned: the window follows the screen's size.
            width = sw;
            height = sh;
            XResizeWindow(dpy, win, static_cast<unsigned>(width), static_cast<unsigned>(height));
            cairo_xlib_surface_set_size(target, width, height);
        }
        Present(target, width, height);
        XFlush(dpy);
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, 40);
    }
    cairo_surface_destroy(target);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    g_running = false;
}

} // namespace

} // namespace wce

using namespace wce;

extern "C" BOOL WceShowScreenWindow() {
    const char* wanted = std::getenv("ZUL_X11_SCREEN");
    if (!wanted || !*wanted || std::strcmp(wanted, "0") == 0) {
        SetLastError(ERROR_NOT_SUPPORTED); // not asked for: headless
        return FALSE;
    }
    if (g_running.exchange(true)) return TRUE;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        g_running = false;
        Trace(1, "WceShowScreenWindow", "no X11 display: staying headless");
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    std::thread(Run, dpy, width, height).detach();
    return TRUE;
}
