// The control window classes: what the files of the controls share.
#pragma once

#include <string>

#include "mfc_private.h"

namespace mfc_controls {

LONG StyleOf(HWND h);
bool InClient(HWND h, LPARAM lParam); // a mouse position inside the client area
std::wstring Text(HWND h);

// The window procedures of the control classes.
LRESULT CALLBACK ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace mfc_controls
