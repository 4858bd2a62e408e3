// Drawing state: surfaces, GDI objects, device contexts and regions. One mutex (GdiMutex)
// guards all of it; it is taken after the window state's mutex, never before it, and no
// window procedure runs while it is held.
#pragma once

#include <cairo.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win32ce/win32ce.h"
#include "win32ce/wce_gdi.h"

namespace wce {

// A set of disjoint rectangles.
struct Region {
    std::vector<RECT> rects;
    bool Empty() const { return rects.empty(); }
    RECT Box() const;
    bool Contains(int x, int y) const;
    void Add(const RECT& r); // union
    void Subtract(const RECT& r);
    void Intersect(const RECT& r);
    void IntersectRegion(const Region& other);
    void SubtractRegion(const Region& other);
    void Offset(int dx, int dy);
    int Complexity() const { return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }
};

// Pixels of a bitmap or of the screen: a cairo image (RGB24, 0x00RRGGBB) that is the drawing
// copy; a DIB section keeps its own bits in its format, copied in before and out after a draw.
struct Surface {
    int width = 0, height = 0;
    cairo_surface_t* image = nullptr;
    bool mono = false; // 1 bit per pixel: black or white only
    // DIB section bits (owned), or null
    std::vector<unsigned char> dib;
    int dibBits = 0; // 1, 16, 24 or 32
    bool dibBottomUp = false;
    int dibStride = 0;
    DWORD masks[3] = {0, 0, 0};   // 16-bit channel masks
    std::vector<RGBQUAD> palette; // 1-bit
    ~Surface();
    uint32_t* Row(int y) {
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image) +
                                           y * cairo_image_surface_get_stride(image));
    }
    uint32_t Decode(int x, int y) const; // one DIB pixel as 0x00RRGGBB
    void Encode(int x, int y, uint32_t pixel);
    void SyncIn();                        // DIB bits -> drawing copy
    void SyncOut();                       // drawing copy -> DIB bits
    uint8_t DibAlpha(int x, int y) const; // alpha byte of a 32-bit DIB pixel (255 otherwise)
};
std::shared_ptr<Surface> NewSurface(int width, int height);

enum class Kind { Pen, Brush, Font, Bitmap, Region, Dc };

struct GdiObject {
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    uint32_t id = 0;
    bool stock = false;
    int selectedIn = 0; // device contexts holding it (bitmaps: at most one)
    bool deletePending = false;
};

struct Pen : GdiObject {
    Pen() : GdiObject(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush : GdiObject {
    Brush() : GdiObject(Kind::Brush) {}
    int style = BS_SOLID;
    COLORREF color = 0;
    std::shared_ptr<Surface> pattern; // BS_PATTERN: a copy of the bitmap
};

struct Font : GdiObject {
    Font() : GdiObject(Kind::Font) {}
    LOGFONT log{};
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(Kind::Bitmap) {}
    std::shared_ptr<Surface> surface;
    bool dibSection = false;
};

struct RegionObj : GdiObject {
    RegionObj() : GdiObject(Kind::Region) {}
    Region region;
};

struct DcState {
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT align = TA_LEFT | TA_TOP;
    int fillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    POINT brushOrg{0, 0};
    POINT viewport{0, 0}; // logical origin shift (device = logical + viewport)
    POINT pos{0, 0};
    bool hasClip = false;
    Region clip; // user clip, device coordinates of the DC
};

struct Dc : GdiObject {
    Dc() : GdiObject(Kind::Dc) {}
    bool memory = false;
    uint32_t hwnd = 0; // window DCs
    DWORD thread = 0;
    std::shared_ptr<Surface> surface; // the screen or the selected bitmap
    std::shared_ptr<Bitmap> bitmap;   // memory DCs: the selected bitmap
    uint32_t ownBitmap = 0;           // memory DCs: their first one-pixel bitmap, gone with them
    POINT origin{0, 0};               // where the DC's (0,0) is on the surface
    Region visible;                   // window DCs: the visible part, surface coordinates
    bool paint = false;               // made by BeginPaint
    DcState st;
    std::vector<DcState> saved;
};

std::mutex& GdiMutex();
// Live object of a kind under the GDI mutex, or null (last error set).
std::shared_ptr<GdiObject> FindGdiLocked(const void* handle);
template <class T>
std::shared_ptr<T> FindAsLocked(const void* handle, Kind kind) {
    auto o = FindGdiLocked(handle);
    return (o && o->kind == kind) ? std::static_pointer_cast<T>(o) : nullptr;
}
// Adds an object, its handle from the window handle counter (takes the window mutex).
uint32_t AddGdiLocked(std::shared_ptr<GdiObject> object);
void RemoveGdiLocked(uint32_t id);
std::shared_ptr<Font> DefaultFontLocked();
std::shared_ptr<GdiObject> StockLocked(int index); // null past the stock objects
// A DC lets go of a selected object; a deleted object goes with its last DC.
void LetGoLocked(GdiObject* object);
// A new DC's pen, brush and font; and, when the DC goes, the release of all it holds.
void SelectDefaultsLocked(Dc& dc);
void ReleaseDcLocked(Dc& dc);

// The screen image, made at the display profile's size on first use.
std::shared_ptr<Surface> ScreenLocked(int width, int height);
// Screen size from the window state (takes the window mutex; call without the GDI mutex).
void ScreenSize(int* width, int* height);

// The area a DC draws to (surface coordinates): visible part, user clip, surface bounds.
Region EffectiveClipLocked(const Dc& dc);

// Colour conversions between COLORREF and the drawing copy's 0x00RRGGBB.
inline uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ToColorRef(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
COLORREF SysColor(int index);
// A colour set by SetSysColors for the index; false when it keeps its built-in value.
bool SetSysColorOf(int index, COLORREF* out);
// The cached system brushes take the system colours as they are now.
void RecolourSysBrushes();

// Text (wce_gdi_text.cpp)
void DrawTextLineLocked(Dc& dc, int x, int y, const std::wstring& text, const Font& font, COLORREF color,
                        const Region& clip);
SIZE MeasureLocked(const Font& font, const std::wstring& text);
void FontMetricsLocked(const Font& font, TEXTMETRIC* tm);

// Window DCs (wce_gdi_paint.cpp): the visible part of a window, device origin.
bool WindowDcGeometry(HWND hwnd, bool client, POINT* origin, Region* visible);
// Desktop parts that were uncovered: painted with the desktop colour before the screen is read.
void PaintUncoveredDesktop();

} // namespace wce
