// The frame base: its title-bar menu, the guard around its messages and the pause notice.
#include <stdexcept>

#include "baseutil/zul_trace.h"
#include "uikit/framebase.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {

class CTestFrame : public CFrameWndBase {
public:
    bool throwNext = false;

protected:
    LRESULT GuardedWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 1 && throwNext) throw std::runtime_error("handler failed");
        return CFrameWndBase::GuardedWindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override {}
};

class FrameBase : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_frame.Create(nullptr, L"Frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 480, 640}));
        m_frame.GetTitleBar().Attach(&m_frame, nullptr, TITLEBAR_FRAME);
    }
    void TearDown() override {
        if (IsWindow(m_frame.GetSafeHwnd())) m_frame.DestroyWindow();
        UiTest::TearDown();
    }
    CTestFrame m_frame;
};

TEST_F(FrameBase, TheMenuButtonCarriesTheFramesMenu) {
    ASSERT_NE(m_frame.AddTitleBarMenuButton('A', L"Menu", 50012), -1);
    HMENU menu = m_frame.GetTitleBar().GetButtonMenu('A');
    ASSERT_NE(menu, nullptr);
    m_frame.AppendMenuItem(L"Help", 50000);
    m_frame.AppendMenuSeparator();
    HMENU more = CreatePopupMenu();
    EXPECT_EQ(m_frame.AppendSubMenu(L"More", more), 2);
    m_frame.AppendMenuItem(L"About", 57664);
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    const UINT ids[] = {50000, 0, static_cast<UINT>(-1), 57664};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;
    EXPECT_EQ(m_frame.FindSubMenu(more), 2);
    EXPECT_EQ(m_frame.FindSubMenu(CreatePopupMenu()), -1);
    m_frame.CheckMenuItem(57664, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, 57664, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(FrameBase, TheGuardReportsAFailedHandlerAndGoesOn) {
    zul_trace::CLogCapture log;
    m_frame.throwNext = true;
    EXPECT_EQ(m_frame.SendMessage(WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(log.Count(L"handler failed"), 1u);
    EXPECT_TRUE(IsWindow(m_frame.GetSafeHwnd()));
}

TEST_F(FrameBase, RegisteredPauseMessagesAreLogged) {
    zul_trace::CLogCapture log;
    m_frame.SendMessage(0xC004, 3, 4);
    m_frame.SendMessage(0xC005, 5, 6);
    m_frame.SendMessage(0xC006, 7, 8);
    EXPECT_EQ(log.Count(L"CFrameWndBase::WindowProcImpl 0xc004 3 4"), 1u);
    EXPECT_EQ(log.Count(L"CFrameWndBase::WindowProcImpl 0xc005 5 6"), 1u);
    EXPECT_EQ(log.Count(L"CFrameWndBase::WindowProcImpl"), 2u);
}

} // namespace
