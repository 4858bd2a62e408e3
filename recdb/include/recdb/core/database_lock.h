// The one lock of a record database: recursive for the thread that holds it, and held
// by an outermost transaction from its begin to its end, which may come on any thread
// (the last handle can be released anywhere), so its release is not tied to the locker.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zul::dbsdk {

class DatabaseLock {
public:
    void lock();
    void unlock();
    // True when the calling thread holds the lock.
    bool heldByMe() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    unsigned m_count = 0;
};

} // namespace zul::dbsdk
