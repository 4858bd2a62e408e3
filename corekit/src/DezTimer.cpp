#include "corekit/zul_dez_timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "baseutil/zul_trace.h"

namespace {

constexpr unsigned kSlotCount = 100;
constexpr unsigned kTickPeriod = 100; // ms
const char* const kSource = "DezTimer";

using SteadyClock = std::chrono::steady_clock;

struct TTimerSlot {
    DezTimerCallback callback = nullptr;
    // Shared so that a call in progress keeps its data when the timer is set anew.
    std::shared_ptr<std::any> userData;
    std::shared_ptr<ITimerTarget> target;
    UINT id = 0;
    UINT interval = 0;
    unsigned reload = 0;
    int countdown = 0;

    bool IsFree() const { return !callback && !target; }
    bool Matches(DezTimerCallback cb, const ITimerTarget* t, UINT timerId) const {
        return !IsFree() && id == timerId && callback == cb && target.get() == t;
    }
};

// Wakes the dispatcher thread; shared with it, so it outlives a table that a
// callback of that thread brought down.
struct TDispatchSignal {
    std::mutex mutex;
    std::condition_variable cv;     // the dispatcher waits here
    std::condition_variable idleCv; // tests wait here for the calls to be made
    bool signaled = false;
    bool stop = false;
};

// The table with its dispatcher thread. The timer thread holds a reference of its
// own, so a thread that outlives the shutdown wait still finds the table.
class CTimerTable {
public:
    static std::shared_ptr<CTimerTable> Create() {
        auto table = std::make_shared<CTimerTable>();
        table->m_dispatcher = std::thread(DispatchLoop, std::weak_ptr<CTimerTable>(table), table->m_signal);
        return table;
    }

    ~CTimerTable() {
        {
            std::lock_guard<std::mutex> lk(m_signal->mutex);
            m_signal->stop = true;
            m_signal->signaled = true;
        }
        m_signal->cv.notify_all();
        if (m_dispatcher.joinable()) {
            // The last reference may be dropped by the dispatcher itself after a callback
            // shut the service down; it then ends on its own.
            if (m_dispatcher.get_id() == std::this_thread::get_id()) m_dispatcher.detach();
            else m_dispatcher.join();
        }
    }

    bool Set(DezTimerCallback callback, std::shared_ptr<ITimerTarget> target, UINT id, UINT interval,
             const std::any* userData) {
        std::lock_guard<std::recursive_mutex> table(m_tableLock);
        int free = -1;
        int match = -1;
        for (unsigned i = 0; i < kSlotCount; ++i) {
            if (m_slots[i].Matches(callback, target.get(), id)) {
                match = static_cast<int>(i);
                break;
            }
            if (free < 0 && m_slots[i].IsFree()) free = static_cast<int>(i);
        }
        const int index = match >= 0 ? match : free;
        if (index < 0) {
            zul_AssertFailed(kSource, __LINE__, L"the timer table holds 100 timers");
            return false;
        }
        // The dispatcher reads the slots under the queue lock.
        std::lock_guard<std::recursive_mutex> queue(m_queueLock);
        TTimerSlot& slot = m_slots[index];
        if (match < 0) ++m_occupied;
        slot.callback = callback;
        slot.userData = userData ? std::make_shared<std::any>(*userData) : nullptr;
        slot.target = std::move(target);
        slot.id = id;
        slot.interval = interval;
        slot.reload = (interval + kTickPeriod / 2) / kTickPeriod;
        slot.countdown = static_cast<int>(slot.reload);
        return true;
    }

    bool Kill(DezTimerCallback callback, const ITimerTarget* target, UINT id) {
        std::lock_guard<std::recursive_mutex> table(m_tableLock);
        std::lock_guard<std::recursive_mutex> queue(m_queueLock);
        for (unsigned i = 0; i < kSlotCount; ++i) {
            if (!m_slots[i].Matches(callback, target, id)) continue;
            if (callback) std::erase(m_calls, i);
            FreeSlot(i);
            return true;
        }
        return false;
    }

    // One round of the timer thread.
    void Tick(const std::atomic<bool>& stop) {
        {
            std::lock_guard<std::recursive_mutex> table(m_tableLock);
            unsigned seen = 0;
            for (unsigned i = 0; i < kSlotCount && seen < m_occupied && !stop; ++i) {
                TTimerSlot& slot = m_slots[i];
                if (slot.IsFree()) continue;
                ++seen;
                if (slot.callback) {
                    std::lock_guard<std::recursive_mutex> queue(m_queueLock);
                    if (--slot.countdown <= 0) {
                        slot.countdown = static_cast<int>(slot.reload);
                        m_calls.push_back(i);
                    }
                } else if (slot.target->IsAlive()) {
                    if (--slot.countdown <= 0) {
                        slot.countdown = static_cast<int>(slot.reload);
                        const std::shared_ptr<ITimerTarget> target = slot.target;
                        target->Post(ZUL_WM_DEZTIMER, slot.id, 0);
                    }
                } else {
                    std::lock_guard<std::recursive_mutex> queue(m_queueLock);
                    FreeSlot(i);
                }
            }
        }
        bool due;
        {
            std::lock_guard<std::recursive_mutex> queue(m_queueLock);
            due = !m_calls.empty();
        }
        if (due) {
            {
                std::lock_guard<std::mutex> lk(m_signal->mutex);
                m_signal->signaled = true;
            }
            m_signal->cv.notify_all();
        }
    }

    bool WaitIdle(unsigned timeoutMs) {
        std::unique_lock<std::mutex> lk(m_signal->mutex);
        return m_signal->idleCv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] {
            std::lock_guard<std::recursive_mutex> queue(m_queueLock);
            return m_calls.empty() && !m_calling;
        });
    }

private:
    void FreeSlot(unsigned i) {
        m_slots[i] = TTimerSlot();
        --m_occupied;
    }

    // Makes the due calls. Each call is taken out of the queue under the lock and made
    // outside it: a callback that sets or kills timers must not hold the queue lock
    // while it waits for the table lock, which the timer thread holds while it waits
    // for the queue lock.
    void MakeDueCalls() {
        for (;;) {
            DezTimerCallback callback = nullptr;
            UINT id = 0;
            std::shared_ptr<std::any> data;
            {
                std::lock_guard<std::recursive_mutex> queue(m_queueLock);
                m_calling = false;
                if (m_calls.empty()) return;
                const TTimerSlot& slot = m_slots[m_calls.front()];
                m_calls.pop_front();
                if (!slot.callback) continue;
                callback = slot.callback;
                id = slot.id;
                data = slot.userData ? slot.userData : std::make_shared<std::any>();
                m_calling = true;
            }
            {
                std::lock_guard<std::mutex> lk(m_signal->mutex);
                if (m_signal->stop) return;
            }
            callback(id, *data);
        }
    }

    static void DispatchLoop(std::weak_ptr<CTimerTable> weak, std::shared_ptr<TDispatchSignal> signal) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lk(signal->mutex);
                signal->cv.wait(lk, [&] { return signal->signaled; });
                signal->signaled = false;
                if (signal->stop) return;
            }
            if (std::shared_ptr<CTimerTable> table = weak.lock()) table->MakeDueCalls();
            { std::lock_guard<std::mutex> lk(signal->mutex); }
            signal->idleCv.notify_all();
        }
    }

    std::recursive_mutex m_tableLock;
    std::recursive_mutex m_queueLock;
    TTimerSlot m_slots[kSlotCount];
    unsigned m_occupied = 0;
    std::deque<unsigned> m_calls; // slots whose calls are due, in the order they became due
    bool m_calling = false;
    std::shared_ptr<TDispatchSignal> m_signal = std::make_shared<TDispatchSignal>();
    std::thread m_dispatcher;
};

// What the timer thread and a shutdown share.
struct TTimerThreadState {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false;
    bool finished = false;
};

// Ticks granted by tests in manual mode.
struct TTickGate {
    std::mutex mutex;
    std::condition_variable cv;
    bool manual = false;
    unsigned long long granted = 0;
    unsigned long long done = 0;
};

TTickGate& Gate() {
    static TTickGate gate;
    return gate;
}

// Waits for the next tick: one period of the clock, or a granted tick in manual mode.
// False when the thread is to stop.
bool WaitForTick(TTimerThreadState& state, SteadyClock::time_point deadline) {
    TTickGate& gate = Gate();
    std::unique_lock<std::mutex> lk(gate.mutex);
    if (gate.manual) {
        gate.cv.wait(lk, [&] { return state.stop || gate.granted > gate.done; });
    } else {
        gate.cv.wait_until(lk, deadline, [&] { return state.stop.load(); });
    }
    return !state.stop;
}

void TickDone() {
    TTickGate& gate = Gate();
    {
        std::lock_guard<std::mutex> lk(gate.mutex);
        if (gate.manual && gate.done < gate.granted) ++gate.done;
    }
    gate.cv.notify_all();
}

void TimerThread(std::shared_ptr<CTimerTable> table, std::shared_ptr<TTimerThreadState> state) {
    {
        std::lock_guard<std::mutex> lk(state->mutex);
        state->started = true;
    }
    state->cv.notify_all();
    const auto period = std::chrono::milliseconds(kTickPeriod);
    auto next = SteadyClock::now() + period;
    while (WaitForTick(*state, next)) {
        const auto t0 = SteadyClock::now();
        table->Tick(state->stop);
        TickDone();
        const auto elapsed = SteadyClock::now() - t0;
        next = elapsed < period ? t0 + period : SteadyClock::now();
    }
    // The table goes with the thread's reference when a shutdown gave up waiting.
    table.reset();
    {
        std::lock_guard<std::mutex> lk(state->mutex);
        state->finished = true;
    }
    state->cv.notify_all();
}

class CTimerService {
public:
    // The tick gate is built first so that it outlives the service at exit.
    CTimerService() { Gate(); }
    ~CTimerService() { Shutdown(); }

    // The running table, started on first use; null after a shutdown.
    std::shared_ptr<CTimerTable> Table(int line) {
        std::lock_guard<std::mutex> lk(m_mutex);
        if (m_shutDown) {
            zul_AssertFailed(kSource, line, L"the timer service has been shut down");
            return nullptr;
        }
        if (!m_table) Start();
        return m_table;
    }

    bool Shutdown() {
        std::unique_lock<std::mutex> lk(m_mutex);
        if (!m_table) return true;
        m_shutDown = true;
        if (!m_thread.joinable()) return false;
        m_state->stop = true;
        { std::lock_guard<std::mutex> g(Gate().mutex); }
        Gate().cv.notify_all();
        bool ended;
        {
            std::unique_lock<std::mutex> s(m_state->mutex);
            ended = m_state->cv.wait_for(s, std::chrono::milliseconds(m_shutdownLimit.load()),
                                         [this] { return m_state->finished; });
        }
        if (ended) {
            m_thread.join();
        } else {
            zul_LogLine("Could not shutdown DezTimer");
            // The thread keeps its own reference: the table is freed when it ends.
            m_thread.detach();
        }
        m_state.reset();
        std::shared_ptr<CTimerTable> table = std::move(m_table);
        lk.unlock();
        table.reset();
        return true;
    }

    void Reset() {
        Shutdown();
        std::lock_guard<std::mutex> lk(m_mutex);
        m_shutDown = false;
    }

    bool StepTicks(unsigned count, unsigned timeoutMs) {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            if (!m_table) return false;
        }
        TTickGate& gate = Gate();
        std::unique_lock<std::mutex> lk(gate.mutex);
        if (!gate.manual) return false;
        gate.granted += count;
        const unsigned long long target = gate.granted;
        gate.cv.notify_all();
        return gate.cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return gate.done >= target; });
    }

    bool WaitCallsDone(unsigned timeoutMs) {
        std::shared_ptr<CTimerTable> table;
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            table = m_table;
        }
        return table && table->WaitIdle(timeoutMs);
    }

    void SetShutdownLimit(unsigned ms) { m_shutdownLimit = ms; }

private:
    void Start() {
        {
            std::lock_guard<std::mutex> g(Gate().mutex);
            Gate().granted = Gate().done = 0;
        }
        m_table = CTimerTable::Create();
        m_state = std::make_shared<TTimerThreadState>();
        m_thread = std::thread(TimerThread, m_table, m_state);
        std::unique_lock<std::mutex> s(m_state->mutex);
        m_state->cv.wait(s, [this] { return m_state->started; });
    }

    std::mutex m_mutex;
    std::shared_ptr<CTimerTable> m_table;
    std::shared_ptr<TTimerThreadState> m_state;
    std::thread m_thread;
    bool m_shutDown = false;
    std::atomic<unsigned> m_shutdownLimit{5000};
};

CTimerService& Service() {
    static CTimerService service;
    return service;
}

} // namespace

bool SetDezTimer(std::shared_ptr<ITimerTarget> target, UINT id, UINT interval) {
    const std::shared_ptr<CTimerTable> table = Service().Table(__LINE__);
    if (!table || !target || !target->IsAlive()) return false;
    return table->Set(nullptr, std::move(target), id, interval, nullptr);
}

bool KillDezTimer(std::shared_ptr<ITimerTarget> target, UINT id) {
    const std::shared_ptr<CTimerTable> table = Service().Table(__LINE__);
    return table && target && table->Kill(nullptr, target.get(), id);
}

bool SetDezTimerCallback(DezTimerCallback callback, UINT id, UINT interval, const std::any& userData) {
    const std::shared_ptr<CTimerTable> table = Service().Table(__LINE__);
    return table && callback && table->Set(callback, nullptr, id, interval, &userData);
}

bool KillDezTimerCallback(DezTimerCallback callback, UINT id) {
    const std::shared_ptr<CTimerTable> table = Service().Table(__LINE__);
    return table && callback && table->Kill(callback, nullptr, id);
}

bool ShutdownDezTimer() { return Service().Shutdown(); }

void SetDezTimerManualTicks(bool manual) {
    std::lock_guard<std::mutex> lk(Gate().mutex);
    Gate().manual = manual;
}

bool StepDezTimerTicks(unsigned count, unsigned timeoutMs) { return Service().StepTicks(count, timeoutMs); }

bool WaitDezTimerCallsDone(unsigned timeoutMs) { return Service().WaitCallsDone(timeoutMs); }

void SetDezTimerShutdownLimit(unsigned milliseconds) { Service().SetShutdownLimit(milliseconds); }

void ResetDezTimerService() { Service().Reset(); }
