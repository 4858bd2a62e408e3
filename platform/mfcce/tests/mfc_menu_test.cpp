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
    CMenu* custom = nullptr; // tracked instead of the built-in menu when set

protected:
    void OnMore() {
        if (custom) {
            CRect r;
            GetDlgItem(kMore)->GetWindowRect(&r);
            returned.push_back(static_cast<UINT>(custom->TrackPopupMenu(TPM_RETURNCMD, r.left, r.bottom, this)));
            return;
        }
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

namespace {
// Records what the owner window hands over for owner-drawn items.
class CRecordingMenu : public CMenu {
public:
    struct TDraw {
        UINT id;
        ULONG_PTR data;
        UINT state;
        RECT rect;
        HWND item;
    };
    std::vector<ULONG_PTR> measured;
    std::vector<TDraw> drawn;
    void MeasureItem(LPMEASUREITEMSTRUCT mi) override {
        EXPECT_EQ(mi->CtlType, static_cast<UINT>(ODT_MENU));
        measured.push_back(mi->itemData);
        mi->itemWidth = 50 + static_cast<UINT>(mi->itemData);
        mi->itemHeight = static_cast<UINT>(mi->itemData);
    }
    void DrawItem(LPDRAWITEMSTRUCT di) override {
        EXPECT_EQ(di->CtlType, static_cast<UINT>(ODT_MENU));
        drawn.push_back({di->itemID, di->itemData, di->itemState, di->rcItem, di->hwndItem});
    }
};
} // namespace

TEST(MfcMenu, OwnerDrawnItemsCarryTheirDataAndReadBackThroughItemInfo) {
    HMENU m = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(m, MF_OWNERDRAW | MF_CHECKED, 5, reinterpret_cast<LPCWSTR>(ULONG_PTR{42})));
    ASSERT_TRUE(AppendMenu(m, MF_STRING | MF_GRAYED, 6, L"Stake"));
    ASSERT_TRUE(AppendMenu(m, MF_SEPARATOR | MF_OWNERDRAW, 0xFFFF, reinterpret_cast<LPCWSTR>(ULONG_PTR{3})));
    struct TCase {
        UINT position;
        UINT type, state, id;
        ULONG_PTR data;
        const wchar_t* text;
        UINT cch;
    } cases[] = {
        {0, MFT_OWNERDRAW, MFS_CHECKED, 5, 42, L"", 0},
        {1, MFT_STRING, MF_GRAYED, 6, 0, L"Stake", 5},
        {2, MFT_OWNERDRAW | MFT_SEPARATOR, 0, 0xFFFF, 3, L"", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.position);
        wchar_t text[4] = {L'?', L'?', L'?', 0};
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 4;
        ASSERT_TRUE(GetMenuItemInfo(m, c.position, TRUE, &info));
        EXPECT_EQ(info.fType, c.type);
        EXPECT_EQ(info.fState, c.state);
        EXPECT_EQ(info.wID, c.id);
        EXPECT_EQ(info.dwItemData, c.data);
        EXPECT_EQ(info.hSubMenu, nullptr);
        EXPECT_EQ(info.cch, c.cch);
        if (c.type == MFT_STRING) EXPECT_STREQ(text, L"Sta") << "cut to the buffer";
        else EXPECT_STREQ(text, L"???") << "an owner-drawn item has no text to copy";
    }
    MENUITEMINFO missing{};
    missing.fMask = MIIM_ID;
    EXPECT_FALSE(GetMenuItemInfo(m, 9, TRUE, &missing));
    // A modified item keeps its place.
    ASSERT_TRUE(ModifyMenu(m, 6, MF_BYCOMMAND | MF_OWNERDRAW, 60, reinterpret_cast<LPCWSTR>(ULONG_PTR{7})));
    EXPECT_EQ(GetMenuItemCount(m), 3);
    EXPECT_EQ(GetMenuItemID(m, 1), 60u);
    MENUITEMINFO data{};
    data.fMask = MIIM_DATA;
    ASSERT_TRUE(GetMenuItemInfo(m, 60, FALSE, &data));
    EXPECT_EQ(data.dwItemData, 7u);
    EXPECT_FALSE(ModifyMenu(m, 99, MF_BYCOMMAND | MF_STRING, 1, L"x"));
    EXPECT_TRUE(DestroyMenu(m));
}

TEST_F(MfcTest, TrackedOwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuObject) {
    HINSTANCE old = AfxGetResourceHandle();
    AfxSetResourceHandle(MenuRes());
    CMenuDlg dlg;
    CRecordingMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_EQ(CMenu::FromHandlePermanent(menu.m_hMenu), &menu);
    // Data doubles as the height the test menu gives: 0 is an invisible item.
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, kCopy, reinterpret_cast<LPCWSTR>(ULONG_PTR{0})));
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, kPaste, reinterpret_cast<LPCWSTR>(ULONG_PTR{20})));
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW | MF_CHECKED, kDelete, reinterpret_cast<LPCWSTR>(ULONG_PTR{30})));
    dlg.custom = &menu;
    RECT window{}, item{};
    zul_uitest::CUiScript s;
    s.ExpectDialog(kMenuDlg)
        .Tap(kMore)
        .Check("placed",
               [&](HWND) {
                   return ::GetWindowRect(MfcTrackedMenuWindow(), &window) && MfcMenuItemScreenRect(kDelete, &item);
               })
        .ChooseMenuItem(kDelete)
        .Tap(IDCANCEL);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(run.Finish());
    AfxSetResourceHandle(old);
    EXPECT_EQ(dlg.returned, std::vector<UINT>{kDelete});
    EXPECT_EQ(menu.measured, (std::vector<ULONG_PTR>{0, 20, 30}));
    EXPECT_EQ(window.bottom - window.top, 2 + 0 + 20 + 30 + 2);
    EXPECT_EQ(item.top - window.top, 2 + 20);
    EXPECT_EQ(item.bottom - item.top, 30);
    ASSERT_FALSE(menu.drawn.empty());
    // Every paint draws the three items in order, with their states and rows.
    ASSERT_EQ(menu.drawn.size() % 3, 0u);
    const CRecordingMenu::TDraw& grey = menu.drawn[1];
    EXPECT_EQ(grey.id, static_cast<UINT>(kPaste));
    EXPECT_EQ(grey.data, 20u);
    EXPECT_EQ(grey.state, static_cast<UINT>(ODS_GRAYED));
    EXPECT_EQ(grey.item, reinterpret_cast<HWND>(menu.m_hMenu));
    EXPECT_EQ(grey.rect.top, 2);
    EXPECT_EQ(grey.rect.bottom, 22);
    EXPECT_EQ(menu.drawn[2].state, static_cast<UINT>(ODS_CHECKED));
    EXPECT_EQ(menu.drawn[2].rect.top, 22);
    EXPECT_EQ(menu.drawn[0].rect.bottom - menu.drawn[0].rect.top, 0);
    HMENU handle = menu.m_hMenu;
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(CMenu::FromHandlePermanent(handle), nullptr);
}
