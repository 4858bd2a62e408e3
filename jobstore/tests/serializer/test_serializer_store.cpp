// The typed layer of the field stores: encodings, read conversions, texts and scopes.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/serializer/IFieldsStore.h"
#include "serializer/serializer_test_stores.h"

using namespace serializer_test;
using zul_text::CZulString;

TEST(FieldsStoreTyped, ScalarsAreStoredWidenedLittleEndian) {
    CountingStore s;
    ASSERT_TRUE(s.put(1, int16_t(-2)));
    ASSERT_TRUE(s.put(2, uint16_t(65534)));
    ASSERT_TRUE(s.put(3, true));
    ASSERT_TRUE(s.put(4, static_cast<unsigned char>(255)));
    ASSERT_TRUE(s.put(5, static_cast<char>(-1)));
    ASSERT_TRUE(s.put(6, uint32_t(0xFFFFFFFEu)));
    ASSERT_TRUE(s.put(7, int64_t(-3)));
    ASSERT_TRUE(s.put(8, 1.5f));
    ASSERT_TRUE(s.put(9, uint64_t(0x0102030405060708ull)));
    struct Case {
        int id;
        int type;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {1, 0, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {2, 0, Bytes({0xFE, 0xFF, 0x00, 0x00})},
        {3, 0, Bytes({1, 0, 0, 0})},
        {4, 0, Bytes({0xFF, 0, 0, 0})},
        {5, 0, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {6, 0, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {7, 4, Bytes({0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {8, 1, DoubleBytes(1.5)},
        {9, 4, Bytes({8, 7, 6, 5, 4, 3, 2, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(s.type(c.id), c.type);
        EXPECT_EQ(s.value(c.id), c.bytes);
    }
    int16_t i16 = 0;
    uint16_t u16 = 0;
    ASSERT_TRUE(s.get(1, i16));
    ASSERT_TRUE(s.get(2, u16));
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 65534);
}

TEST(FieldsStoreTyped, ReadConversionsFollowTheStoredType) {
    CountingStore s;
    s.setRow(1, 0, Bytes({7, 0, 0, 0}));
    s.setRow(2, 0, Bytes({0, 0, 0, 0}));
    s.setRow(3, 0, Bytes({3, 0, 0, 0}));
    s.setRow(4, 1, DoubleBytes(2.75));
    s.setRow(5, 1, DoubleBytes(-2.7));
    s.setRow(6, 0, Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
    bool b = false;
    ASSERT_TRUE(s.get(1, b));
    EXPECT_TRUE(b);
    ASSERT_TRUE(s.get(2, b));
    EXPECT_FALSE(b);
    double d = 0;
    ASSERT_TRUE(s.get(3, d));
    EXPECT_EQ(d, 3.0);
    int64_t i64 = 0;
    ASSERT_TRUE(s.get(4, i64));
    EXPECT_EQ(i64, 2);
    ASSERT_TRUE(s.get(5, i64));
    EXPECT_EQ(i64, -2);
    ASSERT_TRUE(s.get(6, i64));
    EXPECT_EQ(i64, -2); // sign-extended
    float f = 0;
    ASSERT_TRUE(s.get(4, f));
    EXPECT_EQ(f, 2.75f);
}

TEST(FieldsStoreTyped, MalformedFieldsThrowAndLeaveTheValue) {
    CountingStore s;
    s.setRow(1, 1, DoubleBytes(1.0));                // double read as int32
    s.setRow(2, 0, Bytes({1, 0, 0, 0, 0, 0, 0, 0})); // int32 of 8 bytes
    s.setRow(3, 2, std::vector<uint8_t>(8193, 'a')); // text over 8192 bytes
    s.setRow(4, 3, Bytes({1, 2}));                   // blob read as double
    s.setRow(5, 4, Bytes({1, 2, 3, 4}));             // int64 of 4 bytes
    s.setRow(6, 2, Bytes({'a', 0}));                 // text read as binary
    s.setRow(7, 2, TextBytes(u"\xD800"));            // lone surrogate
    int32_t i = 42;
    double d = 4.5;
    int64_t l = 9;
    CZulString t(L"keep");
    std::vector<uint8_t> blob{9};
    EXPECT_THROW(s.get(1, i), IFieldsStore::baddata_exception);
    EXPECT_THROW(s.get(2, i), IFieldsStore::baddata_exception);
    EXPECT_THROW(s.get(3, t), IFieldsStore::baddata_exception);
    EXPECT_THROW(s.get(4, d), IFieldsStore::baddata_exception);
    EXPECT_THROW(s.get(5, l), IFieldsStore::baddata_exception);
    EXPECT_THROW(s.getBinary(6, blob), IFieldsStore::baddata_exception);
    EXPECT_THROW(s.get(7, t), IFieldsStore::baddata_exception);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(d, 4.5);
    EXPECT_EQ(l, 9);
    EXPECT_EQ(t, CZulString(L"keep"));
    EXPECT_EQ(blob, Bytes({9}));
}

TEST(FieldsStoreTyped, NaNAndOutOfRangeDoublesSaturateIntoIntegers) {
    CountingStore s;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double stored;
        int64_t expected;
    } cases[] = {
        {std::nan(""), 0},
        {inf, INT64_MAX},
        {-inf, INT64_MIN},
        {1e300, INT64_MAX},
        {-1e300, INT64_MIN},
        {9223372036854775808.0, INT64_MAX},
        {-9223372036854775808.0, INT64_MIN},
        {-1.5, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        s.setRow(1, 1, DoubleBytes(c.stored));
        int64_t v = 123;
        ASSERT_TRUE(s.get(1, v));
        EXPECT_EQ(v, c.expected);
    }
    s.setRow(2, 1, DoubleBytes(1e300));
    float f = 0;
    ASSERT_TRUE(s.get(2, f));
    EXPECT_TRUE(std::isinf(f) && f > 0);
}

TEST(FieldsStoreTyped, MissingFieldsGiveFalseAndLeaveTheValue) {
    CountingStore s;
    int32_t i = 5;
    bool b = true;
    double d = 2.5;
    CZulString t(L"x");
    std::vector<uint8_t> blob{1};
    wchar_t buf[4] = L"ab";
    EXPECT_FALSE(s.get(1, i));
    EXPECT_FALSE(s.get(1, b));
    EXPECT_FALSE(s.get(1, d));
    EXPECT_FALSE(s.get(1, t));
    EXPECT_FALSE(s.getBinary(1, blob));
    EXPECT_FALSE(s.get(1, buf, 4));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(t, CZulString(L"x"));
    EXPECT_EQ(blob, Bytes({1}));
    EXPECT_EQ(std::wstring(buf), L"ab");
}

TEST(FieldsStoreText, LimitIs4096Utf16UnitsAndTheStoreIsUnchangedBeyond) {
    CountingStore s;
    const CZulString full(std::wstring(4096, L'x').c_str());
    ASSERT_TRUE(s.put(1, full));
    CZulString back;
    ASSERT_TRUE(s.get(1, back));
    EXPECT_EQ(back, full);
    EXPECT_EQ(s.value(1).size(), 8192u);

    const auto before = s.rows();
    EXPECT_THROW(s.put(1, CZulString(std::wstring(4097, L'y').c_str())), IFieldsStore::baddata_exception);
    // A character beyond the BMP takes two units.
    std::wstring astral(4095, L'z');
    astral += wchar_t(0x1F600);
    EXPECT_THROW(s.put(2, CZulString(astral.c_str())), IFieldsStore::baddata_exception);
    EXPECT_THROW(s.put(3, L"abc", -1), IFieldsStore::baddata_exception);
    EXPECT_EQ(s.rows(), before);
}

TEST(FieldsStoreText, ZerosEmptyTextsAndCharacterBuffers) {
    CountingStore s;
    s.setRow(1, 2, TextBytes(std::u16string(u"ab\0cd", 5)));
    s.setRow(2, 2, {});
    CZulString t(L"old");
    ASSERT_TRUE(s.get(1, t));
    EXPECT_EQ(t, CZulString(L"ab"));
    ASSERT_TRUE(s.get(2, t));
    EXPECT_EQ(t, CZulString(L""));

    ASSERT_TRUE(s.put(4, CZulString(L"")));
    EXPECT_EQ(s.type(4), 2);
    EXPECT_TRUE(s.value(4).empty());
    ASSERT_TRUE(s.put(5, L"abc\0def", 7)); // stops at the zero
    EXPECT_EQ(s.value(5), TextBytes(u"abc"));
    ASSERT_TRUE(s.put(6, std::wstring(L"\U0001F600").c_str(), 1));
    EXPECT_EQ(s.value(6), TextBytes(u"\U0001F600"));
    ASSERT_TRUE(s.get(6, t));
    EXPECT_EQ(t, CZulString(L"\U0001F600"));

    s.put(7, CZulString(L"123456789"));
    s.put(8, CZulString(L"1234567890"));
    wchar_t buf[10] = {};
    ASSERT_TRUE(s.get(7, buf, 10));
    EXPECT_EQ(std::wstring(buf), L"123456789");
    EXPECT_THROW(s.get(8, buf, 10), IFieldsStore::baddata_exception);
}

TEST(FieldsStoreBinary, BufferAndVectorReads) {
    CountingStore s;
    const uint8_t data[] = {1, 2, 3};
    ASSERT_TRUE(s.putBinary(1, data, 3));
    ASSERT_TRUE(s.putBinary(2, nullptr, 0));
    EXPECT_EQ(s.type(1), 3);
    uint8_t buf[4] = {};
    int size = -1;
    ASSERT_TRUE(s.getBinary(1, 4, buf, &size));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(buf[2], 3);
    EXPECT_THROW(s.getBinary(1, 2, buf, &size), IFieldsStore::baddata_exception);
    std::vector<uint8_t> v{7};
    ASSERT_TRUE(s.getBinary(2, v));
    EXPECT_TRUE(v.empty());
    EXPECT_FALSE(s.putBinary(3, nullptr, 2));
    EXPECT_FALSE(s.hasField(3));
}

TEST(FieldsStoreScopeTest, CommitOnceRollbackUnlessCommittedAndFailedBeginStopsEarly) {
    {
        CountingStore s;
        {
            FieldsStoreScope scope(s);
            s.put(1, 1);
        }
        EXPECT_EQ(s.rollbacks, 1);
        EXPECT_FALSE(s.hasField(1));
    }
    {
        CountingStore s;
        zul_trace::CLogCapture log;
        FieldsStoreScope scope(s);
        EXPECT_TRUE(scope.commit());
        EXPECT_FALSE(scope.commit());
        scope.rollback();
        EXPECT_EQ(s.commits, 1);
        EXPECT_EQ(s.rollbacks, 0);
        EXPECT_EQ(log.Count(L"IFieldsStore"), 2u);
    }
    {
        CountingStore s;
        s.failBegin = true;
        {
            FieldsStoreScope scope(s);
            EXPECT_FALSE(scope.begun());
            EXPECT_FALSE(scope.commit());
        }
        EXPECT_EQ(s.commits, 0);
        EXPECT_EQ(s.rollbacks, 0);
    }
}
