// Display modes and the per-mode template set of a screen.
//
// Mode 0 VGA portrait (480 or 600 wide), 1 QVGA (320 wide), 2 the 1024 x 600 layout,
// 3 VGA landscape (640 or 800 wide).
#pragma once

#include "mfcce/mfc_wnd.h"

enum EDisplayMode : int { DISPLAY_VGA = 0, DISPLAY_QVGA = 1, DISPLAY_WIDE1024 = 2, DISPLAY_VGA_WIDE = 3 };

int GetDisplayMode();
BOOL IsVgaMode();
// A VGA-class screen that is not 640 x 480 pixels (answered once per process).
BOOL IsScaledVga();
SIZE& GetModeSize(int mode, SIZE& out);
SIZE& GetDisplaySize(SIZE& out);
RECT& GetScreenRect(RECT& out);
BOOL ToggleScreenOrientation();
// Records the full-screen setting; a change marks the shared dialog fonts stale.
void SetFullScreenSetting(bool fullScreen);

struct ResDef {
    int kind = 1;
    UINT id = 0;
};

// Four {kind, id} pairs, in the order mode 0, mode 3, mode 1, mode 2. Also used for bitmap sets.
struct ResDefSet {
    ResDef def[4];
    ResDefSet() = default;
    ResDefSet(UINT mode0, UINT mode3, UINT mode1, UINT mode2) : def{{1, mode0}, {1, mode3}, {1, mode1}, {1, mode2}} {}
    // The id for the current display mode.
    UINT GetResId() const { return GetResIdFor(GetDisplayMode()); }
    UINT GetResIdFor(int mode) const;
};

// The clock of the tests: the display mode follows the profile, re-read on every call.
namespace zul_ui {
// Forgets the cached scaled-VGA answer (after a test switched display profiles).
void ResetDisplayCaches();
} // namespace zul_ui
