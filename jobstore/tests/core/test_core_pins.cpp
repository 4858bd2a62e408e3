// Pinned job database handles and digests fed in pieces.
#include <gtest/gtest.h>

#include <cstdlib>

#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobPins.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using zul_text::CZulString;

namespace {
using zultest::W;

CZulString Md5(std::initializer_list<std::string> pieces) {
    int id = BeginDigest();
    EXPECT_GT(id, 0);
    for (const std::string& p : pieces) {
        int n = static_cast<int>(p.size());
        EXPECT_TRUE(UpdateDigest(id, p.data(), n));
    }
    CZulString out;
    FinishDigest(out, id, true);
    return out;
}
} // namespace

TEST(JobPins, TheFirstPinOfAProcessIsOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path path = zultest::FreshDir() / "p.vqr";
    // A fresh process, so the ids drawn by other tests do not count.
    EXPECT_EXIT(
        {
            VeltraJob job;
            if (!job.open(W(path).c_str())) std::_Exit(90);
            int id = PinJobDbHandle(&job);
            const int first = id;
            UnpinDbHandle(id);
            job.close();
            std::_Exit(first);
        },
        testing::ExitedWithCode(1), "");
}

TEST(JobPins, EachPinHasItsOwnIdAndAnIdIsReleasedOnce) {
    VeltraJob job;
    ASSERT_TRUE(job.open(W(zultest::FreshDir() / "p.vqr").c_str()));
    const int before = CountPinnedDbHandles();
    int a = PinJobDbHandle(&job);
    int b = PinDbHandle(job.getConnection());
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(CountPinnedDbHandles(), before + 2);

    const int keptB = b;
    EXPECT_TRUE(UnpinDbHandle(b));
    EXPECT_EQ(b, 0);
    b = keptB;
    EXPECT_FALSE(UnpinDbHandle(b)) << "a second release of the same id";
    EXPECT_EQ(b, keptB) << "a refused release leaves the id as it was";
    EXPECT_EQ(CountPinnedDbHandles(), before + 1) << "the other pin stays";
    // The pinned handle keeps the connection usable on this thread.
    EXPECT_TRUE(job.getConnection()->execute_query(L"CREATE TABLE t(x)"));
    EXPECT_TRUE(UnpinDbHandle(a));
    EXPECT_EQ(CountPinnedDbHandles(), before);

    EXPECT_EQ(PinDbHandle(nullptr), 0);
    EXPECT_EQ(PinJobDbHandle(nullptr), 0);
    VeltraJob closed;
    EXPECT_EQ(PinJobDbHandle(&closed), 0);
    job.close();
}

TEST(JobDigests, MD5IsTheSameInOneOrSeveralUpdates) {
    const CZulString abc = L"900150983cd24fb0d6963f7d28e17f72";
    EXPECT_EQ(Md5({"abc"}), abc);
    EXPECT_EQ(Md5({"a", "bc"}), abc);
    EXPECT_EQ(Md5({"a", "b", "c"}), abc);
    EXPECT_EQ(Md5({"The quick brown fox jumps over the lazy dog"}), CZulString(L"9e107d9d372bb6826bd81d3542a419d6"));
}

TEST(JobDigests, UpdatesFinishingAndEnding) {
    int id = BeginDigest();
    ASSERT_GT(id, 0);
    int zero = 0;
    EXPECT_FALSE(UpdateDigest(id, "x", zero)) << "length 0";
    int one = 1;
    EXPECT_FALSE(UpdateDigest(id, nullptr, one)) << "no data";
    int three = 3;
    ASSERT_TRUE(UpdateDigest(id, "abc", three));
    CZulString out;
    EXPECT_EQ(FinishDigest(out, id, false), CZulString(L"900150983cd24fb0d6963f7d28e17f72"))
        << "the refused updates left the digest as it was";
    const int open = CountOpenDigests();
    EXPECT_EQ(open, 1) << "still registered after a finish without remove";
    EndDigest(id);
    EXPECT_EQ(CountOpenDigests(), open - 1);
    int more = 1;
    EXPECT_FALSE(UpdateDigest(id, "d", more)) << "ended";
    EXPECT_EQ(FinishDigest(out, id, false), CZulString());

    int other = BeginDigest();
    EXPECT_NE(other, id);
    ASSERT_TRUE(UpdateDigest(other, "abc", three));
    EXPECT_FALSE(FinishDigest(out, other, true).IsEmpty());
    EXPECT_EQ(CountOpenDigests(), open - 1) << "removed with the finish";
    EXPECT_EQ(FinishDigest(out, other, false), CZulString());
    EndDigest(other); // nothing left to end
    EXPECT_EQ(CountOpenDigests(), open - 1);

    int unknown = 987654;
    EXPECT_FALSE(UpdateDigest(unknown, "abc", three));
}
