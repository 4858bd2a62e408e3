// The window messages the code controls register by name while the library loads, and the
// cast protocol that finds the object behind a window.
#pragma once

#include "mfcce/mfc_wnd.h"

// 0 when a registration failed.
extern UINT WM_CWnd_2_CCtrlCodeComboBox;
extern UINT WM_RevertSel;
extern UINT WM_AfterSetCurSel;
extern UINT WM_INTRENAL_LOAD_ATTRS;
extern UINT WM_ADJUST_LBC_HEIGHT;
extern UINT WM_CAST_CWND2CODECOMBO;
extern UINT WM_SetTopIndex_CODECOMBO;
extern UINT WM_POST_SETFOCUS_ON_STRING;
extern UINT WM_CAST_WND2CCtlrCodeButton;
extern UINT WM_PTLIST_WIDEN_COLUMN;
extern UINT WM_PTLIST_TAKE_FOCUS;

namespace zul_ptcode {
// Sends the cast message to the window; the object it answers with, null when the handle is
// no window or the window is of another class.
template <class T>
T* CastWindow(HWND hwnd, UINT castMessage) {
    if (!hwnd || !::IsWindow(hwnd) || castMessage == 0) return nullptr;
    T* object = nullptr;
    ::SendMessage(hwnd, castMessage, 0, reinterpret_cast<LPARAM>(&object));
    return object;
}
// Answers a cast message in a window procedure: stores the object where lParam points.
template <class T>
void AnswerCast(T* self, LPARAM lParam) {
    if (lParam) *reinterpret_cast<T**>(lParam) = self;
}
} // namespace zul_ptcode
