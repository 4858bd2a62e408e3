// Recursive mutex, event and tick-count timeout handles shared by the layer's threads.
#pragma once

#include <memory>

class isync_base_t {
public:
    virtual ~isync_base_t() = default;
};

// Results of lock, unlock and lock_timed: 1 success, 0 failure.
class imutex_t : public virtual isync_base_t {
public:
    virtual int lock() = 0;
    virtual int unlock() = 0;
    virtual int lock_timed(unsigned ms) = 0;
    virtual imutex_t* clone() = 0;
};

// wait: 0 signalled, 1 timed out, -1 error.
class ievent_t : public virtual isync_base_t {
public:
    virtual int set() = 0;
    virtual int reset() = 0;
    virtual int wait(unsigned ms) = 0;
    virtual ievent_t* clone() = 0;
};

constexpr unsigned SYNC_INFINITE = 0xFFFFFFFFu;

imutex_t* create_mutex();
ievent_t* create_event(bool manualReset);

// Current tick count in milliseconds (wraps like the device's 32-bit counter).
unsigned sync_tick_count();

class ctimeout_t {
public:
    struct data_t {
        unsigned start = 0;
        unsigned timeout = 0;
    };
    explicit ctimeout_t(std::shared_ptr<data_t> d) : m_data(std::move(d)) {}
    bool restart();
    unsigned get_timeout() const;
    void set_timeout(unsigned ms);
    bool is_expired(unsigned* remaining) const;
    unsigned elapsed() const;
private:
    std::shared_ptr<data_t> m_data;
};

ctimeout_t* create_timeout();
ctimeout_t* create_timeout(unsigned ms);
void delete_timeout(ctimeout_t* t);
