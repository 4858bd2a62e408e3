// Table rows, the random-access cursor and the row seeker on a real database.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "sqlcore/table_rows.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;
using namespace SQLite;
using DbCommonTypes::CFieldValue;
using DbCommonTypes::CFieldValues;
using Text = zul_text::CZulString;

namespace {

// pts(id integer primary key, name text, code int, data blob); id is the row id field,
// name and code are written, data only read.
struct PointsInfo : ITableInfo {
    Text getTableName() const override { return L"pts"; }
    int getNumOfFields() const override { return 4; }
    Text getFieldName(int f) const override {
        static const wchar_t* names[] = {L"id", L"name", L"code", L"data"};
        return names[f];
    }
    bool isUpdateField(int f) const override { return f == 1 || f == 2; }
    bool isInsertField(int f) const override { return f == 1 || f == 2; }
    void getDefaultValue(int f, CFieldValue& out) const override {
        if (f == 1) out.setString(L"new");
        else if (f == 2) out.setInt(7);
        else out.setNull();
    }
    int getRowIdFieldIndex() const override { return 0; }
};

struct Db {
    fs::path path = zultest::FreshDir() / "rows.db";
    CDbConnection conn;
    explicit Db(const char* rows = "insert into pts(name, code) values ('A', 1), ('ABC', 2), ('abc', 3);") {
        EXPECT_TRUE(conn.open(path.wstring().c_str(), false, false));
        EXPECT_TRUE(conn.executeSqlScript("create table pts(id integer primary key, name text, code int, data blob);"));
        if (rows) {
            EXPECT_TRUE(conn.executeSqlScript(rows));
        }
    }
    long long count(const wchar_t* where = nullptr) { return conn.countRowsInTable(L"pts", where); }
    Text nameOf(int id) {
        CSqlSelectFoItr s(conn);
        Text out;
        if (s.open(Text(L"SELECT name FROM pts WHERE id = ") + Text(std::to_wstring(id))) && !s.isEof())
            s.getFieldValue(out, 0);
        return out;
    }
};

TEST(TableInfo, ListsAndPositions) {
    TTableInfo info{PointsInfo()};
    EXPECT_EQ(std::wstring(L"pts"), info.tableName.str());
    EXPECT_EQ(std::wstring(L"id, name, code, data"), info.allFields.str());
    EXPECT_EQ(std::wstring(L"name, code"), info.updateFields.str());
    EXPECT_EQ(std::wstring(L"name, code"), info.insertFields.str());
    EXPECT_EQ((std::vector<int>{-1, 0, 1, -1}), info.updatePositions);
    EXPECT_EQ((std::vector<int>{-1, 0, 1, -1}), info.insertPositions);
    EXPECT_EQ(0, info.rowIdFieldIndex);
    EXPECT_EQ(std::wstring(L"new"), info.defaultValues[1].getString().str());
}

TEST(RowStatements, TextsAndExecution) {
    Db db;
    CTableRowUpdate upd(db.conn, L"pts", L"name, code");
    EXPECT_EQ(std::wstring(L"UPDATE pts SET name = ?, code = ? WHERE ROWID = ?"), upd.sql().str());
    CTableRowInsert ins(db.conn, L"pts", L"name,code");
    EXPECT_EQ(std::wstring(L"INSERT INTO pts(name,code) VALUES (?, ?)"), ins.sql().str());
    CTableRowDelete del(db.conn, L"pts");
    EXPECT_EQ(std::wstring(L"DELETE FROM pts WHERE ROWID = ?"), del.sql().str());

    CFieldValues v(2);
    v[0].setString(L"Z");
    v[1].setInt(9);
    EXPECT_TRUE(upd.execute(v, 2));
    EXPECT_EQ(std::wstring(L"Z"), db.nameOf(2).str());
    EXPECT_EQ(1, db.count(L"code = 9"));

    int id = ins.execute(v);
    EXPECT_EQ(4, id);
    CFieldValues three(3);
    EXPECT_EQ(0, ins.execute(three)) << "parameter count mismatch";
    EXPECT_TRUE(del.execute(id));
    EXPECT_EQ(3, db.count());

    CTableRowUpdate none(db.conn, L"pts", L"");
    EXPECT_TRUE(none.sql().IsEmpty());
    EXPECT_TRUE(none.execute(v, 1));
    EXPECT_EQ(std::wstring(L"A"), db.nameOf(1).str());
}

TEST(RandomCursor, MovesCountsAndRemembersIds) {
    Db db;
    CTableRndItr it(db.conn, L"pts", L"id, name, code, data", L"id", L"");
    ASSERT_TRUE(it.open());
    EXPECT_FALSE(it.moveTo(5));
    // All three ids were read; the count needs no new query.
    ASSERT_TRUE(db.conn.executeSqlScript("insert into pts(name) values ('late');"));
    EXPECT_EQ(3, it.getRecordCount());

    EXPECT_TRUE(it.moveTo(0));
    EXPECT_FALSE(it.moveToPrev());
    EXPECT_EQ(-1, it.getPosition());
    EXPECT_FALSE(it.doCheckAndRefreshCurRow());
    EXPECT_TRUE(it.moveTo(0));
    ASSERT_TRUE(it.doCheckAndRefreshCurRow());
    EXPECT_EQ(std::wstring(L"A"), it.getCurRowValues()[1].getString().str());
    EXPECT_TRUE(it.moveToLast());
    ASSERT_TRUE(it.doCheckAndRefreshCurRow());
    EXPECT_EQ(std::wstring(L"abc"), it.getCurRowValues()[1].getString().str());
    EXPECT_TRUE(it.moveToPrev());
    ASSERT_TRUE(it.doCheckAndRefreshCurRow());
    EXPECT_EQ(2, it.getCurRowValues()[2].getInt());

    // A reopened cursor sees the row added meanwhile.
    ASSERT_TRUE(it.open());
    EXPECT_EQ(4, it.getRecordCount());
    // A row deleted after its id was remembered fails alone.
    ASSERT_TRUE(db.conn.executeSqlScript("delete from pts where id = 2;"));
    EXPECT_TRUE(it.moveTo(1));
    EXPECT_FALSE(it.doCheckAndRefreshCurRow());
    EXPECT_TRUE(it.moveTo(2));
    EXPECT_TRUE(it.doCheckAndRefreshCurRow());
}

TEST(RandomCursor, WhereAndOrderAndTheSecondConstructor) {
    Db db;
    TTableInfo info{PointsInfo()};
    CTableRndItr it(db.conn, info, L"code DESC", L"code >= 2");
    ASSERT_TRUE(it.open());
    EXPECT_EQ(2, it.getRecordCount());
    ASSERT_TRUE(it.moveTo(0) && it.doCheckAndRefreshCurRow());
    EXPECT_EQ(3, it.getCurRowValues()[2].getInt());
}

TEST(RandomCursor, FindsByTextAndNumber) {
    Db db("insert into pts(name, code) values ('abc', 1), ('AB', 2), ('ABC', 3), (null, 4), ('AB', 5);");
    CTableRndItr it(db.conn, L"pts", L"id, name, code", L"id", L"");
    ASSERT_TRUE(it.open());
    struct Case {
        const wchar_t* text;
        bool exact;
        std::vector<int> codes; // the rows found one after another
    } cases[] = {
        {L"AB", false, {2, 3, 5}},
        {L"AB", true, {2, 5}},
        {L"abc", true, {1}},
        {L"x", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> found;
        for (bool ok = it.findFirst(1, c.text, c.exact); ok; ok = it.findNext(1, c.text, c.exact)) {
            EXPECT_TRUE(it.doCheckAndRefreshCurRow());
            found.push_back(it.getCurRowValues()[2].getInt());
            if (!it.moveTo(it.getPosition() + 1)) break;
        }
        EXPECT_EQ(c.codes, found) << fs::path(c.text).string() << (c.exact ? " exact" : "");
    }
    EXPECT_TRUE(it.findFirst(2, 4));
    EXPECT_EQ(3, it.getPosition());
    EXPECT_FALSE(it.findNext(2, 99));
    EXPECT_EQ(5, it.getPosition()) << "past the last row examined";
}

TEST(RandomCursor, FieldBytes) {
    Db db("insert into pts(name, data) values ('blob', x'0102030405'), ('none', null);");
    CTableRndItr it(db.conn, L"pts", L"id, data", L"id", L"");
    ASSERT_TRUE(it.open());
    unsigned char buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    int size = 4;
    bool isNull = true;
    EXPECT_FALSE(it.getFieldValueAsByteArray(buf, size, 1, &isNull)) << "capacity too small";
    EXPECT_EQ(0xEE, buf[0]);
    size = 8;
    ASSERT_TRUE(it.getFieldValueAsByteArray(buf, size, 1, &isNull));
    EXPECT_FALSE(isNull);
    EXPECT_EQ(5, size);
    EXPECT_EQ(0, std::memcmp(buf, "\x01\x02\x03\x04\x05", 5));
    EXPECT_FALSE(it.getFieldValueAsByteArray(nullptr, size, 1, nullptr));
    ASSERT_TRUE(it.moveTo(1));
    size = 8;
    ASSERT_TRUE(it.getFieldValueAsByteArray(buf, size, 1, &isNull));
    EXPECT_TRUE(isNull);
    EXPECT_EQ(0, size);
}

TEST(TableRow, InsertUpdateDelete) {
    Db db;
    TTableInfo info{PointsInfo()};
    CTableRow row(db.conn, info);
    ASSERT_TRUE(row.beforeInsertRow());
    EXPECT_FALSE(row.beforeInsertRow()) << "already inserting";
    EXPECT_EQ(std::wstring(L"new"), row.values()[1].getString().str());
    row.values()[1].setString(L"P100");
    ASSERT_TRUE(row.commitUpdateRow());
    EXPECT_EQ(4, row.getCurRowId());
    EXPECT_EQ(4, row.values()[0].getInt()) << "the row id field gets the new id";
    EXPECT_EQ(1, db.count(L"name = 'P100' AND code = 7"));
    // Defaults stay defaults after the row's values were changed.
    EXPECT_EQ(std::wstring(L"new"), info.defaultValues[1].getString().str());

    ASSERT_TRUE(row.beforeUpdateRow());
    EXPECT_TRUE(db.conn.isInTransaction());
    row.values()[2].setInt(42);
    ASSERT_TRUE(row.commitUpdateRow());
    EXPECT_FALSE(db.conn.isInTransaction());
    EXPECT_EQ(1, db.count(L"id = 4 AND code = 42"));

    ASSERT_TRUE(row.beforeUpdateRow());
    row.values()[2].setInt(43);
    ASSERT_TRUE(row.cancelUpdateRow());
    EXPECT_FALSE(db.conn.isInTransaction());
    EXPECT_EQ(1, db.count(L"id = 4 AND code = 42"));

    ASSERT_TRUE(row.deleteThisRow());
    EXPECT_EQ(0, db.count(L"id = 4"));
    CTableRow idle(db.conn, info);
    EXPECT_FALSE(idle.deleteThisRow()) << "no current row";
    EXPECT_FALSE(idle.beforeUpdateRow()) << "nothing to update";
}

TEST(TableRow, TouchesOnlyItsOwnTransaction) {
    Db db;
    TTableInfo info{PointsInfo()};
    // The caller's transaction survives a cancelled insert...
    ASSERT_TRUE(db.conn.transaction_begin());
    ASSERT_TRUE(db.conn.execute_query(L"insert into pts(name) values ('mine')"));
    {
        CTableRow row(db.conn, info);
        ASSERT_TRUE(row.beforeInsertRow());
        EXPECT_TRUE(row.cancelUpdateRow());
    }
    EXPECT_EQ(1, db.conn.transaction_level());
    ASSERT_TRUE(db.conn.transaction_commit());
    EXPECT_EQ(1, db.count(L"name = 'mine'"));

    // ...and a failed update takes back its own transaction instead of leaving it open.
    CTableRow row(db.conn, info);
    ASSERT_TRUE(row.loadRow(1));
    ASSERT_TRUE(
        db.conn.executeSqlScript("create trigger no_upd before update on pts begin select raise(abort, 'no'); end;"));
    ASSERT_TRUE(row.beforeUpdateRow());
    row.values()[1].setString(L"changed");
    EXPECT_FALSE(row.commitUpdateRow());
    EXPECT_FALSE(db.conn.isInTransaction());
    EXPECT_FALSE(row.isUpdating());
}

TEST(TableRowSeeker, FindsAmongTheRowsOfItsKeys) {
    Db db("insert into pts(name, code) values ('A1', 1), ('B1', 1), ('A2', 2), ('A3', 1);");
    PointsInfo info;
    CTableRowSeeker seeker(db.conn, info, L"code", false, L"name <> 'B1'");
    CFieldValues keys(1);
    keys[0].setInt(1);
    seeker.setKeys(keys);
    EXPECT_EQ(nullptr, seeker.getCurRow());
    ASSERT_TRUE(seeker.findFirst(1, L"A", false));
    ASSERT_NE(nullptr, seeker.getCurRow());
    EXPECT_EQ(std::wstring(L"A1"), (*seeker.getCurRow())[1].getString().str());
    ASSERT_TRUE(seeker.findNext(1, L"A", false));
    EXPECT_EQ(std::wstring(L"A3"), (*seeker.getCurRow())[1].getString().str());
    EXPECT_FALSE(seeker.findNext(1, L"A", false));
    EXPECT_FALSE(seeker.findFirst(1, L"A2", true)) << "A2 has another key";
    ASSERT_TRUE(seeker.findFirst(0, 4));
    EXPECT_FALSE(seeker.moveToNext());
    seeker.close();
    EXPECT_EQ(nullptr, seeker.getCurRow());

    CTableRowSeeker fixed(db.conn, info, L"code", true, L"");
    EXPECT_FALSE(fixed.moveToNext());
}

} // namespace
