#include <gtest/gtest.h>

#include <filesystem>

#include "app/Battery.h"
#include "app/InterfaceManager.h"
#include "app_fixture.h"
#include "corekit/zul_edition.h"
#include "uikit/help.h"
#include "uikit/keyboard.h"
#include "uitest/uitest.h"
#include "zultest/zultest.h"

namespace {

class TitleBar : public MenuUi {
protected:
    CInterfaceManager& Im() { return Frame().GetInterfaceManager(); }
    CTitleBar& Bar() { return Im().GetTitleBar(); }
    std::vector<UINT> Entries() {
        std::vector<UINT> out;
        HMENU menu = Bar().GetButtonMenu(TITLE_ITEM_MENU);
        for (int i = 0; i < GetMenuItemCount(menu); ++i) out.push_back(GetMenuItemID(menu, i));
        return out;
    }
    // Items back, close-all and home, visible or not.
    std::vector<bool> Buttons() {
        return {Bar().IsItemVisible(TITLE_ITEM_BACK), Bar().IsItemVisible(TITLE_ITEM_CLOSE_ALL),
                Bar().IsItemVisible(TITLE_ITEM_HOME)};
    }
};

TEST_F(TitleBar, TheDropDownMenuOfThisEdition) {
    // Help, a separator, Keyboard, Timecard, Software Updates, About; never Configure Menus.
    const std::vector<UINT> expected{50000, 0, 34629, 40110, 34746, 57664};
    EXPECT_EQ(Entries(), expected);
    HMENU menu = Bar().GetButtonMenu(TITLE_ITEM_MENU);
    const bool automatic = IsAutoKeyboardEnabled();
    EXPECT_EQ((GetMenuState(menu, 34629, MF_BYCOMMAND) & MF_CHECKED) != 0, automatic);
    Frame().SendMessage(WM_COMMAND, 34629, 0);
    EXPECT_EQ(IsAutoKeyboardEnabled(), !automatic);
    menu = Bar().GetButtonMenu(TITLE_ITEM_MENU);
    EXPECT_EQ((GetMenuState(menu, 34629, MF_BYCOMMAND) & MF_CHECKED) != 0, !automatic);
    EXPECT_EQ(Entries(), expected);
    SetAutoKeyboardEnabled(automatic);
}

TEST_F(TitleBar, OtherEditionsHaveTheirOwnEntries) {
    const struct Case {
        int edition;
        std::vector<UINT> entries;
    } cases[] = {{0, {50000, 0, 34629, 34519, 34746, 57664}}, {6, {50000, 0, 34629, 34746, 57664}}};
    for (const Case& c : cases) {
        SetProductEdition(c.edition, nullptr);
        Im().BuildTitleMenu();
        EXPECT_EQ(Entries(), c.entries) << c.edition;
    }
    SetProductEdition(3, nullptr);
}

TEST_F(TitleBar, ButtonsFollowTheMenuLevel) {
    EXPECT_EQ(Im().GetButtonLayout(), 1);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));
    DrevikAbstractMenu* main = Manager().GetMainMenu();
    TapCell(main, CellOf(main, L"menu_apps"));
    ASSERT_NE(Manager().GetCurrentMenu(), main);
    EXPECT_EQ(Im().GetButtonLayout(), 2);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
    // Close-all goes back to the main menu.
    Frame().SendMessage(WM_COMMAND, 41824, 0);
    EXPECT_TRUE(Frame().IsAtMainMenu());
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));
    // With no job open the caption keeps the product name.
    wchar_t title[64] = {};
    GetWindowText(Frame().GetSafeHwnd(), title, 64);
    EXPECT_EQ(std::wstring(title), L"VX");
}

TEST_F(TitleBar, TurningTheControllerChangesTheDisplayOnce) {
    RECT r{};
    GetClientRect(Frame().GetSafeHwnd(), &r);
    const int w = r.right, h = r.bottom;
    ASSERT_LT(w, h);
    const int before = Frame().GetDisplayChanges();
    Frame().SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(h, w));
    EXPECT_EQ(Frame().GetDisplayChanges(), before + 1);
    Frame().SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(h, w));
    EXPECT_EQ(Frame().GetDisplayChanges(), before + 1);
    // A size in the same orientation is no turn.
    Frame().SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(h - 10, w));
    EXPECT_EQ(Frame().GetDisplayChanges(), before + 1);
    Frame().SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
    EXPECT_EQ(Frame().GetDisplayChanges(), before + 2);
    EXPECT_EQ(Entries().size(), 6u);
    // The buttons were made again, once each.
    int buttons = 0;
    for (int slot = 0; slot < 18; ++slot) {
        const char letter = CTitleBar::LetterFromSlot(slot);
        if (Bar().HasItem(letter) && Bar().GetButtonCommand(letter) == 50013) ++buttons;
    }
    EXPECT_EQ(buttons, 2);
}

TEST_F(TitleBar, TheMenuButtonOpensItsEntries) {
    const std::filesystem::path help = zultest::FreshDir("help");
    SetHelpFolderOverride(zul_text::FromUtf8(help.string()));
    zul_uitest::CUiScript script;
    script.ChooseMenuItem(50000);
    {
        zul_uitest::CUiRun run(script);
        Frame().SendMessage(WM_COMMAND, 50012, 0);
        EXPECT_TRUE(run.Finish());
    }
    Pump();
    EXPECT_EQ(zul_text::ToUtf8(GetLastHelpUrl()).str(), "file://" + help.string() + "/Veltra.htm#Main_Contents");
    SetHelpFolderOverride(L"");
}

TEST_F(TitleBar, TheBatteryPictureFollowsThePowerSupply) {
    const std::filesystem::path root = zultest::FreshDir();
    std::filesystem::create_directories(root / "BAT0");
    zultest::WriteFileBytes(root / "BAT0" / "type", "Battery\n");
    zultest::WriteFileBytes(root / "BAT0" / "capacity", "65\n");
    SetPowerSupplyFolder(zul_text::FromUtf8(root.string()));
    Frame().SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(Frame().GetBatteryBitmapId(), 5320);
    EXPECT_NE(Bar().GetItemBitmap(TITLE_ITEM_BATTERY), nullptr);
    zultest::WriteFileBytes(root / "BAT0" / "capacity", "15\n");
    // The timer of the active window reads it again.
    WceAdvanceClock(kBatteryPeriodMs);
    Pump();
    EXPECT_EQ(Frame().GetBatteryBitmapId(), 5317);
    SetPowerSupplyFolder(L"");
}

} // namespace
