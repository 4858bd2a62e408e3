// Field values and reading column values into the caller's types.
#include <gtest/gtest.h>

#include "sqlcore/db_base/DbCommonTypes.h"
#include "sqlcore/value_convert.h"
#include "test_support.h"

using DbCommonTypes::CFieldValue;
using DbCommonTypes::CFieldValues;

TEST(FieldValues, NullEmptyAndSharing) {
    CFieldValue none, null, empty;
    null.setNull();
    empty.setString(L"");
    EXPECT_TRUE(empty.isNull());
    EXPECT_TRUE(empty.isEqual(null));
    EXPECT_FALSE(none.isEqual(null));
    EXPECT_TRUE(none.isEqual(CFieldValue()));

    CFieldValue a(5);
    CFieldValue shared = a;
    shared.setInt(9);
    EXPECT_EQ(9, a.getInt()); // copies share the value object
    CFieldValue other = a;
    other.setString(L"x");
    EXPECT_EQ(9, a.getInt());
    EXPECT_EQ(std::wstring(L"x"), other.getString().str());

    EXPECT_EQ(65536, CFieldValue(1.5).getInt());
    EXPECT_EQ(65536.0, CFieldValue(7).getDouble());
}

TEST(FieldValues, Conversions) {
    struct Case {
        CFieldValue value;
        bool ok;
        int expected;
    };
    const Case cases[] = {
        {CFieldValue(7.0), true, 7},
        {CFieldValue(7.25), false, 0},
        {CFieldValue(zul_text::CZulString(L"12")), true, 12},
        {CFieldValue(zul_text::CZulString(L"twelve")), false, 0},
        {CFieldValue(int64_t(1) << 40), false, 0}, // does not fit: no silent cut
    };
    for (const auto& c : cases) {
        int out = -1;
        EXPECT_EQ(c.ok, c.value.value()->getAsInt(out));
        if (c.ok) {
            EXPECT_EQ(c.expected, out);
        }
    }
    CFieldValue big(int64_t(0x123456789ALL));
    EXPECT_EQ(0x123456789ALL, big.getInt64());
    zul_text::CZulString s;
    EXPECT_TRUE(CFieldValue(3).value()->getAsString(s));
    EXPECT_EQ(std::wstring(L"3"), s.str());
}

TEST(FieldValues, BlobsAndBuffers) {
    const char bytes[] = "abc";
    CFieldValue a, b;
    a.setBlob(BlobDataAdapter(bytes, 3));
    b.setBlob(BlobDataAdapter(bytes, 3));
    EXPECT_TRUE(a.isEqual(b));
    CFieldValue clone;
    clone.assign(CFieldValue());
    CFieldValue c;
    c.assign(a);
    EXPECT_EQ(a.getBlob().data(), c.getBlob().data()); // a clone shares the bytes
    DbCommonTypes::CBuf buf;
    buf.copy(BlobDataAdapter(bytes, 0));
    EXPECT_EQ(0, buf.size());
    buf.copy(BlobDataAdapter(bytes, 3));
    const void* before = buf.data();
    buf.copy(buf);
    EXPECT_EQ(before, buf.data());
    EXPECT_EQ(3, buf.size());
    CFieldValues row(3);
    EXPECT_EQ(3, row.count());
    row.setKey(11);
    EXPECT_EQ(11, row[0].getInt());
    int v = 0;
    bool isNull = false;
    EXPECT_TRUE(row.getNullableValue(1, v, isNull));
    EXPECT_TRUE(isNull);
}

TEST(FieldValues, ColumnValuesIntoCallerTypes) {
    sqltest::TestDb t;
    isql_result* r = nullptr;
    ASSERT_TRUE(
        Exec_SQL(t.db(), L"select 1.5, '12abc', 'abc', 'TRUE', x'010203', 81985529216486895, NULL", 0, nullptr, &r));
    zul_text::CZulString w;
    EXPECT_TRUE(SQLite::ValueToWide(r->getFieldValue(0), w));
    EXPECT_EQ(std::wstring(16, L' ') + L"1.5000", w.str());
    EXPECT_EQ(22, w.GetLength());
    int i = -1;
    EXPECT_TRUE(SQLite::ValueToInt(r->getFieldValue(1), i));
    EXPECT_EQ(12, i);
    EXPECT_TRUE(SQLite::ValueToInt(r->getFieldValue(2), i));
    EXPECT_EQ(0, i);
    bool b = false;
    EXPECT_TRUE(SQLite::ValueToBool(r->getFieldValue(3), b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(SQLite::ValueToInt(r->getFieldValue(4), i));
    DbCommonTypes::CFieldValue f;
    EXPECT_TRUE(SQLite::ValueToField(r->getFieldValue(5), f));
    EXPECT_EQ(81985529216486895LL, f.getInt64()); // 64-bit columns are kept whole
    EXPECT_TRUE(SQLite::ValueToWide(r->getFieldValue(5), w));
    EXPECT_EQ(std::wstring(L"81985529216486895"), w.str());
    EXPECT_TRUE(SQLite::ValueToField(r->getFieldValue(6), f));
    EXPECT_EQ(DbCommonTypes::eNull, f.getType());
    r->release();
}
