// Display modes from the screen width, resource-library slots and the framework's start.
#include <thread>

#include "baseutil/zul_trace.h"
#include "uikit/dlgfonts.h"
#include "uikit/sounds.h"
#include "uikit/wndfuncs.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {
int TurnedMode(WceProfileId profile, int& width) {
    WceSelectDisplayProfile(profile);
    EXPECT_TRUE(ToggleScreenOrientation());
    width = GetSystemMetrics(SM_CXSCREEN);
    zul_ui::ResetDisplayCaches();
    return GetDisplayMode();
}
} // namespace

TEST_F(UiTest, DisplayModeFollowsTheScreenWidth) {
    struct Case {
        WceProfileId profile;
        int width;
        int mode;
    } cases[] = {{WCE_PROFILE_QVGA, 320, 1},
                 {WCE_PROFILE_VGA_PORTRAIT, 480, 0},
                 {WCE_PROFILE_VGA_WIDE, 640, 3},
                 {WCE_PROFILE_WVGA, 800, 3},
                 {WCE_PROFILE_WSVGA, 1024, 2}};
    for (const Case& c : cases) {
        WceSelectDisplayProfile(c.profile);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
        EXPECT_EQ(GetDisplayMode(), c.mode) << c.width;
    }
    zul_trace::CLogCapture log;
    int width = 0;
    // The 1024 x 600 screen turned upright is 600 wide: VGA portrait, no check failure.
    EXPECT_EQ(TurnedMode(WCE_PROFILE_WSVGA, width), 0);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(log.Count(L"zul_platform_ui_orientation"), 0u);
    // A turned QVGA screen (240 wide) is reported and laid out as VGA portrait.
    EXPECT_EQ(TurnedMode(WCE_PROFILE_QVGA, width), 0);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(log.Count(L"zul_platform_ui_orientation"), 1u);
    WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT);
}

TEST_F(UiTest, ModeSizesAndScaledVga) {
    SIZE s{};
    WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT);
    GetModeSize(1, s);
    EXPECT_EQ(s.cx, 320);
    EXPECT_EQ(s.cy, 240);
    GetModeSize(3, s);
    EXPECT_EQ(s.cx, 480);
    EXPECT_EQ(s.cy, 640);
    GetModeSize(2, s);
    EXPECT_EQ(s.cx, 1024);
    EXPECT_EQ(s.cy, 600);
    WceSelectDisplayProfile(WCE_PROFILE_VGA_WIDE);
    zul_ui::ResetDisplayCaches();
    EXPECT_FALSE(IsScaledVga());
    WceSelectDisplayProfile(WCE_PROFILE_WVGA);
    // Asked once per process: the answer stays until the cache is dropped.
    EXPECT_FALSE(IsScaledVga());
    zul_ui::ResetDisplayCaches();
    EXPECT_TRUE(IsScaledVga());
    zul_ui::ResetDisplayCaches();
}

TEST_F(UiTest, DialogFontHeightFollowsTheDisplayMode) {
    struct Case {
        WceProfileId profile;
        LONG height;
    } cases[] = {{WCE_PROFILE_QVGA, -12},
                 {WCE_PROFILE_VGA_PORTRAIT, -24},
                 {WCE_PROFILE_VGA_WIDE, -24},
                 {WCE_PROFILE_WSVGA, -28}};
    for (const Case& c : cases) {
        WceSelectDisplayProfile(c.profile);
        CFont f;
        ASSERT_TRUE(CreateDialogFont(&f, true));
        LOGFONT lf{};
        f.GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        EXPECT_EQ(std::wstring(lf.lfFaceName), L"Tahoma");
    }
}

TEST_F(UiTest, SlotsBindAndSwitchTheResourceHandle) {
    zul_trace::CLogCapture log;
    // Slot 9 does not exist.
    EXPECT_EQ(GetResourceSlot(9, AfxGetModuleState()), nullptr);
    EXPECT_EQ(log.Count(L"uikit"), 1u);
    {
        // A guard from the null switches nothing.
        HINSTANCE before = AfxGetResourceHandle();
        CResourceSwitch none(nullptr);
        EXPECT_EQ(AfxGetResourceHandle(), before);
    }
    HINSTANCE lib5 = MfcResourceLibrary(L"optionsres_test.dll");
    HINSTANCE lib7 = MfcResourceLibrary(L"fieldhostres_test.dll");
    SetResourceSlotHandle(5, lib5);
    SetResourceSlotHandle(7, lib7);
    HINSTANCE original = AfxGetResourceHandle();
    {
        CResourceSwitch outer(GetResourceSlot(5, AfxGetModuleState()));
        EXPECT_EQ(AfxGetResourceHandle(), lib5);
        {
            CResourceSwitch inner(GetResourceSlot(7, AfxGetModuleState()));
            EXPECT_EQ(AfxGetResourceHandle(), lib7);
        }
        EXPECT_EQ(AfxGetResourceHandle(), lib5);
    }
    EXPECT_EQ(AfxGetResourceHandle(), original);
    EXPECT_EQ(GetResourceSlotHandle(8), GetFrameworkResources());
    EXPECT_NE(GetFrameworkResources(), nullptr);
    SetResourceSlotHandle(5, nullptr);
    SetResourceSlotHandle(7, nullptr);
}

TEST_F(UiTest, FrameworkStartNeedsItsResourceLibrary) {
    zul_ui::StopFramework();
    EXPECT_EQ(GetFrameworkResources(), nullptr);
    zul_trace::CLogCapture log;
    // Started with a library that is not in the program folder, the framework does not run.
    EXPECT_FALSE(zul_ui::StartFramework(L"uikitres_absent.dll"));
    EXPECT_FALSE(zul_ui::IsFrameworkStarted());
    EXPECT_EQ(GetFrameworkResources(), nullptr);
    EXPECT_EQ(log.Count(L"Could not load uikitres_absent.dll. Error 0x0000007E"), 1u);
    // In QVGA the library's QVGA variant is the one asked for.
    WceSelectDisplayProfile(WCE_PROFILE_QVGA);
    log.Clear();
    EXPECT_FALSE(zul_ui::StartFramework(L"uikitres_absent.dll"));
    EXPECT_EQ(log.Count(L"Could not load uikitres_absent_QVGA.dll"), 1u);
    ASSERT_TRUE(zul_ui::StartFramework());
    EXPECT_EQ(MfcResourceLibraryName(GetFrameworkResources()), L"uikitres_QVGA.dll");
    zul_ui::StopFramework();
    WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT);
    ASSERT_TRUE(zul_ui::StartFramework());
    EXPECT_EQ(MfcResourceLibraryName(GetFrameworkResources()), L"uikitres.dll");
}

TEST_F(UiTest, SoundFilesAreBoundedAndTheTableIsBuiltOnce) {
    zul_trace::CLogCapture log;
    const zul_text::CZulString& alarm = GetSoundFile(0);
    EXPECT_NE(std::wstring(alarm.c_str()).find(L"/zuldata/sounds/alarm.wav"), std::wstring::npos);
    EXPECT_EQ(std::wstring(GetSoundFile(21).c_str()), L"/Windows/empty.wav");
    EXPECT_EQ(log.Count(L"Sounds"), 0u);
    for (int bad : {22, -2, 1000}) EXPECT_TRUE(GetSoundFile(bad).IsEmpty()) << bad;
    EXPECT_EQ(log.Count(L"Sounds"), 3u);
    // Asked from many threads at once, every caller sees the one table.
    std::vector<const zul_text::CZulString*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &GetSoundFile(12); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, &GetSoundFile(12));
    DWORD before = WceSoundCount();
    PlaySoundById(-1);
    PlaySoundById(40);
    EXPECT_EQ(WceSoundCount(), before);
    PlaySoundById(7);
    EXPECT_EQ(WceSoundCount(), before + 1);
    wchar_t last[512];
    WceLastSound(last, 512);
    EXPECT_EQ(std::wstring(last), std::wstring(GetSoundFile(7).c_str()));
    SetKeyClicks(false);
    PlayClickSound();
    EXPECT_EQ(WceSoundCount(), before + 1);
    SetKeyClicks(true);
}

TEST_F(UiTest, WindowStackAndThe3DPauseCounter) {
    EXPECT_EQ(RegisterViewWindow(0, false), 0);
    EXPECT_EQ(RegisterViewWindow(17, false), 17);
    EXPECT_EQ(RegisterViewWindow(17, false), -1);
    EXPECT_EQ(RegisterViewWindow(0, false), 17);
    EXPECT_EQ(RegisterViewWindow(17, true), -1);
    EXPECT_EQ(RegisterViewWindow(0, false), 0);
    EXPECT_EQ(ChangeDialogDepth(true), 1);
    EXPECT_EQ(ChangeDialogDepth(false), 0);
}
