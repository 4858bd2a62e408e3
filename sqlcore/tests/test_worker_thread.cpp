// Worker thread wrapper: lifecycle, hooks, pause and stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "sqlcore/worker_thread.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Records the hooks; the step's behaviour is set by the test.
struct RecordingTask : IWorkerTask {
    std::atomic<int> steps{0}, idles{0}, afters{0}, pausedPasses{0}, starts{0}, stops{0}, pauses{0}, resumes{0},
        begins{0}, exits{0};
    std::atomic<int> exitCode{12345};
    std::atomic<int> stepResult{0};
    std::atomic<int> stepSleepMs{0};
    std::atomic<bool> startBeforeFirstStep{false};
    std::mutex m;
    std::thread::id exitThread, startArg, beginThread;

    void afterStep(thread_id) override { ++afters; }
    void onStart(thread_id id) override {
        std::lock_guard<std::mutex> g(m);
        startArg = id;
        startBeforeFirstStep = steps == 0 && begins == 0;
        ++starts;
    }
    void onResume(thread_id) override { ++resumes; }
    void onPause(thread_id) override { ++pauses; }
    void onStop(thread_id) override { ++stops; }
    int step(thread_id) override {
        ++steps;
        if (stepSleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(stepSleepMs.load()));
        else std::this_thread::sleep_for(1ms);
        return stepResult;
    }
    void onIdle(thread_id) override { ++idles; }
    void whilePaused(thread_id) override {
        ++pausedPasses;
        std::this_thread::sleep_for(1ms);
    }
    void onThreadBegin(thread_id) override {
        std::lock_guard<std::mutex> g(m);
        beginThread = std::this_thread::get_id();
        ++begins;
    }
    void onExit(thread_id, int code) override {
        std::lock_guard<std::mutex> g(m);
        exitThread = std::this_thread::get_id();
        exitCode = code;
        ++exits;
    }
};

// Polls until the condition holds or 5 s pass.
template <class F>
bool eventually(F f) {
    const auto end = Clock::now() + 5s;
    while (Clock::now() < end) {
        if (f()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return f();
}

} // namespace

TEST(WorkerThread, RunsStopsOnceAndRestarts) {
    auto w = createWorkerThread();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->status(), WORKER_NEVER_STARTED);
    EXPECT_TRUE(w->stop()); // never started: true, no hook
    EXPECT_FALSE(w->start(nullptr));

    auto t = std::make_shared<RecordingTask>();
    t->stepResult = 1;
    ASSERT_TRUE(w->start(t));
    EXPECT_TRUE(t->startBeforeFirstStep);
    EXPECT_EQ(w->status(), WORKER_RUNNING);
    EXPECT_FALSE(w->start(t)); // already running
    EXPECT_EQ(t->starts, 1);
    ASSERT_TRUE(eventually([&] { return t->afters > 2; }));
    EXPECT_EQ(t->idles, 0);

    const auto before = Clock::now();
    EXPECT_TRUE(w->stop());
    // The thread sees the stop at once; stop waits for it, not for its time limit.
    EXPECT_LT(Clock::now() - before, 900ms);
    EXPECT_EQ(w->status(), WORKER_FINISHED_AFTER_STOP);
    EXPECT_EQ(t->stops, 1);
    EXPECT_EQ(t->exits, 1); // one exit report, from the worker thread itself
    EXPECT_EQ(t->exitCode, WORKER_EXIT_STOPPED);
    EXPECT_EQ(t->exitThread, t->beginThread);
    EXPECT_EQ(t->startArg, t->beginThread);
    EXPECT_NE(t->exitThread, std::this_thread::get_id());
    EXPECT_TRUE(w->stop());
    EXPECT_EQ(t->stops, 1);

    // A finished worker starts again with a new thread.
    auto t2 = std::make_shared<RecordingTask>();
    ASSERT_TRUE(w->start(t2));
    ASSERT_TRUE(eventually([&] { return t2->idles > 0; }));
    EXPECT_EQ(t2->begins, 1);
    EXPECT_EQ(t->begins, 1);
    EXPECT_TRUE(w->stop());
    EXPECT_EQ(t2->exits, 1);
}

TEST(WorkerThread, NegativeStepEndsTheThreadAndAllowsARestart) {
    auto w = createWorkerThread();
    auto t = std::make_shared<RecordingTask>();
    t->stepResult = -1;
    ASSERT_TRUE(w->start(t));
    ASSERT_TRUE(eventually([&] { return w->status() == WORKER_FINISHED; }));
    EXPECT_EQ(t->exits, 1);
    EXPECT_EQ(t->exitCode, WORKER_EXIT_STEP_ENDED);
    EXPECT_EQ(t->steps, 1);
    EXPECT_FALSE(w->pause() && w->status() == WORKER_PAUSED);
    t->stepResult = 0;
    ASSERT_TRUE(w->start(t));
    ASSERT_TRUE(eventually([&] { return t->idles > 0; }));
    EXPECT_EQ(w->status(), WORKER_RUNNING);
}

TEST(WorkerThread, PauseAndResume) {
    auto w = createWorkerThread();
    EXPECT_FALSE(w->pause()); // no thread
    auto t = std::make_shared<RecordingTask>();
    t->stepSleepMs = 50;
    ASSERT_TRUE(w->start(t));
    ASSERT_TRUE(eventually([&] { return t->steps > 0; }));
    ASSERT_TRUE(w->pause());
    EXPECT_EQ(t->pauses, 1);
    // Requested until the thread's next loop pass has seen it.
    EXPECT_EQ(w->status(), WORKER_PAUSE_REQUESTED);
    ASSERT_TRUE(eventually([&] { return w->status() == WORKER_PAUSED; }));
    const int stepsWhenPaused = t->steps;
    ASSERT_TRUE(eventually([&] { return t->pausedPasses > 5; }));
    EXPECT_EQ(t->steps, stepsWhenPaused);
    ASSERT_TRUE(w->resume());
    EXPECT_EQ(t->resumes, 1);
    EXPECT_EQ(w->status(), WORKER_RUNNING);
    ASSERT_TRUE(eventually([&] { return t->steps > stepsWhenPaused; }));
    EXPECT_TRUE(w->stop());
    EXPECT_EQ(w->status(), WORKER_FINISHED_AFTER_STOP);
}

TEST(WorkerThread, StopOfABusyStepGivesUpWaitingButReportsOneExit) {
    auto w = createWorkerThread();
    auto t = std::make_shared<RecordingTask>();
    t->stepSleepMs = 1500;
    ASSERT_TRUE(w->start(t));
    ASSERT_TRUE(eventually([&] { return t->steps > 0; }));
    const auto before = Clock::now();
    EXPECT_TRUE(w->stop());
    const auto took = Clock::now() - before;
    // Waited its full second, then joined the thread when the step came back.
    EXPECT_GE(took, 990ms);
    EXPECT_LT(took, 3s);
    EXPECT_EQ(t->exits, 1);
    EXPECT_EQ(t->exitCode, WORKER_EXIT_STOPPED);
    EXPECT_EQ(t->exitThread, std::this_thread::get_id()); // stop reported it
    EXPECT_EQ(w->status(), WORKER_FINISHED_AFTER_STOP);
}

TEST(WorkerThread, DestroyingARunningWorkerStopsIt) {
    auto t = std::make_shared<RecordingTask>();
    {
        auto w = createWorkerThread();
        ASSERT_TRUE(w->start(t));
        ASSERT_TRUE(eventually([&] { return t->steps > 0; }));
    }
    EXPECT_EQ(t->stops, 1);
    EXPECT_EQ(t->exits, 1);
    const int steps = t->steps;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t->steps, steps);
}
