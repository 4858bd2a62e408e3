// Main window, the stack of active framework dialogs, the open-dialog depth, the 3D view
// window with its pause counter, and the map view windows.
#include <algorithm>
#include <mutex>
#include <vector>

#include "baseutil/zul_string.h"
#include "corekit/zul_folders.h"
#include "uikit/wndfuncs.h"
#include "uikit_private.h"

namespace {
HWND g_main = nullptr;
std::mutex g_stackLock;
std::vector<HWND> g_stack;
int g_depth = 0;
HWND g_3d = nullptr;
int g_pauseCount = 0;
std::vector<intptr_t> g_views;
void* g_currentView = nullptr;

void Trace3D(const wchar_t* operation) {
    if (!Is3DWindowAlive()) return;
    zul_TraceW(L"Counter value for pause/resume of 3D Window %ls %d\n", operation, g_pauseCount);
}

HWND AppTarget() {
    zul_text::CZulString name;
    Get3DWindowName(name);
    if (HWND w = FindWindow(nullptr, name.c_str())) return w;
    return Is3DWindowAlive() ? g_3d : nullptr;
}
} // namespace

void SetMainWindow(HWND wnd) { g_main = wnd; }
HWND GetMainWindow() { return g_main; }

void ActivateMainWindow() {
    if (!g_main) return;
    SetForegroundWindow(g_main);
    SetActiveWindow(g_main);
    SetFocus(g_main);
}

void PushActiveWindow(HWND wnd) {
    std::lock_guard<std::mutex> g(g_stackLock);
    auto it = std::find(g_stack.rbegin(), g_stack.rend(), wnd);
    if (it == g_stack.rbegin() && it != g_stack.rend()) return;
    if (it != g_stack.rend()) g_stack.erase(std::next(it).base());
    g_stack.push_back(wnd);
}

void RemoveActiveWindow(HWND wnd) {
    std::lock_guard<std::mutex> g(g_stackLock);
    auto it = std::find(g_stack.rbegin(), g_stack.rend(), wnd);
    if (it != g_stack.rend()) g_stack.erase(std::next(it).base());
}

HWND GetTopActiveWindow() {
    std::lock_guard<std::mutex> g(g_stackLock);
    while (!g_stack.empty() && !IsWindow(g_stack.back())) g_stack.pop_back();
    return g_stack.empty() ? nullptr : g_stack.back();
}

HWND GetMessageBoxParent() {
    if (HWND top = GetTopActiveWindow()) return top;
    if (g_main) return g_main;
    return GetDesktopWindow();
}

int ChangeDialogDepth(bool enter) {
    g_depth += enter ? 1 : -1;
    if (g_depth < 0) zul_AssertFailed("DlgUtils", 1229);
    return g_depth;
}

int GetDialogDepth() { return g_depth; }

bool IsMainWindowNested() { return g_main && IsWindow(g_main) && SendMessage(g_main, ZUL_WM_IS_FRAMEWORK, 0, 0) > 0; }

bool IsInsideNestedWindow(CWnd* wnd) {
    if (!wnd || !wnd->m_hWnd) return false;
    for (HWND p = GetParent(wnd->m_hWnd); p; p = GetParent(p)) {
        LRESULT answer = SendMessage(p, ZUL_WM_IS_FRAMEWORK, 0, 0);
        if (answer >= 0) return answer > 0;
    }
    return false;
}

HWND Set3DWindow(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (wnd == reinterpret_cast<HWND>(-1)) {
        g_3d = nullptr;
        return nullptr;
    }
    if (wnd) {
        g_3d = wnd;
        if (msg && !PostMessage(wnd, msg, wParam, lParam)) zul_AssertFailed("WndFuncs", 157);
    }
    return Is3DWindowAlive() ? g_3d : nullptr;
}

bool Is3DWindowAlive() { return g_3d && IsWindow(g_3d); }

HWND SendAppMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND target = AppTarget();
    if (!target) return nullptr;
    SendMessage(target, msg, wParam, lParam);
    return target;
}

BOOL PostAppMessage(UINT msg, WPARAM wParam) {
    HWND target = AppTarget();
    if (!target) return FALSE;
    if (!PostMessage(target, msg, wParam, 0)) {
        zul_AssertFailed("WndFuncs", 140);
        return FALSE;
    }
    return TRUE;
}

int Get3DPauseCount() { return g_pauseCount; }

void SendPause3D(WPARAM w) {
    if (!Is3DWindowAlive()) return;
    Trace3D(L"SendPause3D");
    ++g_pauseCount;
    SendAppMessage(ZUL_WM_PAUSE3D, w, 0);
}

void PostPause3D(WPARAM w) {
    if (!Is3DWindowAlive()) return;
    Trace3D(L"PostPause3D");
    ++g_pauseCount;
    PostAppMessage(ZUL_WM_PAUSE3D, w);
}

namespace {
// True when the resume must reach the 3D window (the last outstanding pause ends).
bool CountResume() {
    if (g_pauseCount > 1) {
        --g_pauseCount;
        return false;
    }
    g_pauseCount = 0;
    return true;
}
} // namespace

void SendResume3D() {
    if (!Is3DWindowAlive()) return;
    Trace3D(L"SendResume3D");
    if (CountResume()) SendAppMessage(ZUL_WM_RESUME3D, 0, 0);
}

void PostResume3D() {
    if (!Is3DWindowAlive()) return;
    Trace3D(L"PostResume3D");
    if (CountResume()) PostAppMessage(ZUL_WM_RESUME3D, 1);
}

int Reset3DPauseCounter(int value) {
    Trace3D(L"Reset");
    int old = g_pauseCount;
    if (value >= 0) g_pauseCount = value;
    return old;
}

int RegisterViewWindow(intptr_t value, bool remove) {
    if (value == 0) return g_views.empty() ? 0 : static_cast<int>(g_views.back());
    auto it = std::find(g_views.begin(), g_views.end(), value);
    if (remove) {
        if (it != g_views.end()) g_views.erase(it);
        return -1;
    }
    if (it != g_views.end()) return -1;
    g_views.push_back(value);
    return static_cast<int>(value);
}

void* SetCurrentViewWindow(void* wnd, bool registerIt) {
    if (!wnd) return g_currentView;
    if (registerIt) RegisterViewWindow(reinterpret_cast<intptr_t>(wnd), false);
    g_currentView = wnd;
    return wnd;
}

bool IsSameWindowThread(HWND a, HWND b) {
    DWORD pa = 0, pb = 0;
    DWORD ta = GetWindowThreadProcessId(a, &pa), tb = GetWindowThreadProcessId(b, &pb);
    return ta && ta == tb && pa == pb;
}

CWnd* GetTopLevelWindow(CWnd* wnd) {
    HWND h = wnd ? wnd->m_hWnd : nullptr;
    while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
    return h ? CWnd::FromHandle(h) : nullptr;
}

void StretchControlOver(CWnd* dlg, int ctrlId, int fromId, int toId) {
    if (!dlg) return;
    HWND c = GetDlgItem(*dlg, ctrlId), a = GetDlgItem(*dlg, fromId), b = GetDlgItem(*dlg, toId);
    if (!c || !a || !b) return;
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    POINT tl{ra.left, ra.top}, br{rb.right, rb.bottom};
    ScreenToClient(*dlg, &tl);
    ScreenToClient(*dlg, &br);
    MoveWindow(c, tl.x, tl.y, br.x - tl.x, br.y - tl.y, FALSE);
}
