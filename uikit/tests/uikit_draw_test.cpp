// The scheme's system colours, the background pattern tile and outlined text.
#include "uikit/dlgdraw.h"
#include "uikit/zulcolors.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {

int g_colourChanges = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SYSCOLORCHANGE) ++g_colourChanges;
    return DefWindowProc(h, m, w, l);
}

class Drawing : public UiTest {
protected:
    void TearDown() override {
        SetColorScheme(0);
        UiTest::TearDown();
    }
};

} // namespace

TEST_F(Drawing, SchemeSetsTheSixSystemColoursAndOnlyWhenTheyDiffer) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = L"ColourCounter";
        ASSERT_TRUE(RegisterClass(&wc));
        registered = true;
    }
    HWND top = CreateWindowEx(0, L"ColourCounter", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    SetColorScheme(2);
    EXPECT_EQ(GetSysColor(COLOR_SCROLLBAR), 0xFFE5CAu);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xFFE5CAu);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0xFFCC99u);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), 0x000000u);
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), 0xC0C0C0u);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0x515151u);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    g_colourChanges = 0;
    // Already in force: no change is broadcast.
    EXPECT_TRUE(ApplySystemColors());
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(g_colourChanges, 0);
    // One colour changed behind the framework's back: all six set again, in one change.
    const int idx = COLOR_HIGHLIGHT;
    const COLORREF other = 0x123456;
    SetSysColors(1, &idx, &other);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    g_colourChanges = 0;
    EXPECT_TRUE(ApplySystemColors());
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(g_colourChanges, 1);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0xFFCC99u);
    SetColorScheme(4);
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), 0x008080u);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0x515151u);
    DestroyWindow(top);
}

TEST_F(Drawing, PatternIsTiledFromTheTopLeftAndClippedToTheRectangle) {
    const COLORREF white = RGB(255, 255, 255), dot = RGB(0x60, 0x60, 0x60);
    TCanvas c(40, 40, white);
    RECT r{2, 2, 30, 30};
    ASSERT_TRUE(TileBackgroundPattern(c.dc, &r));
    EXPECT_EQ(GetPixel(c.dc, 2, 2), white); // the tile's key colour stays see-through
    EXPECT_EQ(GetPixel(c.dc, 3, 3), dot);   // first tile
    EXPECT_EQ(GetPixel(c.dc, 19, 19), dot); // second tile, second row
    EXPECT_EQ(GetPixel(c.dc, 29, 29), dot);
    EXPECT_EQ(GetPixel(c.dc, 31, 31), white); // the second tile's dot beyond the rectangle
    RECT ink = c.Ink(white, 40, 40);
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.right, 29);
    EXPECT_LE(ink.bottom, 29);
    EXPECT_FALSE(TileBackgroundPattern(c.dc, nullptr));
}

TEST_F(Drawing, OutlinedTextHasBothColoursOnATransparentBackground) {
    const COLORREF grey = RGB(128, 128, 128), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    {
        TCanvas c(120, 40, grey);
        DrawOutlinedText(c.dc, 10, 10, L"Point 12", -1, nullptr, white, black);
        EXPECT_GT(c.Count(white, 120, 40), 0);
        EXPECT_GT(c.Count(black, 120, 40), 0);
        EXPECT_EQ(GetPixel(c.dc, 0, 0), grey);
        // The outline reaches one pixel beyond the plain text on every side.
        TCanvas plain(120, 40, grey);
        SetBkMode(plain.dc, TRANSPARENT);
        SetTextColor(plain.dc, white);
        ExtTextOut(plain.dc, 10, 10, 0, nullptr, L"Point 12", 8, nullptr);
        RECT ink = c.Ink(grey, 120, 40), text = plain.Ink(grey, 120, 40);
        EXPECT_EQ(ink.left, text.left - 1);
        EXPECT_EQ(ink.top, text.top - 1);
        EXPECT_EQ(ink.right, text.right + 1);
        EXPECT_EQ(ink.bottom, text.bottom + 1);
    }
    {
        // Clipped: nothing outside the rectangle.
        TCanvas c(120, 40, grey);
        RECT clip{10, 10, 30, 40};
        DrawOutlinedText(c.dc, 10, 10, L"Point 12", 5, &clip, white, black);
        RECT ink = c.Ink(grey, 120, 40);
        EXPECT_GE(ink.left, 10);
        EXPECT_LT(ink.right, 30);
    }
}

TEST_F(Drawing, OutlinedTextIsPlacedByTheStyleInTheRectangle) {
    const COLORREF grey = RGB(128, 128, 128);
    RECT box{10, 5, 190, 55};
    auto inkOf = [&](UINT flags) {
        TCanvas c(200, 60, grey);
        TOutlinedTextStyle st;
        st.flags = flags;
        DrawOutlinedTextInRect(c.dc, L"Stake", -1, &box, st);
        return c.Ink(grey, 200, 60);
    };
    RECT left = inkOf(DT_LEFT), centre = inkOf(DT_CENTER | DT_VCENTER), right = inkOf(DT_RIGHT);
    const LONG w = left.right - left.left;
    EXPECT_GE(left.left, 10); // clipped to the rectangle
    EXPECT_LE(left.left, 12);
    EXPECT_EQ(right.right - right.left, w);
    EXPECT_NEAR(right.right, 190, 3);
    EXPECT_NEAR((centre.left + centre.right) / 2, 100, 3);
    EXPECT_NEAR((centre.top + centre.bottom) / 2, 30, 4);
    EXPECT_LT(left.top, centre.top);
}
