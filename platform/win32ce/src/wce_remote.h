// Top-level windows of the other processes of the same device: found by class and title
// and sent posted messages, as the programs of one device see each other's windows.
#pragma once

#include "win32ce/win32ce.h"

namespace wce {

// Lets the other processes of the device find this process's top-level windows; the
// first call starts the listener, later calls do nothing.
void PublishWindows();
// A handle standing for a window of another process, or null when none matches.
HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName);
bool IsRemoteWindow(HWND hwnd);
// Delivers a posted message to the other process's window; FALSE when it is gone.
BOOL PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// FindWindow within this process only.
HWND FindLocalWindow(LPCWSTR className, LPCWSTR windowName);

} // namespace wce
