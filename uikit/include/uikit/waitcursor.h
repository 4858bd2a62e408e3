// The wait cursor: an animation drawn by a thread of its own, so it keeps turning while the
// user-interface thread is blocked. Shown explicitly around long work, or by a watchdog when
// the user-interface thread has given no heartbeat for three seconds. Every operation may be
// called from any thread.
#pragma once

#include "win32ce/win32ce.h"

// The main program starts the thread once its main window is up and stops it when the
// main window closes; a later start makes a new thread.
void StartWaitCursorThread();
void StopWaitCursorThread();
bool IsWaitCursorThreadRunning();
// The user-interface thread is alive (the main window's 1500 ms timer): hides an automatic
// or explicit cursor and restarts the watchdog's period.
void WaitCursorHeartbeat();
// The watchdog may show the cursor (1, the start) or not (0).
void SetWaitCursorState(int enable);
int IsWaitCursorEnabled();
bool IsWaitCursorShown();
// Nested requests: only the outermost pair shows and hides. `text` goes under the animation.
void ShowWaitCursor(const wchar_t* text);
void HideWaitCursor();
void ForceHideWaitCursor();
// The user-interface thread's message last pre-translated; the watchdog shows nothing while
// that thread is only painting.
void NoteUiMessage(const MSG* msg);
// The 12 animation pictures of the framework's resource library; returns `value` unchanged.
int LoadWaitCursorFrames(int value);
void FreeWaitCursorFrames();

// Seen from outside: the cursor window (null while none is shown), its animation picture
// (0 to 11), and the heartbeats received so far.
HWND GetWaitCursorWindow();
int GetWaitCursorFrame();
int GetWaitCursorHeartbeats();
// The watchdog's period, 3000 ms; tests shorten it.
void SetWaitCursorWatchdogPeriod(DWORD milliseconds);

constexpr UINT ZUL_WAIT_CURSOR_FRAMES = 12;
constexpr UINT ZUL_WAIT_CURSOR_FRAME_MS = 100;

// Shows the cursor for its scope; with `suspendAuto` the watchdog rests meanwhile.
class CZulWaitCursor {
public:
    explicit CZulWaitCursor(bool suspendAuto = false, const wchar_t* text = nullptr);
    ~CZulWaitCursor();
    CZulWaitCursor(const CZulWaitCursor&) = delete;
    CZulWaitCursor& operator=(const CZulWaitCursor&) = delete;

private:
    bool m_suspendAuto;
    bool m_autoWasEnabled = false;
};
