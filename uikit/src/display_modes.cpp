// Display modes from the screen width, the nominal size of each, and the screen turn.
#include <atomic>

#include "uikit/dlgdef.h"
#include "uikit/dlgfonts.h"
#include "uikit_private.h"

namespace {
const char* const kSource = "zul_platform_ui_orientation";
// -1 not asked yet, else 0 / 1.
std::atomic<int> g_scaledVga{-1};
int g_fullScreenSetting = -1;
} // namespace

int GetDisplayMode() {
    switch (GetSystemMetrics(SM_CXSCREEN)) {
    case 320: return DISPLAY_QVGA;
    case 480:
    case 600: return DISPLAY_VGA;
    case 640:
    case 800: return DISPLAY_VGA_WIDE;
    // The 1024 x 600 controller has its own layouts.
    case 1024: return DISPLAY_WIDE1024;
    default: zul_AssertFailed(kSource, 31); return DISPLAY_VGA;
    }
}

BOOL IsVgaMode() {
    int m = GetDisplayMode();
    return m == DISPLAY_VGA || m == DISPLAY_VGA_WIDE;
}

BOOL IsScaledVga() {
    int cached = g_scaledVga.load();
    if (cached < 0) {
        cached = IsVgaMode() && GetSystemMetrics(SM_CXSCREEN) * GetSystemMetrics(SM_CYSCREEN) != 307200 ? 1 : 0;
        g_scaledVga.store(cached);
    }
    return cached;
}

void zul_ui::ResetDisplayCaches() { g_scaledVga.store(-1); }

SIZE& GetModeSize(int mode, SIZE& out) {
    switch (mode) {
    case DISPLAY_VGA:
    case DISPLAY_VGA_WIDE: out = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; break;
    case DISPLAY_QVGA: out = SIZE{320, 240}; break;
    case DISPLAY_WIDE1024: out = SIZE{1024, 600}; break;
    default: zul_AssertFailed(kSource, 205); out = SIZE{0, 0};
    }
    return out;
}

SIZE& GetDisplaySize(SIZE& out) { return GetModeSize(GetDisplayMode(), out); }

RECT& GetScreenRect(RECT& out) {
    out = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return out;
}

BOOL ToggleScreenOrientation() {
    DEVMODE dm{};
    dm.dmSize = 192;
    dm.dmFields = DM_DISPLAYORIENTATION;
    if (ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr) != 0) return FALSE;
    dm.dmDisplayOrientation = dm.dmDisplayOrientation == DMDO_0 ? DMDO_90 : DMDO_0;
    dm.dmFields = DM_DISPLAYORIENTATION;
    return ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr) == DISP_CHANGE_SUCCESSFUL;
}

void SetFullScreenSetting(bool fullScreen) {
    int v = fullScreen ? 1 : 0;
    if (v == g_fullScreenSetting) return;
    g_fullScreenSetting = v;
    MarkDialogFontsStale();
}

UINT ResDefSet::GetResIdFor(int mode) const {
    switch (mode) {
    case DISPLAY_VGA: return def[0].id;
    case DISPLAY_VGA_WIDE: return def[1].id;
    case DISPLAY_QVGA: return def[2].id;
    case DISPLAY_WIDE1024: return def[3].id;
    default: zul_AssertFailed("dlgdef", 55); return def[0].id;
    }
}
