// Owning holder of an object that ends with its own release() (query results, digest
// contexts): released exactly once, when the holder is reset or goes.
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class release_ptr {
public:
    release_ptr() noexcept = default;
    explicit release_ptr(T* p) noexcept : m_p(p) {}
    release_ptr(release_ptr&& other) noexcept : m_p(other.detach()) {}
    release_ptr& operator=(release_ptr&& other) noexcept {
        if (this != &other) reset(other.detach());
        return *this;
    }
    release_ptr(const release_ptr&) = delete;
    release_ptr& operator=(const release_ptr&) = delete;
    ~release_ptr() { reset(); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return m_p == nullptr; }

    // For the calls that hand a new object out through a T** parameter: whatever was
    // held is released first, so the slot is empty as those calls expect.
    T** out() noexcept {
        reset();
        return &m_p;
    }
    // Hands the object over to a caller that releases it itself.
    T* detach() noexcept { return std::exchange(m_p, nullptr); }
    void reset(T* p = nullptr) noexcept {
        T* old = std::exchange(m_p, p);
        if (old) old->release();
    }

private:
    T* m_p = nullptr;
};
