// Memory DCs and bitmaps, shapes and blits. Pixels follow the device's rules: no smoothing,
// a line leaves out its end pixel, a rectangle its right and bottom edge. Mix modes and raster
// codes are evaluated per pixel; plain copies and solid fills go through Cairo.
#include "wce_gdi_state.h"
#include "wce_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wce {

namespace {

std::shared_ptr<Dc> DcLocked(HDC hdc) { return FindAsLocked<Dc>(hdc, Kind::Dc); }

uint32_t Rop2(int code, uint32_t p, uint32_t d) {
    unsigned t = static_cast<unsigned>(code - 1);
    uint32_t r = 0;
    if (t & 8) r |= p & d;
    if (t & 4) r |= p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 1) r |= ~p & ~d;
    return r & 0xFFFFFF;
}

uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
    unsigned code = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(code & (1u << i))) continue;
        uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= term;
    }
    return r & 0xFFFFFF;
}

bool UsesSource(DWORD rop) {
    unsigned c = (rop >> 16) & 0xFF;
    return ((c >> 2) & 0x33) != (c & 0x33);
}

// One drawing call: the DC's surface with its clip, pixels in surface coordinates.
struct Canvas {
    Dc& dc;
    Surface& s;
    Region clip;
    explicit Canvas(Dc& d) : dc(d), s(*d.surface), clip(EffectiveClipLocked(d)) {
        s.SyncIn();
        cairo_surface_flush(s.image);
    }
    ~Canvas() {
        cairo_surface_mark_dirty(s.image);
        if (s.mono || !s.dib.empty()) s.SyncOut();
    }
    // Logical to surface coordinates.
    int X(int x) const { return x + dc.st.viewport.x + dc.origin.x; }
    int Y(int y) const { return y + dc.st.viewport.y + dc.origin.y; }
    uint32_t& At(int x, int y) { return s.Row(y)[x]; }
    uint32_t BrushAt(const Brush& b, int x, int y) const {
        if (b.style == BS_PATTERN && b.pattern && b.pattern->width > 0 && b.pattern->height > 0) {
            int px = ((x - dc.origin.x - dc.st.brushOrg.x) % b.pattern->width + b.pattern->width) % b.pattern->width;
            int py = ((y - dc.origin.y - dc.st.brushOrg.y) % b.pattern->height + b.pattern->height) % b.pattern->height;
            uint32_t v = b.pattern->Row(py)[px] & 0xFFFFFF;
            // A one-bit pattern takes the DC's colours.
            if (b.pattern->mono) return v ? ToPixel(dc.st.bk) : ToPixel(dc.st.text);
            return v;
        }
        return ToPixel(b.color);
    }
    void Plot(int x, int y, uint32_t color, int rop2) {
        if (!clip.Contains(x, y)) return;
        uint32_t& d = At(x, y);
        d = Rop2(rop2, color, d & 0xFFFFFF);
    }
    // Fills [x0, x1) on row y with the brush.
    void Span(int y, int x0, int x1, const Brush& b, int rop2) {
        for (const RECT& r : clip.rects) {
            if (y < r.top || y >= r.bottom) continue;
            int a = std::max<int>(x0, r.left), e = std::min<int>(x1, r.right);
            for (int x = a; x < e; ++x) {
                uint32_t& d = At(x, y);
                d = Rop2(rop2, BrushAt(b, x, y), d & 0xFFFFFF);
            }
        }
    }
};

bool Fills(const std::shared_ptr<Brush>& b) { return b && b->style != BS_NULL; }
bool Draws(const std::shared_ptr<Pen>& p) { return p && p->style != PS_NULL; }

// Pixels of a line from a to b, the end pixel left out.
void LinePixels(POINT a, POINT b, std::vector<POINT>& out) {
    int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx - dy;
    int x = a.x, y = a.y;
    while (!(x == b.x && y == b.y)) {
        out.push_back(POINT{x, y});
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

// Plots pen pixels once each (a wide pen as squares around the path).
void StrokePixels(Canvas& c, std::vector<POINT> pts, const Pen& pen) {
    if (pen.width > 1) {
        std::vector<POINT> wide;
        int lo = -(pen.width / 2);
        for (const POINT& p : pts)
            for (int dy = 0; dy < pen.width; ++dy)
                for (int dx = 0; dx < pen.width; ++dx) wide.push_back(POINT{p.x + lo + dx, p.y + lo + dy});
        pts.swap(wide);
    }
    std::sort(pts.begin(), pts.end(),
              [](const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    pts.erase(
        std::unique(pts.begin(), pts.end(), [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }),
        pts.end());
    uint32_t color = ToPixel(pen.color);
    for (const POINT& p : pts) c.Plot(p.x, p.y, color, c.dc.st.rop2);
}

// Dashes along a path: 6 pixels on, 2 off.
std::vector<POINT> Dashed(const std::vector<POINT>& pts) {
    std::vector<POINT> out;
    for (size_t i = 0; i < pts.size(); ++i)
        if (i % 8 < 6) out.push_back(pts[i]);
    return out;
}

void StrokePath(Canvas& c, const std::vector<POINT>& surfacePts, bool close) {
    auto& pen = c.dc.st.pen;
    if (!Draws(pen) || surfacePts.size() < 2) return;
    std::vector<POINT> px;
    for (size_t i = 0; i + 1 < surfacePts.size(); ++i) LinePixels(surfacePts[i], surfacePts[i + 1], px);
    if (close) LinePixels(surfacePts.back(), surfacePts.front(), px);
    StrokePixels(c, pen->style == PS_DASH ? Dashed(px) : px, *pen);
}

// Scanline fill at integer sample points: left and top edges in, right and bottom edges out.
void FillPolygon(Canvas& c, const std::vector<POINT>& pts, int mode) {
    auto& brush = c.dc.st.brush;
    if (!Fills(brush) || pts.size() < 3) return;
    int top = pts[0].y, bottom = pts[0].y;
    for (const POINT& p : pts) {
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, c.s.height);
    for (int y = top; y < bottom; ++y) {
        std::vector<std::pair<double, int>> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            POINT a = pts[i], b = pts[(i + 1) % pts.size()];
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            if (y < a.y || y >= b.y) continue;
            double x = a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y);
            xs.emplace_back(x, dir);
        }
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += mode == WINDING ? xs[i].second : 1;
            bool inside = mode == WINDING ? wind != 0 : (wind & 1);
            if (!inside) continue;
            int x0 = static_cast<int>(std::ceil(xs[i].first)), x1 = static_cast<int>(std::ceil(xs[i + 1].first));
            c.Span(y, x0, x1, *brush, c.dc.st.rop2);
        }
    }
}

// Horizontal extent [x0, x1) of an ellipse row inside the box [l, r) x [t, b): the pixels whose
// centres lie inside, at least the middle one or two so the shape touches every side.
bool EllipseRow(int l, int t, int r, int b, int y, int* x0, int* x1) {
    if (y < t || y >= b || r <= l || b <= t) return false;
    double ex = (l + r) / 2.0, ey = (t + b) / 2.0, a = (r - l) / 2.0, bb = (b - t) / 2.0;
    double dy = (y + 0.5 - ey) / bb;
    double hw = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    hw = std::max(hw, (r - l) % 2 == 0 ? 0.5 : 0.0);
    *x0 = static_cast<int>(std::ceil(ex - hw - 0.5 - 1e-9));
    *x1 = static_cast<int>(std::floor(ex + hw - 0.5 + 1e-9)) + 1;
    return *x1 > *x0;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

std::shared_ptr<Surface> SnapshotLocked(Surface& src, int x, int y, int w, int h) {
    auto copy = NewSurface(w, h);
    copy->mono = src.mono;
    src.SyncIn();
    cairo_surface_flush(src.image);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            copy->Row(j)[i] =
                (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height) ? (src.Row(sy)[sx] & 0xFFFFFF) : 0;
        }
    return copy;
}

// Source pixel for destination offset (i, j) of a w x h area taken from a ws x hs source area:
// nearest neighbour at pixel centres; a negative size mirrors.
int Sample(int i, int w, int ws) {
    int aw = std::abs(w), aws = std::abs(ws);
    int k = static_cast<int>((static_cast<int64_t>(2 * i + 1) * aws) / (2 * aw));
    return ((w < 0) != (ws < 0)) ? aws - 1 - k : k;
}

struct BlitArgs {
    int x, y, w, h; // destination, logical
    Dc* src = nullptr;
    int xs = 0, ys = 0, ws = 0, hs = 0;
    DWORD fore = 0, back = 0; // raster codes where the mask is set / clear
    Surface* mask = nullptr;
    int xm = 0, ym = 0;
    bool transparent = false;
    uint32_t key = 0;
};

BOOL BlitLocked(Dc& dst, const BlitArgs& a) {
    if (!dst.surface) return Fail(ERROR_INVALID_HANDLE);
    bool needSource = UsesSource(a.fore) || UsesSource(a.back) || a.transparent;
    std::shared_ptr<Surface> snap;
    bool srcMono = false;
    COLORREF srcBk = 0;
    int sx0 = 0, sy0 = 0;
    if (needSource) {
        if (!a.src || !a.src->surface) return Fail(ERROR_INVALID_HANDLE);
        Dc& s = *a.src;
        sx0 = a.xs + s.st.viewport.x + s.origin.x;
        sy0 = a.ys + s.st.viewport.y + s.origin.y;
        int ws = a.ws < 0 ? -a.ws : a.ws, hs = a.hs < 0 ? -a.hs : a.hs;
        if (a.ws < 0) sx0 -= ws - 1;
        if (a.hs < 0) sy0 -= hs - 1;
        snap = SnapshotLocked(*s.surface, sx0, sy0, ws, hs); // a copy: source and destination may overlap
        srcMono = s.surface->mono;
        srcBk = s.st.bk;
    }
    int w = a.w, h = a.h;
    int dx0 = a.x, dy0 = a.y;
    if (w < 0) {
        dx0 += w + 1;
    }
    if (h < 0) {
        dy0 += h + 1;
    }
    int aw = std::abs(w), ah = std::abs(h);
    Canvas c(dst);
    const Brush* brush = Fills(dst.st.brush) ? dst.st.brush.get() : nullptr;
    bool plainCopy = needSource && !a.mask && !a.transparent && a.fore == SRCCOPY && srcMono == c.s.mono &&
                     aw == std::abs(a.ws) && ah == std::abs(a.hs) && a.ws > 0 && a.hs > 0 && w > 0 && h > 0;
    if (plainCopy) {
        // A plain copy goes through Cairo, clipped to the drawing area.
        cairo_surface_mark_dirty(snap->image);
        cairo_t* cr = cairo_create(c.s.image);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        for (const RECT& r : c.clip.rects) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, snap->image, c.X(dx0), c.Y(dy0));
        cairo_rectangle(cr, c.X(dx0), c.Y(dy0), aw, ah);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(c.s.image);
        return TRUE;
    }
    uint32_t srcFore = ToPixel(dst.st.text), srcBack = ToPixel(dst.st.bk);
    for (int j = 0; j < ah; ++j) {
        int ty = c.Y(dy0 + j);
        for (int i = 0; i < aw; ++i) {
            int tx = c.X(dx0 + i);
            if (!c.clip.Contains(tx, ty)) continue;
            uint32_t s = 0;
            if (needSource) {
                int si = Sample(i, aw, a.ws * (w < 0 ? -1 : 1));
                int sj = Sample(j, ah, a.hs * (h < 0 ? -1 : 1));
                s = snap->Row(sj)[si] & 0xFFFFFF;
                if (a.transparent && s == a.key) continue;
                if (srcMono && !c.s.mono) s = s ? srcBack : srcFore; // one-bit source takes the DC's colours
                else if (!srcMono && c.s.mono) s = (s == ToPixel(srcBk)) ? 0xFFFFFF : 0;
            }
            DWORD rop = a.fore;
            if (a.mask) {
                int mx = a.xm + i, my = a.ym + j;
                bool set = mx >= 0 && my >= 0 && mx < a.mask->width && my < a.mask->height &&
                           (a.mask->Row(my)[mx] & 0xFFFFFF) != 0;
                rop = set ? a.fore : a.back;
            }
            uint32_t p = brush ? c.BrushAt(*brush, tx, ty) : 0;
            uint32_t& d = c.At(tx, ty);
            d = Rop3(rop, p, s, d & 0xFFFFFF);
        }
    }
    return TRUE;
}

std::shared_ptr<Bitmap> NewBitmapLocked(std::shared_ptr<Surface> s, bool dib) {
    auto b = std::make_shared<Bitmap>();
    b->surface = std::move(s);
    b->dibSection = dib;
    if (!AddGdiLocked(b)) return nullptr;
    return b;
}

// Fills one rectangle (surface coordinates) with a solid colour through Cairo.
void CairoFill(Canvas& c, RECT r, uint32_t pixel) {
    cairo_surface_mark_dirty(c.s.image);
    cairo_t* cr = cairo_create(c.s.image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const RECT& k : c.clip.rects) cairo_rectangle(cr, k.left, k.top, k.right - k.left, k.bottom - k.top);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(c.s.image);
}

// Fills a logical rectangle with a brush, copying the pattern (no mix mode).
void FillWithBrush(Canvas& c, RECT r, const Brush& b) {
    if (b.style == BS_NULL) return;
    RECT sr{c.X(r.left), c.Y(r.top), c.X(r.right), c.Y(r.bottom)};
    if (IsRectEmpty(&sr)) return;
    if (b.style == BS_SOLID) {
        CairoFill(c, sr, ToPixel(b.color));
        return;
    }
    for (int y = sr.top; y < sr.bottom; ++y) c.Span(y, sr.left, sr.right, b, R2_COPYPEN);
}

RECT Normalized(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

} // namespace

} // namespace wce

using namespace wce;

extern "C" {

HDC CreateCompatibleDC(HDC hdc) {
    std::lock_guard<std::mutex> g(GdiMutex());
    if (hdc && !DcLocked(hdc)) return nullptr;
    auto dc = std::make_shared<Dc>();
    dc->memory = true;
    dc->thread = GetCurrentThreadId();
    // A new memory DC holds a one-pixel monochrome bitmap, as on the device.
    auto one = NewSurface(1, 1);
    one->mono = true;
    auto bm = NewBitmapLocked(one, false);
    if (!bm) return nullptr;
    bm->stock = true; // the DC's own: never handed out for deletion
    dc->bitmap = bm;
    dc->ownBitmap = bm->id;
    ++bm->selectedIn;
    dc->surface = one;
    SelectDefaultsLocked(*dc);
    return reinterpret_cast<HDC>(ToHandle(AddGdiLocked(dc)));
}

BOOL DeleteDC(HDC hdc) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return FALSE;
    if (!dc->memory) {
        SetLastError(ERROR_INVALID_HANDLE); // window DCs go back with ReleaseDC or EndPaint
        return FALSE;
    }
    ReleaseDcLocked(*dc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    int sw = 0, sh = 0;
    ScreenSize(&sw, &sh);
    WceDisplayProfile prof{};
    WceGetDisplayProfile(&prof);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return 0;
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return dc->memory && dc->surface ? dc->surface->width : sw;
    case VERTRES: return dc->memory && dc->surface ? dc->surface->height : sh;
    case HORZSIZE: return MulDiv(sw, 254, prof.dpi * 10);
    case VERTSIZE: return MulDiv(sh, 254, prof.dpi * 10);
    case BITSPIXEL: return dc->memory && dc->surface && dc->surface->mono ? 1 : prof.bitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return prof.dpi;
    default: NotOffered("GetDeviceCaps", "this index"); return 0;
    }
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return nullptr;
    auto s = NewSurface(width, height);
    // Compatible with a memory DC means with its bitmap: a fresh memory DC gives a one-bit one.
    s->mono = dc->memory && dc->surface && dc->surface->mono;
    auto b = NewBitmapLocked(s, false);
    return b ? reinterpret_cast<HBITMAP>(ToHandle(b->id)) : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width < 0 || height < 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        if (planes == 1 && width >= 0 && height >= 0) NotOffered("CreateBitmap", "this pixel depth");
        else SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto s = NewSurface(width, height);
    s->mono = bitsPerPixel == 1;
    if (bits) {
        const auto* src = static_cast<const unsigned char*>(bits);
        for (int y = 0; y < height; ++y) {
            uint32_t* row = s->Row(y);
            for (int x = 0; x < width; ++x) {
                if (s->mono) {
                    size_t stride = static_cast<size_t>((width + 15) / 16) * 2; // rows are whole words
                    row[x] = ((src[y * stride + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
                } else {
                    const unsigned char* q = src + (static_cast<size_t>(y) * width + x) * 4;
                    row[x] = (static_cast<uint32_t>(q[2]) << 16) | (static_cast<uint32_t>(q[1]) << 8) | q[0];
                }
            }
        }
        cairo_surface_mark_dirty(s->image);
    }
    std::lock_guard<std::mutex> g(GdiMutex());
    auto b = NewBitmapLocked(s, false);
    return b ? reinterpret_cast<HBITMAP>(ToHandle(b->id)) : nullptr;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) {
        if (section) NotOffered("CreateDIBSection", "a file-mapping section");
        else SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    bool ok = h.biWidth > 0 && h.biHeight != 0 && h.biPlanes == 1 &&
              ((bpp == 16 && (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS)) ||
               ((bpp == 24 || bpp == 32 || bpp == 1) && h.biCompression == BI_RGB) ||
               (bpp == 32 && h.biCompression == BI_BITFIELDS));
    if (!ok || h.biWidth > 16384 || std::abs(static_cast<int64_t>(h.biHeight)) > 16384) {
        Trace(1, "CreateDIBSection",
              ("unsupported header: " + std::to_string(h.biWidth) + "x" + std::to_string(h.biHeight) + ", " +
               std::to_string(bpp) + " bits, compression " + std::to_string(h.biCompression) + ", planes " +
               std::to_string(h.biPlanes))
                  .c_str());
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto s = NewSurface(h.biWidth, height);
    s->dibBits = bpp;
    s->dibBottomUp = h.biHeight > 0;
    s->dibStride = ((h.biWidth * bpp + 31) / 32) * 4;
    s->dib.assign(static_cast<size_t>(s->dibStride) * static_cast<size_t>(height), 0);
    if (bpp == 16) {
        if (h.biCompression == BI_BITFIELDS) {
            const auto* m = reinterpret_cast<const DWORD*>(info->bmiColors);
            for (int i = 0; i < 3; ++i) s->masks[i] = m[i];
        } else {
            s->masks[0] = 0x7C00;
            s->masks[1] = 0x03E0;
            s->masks[2] = 0x001F; // 5-5-5
        }
        for (DWORD m : s->masks)
            if (!m || (m & 0xFFFF0000u)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
    }
    if (bpp == 1) {
        s->palette = {info->bmiColors[0], info->bmiColors[1]};
        s->mono = false;
    }
    s->SyncIn();
    std::lock_guard<std::mutex> g(GdiMutex());
    auto b = NewBitmapLocked(s, true);
    if (!b) return nullptr;
    if (bits) *bits = s->dib.data();
    return reinterpret_cast<HBITMAP>(ToHandle(b->id));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return CLR_INVALID;
    Surface& s = *dc->surface;
    int sx = x + dc->st.viewport.x + dc->origin.x, sy = y + dc->st.viewport.y + dc->origin.y;
    if (!EffectiveClipLocked(*dc).Contains(sx, sy)) return CLR_INVALID;
    // One pixel: straight into the bitmap's own format, without copying the whole picture.
    cairo_surface_flush(s.image);
    uint32_t p = ToPixel(color);
    if (s.mono) {
        int lum = static_cast<int>(GetRValue(color) * 30 + GetGValue(color) * 59 + GetBValue(color) * 11);
        p = lum >= 128 * 100 ? 0xFFFFFF : 0;
    }
    if (!s.dib.empty()) {
        s.Encode(sx, sy, p);
        p = s.Decode(sx, sy); // as stored: a 16-bit bitmap rounds it
    }
    s.Row(sy)[sx] = p;
    cairo_surface_mark_dirty(s.image);
    return ToColorRef(p);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    PaintUncoveredDesktop();
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return CLR_INVALID;
    Surface& s = *dc->surface;
    int sx = x + dc->st.viewport.x + dc->origin.x, sy = y + dc->st.viewport.y + dc->origin.y;
    if (!EffectiveClipLocked(*dc).Contains(sx, sy)) return CLR_INVALID;
    if (!s.dib.empty()) return ToColorRef(s.Decode(sx, sy));
    cairo_surface_flush(s.image);
    return ToColorRef(s.Row(sy)[sx] & 0xFFFFFF);
}

BOOL LineTo(HDC hdc, int x, int y) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return FALSE;
    {
        Canvas c(*dc);
        StrokePath(c, {POINT{c.X(dc->st.pos.x), c.Y(dc->st.pos.y)}, POINT{c.X(x), c.Y(y)}}, false);
    }
    dc->st.pos = POINT{x, y};
    return TRUE;
}

static BOOL PolyShape(HDC hdc, const POINT* points, int count, bool closed) {
    if (!points || count < 2) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return FALSE;
    Canvas c(*dc);
    std::vector<POINT> pts;
    for (int i = 0; i < count; ++i) pts.push_back(POINT{c.X(points[i].x), c.Y(points[i].y)});
    if (closed) FillPolygon(c, pts, dc->st.fillMode);
    StrokePath(c, pts, closed);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) { return PolyShape(hdc, points, count, false); }
BOOL Polygon(HDC hdc, const POINT* points, int count) { return PolyShape(hdc, points, count, true); }

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return FALSE;
    Canvas c(*dc);
    RECT r = Normalized(c.X(left), c.Y(top), c.X(right), c.Y(bottom));
    bool pen = Draws(dc->st.pen);
    // Without a pen the filled area also leaves out the right and bottom edge.
    int inset = pen ? 1 : 0;
    if (Fills(dc->st.brush))
        for (int y = r.top + inset; y < r.bottom - 1; ++y)
            c.Span(y, r.left + inset, r.right - 1, *dc->st.brush, dc->st.rop2);
    if (pen && r.right > r.left && r.bottom > r.top) {
        int w = dc->st.pen->style == PS_INSIDEFRAME ? dc->st.pen->width : 1;
        std::vector<POINT> px;
        for (int k = 0; k < w; ++k) {
            RECT f{r.left + k, r.top + k, r.right - 1 - k, r.bottom - 1 - k};
            if (f.right < f.left || f.bottom < f.top) break;
            for (int x = f.left; x <= f.right; ++x) {
                px.push_back(POINT{x, f.top});
                px.push_back(POINT{x, f.bottom});
            }
            for (int y = f.top; y <= f.bottom; ++y) {
                px.push_back(POINT{f.left, y});
                px.push_back(POINT{f.right, y});
            }
        }
        Pen p = *dc->st.pen;
        if (p.style == PS_INSIDEFRAME) p.width = 1;
        StrokePixels(c, px, p);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return FALSE;
    Canvas c(*dc);
    RECT r = Normalized(c.X(left), c.Y(top), c.X(right), c.Y(bottom));
    bool pen = Draws(dc->st.pen);
    std::vector<POINT> outline;
    for (int y = r.top; y < r.bottom; ++y) {
        int a = 0, b = 0;
        if (!EllipseRow(r.left, r.top, r.right, r.bottom, y, &a, &b)) continue;
        int pa = 0, pb = 0, na = 0, nb = 0;
        bool hasPrev = EllipseRow(r.left, r.top, r.right, r.bottom, y - 1, &pa, &pb);
        bool hasNext = EllipseRow(r.left, r.top, r.right, r.bottom, y + 1, &na, &nb);
        // Inner pixels lie within the rows above and below; the rest is the outline.
        int innerA = std::max({a + 1, hasPrev ? pa : b, hasNext ? na : b});
        int innerB = std::min({b - 1, hasPrev ? pb : a, hasNext ? nb : a});
        if (!pen) {
            innerA = a;
            innerB = b;
        }
        for (int x = a; x < b; ++x)
            if (x < innerA || x >= innerB) outline.push_back(POINT{x, y});
        if (Fills(dc->st.brush) && innerB > innerA) c.Span(y, innerA, innerB, *dc->st.brush, dc->st.rop2);
    }
    if (pen) StrokePixels(c, outline, *dc->st.pen);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return FALSE;
    Canvas c(*dc);
    RECT r = Normalized(c.X(left), c.Y(top), c.X(right), c.Y(bottom));
    int ew = std::min<int>(std::abs(width), r.right - r.left), eh = std::min<int>(std::abs(height), r.bottom - r.top);
    // Rows of the shape: the corner ellipse's rows at the top and bottom, full width between.
    auto row = [&](int y, int* a, int* b) {
        if (y < r.top || y >= r.bottom) return false;
        if (ew < 2 || eh < 2) {
            *a = r.left;
            *b = r.right;
            return true;
        }
        int ey = y < r.top + eh / 2 ? y - r.top : (y >= r.bottom - (eh - eh / 2) ? y - (r.bottom - eh) : -1);
        if (ey < 0) {
            *a = r.left;
            *b = r.right;
            return true;
        }
        int ea = 0, eb = 0;
        if (!EllipseRow(0, 0, ew, eh, ey, &ea, &eb)) return false;
        *a = r.left + ea;
        *b = r.right - (ew - eb);
        return *b > *a;
    };
    bool pen = Draws(dc->st.pen);
    std::vector<POINT> outline;
    for (int y = r.top; y < r.bottom; ++y) {
        int a = 0, b = 0, pa = 0, pb = 0, na = 0, nb = 0;
        if (!row(y, &a, &b)) continue;
        bool hp = row(y - 1, &pa, &pb), hn = row(y + 1, &na, &nb);
        int ia = std::max({a + 1, hp ? pa : b, hn ? na : b}), ib = std::min({b - 1, hp ? pb : a, hn ? nb : a});
        if (!pen) {
            ia = a;
            ib = b;
        }
        for (int x = a; x < b; ++x)
            if (x < ia || x >= ib) outline.push_back(POINT{x, y});
        if (Fills(dc->st.brush) && ib > ia) c.Span(y, ia, ib, *dc->st.brush, dc->st.rop2);
    }
    if (pen) StrokePixels(c, outline, *dc->st.pen);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!rect) return Fail(ERROR_INVALID_PARAMETER);
    // A system colour index + 1 stands for that colour's brush.
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    if (v > 0 && v <= 31) brush = GetSysColorBrush(static_cast<int>(v - 1));
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    auto b = FindAsLocked<Brush>(brush, Kind::Brush);
    if (!dc || !dc->surface || !b) return FALSE;
    Canvas c(*dc);
    FillWithBrush(c, *rect, *b);
    return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!rect) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    auto b = FindAsLocked<Brush>(brush, Kind::Brush);
    if (!dc || !dc->surface || !b) return FALSE;
    if (IsRectEmpty(rect)) return TRUE;
    Canvas c(*dc);
    const RECT& r = *rect;
    FillWithBrush(c, RECT{r.left, r.top, r.right, r.top + 1}, *b);
    FillWithBrush(c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *b);
    FillWithBrush(c, RECT{r.left, r.top, r.left + 1, r.bottom}, *b);
    FillWithBrush(c, RECT{r.right - 1, r.top, r.right, r.bottom}, *b);
    return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    if (!rect) return Fail(ERROR_INVALID_PARAMETER);
    return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    if (!rect) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return FALSE;
    Canvas c(*dc);
    RECT r = Normalized(c.X(rect->left), c.Y(rect->top), c.X(rect->right), c.Y(rect->bottom));
    if (IsRectEmpty(&r)) return TRUE;
    // Every other pixel of the border inverted, each once: drawing it twice restores the pixels.
    std::vector<POINT> px;
    for (int x = r.left; x < r.right; ++x) {
        px.push_back(POINT{x, r.top});
        px.push_back(POINT{x, r.bottom - 1});
    }
    for (int y = r.top; y < r.bottom; ++y) {
        px.push_back(POINT{r.left, y});
        px.push_back(POINT{r.right - 1, y});
    }
    std::sort(px.begin(), px.end(), [](const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    px.erase(std::unique(px.begin(), px.end(), [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }),
             px.end());
    for (const POINT& p : px)
        if (((p.x - r.left) + (p.y - r.top)) % 2 == 0) c.Plot(p.x, p.y, 0, R2_NOT);
    return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
    if (!rect) return Fail(ERROR_INVALID_PARAMETER);
    COLORREF light = GetSysColor(20), shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(21),
             face = GetSysColor(22);
    RECT r = *rect;
    auto line = [&](COLORREF tl, COLORREF br) {
        HBRUSH a = CreateSolidBrush(tl), b = CreateSolidBrush(br);
        RECT k;
        if (flags & BF_TOP) {
            k = RECT{r.left, r.top, r.right, r.top + 1};
            FillRect(hdc, &k, a);
        }
        if (flags & BF_LEFT) {
            k = RECT{r.left, r.top, r.left + 1, r.bottom};
            FillRect(hdc, &k, a);
        }
        if (flags & BF_BOTTOM) {
            k = RECT{r.left, r.bottom - 1, r.right, r.bottom};
            FillRect(hdc, &k, b);
        }
        if (flags & BF_RIGHT) {
            k = RECT{r.right - 1, r.top, r.right, r.bottom};
            FillRect(hdc, &k, b);
        }
        DeleteObject(a);
        DeleteObject(b);
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    };
    if (edge & BDR_RAISEDOUTER) line(face, dark);
    else if (edge & BDR_SUNKENOUTER) line(shadow, light);
    if (edge & BDR_RAISEDINNER) line(light, shadow);
    else if (edge & BDR_SUNKENINNER) line(dark, face);
    if (flags & BF_MIDDLE) FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    if (UsesSource(rop)) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return FALSE;
    BlitArgs a{x, y, width, height};
    a.fore = a.back = rop;
    return BlitLocked(*dc, a);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto d = DcLocked(dst);
    if (!d) return FALSE;
    std::shared_ptr<Dc> s;
    if (UsesSource(rop)) {
        s = DcLocked(src);
        if (!s) return FALSE;
        if (wSrc == 0 || hSrc == 0) return Fail(ERROR_INVALID_PARAMETER);
    }
    BlitArgs a{x, y, width, height, s.get(), xSrc, ySrc, wSrc, hSrc};
    a.fore = a.back = rop;
    return BlitLocked(*d, a);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask,
             int yMask, DWORD rop4) {
    DWORD fore = rop4 & 0x00FFFFFF;
    DWORD back = ((rop4 >> 8) & 0x00FF0000) | (fore & 0xFFFF);
    if (!mask) return BitBlt(dst, x, y, width, height, src, xSrc, ySrc, fore);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto d = DcLocked(dst);
    auto m = FindAsLocked<Bitmap>(mask, Kind::Bitmap);
    if (!d || !m) return FALSE;
    if (!m->surface->mono && !(m->surface->dibBits == 1)) return Fail(ERROR_INVALID_PARAMETER); // masks have one bit
    std::shared_ptr<Dc> s;
    if (UsesSource(fore) || UsesSource(back)) {
        s = DcLocked(src);
        if (!s) return FALSE;
    }
    m->surface->SyncIn();
    cairo_surface_flush(m->surface->image);
    BlitArgs a{x, y, width, height, s.get(), xSrc, ySrc, width, height};
    a.fore = fore;
    a.back = back;
    a.mask = m->surface.get();
    a.xm = xMask;
    a.ym = yMask;
    return BlitLocked(*d, a);
}

BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HANDLE src, int xSrc, int ySrc, int wSrc, int hSrc,
                      COLORREF transparent) {
    if (width <= 0 || height <= 0 || wSrc <= 0 || hSrc <= 0) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto d = DcLocked(reinterpret_cast<HDC>(dst));
    if (!d) return FALSE;
    auto o = FindGdiLocked(src);
    if (!o) return FALSE;
    std::shared_ptr<Dc> s;
    if (o->kind == Kind::Dc) {
        s = std::static_pointer_cast<Dc>(o);
    } else if (o->kind == Kind::Bitmap) {
        // A bitmap source: read through a DC of its own that is never handed out.
        s = std::make_shared<Dc>();
        s->memory = true;
        s->surface = std::static_pointer_cast<Bitmap>(o)->surface;
    } else {
        return Fail(ERROR_INVALID_HANDLE);
    }
    BlitArgs a{x, y, width, height, s.get(), xSrc, ySrc, wSrc, hSrc};
    a.fore = a.back = SRCCOPY;
    a.transparent = true;
    a.key = ToPixel(transparent & 0xFFFFFF);
    return BlitLocked(*d, a);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    UINT transparent) {
    return TransparentImage(dst, x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, transparent);
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend) {
    if (blend.BlendOp != AC_SRC_OVER || width <= 0 || height <= 0 || wSrc <= 0 || hSrc <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> g(GdiMutex());
    auto d = DcLocked(dst);
    auto s = DcLocked(src);
    if (!d || !s || !d->surface || !s->surface) return FALSE;
    Surface& ss = *s->surface;
    int sx0 = xSrc + s->st.viewport.x + s->origin.x, sy0 = ySrc + s->st.viewport.y + s->origin.y;
    if (sx0 < 0 || sy0 < 0 || sx0 + wSrc > ss.width || sy0 + hSrc > ss.height) return Fail(ERROR_INVALID_PARAMETER);
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    if (perPixel && ss.dibBits != 32) return Fail(ERROR_INVALID_PARAMETER); // per-pixel alpha needs 32-bit pixels
    auto snap = SnapshotLocked(ss, sx0, sy0, wSrc, hSrc);
    std::vector<uint8_t> alpha(static_cast<size_t>(wSrc) * hSrc, 255);
    if (perPixel)
        for (int j = 0; j < hSrc; ++j)
            for (int i = 0; i < wSrc; ++i) alpha[static_cast<size_t>(j) * wSrc + i] = ss.DibAlpha(sx0 + i, sy0 + j);
    Canvas c(*d);
    const uint32_t ca = blend.SourceConstantAlpha;
    for (int j = 0; j < height; ++j) {
        int ty = c.Y(y + j), sj = Sample(j, height, hSrc);
        for (int i = 0; i < width; ++i) {
            int tx = c.X(x + i), si = Sample(i, width, wSrc);
            if (!c.clip.Contains(tx, ty)) continue;
            uint32_t sp = snap->Row(sj)[si];
            uint32_t sa = (alpha[static_cast<size_t>(sj) * wSrc + si] * ca + 127) / 255;
            uint32_t& dp = c.At(tx, ty);
            uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                // Source colours with per-pixel alpha are premultiplied.
                uint32_t v = perPixel ? (sc * ca + 127) / 255 + (dc * (255 - sa) + 127) / 255
                                      : (sc * sa + dc * (255 - sa) + 127) / 255;
                out |= std::min<uint32_t>(v, 255) << shift;
            }
            dp = out;
        }
    }
    return TRUE;
}

} // extern "C"
