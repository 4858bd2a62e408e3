// Test support: a recording window class, bounded message pumps that print the window
// tree when they give up, and cleanup between tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"
#include "win32ce/win32ce.h"

namespace wcetest {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message the test class receives, in order, from every thread.
class Journal {
public:
    static Journal& Get() {
        static Journal j;
        return j;
    }
    void Add(const Seen& s) {
        std::lock_guard<std::mutex> g(m_mu);
        m_seen.push_back(s);
    }
    std::vector<Seen> Take() {
        std::lock_guard<std::mutex> g(m_mu);
        std::vector<Seen> out;
        out.swap(m_seen);
        return out;
    }
    void Clear() { Take(); }
    // Messages of one window among `interesting`, in order.
    std::vector<UINT> Of(HWND hwnd, const std::vector<UINT>& interesting) {
        std::lock_guard<std::mutex> g(m_mu);
        std::vector<UINT> out;
        for (auto& s : m_seen)
            if (s.hwnd == hwnd && std::find(interesting.begin(), interesting.end(), s.message) != interesting.end())
                out.push_back(s.message);
        return out;
    }
private:
    std::mutex m_mu;
    std::vector<Seen> m_seen;
};

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal::Get().Add(Seen{hwnd, message, wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline const wchar_t* TestClass() {
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.cbWndExtra = 16;
        wc.lpszClassName = L"WceTestWnd";
        return RegisterClass(&wc) != 0;
    }();
    return registered ? L"WceTestWnd" : nullptr;
}

// Registers a class of one window procedure (once per process).
inline void RegisterProcClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

inline std::string Narrow(const std::wstring& s) { return zul_text::ToUtf8(zul_text::CZulString(s)).str(); }

inline std::string TreeDump() { return Narrow(WceDumpWindowTree()); }

inline HWND MakeTop(const wchar_t* title = L"top", DWORD style = WS_POPUP, RECT r = RECT{0, 0, 100, 80}) {
    return CreateWindowEx(0, TestClass(), title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                          nullptr, nullptr, nullptr);
}

inline HWND MakeChild(HWND parent, int id, RECT r = RECT{0, 0, 20, 10}, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowEx(0, TestClass(), L"child", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

inline void PumpAll() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Pumps this thread's queue until `done`, at most `ms` real milliseconds.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "bounded wait ran out\n" << TreeDump();
            return false;
        }
        PumpAll();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Waits for an object, pumping sends; fails the test with the window tree when time runs out.
inline bool WaitBounded(HANDLE h, DWORD ms = 10000) {
    DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, ms, 0);
    if (r == WAIT_OBJECT_0) return true;
    ADD_FAILURE() << "wait ended with " << r << "\n" << TreeDump();
    return false;
}

inline BOOL CALLBACK CollectOwn(HWND hwnd, LPARAM lp) {
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

// Leaves no window of this thread, no queued message and the real clock behind.
class WceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestClass(), nullptr);
        Journal::Get().Clear();
    }
    void TearDown() override {
        std::vector<HWND> own;
        EnumWindows(CollectOwn, reinterpret_cast<LPARAM>(&own));
        for (HWND h : own) DestroyWindow(h);
        PumpAll();
        WceUseRealClock();
        Journal::Get().Clear();
    }
};

} // namespace wcetest
