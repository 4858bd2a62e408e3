// Picture files read into bitmaps: the depths and row orders the devices wrote, and files
// that are not whole pictures.
#include "wce_test_support.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "zultest/zultest.h"

namespace {

struct TBmp {
    int width, height; // height < 0: rows from the top
    int bits;
    uint32_t compression = 0;
    std::vector<uint32_t> extra; // palette entries or colour masks after the header
    std::vector<uint8_t> rows;   // as stored, padded to four bytes
};

void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::wstring Write(const TBmp& p, size_t cut = 0) {
    std::vector<uint8_t> b;
    const uint32_t dataAt = 54 + 4 * static_cast<uint32_t>(p.extra.size());
    Put(b, 0x4D42, 2);
    Put(b, dataAt + static_cast<uint32_t>(p.rows.size()), 4);
    Put(b, 0, 4);
    Put(b, dataAt, 4);
    Put(b, 40, 4);
    Put(b, static_cast<uint32_t>(p.width), 4);
    Put(b, static_cast<uint32_t>(p.height), 4);
    Put(b, 1, 2);
    Put(b, static_cast<uint32_t>(p.bits), 2);
    Put(b, p.compression, 4);
    for (int i = 0; i < 3; ++i) Put(b, 0, 4);
    Put(b, p.bits <= 8 ? static_cast<uint32_t>(p.extra.size()) : 0, 4); // colours used
    Put(b, 0, 4);
    for (uint32_t e : p.extra) Put(b, e, 4);
    b.insert(b.end(), p.rows.begin(), p.rows.end());
    b.resize(b.size() - cut);
    static int n = 0;
    const auto path = zultest::FreshDir("dib") / ("p" + std::to_string(++n) + ".bmp");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path.wstring();
}

std::vector<COLORREF> Pixels(HBITMAP bmp, int w, int h) {
    std::vector<COLORREF> out;
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(GetPixel(mem, x, y));
    SelectObject(mem, old);
    DeleteDC(mem);
    return out;
}

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

TEST(DibFile, DepthsAndRowOrdersGiveTheSamePicture) {
    // Top row red, green; bottom row blue, white.
    const std::vector<COLORREF> want{kRed, kGreen, kBlue, kWhite};
    struct Case {
        const char* what;
        TBmp bmp;
    };
    const Case cases[] = {
        {"24 bits, bottom-up", {2, 2, 24, 0, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}}},
        {"24 bits, top-down", {2, -2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}}},
        {"8 bits with a palette", {2, 2, 8, 0, {0xFF0000, 0xFF, 0xFF00, 0xFFFFFF}, {1, 3, 0, 0, 0, 2, 0, 0}}},
        {"16 bits 5-6-5", {2, -2, 16, 3, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}}},
        {"1 bit", {2, -2, 1, 0, {0x0000FF, 0xFF0000}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP b = SHLoadDIBitmap(Write(c.bmp).c_str());
        ASSERT_NE(b, nullptr);
        BITMAP bm{};
        GetObject(b, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, 2);
        EXPECT_EQ(bm.bmHeight, 2);
        std::vector<COLORREF> got = Pixels(b, 2, 2);
        if (c.bmp.bits == 1) EXPECT_EQ(got, (std::vector<COLORREF>{kBlue, kRed, kRed, kBlue}));
        else EXPECT_EQ(got, want);
        DeleteObject(b);
    }
}

TEST(DibFile, FilesThatAreNoWholePictureGiveNothing) {
    const TBmp good{2, 2, 24, 0, {}, std::vector<uint8_t>(16, 0)};
    struct Case {
        const char* what;
        std::wstring path;
        DWORD error;
    };
    TBmp rle = good;
    rle.compression = 1;
    TBmp huge = good;
    huge.width = 100000;
    const Case cases[] = {
        {"missing", L"/no/such/picture.bmp", ERROR_FILE_NOT_FOUND},
        {"rows cut short", Write(good, 5), ERROR_BAD_FORMAT},
        {"run-length coded", Write(rle), ERROR_BAD_FORMAT},
        {"wider than any screen", Write(huge), ERROR_BAD_FORMAT},
        {"header only", Write(good, 16), ERROR_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(SHLoadDIBitmap(c.path.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

} // namespace
