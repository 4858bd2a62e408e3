// A value that drawing threads read while the job's thread replaces it: readers hold
// counted references to a published object that nobody changes while they hold it.
#pragma once

#include <memory>
#include <mutex>
#include <thread>

template <class T>
class CThreadSharedSlot {
public:
    using Ref = std::shared_ptr<T>;

    CThreadSharedSlot() : m_published(std::make_shared<T>()) {}
    CThreadSharedSlot(const CThreadSharedSlot&) = delete;
    CThreadSharedSlot& operator=(const CThreadSharedSlot&) = delete;

    // The published object, or the owner thread's private one while nothing is published.
    Ref get() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_published) return m_published;
        if (m_ownerThread == std::this_thread::get_id()) return m_owner;
        return nullptr;
    }

    // An object only the caller holds: the published one when nobody else has it, else a
    // fresh one (or the caller's private one). `keepPrivate` false makes it the owner object.
    Ref takeForWriting(bool keepPrivate) {
        std::lock_guard<std::mutex> lock(m_mutex);
        Ref e = std::move(m_published);
        m_published.reset();
        // Counts only grow under the lock, so a count of one here cannot change under us.
        if (e && e.use_count() == 1) {
            if (!keepPrivate) own(e);
            return e;
        }
        if (m_ownerThread == std::this_thread::get_id() && m_owner) return m_owner;
        Ref fresh = std::make_shared<T>();
        if (!keepPrivate) own(fresh);
        return fresh;
    }

    // A private copy of the published object for editing; readers keep the original.
    Ref copyForWriting() {
        std::lock_guard<std::mutex> lock(m_mutex);
        Ref e = std::move(m_published);
        m_published.reset();
        if (!e) {
            if (m_ownerThread == std::this_thread::get_id() && m_owner) return m_owner;
            e = std::make_shared<T>();
        } else if (e.use_count() != 1) {
            e = std::make_shared<T>(*e);
        }
        own(e);
        return e;
    }

    void publish(Ref q) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ownerThread == std::this_thread::get_id() && m_owner == q) {
            m_owner.reset();
            m_ownerThread = std::thread::id();
        }
        m_published = std::move(q);
    }

    // Publishes only when nothing is published.
    bool publishIfEmpty(Ref q) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_published) return false;
        m_published = std::move(q);
        return true;
    }

private:
    void own(const Ref& r) {
        m_owner = r;
        m_ownerThread = std::this_thread::get_id();
    }

    mutable std::mutex m_mutex;
    Ref m_published;
    Ref m_owner;
    std::thread::id m_ownerThread;
};
