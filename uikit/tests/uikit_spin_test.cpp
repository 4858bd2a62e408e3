// The framework's spin control: finger-sized arrows, auto-repeat, the parent's veto, the buddy.
#include <string>

#include "baseutil/zul_trace.h"
#include "uikit/zulspin.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {

constexpr int kSpinId = 40;

class CSpinParent : public CWnd {
public:
    int notes = 0;
    bool refuse = false;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (wParam == kSpinId && nm->hdr.code == UDN_DELTAPOS) {
            ++notes;
            *result = refuse ? 1 : 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

void Pump() {
    MSG m;
    for (int i = 0; i < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

class ZulSpin : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
        HWND buddy = CreateWindowEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, m_parent.GetSafeHwnd(),
                                    nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_buddy.SubclassWindow(buddy));
        HWND spin = CreateWindowEx(0, UPDOWN_CLASS, L"", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, 250, 10, 10, 40,
                                   m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(kSpinId), nullptr, nullptr);
        ASSERT_TRUE(m_spin.SubclassWindow(spin));
    }
    void TearDown() override {
        Pump();
        UiTest::TearDown();
    }
    int Pos() const { return m_spin.GetPos(); }
    void Tick(DWORD ms) {
        WceAdvanceClock(ms);
        Pump();
    }
    CSpinParent m_parent;
    CEdit m_buddy;
    CZulSpinButtonCtrl m_spin;
};

TEST_F(ZulSpin, ANarrowControlIsWidenedAndItsArrowsSplitItsHeight) {
    RECT w{}, up{}, down{};
    m_spin.GetWindowRect(&w);
    EXPECT_EQ(w.right - w.left, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(w.bottom - w.top, 40);
    m_spin.UpArrow().GetWindowRect(&up);
    m_spin.DownArrow().GetWindowRect(&down);
    EXPECT_EQ(up.top, w.top);
    EXPECT_EQ(up.bottom, w.top + 20);
    EXPECT_EQ(down.top, w.top + 20);
    EXPECT_EQ(down.bottom, w.bottom);
    EXPECT_EQ(m_spin.UpArrow().GetButtonMode(), 4);
    EXPECT_EQ(m_spin.DownArrow().GetButtonMode(), 3);
    m_spin.EnableWindow(FALSE);
    EXPECT_FALSE(m_spin.UpArrow().IsWindowEnabled());
    EXPECT_FALSE(m_spin.DownArrow().IsWindowEnabled());
    m_spin.EnableWindow(TRUE);
    EXPECT_TRUE(m_spin.DownArrow().IsWindowEnabled());
}

TEST_F(ZulSpin, HoldingAnArrowStepsEvery200msUntilTheEndOfTheRange) {
    m_spin.SetRange32(0, 3);
    m_spin.SetPos(0);
    m_spin.UpArrow().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Pos(), 1);
    Tick(199);
    EXPECT_EQ(Pos(), 1);
    Tick(1);
    EXPECT_EQ(Pos(), 2);
    Tick(200);
    EXPECT_EQ(Pos(), 3);
    Tick(400); // at the end: no more steps, nobody asked
    EXPECT_EQ(Pos(), 3);
    EXPECT_EQ(m_parent.notes, 3);
    m_spin.UpArrow().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(m_spin.UpArrow().GetTimerId(), 0u);
    m_spin.DownArrow().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    m_spin.DownArrow().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Tick(1000);
    EXPECT_EQ(Pos(), 2);
    EXPECT_EQ(m_parent.notes, 4);
}

TEST_F(ZulSpin, AParentThatRefusesBlocksEveryStep) {
    m_spin.SetRange32(0, 10);
    m_spin.SetPos(5);
    m_parent.refuse = true;
    m_spin.UpArrow().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Tick(200);
    Tick(200);
    EXPECT_EQ(Pos(), 5);
    EXPECT_EQ(m_parent.notes, 3);
    m_spin.UpArrow().SendMessage(WM_KILLFOCUS, 0, 0); // losing the focus ends the repeat too
    Tick(200);
    Tick(200);
    EXPECT_EQ(m_parent.notes, 3);
}

TEST_F(ZulSpin, TheBuddyTextWinsAndNegativeValuesStepAsNumbers) {
    struct Case {
        bool buddy;
        int start;
        const wchar_t* buddyText;
        bool up;
        int expected;
        const wchar_t* buddyAfter;
    } cases[] = {{true, 0, L"-5", true, -4, L"-4"},
                 {true, 7, L"-10", false, 7, L"-10"}, // the buddy's value is at the end already
                 {false, -5, L"", false, -6, L""},
                 {false, -10, L"", true, -9, L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        m_spin.SetBuddy(nullptr);
        m_spin.SetRange32(-10, 10);
        m_spin.SetPos(c.start);
        if (c.buddy) {
            m_spin.SetBuddy(&m_buddy);
            m_buddy.SetWindowText(c.buddyText);
        }
        CZulSpinArrow& arrow = c.up ? m_spin.UpArrow() : m_spin.DownArrow();
        arrow.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        arrow.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(Pos(), c.expected);
        if (c.buddy) {
            CString text;
            m_buddy.GetWindowText(text);
            EXPECT_EQ(std::wstring(text.c_str()), c.buddyAfter);
        }
    }
}

TEST_F(ZulSpin, TheBuddyEndsAtTheUpArrowAndARestartedRepeatIsReported) {
    m_spin.SetBuddy(&m_buddy);
    RECT buddy{}, up{};
    m_buddy.GetWindowRect(&buddy);
    m_spin.UpArrow().GetWindowRect(&up);
    EXPECT_EQ(buddy.right, up.left);
    EXPECT_EQ(buddy.bottom - buddy.top, 24);

    zul_trace::CLogCapture log;
    m_spin.SetRange32(0, 100);
    m_spin.UpArrow().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    m_spin.UpArrow().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(log.Count(L"ZulControls, line 1481"), 1u);
    Tick(200);
    m_spin.UpArrow().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(m_parent.notes, 3); // two presses and one tick of the one timer
}

} // namespace
