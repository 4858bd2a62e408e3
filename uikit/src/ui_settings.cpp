#include "uikit/uisettings.h"

#include "corekit/zul_controller.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_settings_store.h"
#include "corekit/zul_settings_values.h"
#include "uikit/dlgdef.h"
#include "uikit/keyboard.h"

namespace {

enum : int {
    kMenuType = 2,
    kBoldFont = 5,
    kShowStrings = 6,
    kStakeIncrement = 10,
    kRangeDelimiter = 11,
    kVerticalUi = 2021,
    kSoftKeyboard = 2024,
    kQwertyKeyboard = 2025,
    kPortLogging = 2028,
    kMainWindowFirst = 2031,
    kGeoTagCoord = 2036,
    kGeoTagCompass = 2037,
    kArrowKeys = 2039,
    kJoystick = 2040,
    kWiFiDontAsk = 2048,
};

// The stored value, or `fallback` when the store lacks it.
int Read(ISettingsStore& store, int id, int fallback) {
    int v = 0;
    return store.GetInt(id, &v) ? v : fallback;
}

} // namespace

void LoadUiSettings() {
    ISettingsStore* store = GetSettingsStore();
    if (!store) return;
    SetMenuType(Read(*store, kMenuType, 1));
    // Controllers of type 0 have a hardware keyboard: no automatic on-screen one unless asked.
    SetAutoKeyboardEnabled(Read(*store, kSoftKeyboard, IsAutoKeyboardOffByDefault() ? 0 : 1) != 0);
    SetQwertyKeyboard(Read(*store, kQwertyKeyboard, 1) != 0);
    int logging = 0;
    if (store->GetInt(kPortLogging, &logging)) SetPortLogging(logging);
    SetBoldFont(Read(*store, kBoldFont, 0));
    SetStakeIncrement(Read(*store, kStakeIncrement, 1));
    SetShowStrings(Read(*store, kShowStrings, 0));
    // The point-to-line mode never survives a restart.
    SetPtlMode(0);
    SetRangeDelimiter(Read(*store, kRangeDelimiter, 0));
    SetShowGeoTagCompass(Read(*store, kGeoTagCompass, 0));
    SetShowGeoTagCoord(Read(*store, kGeoTagCoord, 0));
    SetRoboticArrowKeyControl(Read(*store, kArrowKeys, 0));
    SetVirtualJoystickControl(Read(*store, kJoystick, 1));
    // Joystick and arrow keys never start together; the joystick wins.
    if (GetVirtualJoystickControl() && GetRoboticArrowKeyControl()) SetRoboticArrowKeyControl(0);
    int vertical = 0;
    if (store->GetInt(kVerticalUi, &vertical)) {
        SetDisplayLayout(GetDisplayMode());
        int dontAsk = 0;
        if (store->GetInt(kWiFiDontAsk, &dontAsk)) SetWiFiDriverDontAsk(dontAsk);
    }
    int placement[4] = {};
    bool all = true;
    for (int i = 0; i < 4; ++i) all = store->GetInt(kMainWindowFirst + i, &placement[i]) && all;
    if (all) {
        MainWindowPlacement* p = GetMainWindowPlacement();
        for (int i = 0; i < 4; ++i) p->values[i] = placement[i];
        p->valid = true;
    }
}

void SaveUiSettings(bool flush) {
    ISettingsStore* store = GetSettingsStore();
    if (!store) return;
    store->SetInt(kMenuType, GetMenuType(), false);
    store->SetInt(kBoldFont, GetBoldFont() ? 1 : 0, false);
    // Strings are always shown now; the stored value says so.
    store->SetInt(kShowStrings, 1, false);
    store->SetInt(kStakeIncrement, GetStakeIncrement(), false);
    store->SetInt(kRangeDelimiter, GetRangeDelimiter(), false);
    store->SetInt(kVerticalUi, GetDisplayLayout(), false);
    // Only the compass display goes under its key; the calibration flag would overwrite it.
    store->SetInt(kGeoTagCompass, GetShowGeoTagCompass() ? 1 : 0, false);
    store->SetInt(kGeoTagCoord, GetShowGeoTagCoord() ? 1 : 0, false);
    store->SetInt(kArrowKeys, GetRoboticArrowKeyControl() ? 1 : 0, false);
    store->SetInt(kJoystick, GetVirtualJoystickControl() ? 1 : 0, false);
    store->SetInt(kWiFiDontAsk, GetWiFiDriverDontAsk() ? 1 : 0, false);
    if (const MainWindowPlacement* p = GetMainWindowPlacement(); p && p->valid)
        for (int i = 0; i < 4; ++i) store->SetInt(kMainWindowFirst + i, p->values[i], false);
    if (flush) store->Flush();
}
