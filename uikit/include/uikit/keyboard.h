// What the framework uses of the on-screen keyboard: whether a tap on an editable field
// opens it, recognising such a tap, and opening it for a control.
#pragma once

#include "mfcce/mfc_wnd.h"

// Posted to a dialog (lParam: the tapped control) to open the keyboard for it.
constexpr UINT ZUL_WM_OPEN_KEYBOARD = 41781;

bool IsAutoKeyboardEnabled();
bool SetAutoKeyboardEnabled(bool enable);
bool SetQwertyKeyboard(bool qwerty);
bool IsQwertyKeyboard();
// True for the button-up that ends a tap (down and up on the same window) on an edit that
// is not read-only or on the edit part of a drop-down combo box, while the automatic
// keyboard is on.
bool IsEditTap(const MSG* msg);
// Opens the on-screen keyboard for a control of a dialog; FALSE when it cannot.
BOOL ShowKeyboardFor(HWND dialog, HWND control);
