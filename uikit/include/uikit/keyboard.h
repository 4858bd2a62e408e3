// The on-screen keyboard services: the automatic keyboard (a completed tap on an editable
// field opens the keyboard for it), the layout switch, and opening the keyboard for a field
// or for a text.
#pragma once

#include "baseutil/zul_string.h"
#include "mfcce/mfc_wnd.h"

// Posted to a dialog (lParam: the tapped control) to open the keyboard for it.
constexpr UINT ZUL_WM_OPEN_KEYBOARD = 41781;

bool IsAutoKeyboardEnabled();
bool SetAutoKeyboardEnabled(bool enable);
// True on the controllers of hardware type 0; asked once per process.
bool IsAutoKeyboardOffByDefault();
// A keyboard dialog exists / one started by these services is on screen.
bool IsKeyboardOpen();
bool IsKeyboardRunning();
bool SetQwertyKeyboard(bool qwerty);
bool IsQwertyKeyboard();
// True for the button-up that ends a tap (down and up on the same window) on an edit that
// is not read-only or on the edit part of a drop-down combo box, while the automatic
// keyboard is on. Remembers the window of a qualifying button-down.
bool IsEditTapMessage(const MSG* msg);
// Opens the keyboard for the tapped field when the automatic keyboard is on and no keyboard
// is open.
void HandleAutoKeyboard(HWND owner, const MSG* msg);
// Runs the keyboard for a field of `owner` in the chosen layout; nothing unless both are windows.
void OpenKeyboardForEdit(HWND owner, HWND edit);
// Runs a QWERTY keyboard on `text`; on IDOK the text is the typed one. The dialog's result.
int ShowKeyboardForText(HWND parent, zul_text::CZulString& text);
// The shell's full-screen handling of a window: nothing to do on this platform.
void SetFullScreen(HWND window, bool showSipButton);
