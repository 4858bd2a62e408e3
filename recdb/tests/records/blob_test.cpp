// The shared blob value: borrowed and copied bytes, sharing and equality.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "recdb/records/blob.h"
#include "recdb_test_support.h"

using namespace zul::dbsdk;
using recdb_test::bytesOf;

TEST(BlobTest, EmptyBlobHasNoBytes) {
    const Blob empty;
    EXPECT_EQ(0u, empty.getSize());
    EXPECT_EQ(nullptr, empty.getData());
    EXPECT_TRUE(empty.isNull());
    const uint8_t none[1] = {0};
    const Blob zero(none, 0, true);
    EXPECT_FALSE(zero.isNull());
    EXPECT_EQ(0u, zero.getSize());
    EXPECT_TRUE(empty == zero);
    EXPECT_FALSE(empty != zero);
}

TEST(BlobTest, BorrowedBytesShowChangesCopiedOnesDoNot) {
    uint8_t source[3] = {1, 2, 3};
    const Blob borrowed(source, 3, false);
    const Blob copied(source, 3, true);
    source[1] = 9;
    EXPECT_EQ((std::vector<uint8_t>{1, 9, 3}), bytesOf(borrowed));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), bytesOf(copied));
    EXPECT_EQ(source, borrowed.getData());
}

TEST(BlobTest, EqualityByBufferOrByBytes) {
    uint8_t source[3] = {4, 5, 6};
    const Blob a(source, 3, true);
    const Blob b(source, 3, true);
    EXPECT_TRUE(a == b);
    source[2] = 7;
    const Blob c(source, 3, true);
    EXPECT_TRUE(a != c);
    const Blob shorter(source, 2, true);
    EXPECT_TRUE(a != shorter);
    const Blob same = a;
    EXPECT_EQ(a.getData(), same.getData());
    EXPECT_TRUE(same == a);
}

TEST(BlobTest, SetDataOnACopyLeavesTheOthers) {
    const uint8_t first[2] = {1, 2};
    const uint8_t second[3] = {7, 8, 9};
    const Blob original(first, 2, true);
    Blob copy = original;
    copy.setData(second, 3, true);
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), bytesOf(original));
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9}), bytesOf(copy));
}

TEST(BlobTest, AHolderLettingGoOfSharedBorrowedBytesCopiesThemFirst) {
    struct Case {
        const char* how;
        void (*letGo)(Blob&);
    };
    const Case cases[] = {
        {"reset", [](Blob& b) { b.reset(); }},
        {"assignment", [](Blob& b) { b = Blob(); }},
        {"setData", [](Blob& b) { b.setData("x", 1, true); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> source = {1, 2, 3};
        Blob holder(source.data(), 3, false);
        const Blob other = holder;
        c.letGo(holder);
        source.assign({0xEE, 0xEE, 0xEE});
        EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), bytesOf(other)) << c.how;
        EXPECT_NE(source.data(), other.getData()) << c.how;
    }
    // Going out of scope is letting go too.
    std::vector<uint8_t> source = {4, 5};
    Blob survivor;
    {
        const Blob holder(source.data(), 2, false);
        survivor = holder;
    }
    source.assign({0, 0});
    EXPECT_EQ((std::vector<uint8_t>{4, 5}), bytesOf(survivor));
}

TEST(BlobTest, TheLastHolderOfBorrowedBytesCopiesNothing) {
    uint8_t source[2] = {1, 2};
    Blob only(source, 2, false);
    EXPECT_EQ(source, only.getData());
    Blob moved = std::move(only);
    EXPECT_EQ(source, moved.getData());
}

namespace {

class CountingData : public BlobData {
public:
    explicit CountingData(int& destroyed) : m_destroyed(destroyed) {}
    ~CountingData() override { ++m_destroyed; }
    uint32_t getSize() const override { return 4; }
    const uint8_t* getData() const override { return m_bytes; }
    void makeOwned() override {}

private:
    int& m_destroyed;
    uint8_t m_bytes[4] = {1, 2, 3, 4};
};

} // namespace

TEST(BlobTest, ACallersBufferIsDestroyedWithItsLastHolder) {
    int destroyed = 0;
    {
        Blob a(new CountingData(destroyed));
        Blob b = a;
        a.reset();
        EXPECT_EQ(0, destroyed);
        EXPECT_EQ(4u, b.getSize());
        EXPECT_EQ(3, b.getData()[2]);
    }
    EXPECT_EQ(1, destroyed);
}
