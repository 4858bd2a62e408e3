// System colours set by the program: read back with or without the device's index flag, the
// system brushes follow, top-level windows are told, and a bad index changes nothing.
#include "wce_test_support.h"

using namespace wcetest;

namespace {
class SysColorsTest : public WceTest {
protected:
    void SetUp() override {
        WceTest::SetUp();
        for (int i : kIndexes) m_saved.push_back(GetSysColor(i));
    }
    void TearDown() override {
        SetSysColors(static_cast<int>(m_saved.size()), kIndexes, m_saved.data());
        WceTest::TearDown();
    }
    static constexpr int kIndexes[3] = {COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_WINDOWTEXT};
    std::vector<COLORREF> m_saved;
};

COLORREF BrushColour(HBRUSH b) {
    LOGBRUSH lb{};
    return GetObject(b, sizeof lb, &lb) == sizeof lb ? lb.lbColor : CLR_INVALID;
}
} // namespace

TEST_F(SysColorsTest, SetColoursAreReadBackAndRecolourTheSystemBrushes) {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    HWND top = MakeTop();
    PumpAll();
    Journal::Get().Clear();
    const int idx[3] = {COLOR_BTNFACE | SYS_COLOR_INDEX_FLAG, COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG, COLOR_WINDOWTEXT};
    const COLORREF col[3] = {0x7FFEFF, 0x0A92DF, 0x515151};
    ASSERT_TRUE(SetSysColors(3, idx, col));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0x7FFEFFu);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE | SYS_COLOR_INDEX_FLAG), 0x7FFEFFu);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x0A92DFu);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0x515151u);
    // The brush handed out before keeps its handle and takes the new colour.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    EXPECT_EQ(BrushColour(face), 0x7FFEFFu);
    EXPECT_EQ(BrushColour(GetSysColorBrush(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG)), 0x0A92DFu);
    PumpAll();
    EXPECT_EQ(Journal::Get().Of(top, {WM_SYSCOLORCHANGE}).size(), 1u);
}

TEST_F(SysColorsTest, AnUnknownIndexOrMissingArraysChangeNothing) {
    COLORREF before = GetSysColor(COLOR_BTNFACE);
    const int idx[2] = {COLOR_BTNFACE, 99};
    const COLORREF col[2] = {0x123456, 0x654321};
    EXPECT_FALSE(SetSysColors(2, idx, col));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), before);
    EXPECT_FALSE(SetSysColors(1, nullptr, col));
    EXPECT_FALSE(SetSysColors(-1, idx, col));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), before);
    EXPECT_TRUE(SetSysColors(0, nullptr, nullptr));
}
