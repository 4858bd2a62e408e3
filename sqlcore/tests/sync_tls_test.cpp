// Locks, events, timeouts and the per-thread map.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "sqlcore/sql_layer.h"
#include "sqlcore/sync.h"
#include "sqlcore/tls_map.h"

TEST(SyncObjects, RecursiveMutexNeedsAsManyUnlocksAsLocks) {
    std::unique_ptr<imutex_t> m(create_mutex());
    ASSERT_TRUE(m);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, m->lock());
    EXPECT_EQ(1, m->lock_timed(0)); // the owner gets it again at once
    EXPECT_EQ(1, m->unlock());
    std::atomic<int> got{-1};
    auto other = [&] {
        got = m->lock_timed(0);
        if (got == 1) m->unlock();
    };
    for (int i = 0; i < 2; ++i) {
        std::thread(other).join();
        EXPECT_EQ(0, got.load()) << "still held after " << i + 1 << " unlocks";
        m->unlock();
    }
    std::thread(other).join();
    EXPECT_EQ(0, got.load());
    m->unlock();
    std::thread(other).join();
    EXPECT_EQ(1, got.load());
}

TEST(SyncObjects, MutexCloneSharesThePrimitive) {
    std::unique_ptr<imutex_t> a(create_mutex());
    std::unique_ptr<imutex_t> b(a->clone());
    ASSERT_TRUE(b);
    a.reset();
    EXPECT_EQ(1, b->lock());
    std::atomic<int> got{-1};
    std::unique_ptr<imutex_t> c(b->clone());
    std::thread([&] { got = c->lock_timed(20); }).join();
    EXPECT_EQ(0, got.load());
    b->unlock();
}

TEST(SyncObjects, EventsAutoAndManualReset) {
    std::unique_ptr<ievent_t> manual(create_event(true)), autoEv(create_event(false));
    EXPECT_EQ(1, manual->wait(0));
    EXPECT_EQ(1, autoEv->wait(0));
    manual->set();
    autoEv->set();
    EXPECT_EQ(0, manual->wait(0));
    EXPECT_EQ(0, manual->wait(0));
    EXPECT_EQ(0, autoEv->wait(0));
    EXPECT_EQ(1, autoEv->wait(0));
    manual->reset();
    EXPECT_EQ(1, manual->wait(10));
    std::thread t([&] { manual->set(); });
    EXPECT_EQ(0, manual->wait(5000));
    t.join();
}

TEST(SyncObjects, Timeouts) {
    std::unique_ptr<ctimeout_t> t(create_timeout(5000));
    unsigned remaining = 0;
    EXPECT_FALSE(t->is_expired(&remaining));
    EXPECT_GT(remaining, 4000u);
    EXPECT_LE(remaining, 5000u);
    std::unique_ptr<ctimeout_t> zero(create_timeout());
    EXPECT_TRUE(zero->is_expired(nullptr));
    t->set_timeout(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(t->is_expired(&remaining));
    EXPECT_EQ(0u, remaining);
    EXPECT_GE(t->elapsed(), 5u);
    ctimeout_t empty(nullptr);
    EXPECT_TRUE(empty.is_expired(nullptr));
    EXPECT_EQ(1u, empty.elapsed());
    EXPECT_FALSE(empty.restart());
}

namespace {
char g_key;
std::atomic<int> g_cleanups{0};
} // namespace

TEST(PerThreadMap, OneMapPerThreadAndCleanupsRunAtThreadEnd) {
    tls_impl::TlsMap* mine = tls_impl::GetMyTlsMap();
    EXPECT_EQ(mine, tls_impl::GetMyTlsMap());
    tls_impl::TlsMap* theirs = nullptr;
    g_cleanups = 0;
    std::thread([&] {
        theirs = tls_impl::GetMyTlsMap();
        (*theirs)[&g_key] = tls_impl::TlsEntry{new int(7), [](void* p) {
                                                   delete static_cast<int*>(p);
                                                   ++g_cleanups;
                                               }};
        (*theirs)[&g_cleanups] = tls_impl::TlsEntry{nullptr, [](void*) { ++g_cleanups; }};
    }).join();
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(1, g_cleanups.load());
}

TEST(PerThreadMap, BufferGrowsAndNeverShrinks) {
    tls_impl::TlsBuffer b;
    ASSERT_TRUE(b.reserve(100));
    EXPECT_EQ(100u, b.capacity);
    static_cast<char*>(b.data)[99] = 'x';
    ASSERT_TRUE(b.reserve(50));
    EXPECT_EQ(100u, b.capacity);
    ASSERT_TRUE(b.reserve(200));
    EXPECT_EQ(200u, b.capacity);
    EXPECT_EQ('x', static_cast<char*>(b.data)[99]);
    b.free();
    char key;
    EXPECT_EQ(perThreadBuffer(&key), perThreadBuffer(&key));
}
