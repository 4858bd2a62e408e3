#include "jpegcodec/jpeg_interface.h"
#include "jpegcodec_testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "baseutil/zul_library.h"
#include "win32ce/win32ce.h"
#include "zultest/zultest.h"

namespace {

// The library as the menus load it: by name, through its two entries.
class Jpeg : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zul_util::GetLibraryFunction(m_module, m_create, L"Create_JpegInterface_ExplicitLoading",
                                                 L"jpegcodec.dll"));
        m_destroy = reinterpret_cast<DestroyJpegInterfaceFn>(
            zul_util::GetLibraryProc(m_module, kDestroyJpegInterfaceEntry, L"jpegcodec.dll"));
        ASSERT_NE(m_destroy, nullptr);
        m_jpeg = m_create();
        ASSERT_NE(m_jpeg, nullptr);
        m_dir = zultest::FreshDir("jpeg");
    }
    void TearDown() override {
        if (m_jpeg) m_destroy(m_jpeg);
        if (m_module) zul_util::FreeLibraryHandle(m_module);
    }
    static SIZE SizeOf(HBITMAP b) {
        BITMAP bm{};
        GetObject(b, sizeof bm, &bm);
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
    zul_util::ZulModule m_module = nullptr;
    CreateJpegInterfaceFn m_create = nullptr;
    DestroyJpegInterfaceFn m_destroy = nullptr;
    IJpegInterface* m_jpeg = nullptr;
    std::filesystem::path m_dir;
};

TEST_F(Jpeg, DecodesAtEachScaleToTheNextWholePixel) {
    const auto file = m_dir / "banner.jpeg";
    ASSERT_TRUE(jpegtest::WriteJpeg(file, 100, 37));
    EXPECT_EQ(m_jpeg->GetWidth(), 0);
    ASSERT_TRUE(m_jpeg->LoadFile(file.wstring().c_str()));
    EXPECT_EQ(m_jpeg->GetWidth(), 100);
    EXPECT_EQ(m_jpeg->GetHeight(), 37);
    struct Case {
        int scale;
        long w, h;
    };
    for (const Case c : {Case{1, 100, 37}, Case{2, 50, 19}, Case{4, 25, 10}, Case{8, 13, 5}}) {
        HBITMAP b = m_jpeg->Decode(c.scale, 1000, 1000);
        ASSERT_NE(b, nullptr) << c.scale;
        const SIZE s = SizeOf(b);
        EXPECT_EQ(s.cx, c.w) << c.scale;
        EXPECT_EQ(s.cy, c.h) << c.scale;
        // The colours survive: red on the left, blue on the right.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b);
        const COLORREF left = GetPixel(dc, 1, s.cy / 2), right = GetPixel(dc, s.cx - 2, s.cy / 2);
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_GT(GetRValue(left), 180) << c.scale;
        EXPECT_LT(GetBValue(left), 60) << c.scale;
        EXPECT_GT(GetBValue(right), 180) << c.scale;
        EXPECT_LT(GetRValue(right), 60) << c.scale;
        DeleteObject(b);
    }
    // Other scales, and a bitmap larger than the bound, give nothing.
    EXPECT_EQ(m_jpeg->Decode(3, 1000, 1000), nullptr);
    EXPECT_EQ(m_jpeg->Decode(16, 1000, 1000), nullptr);
    EXPECT_EQ(m_jpeg->Decode(1, 99, 37), nullptr);
    EXPECT_EQ(m_jpeg->Decode(2, 50, 18), nullptr);
    HBITMAP fits = m_jpeg->Decode(2, 50, 19);
    EXPECT_NE(fits, nullptr);
    DeleteObject(fits);
}

TEST_F(Jpeg, AFileThatDoesNotLoadKeepsThePreviousPicture) {
    EXPECT_EQ(m_jpeg->Decode(1, 1000, 1000), nullptr); // nothing loaded yet
    const auto good = m_dir / "good.jpeg";
    ASSERT_TRUE(jpegtest::WriteJpeg(good, 16, 8));
    ASSERT_TRUE(m_jpeg->LoadFile(good.wstring().c_str()));
    const auto bad = m_dir / "bad.jpeg";
    zultest::WriteFileBytes(bad, "\xFF\xD8 this is not a picture");
    const auto cut = m_dir / "cut.jpeg";
    zultest::WriteFileBytes(cut, zultest::ReadFileBytes(good).substr(0, 20));
    for (const auto& p : {bad, cut, m_dir / "missing.jpeg"}) {
        EXPECT_FALSE(m_jpeg->LoadFile(p.wstring().c_str())) << p;
        EXPECT_EQ(m_jpeg->GetWidth(), 16);
        EXPECT_EQ(m_jpeg->GetHeight(), 8);
    }
    EXPECT_FALSE(m_jpeg->LoadFile(nullptr));
    HBITMAP b = m_jpeg->Decode(1, 16, 8);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SizeOf(b).cx, 16);
    DeleteObject(b);
}

} // namespace
