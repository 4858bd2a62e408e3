// Mutex, event and timeout handles over the standard library's primitives.
#include "sqlcore/sync.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "baseutil/zul_trace.h"

namespace {

const char* const kSource = "sync_objects";

class mutex_impl final : public imutex_t {
public:
    explicit mutex_impl(std::shared_ptr<std::recursive_timed_mutex> m) : m_m(std::move(m)) {}
    int lock() override {
        if (!m_m) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return 0;
        }
        m_m->lock();
        return 1;
    }
    int unlock() override {
        if (!m_m) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return 0;
        }
        m_m->unlock();
        return 1;
    }
    int lock_timed(unsigned ms) override {
        if (!m_m) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return 0;
        }
        if (ms == SYNC_INFINITE) return lock();
        return m_m->try_lock_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) ? 1 : 0;
    }
    imutex_t* clone() override {
        if (!m_m) return nullptr;
        std::lock_guard<std::recursive_timed_mutex> g(*m_m);
        return new (std::nothrow) mutex_impl(m_m);
    }
private:
    std::shared_ptr<std::recursive_timed_mutex> m_m;
};

struct event_prim {
    std::mutex m;
    std::condition_variable cv;
    bool manual = false;
    bool signalled = false;
};

class event_impl final : public ievent_t {
public:
    explicit event_impl(std::shared_ptr<event_prim> p) : m_p(std::move(p)) {}
    int set() override { return change(true); }
    int reset() override { return change(false); }
    int wait(unsigned ms) override {
        if (!m_p) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return -1;
        }
        int result = 0;
        try {
            std::unique_lock<std::mutex> g(m_p->m);
            if (ms == SYNC_INFINITE) {
                m_p->cv.wait(g, [&] { return m_p->signalled; });
            } else {
                // A timed wait looks at the flag again after every wake-up, so a
                // reset (which also wakes waiters) does not count as a signal.
                auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
                result = m_p->cv.wait_until(g, deadline, [&] { return m_p->signalled; }) ? 0 : 1;
            }
        } catch (...) {
            result = -1;
        }
        if (result == 0 && !m_p->manual) reset();
        return result;
    }
    ievent_t* clone() override {
        if (!m_p) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return nullptr;
        }
        return new (std::nothrow) event_impl(m_p);
    }
private:
    int change(bool on) {
        if (!m_p) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return 0;
        }
        {
            std::lock_guard<std::mutex> g(m_p->m);
            m_p->signalled = on;
        }
        m_p->cv.notify_all();
        return 1;
    }
    std::shared_ptr<event_prim> m_p;
};

} // namespace

imutex_t* create_mutex() {
    auto m = std::make_shared<std::recursive_timed_mutex>();
    return new (std::nothrow) mutex_impl(m);
}

ievent_t* create_event(bool manualReset) {
    auto p = std::make_shared<event_prim>();
    p->manual = manualReset;
    return new (std::nothrow) event_impl(p);
}

unsigned sync_tick_count() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    unsigned t = static_cast<unsigned>(ms);
    return t == 0 ? 1 : t; // 0 marks a timeout that was never started
}

bool ctimeout_t::restart() {
    if (!m_data) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    m_data->start = sync_tick_count();
    return true;
}

unsigned ctimeout_t::get_timeout() const {
    if (!m_data) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return 0;
    }
    return m_data->timeout;
}

void ctimeout_t::set_timeout(unsigned ms) {
    if (!m_data) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return;
    }
    m_data->timeout = ms;
}

bool ctimeout_t::is_expired(unsigned* remaining) const {
    if (!m_data || m_data->start == 0) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return true;
    }
    unsigned elapsed = sync_tick_count() - m_data->start;
    unsigned m = elapsed < m_data->timeout ? elapsed : m_data->timeout;
    unsigned left = m_data->timeout - m;
    if (remaining) *remaining = left;
    return left == 0;
}

unsigned ctimeout_t::elapsed() const {
    if (!m_data) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return 1;
    }
    if (m_data->start == 0) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return 0;
    }
    return sync_tick_count() - m_data->start;
}

ctimeout_t* create_timeout() { return create_timeout(0); }

ctimeout_t* create_timeout(unsigned ms) {
    auto d = std::make_shared<ctimeout_t::data_t>();
    d->start = sync_tick_count();
    d->timeout = ms;
    return new (std::nothrow) ctimeout_t(d);
}

void delete_timeout(ctimeout_t* t) { delete t; }
