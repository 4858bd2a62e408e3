// What the window system stand-in offers beyond the platform's own calls: the clock
// modes, display profiles, input injection, hooks for the drawing and framework layers,
// and diagnostics for tests.
#pragma once

#include <string>

#include "win32ce/wce_api.h"

extern "C" {

// Clock. In virtual mode GetTickCount, timers and Sleep on a thread that owns windows
// follow a tick count that only WceAdvanceClock (or such a Sleep) moves.
void WceUseVirtualClock(DWORD startTick);
void WceUseRealClock();
BOOL WceIsVirtualClock();
void WceAdvanceClock(DWORD milliseconds);

// Display profiles, chosen before the first window (ZUL_DISPLAY_PROFILE names the default).
typedef enum WceProfileId {
    WCE_PROFILE_QVGA = 0,         // 320 x 240
    WCE_PROFILE_VGA_PORTRAIT = 1, // 480 x 640
    WCE_PROFILE_VGA_WIDE = 2,     // 640 x 480
    WCE_PROFILE_WVGA = 3,         // 800 x 480
    WCE_PROFILE_WSVGA = 4,        // 1024 x 600
    WCE_PROFILE_COUNT = 5
} WceProfileId;

typedef struct WceDisplayProfile {
    WceProfileId id;
    const wchar_t* name; // "qvga", "vga-portrait", "vga-wide", "800x480", "1024x600"
    int width;           // current screen size (after rotation)
    int height;
    int bitsPerPixel; // 16, as on the devices
    int dpi;
    int displayMode;   // 1 QVGA, 0 VGA portrait, 3 VGA landscape, 2 for 1024 x 600
    DWORD orientation; // DMDO_0, DMDO_90, DMDO_180 or DMDO_270
    // Dialog-unit conversion: dluX dialog units are pxX pixels (same for y).
    int dluX, pxX, dluY, pxY;
} WceDisplayProfile;

BOOL WceSelectDisplayProfile(WceProfileId id);
BOOL WceSelectDisplayProfileByName(const wchar_t* name);
void WceGetDisplayProfile(WceDisplayProfile* out);
// Dialog units to pixels with the current profile's fixed conversion.
int WceDialogUnitsToPixelsX(int dlu);
int WceDialogUnitsToPixelsY(int dlu);

// Input, as if from the touch screen or the keypad. Keys go to the focus window of the
// foreground window's thread; taps to the capture window or the window under the point.
BOOL WcePostKey(UINT virtualKey, BOOL down);
BOOL WcePostMouse(UINT message, int screenX, int screenY);
// Input message for one window's thread, queued in the input stage.
BOOL WcePostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Default handling that a later layer adds (background erase, painting, control colours):
// consulted first by DefWindowProc; answers TRUE when it handled the message.
typedef BOOL (*WceDefProcHook)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
WceDefProcHook WceSetDefWindowProcHook(WceDefProcHook hook);
// Called on the creating thread after the handle exists and before WM_NCCREATE, so a
// framework can attach its window object. Per thread; returns the previous hook.
typedef void (*WceCreateHook)(HWND hwnd, const CREATESTRUCT* create, void* context);
WceCreateHook WceSetThreadCreateHook(WceCreateHook hook, void* context);
// Update region for painting: its bounding rectangle (client coordinates) and erase flag;
// the window is validated. FALSE when nothing was invalid.
BOOL WceTakeUpdateRegion(HWND hwnd, LPRECT rect, BOOL* erase);

// Resource libraries: folders searched (after the program folder) for data files.
BOOL WceAddModuleFolder(const wchar_t* folder);
void WceClearModuleFolders();
// The bytes of a resource library opened as a data file (NULL for other handles).
const unsigned char* WceGetDataModuleBytes(HMODULE module, size_t* size);

// Number of live windows (the desktop not counted).
size_t WceCountWindows();

} // extern "C"

// The window tree as text, one window a line (handle, class, text, style, rectangle, thread),
// and the message queues; tests print it when a bounded wait fails.
std::wstring WceDumpWindowTree();
