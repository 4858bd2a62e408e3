#include <gtest/gtest.h>

#include <filesystem>

#include "DrevikMenu/DrevikMenu.h"
#include "DrevikMenu/MenuBanner.h"
#include "DrevikMenu/MenuCatalogue.h"
#include "MenuSel/MenuRules.h"
#include "app/VlxMainApp.h"
#include "app/VlxMainFrame.h"
#include "corekit/zul_edition.h"
#include "jpegcodec_testfiles.h"
#include "uikit/resslots.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"

namespace {

SIZE SizeOf(HBITMAP b) {
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// The main menu on a portrait screen with six icons, so that two rows stay free for the
// banner, and banners of the portrait screen in a folder of the test.
class MenuBanner : public ::testing::Test {
protected:
    void SetUp() override {
        WceUseVirtualClock(1000);
        ASSERT_TRUE(WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT));
        ASSERT_TRUE(zul_ui::StartFramework());
        const std::filesystem::path data = zultest::FreshDir("data");
        std::filesystem::create_directories(data / "banners");
        ASSERT_TRUE(jpegtest::WriteJpeg(data / "banners" / "vlxBanner1_ppcV.jpeg", 200, 60));
        // No second banner; the third one is far larger than the screen.
        ASSERT_TRUE(jpegtest::WriteJpeg(data / "banners" / "vlxBanner3_ppcV.jpeg", 2000, 1200));
        CMenuBanner::SetFolder(data.wstring().c_str());
        m_state.menuType = 1;
        SetMenuRuleStateOverride(&m_state);
        SetMenuType(1);
        m_app = std::make_unique<CVlxMainApp>();
        ASSERT_TRUE(m_app->InitInstance()) << m_app->GetFailure();
        XmlMenu* main = FindMenu(m_app->GetFrame()->GetMenuFile(), FindCatalogueIndex(L"menu_main"));
        ASSERT_NE(main, nullptr);
        for (const wchar_t* key : {L"task_schedule", L"timecard", L"rss_news", L"menu_apps"})
            if (XmlMenuNode* n = main->FindById(FindCatalogueIndex(key))) n->SetState(MENU_STATE_HIDDEN);
            else ADD_FAILURE() << "no menu node to hide";
        m_app->GetFrame()->Rebuild();
    }
    void TearDown() override {
        if (m_app) m_app->ExitInstance();
        m_app.reset();
        SetMenuRuleStateOverride(nullptr);
        CMenuBanner::SetFolder(L"");
        WceUseRealClock();
    }
    DrevikAbstractMenu* Main() { return m_app->GetFrame()->GetManager()->GetMainMenu(); }
    void Paint(DrevikAbstractMenu* menu) {
        menu->Invalidate(FALSE);
        menu->UpdateWindow();
    }
    MenuRuleState m_state;
    std::unique_ptr<CVlxMainApp> m_app;
};

TEST_F(MenuBanner, RotatesBelowTheIconsAndKeepsTheLastGoodPicture) {
    DrevikAbstractMenu* main = Main();
    ASSERT_EQ(main->GetCellCount(), 6);
    CMenuBanner* banner = main->GetBanner();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->HasDecoder());
    EXPECT_EQ(banner->GetNumber(), 1);
    Paint(main);
    ASSERT_NE(banner->GetBitmap(), nullptr);
    EXPECT_EQ(SizeOf(banner->GetBitmap()).cx, 200); // fits at full size
    EXPECT_EQ(SizeOf(banner->GetBitmap()).cy, 60);
    const RECT area = main->GetBannerArea();
    EXPECT_GE(banner->GetTop(), area.top);
    EXPECT_EQ(banner->GetTop(), area.top + (area.bottom - area.top - 60) / 2);
    const HBITMAP first = banner->GetBitmap();

    // The second banner is missing: the first stays.
    WceAdvanceClock(6666);
    main->BannerStep();
    EXPECT_EQ(banner->GetNumber(), 2);
    EXPECT_EQ(banner->GetBitmap(), first);

    // The third is decoded small enough to fit: 2000 x 1200 at 1/8.
    main->BannerStep();
    EXPECT_EQ(banner->GetNumber(), 3);
    Paint(main);
    ASSERT_NE(banner->GetBitmap(), nullptr);
    EXPECT_EQ(SizeOf(banner->GetBitmap()).cx, 250);
    EXPECT_EQ(SizeOf(banner->GetBitmap()).cy, 150);
    EXPECT_EQ(banner->GetTop(), area.top + (area.bottom - area.top - 150) / 2);
    main->BannerStep();
    EXPECT_EQ(banner->GetNumber(), 1);

    const std::filesystem::path dir = zultest::BinDir().parent_path() / "test-output" / "fieldhost";
    std::filesystem::create_directories(dir);
    Paint(main);
    EXPECT_TRUE(RenderToPng(m_app->GetFrame()->GetSafeHwnd(), (dir / "main-menu-banner.png").wstring().c_str()));
}

TEST_F(MenuBanner, SubmenusShowNone) {
    ASSERT_TRUE(m_app->GetFrame()->GetManager()->OpenSubmenu(FindCatalogueIndex(L"menu_config")));
    DrevikAbstractMenu* settings = m_app->GetFrame()->GetManager()->GetCurrentMenu();
    ASSERT_NE(settings, Main());
    Paint(settings);
    ASSERT_NE(settings->GetBanner(), nullptr);
    EXPECT_EQ(settings->GetBanner()->GetTop(), -1);
    EXPECT_EQ(settings->GetBanner()->GetBitmap(), nullptr);
}

TEST(MenuBannerNames, FileByNumberAndScreen) {
    CMenuBanner::SetFolder(L"/d");
    struct Case {
        int number, mode;
        const wchar_t* name;
    };
    const Case cases[] = {{1, 0, L"/d/banners/vlxBanner1_ppcV.jpeg"},
                          {2, 1, L"/d/banners/vlxBanner2_QVGA.jpeg"},
                          {3, 2, L"/d/banners/vlxBanner3_pc.jpeg"},
                          {1, 3, L"/d/banners/vlxBanner1_ppcH.jpeg"}};
    for (const Case& c : cases) EXPECT_EQ(std::wstring(CMenuBanner::GetFileName(c.number, c.mode).c_str()), c.name);
    CMenuBanner::SetFolder(L"");
}

} // namespace
