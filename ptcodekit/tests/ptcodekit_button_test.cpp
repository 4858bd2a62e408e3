// The control-code button: pairs of control codes and their icons, menu commands, and the
// enabled state and caption that only the button's own functions change.
#include "ptcodekit/CtrlCodeButton.h"
#include "ptcodekit_test_support.h"

using namespace ptcodetest;
using zul_text::CZulString;

namespace {

class CtrlButton : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        HWND h = CreateWindowEx(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, 220, 10, 40, 40, m_parent.GetSafeHwnd(),
                                reinterpret_cast<HMENU>(79), nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(m_button.SubclassWindow(h));
    }
    std::pair<std::wstring, std::wstring> Pair() {
        CZulString first, second;
        EXPECT_TRUE(CCtrlCodeButton::GetCtrlCodes(&m_button, first, second));
        return {first.c_str(), second.c_str()};
    }
    LRESULT Command(int id) { return m_button.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    CCtrlCodeButton m_button;
};

TEST_F(CtrlButton, PairsAndTheirIcons) {
    struct {
        const wchar_t *first, *second;
        const wchar_t *stored1, *stored2;
        int command;
        UINT icon;
    } cases[] = {
        {L" ae ", L" as ", L"ae", L"as", 2064, 10038}, {L"AS", L"AE", L"AS", L"AE", 0, 10040},
        {L"/R", L"", L"/R", L"", 2062, 10036},        {L"", L"AS", L"AS", L"", 2060, 10034},
        {L"", L"", L"", L"", 2069, 10059},             {L"Ae", L"c", L"Ae", L"c", 2065, 10039},
        {L"XX", L"AE", L"AE", L"XX", 0, 10040},        {L"CE", L"", L"CE", L"", 2070, 10076},
        {L"", L" cr", L"cr", L"", 2071, 10077},        {L"C", L"R", L"C", L"R", 0, 10040},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CCtrlCodeButton::SetCtrlCodes(&m_button, c.first, c.second));
        const std::string what = Narrow(c.first) + "|" + Narrow(c.second);
        EXPECT_EQ(m_button.EntryAt(0).text, CZulString(c.stored1)) << what;
        EXPECT_EQ(m_button.EntryAt(1).text, CZulString(c.stored2)) << what;
        EXPECT_EQ(m_button.GetBitmapId(), c.icon) << what;
        int command = -1;
        EXPECT_EQ(CCtrlCodeButton::GetCtrlCodeCommand(&m_button, command), c.command != 0) << what;
        if (c.command) {
            EXPECT_EQ(command, c.command) << what;
        }
    }
    ASSERT_TRUE(CCtrlCodeButton::SetCtrlCodes(&m_button, L"", L"AS"));
    EXPECT_EQ(Pair(), (std::pair<std::wstring, std::wstring>{L"AS", L""}));
}

TEST_F(CtrlButton, IconsFollowTheDisplayLayout) {
    struct {
        int command;
        UINT vga, qvga, wide;
    } cases[] = {{2060, 10034, 10066, 10030}, {2064, 10038, 10064, 10027}, {2071, 10077, 10081, 10073},
                 {0, 10040, 10068, 10033}};
    for (const auto& c : cases) {
        EXPECT_EQ(CCtrlCodeButton::IconIdFor(c.command, DISPLAY_VGA), c.vga);
        EXPECT_EQ(CCtrlCodeButton::IconIdFor(c.command, DISPLAY_VGA_WIDE), c.vga);
        EXPECT_EQ(CCtrlCodeButton::IconIdFor(c.command, DISPLAY_QVGA), c.qvga);
        EXPECT_EQ(CCtrlCodeButton::IconIdFor(c.command, DISPLAY_WIDE1024), c.wide);
    }
}

TEST_F(CtrlButton, MenuCommands) {
    ASSERT_TRUE(CCtrlCodeButton::SetCtrlCodes(&m_button, L"AS", L""));
    EXPECT_EQ(Command(2069), 0);
    EXPECT_EQ(Pair(), (std::pair<std::wstring, std::wstring>{L"", L""}));
    EXPECT_EQ(m_button.GetBitmapId(), 10059u);
    Command(2065);
    EXPECT_EQ(Pair(), (std::pair<std::wstring, std::wstring>{L"AE", L"C"}));
    Command(2067);
    EXPECT_EQ(Pair(), (std::pair<std::wstring, std::wstring>{L"AE", L"C"})) << "no control code";
    m_button.SetCtrlCodesLocked(true);
    EXPECT_EQ(Command(2060), 0);
    EXPECT_EQ(Pair(), (std::pair<std::wstring, std::wstring>{L"AE", L"C"}));
    m_button.SetCtrlCodesLocked(false);
    Command(2060);
    EXPECT_EQ(Pair(), (std::pair<std::wstring, std::wstring>{L"AS", L""}));
}

TEST_F(CtrlButton, OnlyItsOwnFunctionsEnableAndRelabelIt) {
    ASSERT_TRUE(CCtrlCodeButton::EnableButton(&m_button, false));
    EXPECT_FALSE(m_button.IsWindowEnabled());
    {
        zul_trace::CLogCapture log;
        ::EnableWindow(m_button.GetSafeHwnd(), TRUE);
        EXPECT_FALSE(m_button.IsWindowEnabled()) << "put back";
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: CtrlCodeButton"), 1u);
    }
    ASSERT_TRUE(CCtrlCodeButton::EnableButton(&m_button, true));
    EXPECT_TRUE(m_button.IsWindowEnabled());
    m_button.SetWindowText(L"Other");
    EXPECT_EQ(Text(m_button), L"");
    // Windows of another class are left alone.
    CZulString a, b;
    EXPECT_FALSE(CCtrlCodeButton::SetCtrlCodes(&m_parent, L"AS", L""));
    EXPECT_FALSE(CCtrlCodeButton::GetCtrlCodes(&m_parent, a, b));
    EXPECT_FALSE(CCtrlCodeButton::EnableButton(&m_parent, false));
    EXPECT_FALSE(CCtrlCodeButton::EnableButton(nullptr, false));
    EXPECT_EQ(CCtrlCodeButton::FromWnd(&m_button), &m_button);
}

TEST_F(CtrlButton, TheCodeBoxTakesItsControlCodesFromTheButton) {
    OpenJob();
    ASSERT_GT(AddJobCode(L"Fence", 1), 0);
    ASSERT_GT(AddJobCode(L"Tree", 0), 0);
    CCodeComboBox box;
    CWnd stringBox;
    MakeStringBox(stringBox);
    MakeBox(box);
    box.SetCompanionControls(&stringBox, nullptr, &m_button);
    ASSERT_TRUE(box.ReloadCodes());
    box.SetCode(L"Fence", L"AE", L"AS", L"F2", false);
    EXPECT_EQ(Pair(), (std::pair<std::wstring, std::wstring>{L"AE", L"AS"}));
    stringBox.SetWindowText(L"F2");
    ICodeItemPtr item;
    box.GetSelectedCode(item);
    EXPECT_EQ(item->GetCtrlCode1(), CZulString(L"AE"));
    EXPECT_EQ(item->GetCtrlCode2(), CZulString(L"AS"));
    EXPECT_EQ(item->GetCodeString(), CZulString(L"F2"));
    // A point code never carries them, whatever the companions hold.
    box.SetWindowText(L"Tree");
    stringBox.SetWindowText(L"F2");
    CCtrlCodeButton::SetCtrlCodes(&m_button, L"AS", L"");
    box.GetSelectedCode(item);
    EXPECT_TRUE(item->GetCodeString().IsEmpty());
    EXPECT_TRUE(item->GetCtrlCode1().IsEmpty());
    // A line code without a code string carries no control codes.
    box.SetWindowText(L"Fence");
    stringBox.SetWindowText(L"");
    box.GetSelectedCode(item);
    EXPECT_TRUE(item->GetCtrlCode1().IsEmpty());
    // Locking the box disables the button through its own function.
    EXPECT_EQ(box.SetLocked(true), 1);
    EXPECT_FALSE(m_button.IsWindowEnabled());
    EXPECT_FALSE(box.IsWindowEnabled());
    box.EnableWindow(TRUE);
    EXPECT_FALSE(box.IsWindowEnabled()) << "a locked box stays disabled";
}

} // namespace
