// The worker thread wrapper: one thread, a stop and a pause event, and the state both
// sides share under the worker lock.
#include "sqlcore/worker_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>

#include "baseutil/zul_trace.h"
#include "sqlcore/sync.h"

namespace {

const char* const kSource = "sqlcore_thread";

// Inside a handler: the text of the exception being handled, for the trace.
std::string current_exception_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

struct WorkerState {
    std::shared_ptr<IWorkerTask> task;
    std::unique_ptr<std::thread> thread;
    std::thread::id id;
    bool finished = false;
    int exitCode = 0;
    bool paused = false;
    // One exit report per run, whoever gives it first.
    bool exitReported = false;
    // Set by the thread's exit step; what stop waits for.
    std::mutex doneLock;
    std::condition_variable doneCv;
    bool done = false;
};

template <class T>
struct Owned {
    T* p = nullptr;
    explicit Owned(T* x = nullptr) : p(x) {}
    ~Owned() { delete p; }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& o) noexcept : p(o.p) { o.p = nullptr; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// What the thread body works with: its own handles on the lock and events.
struct ThreadArgs {
    Owned<imutex_t> lock;
    Owned<ievent_t> stop;
    Owned<ievent_t> pause;
    std::shared_ptr<WorkerState> state;
};

void threadBody(ThreadArgs args) {
    const std::thread::id self = std::this_thread::get_id();
    int code = -1;
    bool begun = false;
    std::shared_ptr<WorkerState> state;
    std::shared_ptr<IWorkerTask> task;

    // The exit step runs however the body ends.
    auto exitStep = [&] {
        if (!args.lock || !args.lock->lock()) return;
        if (state) {
            if (task && begun) {
                if (!state->exitReported) {
                    state->exitReported = true;
                    try {
                        task->onExit(self, code);
                    } catch (...) {
                        zul_AssertFailed(kSource, __LINE__,
                                         ("the task's exit step threw " + current_exception_text()).c_str());
                    }
                }
                if (!state->finished) {
                    state->finished = true;
                    state->exitCode = code;
                }
            }
            {
                std::lock_guard<std::mutex> g(state->doneLock);
                state->done = true;
            }
            state->doneCv.notify_all();
        }
        state.reset();
        args.lock->unlock();
    };

    try {
        if (!args.lock) {
            code = WORKER_EXIT_NO_LOCK;
        } else if (!args.lock->lock()) {
            code = WORKER_EXIT_LOCK_FAILED;
        } else {
            state = args.state;
            if (state) task = state->task;
            args.lock->unlock();
            if (!state) code = WORKER_EXIT_NO_STATE;
            else if (!args.stop || !args.pause) {
                zul_AssertFailed(kSource, __LINE__, L"");
                code = WORKER_EXIT_NO_EVENTS;
            } else if (!task) {
                code = WORKER_EXIT_NO_TASK;
            } else {
                task->onThreadBegin(self);
                begun = true;
                bool lastPaused = false;
                for (;;) {
                    int s = args.stop->wait(0);
                    if (s < 0) {
                        code = WORKER_EXIT_STOP_WAIT_FAILED;
                        break;
                    }
                    if (s == 0) {
                        code = WORKER_EXIT_STOPPED;
                        break;
                    }
                    int p = args.pause->wait(0);
                    if (p < 0) {
                        zul_AssertFailed(kSource, __LINE__, L"");
                        code = WORKER_EXIT_PAUSE_WAIT_FAILED;
                        break;
                    }
                    const bool paused = p == 0;
                    if (paused != lastPaused) {
                        if (!args.lock->lock()) {
                            zul_AssertFailed(kSource, __LINE__, L"");
                            code = WORKER_EXIT_PAUSE_LOCK_FAILED;
                            break;
                        }
                        state->paused = paused;
                        args.lock->unlock();
                        lastPaused = paused;
                    }
                    if (paused) {
                        task->whilePaused(self);
                        continue;
                    }
                    int r = task->step(self);
                    if (r < 0) {
                        code = WORKER_EXIT_STEP_ENDED;
                        break;
                    }
                    if (r == 0) task->onIdle(self);
                    else task->afterStep(self);
                }
            }
        }
    } catch (...) {
        zul_AssertFailed(kSource, __LINE__, ("the task threw " + current_exception_text()).c_str());
    }
    exitStep();
}

class CWorkerThread final : public IWorkerThread {
public:
    CWorkerThread() : m_lock(create_mutex()), m_stop(create_event(true)), m_pause(create_event(true)) {
        if (!m_lock) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return;
        }
        if (!m_stop || m_stop->wait(0) < 0) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return;
        }
        if (!m_pause || m_pause->wait(0) < 0) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return;
        }
        m_lock->lock();
        m_state = std::make_shared<WorkerState>();
        m_lock->unlock();
    }

    ~CWorkerThread() override {
        if (isLive(status())) {
            zul_AssertFailed(kSource, __LINE__, L"");
            stop();
        } else {
            joinThread();
        }
        m_state.reset();
    }

    bool start(std::shared_ptr<IWorkerTask> task) override {
        if (!m_lock || !m_lock->lock()) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        Unlocker unlock(m_lock.p);
        if (!m_state || !task || !m_stop || !m_pause) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        std::lock_guard<std::mutex> joinGuard(m_joinLock);
        if (m_state->thread && m_state->thread->joinable()) {
            if (!m_state->finished) return false; // still running
            // A thread that finished by itself is joined before it is replaced.
            m_state->thread->join();
        }
        m_state->finished = false;
        m_state->exitCode = 0;
        m_state->paused = false;
        m_state->exitReported = false;
        {
            std::lock_guard<std::mutex> g(m_state->doneLock);
            m_state->done = false;
        }
        m_state->task = task;
        m_stop->reset();
        m_pause->set(); // the loop must not run the task before onStart
        ThreadArgs args{Owned<imutex_t>(m_lock->clone()), Owned<ievent_t>(m_stop->clone()),
                        Owned<ievent_t>(m_pause->clone()), m_state};
        try {
            m_state->thread = std::make_unique<std::thread>(threadBody, std::move(args));
        } catch (...) {
            zul_AssertFailed(kSource, __LINE__, ("no thread for the task: " + current_exception_text()).c_str());
            m_state->thread.reset();
            return false;
        }
        m_state->id = m_state->thread->get_id();
        if (m_state->id == std::thread::id() || !m_state->thread->joinable()) {
            m_state->thread.reset();
            return false;
        }
        task->onStart(m_state->id);
        m_pause->reset();
        return true;
    }

    bool stop() override {
        if (!m_lock || !m_lock->lock()) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        Unlocker unlock(m_lock.p);
        if (!m_state) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        if (!m_state->thread) return true;
        std::shared_ptr<WorkerState> state = m_state;
        if (isLive(status())) {
            m_stop->set();
            if (state->task) state->task->onStop(state->id);
            // Let go of the lock before waiting: the thread's exit step needs it.
            unlock.release();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WORKER_STOP_WAIT_MS);
            bool ended;
            {
                std::unique_lock<std::mutex> g(state->doneLock);
                ended = state->doneCv.wait_until(g, deadline, [&] { return state->done; });
            }
            if (!ended) {
                m_lock->lock();
                if (!state->finished) {
                    if (!state->exitReported && state->task) {
                        state->exitReported = true;
                        state->task->onExit(state->id, WORKER_EXIT_STOPPED);
                    }
                    state->exitCode = WORKER_EXIT_STOPPED;
                    state->finished = true;
                }
                m_lock->unlock();
            }
        } else {
            unlock.release();
        }
        joinThread();
        return true;
    }

    bool pause() override { return control(true); }
    bool resume() override { return control(false); }

    int status() override {
        if (!m_lock || !m_lock->lock()) return WORKER_UNUSABLE;
        Unlocker unlock(m_lock.p);
        if (!m_state) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return WORKER_UNUSABLE;
        }
        if (!m_state->thread) return WORKER_NEVER_STARTED;
        if (m_state->finished)
            return m_state->exitCode == WORKER_EXIT_STOPPED ? WORKER_FINISHED_AFTER_STOP : WORKER_FINISHED;
        if (m_stop->wait(0) == 0) return WORKER_STOP_REQUESTED;
        if (m_pause->wait(0) != 0) return WORKER_RUNNING;
        return m_state->paused ? WORKER_PAUSED : WORKER_PAUSE_REQUESTED;
    }

private:
    struct Unlocker {
        imutex_t* m;
        explicit Unlocker(imutex_t* x) : m(x) {}
        ~Unlocker() {
            if (m) m->unlock();
        }
        void release() {
            if (m) m->unlock();
            m = nullptr;
        }
    };

    static bool isLive(int s) {
        return s == WORKER_STOP_REQUESTED || s == WORKER_RUNNING || s == WORKER_PAUSE_REQUESTED || s == WORKER_PAUSED;
    }

    bool control(bool pausing) {
        if (!m_lock || !m_lock->lock()) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        Unlocker unlock(m_lock.p);
        if (!m_state || !m_state->task || !m_state->thread) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        if (pausing) m_state->task->onPause(m_state->id);
        else m_state->task->onResume(m_state->id);
        unlock.release();
        return (pausing ? m_pause->set() : m_pause->reset()) == 1;
    }

    // Joined without the worker lock, which the thread's exit step takes.
    void joinThread() {
        std::lock_guard<std::mutex> g(m_joinLock);
        if (m_state && m_state->thread && m_state->thread->joinable() &&
            m_state->thread->get_id() != std::this_thread::get_id())
            m_state->thread->join();
    }

    Owned<imutex_t> m_lock;
    Owned<ievent_t> m_stop;
    Owned<ievent_t> m_pause;
    std::shared_ptr<WorkerState> m_state;
    std::mutex m_joinLock;
};

} // namespace

std::shared_ptr<IWorkerThread> createWorkerThread() {
    auto* w = new (std::nothrow) CWorkerThread();
    return std::shared_ptr<IWorkerThread>(w);
}
