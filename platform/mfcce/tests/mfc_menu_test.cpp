// Popup menus: building, item states, TrackPopupMenu with a choice, a refusal and a tap outside.
#include "mfc_test_support.h"
#include "mfcce/mfc_menu.h"

using namespace zul_mfc;
using mfctest::MfcTest;

namespace {

enum { kMenuDlg = 9500, kMore = 40, kCopy = 1001, kPaste = 1002, kDelete = 1003 };

class CMenuDlg : public CDialog {
public:
    CMenuDlg() : CDialog(kMenuDlg) {}
    std::vector<UINT> returned;
    std::vector<UINT> commands;
    bool returnCmd = true;

protected:
    void OnMore() {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, kCopy, L"Copy");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, kPaste, L"Paste");
        menu.AppendMenu(MF_STRING, kDelete, L"Delete");
        CRect r;
        GetDlgItem(kMore)->GetWindowRect(&r);
        UINT got = static_cast<UINT>(
            menu.TrackPopupMenu(TPM_LEFTALIGN | (returnCmd ? TPM_RETURNCMD : 0), r.left, r.bottom, this));
        returned.push_back(got);
    }
    void OnCommandItem(UINT id) { commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuDlg, CDialog)
ON_BN_CLICKED(kMore, OnMore)
ON_COMMAND_RANGE(kCopy, kDelete, OnCommandItem)
END_MESSAGE_MAP()

HINSTANCE MenuRes() {
    static HINSTANCE h = [] {
        CDialogDecl d(L"Menus", 120, 80);
        d.Id(kMenuDlg)
            .Control(kMore, ECtlKind::PushButton, L"More")
            .Control(IDCANCEL, ECtlKind::PushButton, L"Close", 0, ERow::Bottom);
        MfcRegisterDialog(L"menures.dll", d);
        return MfcResourceLibrary(L"menures.dll");
    }();
    return h;
}

} // namespace

TEST(MfcMenu, ItemsKeepTheirStates) {
    HMENU m = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(m, MF_STRING, 1, L"One"));
    ASSERT_TRUE(AppendMenu(m, MF_STRING, 3, L"Three"));
    ASSERT_TRUE(InsertMenu(m, 3, MF_BYCOMMAND | MF_STRING, 2, L"Two"));
    EXPECT_EQ(GetMenuItemCount(m), 3);
    EXPECT_EQ(GetMenuItemID(m, 1), 2u);
    EXPECT_EQ(EnableMenuItem(m, 2, MF_GRAYED), 0u);
    EXPECT_EQ(GetMenuState(m, 2, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(CheckMenuItem(m, 0, MF_BYPOSITION | MF_CHECKED), 0u);
    EXPECT_EQ(GetMenuState(m, 1, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(m, 77, MF_GRAYED), static_cast<UINT>(-1));
    wchar_t buf[16];
    EXPECT_EQ(GetMenuString(m, 3, buf, 16, MF_BYCOMMAND), 5);
    EXPECT_STREQ(buf, L"Three");
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More"));
    EXPECT_EQ(GetSubMenu(m, 3), sub);
    EXPECT_TRUE(DeleteMenu(m, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)) << "a deleted submenu goes with its item";
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(m));
    EXPECT_FALSE(DestroyMenu(m));
}

TEST_F(MfcTest, TrackPopupMenuReturnsTheTappedItemAndIgnoresGrayedOnes) {
    HINSTANCE old = AfxGetResourceHandle();
    AfxSetResourceHandle(MenuRes());
    CMenuDlg dlg;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kMenuDlg)
        .Tap(kMore)
        .ChooseMenuItem(kPaste) // grayed: the menu stays open
        .Check("still open", [](HWND) { return MfcTrackedMenuWindow() != nullptr; })
        .ChooseMenuItem(kDelete)
        .Check("closed", [](HWND) { return MfcTrackedMenuWindow() == nullptr; })
        .Tap(kMore)
        .Key(VK_ESCAPE)
        .Check("closed by Esc", [&dlg](HWND) { return MfcTrackedMenuWindow() == nullptr && dlg.returned.size() == 2; })
        .Check("no commands",
               [&dlg](HWND) {
                   dlg.returnCmd = false;
                   return dlg.commands.empty();
               })
        .Tap(kMore)
        .ChooseMenuItem(kCopy)
        .Check("posted as a command", [&dlg](HWND) { return dlg.commands == std::vector<UINT>{kCopy}; })
        .Tap(IDCANCEL);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(dlg.returned, (std::vector<UINT>{kDelete, 0, TRUE}));
    AfxSetResourceHandle(old);
}
