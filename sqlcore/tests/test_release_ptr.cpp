// The owning holder of results and digest contexts: each object is released exactly once.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sqlcore/release_ptr.h"
#include "test_support.h"

namespace {

// Counts its releases in a shared log, so a double release or a leak shows.
struct Counted {
    std::vector<int>* log;
    int id;
    void release() { log->push_back(id); }
};

bool hand_out(Counted* made, Counted** out) {
    *out = made;
    return true;
}

} // namespace

TEST(ReleasePtr, ReleasesOnceWhenResetMovedOrGone) {
    std::vector<int> log;
    Counted a{&log, 1}, b{&log, 2}, c{&log, 3};
    {
        release_ptr<Counted> p(&a);
        release_ptr<Counted> q(std::move(p));
        EXPECT_FALSE(p);
        EXPECT_TRUE(p == nullptr);
        EXPECT_EQ(&a, q.get());
        q.reset(&b);
        EXPECT_EQ(std::vector<int>({1}), log);
        // An out slot is emptied (the old object released) before the call fills it.
        ASSERT_TRUE(hand_out(&c, q.out()));
        EXPECT_EQ(std::vector<int>({1, 2}), log);
        release_ptr<Counted> r;
        r = std::move(q);
        EXPECT_EQ(&c, r.get());
        EXPECT_EQ(std::vector<int>({1, 2}), log);
    }
    EXPECT_EQ(std::vector<int>({1, 2, 3}), log);

    Counted d{&log, 4};
    release_ptr<Counted> s(&d);
    EXPECT_EQ(&d, s.detach());
    s.reset();
    EXPECT_EQ(std::vector<int>({1, 2, 3}), log);
}

TEST(ReleasePtr, HoldsAQueryResult) {
    sqltest::TestDb t;
    release_ptr<isql_result> r;
    ASSERT_TRUE(Exec_SQL(t.db(), L"select 41 + 1", 0, nullptr, r.out()));
    ASSERT_TRUE(r);
    EXPECT_EQ(42, r->getFieldValue(0).value.integer);
    // A second query through the same holder lets go of the first result.
    ASSERT_TRUE(Exec_SQL(t.db(), L"select 7", 0, nullptr, r.out()));
    EXPECT_EQ(7, r->getFieldValue(0).value.integer);
}
