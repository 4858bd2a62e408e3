#include "recdb/core/database_lock.h"

namespace zul::dbsdk {

void DatabaseLock::lock() {
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_mutex);
    m_free.wait(guard, [&] { return m_count == 0 || m_owner == me; });
    m_owner = me;
    ++m_count;
}

void DatabaseLock::unlock() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_count == 0) return;
    if (--m_count == 0) {
        m_owner = std::thread::id();
        m_free.notify_all();
    }
}

bool DatabaseLock::heldByMe() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_count > 0 && m_owner == std::this_thread::get_id();
}

} // namespace zul::dbsdk
