// Timers and the clock: virtual time, one pending tick per timer, period 0, callbacks,
// timers of another thread's window, and Sleep on the user-interface thread.
#include "wce_test_support.h"

using namespace wcetest;

namespace {

class Timers : public WceTest {};

std::vector<DWORD> TicksOf(HWND w, UINT_PTR id) {
    std::vector<DWORD> out;
    for (auto& s : Journal::Get().Take())
        if (s.hwnd == w && s.message == WM_TIMER && s.wParam == id) out.push_back(GetTickCount());
    return out;
}

TEST_F(Timers, VirtualClockTicksEveryPeriodWithoutDuplicates) {
    WceUseVirtualClock(10000);
    EXPECT_TRUE(WceIsVirtualClock());
    HWND w = MakeTop(L"timer");
    ASSERT_EQ(SetTimer(w, 1, 1500, nullptr), 1u);
    std::vector<DWORD> at;
    auto realStart = std::chrono::steady_clock::now();
    for (int step = 0; step < 45; ++step) {
        WceAdvanceClock(100);
        PumpAll();
        for (DWORD t : TicksOf(w, 1)) at.push_back(t);
    }
    EXPECT_EQ(GetTickCount(), 14500u);
    EXPECT_EQ(at, (std::vector<DWORD>{11500, 13000, 14500}));
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(2)); // no real waiting
    // Ten periods at once still give one tick: a timer has at most one pending.
    WceAdvanceClock(15000);
    PumpAll();
    PumpAll();
    EXPECT_EQ(TicksOf(w, 1).size(), 1u);
    // The schedule goes on from then.
    WceAdvanceClock(1499);
    PumpAll();
    EXPECT_TRUE(TicksOf(w, 1).empty());
    WceAdvanceClock(1);
    PumpAll();
    EXPECT_EQ(TicksOf(w, 1).size(), 1u);
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_FALSE(KillTimer(w, 1));
    WceAdvanceClock(5000);
    PumpAll();
    EXPECT_TRUE(TicksOf(w, 1).empty());
}

TEST_F(Timers, PeriodZeroFiresOnceAtTheNextIdle) {
    WceUseVirtualClock(0);
    HWND w = MakeTop(L"zero");
    ASSERT_NE(SetTimer(w, 9, 0, nullptr), 0u);
    PostMessage(w, WM_USER + 1, 0, 0);
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1)); // queued work first
    DispatchMessage(&m);
    PumpAll();
    EXPECT_EQ(TicksOf(w, 9).size(), 1u);
    for (int i = 0; i < 5; ++i) {
        WceAdvanceClock(1000);
        PumpAll();
    }
    EXPECT_TRUE(TicksOf(w, 9).empty());
    EXPECT_FALSE(KillTimer(w, 9)); // already gone
}

std::vector<std::pair<UINT_PTR, DWORD>> g_callbacks;
void CALLBACK OnTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD tick) {
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    g_callbacks.push_back({id, tick});
}

TEST_F(Timers, ThreadTimersCallTheirCallback) {
    WceUseVirtualClock(500);
    g_callbacks.clear();
    UINT_PTR a = SetTimer(nullptr, 0, 100, OnTimer);
    UINT_PTR b = SetTimer(nullptr, 0, 250, OnTimer);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    for (int i = 0; i < 5; ++i) {
        WceAdvanceClock(50);
        PumpAll();
    }
    std::vector<std::pair<UINT_PTR, DWORD>> want{{a, 600}, {a, 700}, {b, 750}};
    EXPECT_EQ(g_callbacks, want);
    // Replacing an existing thread timer keeps its id and restarts it.
    EXPECT_EQ(SetTimer(nullptr, a, 1000, OnTimer), a);
    EXPECT_TRUE(KillTimer(nullptr, a));
    EXPECT_TRUE(KillTimer(nullptr, b));
}

struct Owner {
    HANDLE ready = nullptr;
    HANDLE done = nullptr;
    std::atomic<HWND> wnd{nullptr};
};

DWORD WINAPI OwnWindowThread(LPVOID p) {
    auto* o = static_cast<Owner*>(p);
    o->wnd = MakeTop(L"other thread");
    SetEvent(o->ready);
    MsgWaitForMultipleObjects(1, &o->done, FALSE, 10000, 0);
    DestroyWindow(o->wnd);
    return 0;
}

TEST_F(Timers, TimerOnAnotherThreadsWindowIsRefused) {
    Owner o;
    o.ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    o.done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, OwnWindowThread, &o, 0, nullptr);
    ASSERT_TRUE(WaitBounded(o.ready));
    zul_trace::CLogCapture log;
    EXPECT_EQ(SetTimer(o.wnd, 1, 100, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_GE(log.Count(L"SetTimer"), 1u);
    // Other calls on the foreign window are refused the same way.
    EXPECT_FALSE(DestroyWindow(o.wnd));
    EXPECT_EQ(SetFocus(o.wnd), nullptr);
    EXPECT_TRUE(IsWindow(o.wnd));
    SetEvent(o.done);
    ASSERT_TRUE(WaitBounded(t));
    for (HANDLE h : {o.ready, o.done, t}) CloseHandle(h);
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFFFFF0)), 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Timers, SleepOnTheWindowThreadFollowsVirtualTime) {
    WceUseVirtualClock(100);
    // Without windows a thread sleeps for real.
    auto t0 = std::chrono::steady_clock::now();
    Sleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
    EXPECT_EQ(GetTickCount(), 100u);
    HWND w = MakeTop(L"ui");
    ASSERT_EQ(SetTimer(w, 3, 1000, nullptr), 3u);
    t0 = std::chrono::steady_clock::now();
    Sleep(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_EQ(GetTickCount(), 60100u);
    PumpAll();
    EXPECT_EQ(TicksOf(w, 3).size(), 1u);
    // Back to real time: the tick count goes on from where virtual time stood.
    WceUseRealClock();
    DWORD now = GetTickCount();
    EXPECT_GE(now, 60100u);
    EXPECT_LT(now, 70100u);
}

TEST_F(Timers, GetMessageWaitsForARealTimer) {
    HWND w = MakeTop(L"real");
    ASSERT_NE(SetTimer(w, 4, 30, nullptr), 0u);
    auto t0 = std::chrono::steady_clock::now();
    MSG m{};
    // A bounded GetMessage: a watchdog posts WM_QUIT if the timer never comes.
    UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); });
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE) << TreeDump();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
    KillTimer(nullptr, guard);
}

} // namespace
