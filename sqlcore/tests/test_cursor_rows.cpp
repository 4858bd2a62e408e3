// The select cursor reads each row once, as its step reaches it: the values it hands out
// are the current row's, in UTF-8 and UTF-16 databases, whatever the previous row held.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_statement.h"
#include "zultest/zultest.h"

using namespace SQLite;
using Text = zul_text::CZulStringT<wchar_t>;

namespace {

struct Row {
    int id;
    const wchar_t* text; // null: NULL
    std::string blob;    // empty: a zero-length blob
    double real;
};

// Long, short, empty, non-ASCII, NULL and ASCII again: each row's text replaces the last.
const std::vector<Row> kRows = {
    {1, L"a rather long point name of forty chars", std::string("\x01\x02\x03", 3), 1.5},
    {2, L"P2", "", -2.25},
    {3, L"", std::string("\x00\xff", 2), 0},
    {4, L"Mäntylä \u20ac \U0001F600", "x", 4.75},
    {5, nullptr, "yz", 5},
    {6, L"pt6", "", 6.5},
};

void fill(CDbConnection& c, const char* encoding) {
    ASSERT_TRUE(c.executeSqlScript((std::string("pragma encoding = '") + encoding + "';").c_str()));
    ASSERT_TRUE(c.executeSqlScript("create table r(id integer, t text, b blob, d real);"));
    CSqlStatementBase ins(c);
    ASSERT_TRUE(ins.prepare(L"insert into r(id, t, b, d) values (?, ?, ?, ?)"));
    bool hasRow = false;
    for (const Row& r : kRows) {
        ASSERT_TRUE(ins.bindParameter(0, r.id));
        ASSERT_TRUE(r.text ? ins.bindParameter(1, Text(r.text)) : ins.bindParameterNull(1));
        // bindParameter binds an empty adapter as NULL: the zero-length blob comes from SQL.
        ASSERT_TRUE(r.blob.empty()
                        ? ins.bindParameterNull(2)
                        : ins.bindParameter(2, BlobDataAdapter(r.blob.data(), static_cast<int>(r.blob.size()))));
        ASSERT_TRUE(ins.bindParameter(3, r.real));
        ASSERT_TRUE(ins.doStep(hasRow));
    }
    ins.closeAndClean();
    ASSERT_TRUE(c.executeSqlScript("update r set b = zeroblob(0) where b is null;"));
}

void expect_row(const CSqlSelectFoItr& it, const Row& r, Text& text, const std::string& where) {
    SCOPED_TRACE(where + ", row " + std::to_string(r.id));
    int id = 0;
    double real = -1;
    BlobDataAdapter blob;
    EXPECT_TRUE(it.getFieldValue(id, 0));
    EXPECT_EQ(r.id, id);
    EXPECT_TRUE(it.getFieldValue(text, 1));
    EXPECT_EQ(std::wstring(r.text ? r.text : L""), text.str());
    EXPECT_EQ(r.text ? DbCommonTypes::eString : DbCommonTypes::eNull, it.getFieldType(1));
    EXPECT_TRUE(it.getFieldValue(blob, 2));
    EXPECT_EQ(std::string(static_cast<const char*>(blob.data() ? blob.data() : ""), static_cast<size_t>(blob.size())),
              r.blob);
    EXPECT_TRUE(it.getFieldValue(real, 3));
    EXPECT_EQ(r.real, real);
    DbCommonTypes::CFieldValues values;
    ASSERT_TRUE(it.load_row(values));
    ASSERT_EQ(4, values.count());
    EXPECT_EQ(r.id, values[0].getInt64());
    EXPECT_EQ(r.real, values[3].getDouble());
}

} // namespace

TEST(CursorRows, EachRowReadsItsOwnValuesWhateverTheLastRowHeld) {
    for (const char* encoding : {"UTF-8", "UTF-16le"}) {
        SCOPED_TRACE(encoding);
        CDbConnection c;
        ASSERT_TRUE(c.open((zultest::FreshDir() / "rows.db").wstring().c_str(), false, false));
        fill(c, encoding);
        CSqlSelectFoItr it(c);
        ASSERT_TRUE(it.open(L"select id, t, b, d from r order by id"));
        Text text; // one string for all rows, as a reader loop keeps it
        size_t n = 0;
        for (; !it.isEof(); it.moveToNext(), ++n) {
            ASSERT_LT(n, kRows.size());
            expect_row(it, kRows[n], text, "forward");
            expect_row(it, kRows[n], text, "read twice");
        }
        EXPECT_EQ(kRows.size(), n);
        int id = 7;
        EXPECT_TRUE(it.getFieldValue(id, 0)); // past the end: no row
        EXPECT_EQ(0, id);
        // Back to the third row: the query runs again from its start.
        ASSERT_TRUE(it.moveTo(2));
        expect_row(it, kRows[2], text, "moveTo");
        // A step through the statement class itself moves the row too.
        bool hasRow = false;
        ASSERT_TRUE(it.doStep(hasRow));
        ASSERT_TRUE(hasRow);
        expect_row(it, kRows[3], text, "doStep");
        // Closed and opened again: the first row, not the one read last.
        it.close();
        ASSERT_TRUE(it.open());
        expect_row(it, kRows[0], text, "reopened");
    }
}

namespace {
// One stored value read as each kind a loop asks for; a real as text is 22 wide.
struct Conversion {
    const wchar_t* sql; // the value as an SQL literal
    int asInt;
    double asDouble;
    const wchar_t* asText;
    bool padded;
};
const Conversion kConversions[] = {
    {L"5000000001", 705032705, 5000000001.0, L"5000000001", false}, // an int keeps the low 32 bits
    {L"-7", -7, -7.0, L"-7", false},
    {L"-2.75", -2, -2.75, L"-2.7500", true}, // a real is cut toward zero
    {L"1e10", 1410065408, 1e10, L"10000000000.0000", true},
    {L"'12345678x'", 12345678, 12345678.0, L"12345678x", false}, // text: the leading number
    {L"'abcdefgh\u00e9ij'", 0, 0.0, L"abcdefgh\u00e9ij", false}, // non-ASCII after a block of eight
    {L"'0123456789abcdef'", 123456789, 123456789.0, L"0123456789abcdef", false},
    {L"'1234567'", 1234567, 1234567.0, L"1234567", false},
    {L"''", 0, 0.0, L"", false},
    {L"NULL", 0, 0.0, L"", false},
};
} // namespace

TEST(CursorRows, EachKindReadsAsIntDoubleAndText) {
    for (const char* encoding : {"UTF-8", "UTF-16le"}) {
        CDbConnection c;
        ASSERT_TRUE(c.open((zultest::FreshDir() / "kinds.db").wstring().c_str(), false, false));
        ASSERT_TRUE(c.executeSqlScript((std::string("pragma encoding = '") + encoding + "';").c_str()));
        for (size_t n = 0; n < std::size(kConversions); ++n) {
            const Conversion& k = kConversions[n];
            SCOPED_TRACE(std::string(encoding) + " case " + std::to_string(n));
            std::wstring expected(k.asText);
            if (k.padded) expected.insert(0, 22 - expected.size(), L' ');
            CSqlSelectFoItr it(c);
            ASSERT_TRUE(it.open(Text(L"select ") + k.sql + L", 0 union all select 1, 1 order by 2"));
            // Twice on the row, and again after a second row replaced the copy.
            int asInt = 99;
            double asDouble = 99;
            Text asText(L"left over");
            for (int pass = 0; pass < 2; ++pass) {
                EXPECT_TRUE(it.getFieldValue(asInt, 0));
                EXPECT_EQ(k.asInt, asInt);
                EXPECT_TRUE(it.getFieldValue(asDouble, 0));
                EXPECT_EQ(k.asDouble, asDouble);
                EXPECT_TRUE(it.getFieldValue(asText, 0));
                EXPECT_EQ(expected, asText.str());
            }
            ASSERT_TRUE(it.moveToNext());
            EXPECT_TRUE(it.getFieldValue(asText, 0));
            EXPECT_EQ(std::wstring(L"1"), asText.str());
            EXPECT_FALSE(it.moveToNext());
        }
    }
}
