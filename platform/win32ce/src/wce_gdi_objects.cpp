// GDI objects and their handle table, regions, surfaces and DIB formats, device-context
// attributes and clipping.
#include "wce_gdi_state.h"
#include "wce_state.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace wce {

// ---------------------------------------------------------------- regions

RECT Region::Box() const {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects[0];
    for (const RECT& r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

static void SubtractOne(const RECT& a, const RECT& r, std::vector<RECT>& out) {
    RECT i{};
    if (!IntersectRect(&i, &a, &r)) {
        out.push_back(a);
        return;
    }
    if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
}

void Region::Subtract(const RECT& r) {
    if (IsRectEmpty(&r)) return;
    std::vector<RECT> out;
    for (const RECT& a : rects) SubtractOne(a, r, out);
    rects.swap(out);
}

void Region::Add(const RECT& r) {
    if (IsRectEmpty(&r)) return;
    std::vector<RECT> pieces{r};
    for (const RECT& e : rects) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) SubtractOne(p, e, next);
        pieces.swap(next);
    }
    rects.insert(rects.end(), pieces.begin(), pieces.end());
}

void Region::Intersect(const RECT& r) {
    std::vector<RECT> out;
    for (const RECT& a : rects) {
        RECT i{};
        if (IntersectRect(&i, &a, &r)) out.push_back(i);
    }
    rects.swap(out);
}

void Region::IntersectRegion(const Region& other) {
    std::vector<RECT> out;
    for (const RECT& a : rects)
        for (const RECT& b : other.rects) {
            RECT i{};
            if (IntersectRect(&i, &a, &b)) out.push_back(i);
        }
    rects.swap(out);
}

void Region::SubtractRegion(const Region& other) {
    for (const RECT& b : other.rects) Subtract(b);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects) OffsetRect(&r, dx, dy);
}

// ---------------------------------------------------------------- surfaces

Surface::~Surface() {
    if (image) cairo_surface_destroy(image);
}

std::shared_ptr<Surface> NewSurface(int width, int height) {
    auto s = std::make_shared<Surface>();
    s->width = std::max(0, width);
    s->height = std::max(0, height);
    s->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, s->width), std::max(1, s->height));
    return s;
}

namespace {
int MaskShift(DWORD m) {
    int s = 0;
    while (m && !(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}
int MaskBits(DWORD m) {
    int n = 0;
    m >>= MaskShift(m);
    while (m & 1) {
        m >>= 1;
        ++n;
    }
    return n;
}
uint32_t Expand(uint32_t v, int bits) {
    if (bits >= 8) return v >> (bits - 8);
    if (bits <= 0) return 0;
    uint32_t r = v << (8 - bits);
    for (int have = bits; have < 8; have += bits) r |= r >> bits; // repeat the top bits into the low ones
    return r & 0xFF;
}
} // namespace

uint32_t Surface::Decode(int x, int y) const {
    const unsigned char* src = dib.data() + static_cast<size_t>(dibBottomUp ? height - 1 - y : y) * dibStride;
    switch (dibBits) {
    case 32:
    case 24: {
        const unsigned char* q = src + x * (dibBits / 8);
        return (static_cast<uint32_t>(q[2]) << 16) | (static_cast<uint32_t>(q[1]) << 8) | q[0];
    }
    case 16: {
        uint32_t v = src[2 * x] | (static_cast<uint32_t>(src[2 * x + 1]) << 8);
        uint32_t c[3];
        for (int i = 0; i < 3; ++i) c[i] = Expand((v & masks[i]) >> MaskShift(masks[i]), MaskBits(masks[i]));
        return (c[0] << 16) | (c[1] << 8) | c[2];
    }
    case 1: {
        const RGBQUAD& q = palette[static_cast<size_t>((src[x / 8] >> (7 - x % 8)) & 1)];
        return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
    }
    default: return 0;
    }
}

void Surface::Encode(int x, int y, uint32_t p) {
    unsigned char* dst = dib.data() + static_cast<size_t>(dibBottomUp ? height - 1 - y : y) * dibStride;
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    switch (dibBits) {
    case 32:
    case 24: {
        unsigned char* q = dst + x * (dibBits / 8);
        q[0] = static_cast<unsigned char>(b);
        q[1] = static_cast<unsigned char>(g);
        q[2] = static_cast<unsigned char>(r); // a 32-bit pixel keeps its alpha byte
        break;
    }
    case 16: {
        uint32_t c[3] = {r, g, b}, v = 0;
        for (int i = 0; i < 3; ++i) v |= ((c[i] >> (8 - MaskBits(masks[i]))) << MaskShift(masks[i])) & masks[i];
        dst[2 * x] = static_cast<unsigned char>(v & 0xFF);
        dst[2 * x + 1] = static_cast<unsigned char>(v >> 8);
        break;
    }
    case 1: {
        // The palette entry nearer in brightness.
        auto lum = [](uint32_t rr, uint32_t gg, uint32_t bb) { return rr * 30 + gg * 59 + bb * 11; };
        const RGBQUAD& p0 = palette[0];
        const RGBQUAD& p1 = palette[1];
        uint32_t l = lum(r, g, b);
        uint32_t l0 = lum(p0.rgbRed, p0.rgbGreen, p0.rgbBlue), l1 = lum(p1.rgbRed, p1.rgbGreen, p1.rgbBlue);
        bool one = (l > l0 ? l - l0 : l0 - l) > (l > l1 ? l - l1 : l1 - l);
        if (one) dst[x / 8] = static_cast<unsigned char>(dst[x / 8] | (0x80 >> (x % 8)));
        else dst[x / 8] = static_cast<unsigned char>(dst[x / 8] & ~(0x80 >> (x % 8)));
        break;
    }
    }
}

void Surface::SyncIn() {
    if (dib.empty()) return;
    cairo_surface_flush(image);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x) row[x] = Decode(x, y);
    }
    cairo_surface_mark_dirty(image);
}

void Surface::SyncOut() {
    cairo_surface_flush(image);
    if (mono) {
        // Drawing on a one-bit bitmap leaves black or white only.
        for (int y = 0; y < height; ++y) {
            uint32_t* row = Row(y);
            for (int x = 0; x < width; ++x) {
                uint32_t p = row[x] & 0xFFFFFF;
                int lum = static_cast<int>(((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11);
                row[x] = lum >= 128 * 100 ? 0xFFFFFF : 0;
            }
        }
        cairo_surface_mark_dirty(image);
    }
    if (dib.empty()) return;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x) Encode(x, y, row[x]);
    }
    // Reading back what the format kept, so later reads see the stored colours.
    SyncIn();
}

uint8_t Surface::DibAlpha(int x, int y) const {
    if (dibBits != 32 || x < 0 || y < 0 || x >= width || y >= height) return 255;
    return dib[static_cast<size_t>(dibBottomUp ? height - 1 - y : y) * dibStride + static_cast<size_t>(x) * 4 + 3];
}

// ---------------------------------------------------------------- object table

std::mutex& GdiMutex() {
    static std::mutex* mu = new std::mutex();
    return *mu;
}

namespace {
std::unordered_map<uint32_t, std::shared_ptr<GdiObject>>& Table() {
    static auto* t = new std::unordered_map<uint32_t, std::shared_ptr<GdiObject>>();
    return *t;
}
std::vector<std::shared_ptr<GdiObject>>& Stock() {
    static auto* s = new std::vector<std::shared_ptr<GdiObject>>();
    return *s;
}
std::unordered_map<int, HBRUSH>& SysBrushes() {
    static auto* b = new std::unordered_map<int, HBRUSH>();
    return *b;
}

template <class T>
std::shared_ptr<T> MakeStock(std::function<void(T&)> init) {
    auto o = std::make_shared<T>();
    init(*o);
    o->stock = true;
    AddGdiLocked(o);
    return o;
}

void EnsureStockLocked() {
    auto& s = Stock();
    if (!s.empty()) return;
    s.resize(DEFAULT_GUI_FONT + 1);
    auto brush = [](COLORREF c, int style) {
        return MakeStock<Brush>([=](Brush& b) {
            b.color = c;
            b.style = style;
        });
    };
    auto pen = [](COLORREF c, int style) {
        return MakeStock<Pen>([=](Pen& p) {
            p.color = c;
            p.style = style;
        });
    };
    s[WHITE_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
    s[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), BS_SOLID);
    s[GRAY_BRUSH] = brush(RGB(128, 128, 128), BS_SOLID);
    s[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), BS_SOLID);
    s[BLACK_BRUSH] = brush(RGB(0, 0, 0), BS_SOLID);
    s[NULL_BRUSH] = brush(0, BS_NULL);
    s[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
    s[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
    s[NULL_PEN] = pen(0, PS_NULL);
    auto font = [](int height, int weight) {
        return MakeStock<Font>([=](Font& f) {
            f.log.lfHeight = height;
            f.log.lfWeight = weight;
            std::wcsncpy(f.log.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
        });
    };
    s[SYSTEM_FONT] = font(-13, FW_BOLD);
    s[DEFAULT_GUI_FONT] = font(-11, FW_NORMAL);
    s[DEFAULT_PALETTE] = nullptr;
}
} // namespace

std::shared_ptr<GdiObject> FindGdiLocked(const void* handle) {
    auto it = Table().find(IdOf(handle));
    if (it == Table().end() || it->second->deletePending) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

uint32_t AddGdiLocked(std::shared_ptr<GdiObject> object) {
    uint32_t id = 0;
    {
        Lock lk(S().mu);
        id = NewHandleLocked();
    }
    if (id == 0) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return 0;
    }
    object->id = id;
    Table()[id] = std::move(object);
    return id;
}

void RemoveGdiLocked(uint32_t id) { Table().erase(id); }

std::shared_ptr<GdiObject> StockLocked(int index) {
    EnsureStockLocked();
    if (index < 0 || index >= static_cast<int>(Stock().size())) return nullptr;
    return Stock()[static_cast<size_t>(index)];
}

void LetGoLocked(GdiObject* o) {
    if (o && --o->selectedIn == 0 && o->deletePending) RemoveGdiLocked(o->id);
}

void SelectDefaultsLocked(Dc& dc) {
    dc.st.pen = std::static_pointer_cast<Pen>(StockLocked(BLACK_PEN));
    dc.st.brush = std::static_pointer_cast<Brush>(StockLocked(WHITE_BRUSH));
    dc.st.font = DefaultFontLocked();
    ++dc.st.pen->selectedIn;
    ++dc.st.brush->selectedIn;
    ++dc.st.font->selectedIn;
}

void ReleaseDcLocked(Dc& dc) {
    for (auto& st : dc.saved) {
        LetGoLocked(st.pen.get());
        LetGoLocked(st.brush.get());
        LetGoLocked(st.font.get());
    }
    LetGoLocked(dc.st.pen.get());
    LetGoLocked(dc.st.brush.get());
    LetGoLocked(dc.st.font.get());
    LetGoLocked(dc.bitmap.get());
    if (dc.ownBitmap) RemoveGdiLocked(dc.ownBitmap);
    RemoveGdiLocked(dc.id);
}

std::shared_ptr<Font> DefaultFontLocked() {
    EnsureStockLocked();
    return std::static_pointer_cast<Font>(Stock()[DEFAULT_GUI_FONT]);
}

COLORREF SysColor(int index) {
    index &= ~SYS_COLOR_INDEX_FLAG;
    if (COLORREF set; SetSysColorOf(index, &set)) return set;
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU: return RGB(255, 255, 255);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(0, 0, 0);
    case COLOR_3DLIGHT: return RGB(223, 223, 223);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    default: return CLR_INVALID;
    }
}

static std::shared_ptr<Dc> DcLocked(HDC hdc) { return FindAsLocked<Dc>(hdc, Kind::Dc); }

Region EffectiveClipLocked(const Dc& dc) {
    Region r;
    RECT bounds{0, 0, dc.surface ? dc.surface->width : 0, dc.surface ? dc.surface->height : 0};
    if (dc.hwnd || dc.paint) r = dc.visible;
    else r.rects.push_back(bounds);
    if (dc.st.hasClip) {
        Region user = dc.st.clip;
        user.Offset(dc.origin.x, dc.origin.y);
        r.IntersectRegion(user);
    }
    r.Intersect(bounds);
    return r;
}

} // namespace wce

using namespace wce;

extern "C" {

HGDIOBJ GetStockObject(int index) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto o = StockLocked(index);
    if (!o) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ToHandle(o->id);
}

COLORREF GetSysColor(int index) {
    COLORREF c = SysColor(index);
    return c == CLR_INVALID ? 0 : c;
}

HBRUSH GetSysColorBrush(int index) {
    index &= ~SYS_COLOR_INDEX_FLAG;
    COLORREF c = SysColor(index);
    if (c == CLR_INVALID) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> g(GdiMutex());
    auto& cache = SysBrushes();
    if (auto it = cache.find(index); it != cache.end()) return it->second;
    auto b = std::make_shared<Brush>();
    b->color = c;
    b->stock = true; // system brushes live as long as the process
    HBRUSH h = reinterpret_cast<HBRUSH>(ToHandle(AddGdiLocked(b)));
    cache[index] = h;
    return h;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL && style != PS_INSIDEFRAME) {
        NotOffered("CreatePen", "this pen style");
        return nullptr;
    }
    auto p = std::make_shared<Pen>();
    p->style = style;
    p->width = std::max(1, width);
    p->color = color & 0xFFFFFF;
    std::lock_guard<std::mutex> g(GdiMutex());
    return reinterpret_cast<HPEN>(ToHandle(AddGdiLocked(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<Brush>();
    b->color = color & 0xFFFFFF;
    std::lock_guard<std::mutex> g(GdiMutex());
    return reinterpret_cast<HBRUSH>(ToHandle(AddGdiLocked(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto bm = FindAsLocked<Bitmap>(bitmap, Kind::Bitmap);
    if (!bm) return nullptr;
    auto b = std::make_shared<Brush>();
    b->style = BS_PATTERN;
    // The brush keeps a copy: the bitmap may be drawn on or deleted afterwards.
    bm->surface->SyncIn();
    b->pattern = NewSurface(bm->surface->width, bm->surface->height);
    b->pattern->mono = bm->surface->mono;
    cairo_surface_flush(bm->surface->image);
    for (int y = 0; y < bm->surface->height; ++y)
        std::memcpy(b->pattern->Row(y), bm->surface->Row(y), static_cast<size_t>(bm->surface->width) * 4);
    cairo_surface_mark_dirty(b->pattern->image);
    return reinterpret_cast<HBRUSH>(ToHandle(AddGdiLocked(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (brush->lbStyle == BS_SOLID) return CreateSolidBrush(brush->lbColor);
    if (brush->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    NotOffered("CreateBrushIndirect", "this brush style");
    return nullptr;
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_shared<Font>();
    f->log = *font;
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    std::lock_guard<std::mutex> g(GdiMutex());
    return reinterpret_cast<HFONT>(ToHandle(AddGdiLocked(f)));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    auto o = FindGdiLocked(object);
    if (!dc || !o) return nullptr;
    auto swap = [&](auto& slot, auto obj) -> HGDIOBJ {
        auto old = slot;
        slot = obj;
        ++obj->selectedIn;
        LetGoLocked(old.get());
        return old ? ToHandle(old->id) : nullptr;
    };
    switch (o->kind) {
    case Kind::Pen: return swap(dc->st.pen, std::static_pointer_cast<Pen>(o));
    case Kind::Brush: return swap(dc->st.brush, std::static_pointer_cast<Brush>(o));
    case Kind::Font: return swap(dc->st.font, std::static_pointer_cast<Font>(o));
    case Kind::Bitmap: {
        auto bm = std::static_pointer_cast<Bitmap>(o);
        if (!dc->memory || (bm->selectedIn > 0 && dc->bitmap != bm)) {
            SetLastError(ERROR_INVALID_PARAMETER); // a bitmap is in one memory DC at a time
            return nullptr;
        }
        HGDIOBJ old = swap(dc->bitmap, bm);
        dc->surface = bm->surface;
        return old;
    }
    case Kind::Region: {
        dc->st.hasClip = true;
        dc->st.clip = std::static_pointer_cast<RegionObj>(o)->region;
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(dc->st.clip.Complexity()));
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto o = FindGdiLocked(object);
    if (!o) return FALSE;
    if (o->stock) return TRUE; // stock objects stay
    if (o->kind == Kind::Dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->selectedIn > 0) {
        // Still selected: it goes when the device context lets go of it.
        o->deletePending = true;
        return TRUE;
    }
    RemoveGdiLocked(o->id);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto o = FindGdiLocked(object);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Dc: return std::static_pointer_cast<Dc>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

int GetObject(HGDIOBJ object, int size, LPVOID out) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto o = FindGdiLocked(object);
    if (!o) return 0;
    auto give = [&](const void* data, int n) {
        if (!out) return n;
        if (size < n) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(out, data, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind) {
    case Kind::Pen: {
        auto p = std::static_pointer_cast<Pen>(o);
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
        return give(&lp, sizeof lp);
    }
    case Kind::Brush: {
        auto b = std::static_pointer_cast<Brush>(o);
        LOGBRUSH lb{static_cast<UINT>(b->style), b->color, 0};
        return give(&lb, sizeof lb);
    }
    case Kind::Font: return give(&std::static_pointer_cast<Font>(o)->log, sizeof(LOGFONT));
    case Kind::Bitmap: {
        auto bm = std::static_pointer_cast<Bitmap>(o);
        const Surface& s = *bm->surface;
        DIBSECTION ds{};
        ds.dsBm.bmWidth = s.width;
        ds.dsBm.bmHeight = s.height;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(bm->dibSection ? s.dibBits : (s.mono ? 1 : 32));
        ds.dsBm.bmWidthBytes = bm->dibSection ? s.dibStride : (s.mono ? ((s.width + 15) / 16) * 2 : s.width * 4);
        ds.dsBm.bmBits = bm->dibSection ? const_cast<unsigned char*>(s.dib.data()) : nullptr;
        if (bm->dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = s.width;
            ds.dsBmih.biHeight = s.dibBottomUp ? s.height : -s.height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(s.dibBits);
            ds.dsBmih.biCompression = s.dibBits == 16 ? BI_BITFIELDS : BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(s.dib.size());
            for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = s.masks[i];
            return give(&ds, sizeof ds);
        }
        return give(&ds.dsBm, sizeof(BITMAP));
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->st.pen ? ToHandle(dc->st.pen->id) : nullptr;
    case OBJ_BRUSH: return dc->st.brush ? ToHandle(dc->st.brush->id) : nullptr;
    case OBJ_FONT: return dc->st.font ? ToHandle(dc->st.font->id) : nullptr;
    case OBJ_BITMAP: return dc->bitmap ? ToHandle(dc->bitmap->id) : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// ---------------------------------------------------------------- attributes

#define WCE_DC_ATTRIBUTE(Type, Getter, Setter, field, bad) \
    Type Setter(HDC hdc, Type value) { \
        std::lock_guard<std::mutex> g(GdiMutex()); \
        auto dc = DcLocked(hdc); \
        if (!dc) return bad; \
        Type old = dc->st.field; \
        dc->st.field = value; \
        return old; \
    } \
    Type Getter(HDC hdc) { \
        std::lock_guard<std::mutex> g(GdiMutex()); \
        auto dc = DcLocked(hdc); \
        return dc ? dc->st.field : bad; \
    }

WCE_DC_ATTRIBUTE(COLORREF, GetTextColor, SetTextColor, text, CLR_INVALID)
WCE_DC_ATTRIBUTE(COLORREF, GetBkColor, SetBkColor, bk, CLR_INVALID)
WCE_DC_ATTRIBUTE(UINT, GetTextAlign, SetTextAlign, align, static_cast<UINT>(-1))
#undef WCE_DC_ATTRIBUTE

static int SetIntAttribute(HDC hdc, int value, int DcState::*field, int lo, int hi, const char* function) {
    if (value < lo || value > hi) {
        Trace(
            1, function,
            ("value " + std::to_string(value) + " outside " + std::to_string(lo) + ".." + std::to_string(hi)).c_str());
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return 0;
    int old = dc->st.*field;
    dc->st.*field = value;
    return old;
}

int SetBkMode(HDC hdc, int mode) {
    return SetIntAttribute(hdc, mode, &DcState::bkMode, TRANSPARENT, OPAQUE, "SetBkMode");
}
int SetROP2(HDC hdc, int mode) { return SetIntAttribute(hdc, mode, &DcState::rop2, R2_BLACK, R2_WHITE, "SetROP2"); }
int SetPolyFillMode(HDC hdc, int mode) {
    return SetIntAttribute(hdc, mode, &DcState::fillMode, ALTERNATE, WINDING, "SetPolyFillMode");
}
int SetStretchBltMode(HDC hdc, int mode) {
    return SetIntAttribute(hdc, mode, &DcState::stretchMode, BLACKONWHITE, HALFTONE, "SetStretchBltMode");
}
int GetBkMode(HDC hdc) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    return dc ? dc->st.bkMode : 0;
}
int GetROP2(HDC hdc) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    return dc ? dc->st.rop2 : 0;
}

static BOOL SetPointAttribute(HDC hdc, int x, int y, LPPOINT old, POINT DcState::*field) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.*field;
    dc->st.*field = POINT{x, y};
    return TRUE;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetPointAttribute(hdc, x, y, old, &DcState::brushOrg); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetPointAttribute(hdc, x, y, old, &DcState::viewport);
}
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) { return SetPointAttribute(hdc, x, y, old, &DcState::pos); }
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->st.viewport;
    return TRUE;
}
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !point) return FALSE;
    *point = dc->st.pos;
    return TRUE;
}

int SaveDC(HDC hdc) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    for (auto* o : std::initializer_list<GdiObject*>{dc->st.pen.get(), dc->st.brush.get(), dc->st.font.get()})
        if (o) ++o->selectedIn;
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return FALSE;
    int n = static_cast<int>(dc->saved.size());
    int index = saved < 0 ? n + saved : saved - 1; // negative: relative to the newest
    if (index < 0 || index >= n) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (int i = n - 1; i > index; --i) {
        LetGoLocked(dc->saved[static_cast<size_t>(i)].pen.get());
        LetGoLocked(dc->saved[static_cast<size_t>(i)].brush.get());
        LetGoLocked(dc->saved[static_cast<size_t>(i)].font.get());
    }
    DcState back = dc->saved[static_cast<size_t>(index)];
    dc->saved.resize(static_cast<size_t>(index));
    // The saved state's references move to the current state.
    LetGoLocked(dc->st.pen.get());
    LetGoLocked(dc->st.brush.get());
    LetGoLocked(dc->st.font.get());
    dc->st = back;
    return TRUE;
}

// ---------------------------------------------------------------- regions and clipping

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_shared<RegionObj>();
    RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    r->region.Add(rc);
    std::lock_guard<std::mutex> g(GdiMutex());
    return reinterpret_cast<HRGN>(ToHandle(AddGdiLocked(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto r = FindAsLocked<RegionObj>(region, Kind::Region);
    if (!r) return FALSE;
    r->region.rects.clear();
    r->region.Add(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto d = FindAsLocked<RegionObj>(dst, Kind::Region);
    auto ra = FindAsLocked<RegionObj>(a, Kind::Region);
    auto rb = mode == RGN_COPY ? ra : FindAsLocked<RegionObj>(b, Kind::Region);
    if (!d || !ra || !rb) return ERROR;
    Region x = ra->region, y = rb->region;
    switch (mode) {
    case RGN_AND: x.IntersectRegion(y); break;
    case RGN_OR:
        for (const RECT& r : y.rects) x.Add(r);
        break;
    case RGN_DIFF: x.SubtractRegion(y); break;
    case RGN_XOR: {
        Region both = x;
        both.IntersectRegion(y);
        for (const RECT& r : y.rects) x.Add(r);
        x.SubtractRegion(both);
        break;
    }
    case RGN_COPY: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
    }
    d->region = x;
    return x.Complexity();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto r = FindAsLocked<RegionObj>(region, Kind::Region);
    if (!r) return ERROR;
    r->region.Offset(dx, dy);
    return r->region.Complexity();
}

int GetRgnBox(HRGN region, LPRECT rect) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto r = FindAsLocked<RegionObj>(region, Kind::Region);
    if (!r || !rect) return ERROR;
    *rect = r->region.Box();
    return r->region.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto r = FindAsLocked<RegionObj>(region, Kind::Region);
    return (r && r->region.Contains(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto r = FindAsLocked<RegionObj>(region, Kind::Region);
    if (!r || !rect) return FALSE;
    Region x = r->region;
    x.Intersect(*rect);
    return x.Empty() ? FALSE : TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto ra = FindAsLocked<RegionObj>(a, Kind::Region);
    auto rb = FindAsLocked<RegionObj>(b, Kind::Region);
    if (!ra || !rb) return FALSE;
    Region x = ra->region, y = rb->region;
    x.SubtractRegion(rb->region);
    y.SubtractRegion(ra->region);
    return (x.Empty() && y.Empty()) ? TRUE : FALSE;
}

int SelectClipRgn(HDC hdc, HRGN region) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return ERROR;
    if (!region) {
        dc->st.hasClip = false;
        dc->st.clip = Region{};
        return SIMPLEREGION;
    }
    auto r = FindAsLocked<RegionObj>(region, Kind::Region);
    if (!r) return ERROR;
    dc->st.hasClip = true;
    dc->st.clip = r->region; // a copy: the region may change or go afterwards
    return EffectiveClipLocked(*dc).Complexity();
}

int GetClipRgn(HDC hdc, HRGN region) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    auto r = FindAsLocked<RegionObj>(region, Kind::Region);
    if (!dc || !r) return -1;
    if (!dc->st.hasClip) return 0;
    r->region = dc->st.clip;
    return 1;
}

int GetClipBox(HDC hdc, LPRECT rect) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !rect) return ERROR;
    Region r = EffectiveClipLocked(*dc);
    *rect = r.Box();
    OffsetRect(rect, -dc->origin.x - dc->st.viewport.x, -dc->origin.y - dc->st.viewport.y);
    return r.Complexity();
}

static int ChangeClip(HDC hdc, int left, int top, int right, int bottom, bool exclude) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return ERROR;
    if (!dc->st.hasClip) {
        // No clip yet: the whole drawing area.
        dc->st.hasClip = true;
        dc->st.clip = Region{};
        dc->st.clip.Add(RECT{-dc->origin.x, -dc->origin.y, dc->surface ? dc->surface->width - dc->origin.x : 0,
                             dc->surface ? dc->surface->height - dc->origin.y : 0});
    }
    RECT r{left + dc->st.viewport.x, top + dc->st.viewport.y, right + dc->st.viewport.x, bottom + dc->st.viewport.y};
    if (exclude) dc->st.clip.Subtract(r);
    else dc->st.clip.Intersect(r);
    return EffectiveClipLocked(*dc).Complexity();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return ChangeClip(hdc, left, top, right, bottom, false);
}
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return ChangeClip(hdc, left, top, right, bottom, true);
}

size_t WceCountGdiObjects() {
    std::lock_guard<std::mutex> g(GdiMutex());
    // Everything but the process-wide stock objects and system colour brushes.
    size_t shared = SysBrushes().size();
    for (auto& o : Stock())
        if (o) ++shared;
    return Table().size() - shared;
}

} // extern "C"

namespace wce {
void RecolourSysBrushes() {
    std::lock_guard<std::mutex> g(GdiMutex());
    for (auto& [index, handle] : SysBrushes())
        if (auto b = FindAsLocked<Brush>(handle, Kind::Brush)) b->color = SysColor(index);
}
} // namespace wce
