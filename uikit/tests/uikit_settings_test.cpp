#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "corekit/zul_controller.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_settings_store.h"
#include "corekit/zul_settings_values.h"
#include "uikit/keyboard.h"
#include "uikit/uisettings.h"
#include "zultest/zultest.h"

namespace {

void Store(std::initializer_list<std::pair<int, int>> values) {
    ISettingsStore* s = GetSettingsStore();
    for (int id : {2, 5, 6, 10, 11, 2021, 2024, 2025, 2028, 2031, 2032, 2033, 2034, 2036, 2037, 2039, 2040, 2048})
        s->Remove(id, false);
    for (const auto& v : values) s->SetInt(v.first, v.second, false);
}

int Stored(int id) {
    int v = 0;
    return GetSettingsStore()->GetInt(id, &v) ? v : -99;
}

TEST(UiSettings, AnEmptyStoreGivesTheDefaults) {
    Store({});
    SetMenuType(0);
    SetQwertyKeyboard(false);
    SetStakeIncrement(7);
    SetVirtualJoystickControl(0);
    SetRoboticArrowKeyControl(1);
    SetBoldFont(1);
    SetPtlMode(1);
    SetPortLogging(1);
    LoadUiSettings();
    EXPECT_EQ(GetMenuType(), 1);
    EXPECT_TRUE(IsQwertyKeyboard());
    EXPECT_EQ(GetStakeIncrement(), 1);
    EXPECT_TRUE(GetVirtualJoystickControl());
    EXPECT_FALSE(GetRoboticArrowKeyControl());
    EXPECT_FALSE(GetBoldFont());
    EXPECT_FALSE(GetPtlMode());
    EXPECT_TRUE(GetPortLogging()); // absent: unchanged
    EXPECT_EQ(IsAutoKeyboardEnabled(), GetControllerType() != 0);
    EXPECT_FALSE(GetMainWindowPlacement()->valid);
}

TEST(UiSettings, StoredValuesAreTakenAndJoystickBeatsArrowKeys) {
    Store({{2, 0},
           {2024, 1},
           {2025, 0},
           {2028, 0},
           {5, 1},
           {10, 5},
           {11, 1},
           {2037, 1},
           {2036, 1},
           {2039, 1},
           {2040, 1},
           {2031, 1},
           {2032, 2},
           {2033, 3},
           {2034, 4}});
    SetPortLogging(1);
    LoadUiSettings();
    EXPECT_EQ(GetMenuType(), 0);
    EXPECT_TRUE(IsAutoKeyboardEnabled());
    EXPECT_FALSE(IsQwertyKeyboard());
    EXPECT_FALSE(GetPortLogging());
    EXPECT_TRUE(GetBoldFont());
    EXPECT_EQ(GetStakeIncrement(), 5);
    EXPECT_EQ(GetRangeDelimiter(), 1);
    EXPECT_TRUE(GetShowGeoTagCompass());
    EXPECT_TRUE(GetShowGeoTagCoord());
    EXPECT_TRUE(GetVirtualJoystickControl());
    EXPECT_FALSE(GetRoboticArrowKeyControl());
    const MainWindowPlacement* p = GetMainWindowPlacement();
    ASSERT_TRUE(p->valid);
    EXPECT_EQ(p->values[0], 1);
    EXPECT_EQ(p->values[3], 4);

    // Written back at exit, the same way.
    SetStakeIncrement(9);
    SetMenuType(1);
    Store({});
    SaveUiSettings(false);
    EXPECT_EQ(Stored(2), 1);
    EXPECT_EQ(Stored(10), 9);
    EXPECT_EQ(Stored(5), 1);
    EXPECT_EQ(Stored(6), 1);
    EXPECT_EQ(Stored(2037), 1);
    EXPECT_EQ(Stored(2039), 0);
    EXPECT_EQ(Stored(2040), 1);
    EXPECT_EQ(Stored(2033), 3);
    // The keyboard and port logging are the program's to write, not these.
    EXPECT_EQ(Stored(2024), -99);
    EXPECT_EQ(Stored(2028), -99);
}

TEST(UiSettings, TheAutomaticKeyboardStartsOffOnControllerTypeZeroUnlessStored) {
    struct Case {
        const char* what;
        bool typeZero;
        int stored; // -1: no value
        bool on;
    };
    const Case cases[] = {
        {"type 0, nothing stored", true, -1, false},
        {"type 0, stored on", true, 1, true},
        {"other controller, nothing stored", false, -1, true},
        {"other controller, stored off", false, 0, false},
    };
    const char* const oldRoot = std::getenv("ZUL_DEVICE_ROOT");
    const std::string saved = oldRoot ? oldRoot : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto root = zultest::FreshDir("device");
        setenv("ZUL_DEVICE_ROOT", root.c_str(), 1);
        if (c.typeZero) {
            zultest::WriteFileBytes(root / "Windows/BrixCE.dll", "x");
            zultest::WriteFileBytes(root / "device.ini", "[System]\nOsMajor=6\n");
        }
        ResetControllerDetection();
        ASSERT_EQ(GetControllerType() == 0, c.typeZero);
        EXPECT_EQ(IsAutoKeyboardOffByDefault(), c.typeZero);
        if (c.stored < 0) Store({});
        else Store({{2024, c.stored}});
        SetAutoKeyboardEnabled(!c.on);
        LoadUiSettings();
        EXPECT_EQ(IsAutoKeyboardEnabled(), c.on);
    }
    if (oldRoot) setenv("ZUL_DEVICE_ROOT", saved.c_str(), 1);
    else unsetenv("ZUL_DEVICE_ROOT");
    ResetControllerDetection();
}

TEST(UiSettings, HalfAPlacementAndAWiFiFlagWithoutVerticalLayoutAreLeft) {
    Store({{2031, 1}, {2032, 2}, {2033, 3}, {2048, 1}});
    SetWiFiDriverDontAsk(0);
    LoadUiSettings();
    EXPECT_FALSE(GetMainWindowPlacement()->valid);
    EXPECT_FALSE(GetWiFiDriverDontAsk());
    Store({});
    SaveUiSettings(false);
    EXPECT_EQ(Stored(2031), -99);

    Store({{2021, 5}, {2048, 1}});
    LoadUiSettings();
    EXPECT_TRUE(GetWiFiDriverDontAsk());
}

} // namespace
