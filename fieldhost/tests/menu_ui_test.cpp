#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DrevikMenu/DrevikMenu.h"
#include "DrevikMenu/MenuCatalogue.h"
#include "MenuSel/MenuRules.h"
#include "app/VlxMainApp.h"
#include "app/VlxMainFrame.h"
#include "corekit/zul_edition.h"
#include "uikit/resslots.h"
#include "uitest/uitest.h"
#include "win32ce/wce_gdi.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"
#include "app_fixture.h"

namespace {

// The display profile is chosen before the first window, so each profile runs in a process
// of its own (each parameter is a separate test).
class MenuUiProfile : public MenuUi, public ::testing::WithParamInterface<WceProfileId> {
protected:
    WceProfileId Profile() const override { return GetParam(); }
};

TEST_P(MenuUiProfile, MainMenuIsAnIconGrid) {
    WceDisplayProfile profile{};
    WceGetDisplayProfile(&profile);
    ASSERT_EQ(profile.id, GetParam());
    const std::filesystem::path dir = zultest::BinDir().parent_path() / "test-output" / "fieldhost";
    std::filesystem::create_directories(dir);
    DrevikAbstractMenu* main = Manager().GetMainMenu();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetCellCount(), 10);
    EXPECT_EQ(main->GetCell(0).catalogueIndex, FindCatalogueIndex(L"menu_exchange"));
    // A grid: the cells fill rows of equal height left to right, all on the screen.
    const RECT first = main->GetCellScreenRect(0);
    const RECT second = main->GetCellScreenRect(1);
    EXPECT_EQ(second.top, first.top);
    EXPECT_GT(second.left, first.left);
    int rows = 1;
    for (int i = 1; i < main->GetCellCount(); ++i) {
        const RECT r = main->GetCellScreenRect(i);
        EXPECT_EQ(r.bottom - r.top, first.bottom - first.top) << i;
        EXPECT_LE(r.right, profile.width) << i;
        EXPECT_LE(r.bottom, profile.height) << i;
        if (r.top > main->GetCellScreenRect(i - 1).top) ++rows;
    }
    EXPECT_GT(rows, 1);
    Pump();
    const std::filesystem::path png =
        dir / ("main-menu-" + zul_text::ToUtf8(zul_text::CZulString(profile.name)).str() + ".png");
    std::filesystem::remove(png);
    ASSERT_TRUE(RenderToPng(Frame().GetSafeHwnd(), png.wstring().c_str()));
    const std::string bytes = zultest::ReadFileBytes(png);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, MenuUiProfile,
                         ::testing::Values(WCE_PROFILE_QVGA, WCE_PROFILE_VGA_PORTRAIT, WCE_PROFILE_VGA_WIDE,
                                           WCE_PROFILE_WVGA, WCE_PROFILE_WSVGA));

TEST_F(MenuUi, TappingACommandPostsItOnce) {
    DrevikAbstractMenu* main = Manager().GetMainMenu();
    const int chat = CellOf(main, L"chat");
    ASSERT_GE(chat, 0);
    TapCell(main, chat);
    ASSERT_EQ(Frame().GetReceivedCommands().size(), 1u);
    EXPECT_EQ(Frame().GetReceivedCommands()[0], 40022);
    EXPECT_EQ(Manager().GetCurrentMenu(), main);
}

TEST_F(MenuUi, EmptySubmenuPostsMenuChangedAndStays) {
    // No open job and a kind that offers nothing of the upload menu: hide its items.
    XmlMenu* upload = FindMenu(Frame().GetMenuFile(), FindCatalogueIndex(L"menu_vlx_upload"));
    ASSERT_NE(upload, nullptr);
    for (int i = 0; i < upload->GetChildCount(); ++i) upload->GetChild(i)->SetState(MENU_STATE_HIDDEN);
    Frame().Rebuild();
    DrevikAbstractMenu* main = Manager().GetMainMenu();
    const int cell = CellOf(main, L"menu_vlx_upload");
    // A submenu whose items are all hidden is itself hidden in the main menu.
    EXPECT_EQ(cell, -1);
    EXPECT_FALSE(Manager().OpenSubmenu(FindCatalogueIndex(L"menu_vlx_upload")));
    Manager().PostMenuChanged();
    Pump();
    EXPECT_EQ(Manager().GetCurrentMenu(), main);
    ASSERT_EQ(Frame().GetReceivedCommands().size(), 1u);
    EXPECT_EQ(Frame().GetReceivedCommands()[0], 50015);
}

TEST_F(MenuUi, EscapeInASecondLevelMenuReturnsToItsParent) {
    DrevikAbstractMenu* main = Manager().GetMainMenu();
    TapCell(main, CellOf(main, L"menu_apps"));
    DrevikAbstractMenu* apps = Manager().GetCurrentMenu();
    ASSERT_NE(apps, main);
    EXPECT_EQ(apps->GetKey(), FindCatalogueIndex(L"menu_apps"));
    ASSERT_EQ(Frame().GetReceivedCommands().size(), 1u);
    EXPECT_EQ(Frame().GetReceivedCommands()[0], 50015);
    Frame().OnKey(VK_ESCAPE, true);
    Pump();
    EXPECT_EQ(Manager().GetCurrentMenu(), main);
    EXPECT_EQ(Frame().GetReceivedCommands().size(), 2u);
}

TEST_F(MenuUi, EscapeWalksBackThroughTwoLevelsOfSubmenus) {
    // Settings gets a submenu of its own holding the chat command: main > settings > job.
    XmlMenu* config = FindMenu(Frame().GetMenuFile(), FindCatalogueIndex(L"menu_config"));
    ASSERT_NE(config, nullptr);
    XmlMenuNode* chat = Frame().GetMenuFile().GetRoot().FindById(FindCatalogueIndex(L"chat"));
    ASSERT_NE(chat, nullptr);
    const int messagesKey = FindCatalogueIndex(L"menu_job");
    auto nested = std::make_unique<XmlMenu>(messagesKey, messagesKey, MENU_STATE_ENABLED, L"Job");
    nested->Append(chat->Clone());
    ASSERT_TRUE(config->InsertChildBefore(nested.release(), config->GetChild(0)));
    Frame().Rebuild();

    DrevikAbstractMenu* main = Manager().GetMainMenu();
    TapCell(main, CellOf(main, L"menu_config"));
    DrevikAbstractMenu* settings = Manager().GetCurrentMenu();
    ASSERT_NE(settings, main);
    EXPECT_EQ(settings->GetKey(), FindCatalogueIndex(L"menu_config"));
    const int messagesCell = CellOf(settings, L"menu_job");
    ASSERT_GE(messagesCell, 0);
    TapCell(settings, messagesCell);
    DrevikAbstractMenu* messages = Manager().GetCurrentMenu();
    ASSERT_NE(messages, settings);
    EXPECT_EQ(messages->GetKey(), messagesKey);
    EXPECT_EQ(messages->GetParentMenu(), settings);
    const size_t opened = Frame().GetReceivedCommands().size();
    EXPECT_EQ(opened, 2u); // one menu change per submenu opened

    // Each Escape goes up one level and says so once; none leaves the program.
    Frame().OnKey(VK_ESCAPE, true);
    Pump();
    EXPECT_EQ(Manager().GetCurrentMenu(), settings);
    EXPECT_FALSE(Manager().GetCurrentMenu() == messages);
    EXPECT_EQ(Frame().GetReceivedCommands().size(), opened + 1);
    Frame().OnKey(VK_ESCAPE, true);
    Pump();
    EXPECT_EQ(Manager().GetCurrentMenu(), main);
    ASSERT_EQ(Frame().GetReceivedCommands().size(), opened + 2);
    for (int command : Frame().GetReceivedCommands()) EXPECT_EQ(command, 50015);
    EXPECT_TRUE(IsWindow(Frame().GetSafeHwnd()));
}

TEST_F(MenuUi, EscapeInTheMainMenuAsksBeforeLeaving) {
    {
        zul_uitest::CUiScript no;
        no.AnswerMessageBox(IDNO, L"Exit now?");
        zul_uitest::CUiRun run(no);
        Frame().OnKey(VK_ESCAPE, true);
        EXPECT_TRUE(run.Finish());
    }
    Pump();
    EXPECT_TRUE(Frame().GetReceivedCommands().empty());
    EXPECT_TRUE(IsWindow(Frame().GetSafeHwnd()));
    {
        zul_uitest::CUiScript yes;
        yes.AnswerMessageBox(IDYES, L"Exit now?");
        zul_uitest::CUiRun run(yes);
        Frame().OnKey(VK_ESCAPE, true);
        EXPECT_TRUE(run.Finish());
    }
    // The exit command ends the message loop; the exit undoes the start-up backwards.
    EXPECT_EQ(m_app->Run(), 0);
    const std::vector<std::string> expected{"job",           "styles", "ui-settings", "translations",
                                            "menu-settings", "slot-7", "slot-5"};
    EXPECT_EQ(m_app->GetExitSteps(), expected);
    m_app.reset();
}

} // namespace
