// State, handles, thread ids, errors, clock, traces and small helpers.
#include "wce_state.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "baseutil/zul_trace.h"

namespace wce {

State& S() {
    // Never destroyed: threads may still ask for it while the process ends.
    static State* state = new State();
    return *state;
}

uint32_t NewHandleLocked() {
    State& s = S();
    for (;;) {
        if (s.nextHandle == 0 || s.nextHandle > 0x7FFFFFFFu) return 0;
        uint32_t id = s.nextHandle++;
        if (id == 0xFFFFu) continue; // reads as the broadcast handle
        return id;
    }
}

Window* FindWindowLocked(HWND hwnd) {
    uint32_t id = IdOf(hwnd);
    if (id == 0 || id == S().desktop) return nullptr;
    auto it = S().windows.find(id);
    return it == S().windows.end() ? nullptr : it->second.get();
}

Window* FindAnyWindowLocked(uint32_t id) {
    auto it = S().windows.find(id);
    return it == S().windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<KObject> FindObjectLocked(HANDLE h) {
    uint32_t id = IdOf(h);
    auto it = S().handles.find(id);
    return it == S().handles.end() ? nullptr : it->second;
}

void NotifyAll() { S().cv.notify_all(); }

namespace {
std::atomic<DWORD> g_nextThreadId{0x100};
thread_local DWORD t_lastError = 0;

struct ThreadRecord {
    DWORD id = 0;
    bool exited = false;
    ~ThreadRecord() {
        if (id != 0 && !exited) {
            exited = true;
            OnThreadExit(id);
        }
    }
};
thread_local ThreadRecord t_thread;
} // namespace

DWORD ThisThreadId() {
    if (t_thread.id == 0) t_thread.id = g_nextThreadId++;
    return t_thread.id;
}

DWORD NewThreadId() { return g_nextThreadId++; }
void AdoptThreadId(DWORD id) { t_thread.id = id; }
void EndThisThread() {
    if (t_thread.id != 0 && !t_thread.exited) {
        t_thread.exited = true;
        OnThreadExit(t_thread.id);
    }
}

ThreadQueue& OwnQueueLocked() {
    DWORD tid = ThisThreadId();
    auto& q = S().queues[tid];
    if (!q) {
        q = std::make_shared<ThreadQueue>();
        q->threadId = tid;
    }
    return *q;
}

ThreadQueue* QueueOfLocked(DWORD threadId) {
    auto it = S().queues.find(threadId);
    return (it == S().queues.end() || !it->second->alive) ? nullptr : it->second.get();
}

DWORD TickLocked() {
    State& s = S();
    if (s.virtualClock) return s.virtualTick;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s.realStart);
    return static_cast<DWORD>(static_cast<uint64_t>(ms.count()));
}

SteadyTime SteadyAtTickLocked(DWORD tick) {
    int32_t ahead = static_cast<int32_t>(tick - TickLocked());
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ahead > 0 ? ahead : 0);
}

void NotOffered(const char* function, const char* detail) {
    char line[300];
    std::snprintf(line, sizeof line, "win32ce: %s: %s is not offered", function, detail ? detail : "this call");
    zul_Log(0, "%s", line);
    zul_AssertFailed("wce_core", __LINE__, line);
    t_lastError = ERROR_CALL_NOT_IMPLEMENTED;
}

void Trace(int level, const char* function, const char* detail) { zul_Log(level, "win32ce: %s: %s", function, detail); }

std::wstring Lower(const std::wstring& s) {
    std::wstring r(s);
    for (auto& c : r) c = zul_text::ToLowerChar(c);
    return r;
}

std::wstring FromNullable(LPCWSTR s) { return s ? std::wstring(s) : std::wstring(); }

} // namespace wce

using namespace wce;

extern "C" {

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

DWORD GetTickCount() {
    Lock lk(S().mu);
    return TickLocked();
}

void Sleep(DWORD milliseconds) {
    {
        Lock lk(S().mu);
        ThreadQueue* q = QueueOfLocked(ThisThreadId());
        // The user-interface thread lives on virtual time in tests: sleeping moves the clock.
        if (S().virtualClock && q && q->windows > 0) {
            S().virtualTick += milliseconds;
            NotifyAll();
            return;
        }
    }
    if (milliseconds == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void WceUseVirtualClock(DWORD startTick) {
    Lock lk(S().mu);
    S().virtualClock = true;
    S().virtualTick = startTick;
    NotifyAll();
}

void WceUseRealClock() {
    Lock lk(S().mu);
    if (S().virtualClock) {
        // Keep the tick count going on from where virtual time left it.
        S().realStart = std::chrono::steady_clock::now() - std::chrono::milliseconds(S().virtualTick);
    }
    S().virtualClock = false;
    NotifyAll();
}

BOOL WceIsVirtualClock() {
    Lock lk(S().mu);
    return S().virtualClock ? TRUE : FALSE;
}

void WceAdvanceClock(DWORD milliseconds) {
    Lock lk(S().mu);
    if (!S().virtualClock) {
        lk.unlock();
        NotOffered("WceAdvanceClock", "advancing the real clock");
        return;
    }
    S().virtualTick += milliseconds;
    NotifyAll();
}

DWORD GetCurrentThreadId() { return ThisThreadId(); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

// Critical sections
void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    section->impl = new std::recursive_mutex();
    section->ownerThread = 0;
    section->recursion = 0;
}
void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    delete static_cast<std::recursive_mutex*>(section->impl);
    section->impl = nullptr;
}
void EnterCriticalSection(LPCRITICAL_SECTION section) {
    static_cast<std::recursive_mutex*>(section->impl)->lock();
    section->ownerThread = ThisThreadId();
    ++section->recursion;
}
void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (--section->recursion == 0) section->ownerThread = 0;
    static_cast<std::recursive_mutex*>(section->impl)->unlock();
}
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!static_cast<std::recursive_mutex*>(section->impl)->try_lock()) return FALSE;
    section->ownerThread = ThisThreadId();
    ++section->recursion;
    return TRUE;
}

LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// Rectangles
BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}
BOOL IsRectEmpty(const RECT* r) { return (!r || r->right <= r->left || r->bottom <= r->top) ? TRUE : FALSE; }
BOOL EqualRect(const RECT* a, const RECT* b) {
    return (a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom) ? TRUE
                                                                                                                : FALSE;
}
BOOL PtInRect(const RECT* r, POINT p) {
    return (r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom) ? TRUE : FALSE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    if (IsRectEmpty(a)) {
        if (IsRectEmpty(b)) {
            SetRectEmpty(dst);
            return FALSE;
        }
        *dst = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t p = static_cast<int64_t>(number) * numerator;
    int64_t ap = p < 0 ? -p : p;
    int64_t ad = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
    // Rounds half away from zero.
    int64_t q = (ap + ad / 2) / ad;
    if ((p < 0) != (denominator < 0)) q = -q;
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<int>(q);
}

} // extern "C"
