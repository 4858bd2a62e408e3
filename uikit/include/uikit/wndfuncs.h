// Process-wide window bookkeeping: main window, stack of active framework dialogs, open-dialog
// depth, the 3D view window and its pause counter, map view windows, nesting queries.
#pragma once

#include "mfcce/mfc_wnd.h"

// Framework messages.
constexpr UINT ZUL_WM_PAUSE3D = 41838;
constexpr UINT ZUL_WM_RESUME3D = 41839;
constexpr UINT ZUL_WM_QUERY3D = 41842;
constexpr UINT ZUL_WM_DIALOG_ACTIVE = 41851;
constexpr UINT ZUL_WM_IS_FRAMEWORK = 41860;

void SetMainWindow(HWND wnd);
HWND GetMainWindow();
void ActivateMainWindow();
void PushActiveWindow(HWND wnd);
void RemoveActiveWindow(HWND wnd);
HWND GetTopActiveWindow();
HWND GetMessageBoxParent();
int ChangeDialogDepth(bool enter);
int GetDialogDepth();
bool IsMainWindowNested();
bool IsInsideNestedWindow(CWnd* wnd);

HWND Set3DWindow(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool Is3DWindowAlive();
HWND SendAppMessage(UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(UINT msg, WPARAM wParam);
int Get3DPauseCount();
void SendPause3D(WPARAM w);
void PostPause3D(WPARAM w);
void SendResume3D();
void PostResume3D();
int Reset3DPauseCounter(int value);

int RegisterViewWindow(intptr_t value, bool remove);
void* SetCurrentViewWindow(void* wnd, bool registerIt);

bool IsSameWindowThread(HWND a, HWND b);
CWnd* GetTopLevelWindow(CWnd* wnd);
void StretchControlOver(CWnd* dlg, int ctrlId, int fromId, int toId);
