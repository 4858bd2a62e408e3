#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "uikit/waitcursor.h"
#include "uikit_test_support.h"

namespace {

std::wstring TextOf(HWND window) {
    wchar_t text[64] = {};
    if (window) GetWindowText(window, text, 64);
    return text;
}

// The thread runs for each test; the watchdog rests unless a test wakes it.
class WaitCursor : public uitestsupport::UiTest {
protected:
    void SetUp() override {
        uitestsupport::UiTest::SetUp();
        LoadWaitCursorFrames(0);
        SetWaitCursorState(0);
        StartWaitCursorThread();
    }
    void TearDown() override {
        StopWaitCursorThread();
        SetWaitCursorWatchdogPeriod(3000);
        SetWaitCursorState(1);
        FreeWaitCursorFrames();
        uitestsupport::UiTest::TearDown();
    }
    static bool Shown(bool shown) {
        return zultest::WaitUntil([&] { return IsWaitCursorShown() == shown; }, 10);
    }
};

TEST_F(WaitCursor, NestedRequestsShowOnceAndHideWithTheOutermost) {
    ShowWaitCursor(L"Saving job");
    ASSERT_TRUE(Shown(true));
    EXPECT_EQ(TextOf(GetWaitCursorWindow()), L"Saving job");
    ShowWaitCursor(L"inner");
    HideWaitCursor();
    // Still up: give the thread the chance to do wrong before looking.
    ShowWaitCursor(nullptr);
    HideWaitCursor();
    EXPECT_TRUE(IsWaitCursorShown());
    EXPECT_EQ(TextOf(GetWaitCursorWindow()), L"Saving job");
    HideWaitCursor();
    ASSERT_TRUE(Shown(false));
    // The next cursor starts without the old text.
    ShowWaitCursor(nullptr);
    ASSERT_TRUE(Shown(true));
    EXPECT_EQ(TextOf(GetWaitCursorWindow()), L"");
    HideWaitCursor();
    ASSERT_TRUE(Shown(false));
    // One hide too many is reported and changes nothing.
    zul_trace::CLogCapture log;
    HideWaitCursor();
    EXPECT_EQ(log.Count(L"wait cursor hidden more often than shown"), 1u);
    CZulWaitCursor scope(false, L"Again");
    EXPECT_TRUE(Shown(true));
}

TEST_F(WaitCursor, TheAnimationTurnsOnItsOwnTimer) {
    ShowWaitCursor(nullptr);
    ASSERT_TRUE(Shown(true));
    EXPECT_EQ(GetWaitCursorFrame(), 0);
    HWND window = GetWaitCursorWindow();
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 640);
    EXPECT_TRUE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    for (int tick = 1; tick <= 12; ++tick) {
        WceAdvanceClock(ZUL_WAIT_CURSOR_FRAME_MS);
        const int expected = tick % 12;
        ASSERT_TRUE(zultest::WaitUntil([&] { return GetWaitCursorFrame() == expected; }, 10)) << tick;
    }
    HideWaitCursor();
    ASSERT_TRUE(Shown(false));
}

TEST_F(WaitCursor, TheWatchdogShowsItWhenTheHeartbeatStopsAndTheNextOneHidesIt) {
    SetWaitCursorWatchdogPeriod(100);
    const int beats = GetWaitCursorHeartbeats();
    SetWaitCursorState(1);
    ASSERT_TRUE(Shown(true));
    WaitCursorHeartbeat();
    ASSERT_TRUE(Shown(false));
    EXPECT_EQ(GetWaitCursorHeartbeats(), beats + 1);
    // It comes again when the beats stay away, and disabling hides it.
    ASSERT_TRUE(Shown(true));
    SetWaitCursorState(0);
    ASSERT_TRUE(Shown(false));
    EXPECT_EQ(IsWaitCursorEnabled(), 0);
    // While the user-interface thread only paints, it counts as alive.
    MSG paint{};
    paint.message = WM_PAINT;
    NoteUiMessage(&paint);
    SetWaitCursorState(1);
    Sleep(300); // on a thread without windows: real time, three periods
    EXPECT_FALSE(IsWaitCursorShown());
    MSG key{};
    key.message = WM_KEYDOWN;
    NoteUiMessage(&key);
    EXPECT_TRUE(Shown(true));
}

TEST_F(WaitCursor, AScopeThatRestsTheWatchdogLeavesItAsItFoundIt) {
    const struct Case {
        int before;
    } cases[] = {{0}, {1}};
    for (const Case& c : cases) {
        SetWaitCursorState(c.before);
        {
            CZulWaitCursor scope(true, L"Copying");
            EXPECT_EQ(IsWaitCursorEnabled(), 0);
            EXPECT_TRUE(Shown(true));
        }
        EXPECT_EQ(IsWaitCursorEnabled(), c.before);
        EXPECT_TRUE(Shown(false));
        SetWaitCursorState(0);
    }
}

} // namespace
