// Drawing: pixel rules of shapes, bitmap formats, raster codes, blits, text, window painting,
// pictures and the render tool.
#include "wce_test_support.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "baseutil/zul_process.h"
#include "zultest/zultest.h"

using namespace wcetest;

#if defined(__SANITIZE_THREAD__)
// Pango matches fonts on threads of its own and hands the results over with GLib's futex
// locks, which the race checker cannot see: races reported inside these libraries, between
// their own threads, are not ours. Our drawing state stays fully checked.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\n"
           "race:libcairo.so\n"
           "race:libpango-1.0.so\n"
           "race:libfontconfig.so\n";
}
#endif

namespace {

// A memory DC with a 32-bit top-down DIB section, filled white; bits reachable for checks.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int w, h;
    Canvas(int width, int height, bool bottomUp = false) : w(width), h(height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = bottomUp ? h : -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bm);
        Clear(RGB(255, 255, 255));
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
    void Clear(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, w, h};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // '#' for black, '.' for white, '?' for anything else; one string a row.
    std::vector<std::string> Picture() {
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                row += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[static_cast<size_t>(y) * w + x] = GetPixel(dc, x, y);
        return out;
    }
    // Bounding box of pixels that are not white (empty when none).
    RECT Ink() {
        RECT r{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
};

HFONT MakeFont(const wchar_t* face, int height, int escapement = 0, int weight = FW_NORMAL) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfWeight = weight;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

class GdiTest : public WceTest {
protected:
    void SetUp() override {
        WceTest::SetUp();
        objects = WceCountGdiObjects();
    }
    void TearDown() override {
        WceTest::TearDown();
        EXPECT_EQ(WceCountGdiObjects(), objects) << "GDI objects left behind";
    }
    size_t objects = 0;
};

} // namespace

TEST_F(GdiTest, ShapesFollowThePixelRulesOnAnEightByEightTable) {
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
        std::vector<std::string> expected;
    };
    auto nullBrush = [](HDC dc) { SelectObject(dc, GetStockObject(NULL_BRUSH)); };
    auto blackFill = [](HDC dc) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
    };
    std::vector<Case> cases = {
        {"rectangle outline leaves out nothing inside the box, right and bottom edge out",
         [&](HDC dc) {
             nullBrush(dc);
             Rectangle(dc, 1, 1, 7, 6);
         },
         {"........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".######.", "........", "........"}},
        {"rectangle without pen is one smaller",
         [&](HDC dc) {
             blackFill(dc);
             Rectangle(dc, 1, 1, 7, 6);
         },
         {"........", ".#####..", ".#####..", ".#####..", ".#####..", "........", "........", "........"}},
        {"lines leave out the end pixel",
         [](HDC dc) {
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 7, 7);
             MoveToEx(dc, 0, 7, nullptr);
             LineTo(dc, 5, 7);
             MoveToEx(dc, 7, 0, nullptr);
             LineTo(dc, 7, 3);
         },
         {"#......#", ".#.....#", "..#....#", "...#....", "....#...", ".....#..", "......#.", "#####..."}},
        {"polyline draws every vertex but the last",
         [](HDC dc) {
             POINT p[] = {{1, 1}, {5, 1}, {5, 4}};
             Polyline(dc, p, 3);
         },
         {"........", ".#####..", ".....#..", ".....#..", "........", "........", "........", "........"}},
        {"polygon fill leaves out the right and bottom edge",
         [&](HDC dc) {
             blackFill(dc);
             POINT p[] = {{0, 0}, {7, 0}, {0, 7}};
             Polygon(dc, p, 3);
         },
         {"#######.", "######..", "#####...", "####....", "###.....", "##......", "#.......", "........"}},
        {"polygon with a pen closes its outline",
         [&](HDC dc) {
             nullBrush(dc);
             POINT p[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
             Polygon(dc, p, 4);
         },
         {"........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".######.", "........"}},
        {"filled ellipse touches every side of its box",
         [&](HDC dc) {
             blackFill(dc);
             Ellipse(dc, 0, 0, 8, 8);
         },
         {"..####..", ".######.", "########", "########", "########", "########", ".######.", "..####.."}},
        {"ellipse outline",
         [&](HDC dc) {
             nullBrush(dc);
             Ellipse(dc, 0, 0, 8, 8);
         },
         {"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.", "..####.."}},
        {"set pixel ignores the mix mode",
         [](HDC dc) {
             SetROP2(dc, R2_NOP);
             SetPixel(dc, 2, 3, RGB(0, 0, 0));
             SetPixel(dc, 7, 7, RGB(0, 0, 0));
         },
         {"........", "........", "........", "..#.....", "........", "........", "........", ".......#"}},
    };
    for (const Case& c : cases) {
        Canvas cv(8, 8);
        c.draw(cv.dc);
        EXPECT_EQ(cv.Picture(), c.expected) << c.name;
        SelectObject(cv.dc, GetStockObject(BLACK_PEN));
        SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    }
    Canvas cv(8, 8);
    EXPECT_EQ(SetPixel(cv.dc, 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(cv.dc, 1, 2), RGB(10, 20, 30));
    EXPECT_EQ(SetPixel(cv.dc, 8, 0, RGB(0, 0, 0)), CLR_INVALID); // outside the bitmap
    EXPECT_EQ(GetPixel(cv.dc, -1, 0), CLR_INVALID);
    IntersectClipRect(cv.dc, 0, 0, 4, 4);
    EXPECT_EQ(SetPixel(cv.dc, 5, 5, RGB(0, 0, 0)), CLR_INVALID); // outside the clip
    EXPECT_EQ(GetPixel(cv.dc, 5, 5), CLR_INVALID);
}

TEST_F(GdiTest, BitmapsKeepRowOrderPackingAndColourByteOrder) {
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x00332211u); // COLORREF is 0x00BBGGRR
    EXPECT_EQ(GetRValue(0x00332211u), 0x11);
    EXPECT_EQ(GetBValue(0x00332211u), 0x33);
    {
        // 32-bit bottom-up: the top row is the last in memory, bytes blue, green, red.
        Canvas cv(2, 3, true);
        SetPixel(cv.dc, 1, 0, RGB(0x11, 0x22, 0x33));
        auto* bytes = reinterpret_cast<unsigned char*>(cv.bits);
        const unsigned char* p = bytes + 2 * 8 + 4;
        EXPECT_EQ(p[0], 0x33);
        EXPECT_EQ(p[1], 0x22);
        EXPECT_EQ(p[2], 0x11);
        // Bits written by hand show through the DC.
        unsigned char* q = bytes + 0; // bottom-left pixel
        q[0] = 0xAA;
        q[1] = 0xBB;
        q[2] = 0xCC;
        EXPECT_EQ(GetPixel(cv.dc, 0, 2), RGB(0xCC, 0xBB, 0xAA));
    }
    {
        Canvas cv(2, 3, false); // top-down: the top row first
        SetPixel(cv.dc, 0, 0, RGB(1, 2, 3));
        EXPECT_EQ(cv.bits[0] & 0xFFFFFF, 0x010203u);
    }
    struct Info {
        BITMAPINFOHEADER h;
        DWORD masks[3];
    };
    auto make16 = [](bool bitfields, void** bits) {
        Info info{};
        info.h.biSize = sizeof(BITMAPINFOHEADER);
        info.h.biWidth = 3;  // rows padded to 8 bytes
        info.h.biHeight = 2; // bottom-up
        info.h.biPlanes = 1;
        info.h.biBitCount = 16;
        info.h.biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
    };
    void* raw = nullptr;
    HBITMAP b565 = make16(true, &raw);
    ASSERT_NE(b565, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b565);
    auto* words = static_cast<uint16_t*>(raw);
    struct {
        COLORREF set;
        uint16_t packed;
        COLORREF read;
    } table[] = {
        {RGB(255, 0, 0), 0xF800, RGB(255, 0, 0)},      {RGB(0, 255, 0), 0x07E0, RGB(0, 255, 0)},
        {RGB(0, 0, 255), 0x001F, RGB(0, 0, 255)},      {RGB(255, 255, 255), 0xFFFF, RGB(255, 255, 255)},
        {RGB(0x0F, 0x07, 0x0F), 0x0821, RGB(8, 4, 8)}, // dropped low bits come back from the high ones
    };
    for (auto& t : table) {
        EXPECT_EQ(SetPixel(dc, 2, 0, t.set), t.read);
        EXPECT_EQ(words[4 + 2], t.packed); // top row = second row in memory, 4 words a row
        EXPECT_EQ(GetPixel(dc, 2, 0), t.read);
    }
    words[0] = 0xF800; // bottom-left written by hand
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(b565, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
    SelectObject(dc, old);
    DeleteObject(b565);
    HBITMAP b555 = make16(false, &raw);
    old = SelectObject(dc, b555);
    SetPixel(dc, 0, 1, RGB(0, 255, 0));
    EXPECT_EQ(static_cast<uint16_t*>(raw)[0], 0x03E0); // plain 16 bits are 5-5-5
    SelectObject(dc, old);
    DeleteObject(b555);
    DeleteDC(dc);
}

TEST_F(GdiTest, RasterCodesMixSourcePatternAndDestination) {
    const uint32_t D = 0x00F0A05A, S = 0x00CC33AA, P = 0x0055AA0F; // COLORREFs
    struct {
        const char* name;
        DWORD rop;
        uint32_t expected;
    } table[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCAND", SRCAND, S & D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCERASE", SRCERASE, S & ~D},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S},
        {"NOTSRCERASE", NOTSRCERASE, ~(S | D)},
        {"MERGECOPY", MERGECOPY, P & S},
        {"MERGEPAINT", MERGEPAINT, ~S | D},
        {"PATCOPY", PATCOPY, P},
        {"PATPAINT", PATPAINT, P | ~S | D},
        {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, ~D},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    Canvas src(1, 1);
    SetPixel(src.dc, 0, 0, S);
    HBRUSH pattern = CreateSolidBrush(P);
    for (auto& t : table) {
        Canvas dst(1, 1);
        SetPixel(dst.dc, 0, 0, D);
        HGDIOBJ old = SelectObject(dst.dc, pattern);
        EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, t.rop)) << t.name;
        EXPECT_EQ(GetPixel(dst.dc, 0, 0), t.expected & 0xFFFFFF) << t.name;
        SelectObject(dst.dc, old);
    }
    // MaskBlt: where the mask is set the foreground code (pattern XOR destination), elsewhere a copy.
    {
        Canvas dst(2, 1), src2(2, 1);
        SetPixel(dst.dc, 0, 0, D);
        SetPixel(dst.dc, 1, 0, D);
        SetPixel(src2.dc, 0, 0, S);
        SetPixel(src2.dc, 1, 0, S);
        const unsigned char maskBits[2] = {0x80, 0}; // first pixel set; rows are whole words
        HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
        HGDIOBJ old = SelectObject(dst.dc, pattern);
        EXPECT_TRUE(MaskBlt(dst.dc, 0, 0, 2, 1, src2.dc, 0, 0, mask, 0, 0, 0xCC5A0049));
        EXPECT_EQ(GetPixel(dst.dc, 0, 0), (P ^ D) & 0xFFFFFF);
        EXPECT_EQ(GetPixel(dst.dc, 1, 0), S);
        SelectObject(dst.dc, old);
        DeleteObject(mask);
    }
    // Pen mix modes, pen P over destination D.
    struct {
        int mode;
        uint32_t expected;
    } modes[] = {
        {R2_BLACK, 0},
        {R2_WHITE, 0xFFFFFF},
        {R2_NOP, D},
        {R2_NOT, ~D},
        {R2_COPYPEN, P},
        {R2_NOTCOPYPEN, ~P},
        {R2_MASKPEN, P & D},
        {R2_MERGEPEN, P | D},
        {R2_XORPEN, P ^ D},
        {R2_NOTXORPEN, ~(P ^ D)},
        {R2_MASKNOTPEN, ~P & D},
        {R2_MASKPENNOT, P & ~D},
        {R2_MERGENOTPEN, ~P | D},
        {R2_MERGEPENNOT, P | ~D},
        {R2_NOTMASKPEN, ~(P & D)},
        {R2_NOTMERGEPEN, ~(P | D)},
    };
    HPEN pen = CreatePen(PS_SOLID, 1, P);
    for (auto& m : modes) {
        Canvas dst(2, 1);
        SetPixel(dst.dc, 0, 0, D);
        HGDIOBJ old = SelectObject(dst.dc, pen);
        SetROP2(dst.dc, m.mode);
        MoveToEx(dst.dc, 0, 0, nullptr);
        LineTo(dst.dc, 1, 0);
        EXPECT_EQ(GetPixel(dst.dc, 0, 0), m.expected & 0xFFFFFF) << "mode " << m.mode;
        SelectObject(dst.dc, old);
    }
    DeleteObject(pen);
    DeleteObject(pattern);
}

TEST_F(GdiTest, DrawFocusRectTwiceRestoresThePixels) {
    Canvas cv(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) SetPixel(cv.dc, x, y, RGB(x * 16, y * 20, (x * y) % 256));
    auto before = cv.Pixels();
    RECT r{2, 1, 14, 10};
    ASSERT_TRUE(DrawFocusRect(cv.dc, &r));
    auto once = cv.Pixels();
    EXPECT_NE(once, before);
    EXPECT_EQ(once[5 * 16 + 7], before[5 * 16 + 7]); // inside untouched
    EXPECT_EQ(GetPixel(cv.dc, 2, 1), ~before[1 * 16 + 2] & 0xFFFFFF);
    DrawFocusRect(cv.dc, &r);
    EXPECT_EQ(cv.Pixels(), before);
}

TEST_F(GdiTest, TransparentAlphaAndStretchBlitsGiveTheExpectedPixels) {
    const COLORREF red = RGB(255, 0, 0), key = RGB(255, 0, 255), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    Canvas src(2, 2);
    SetPixel(src.dc, 0, 0, red);
    SetPixel(src.dc, 1, 0, key);
    SetPixel(src.dc, 0, 1, green);
    SetPixel(src.dc, 1, 1, blue);
    {
        Canvas dst(4, 4);
        ASSERT_TRUE(TransparentImage(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, key));
        EXPECT_EQ(GetPixel(dst.dc, 0, 0), red);
        EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(255, 255, 255)); // key colour: destination shows
        EXPECT_EQ(GetPixel(dst.dc, 1, 1), blue);
        // A bitmap as the source, stretched to twice the size.
        ASSERT_TRUE(TransparentImage(dst.dc, 0, 0, 4, 4, src.bm, 0, 0, 2, 2, red));
        EXPECT_EQ(GetPixel(dst.dc, 2, 0), key);
        EXPECT_EQ(GetPixel(dst.dc, 1, 3), green);
        EXPECT_EQ(GetPixel(dst.dc, 0, 0), red); // kept from before: red is now the key
    }
    {
        Canvas dst(4, 4);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
        COLORREF quad[2][2] = {{red, key}, {green, blue}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dst.dc, x, y), quad[y / 2][x / 2]) << x << "," << y;
        // A negative width mirrors.
        ASSERT_TRUE(StretchBlt(dst.dc, 1, 0, -2, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
        EXPECT_EQ(GetPixel(dst.dc, 0, 0), key);
        EXPECT_EQ(GetPixel(dst.dc, 1, 0), red);
        // Shrinking picks whole pixels, no mixing.
        Canvas wide(4, 1), one(2, 1);
        for (int x = 0; x < 4; ++x) SetPixel(wide.dc, x, 0, x % 2 ? blue : red);
        ASSERT_TRUE(StretchBlt(one.dc, 0, 0, 2, 1, wide.dc, 0, 0, 4, 1, SRCCOPY));
        for (int x = 0; x < 2; ++x) EXPECT_TRUE(GetPixel(one.dc, x, 0) == red || GetPixel(one.dc, x, 0) == blue);
    }
    {
        Canvas dst(1, 1), top(1, 1);
        SetPixel(dst.dc, 0, 0, RGB(0, 0, 255));
        SetPixel(top.dc, 0, 0, RGB(200, 100, 0));
        BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
        ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, top.dc, 0, 0, 1, 1, half));
        COLORREF c = GetPixel(dst.dc, 0, 0);
        EXPECT_NEAR(GetRValue(c), 100, 1);
        EXPECT_NEAR(GetGValue(c), 50, 1);
        EXPECT_NEAR(GetBValue(c), 127, 1);
        // Per-pixel alpha: clear leaves the destination, opaque covers it.
        Canvas alpha(2, 1);
        alpha.bits[0] = 0x00FF0000; // alpha 0
        alpha.bits[1] = 0xFF00FF00; // opaque green
        Canvas under(2, 1);
        BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ASSERT_TRUE(AlphaBlend(under.dc, 0, 0, 2, 1, alpha.dc, 0, 0, 2, 1, perPixel));
        EXPECT_EQ(GetPixel(under.dc, 1, 0), RGB(0, 255, 0));
        // Premultiplied red with alpha 0 adds its colour to the white destination: stays white.
        EXPECT_EQ(GetPixel(under.dc, 0, 0), RGB(255, 255, 255));
        EXPECT_FALSE(AlphaBlend(under.dc, 0, 0, 2, 1, alpha.dc, 0, 0, 3, 1, half)); // outside the source
    }
}

TEST_F(GdiTest, TextRendersTheSameEveryTimeAndWrapsAndEllipsizes) {
    HFONT font = MakeFont(L"Tahoma", -13);
    auto draw = [&](Canvas& cv, const wchar_t* text, RECT r, UINT format) {
        HGDIOBJ old = SelectObject(cv.dc, font);
        SetBkMode(cv.dc, TRANSPARENT);
        int h = DrawText(cv.dc, text, -1, &r, format);
        SelectObject(cv.dc, old);
        return h;
    };
    Canvas a(160, 40), b(160, 40), c(160, 40);
    draw(a, L"Station 12 ok", RECT{0, 0, 160, 40}, DT_SINGLELINE);
    draw(b, L"Station 12 ok", RECT{0, 0, 160, 40}, DT_SINGLELINE);
    draw(c, L"Station 13 ok", RECT{0, 0, 160, 40}, DT_SINGLELINE);
    EXPECT_EQ(a.Pixels(), b.Pixels());
    EXPECT_NE(a.Pixels(), c.Pixels());
    // The ink lies within the measured extent.
    SIZE ext{};
    HGDIOBJ old = SelectObject(a.dc, font);
    ASSERT_TRUE(GetTextExtentPoint32(a.dc, L"Station 12 ok", 13, &ext));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(a.dc, &tm));
    SelectObject(a.dc, old);
    RECT ink = a.Ink();
    EXPECT_GT(ink.right, ink.left);
    EXPECT_LE(ink.right, ext.cx + 1);
    EXPECT_LE(ink.bottom, tm.tmHeight);
    EXPECT_EQ(ext.cy, tm.tmHeight);

    // Word wrap: a box as wide as two words takes three words on two lines.
    Canvas m(300, 80);
    old = SelectObject(m.dc, font);
    SIZE two{};
    GetTextExtentPoint32(m.dc, L"alpha beta", 10, &two);
    RECT box{0, 0, two.cx, 0};
    EXPECT_EQ(DrawText(m.dc, L"alpha beta gamma", -1, &box, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(box.bottom, 2 * tm.tmHeight);
    RECT wide{0, 0, 300, 0};
    EXPECT_EQ(DrawText(m.dc, L"alpha beta gamma", -1, &wide, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
    RECT lines{0, 0, 300, 0};
    EXPECT_EQ(DrawText(m.dc, L"one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
    // End ellipsis: the longest start that fits with "..." and nothing else.
    const std::wstring longText = L"Measurement of the northern boundary";
    int width = two.cx;
    std::wstring expected;
    for (size_t n = longText.size(); n-- > 0;) {
        std::wstring candidate = longText.substr(0, n) + L"...";
        SIZE s{};
        GetTextExtentPoint32(m.dc, candidate.c_str(), static_cast<int>(candidate.size()), &s);
        if (s.cx <= width) {
            expected = candidate;
            break;
        }
    }
    SelectObject(m.dc, old);
    ASSERT_FALSE(expected.empty());
    Canvas e1(width + 20, 20), e2(width + 20, 20);
    draw(e1, longText.c_str(), RECT{0, 0, width, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
    draw(e2, expected.c_str(), RECT{0, 0, width, 20}, DT_SINGLELINE);
    EXPECT_EQ(e1.Pixels(), e2.Pixels());
    Canvas s1(200, 20), s2(200, 20); // short text: the ellipsis flag changes nothing
    draw(s1, L"Fits", RECT{0, 0, 200, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
    draw(s2, L"Fits", RECT{0, 0, 200, 20}, DT_SINGLELINE);
    EXPECT_EQ(s1.Pixels(), s2.Pixels());
    DeleteObject(font);
}

TEST_F(GdiTest, FontsComeFromTheRepositoryMappingAndTurnWithTheEscapement) {
    Canvas cv(200, 200);
    auto width = [&](const wchar_t* face, const wchar_t* text) {
        HFONT f = MakeFont(face, -14);
        HGDIOBJ old = SelectObject(cv.dc, f);
        SIZE s{};
        GetTextExtentPoint32(cv.dc, text, static_cast<int>(std::wcslen(text)), &s);
        SelectObject(cv.dc, old);
        DeleteObject(f);
        return s.cx;
    };
    // Courier New is mapped to a fixed-pitch face, Tahoma to a proportional one.
    EXPECT_EQ(width(L"Courier New", L"iiii"), width(L"Courier New", L"MMMM"));
    EXPECT_LT(width(L"Tahoma", L"iiii"), width(L"Tahoma", L"MMMM"));
    EXPECT_GT(width(L"Tahoma", L"MMMM"), 0);
    // Bold is wider.
    HFONT bold = MakeFont(L"Tahoma", -14, 0, FW_BOLD);
    HGDIOBJ old = SelectObject(cv.dc, bold);
    SIZE boldSize{};
    GetTextExtentPoint32(cv.dc, L"MMMM", 4, &boldSize);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFace(cv.dc, LF_FACESIZE, face);
    EXPECT_STREQ(face, L"Tahoma");
    SelectObject(cv.dc, old);
    DeleteObject(bold);
    EXPECT_GT(boldSize.cx, width(L"Tahoma", L"MMMM"));
    // Turned a quarter: the ink of a long line stands upright above the reference point.
    auto ink = [&](int escapement) {
        cv.Clear(RGB(255, 255, 255));
        HFONT f = MakeFont(L"Tahoma", -14, escapement);
        HGDIOBJ o = SelectObject(cv.dc, f);
        SetBkMode(cv.dc, TRANSPARENT);
        TextOut(cv.dc, 100, 150, L"Long line of text", 17);
        SelectObject(cv.dc, o);
        DeleteObject(f);
        return cv.Ink();
    };
    RECT flat = ink(0), up = ink(900);
    EXPECT_GT(flat.right - flat.left, 3 * (flat.bottom - flat.top));
    EXPECT_GT(up.bottom - up.top, 3 * (up.right - up.left));
    EXPECT_LE(up.bottom, 151);
    EXPECT_GE(up.left, 99);
}

namespace {

COLORREF g_paintColor = RGB(0, 0, 255);
int g_paints = 0;

LRESULT CALLBACK PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++g_paints;
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{2, 2, 6, 6};
        HBRUSH b = CreateSolidBrush(g_paintColor);
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

const wchar_t* PaintClass(bool background) {
    static bool done = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = PaintingProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = L"WcePaintWhite";
        RegisterClass(&wc);
        wc.hbrBackground = nullptr;
        wc.lpszClassName = L"WcePaintBare";
        RegisterClass(&wc);
        return true;
    }();
    (void)done;
    return background ? L"WcePaintWhite" : L"WcePaintBare";
}

HWND Top(bool background, RECT r, DWORD style = WS_POPUP | WS_VISIBLE) {
    return CreateWindowEx(0, PaintClass(background), L"paint", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                          nullptr, nullptr, nullptr, nullptr);
}

COLORREF ScreenPixel(int x, int y) {
    HDC s = GetDC(nullptr);
    COLORREF c = GetPixel(s, x, y);
    ReleaseDC(nullptr, s);
    return c;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t BigEndian(const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) | static_cast<unsigned char>(s[at + 3]);
}

} // namespace

TEST_F(GdiTest, WindowsPaintOntoOneScreenClippedToWhatShows) {
    HWND below = Top(true, RECT{10, 10, 70, 50});
    PumpAll();
    EXPECT_EQ(ScreenPixel(10, 10), RGB(255, 255, 255)); // erased with the class background
    EXPECT_EQ(ScreenPixel(13, 13), g_paintColor);       // client (2,2)..(6,6) painted
    g_paintColor = RGB(0, 160, 0);
    HWND above = Top(true, RECT{40, 20, 100, 60});
    PumpAll();
    EXPECT_EQ(ScreenPixel(43, 23), g_paintColor);
    // The lower window's DC draws only where it shows.
    HDC dc = GetDC(below);
    RECT all{0, 0, 60, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    ReleaseDC(below, dc);
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(43, 23), g_paintColor);       // covered: untouched
    EXPECT_EQ(ScreenPixel(50, 55), RGB(255, 255, 255)); // the upper window's background
    // Uncovering the lower window repaints it: its background, then its own painting.
    g_paintColor = RGB(0, 0, 255);
    ShowWindow(above, SW_HIDE);
    PumpAll();
    EXPECT_EQ(ScreenPixel(50, 30), RGB(255, 255, 255)); // formerly covered part erased
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 0, 0));     // not invalid: keeps the red
    EXPECT_NE(ScreenPixel(90, 55), RGB(255, 255, 255)); // outside every window: desktop again
    // A child is clipped to its parent.
    HWND child = CreateWindowEx(0, PaintClass(true), L"c", WS_CHILD | WS_VISIBLE, 50, 30, 40, 40, below, nullptr,
                                nullptr, nullptr);
    PumpAll();
    dc = GetDC(child);
    FillRect(dc, &all, red);
    ReleaseDC(child, dc);
    EXPECT_EQ(ScreenPixel(65, 45), RGB(255, 0, 0));
    EXPECT_NE(ScreenPixel(75, 45), RGB(255, 0, 0)); // beyond the parent's right edge
    DeleteObject(red);
}

TEST_F(GdiTest, WindowWithoutBackgroundKeepsTheOldPixels) {
    HDC s = GetDC(nullptr);
    RECT r{150, 150, 200, 200};
    HBRUSH grey = CreateSolidBrush(RGB(90, 90, 90));
    FillRect(s, &r, grey);
    ReleaseDC(nullptr, s);
    DeleteObject(grey);
    g_paints = 0;
    HWND bare = Top(false, RECT{150, 150, 190, 190});
    PumpAll();
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(ScreenPixel(150, 150), RGB(90, 90, 90));
    EXPECT_EQ(ScreenPixel(153, 153), g_paintColor);
    DestroyWindow(bare);
}

TEST_F(GdiTest, WindowPictureHasTheWindowSizeAndRepeatsByteForByte) {
    auto dir = zultest::FreshDir("png");
    HWND w = Top(true, RECT{5, 7, 5 + 37, 7 + 23});
    auto first = (dir / "a.png").wstring(), second = (dir / "b.png").wstring();
    ASSERT_TRUE(RenderToPng(w, first.c_str()));
    ASSERT_TRUE(RenderToPng(w, second.c_str()));
    std::string a = ReadFile(dir / "a.png"), b = ReadFile(dir / "b.png");
    ASSERT_GT(a.size(), 24u);
    EXPECT_EQ(a.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(a, 16), 37u);
    EXPECT_EQ(BigEndian(a, 20), 23u);
    EXPECT_EQ(a, b);
    ShowWindow(w, SW_HIDE);
    EXPECT_FALSE(RenderToPng(w, first.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ShowWindow(w, SW_SHOW);
    auto bad = (dir / "missing" / "x.png").wstring();
    EXPECT_FALSE(RenderToPng(w, bad.c_str()));
    EXPECT_FALSE(RenderToPng(nullptr, first.c_str()));
}

TEST_F(GdiTest, ObjectsShareTheWindowHandleCounterAndGoAway) {
    HWND w = Top(true, RECT{0, 0, 10, 10});
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    HWND w2 = Top(true, RECT{0, 0, 10, 10});
    auto id = [](const void* h) { return reinterpret_cast<uintptr_t>(h); };
    EXPECT_LT(id(w), id(pen));
    EXPECT_LT(id(pen), id(brush));
    EXPECT_LT(id(brush), id(w2));
    EXPECT_LE(id(w2), 0x7FFFFFFFu);
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetObjectType(w), 0u); // a window is no GDI object
    // A selected object goes only when its DC lets go of it.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), static_cast<HGDIOBJ>(pen));
    SelectObject(dc, old);
    EXPECT_EQ(GetObjectType(pen), 0u);
    // A bitmap sits in one memory DC at a time.
    HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
    HDC other = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    EXPECT_EQ(SelectObject(other, bm), nullptr);
    SelectObject(dc, oldBm);
    DeleteDC(other);
    DeleteDC(dc);
    DeleteObject(bm);
    DeleteObject(brush);
}

TEST_F(GdiTest, RegionsClipAndCombine) {
    HRGN a = CreateRectRgn(0, 0, 6, 6), b = CreateRectRgn(3, 3, 8, 8), c = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(c, a, b, RGN_AND), SIMPLEREGION);
    RECT box{};
    GetRgnBox(c, &box);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(CombineRgn(c, a, b, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(c, 1, 5));
    EXPECT_FALSE(PtInRegion(c, 4, 4));
    EXPECT_EQ(CombineRgn(c, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(c, 7, 7));
    EXPECT_FALSE(PtInRegion(c, 4, 4));
    Canvas cv(8, 8);
    SelectClipRgn(cv.dc, c);
    cv.Clear(RGB(0, 0, 0));
    SelectClipRgn(cv.dc, nullptr); // reading is clipped too
    auto pic = cv.Picture();
    EXPECT_EQ(pic[4], "###...##");
    EXPECT_EQ(pic[0], "######..");
    cv.Clear(RGB(255, 255, 255));
    ExcludeClipRect(cv.dc, 2, 2, 4, 4);
    cv.Clear(RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(cv.dc, 2, 2), CLR_INVALID);
    SelectClipRgn(cv.dc, nullptr);
    EXPECT_EQ(cv.Picture()[2], "##..####");
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(c);
}

TEST_F(GdiTest, ScreensRegisterByNameAndTheToolRendersThem) {
    WceRegisterSampleScreens();
    EXPECT_GE(WceCountScreens(), 3u);
    EXPECT_FALSE(WceRegisterScreen(L"sample-text", [] { return static_cast<HWND>(nullptr); }));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WceCreateScreen(L"no such screen"), nullptr);
    HWND s = WceCreateScreen(L"sample-shapes");
    ASSERT_NE(s, nullptr);
    RECT r{};
    GetWindowRect(s, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
    DestroyWindow(s);

    auto dir = zultest::FreshDir("render");
    auto out = dir / "shapes.png";
    zul_util::TRunOptions opt;
    opt.timeoutMs = 30000;
    int code = -1;
    ASSERT_TRUE(zul_util::RunProcess(opt, L"wcerender",
                                     {L"--profile", L"qvga", L"sample-shapes", out.wstring().c_str()}, &code));
    EXPECT_EQ(code, 0);
    std::string png = ReadFile(out);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(BigEndian(png, 16), 320u);
    EXPECT_EQ(BigEndian(png, 20), 240u);
    ASSERT_TRUE(zul_util::RunProcess(opt, L"wcerender", {L"no-such-screen", out.wstring().c_str()}, &code));
    EXPECT_EQ(code, 1);
}

TEST_F(GdiTest, WorkerDrawsIntoItsOwnBitmapWhileTheUserInterfacePaints) {
    auto picture = [] {
        Canvas cv(64, 32);
        HFONT f = MakeFont(L"Tahoma", -12);
        HGDIOBJ old = SelectObject(cv.dc, f);
        Ellipse(cv.dc, 2, 2, 30, 30);
        TextOut(cv.dc, 32, 8, L"W1", 2);
        SelectObject(cv.dc, old);
        DeleteObject(f);
        return cv.Pixels();
    };
    const auto reference = picture();
    std::atomic<bool> same{true};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            if (picture() != reference) same = false;
    });
    HWND w = Top(true, RECT{0, 0, 80, 60});
    for (int i = 0; i < 20; ++i) {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        HDC dc = GetDC(w);
        TextOut(dc, 0, 0, L"UI", 2);
        ReleaseDC(w, dc);
    }
    worker.join();
    EXPECT_TRUE(same.load());
}

TEST_F(GdiTest, WithoutARequestOrADisplayTheScreenStaysHeadless) {
    const char* keptVar = std::getenv("ZUL_X11_SCREEN");
    const char* keptDisplay = std::getenv("DISPLAY");
    std::string var = keptVar ? keptVar : "", display = keptDisplay ? keptDisplay : "";
    unsetenv("ZUL_X11_SCREEN");
    EXPECT_FALSE(WceShowScreenWindow());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    setenv("ZUL_X11_SCREEN", "1", 1);
    setenv("DISPLAY", ":97", 1); // nobody there
    EXPECT_FALSE(WceShowScreenWindow());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    if (keptVar) setenv("ZUL_X11_SCREEN", var.c_str(), 1);
    else unsetenv("ZUL_X11_SCREEN");
    if (keptDisplay) setenv("DISPLAY", display.c_str(), 1);
    else unsetenv("DISPLAY");
    // Drawing goes on as before.
    ASSERT_NE(Top(true, RECT{0, 0, 20, 20}), nullptr);
    PumpAll();
    EXPECT_EQ(ScreenPixel(0, 0), RGB(255, 255, 255));
}
