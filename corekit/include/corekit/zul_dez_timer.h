// Periodic timers that do not depend on a window's own timer queue: one table of
// 100 timers per process, advanced by a timer thread every 100 ms. A timer either
// posts ZUL_WM_DEZTIMER (wParam the id) to a window target, or has a function
// called on the service's dispatcher thread. The service starts on the first Set
// or Kill; after ShutdownDezTimer every Set and Kill fails.
#pragma once

#include <any>
#include <memory>

#include "common/timer_target.h"

// Called on the dispatcher thread with the timer id and the timer's own user data.
typedef void (*DezTimerCallback)(UINT id, std::any& userData);

// An interval is rounded to whole 100 ms ticks (0 to 149 ms: every tick). Setting the
// same id for the same target (or callback) again restarts that timer.
bool SetDezTimer(std::shared_ptr<ITimerTarget> target, UINT id, UINT interval);
bool KillDezTimer(std::shared_ptr<ITimerTarget> target, UINT id);
bool SetDezTimerCallback(DezTimerCallback callback, UINT id, UINT interval, const std::any& userData);
// Also drops the calls of that timer that are due and not yet made.
bool KillDezTimerCallback(DezTimerCallback callback, UINT id);
// Stops both threads and frees the table; true also when the service never started.
bool ShutdownDezTimer();

// ---- for tests ----
// In manual mode the timer thread runs a tick only when StepDezTimerTicks grants one,
// instead of following the clock. Chosen before the service starts.
void SetDezTimerManualTicks(bool manual);
// Grants `count` ticks and waits up to `timeoutMs` until the timer thread has run them;
// false when it has not (or the service is not running).
bool StepDezTimerTicks(unsigned count, unsigned timeoutMs);
// Waits up to `timeoutMs` until no function call is due or running.
bool WaitDezTimerCallsDone(unsigned timeoutMs);
// How long a shutdown waits for the timer thread (5000 ms unless changed).
void SetDezTimerShutdownLimit(unsigned milliseconds);
// Shuts the service down and lets the next Set or Kill start it again.
void ResetDezTimerService();
