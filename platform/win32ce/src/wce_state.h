// Process-wide state of the window system stand-in. One mutex guards all of it; window
// procedures and callbacks always run with the mutex released.
#pragma once

#include <condition_variable>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32ce/win32ce.h"

namespace wce {

using Lock = std::unique_lock<std::mutex>;
using SteadyTime = std::chrono::steady_clock::time_point;

struct WndClass {
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::wstring menuName;
    std::vector<unsigned char> extra;
    ATOM atom = 0;
    int windows = 0;
};

struct Window {
    uint32_t id = 0;
    std::shared_ptr<WndClass> cls;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR ctrlId = 0;
    uint32_t parent = 0; // 0 for top-level windows
    uint32_t owner = 0;
    std::vector<uint32_t> children; // z-order, top first
    RECT rect{};                    // window rectangle in the parent's client coordinates
    std::wstring text;
    HFONT font = nullptr;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    DWORD threadId = 0;
    std::vector<unsigned char> extra;
    bool invalid = false; // invalid region, kept as its bounding rectangle
    RECT invalidRect{};
    bool erase = false;
    bool redraw = true;
    bool destroying = false;
    std::map<std::wstring, HANDLE> props; // SetProp; names matched without case
};

struct SentMessage {
    uint32_t hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool notifyOnly = false; // SendNotifyMessage: nobody waits
};

struct Timer {
    uint32_t hwnd = 0;
    UINT_PTR id = 0;
    UINT period = 0;
    DWORD due = 0;
    TIMERPROC proc = nullptr;
};

struct ThreadQueue {
    DWORD threadId = 0;
    bool alive = true;
    std::deque<std::shared_ptr<SentMessage>> sends;
    std::deque<MSG> posts;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 1;
    uint32_t focus = 0;
    uint32_t active = 0;
    uint32_t capture = 0;
    unsigned char keys[256] = {};
    MSG last{};
    int windows = 0;
    int paintCount = 0; // windows of this thread with an invalid region
    WceCreateHook createHook = nullptr;
    void* createContext = nullptr;
};

// Kernel objects: waitable ones answer Signalled/Acquire under the state mutex.
struct KObject {
    enum Kind { Event, Mutex, Semaphore, Thread, DataModule, Process };
    explicit KObject(Kind k) : kind(k) {}
    virtual ~KObject() = default;
    // Takes the object for a waiting thread when it is signalled; false leaves it as it is.
    virtual bool TryAcquire(DWORD /*threadId*/) { return false; }
    // Its state lives outside this process: waits look again every few milliseconds.
    virtual bool Shared() const { return false; }
    Kind kind;
    std::wstring name;
    int handles = 0;
};

struct State {
    std::mutex mu;
    std::condition_variable cv;
    uint32_t nextHandle = 0x10000;
    uint32_t desktop = 0;
    std::unordered_map<uint32_t, std::shared_ptr<Window>> windows;
    std::vector<uint32_t> topLevel;                            // z-order, top first
    std::map<std::wstring, std::shared_ptr<WndClass>> classes; // by lower-case name
    ATOM nextAtom = 0xC000;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::unordered_map<uint32_t, std::shared_ptr<KObject>> handles;
    std::map<std::wstring, std::weak_ptr<KObject>> named;
    std::map<std::wstring, UINT> registeredMessages; // by lower-case name
    UINT nextRegisteredMessage = 0xC000;
    uint32_t foreground = 0;
    // clock
    bool virtualClock = false;
    DWORD virtualTick = 0;
    SteadyTime realStart = std::chrono::steady_clock::now();
    // display
    bool profileChosen = false;
    WceDisplayProfile profile{};
    // hooks
    WceDefProcHook defProcHook = nullptr;
    std::vector<std::wstring> moduleFolders;
    // Screen parts no longer covered by a window; the drawing layer paints the desktop there.
    std::vector<RECT> desktopDirty;
};

State& S();

// Handles
uint32_t NewHandleLocked(); // 0 when the counter is spent
inline HWND ToHwnd(uint32_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }
inline HANDLE ToHandle(uint32_t id) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(id)); }
inline uint32_t IdOf(const void* h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    return (v > 0 && v <= 0x7FFFFFFFu) ? static_cast<uint32_t>(v) : 0;
}
Window* FindWindowLocked(HWND hwnd);      // live windows only (not the desktop)
Window* FindAnyWindowLocked(uint32_t id); // the desktop too
// A live window, or null with ERROR_INVALID_WINDOW_HANDLE as the last error.
Window* RequireLocked(HWND hwnd, bool desktopToo = false);
std::shared_ptr<KObject> FindObjectLocked(HANDLE h);

// Threads and queues
DWORD ThisThreadId();
ThreadQueue& OwnQueueLocked();              // made on first use
ThreadQueue* QueueOfLocked(DWORD threadId); // live queue or null
void NotifyAll();

// Clock
DWORD TickLocked();
// Steady-clock time at which the tick count reaches `tick` (real mode only).
SteadyTime SteadyAtTickLocked(DWORD tick);

// Queue internals shared with the window code
void RemoveWindowMessagesLocked(uint32_t hwnd);
// Runs incoming sent messages of this thread; returns with the lock held.
bool ServeIncomingSends(Lock& lk);
DWORD QueueStatusLocked(ThreadQueue& q, UINT flags);
bool NextTimerDueLocked(ThreadQueue& q, DWORD* due);
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam); // lock not held
void OnThreadExit(DWORD threadId);
void ForgetWindowLocked(uint32_t id);  // unlinks a window without calling it
void ActivateOnOwnThread(HWND hwnd);   // lock not held
bool IsVisibleLocked(const Window& w); // the window and all its ancestors are visible
bool IsDescendantLocked(uint32_t ancestor, uint32_t id);
POINT ClientOriginLocked(const Window& w); // client origin in screen coordinates
RECT ClientRectOfLocked(const Window& w);  // client rectangle in client coordinates
RECT WindowRectOnScreenLocked(const Window& w);
// A window left `screen` (screen coordinates): what lies there is invalidated, with erase, and
// the desktop part noted; `leaving` and its descendants are left out.
void UncoverLocked(const RECT& screen, uint32_t leaving); // windows and mutexes of an ending thread
void AbandonMutexesLocked(DWORD threadId);

// Display
void EnsureProfileLocked();
int MetricLocked(int index, bool* known);

// Traces
void NotOffered(const char* function, const char* detail);
void Trace(int level, const char* function, const char* detail);
std::wstring Lower(const std::wstring& s);
std::wstring FromNullable(LPCWSTR s);

// Reserved message ids, handled inside the dispatcher, never shown to window procedures.
constexpr UINT kMsgActivate = 0x03F0; // make wParam-window the active one on its thread

} // namespace wce
