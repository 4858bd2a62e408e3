// A background thread that runs a task's step in a loop and can be started, paused,
// resumed, stopped and asked for its status from other threads.
#pragma once

#include <memory>
#include <thread>

// The hooks a worker calls. Each receives the worker thread's id.
class IWorkerTask {
public:
    using thread_id = std::thread::id;
    virtual ~IWorkerTask() = default;
    // After step returned a positive value (worker thread).
    virtual void afterStep(thread_id id) = 0;
    // From start, on the starting thread, before the task's first call on the worker.
    virtual void onStart(thread_id id) = 0;
    // From resume, pause and stop, on the calling thread.
    virtual void onResume(thread_id id) = 0;
    virtual void onPause(thread_id id) = 0;
    virtual void onStop(thread_id id) = 0;
    // One unit of work: negative ends the thread, 0 calls onIdle, positive afterStep.
    virtual int step(thread_id id) = 0;
    virtual void onIdle(thread_id id) = 0;
    // On every loop pass while paused.
    virtual void whilePaused(thread_id id) = 0;
    // First call on the worker thread.
    virtual void onThreadBegin(thread_id id) = 0;
    // Once per run, when the thread ends (or when stop gave up waiting for it).
    virtual void onExit(thread_id id, int exitCode) = 0;
};

// Status values.
enum EWorkerStatus : int {
    WORKER_UNUSABLE = -1,
    WORKER_NEVER_STARTED = 0,
    WORKER_STOP_REQUESTED = 1,
    WORKER_FINISHED = 2,
    WORKER_RUNNING = 3,
    WORKER_PAUSE_REQUESTED = 4,
    WORKER_PAUSED = 5,
    WORKER_FINISHED_AFTER_STOP = 6,
};

// Exit codes of the thread.
enum EWorkerExit : int {
    WORKER_EXIT_STEP_ENDED = 0,
    WORKER_EXIT_STOPPED = -1000,
    WORKER_EXIT_NO_LOCK = -10,
    WORKER_EXIT_LOCK_FAILED = -11,
    WORKER_EXIT_NO_STATE = -12,
    WORKER_EXIT_NO_EVENTS = -13,
    WORKER_EXIT_NO_TASK = -14,
    WORKER_EXIT_STOP_WAIT_FAILED = -15,
    WORKER_EXIT_PAUSE_WAIT_FAILED = -16,
    WORKER_EXIT_PAUSE_LOCK_FAILED = -17,
};

class IWorkerThread {
public:
    virtual ~IWorkerThread() = default;
    // False when the worker is unusable, the task is empty or the thread still runs.
    virtual bool start(std::shared_ptr<IWorkerTask> task) = 0;
    // Ends the thread and waits for it; true also when it never ran.
    virtual bool stop() = 0;
    virtual bool pause() = 0;
    virtual bool resume() = 0;
    virtual int status() = 0;
};

// Empty when memory runs out.
std::shared_ptr<IWorkerThread> createWorkerThread();

// How long stop waits for the thread before it reports the exit itself.
constexpr unsigned WORKER_STOP_WAIT_MS = 1000;
