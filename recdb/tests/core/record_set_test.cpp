// Record sets: binding, stepping and reading the current row.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "recdb_test_support.h"

using namespace zul::dbsdk;
using recdb_test::bytesOf;
using Bytes = std::vector<uint8_t>;

namespace {

class RecordSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.execute(
            "CREATE TABLE T (Id INTEGER PRIMARY KEY, I INTEGER, R REAL, S TEXT, B BLOB, N INTEGER);"
            "INSERT INTO T (I, R, S, B, N) VALUES (-7, 2.5, 'Gr\xC3\xBCn \xF0\x9F\x98\x80', X'010203', NULL);");
    }
    std::unique_ptr<SqliteTable> select(const wchar_t* sql) {
        std::unique_ptr<SqliteTable> rs(db.prepare(sql));
        rs->step();
        return rs;
    }
    int count(const char* sql) {
        std::unique_ptr<SqliteTable> rs(db.prepare(CZulString(sql, zul_text::CP_UTF8)));
        rs->step();
        return rs->getInt(0);
    }

    SqliteDatabase db{L":memory:", true};
};

template <class Call>
std::wstring messageOf(Call&& call) {
    try {
        call();
    } catch (const SqliteException& e) {
        EXPECT_EQ(-1, e.getResultCode());
        return e.getMessage().str();
    }
    return L"no exception";
}

} // namespace

TEST_F(RecordSetTest, GettersReadTheCurrentRow) {
    auto rs = select(L"SELECT I, R, S, B, N, Id FROM T");
    EXPECT_FALSE(rs->isEnd());
    EXPECT_EQ(6, rs->getColumnCount());
    EXPECT_EQ(L"S", rs->getColumnName(2).str());
    EXPECT_EQ(-7, rs->getInt(0));
    EXPECT_EQ(-7, rs->getChar(0));
    EXPECT_TRUE(rs->getBool(0));
    EXPECT_EQ(-7, rs->getInt64(0));
    EXPECT_EQ(0xFFFFFFF9u, rs->getUnsigned(0));
    EXPECT_EQ(2.5, rs->getDouble(1));
    EXPECT_EQ(L"Gr\u00FCn \U0001F600", rs->getString(2).str());
    EXPECT_EQ((Bytes{1, 2, 3}), bytesOf(rs->getBlob(3)));
    const EColumnType types[] = {eColumnInteger, eColumnReal, eColumnText, eColumnBlob, eColumnBlob};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(types[i], rs->getColumnType(i)) << i;
    EXPECT_EQ(101, rs->moveNext()); // SQLITE_DONE
    EXPECT_TRUE(rs->isEnd());
}

TEST_F(RecordSetTest, NoRowAndNullAreRefused) {
    const std::wstring empty = L"SQLiteError\nTrying to access empty record set, or beyond the end of the record set.";
    const std::wstring null = L"SQLiteError\nTrying to access NULL value.";
    auto none = select(L"SELECT I FROM T WHERE Id = 99");
    EXPECT_TRUE(none->isEnd());
    EXPECT_EQ(empty, messageOf([&] { none->getInt(0); }));
    EXPECT_EQ(empty, messageOf([&] { none->isNull(0); }));
    EXPECT_EQ(empty, messageOf([&] { none->getString(0); }));

    auto rs = select(L"SELECT N FROM T");
    EXPECT_TRUE(rs->isNull(0));
    EXPECT_EQ(3, rs->getColumnType(0));
    struct Getter {
        const char* name;
        void (*get)(SqliteTable&);
    };
    const Getter getters[] = {
        {"bool", [](SqliteTable& t) { t.getBool(0); }},        {"char", [](SqliteTable& t) { t.getChar(0); }},
        {"int", [](SqliteTable& t) { t.getInt(0); }},          {"unsigned", [](SqliteTable& t) { t.getUnsigned(0); }},
        {"int64", [](SqliteTable& t) { t.getInt64(0); }},      {"double", [](SqliteTable& t) { t.getDouble(0); }},
        {"string", [](SqliteTable& t) { t.getString(0); }},    {"datetime", [](SqliteTable& t) { t.getDateTime(0); }},
        {"blob", [](SqliteTable& t) { t.getBlob(0); }},
    };
    for (const Getter& g : getters) EXPECT_EQ(null, messageOf([&] { g.get(*rs); })) << g.name;
}

TEST_F(RecordSetTest, SettersBindNumberedParametersAndResetAStepped) {
    std::unique_ptr<SqliteTable> insert(db.prepare(L"INSERT INTO T (I, R, S, B, N) VALUES (?, ?, ?, ?, ?)"));
    const DateTime2 stamp(2012, 3, 14, 9, 26, 53, 0, 0);
    const uint8_t bytes[2] = {0xAB, 0xCD};
    for (int round = 0; round < 2; ++round) {
        insert->setUnsigned(0, 0xFFFFFFFFu);
        insert->setDouble(1, round + 0.5);
        insert->setString(2, round ? L"\u20AC" : L"");
        insert->setBlob(3, Blob(bytes, 2, false));
        insert->setDateTime(4, stamp);
        EXPECT_EQ(1, insert->execute());
    }
    EXPECT_EQ(3, count("SELECT count(*) FROM T"));
    auto rs = select(L"SELECT I, R, S, B, N FROM T WHERE Id = 3");
    EXPECT_EQ(4294967295, rs->getInt64(0));
    EXPECT_EQ(1.5, rs->getDouble(1));
    EXPECT_EQ(L"\u20AC", rs->getString(2).str());
    EXPECT_EQ((Bytes{0xAB, 0xCD}), bytesOf(rs->getBlob(3)));
    EXPECT_EQ(stamp, rs->getDateTime(4));

    std::unique_ptr<SqliteTable> more(db.prepare(L"INSERT INTO T (I, N) VALUES (?, ?)"));
    more->setBool(0, true);
    more->setNull(1);
    EXPECT_EQ(4, more->executeInsert());
    more->setChar(0, -3);
    more->setInt64(1, int64_t{1} << 40);
    EXPECT_EQ(5, more->executeInsert());
    EXPECT_EQ(5, db.lastInsertRowId());
    EXPECT_EQ(1, count("SELECT count(*) FROM T WHERE I = -3 AND N = 1099511627776"));
    EXPECT_EQ(1, count("SELECT count(*) FROM T WHERE Id = 4 AND I = 1 AND N IS NULL"));
}

TEST_F(RecordSetTest, AnInvalidDateTimeBindsNothing) {
    std::unique_ptr<SqliteTable> insert(db.prepare(L"INSERT INTO T (N) VALUES (?)"));
    const DateTime2 invalid[] = {DateTime2(), DateTime2(2012, 13, 1, 0, 0, 0, 0, 0)};
    for (const DateTime2& value : invalid) {
        try {
            insert->setDateTime(0, value);
            ADD_FAILURE() << value.getValue();
        } catch (const InvalidArgumentException& e) {
            EXPECT_STREQ("SqliteTable::setDateTime", e.getLocation());
            EXPECT_STREQ("val", e.getArgumentName());
        }
    }
    insert->execute();
    EXPECT_EQ(1, count("SELECT count(*) FROM T WHERE Id = 2 AND N IS NULL"));
}

TEST_F(RecordSetTest, BindAndStepFailuresCarrySQLitesCode) {
    std::unique_ptr<SqliteTable> rs(db.prepare(L"SELECT ? + 1"));
    try {
        rs->setInt(1, 5);
        FAIL();
    } catch (const SqliteException& e) {
        EXPECT_EQ(25, e.getResultCode());
    }
    db.execute("CREATE TABLE U (V INTEGER NOT NULL UNIQUE); INSERT INTO U VALUES (1);");
    std::unique_ptr<SqliteTable> insert(db.prepare(L"INSERT INTO U VALUES (?)"));
    insert->setInt(0, 1);
    try {
        insert->execute();
        FAIL();
    } catch (const SqliteException& e) {
        EXPECT_EQ(19, e.getResultCode());
        EXPECT_NE(std::wstring::npos, e.getMessage().str().find(L"\nSQL: INSERT INTO U VALUES (?)"));
    }
    EXPECT_TRUE(insert->isEnd());
}

TEST_F(RecordSetTest, ABlobOfTheRowOutlivesTheRow) {
    db.execute("INSERT INTO T (B) VALUES (X'0A0B0C0D');");
    Blob first, second;
    {
        std::unique_ptr<SqliteTable> rs(db.prepare(L"SELECT B FROM T ORDER BY Id"));
        rs->step();
        first = rs->getBlob(0);
        rs->step();
        second = rs->getBlob(0);
        EXPECT_EQ((Bytes{1, 2, 3}), bytesOf(first)); // copied when the statement moved on
    }
    EXPECT_EQ((Bytes{1, 2, 3}), bytesOf(first));
    EXPECT_EQ((Bytes{0x0A, 0x0B, 0x0C, 0x0D}), bytesOf(second));
}

TEST_F(RecordSetTest, SharedByCountUntilTheLastRelease) {
    SqliteTable* rs = db.prepare(L"SELECT I FROM T");
    rs->addRef();
    rs->addRef();
    rs->release();
    EXPECT_EQ(1, rs->getRefCount());
    rs->step();
    EXPECT_EQ(-7, rs->getInt(0));
    rs->release(); // deletes it; a leak or double free shows under the sanitizers
}
