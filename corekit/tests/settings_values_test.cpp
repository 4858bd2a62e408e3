#include "corekit/zul_settings_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "baseutil/zul_ini.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_folders.h"
#include "win32ce/win32ce.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
namespace fs = std::filesystem;

namespace {

std::vector<std::wstring> RecentCodes() {
    std::vector<std::wstring> codes;
    for (int i = 0; i < GetRecentCodeCount(); ++i) {
        CZulString code;
        EXPECT_TRUE(GetRecentCode(i, code));
        codes.push_back(code.c_str());
    }
    return codes;
}

void ClearRecentCodes() {
    while (GetRecentCodeCount() > 0) {
        CZulString code;
        GetRecentCode(0, code);
        RemoveRecentCode(code.c_str());
    }
}

uint32_t g_now = 0;
uint32_t FakeNow() { return g_now; }

// A debug-mode file with the given settings lines, read anew.
DebugModeSettings* LoadDebugMode(const std::string& lines) {
    const fs::path file = zultest::FreshDir() / "debug_mode.ini";
    zultest::WriteFileBytes(file, "[Settings]\n" + lines);
    ResetDebugModeSettings(file.wstring().c_str());
    return GetDebugModeSettings();
}

// A device (and settings folder) of its own; with a camera driver when asked.
fs::path MakeDevice(bool camera, const std::vector<std::string>& files = {}, const std::string& deviceIni = "") {
    const fs::path root = zultest::FreshDir("device");
    zultest::PointBaseFoldersAt(root);
    for (const auto& f : files) zultest::WriteFileBytes(root / "device" / f, "x");
    if (!deviceIni.empty()) zultest::WriteFileBytes(root / "device" / "device.ini", deviceIni);
    SetCameraLibraryName(L"corekit_fakecam.dll");
    if (camera) setenv("COREKIT_FAKECAM_NAME", "CAM1:", 1);
    else unsetenv("COREKIT_FAKECAM_NAME");
    ResetControllerDetection();
    ResetFolderCaches();
    return root;
}

zul_util::IniTree ImageSettingsFile() {
    CZulString path;
    zul_util::IniTree tree;
    zul_util::ReadIniFile(GetImageSettingsFilePath(path), tree);
    return tree;
}

} // namespace

TEST(SettingsValues, InitialValuesAndSetters) {
    EXPECT_TRUE(GetBoldFont());
    EXPECT_TRUE(GetVirtualJoystickControl());
    EXPECT_EQ(GetStakeIncrement(), 1);
    EXPECT_EQ(GetMapFontType(), 1);
    EXPECT_EQ(GetMapFontSize(), 0);
    EXPECT_FALSE(GetPortLogging());
    // A flag keeps its low byte; the setter hands back what it was given.
    EXPECT_EQ(SetPortLogging(0x100), 0x100);
    EXPECT_FALSE(GetPortLogging());
    EXPECT_EQ(SetPortLogging(2), 2);
    EXPECT_TRUE(GetPortLogging());
    EXPECT_EQ(SetRangeDelimiter(1), 1);
    EXPECT_EQ(GetRangeDelimiter(), 1);
    EXPECT_EQ(GetBaseDistanceUnit(5), 1);
    EXPECT_EQ(GetBaseDistanceUnit(6), 2);
    EXPECT_EQ(GetBaseDistanceUnit(3), 3);
    EXPECT_TRUE(AlwaysTrue());

    MainWindowPlacement* placement = GetMainWindowPlacement();
    EXPECT_FALSE(placement->valid);
    EXPECT_EQ(placement->values[3], 0);
    EXPECT_EQ(placement, GetMainWindowPlacement());
}

TEST(SettingsValues, PointToLinePoints) {
    SetPtlMode(1);
    SetPtlPoints(5, 7);
    int first = 0, second = 0;
    EXPECT_TRUE(GetPtlPoints(&first, &second));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 7);
    SetPtlPoints(5, 0);
    EXPECT_FALSE(GetPtlPoints(&first, &second));
    EXPECT_FALSE(GetPtlMode());
    EXPECT_EQ(second, 0);
}

TEST(SettingsValues, RecentCodesKeepTheLastFive) {
    ClearRecentCodes();
    for (const wchar_t* code : {L"A", L"B", L"C", L"D", L"E", L"F"}) AddRecentCode(code);
    EXPECT_EQ(RecentCodes(), (std::vector<std::wstring>{L"B", L"C", L"D", L"E", L"F"}));
    // Null, empty and a code already listed change nothing.
    AddRecentCode(nullptr);
    AddRecentCode(L"");
    AddRecentCode(L"D");
    EXPECT_EQ(RecentCodes(), (std::vector<std::wstring>{L"B", L"C", L"D", L"E", L"F"}));
    // A code that differs in case is another entry; removal ignores case, first match only.
    ClearRecentCodes();
    for (const wchar_t* code : {L"tree", L"Tree", L"x"}) AddRecentCode(code);
    RemoveRecentCode(L"TREE");
    EXPECT_EQ(RecentCodes(), (std::vector<std::wstring>{L"Tree", L"x"}));
    RemoveRecentCode(nullptr);
    EXPECT_EQ(GetRecentCodeCount(), 2);
    CZulString out(L"keep");
    EXPECT_FALSE(GetRecentCode(2, out));
    EXPECT_FALSE(GetRecentCode(-1, out));
    EXPECT_EQ(out, L"keep");
}

TEST(SettingsValues, FirmwareCheckIsDueAfterADay) {
    SetFirmwareCheckClock(FakeNow);
    g_now = 1700000000u;
    struct Case {
        int lastCheck;
        bool due;
    };
    const Case cases[] = {
        {0, true},
        {static_cast<int>(g_now), false},
        {static_cast<int>(g_now - 86399), false},
        {static_cast<int>(g_now - 86400), true},
        {static_cast<int>(g_now + 10), true}, // a check "in the future" wraps as unsigned
    };
    for (const auto& c : cases) {
        SetLastFirmwareCheckTime(c.lastCheck);
        EXPECT_EQ(IsFirmwareCheckDue(), c.due) << c.lastCheck;
    }
    SetFirmwareCheckClock(nullptr);
    SetLastFirmwareCheckTime(0);
    EXPECT_TRUE(IsFirmwareCheckDue());
}

TEST(SettingsValues, DebugModeFlagsFollowTheExactWords) {
    struct Case {
        const char* value;
        bool pp;
        bool adjust;
    };
    const Case cases[] = {
        {"1", true, true},    {"0", false, false},  {"true", true, true},  {"false", false, false}, {"yes", true, true},
        {"no", false, false}, {"Yes", false, true}, {"TRUE", false, true}, {"", false, true},       {"2", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        DebugModeSettings* s = LoadDebugMode("PP=" + v + "\nAdjustSystemTime=" + v + "\n");
        EXPECT_TRUE(s->filePresent);
        EXPECT_EQ(s->pp, c.pp);
        EXPECT_EQ(s->adjustSystemTime, c.adjust);
    }
    ResetDebugModeSettings();
}

TEST(SettingsValues, DebugModeValuesOfEachType) {
    DebugModeSettings* s = LoadDebugMode(
        "Rtk3PDOP=6.5\nBaudRate=115200\nSerialPortVez=-3\nDrapeMode.distance=abc\n"
        "Sarvan.WiFi.B.ssid=Site net\nSarvan.WiFi.B.dhcp=no\nShowPyl200i=1\nBtulDiscoveryTimeout=30\n");
    EXPECT_DOUBLE_EQ(s->rtk3Pdop, 6.5);
    EXPECT_EQ(s->baudRate, 115200u);
    EXPECT_EQ(s->serialPortVez, 0u); // not an unsigned number: the default
    EXPECT_DOUBLE_EQ(s->drapeModeDistance, 0.08);
    EXPECT_EQ(s->wifiBSsid, L"Site net");
    EXPECT_FALSE(s->wifiBDhcp);
    EXPECT_TRUE(s->showPyl200i);
    EXPECT_EQ(s->btulDiscoveryTimeout, 30u);
    EXPECT_EQ(s->wifiASecurity, 0xFFFFFFFFu);
    // Read once: a changed file needs a new start.
    EXPECT_EQ(GetDebugModeSettings(), s);

    ResetDebugModeSettings((zultest::FreshDir() / "debug_mode.ini").wstring().c_str());
    s = GetDebugModeSettings();
    EXPECT_FALSE(s->filePresent);
    EXPECT_FALSE(s->pp);
    EXPECT_TRUE(s->adjustSystemTime);
    EXPECT_DOUBLE_EQ(s->rtk3Pdop, 4.0);
    ResetDebugModeSettings();
}

TEST(SettingsValues, DisplayLayoutFollowsTheScreenUnlessSwitchingScreens) {
    SetDisplayLayout(1);
    LoadDebugMode("SwitchingScreens=0\n");
    MakeDevice(false, {}, "[System]\nScreenWidth=800\nScreenHeight=480\n");
    EXPECT_EQ(GetDisplayLayout(), 2);
    MakeDevice(false, {}, "[System]\nScreenWidth=480\nScreenHeight=640\n");
    EXPECT_EQ(GetDisplayLayout(), 0);
    MakeDevice(false, {}, "[System]\nScreenWidth=600\nScreenHeight=600\n");
    EXPECT_EQ(GetDisplayLayout(), 0);
    // A device that states no size: the window system's screen.
    MakeDevice(false);
    EXPECT_EQ(GetDisplayLayout(), GetSystemMetrics(SM_CYSCREEN) < GetSystemMetrics(SM_CXSCREEN) ? 2 : 0);
    LoadDebugMode("SwitchingScreens=1\n");
    EXPECT_EQ(GetDisplayLayout(), 1);
    // A framework window's detected mode is what the query then answers.
    EXPECT_EQ(SetDisplayMode(3), 3);
    EXPECT_EQ(GetDisplayLayout(), 3);
    ResetDebugModeSettings();
}

TEST(SettingsValues, ImageSettingsNeedTheCameraDriver) {
    MakeDevice(false);
    int v[7] = {9, 9, 9, 9, 9, 9, 9};
    LoadImageSettings(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    for (int x : v) EXPECT_EQ(x, 0);
    SaveImageSettings(1, 1, 1, 1, true, true, 3);
    CZulString path;
    EXPECT_FALSE(fs::exists(fs::path(GetImageSettingsFilePath(path).c_str())));
}

TEST(SettingsValues, ImageSettingsRoundTripByPlatform) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string deviceIni;
        bool measureKey, scanKey;
        int defaultSize;
    };
    const Case cases[] = {
        {"plain controller", {}, "", false, false, 5},
        {"GIS handheld platform library", {"Windows/Hesk2Pro.dll"}, "", true, true, 5},
        {"controller type 7", {"Windows/VornekXLib.dll"}, "", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDevice(true, c.files, c.deviceIni);
        ASSERT_TRUE(HasHandcamCameraDriver());
        int v[7];
        LoadImageSettings(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        EXPECT_EQ(v[6], c.defaultSize);

        SaveImageSettings(1, 0, 1, 1, false, true, 3);
        const zul_util::IniTree tree = ImageSettingsFile();
        EXPECT_EQ(zul_util::GetIniTextOr(tree, L"Vornek_IMAGING", L"UseGeoTag", L"-"), L"0");
        EXPECT_EQ(zul_util::GetIniTextOr(tree, L"Vornek_IMAGING", L"CurrImageSize", L"-"), L"3");
        EXPECT_EQ(zul_util::GetIniTextOr(tree, L"Vornek_IMAGING", L"MeasureDist", L"-"), c.measureKey ? L"0" : L"-");
        EXPECT_EQ(zul_util::GetIniTextOr(tree, L"Vornek_IMAGING", L"ScanBarCode", L"-"), c.scanKey ? L"1" : L"-");
        EXPECT_TRUE(GetShowGeoTagCoord());
        EXPECT_FALSE(GetShowGeoTagCompass());
        EXPECT_TRUE(GetGeoTagTimestamp());

        SetShowGeoTagCoord(0);
        LoadImageSettings(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        const std::vector<int> got(v, v + 7);
        EXPECT_EQ(got, (std::vector<int>{1, 0, 1, 1, 0, c.scanKey ? 1 : 0, 3}));
        EXPECT_TRUE(GetShowGeoTagCoord());
    }
    // Measuring distances on the platform library forces image size 0, both ways.
    MakeDevice(true, {"Windows/Hesk2Pro.dll"});
    SaveImageSettings(1, 1, 0, 0, true, false, 4);
    EXPECT_EQ(zul_util::GetIniTextOr(ImageSettingsFile(), L"Vornek_IMAGING", L"CurrImageSize", L"-"), L"0");
    EXPECT_EQ(zul_util::GetIniTextOr(ImageSettingsFile(), L"Vornek_IMAGING", L"UseGeoTag", L"-"), L"1");
    unsetenv("COREKIT_FAKECAM_NAME");
}

TEST(SettingsValues, ImageSettingsReadOnlyTheSeparateGeoTagKeys) {
    MakeDevice(true);
    CZulString path;
    GetImageSettingsFilePath(path);
    zultest::WriteFileBytes(fs::path(path.c_str()), "[Vornek_IMAGING]\nUseGeoTag=1\n");
    int v[7];
    LoadImageSettings(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[6], 5);
    unsetenv("COREKIT_FAKECAM_NAME");
}
