#include "corekit/zul_controller.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "baseutil/zul_registry.h"
#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
namespace fs = std::filesystem;

namespace {

struct TRegistryValue {
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* text;
};

// A made-up device: files under \Windows (or elsewhere), registry values and device.ini.
struct TDevice {
    std::vector<std::string> files;
    std::vector<TRegistryValue> registry;
    std::string deviceIni;
};

fs::path MakeDevice(const TDevice& d) {
    const fs::path root = zultest::FreshDir("device");
    setenv("ZUL_DEVICE_ROOT", root.c_str(), 1);
    for (const auto& f : d.files) zultest::WriteFileBytes(root / f, "x");
    for (const auto& r : d.registry)
        EXPECT_TRUE(zul_util::WriteRegistryString(zul_util::ZUL_HKEY_LOCAL_MACHINE, r.key, r.value, r.text));
    if (!d.deviceIni.empty()) zultest::WriteFileBytes(root / "device.ini", d.deviceIni);
    ResetControllerDetection();
    return root;
}

} // namespace

TEST(Controller, TypeFromTheSignsOfTheDevice) {
    struct Case {
        const char* what;
        TDevice device;
        int type;
        const wchar_t* model;
        const wchar_t* maker;
        bool row;
    };
    const Case cases[] = {
        {"plain device", {}, -1, L"WinMobile", L"Generic", false},
        {"Pellor over HRN-500",
         {{"Windows/Pellor_Resources.dll"}, {{L"Ident", L"OrigName", L"HRN-500x"}}, ""},
         8,
         L"Quenby",
         L"Orvane",
         true},
        {"HRN-500", {{}, {{L"Ident", L"OrigName", L"HRN-500x"}}, ""}, 3, L"WinMobile", L"Generic", false},
        {"Vornek X", {{"Windows/VornekXLib.dll"}, {}, ""}, 7, L"Vexa", L"Orvane", true},
        {"Brix on OS 6 before HRN-250",
         {{"Windows/BrixCE.dll", "Windows/Hrn250Lib.dll"}, {}, "[System]\nOsMajor=6\n"},
         0,
         L"HRN-2600",
         L"Orvane",
         true},
        {"Brix on OS 5 is HRN-250",
         {{"Windows/BrixCE.dll", "Windows/Hrn250Lib.dll"}, {}, "[System]\nOsMajor=5\n"},
         1,
         L"HRN-250",
         L"Orvane",
         true},
        {"TARQ535 with the Bluetooth driver",
         {{},
          {{L"Platform", L"Name", L"TARQ535 Platform"}, {L"Software\\ZUL\\Bluetooth\\Driver", L"Dll", L"bt.dll"}},
          ""},
         2,
         L"HRN-25",
         L"Orvane",
         true},
        {"TARQ535 alone", {{}, {{L"Platform", L"Name", L"TARQ535 Platform"}}, ""}, 4, L"HRN-25", L"Orvane", true},
        {"TARQ236 camera menu", {{"Windows/tarq236_camMenuExt.dll"}, {}, ""}, 5, L"HRN-236", L"Orvane", true},
        {"TARQ336 camera menu", {{"Windows/TARQ336_CAMMENUEXT.DLL"}, {}, ""}, 6, L"HRN-336", L"Orvane", true},
        {"1024 x 600 screen alone",
         {{}, {}, "[System]\nScreenWidth=1024\nScreenHeight=600\n"},
         10,
         L"PC",
         L"Generic",
         true},
        {"1024 x 768 screen",
         {{}, {}, "[System]\nScreenWidth=1024\nScreenHeight=768\n"},
         -1,
         L"WinMobile",
         L"Generic",
         false},
        {"Ferrox by ActiveSync",
         {{}, {{L"Software\\Microsoft\\ActiveSync", L"DeviceManufacturer", L"Ferrox"}}, ""},
         12,
         L"Zembra",
         L"Orvane",
         true},
        {"platform name differs in case",
         {{}, {{L"Platform", L"Name", L"ferrox"}}, ""},
         -1,
         L"WinMobile",
         L"Generic",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDevice(c.device);
        EXPECT_EQ(GetControllerType(), c.type);
        CZulString model(L"junk"), maker(L"junk");
        EXPECT_EQ(GetControllerModelName(&model, &maker), c.row);
        EXPECT_EQ(std::wstring(model.c_str()), c.model);
        EXPECT_EQ(std::wstring(maker.c_str()), c.maker);
    }
}

TEST(Controller, I2CSignatureOfTheVendorLibrary) {
    struct Case {
        const char* byte;
        int type;
    };
    const Case cases[] = {{"95", 9}, {"64", 9}, {"96", -1}, {"32", -1}}; // 0x5F, 0x40 hold; 0x60, 0x20 do not
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        const fs::path root = MakeDevice({});
        fs::create_directories(root / "Windows");
        fs::copy_file(zultest::BinDir() / "corekit_fakecam.so", root / "Windows" / "DrumlaAPI.so");
        setenv("COREKIT_FAKE_I2C_BYTE", c.byte, 1);
        ResetControllerDetection();
        EXPECT_EQ(GetControllerType(), c.type);
    }
    unsetenv("COREKIT_FAKE_I2C_BYTE");
}

TEST(Controller, AnswersAreKeptUntilReset) {
    const fs::path root = MakeDevice({});
    EXPECT_EQ(GetControllerType(), -1);
    EXPECT_FALSE(HasTarq236CameraMenu());
    zultest::WriteFileBytes(root / "Windows" / "tarq236_camMenuExt.dll", "x");
    EXPECT_EQ(GetControllerType(), -1);
    EXPECT_FALSE(HasTarq236CameraMenu());
    ResetControllerDetection();
    EXPECT_EQ(GetControllerType(), 5);
    EXPECT_TRUE(HasTarq236CameraMenu());
}

TEST(Controller, CameraDriverOfTheCameraLibrary) {
    MakeDevice({});
    // Missing library: no camera, nothing logged, and it stays so while the program runs.
    SetCameraLibraryName(L"corekit_nosuchcam.dll");
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(HasHandcamCameraDriver());
        EXPECT_TRUE(log.Lines().empty());
    }
    SetCameraLibraryName(L"corekit_fakecam.dll");
    setenv("COREKIT_FAKECAM_NAME", "CAM1:", 1);
    EXPECT_FALSE(HasHandcamCameraDriver());

    struct Case {
        const char* name;
        bool camera;
    };
    const Case cases[] = {{"CAM1:", true}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        if (c.name) setenv("COREKIT_FAKECAM_NAME", c.name, 1);
        else unsetenv("COREKIT_FAKECAM_NAME");
        ResetControllerDetection();
        EXPECT_EQ(HasHandcamCameraDriver(), c.camera) << (c.name ? c.name : "(unset)");
        EXPECT_EQ(HasCameraSupport(), c.camera);
    }
    unsetenv("COREKIT_FAKECAM_NAME");
    SetCameraLibraryName(nullptr);

    // The platform library alone also gives camera support.
    MakeDevice({{"Windows/BRIXce.dll"}, {}, ""});
    EXPECT_FALSE(HasHandcamCameraDriver());
    EXPECT_TRUE(HasCameraSupport());
}

TEST(Controller, SingleFeatureQueries) {
    using Query = bool (*)();
    struct Case {
        const char* what;
        TDevice device;
        Query query;
        bool answer;
    };
    const Case cases[] = {
        {"Quillet by its input panel", {{"Windows/QuilletSIP.dll"}, {}, ""}, IsQuilletDevice, true},
        {"no Quillet", {}, IsQuilletDevice, false},
        {"Brennic by its drive folder", {{"C_Drive/readme.txt"}, {}, ""}, IsBrennicDevice, true},
        {"PocketPC", {{}, {}, "[System]\nPlatformType=PocketPC\n"}, IsPocketPc, true},
        {"Smartphone", {{}, {}, "[System]\nPlatformType=Smartphone\n"}, IsPocketPc, false},
        {"OS 5.2.21000", {{}, {}, "[System]\nOsMajor=5\nOsMinor=2\nOsBuild=21000\n"}, IsOsBuild21000OrLater, true},
        {"OS 5.2.20999", {{}, {}, "[System]\nOsMajor=5\nOsMinor=2\nOsBuild=20999\n"}, IsOsBuild21000OrLater, false},
        {"OS 6.0.30000", {{}, {}, "[System]\nOsMajor=6\nOsMinor=0\nOsBuild=30000\n"}, IsOsBuild21000OrLater, false},
        {"built-in GNSS by Voskel", {{"Windows/voskel_wavedev.dll"}, {}, ""}, HasBuiltInGnss, true},
        {"built-in GNSS by type 7", {{"Windows/HeskX.dll"}, {}, ""}, HasBuiltInGnss, true},
        {"no built-in GNSS", {{"Windows/Pellor_Resources.dll"}, {}, ""}, HasBuiltInGnss, false},
        {"plain controller", {}, IsPlainController, true},
        {"Vornek is not plain", {{"Windows/Hesk2Pro.dll"}, {}, ""}, IsPlainController, false},
        {"Corvel2 is not plain", {{}, {{L"Ident", L"OrigName", L"Corvel2 B"}}, ""}, IsPlainController, false},
        {"Tessel Pro", {{}, {{L"Ident", L"OrigName", L"Tessel_Pro"}}, ""}, IsTesselProDevice, true},
        {"Tessel Pro 2", {{}, {{L"Ident", L"OrigName", L"Tessel_Pro2"}}, ""}, IsTesselProDevice, false},
        {"Pictova 2.1",
         {{"Windows/BRIXce.dll", "SystemCF/Pictova/duomarkpictovalibraryce.dll"},
          {},
          "[FileVersions]\n\\SystemCF\\Pictova\\duomarkpictovalibraryce.dll=2.1.0.0\n"},
         HasPictovaLibrary21,
         true},
        {"Pictova 2.0",
         {{"Windows/BRIXce.dll", "SystemCF/Pictova/duomarkpictovalibraryce.dll"},
          {},
          "[FileVersions]\n\\SystemCF\\Pictova\\duomarkpictovalibraryce.dll=2.0.9.0\n"},
         HasPictovaLibrary21,
         false},
        {"Pictova 3 without the platform library",
         {{"SystemCF/Pictova/duomarkpictovalibraryce.dll"},
          {},
          "[FileVersions]\n\\SystemCF\\Pictova\\duomarkpictovalibraryce.dll=3.0.0.0\n"},
         HasPictovaLibrary21,
         false},
        {"Pictova engine windows",
         {{},
          {},
          "[Windows]\nw1=PictovaMain|Pictova\n"
          "w2=#NETCF_AGL_PARK_\\SystemCF\\Pictova\\Pictovaengine.exe|\n"},
         IsPictovaEngineRunning,
         true},
        {"Pictova window alone", {{}, {}, "[Windows]\nw1=PictovaMain|Pictova\n"}, IsPictovaEngineRunning, false},
    };
    for (const auto& c : cases) {
        MakeDevice(c.device);
        EXPECT_EQ(c.query(), c.answer) << c.what;
    }
}

TEST(Controller, PocketPcPlatformIsAskedAnewWhileIsPocketPcKeepsItsFirstAnswer) {
    const fs::path root = MakeDevice({{}, {}, "[System]\nPlatformType=PocketPC\n"});
    EXPECT_TRUE(IsPocketPcPlatform());
    EXPECT_TRUE(IsPocketPc());
    // The device changes under the running process: only the probe sees it.
    zultest::WriteFileBytes(root / "device.ini", "[System]\nPlatformType=Smartphone\n");
    EXPECT_FALSE(IsPocketPcPlatform());
    EXPECT_TRUE(IsPocketPc());
    ResetControllerDetection();
    EXPECT_FALSE(IsPocketPc());
    std::filesystem::remove(root / "device.ini");
    EXPECT_FALSE(IsPocketPcPlatform());
}

TEST(Controller, TypeFromModelName) {
    struct Case {
        const wchar_t* name;
        int type;
    };
    const Case cases[] = {
        {L"x hrn-250 y", 1}, {L"Stavel", -1},     {L"Quenby RTK", 9}, {L"QUENBY", 8},  {L"Hrn25", 2},
        {L"HRN-25", 2},      {L"HRN-2600", 0},    {L"Field PC", 10},  {L"Vexa 2", 7},  {L"tarq-336", 6},
        {L"Zembra", 12},     {L"pellor unit", 9}, {L"HRN-500", 3},    {L"TARQ535", 4}, {L"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ControllerTypeFromModelName(c.name), c.type) << c.name;
}

TEST(Controller, BrowserIsStartedWithoutAShell) {
    CZulString out;
    EXPECT_EQ(std::wstring(GetBrowserProgram(&out).c_str()), L"iexplore.exe");
    // There is no browser in the program folder here; the text must not reach a shell.
    const fs::path marker = zultest::FreshDir() / "shell-ran";
    const std::wstring args = L"http://127.0.0.1/; touch " + marker.wstring();
    EXPECT_FALSE(LaunchBrowser(args.c_str(), false));
    EXPECT_FALSE(LaunchBrowser(nullptr, true));
    EXPECT_FALSE(fs::exists(marker));
}

TEST(Controller, PictovaEngineIsStartedFromTheDevice) {
    const fs::path root = MakeDevice({});
    EXPECT_FALSE(StartPictovaEngine()); // not installed

    const fs::path engine = root / "SystemCF" / "Pictova" / "Pictovaengine.exe";
    const fs::path marker = root / "engine-started";
    zultest::WriteFileBytes(engine, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    fs::permissions(engine, fs::perms::owner_all);
    ASSERT_TRUE(StartPictovaEngine());
    // Started, not waited for: give it a bounded moment to leave its mark.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i) usleep(10000);
    EXPECT_TRUE(fs::exists(marker));
}

TEST(Controller, SerialNumberOfTheDevice) {
    struct Case {
        const char* what;
        std::string deviceIni;
        const wchar_t* serial;
    };
    const Case cases[] = {
        {"no device.ini", "", L""},
        {"no serial", "[System]\nOsMajor=6\n", L""},
        {"serial", "[System]\nSerialNumber =  VT-0042917 \n", L"VT-0042917"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDevice({{}, {}, c.deviceIni});
        EXPECT_EQ(GetDeviceSerialNumber(), CZulString(c.serial));
    }
}
