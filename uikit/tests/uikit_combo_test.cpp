// The framework's combo box: drop button, keys, restored selection, measured list.
#include "uikit/zulcombo.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {

class CComboParent : public CWnd {
public:
    std::vector<int> codes;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == 77) codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class ZulCombo : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
        HWND h = CreateWindowEx(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 200, 150,
                                m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(77), nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(m_combo.SubclassWindow(h));
        for (const wchar_t* t : {L"North", L"East", L"South"}) m_combo.AddString(t);
        m_combo.SetCurSel(0);
    }
    void Key(UINT key) { m_combo.SendMessage(WM_KEYDOWN, key, 0); }
    void DropButton() { m_combo.SendMessage(WM_COMMAND, MAKEWPARAM(ZUL_COMBO_DROP_BUTTON_ID, BN_CLICKED), 0); }
    CComboParent m_parent;
    CZulComboBox m_combo;
};

TEST_F(ZulCombo, TheDropButtonOpensAndItsCloseGivesTheSelectionBack) {
    ASSERT_NE(m_combo.GetDropButtonWnd(), nullptr);
    DropButton();
    EXPECT_TRUE(m_combo.GetDroppedState());
    EXPECT_EQ(m_combo.GetSavedSelection(), 0);
    m_combo.SetCurSel(2);
    DropButton();
    EXPECT_FALSE(m_combo.GetDroppedState());
    EXPECT_EQ(m_combo.GetCurSel(), 0);
}

TEST_F(ZulCombo, KeysOpenCloseAndRestore) {
    // Enter opens a closed list and closes an open one with CBN_SELENDOK to the parent.
    Key(VK_RETURN);
    EXPECT_TRUE(m_combo.GetDroppedState());
    m_combo.SetCurSel(1);
    Key(VK_RETURN);
    EXPECT_FALSE(m_combo.GetDroppedState());
    EXPECT_EQ(m_combo.GetCurSel(), 1);
    const std::vector<int> codes{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDOK};
    EXPECT_EQ(m_parent.codes, codes);
    // Escape gives back the selection the list opened with.
    Key(VK_DOWN);
    EXPECT_TRUE(m_combo.GetDroppedState());
    m_combo.SetCurSel(2);
    Key(VK_ESCAPE);
    EXPECT_FALSE(m_combo.GetDroppedState());
    EXPECT_EQ(m_combo.GetCurSel(), 1);
    // On a closed list Escape is the platform's.
    Key(VK_ESCAPE);
    EXPECT_FALSE(m_combo.GetDroppedState());
}

TEST_F(ZulCombo, OnlyTheFirstHundredItemsAreMeasured) {
    m_combo.ResetContent();
    for (int i = 0; i < 150; ++i) m_combo.AddString(i == 120 ? std::wstring(200, L'W').c_str() : L"ab");
    DropButton();
    const int narrow = m_combo.GetDroppedWidth();
    DropButton();
    EXPECT_LT(narrow, 200);
    m_combo.InsertString(0, std::wstring(60, L'W').c_str());
    DropButton();
    EXPECT_GT(m_combo.GetDroppedWidth(), narrow);
    DropButton();
}

TEST_F(ZulCombo, TheDropButtonIsASquareAtTheRightAndFollowsTheEnabledState) {
    RECT client{}, button{};
    m_combo.GetClientRect(&client);
    GetWindowRect(m_combo.GetDropButtonWnd(), &button);
    POINT topLeft{button.left, button.top};
    ScreenToClient(m_combo.GetSafeHwnd(), &topLeft);
    const int side = button.right - button.left;
    EXPECT_EQ(topLeft.x + side, client.right);
    EXPECT_EQ(side, std::max<int>(button.bottom - button.top, GetSystemMetrics(SM_CXVSCROLL)));
    m_combo.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(m_combo.GetDropButtonWnd()));
    m_combo.EnableWindow(TRUE);
    EXPECT_TRUE(IsWindowEnabled(m_combo.GetDropButtonWnd()));
}

} // namespace
