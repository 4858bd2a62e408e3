#include "corekit/zul_dez_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "baseutil/zul_trace.h"
#include "win32ce/win32ce.h"

namespace {

constexpr unsigned kWait = 10000; // ms a bounded wait may take before the test fails

// Ticks on which each timer id was called, shared with the dispatcher thread.
struct TCallLog {
    std::mutex mutex;
    unsigned tick = 0;
    std::map<UINT, std::vector<unsigned>> calls;

    void Add(UINT id) {
        std::lock_guard<std::mutex> lk(mutex);
        calls[id].push_back(tick);
    }
    std::vector<unsigned> Of(UINT id) {
        std::lock_guard<std::mutex> lk(mutex);
        return calls[id];
    }
};

TCallLog* g_log = nullptr;

void LogCall(UINT id, std::any&) { g_log->Add(id); }

// A latch a test opens from its own thread.
struct TLatch {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void Open() {
        {
            std::lock_guard<std::mutex> lk(mutex);
            open = true;
        }
        cv.notify_all();
    }
    bool Wait(unsigned ms = kWait) {
        std::unique_lock<std::mutex> lk(mutex);
        return cv.wait_for(lk, std::chrono::milliseconds(ms), [this] { return open; });
    }
};

class DezTimer : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDezTimerService();
        SetDezTimerManualTicks(true);
        g_log = &m_log;
    }
    void TearDown() override {
        ResetDezTimerService();
        SetDezTimerShutdownLimit(5000);
        g_log = nullptr;
    }
    // Runs `count` ticks one by one, each with its due calls made.
    void Ticks(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            {
                std::lock_guard<std::mutex> lk(m_log.mutex);
                ++m_log.tick;
            }
            ASSERT_TRUE(StepDezTimerTicks(1, kWait));
            ASSERT_TRUE(WaitDezTimerCallsDone(kWait));
        }
    }
    TCallLog m_log;
};

// A target over a window of the window-system stand-in.
class CWindowTarget : public ITimerTarget {
public:
    explicit CWindowTarget(HWND hwnd) : m_hwnd(hwnd) {}
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (m_hwnd) PostMessage(m_hwnd, message, wParam, lParam);
    }
    HWND GetWindow() const override { return m_hwnd; }
    bool IsAlive() const override { return IsWindow(m_hwnd) != FALSE; }

private:
    HWND m_hwnd;
};

HWND MakeWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = L"DezTimerTestWindow";
        registered = RegisterClass(&wc) != 0;
    }
    return CreateWindow(L"DezTimerTestWindow", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Timer messages for `hwnd` waiting in this thread's queue, by timer id; taken out.
std::map<WPARAM, int> TakeTimerMessages(HWND hwnd) {
    std::map<WPARAM, int> seen;
    MSG msg;
    while (PeekMessage(&msg, hwnd, ZUL_WM_DEZTIMER, ZUL_WM_DEZTIMER, PM_REMOVE)) {
        EXPECT_EQ(msg.lParam, 0);
        ++seen[msg.wParam];
    }
    return seen;
}

} // namespace

TEST_F(DezTimer, IntervalsRoundToWholeTicks) {
    struct Case {
        UINT interval;
        std::vector<unsigned> ticks;
    };
    const Case cases[] = {
        {250, {3, 6, 9}},
        {249, {2, 4, 6, 8}},
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {49, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {149, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {150, {2, 4, 6, 8}},
        {1000, {}},
    };
    UINT id = 1;
    for (const auto& c : cases) ASSERT_TRUE(SetDezTimerCallback(LogCall, id++, c.interval, std::any()));
    Ticks(9);
    id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(m_log.Of(id++), c.ticks);
    }
}

TEST_F(DezTimer, TargetTimersPostToTheirWindow) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    auto target = std::make_shared<CWindowTarget>(hwnd);
    ASSERT_TRUE(SetDezTimer(target, 4, 250));
    ASSERT_TRUE(SetDezTimer(target, 141, 0));
    // The same id for another target is another timer.
    HWND other = MakeWindow();
    auto otherTarget = std::make_shared<CWindowTarget>(other);
    ASSERT_TRUE(SetDezTimer(otherTarget, 4, 0));
    Ticks(3);
    EXPECT_EQ(TakeTimerMessages(hwnd), (std::map<WPARAM, int>{{4, 1}, {141, 3}}));
    EXPECT_EQ(TakeTimerMessages(other), (std::map<WPARAM, int>{{4, 3}}));

    EXPECT_TRUE(KillDezTimer(target, 141));
    EXPECT_FALSE(KillDezTimer(target, 141));
    Ticks(3);
    EXPECT_EQ(TakeTimerMessages(hwnd), (std::map<WPARAM, int>{{4, 1}}));
    DestroyWindow(hwnd);
    DestroyWindow(other);
}

TEST_F(DezTimer, DeadTargetIsRefusedAndLosesItsTimerOnTheNextTick) {
    HWND hwnd = MakeWindow();
    auto target = std::make_shared<CWindowTarget>(hwnd);
    ASSERT_TRUE(SetDezTimer(target, 7, 1000));
    EXPECT_EQ(target.use_count(), 2);
    DestroyWindow(hwnd);
    EXPECT_FALSE(SetDezTimer(target, 8, 100));
    Ticks(1);
    // The slot let go of its reference: the timer is gone.
    EXPECT_EQ(target.use_count(), 1);
    EXPECT_FALSE(KillDezTimer(target, 7));
}

TEST_F(DezTimer, SettingTheSameTimerAgainKeepsOneSlotAndRestartsIt) {
    HWND hwnd = MakeWindow();
    auto target = std::make_shared<CWindowTarget>(hwnd);
    ASSERT_TRUE(SetDezTimer(target, 5, 300));
    Ticks(2);
    ASSERT_TRUE(SetDezTimer(target, 5, 300)); // restarts: no firing on tick 3
    Ticks(2);
    EXPECT_TRUE(TakeTimerMessages(hwnd).empty());
    Ticks(1);
    EXPECT_EQ(TakeTimerMessages(hwnd), (std::map<WPARAM, int>{{5, 1}}));

    // One slot: 99 more timers fill the table, and one more is refused.
    for (UINT id = 1000; id < 1099; ++id) ASSERT_TRUE(SetDezTimerCallback(LogCall, id, 60000, std::any())) << id;
    EXPECT_TRUE(SetDezTimer(target, 5, 100));
    zul_trace::CLogCapture log;
    EXPECT_FALSE(SetDezTimerCallback(LogCall, 2000, 100, std::any()));
    EXPECT_EQ(log.Count(L"DezTimer"), 1u);
    // One killed makes room for one.
    EXPECT_TRUE(KillDezTimerCallback(LogCall, 1000));
    EXPECT_TRUE(SetDezTimerCallback(LogCall, 2000, 100, std::any()));
    EXPECT_FALSE(SetDezTimerCallback(LogCall, 2001, 100, std::any()));
    DestroyWindow(hwnd);
}

TEST_F(DezTimer, TheHundredAndFirstTimerIsRefused) {
    for (UINT id = 1; id <= 100; ++id) ASSERT_TRUE(SetDezTimerCallback(LogCall, id, 100, std::any())) << id;
    EXPECT_FALSE(SetDezTimerCallback(LogCall, 101, 100, std::any()));
    // Setting one of the hundred again still finds its slot.
    EXPECT_TRUE(SetDezTimerCallback(LogCall, 50, 200, std::any()));
    Ticks(2);
    EXPECT_EQ(m_log.Of(1), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(m_log.Of(50), (std::vector<unsigned>{2}));
    EXPECT_TRUE(m_log.Of(101).empty());
}

namespace {

TLatch* g_entered = nullptr;
TLatch* g_release = nullptr;

void BlockingCall(UINT id, std::any&) {
    g_log->Add(id);
    g_entered->Open();
    g_release->Wait();
}

} // namespace

TEST_F(DezTimer, KillPreventsACallAlreadyQueued) {
    TLatch entered, release;
    g_entered = &entered;
    g_release = &release;
    ASSERT_TRUE(SetDezTimerCallback(BlockingCall, 1, 0, std::any()));
    ASSERT_TRUE(SetDezTimerCallback(LogCall, 2, 0, std::any()));
    {
        std::lock_guard<std::mutex> lk(m_log.mutex);
        m_log.tick = 1;
    }
    // Both calls become due; the first one holds the dispatcher while the second waits.
    ASSERT_TRUE(StepDezTimerTicks(1, kWait));
    ASSERT_TRUE(entered.Wait());
    EXPECT_TRUE(KillDezTimerCallback(LogCall, 2));
    release.Open();
    ASSERT_TRUE(WaitDezTimerCallsDone(kWait));
    EXPECT_EQ(m_log.Of(1), (std::vector<unsigned>{1}));
    EXPECT_TRUE(m_log.Of(2).empty());
    EXPECT_TRUE(KillDezTimerCallback(BlockingCall, 1));
}

namespace {

// While it runs, the timer thread must be able to finish a whole tick; then it kills
// the other timer (which takes the table lock).
void KillingCall(UINT id, std::any& data) {
    g_log->Add(id);
    auto* tickRan = std::any_cast<std::atomic<bool>*>(data);
    tickRan->store(StepDezTimerTicks(1, kWait));
    KillDezTimerCallback(LogCall, 2);
    KillDezTimerCallback(KillingCall, 1);
}

} // namespace

TEST_F(DezTimer, ACallbackThatKillsTimersDoesNotBlockTheTimerThread) {
    std::atomic<bool> tickRan{false};
    ASSERT_TRUE(SetDezTimerCallback(KillingCall, 1, 0, std::any(&tickRan)));
    ASSERT_TRUE(SetDezTimerCallback(LogCall, 2, 0, std::any()));
    Ticks(1);
    EXPECT_TRUE(tickRan.load());
    EXPECT_EQ(m_log.Of(1).size(), 1u);
    // Timer 2's calls of both ticks were still queued when the callback killed it.
    EXPECT_TRUE(m_log.Of(2).empty());
    EXPECT_FALSE(KillDezTimerCallback(LogCall, 2));
    EXPECT_FALSE(KillDezTimerCallback(KillingCall, 1));
}

namespace {

void CountInto(UINT, std::any& data) { ++*std::any_cast<int*>(data); }

} // namespace

TEST_F(DezTimer, UserDataIsTheTimersOwnCopy) {
    int first = 0, second = 0;
    ASSERT_TRUE(SetDezTimerCallback(CountInto, 1, 0, std::any(&first)));
    Ticks(2);
    ASSERT_TRUE(SetDezTimerCallback(CountInto, 1, 0, std::any(&second)));
    Ticks(1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(DezTimer, AfterShutdownEverySetAndKillFails) {
    EXPECT_TRUE(ShutdownDezTimer()); // never started
    HWND hwnd = MakeWindow();
    auto target = std::make_shared<CWindowTarget>(hwnd);
    ASSERT_TRUE(SetDezTimer(target, 1, 100));
    ASSERT_TRUE(SetDezTimerCallback(LogCall, 2, 100, std::any()));
    EXPECT_TRUE(ShutdownDezTimer());
    // The table let go of the target.
    EXPECT_EQ(target.use_count(), 1);

    zul_trace::CLogCapture log;
    EXPECT_FALSE(SetDezTimer(target, 1, 100));
    EXPECT_FALSE(KillDezTimer(target, 1));
    EXPECT_FALSE(SetDezTimerCallback(LogCall, 2, 100, std::any()));
    EXPECT_FALSE(KillDezTimerCallback(LogCall, 2));
    EXPECT_EQ(log.Count(L"DezTimer"), 4u);
    EXPECT_EQ(target.use_count(), 1);
    DestroyWindow(hwnd);
}

namespace {

// A target whose liveness question does not come back until the test lets it.
class CStuckTarget : public ITimerTarget {
public:
    CStuckTarget(TLatch* entered, TLatch* release) : m_entered(entered), m_release(release) {}
    void Post(UINT, WPARAM, LPARAM) override {}
    HWND GetWindow() const override { return nullptr; }
    bool IsAlive() const override {
        if (m_armed) {
            m_entered->Open();
            m_release->Wait();
        }
        return true;
    }
    mutable std::atomic<bool> m_armed{false};

private:
    TLatch* m_entered;
    TLatch* m_release;
};

} // namespace

TEST_F(DezTimer, ShutdownKeepsTheTableForATimerThreadThatDidNotEnd) {
    TLatch entered, release;
    auto target = std::make_shared<CStuckTarget>(&entered, &release);
    std::weak_ptr<CStuckTarget> watch = target;
    ASSERT_TRUE(SetDezTimer(target, 1, 100));
    target->m_armed = true;
    target.reset();
    StepDezTimerTicks(1, 0);
    ASSERT_TRUE(entered.Wait());

    SetDezTimerShutdownLimit(50);
    zul_trace::CLogCapture log;
    EXPECT_TRUE(ShutdownDezTimer());
    EXPECT_EQ(log.Count(L"Could not shutdown DezTimer"), 1u);
    // The timer thread still uses the table: it must not be gone.
    EXPECT_FALSE(watch.expired());
    release.Open();
    // Once the thread ends, the table goes and with it the last reference to the target.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
    while (!watch.expired() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_TRUE(watch.expired());
}

namespace {

struct TCounter {
    std::mutex mutex;
    std::condition_variable cv;
    int calls = 0;
};

void CountAndNotify(UINT, std::any& data) {
    auto* counter = std::any_cast<TCounter*>(data);
    {
        std::lock_guard<std::mutex> lk(counter->mutex);
        ++counter->calls;
    }
    counter->cv.notify_all();
}

} // namespace

TEST_F(DezTimer, FollowsTheClockOutsideManualMode) {
    ResetDezTimerService();
    SetDezTimerManualTicks(false);
    TCounter counter;
    ASSERT_TRUE(SetDezTimerCallback(CountAndNotify, 1, 100, std::any(&counter)));
    {
        std::unique_lock<std::mutex> lk(counter.mutex);
        EXPECT_TRUE(counter.cv.wait_for(lk, std::chrono::milliseconds(kWait), [&] { return counter.calls >= 3; }));
    }
    EXPECT_FALSE(StepDezTimerTicks(1, 0));
    zul_trace::CLogCapture log;
    EXPECT_TRUE(ShutdownDezTimer());
    EXPECT_EQ(log.Count(L"Could not shutdown DezTimer"), 0u);
}
