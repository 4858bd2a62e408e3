#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"
#include "uikit/menuwnd.h"

namespace {
std::atomic<int> g_menuWindows{0};

HBITMAP FromCairo(cairo_surface_t* s) {
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<unsigned char> bits(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        std::copy_n(data + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(w) * 4,
                    bits.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * static_cast<size_t>(w) * 4));
    return CreateBitmap(w, h, 1, 32, bits.data());
}
} // namespace

int CountMenuWindow(bool add) {
    const int n = add ? ++g_menuWindows : --g_menuWindows;
    if (n < 0) zul_AssertFailed(".\\menuwnd", __LINE__, L"more menu windows closed than opened");
    return n;
}

HBITMAP LoadImageFile(const wchar_t* path) {
    if (!path || !*path) return nullptr;
    const std::string utf8 = zul_text::ToUtf8(zul_text::CZulString(path)).str();
    cairo_surface_t* s = cairo_image_surface_create_from_png(utf8.c_str());
    HBITMAP b = FromCairo(s);
    if (s) cairo_surface_destroy(s);
    // Not a PNG: the device's own bitmap files (splash pictures, backgrounds).
    if (!b) b = SHLoadDIBitmap(path);
    if (!b) zul_LogW(2, L"picture %s cannot be read", path);
    return b;
}

void DrawBitmapStretched(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, BOOL dimmed) {
    if (!dc || !bitmap) return;
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm)) return;
    if (width < 0) width = bm.bmWidth;
    if (height < 0) height = bm.bmHeight;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    if (dimmed) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
        AlphaBlend(dc, x, y, width, height, mem, 0, 0, bm.bmWidth, bm.bmHeight, blend);
    } else {
        StretchBlt(dc, x, y, width, height, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
}

BOOL TransImageDraw(HDC dst, int x, int y, int width, int height, HGDIOBJ source, int xSrc, int ySrc, int wSrc,
                    int hSrc, BOOL stretch) {
    const DWORD kind = source ? GetObjectType(source) : 0;
    if (kind == OBJ_DC || kind == OBJ_MEMDC)
        return BitBlt(dst, x, y, width, height, static_cast<HDC>(source), xSrc, ySrc, SRCCOPY);
    if (kind != OBJ_BITMAP) {
        zul_AssertFailed(".\\menuwnd", __LINE__, L"neither a bitmap nor a device context");
        return FALSE;
    }
    HDC mem = CreateCompatibleDC(dst);
    HGDIOBJ old = SelectObject(mem, source);
    const BOOL ok = stretch ? StretchBlt(dst, x, y, width, height, mem, xSrc, ySrc, wSrc, hSrc, SRCCOPY)
                            : BitBlt(dst, x, y, width, height, mem, xSrc, ySrc, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok;
}

void DrawBitmapCentred(HDC dc, HBITMAP bitmap, const RECT& area, int inset) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    int w = bm.bmWidth - 2 * inset, h = bm.bmHeight - 2 * inset;
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    if (aw <= 0 || ah <= 0 || w <= 0 || h <= 0) return;
    if (h > ah) {
        w = w * ah / h;
        h = ah;
    }
    if (w > aw) {
        h = h * aw / w;
        w = aw;
    }
    DrawBitmapStretched(dc, area.left + (aw - w) / 2, area.top + (ah - h) / 2, w, h, bitmap, FALSE);
}
