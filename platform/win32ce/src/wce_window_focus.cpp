// Activation, the foreground window, keyboard focus and mouse capture of each thread.
#include "wce_window.h"

namespace wce {

namespace {

// Next window of this thread to activate when the active one goes away.
uint32_t NextActivationLocked(DWORD tid, uint32_t leaving) {
    Window* gone = FindAnyWindowLocked(leaving);
    if (gone && gone->owner) {
        Window* o = FindAnyWindowLocked(gone->owner);
        if (o && o->threadId == tid && !o->destroying && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
            return o->id;
    }
    for (uint32_t id : S().topLevel) {
        Window* w = FindAnyWindowLocked(id);
        if (id != leaving && w && w->threadId == tid && !w->destroying && (w->style & WS_VISIBLE) &&
            !(w->style & WS_DISABLED))
            return id;
    }
    return 0;
}

} // namespace

void RequestActivate(uint32_t id) {
    DWORD owner = 0;
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(ToHwnd(id));
        if (!w) return;
        owner = w->threadId;
    }
    if (owner == ThisThreadId()) ActivateOnOwnThread(ToHwnd(id));
    else SendNotifyMessage(ToHwnd(id), kMsgActivate, 0, 0);
}

void AfterActiveGone(DWORD tid, uint32_t leaving) {
    uint32_t next = 0;
    {
        Lock lk(S().mu);
        ThreadQueue* q = QueueOfLocked(tid);
        // Destroying the window has already cleared it; something else activated meanwhile: leave it.
        if (!q || (q->active != leaving && q->active != 0)) return;
        q->active = 0;
        if (S().foreground == leaving) S().foreground = 0;
        next = NextActivationLocked(tid, leaving);
    }
    if (next) ActivateOnOwnThread(ToHwnd(next));
}

void ActivateOnOwnThread(HWND hwnd) {
    uint32_t old = 0, id = 0;
    {
        Lock lk(S().mu);
        Window* w = TopLevelOfLocked(FindWindowLocked(hwnd));
        if (!w || w->threadId != ThisThreadId() || (w->style & WS_DISABLED) || w->destroying) return;
        id = w->id;
        ThreadQueue& q = OwnQueueLocked();
        S().foreground = id;
        if (q.active == id) return;
        old = q.active;
        q.active = id;
        PlaceInZOrderLocked(*w, HWND_TOP);
    }
    if (old) SendMessage(ToHwnd(old), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), static_cast<LPARAM>(id));
    SendMessage(ToHwnd(id), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), static_cast<LPARAM>(old));
}

} // namespace wce

using namespace wce;

extern "C" {

HWND GetForegroundWindow() {
    Lock lk(S().mu);
    return FindWindowLocked(ToHwnd(S().foreground)) ? ToHwnd(S().foreground) : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
    uint32_t top = 0;
    {
        Lock lk(S().mu);
        Window* w = TopLevelOfLocked(FindWindowLocked(hwnd));
        if (!w || (w->style & WS_DISABLED)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        top = w->id;
        S().foreground = top;
    }
    RequestActivate(top);
    return TRUE;
}

HWND GetActiveWindow() {
    Lock lk(S().mu);
    return ToHwnd(OwnQueueLocked().active);
}

HWND SetActiveWindow(HWND hwnd) {
    uint32_t old = 0;
    {
        Lock lk(S().mu);
        ThreadQueue& q = OwnQueueLocked();
        old = q.active;
        if (hwnd) {
            Window* w = FindWindowLocked(hwnd);
            if (!w || w->threadId != ThisThreadId() || (w->style & WS_DISABLED)) {
                SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        } else {
            q.active = 0;
            if (S().foreground == old) S().foreground = 0;
        }
    }
    if (hwnd) ActivateOnOwnThread(hwnd);
    else if (old) {
        SendMessage(ToHwnd(old), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        SetFocus(nullptr);
    }
    return ToHwnd(old);
}

HWND GetFocus() {
    Lock lk(S().mu);
    return ToHwnd(OwnQueueLocked().focus);
}

HWND SetFocus(HWND hwnd) {
    uint32_t top = 0, prior = 0;
    {
        Lock lk(S().mu);
        ThreadQueue& q = OwnQueueLocked();
        prior = q.focus;
        if (hwnd) {
            Window* w = RequireLocked(hwnd);
            if (!w) return nullptr;
            if (w->threadId != ThisThreadId()) {
                lk.unlock();
                Trace(1, "SetFocus", "refused: the window belongs to another thread");
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            top = TopLevelOfLocked(w)->id;
            if (q.active != top) {
                lk.unlock();
                ActivateOnOwnThread(ToHwnd(top)); // focus inside another top-level window activates it
            }
        }
    }
    uint32_t old = 0;
    {
        Lock lk(S().mu);
        ThreadQueue& q = OwnQueueLocked();
        old = q.focus;
        if (old == IdOf(hwnd)) return ToHwnd(prior);
        if (hwnd && !FindWindowLocked(hwnd)) return nullptr;
        q.focus = IdOf(hwnd);
    }
    if (old) SendMessage(ToHwnd(old), WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) SendMessage(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
    return ToHwnd(prior);
}

HWND GetCapture() {
    Lock lk(S().mu);
    return ToHwnd(OwnQueueLocked().capture);
}

HWND SetCapture(HWND hwnd) {
    uint32_t old = 0;
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w || w->threadId != ThisThreadId()) {
            SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        ThreadQueue& q = OwnQueueLocked();
        old = q.capture;
        q.capture = w->id;
    }
    if (old && old != IdOf(hwnd)) SendMessage(ToHwnd(old), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return ToHwnd(old);
}

BOOL ReleaseCapture() {
    uint32_t old = 0;
    {
        Lock lk(S().mu);
        ThreadQueue& q = OwnQueueLocked();
        old = q.capture;
        q.capture = 0;
    }
    if (old) SendMessage(ToHwnd(old), WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

} // extern "C"
