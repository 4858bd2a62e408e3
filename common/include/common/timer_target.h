// Window target of the timer service: the dialog framework wraps one window in it
// and hands it over as a shared reference.
#pragma once

#include "win32ce/wce_types.h"

// Message posted to a target when one of its timers fires; wParam is the timer id.
constexpr UINT ZUL_WM_DEZTIMER = 35869;

class ITimerTarget {
public:
    // Posts the message to the window when the handle is set; nothing otherwise.
    virtual void Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual HWND GetWindow() const = 0;
    // True while the window exists.
    virtual bool IsAlive() const = 0;
    virtual ~ITimerTarget() = default;
};
