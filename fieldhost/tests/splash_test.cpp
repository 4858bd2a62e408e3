#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SplashWnd.h"
#include "app/VlxMainApp.h"
#include "app/VlxMainFrame.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"
#include "uikit/resslots.h"
#include "uikit/wndfuncs.h"
#include "win32ce/wce_gdi.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"

namespace {

std::wstring W(const zul_text::CZulString& s) { return s.c_str(); }

TEST(SplashNames, FileNameByEditionAndScreen) {
    struct Case {
        int edition, mode, height;
        const wchar_t* name;
    };
    const Case cases[] = {
        {3, 0, 640, L"/img/VELTRA_VX_480x640.bmp"},
        {3, 0, 800, L"/img/VELTRA_VX_480x800.bmp"},
        {3, 1, 240, L"/img/VELTRA_VX_320x240.bmp"},
        {3, 2, 600, L"/img/VELTRA_VX_1024x600.bmp"},
        {3, 3, 480, L"/img/VELTRA_VX_640x480.bmp"},
        {0, 1, 240, L"/img/VELTRA_Terra_320x240.bmp"},
        {1, 1, 240, L"/img/VELTRA_Crew_320x240.bmp"},
        {2, 1, 240, L"/img/VELTRA_Plan_320x240.bmp"},
        {5, 1, 240, L"/img/VELTRA_VX_Farm_320x240.bmp"},
        {6, 1, 240, L"/img/VELTRA_Mapper_320x240.bmp"},
        // Out of the tables: the part is left out.
        {4, 1, 240, L"/img/_320x240.bmp"},
        {3, 7, 240, L"/img/VELTRA_VX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W(GetSplashFileName(L"/img", c.edition, c.mode, c.height)), c.name) << c.edition << " " << c.mode;
}

TEST(SplashNames, ProgressBarHeightByScreen) {
    struct Case {
        int mode, height, bar;
    };
    const Case cases[] = {{1, 240, 8}, {0, 640, 16}, {0, 800, 32}, {3, 480, 16}, {2, 600, 16}, {1, 800, 16}};
    for (const Case& c : cases) EXPECT_EQ(GetSplashProgressBarHeight(c.mode, c.height), c.bar) << c.mode;
}

// A splash in this process, with the program's pictures or with none.
class Splash : public ::testing::Test {
protected:
    void Start(WceProfileId profile, bool withPictures) {
        ASSERT_TRUE(WceSelectDisplayProfile(profile));
        ASSERT_TRUE(zul_ui::StartFramework());
        SetProductEdition(3, nullptr);
        const std::filesystem::path images = zultest::FreshDir("images");
        if (withPictures)
            for (const auto& f : std::filesystem::directory_iterator(zultest::BinDir() / "zuldata" / "images"))
                std::filesystem::copy_file(f.path(), images / f.path().filename());
        SetProgramImagesFolder(images.wstring().c_str());
        InstallSplashHost();
    }
    void TearDown() override {
        HideSplashScreen();
        SetProgramImagesFolder(L"");
    }
    static RECT WindowRect(HWND h) {
        RECT r{};
        ::GetWindowRect(h, &r);
        return r;
    }
};

TEST_F(Splash, CoversTheScreenWithProgressAndNoticeLine) {
    Start(WCE_PROFILE_VGA_PORTRAIT, true);
    ShowSplashScreen(true);
    CSplashWnd* splash = CSplashWnd::GetCurrent();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(IsSplashProgressRequested());
    const RECT r = WindowRect(splash->m_hWnd);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 480);
    EXPECT_EQ(r.bottom, 640);
    // Message boxes now take the splash as their parent.
    EXPECT_EQ(GetMessageBoxParent(), splash->m_hWnd);

    CProgressCtrl* bar = splash->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(bar->m_hWnd), 1);
    RECT barRect{};
    ::GetWindowRect(bar->m_hWnd, &barRect);
    EXPECT_EQ(barRect.left, 4);
    EXPECT_EQ(barRect.right, 476);
    EXPECT_EQ(barRect.bottom, 636);
    EXPECT_EQ(barRect.top, 620);
    const RECT notice = splash->GetNoticeRect();
    EXPECT_EQ(notice.bottom, 640 - 18);
    EXPECT_EQ(notice.bottom - notice.top, 28);

    SetSplashProgressRange(4);
    EXPECT_EQ(bar->GetPos(), 0);
    StepSplashProgress();
    StepSplashProgress();
    EXPECT_EQ(bar->GetPos(), 2);

    // A second splash changes nothing.
    ShowSplashScreen(true);
    EXPECT_EQ(CSplashWnd::GetCurrent(), splash);

    const std::filesystem::path dir = zultest::BinDir().parent_path() / "test-output" / "fieldhost";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(RenderToPng(splash->m_hWnd, (dir / "splash-vga-portrait.png").wstring().c_str()));

    const HWND window = splash->m_hWnd;
    HideSplashScreen();
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(GetMessageBoxParent(), window);
    HideSplashScreen(); // with no splash: nothing
    StepSplashProgress();
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
}

TEST_F(Splash, SmallScreenWithoutProgress) {
    Start(WCE_PROFILE_QVGA, true);
    ShowSplashScreen(false);
    CSplashWnd* splash = CSplashWnd::GetCurrent();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(IsSplashProgressRequested());
    EXPECT_EQ(splash->GetProgressBar(), nullptr);
    EXPECT_EQ(::GetDlgItem(splash->m_hWnd, 1), nullptr);
    const RECT r = WindowRect(splash->m_hWnd);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 240);
    // The notice line keeps its place above where a bar would be.
    const RECT notice = splash->GetNoticeRect();
    EXPECT_EQ(notice.bottom, 240 - 10);
    EXPECT_EQ(notice.bottom - notice.top, 20);
    SetSplashProgressRange(4);
    StepSplashProgress();
    EXPECT_EQ(::GetDlgItem(splash->m_hWnd, 1), nullptr);
    HideSplashWindow();
    EXPECT_FALSE(IsWindowVisible(splash->m_hWnd));
    EXPECT_EQ(CSplashWnd::GetCurrent(), splash);
}

TEST_F(Splash, NoPictureNoSplash) {
    Start(WCE_PROFILE_VGA_WIDE, false);
    ShowSplashScreen(true);
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
    // A file that is no picture is reported and shows nothing either.
    zul_text::CZulString folder;
    GetProgramImagesFolder(folder);
    zultest::WriteFileBytes(std::filesystem::path(zul_text::ToUtf8(folder).str()) / "VELTRA_VX_640x480.bmp",
                            "not a bmp");
    ShowSplashScreen(true);
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
}

TEST_F(Splash, TheProgramStartsBehindItsSplash) {
    ASSERT_TRUE(WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT));
    ASSERT_TRUE(zul_ui::StartFramework());
    CVlxMainApp app;
    ASSERT_TRUE(app.InitInstance()) << app.GetFailure();
    // The four steps were taken behind the splash, which is gone once the frame is up.
    EXPECT_EQ(app.GetSplashStepsAtShow(), 4);
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
    EXPECT_TRUE(IsWindowVisible(app.GetFrame()->GetSafeHwnd()));
    app.ExitInstance();
}

} // namespace
