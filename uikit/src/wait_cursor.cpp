// The wait-cursor thread: it owns the cursor window, draws the animation on its own timer and
// runs the watchdog while its queue is empty. Other threads reach it only by thread messages.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "baseutil/zul_trace.h"
#include "mfcce/mfc_gdi.h"
#include "uikit/dlgdef.h"
#include "uikit/resslots.h"
#include "uikit/waitcursor.h"

namespace {

constexpr const char* kSource = "ZulWaitCursor";
constexpr UINT kMsgWaitCursor = WM_USER + 1;
enum : WPARAM { WC_SHOW = 0, WC_HIDE = 1, WC_QUIT = 2, WC_RESTART = 3 };
constexpr UINT_PTR kFrameTimer = 10;
constexpr wchar_t kWindowClass[] = L"ZulWaitCursor";

// The animation pictures, shared by the thread that paints and the one that frees them.
std::mutex g_framesLock;
HBITMAP g_frames[ZUL_WAIT_CURSOR_FRAMES] = {};

std::atomic<DWORD> g_watchdogMs{3000};
std::atomic<int> g_autoEnabled{1};
std::atomic<int> g_lastNotPaint{1};
std::atomic<int> g_heartbeats{0};
std::atomic<int> g_frame{0};
std::atomic<int> g_counter{0};

// `text` and `window` are guarded by `lock`; the rest is set up and torn down under `life`.
struct TThread {
    std::mutex lock;
    HWND window = nullptr;
    std::wstring text;
    HANDLE heartbeat = nullptr;
    HANDLE handle = nullptr;
    DWORD id = 0;
    HANDLE ready = nullptr;
};
std::mutex g_life;
TThread g_thread;

UINT FirstFrameId() {
    switch (GetDisplayMode()) {
    case DISPLAY_QVGA: return 13705;
    case DISPLAY_WIDE1024: return 13681;
    default: return 13693;
    }
}

void Post(WPARAM what) {
    if (g_thread.id) ::PostThreadMessage(g_thread.id, kMsgWaitCursor, what, 0);
}

void DrawFrame(HDC dc, const RECT& client) {
    std::lock_guard<std::mutex> g(g_framesLock);
    HBITMAP frame = g_frames[g_frame.load() % ZUL_WAIT_CURSOR_FRAMES];
    if (!frame) return;
    BITMAP info{};
    ::GetObject(frame, sizeof info, &info);
    // The top-left pixel's colour is the picture's transparent colour.
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, frame);
    const COLORREF transparent = ::GetPixel(memory, 0, 0);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    const int x = (client.right - info.bmWidth) / 2, y = (client.bottom - info.bmHeight) / 2;
    ::TransparentImage(dc, x, y, info.bmWidth, info.bmHeight, frame, 0, 0, info.bmWidth, info.bmHeight, transparent);
}

void DrawCaption(HDC dc, const RECT& client) {
    std::wstring text;
    {
        std::lock_guard<std::mutex> g(g_thread.lock);
        text = g_thread.text;
    }
    if (text.empty()) return;
    int frameHeight = 0;
    {
        std::lock_guard<std::mutex> g(g_framesLock);
        BITMAP info{};
        if (g_frames[0] && ::GetObject(g_frames[0], sizeof info, &info)) frameHeight = info.bmHeight;
    }
    // The stock font: the dialog fonts belong to the user-interface thread.
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    const int x = std::max(2, static_cast<int>((client.right - size.cx) / 2));
    const int y = (client.bottom + frameHeight) / 2 + 10;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    for (const POINT d : {POINT{-1, -1}, POINT{1, -1}, POINT{-1, 1}, POINT{1, 1}})
        ::ExtTextOut(dc, x + d.x, y + d.y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::ExtTextOut(dc, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    ::SelectObject(dc, oldFont);
}

LRESULT CALLBACK CursorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam != kFrameTimer) break;
        g_frame.store((g_frame.load() + 1) % static_cast<int>(ZUL_WAIT_CURSOR_FRAMES));
        ::InvalidateRect(hwnd, nullptr, FALSE);
        ::UpdateWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: return 1; // what lies below stays visible
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        DrawFrame(dc, client);
        DrawCaption(dc, client);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    default: break;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

void ShowWindowNow() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = CursorProc;
        wc.lpszClassName = kWindowClass;
        if (!::RegisterClass(&wc)) zul_AssertFailed(kSource, __LINE__, L"the cursor window class cannot be made");
    });
    std::wstring text;
    HWND shown = nullptr;
    {
        std::lock_guard<std::mutex> g(g_thread.lock);
        text = g_thread.text;
        shown = g_thread.window;
    }
    // Windows are touched only outside the lock: their messages may need it.
    if (shown) {
        // A cursor already up (the watchdog's) takes the new text.
        if (!text.empty()) ::SetWindowText(shown, text.c_str());
        ::InvalidateRect(shown, nullptr, FALSE);
        return;
    }
    SIZE size{};
    GetDisplaySize(size);
    HWND window = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, text.c_str(), WS_POPUP, 0, 0,
                                   size.cx, size.cy, nullptr, nullptr, nullptr, nullptr);
    if (!window) {
        zul_AssertFailed(kSource, __LINE__, L"the cursor window cannot be made");
        return;
    }
    g_frame.store(0);
    ::SetTimer(window, kFrameTimer, ZUL_WAIT_CURSOR_FRAME_MS, nullptr);
    {
        std::lock_guard<std::mutex> g(g_thread.lock);
        g_thread.window = window;
    }
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
}

void HideWindowNow() {
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> g(g_thread.lock);
        g_thread.text.clear();
        window = g_thread.window;
        g_thread.window = nullptr;
    }
    if (window) {
        ::KillTimer(window, kFrameTimer);
        ::DestroyWindow(window);
    }
    ::ResetEvent(g_thread.heartbeat);
}

// The watchdog, run while the queue is empty; true asks to be run again.
bool Watch() {
    if (!g_autoEnabled.load() || IsWaitCursorShown()) return false;
    const DWORD r = ::WaitForSingleObject(g_thread.heartbeat, g_watchdogMs.load());
    if (r == WAIT_TIMEOUT && g_lastNotPaint.load()) {
        ::SetEvent(g_thread.heartbeat);
        Post(WC_SHOW);
        return false;
    }
    ::ResetEvent(g_thread.heartbeat);
    return true;
}

DWORD WINAPI ThreadMain(LPVOID) {
    MSG msg;
    ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists before anyone posts
    ::SetEvent(g_thread.ready);
    for (;;) {
        while (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!Watch()) break;
        if (::GetMessage(&msg, nullptr, 0, 0) <= 0) break;
        if (msg.hwnd || msg.message != kMsgWaitCursor) {
            ::DispatchMessage(&msg);
            continue;
        }
        if (msg.wParam == WC_QUIT) break;
        if (msg.wParam == WC_SHOW) ShowWindowNow();
        else if (msg.wParam == WC_HIDE) HideWindowNow();
        else if (msg.wParam == WC_RESTART) ::ResetEvent(g_thread.heartbeat);
    }
    HideWindowNow();
    return 0;
}

} // namespace

void StartWaitCursorThread() {
    std::lock_guard<std::mutex> life(g_life);
    if (g_thread.handle) return;
    if (!g_thread.heartbeat) g_thread.heartbeat = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
    g_thread.ready = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    g_thread.handle = ::CreateThread(nullptr, 0, ThreadMain, nullptr, 0, &id);
    if (!g_thread.handle || !g_thread.heartbeat) {
        zul_AssertFailed(kSource, __LINE__, L"the wait-cursor thread cannot be made");
        return;
    }
    ::SetThreadPriority(g_thread.handle, THREAD_PRIORITY_ABOVE_NORMAL);
    ::WaitForSingleObject(g_thread.ready, INFINITE);
    ::CloseHandle(g_thread.ready);
    g_thread.ready = nullptr;
    g_thread.id = id;
    ::ResetEvent(g_thread.heartbeat);
    // An explicit cursor asked for before the start shows now.
    if (g_counter.load() > 0) Post(WC_SHOW);
}

void StopWaitCursorThread() {
    std::lock_guard<std::mutex> life(g_life);
    if (!g_thread.handle) return;
    ::SetEvent(g_thread.heartbeat);
    Post(WC_QUIT);
    ::WaitForSingleObject(g_thread.handle, INFINITE);
    ::CloseHandle(g_thread.handle);
    g_thread.handle = nullptr;
    g_thread.id = 0;
}

bool IsWaitCursorThreadRunning() {
    std::lock_guard<std::mutex> life(g_life);
    return g_thread.handle != nullptr;
}

void WaitCursorHeartbeat() {
    g_heartbeats.fetch_add(1);
    std::lock_guard<std::mutex> g(g_thread.lock);
    if (g_thread.heartbeat) ::SetEvent(g_thread.heartbeat);
    if (g_thread.window) Post(WC_HIDE);
}

void SetWaitCursorState(int enable) {
    enable = enable ? 1 : 0;
    if (g_autoEnabled.exchange(enable) == enable) return;
    if (enable) {
        Post(WC_RESTART);
        return;
    }
    std::lock_guard<std::mutex> g(g_thread.lock);
    if (g_thread.heartbeat) ::SetEvent(g_thread.heartbeat);
    if (g_thread.window) Post(WC_HIDE);
}

int IsWaitCursorEnabled() { return g_autoEnabled.load(); }

bool IsWaitCursorShown() {
    std::lock_guard<std::mutex> g(g_thread.lock);
    return g_thread.window != nullptr;
}

void ShowWaitCursor(const wchar_t* text) {
    if (g_counter.fetch_add(1) != 0) return;
    {
        std::lock_guard<std::mutex> g(g_thread.lock);
        // The thread gives a shown window the text when it handles the show.
        if (text) g_thread.text = text;
        if (g_thread.heartbeat) ::SetEvent(g_thread.heartbeat);
    }
    Post(WC_SHOW);
}

void HideWaitCursor() {
    int count = g_counter.load();
    do {
        if (count <= 0) {
            zul_AssertFailed(kSource, __LINE__, L"wait cursor hidden more often than shown");
            return;
        }
    } while (!g_counter.compare_exchange_weak(count, count - 1));
    if (count == 1) Post(WC_HIDE);
}

void ForceHideWaitCursor() { Post(WC_HIDE); }

void NoteUiMessage(const MSG* msg) { g_lastNotPaint.store(msg && msg->message != WM_PAINT ? 1 : 0); }

int LoadWaitCursorFrames(int value) {
    std::lock_guard<std::mutex> g(g_framesLock);
    if (g_frames[0]) return value;
    HINSTANCE res = GetFrameworkResources();
    const UINT first = FirstFrameId();
    for (UINT k = 0; k < ZUL_WAIT_CURSOR_FRAMES; ++k) {
        CBitmap bitmap;
        if (res && bitmap.LoadBitmap(first + k, res)) g_frames[k] = static_cast<HBITMAP>(bitmap.Detach());
        else zul_AssertFailed(kSource, __LINE__, L"a wait-cursor picture is missing");
    }
    return value;
}

void FreeWaitCursorFrames() {
    std::lock_guard<std::mutex> g(g_framesLock);
    for (HBITMAP& frame : g_frames) {
        if (frame) ::DeleteObject(frame);
        frame = nullptr;
    }
}

HWND GetWaitCursorWindow() {
    std::lock_guard<std::mutex> g(g_thread.lock);
    return g_thread.window;
}

int GetWaitCursorFrame() { return g_frame.load(); }
int GetWaitCursorHeartbeats() { return g_heartbeats.load(); }
void SetWaitCursorWatchdogPeriod(DWORD milliseconds) { g_watchdogMs.store(milliseconds); }

CZulWaitCursor::CZulWaitCursor(bool suspendAuto, const wchar_t* text) : m_suspendAuto(suspendAuto) {
    if (m_suspendAuto) {
        m_autoWasEnabled = IsWaitCursorEnabled() != 0;
        SetWaitCursorState(0);
    }
    ShowWaitCursor(text);
}

CZulWaitCursor::~CZulWaitCursor() {
    HideWaitCursor();
    if (m_suspendAuto && m_autoWasEnabled) SetWaitCursorState(1);
}
