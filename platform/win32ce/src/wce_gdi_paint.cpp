// The screen image and the windows on it: window device contexts clipped to the visible part,
// BeginPaint/EndPaint, default background erase and control colours, the uncovered desktop,
// pictures as PNG files, and the screens known to the render tool.
#include "wce_gdi_state.h"
#include "wce_state.h"

#include <algorithm>
#include <map>

#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"

namespace wce {

void ScreenSize(int* width, int* height) {
    Lock lk(S().mu);
    EnsureProfileLocked();
    *width = S().profile.width;
    *height = S().profile.height;
}

std::shared_ptr<Surface> ScreenLocked(int width, int height) {
    static std::shared_ptr<Surface>* screen = new std::shared_ptr<Surface>();
    if (!*screen || (*screen)->width != width || (*screen)->height != height) {
        // A new screen (first use or a turned display) starts as bare desktop.
        auto s = NewSurface(width, height);
        uint32_t p = ToPixel(SysColor(COLOR_BACKGROUND));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) s->Row(y)[x] = p;
        cairo_surface_mark_dirty(s->image);
        *screen = s;
    }
    return *screen;
}

namespace {

RECT OnScreenLocked(const Window& w, bool client) {
    if (client) {
        POINT o = ClientOriginLocked(w);
        RECT c = ClientRectOfLocked(w);
        return RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
    }
    return WindowRectOnScreenLocked(w);
}

// Screen minus the windows above `id` among `siblings` (top first).
void SubtractAboveLocked(Region& r, const std::vector<uint32_t>& siblings, uint32_t id) {
    for (uint32_t s : siblings) {
        if (s == id) break;
        Window* w = FindAnyWindowLocked(s);
        if (w && (w->style & WS_VISIBLE) && !w->destroying) r.Subtract(WindowRectOnScreenLocked(*w));
    }
}

std::shared_ptr<Dc> NewWindowDcLocked(HWND hwnd, const POINT& origin, const Region& visible, int sw, int sh) {
    auto dc = std::make_shared<Dc>();
    dc->hwnd = IdOf(hwnd);
    dc->thread = GetCurrentThreadId();
    dc->surface = ScreenLocked(sw, sh);
    dc->origin = origin;
    dc->visible = visible;
    SelectDefaultsLocked(*dc);
    return dc;
}

HDC MakeWindowDc(HWND hwnd, bool client, const RECT* limit, bool paint) {
    static std::once_flag x11;
    std::call_once(x11, [] {
        DWORD kept = GetLastError();
        WceShowScreenWindow();
        SetLastError(kept);
    });
    POINT origin{0, 0};
    Region visible;
    if (!WindowDcGeometry(hwnd, client, &origin, &visible)) return nullptr;
    if (limit) {
        RECT l = *limit;
        OffsetRect(&l, origin.x, origin.y);
        visible.Intersect(l);
    }
    int sw = 0, sh = 0;
    ScreenSize(&sw, &sh);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = NewWindowDcLocked(hwnd, origin, visible, sw, sh);
    dc->paint = paint;
    if (!hwnd) dc->hwnd = 0, dc->paint = true; // the whole screen: clipped to it alone
    uint32_t id = AddGdiLocked(dc);
    return id ? reinterpret_cast<HDC>(ToHandle(id)) : nullptr;
}

BOOL ReleaseWindowDc(HDC hdc) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = FindAsLocked<Dc>(hdc, Kind::Dc);
    if (!dc || dc->memory) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ReleaseDcLocked(*dc);
    return TRUE;
}

// Default painting: erase with the class background (none keeps the pixels), paint validates,
// controls get the system colours.
BOOL DrawingDefaults(HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    switch (message) {
    case WM_ERASEBKGND: {
        HBRUSH brush = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(GetClassLong(hwnd, GCL_HBRBACKGROUND)));
        if (!brush) {
            *result = 0;
            return TRUE;
        }
        RECT client{};
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        *result = 1;
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        *result = 0;
        return TRUE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
        *result = reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
        return TRUE;
    }
    default: return FALSE;
    }
}

WceDefProcHook g_nextHook = nullptr;

BOOL DrawingHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (DrawingDefaults(hwnd, message, wParam, lParam, result)) return TRUE;
    return g_nextHook ? g_nextHook(hwnd, message, wParam, lParam, result) : FALSE;
}

// The drawing layer answers DefWindowProc's painting messages from the moment the library loads.
[[maybe_unused]] const bool g_hooked = [] {
    g_nextHook = WceSetDefWindowProcHook(DrawingHook);
    return true;
}();

bool WritePng(cairo_surface_t* image, LPCWSTR path) {
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string file = zul_text::ToUtf8(zul_text::CZulString(path)).str();
    cairo_status_t st = cairo_surface_write_to_png(image, file.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        zul_Log(1, "win32ce: cannot write %s: %s", file.c_str(), cairo_status_to_string(st));
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

// A w x h copy of a surface part; outside the surface stays black.
cairo_surface_t* CropLocked(Surface& s, int x, int y, int w, int h) {
    s.SyncIn();
    cairo_surface_flush(s.image);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, w), std::max(1, h));
    cairo_surface_flush(out);
    unsigned char* data = cairo_image_surface_get_data(out);
    int stride = cairo_image_surface_get_stride(out);
    for (int j = 0; j < h; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(data + j * stride);
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            row[i] = (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height) ? (s.Row(sy)[sx] & 0xFFFFFF) : 0;
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

struct ScreenEntry {
    WceScreenFactory create;
};
std::mutex& ScreensMutex() {
    static auto* mu = new std::mutex();
    return *mu;
}
std::map<std::wstring, ScreenEntry>& Screens() {
    static auto* m = new std::map<std::wstring, ScreenEntry>();
    return *m;
}

} // namespace

bool WindowDcGeometry(HWND hwnd, bool client, POINT* origin, Region* visible) {
    Lock lk(S().mu);
    EnsureProfileLocked();
    RECT screen{0, 0, S().profile.width, S().profile.height};
    visible->rects.clear();
    if (!hwnd || IdOf(hwnd) == S().desktop) {
        *origin = POINT{0, 0};
        visible->Add(screen);
        if (hwnd) // the desktop's own DC: what no window covers
            for (uint32_t t : S().topLevel)
                if (Window* w = FindAnyWindowLocked(t); w && (w->style & WS_VISIBLE))
                    visible->Subtract(WindowRectOnScreenLocked(*w));
        return true;
    }
    Window* w = RequireLocked(hwnd);
    if (!w) return false;
    RECT area = OnScreenLocked(*w, client);
    *origin = POINT{area.left, area.top};
    if (!IsVisibleLocked(*w) || w->destroying) return true; // nothing of it shows
    visible->Add(area);
    visible->Intersect(screen);
    // Children are clipped to their parents and every window to what lies above it.
    const Window* cur = w;
    while (cur) {
        if (cur->parent) {
            Window* p = FindAnyWindowLocked(cur->parent);
            if (!p) break;
            visible->Intersect(OnScreenLocked(*p, true));
            SubtractAboveLocked(*visible, p->children, cur->id);
            cur = p;
        } else {
            SubtractAboveLocked(*visible, S().topLevel, cur->id);
            cur = nullptr;
        }
    }
    for (uint32_t c : w->children)
        if (Window* cw = FindAnyWindowLocked(c); cw && (cw->style & WS_VISIBLE))
            visible->Subtract(WindowRectOnScreenLocked(*cw));
    return true;
}

void PaintUncoveredDesktop() {
    std::vector<RECT> dirty;
    Region desktop;
    int sw = 0, sh = 0;
    {
        Lock lk(S().mu);
        if (S().desktopDirty.empty()) return;
        dirty.swap(S().desktopDirty);
        sw = S().profile.width;
        sh = S().profile.height;
    }
    POINT origin{};
    WindowDcGeometry(GetDesktopWindow(), true, &origin, &desktop);
    Region fill;
    for (const RECT& r : dirty) fill.Add(r);
    fill.IntersectRegion(desktop);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto s = ScreenLocked(sw, sh);
    uint32_t p = ToPixel(SysColor(COLOR_BACKGROUND));
    cairo_surface_flush(s->image);
    for (const RECT& r : fill.rects)
        for (int y = std::max<int>(0, r.top); y < std::min<int>(sh, r.bottom); ++y)
            for (int x = std::max<int>(0, r.left); x < std::min<int>(sw, r.right); ++x) s->Row(y)[x] = p;
    cairo_surface_mark_dirty(s->image);
}

} // namespace wce

using namespace wce;

extern "C" {

HDC GetDC(HWND hwnd) { return MakeWindowDc(hwnd, true, nullptr, false); }
HDC GetWindowDC(HWND hwnd) { return MakeWindowDc(hwnd, false, nullptr, false); }

int ReleaseDC(HWND, HDC hdc) { return ReleaseWindowDc(hdc) ? 1 : 0; }

HWND WindowFromDC(HDC hdc) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = FindAsLocked<Dc>(hdc, Kind::Dc);
    return dc && dc->hwnd ? ToHwnd(dc->hwnd) : nullptr;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    RECT update{};
    BOOL erase = FALSE;
    WceTakeUpdateRegion(hwnd, &update, &erase);
    HDC hdc = MakeWindowDc(hwnd, true, &update, true);
    if (!hdc) return nullptr;
    paint->hdc = hdc;
    paint->rcPaint = update;
    paint->fErase = FALSE;
    if (erase) paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ReleaseWindowDc(paint->hdc);
}

BOOL RenderToPng(HWND hwnd, LPCWSTR path) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!IsWindowVisible(hwnd)) {
        Trace(1, "RenderToPng", "the window is hidden");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Pending paints first, parents before children, so the picture is what the screen will show.
    std::vector<HWND> tree{hwnd};
    EnumChildWindows(
        hwnd,
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tree));
    for (HWND h : tree) UpdateWindow(h);
    PaintUncoveredDesktop();
    RECT r{};
    GetWindowRect(hwnd, &r);
    int sw = 0, sh = 0;
    ScreenSize(&sw, &sh);
    cairo_surface_t* crop = nullptr;
    {
        std::lock_guard<std::mutex> g(GdiMutex());
        crop = CropLocked(*ScreenLocked(sw, sh), r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    bool ok = WritePng(crop, path);
    cairo_surface_destroy(crop);
    return ok ? TRUE : FALSE;
}

BOOL WceBitmapToPng(HBITMAP bitmap, LPCWSTR path) {
    cairo_surface_t* crop = nullptr;
    {
        std::lock_guard<std::mutex> g(GdiMutex());
        auto b = FindAsLocked<Bitmap>(bitmap, Kind::Bitmap);
        if (!b) return FALSE;
        crop = CropLocked(*b->surface, 0, 0, b->surface->width, b->surface->height);
    }
    bool ok = WritePng(crop, path);
    cairo_surface_destroy(crop);
    return ok ? TRUE : FALSE;
}

BOOL WceRegisterScreen(LPCWSTR name, WceScreenFactory create) {
    if (!name || !*name || !create) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(ScreensMutex());
    auto [it, added] = Screens().emplace(Lower(name), ScreenEntry{create});
    if (!added && it->second.create != create) {
        SetLastError(ERROR_ALREADY_EXISTS); // one name, one screen
        return FALSE;
    }
    return TRUE;
}

size_t WceCountScreens() {
    std::lock_guard<std::mutex> g(ScreensMutex());
    return Screens().size();
}

LPCWSTR WceScreenName(size_t index) {
    std::lock_guard<std::mutex> g(ScreensMutex());
    if (index >= Screens().size()) return nullptr;
    auto it = Screens().begin();
    std::advance(it, static_cast<long>(index));
    return it->first.c_str(); // entries are never removed
}

HWND WceCreateScreen(LPCWSTR name) {
    WceScreenFactory create = nullptr;
    {
        std::lock_guard<std::mutex> g(ScreensMutex());
        auto it = name ? Screens().find(Lower(name)) : Screens().end();
        if (it != Screens().end()) create = it->second.create;
    }
    if (!create) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return create();
}

} // extern "C"
