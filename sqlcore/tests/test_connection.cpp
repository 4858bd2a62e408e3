// The connection, prepared statements and the forward-only cursor on real files.
#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <thread>
#include <vector>

#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_statement.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace SQLite;
using Text = zul_text::CZulStringT<wchar_t>;
namespace fs = std::filesystem;

namespace {

struct Event {
    std::string what;
    int a, b;
    unsigned changes;
};

struct RecordingListener : DbAux::ITransactionListener {
    std::vector<Event> events;
    void onConnectionChanged(int o, int n) override { events.push_back({"changed", o, n, 0}); }
    void onTransactionBegin(int d, int l) override { events.push_back({"begin", d, l, 0}); }
    void onBeforeCommit(int d, int l, unsigned c) override { events.push_back({"beforeCommit", d, l, c}); }
    void onAfterCommit(int d, int l, unsigned c) override { events.push_back({"afterCommit", d, l, c}); }
    void onBeforeRollback(int d, int l, unsigned c) override { events.push_back({"beforeRollback", d, l, c}); }
    void onAfterRollback(int d, int l, unsigned c) override { events.push_back({"afterRollback", d, l, c}); }
};

struct RecordingLogger : ISqlLogger {
    std::vector<std::wstring> errors;
    void logPrepare(int, const wchar_t*) override {}
    void logCleanup(int, const wchar_t*) override {}
    void logParameter(int, int, const wchar_t*) override {}
    void logFieldValue(int, int, const wchar_t*) override {}
    void logExecute(const wchar_t*) override {}
    void logWarning(const wchar_t*) override {}
    void logError(const char*, int, const wchar_t* text) override { errors.emplace_back(text); }
};

using zultest::W;

struct OpenDb {
    fs::path path;
    CDbConnection conn;
    explicit OpenDb(const char* script = nullptr) {
        path = zultest::FreshDir() / "job.db";
        EXPECT_TRUE(conn.open(W(path), false, false));
        if (script) {
            EXPECT_TRUE(conn.executeSqlScript(script));
        }
    }
};

int64_t scalar(CDbConnection& c, const wchar_t* sql) {
    CSqlSelectFoItr it(c);
    int v = -999;
    if (!it.open(sql) || it.isEof() || !it.getFieldValue(v, 0)) return -999;
    return v;
}

} // namespace

TEST(Connection, OpensNewFileInWalModeAndReopensIt) {
    OpenDb db("create table t(a); insert into t values(1);");
    EXPECT_TRUE(db.conn.isOpen());
    isql_result* r = nullptr;
    db_handle h = db.conn.Pin_DB_Handle();
    ASSERT_TRUE(Exec_SQL(static_cast<void*>(h), L"pragma journal_mode", 0, nullptr, &r));
    EXPECT_STREQ(r->getFieldValue(0).value.text8, "wal");
    r->release();
    h.release();
    db.conn.close();
    EXPECT_FALSE(db.conn.isOpen());
    EXPECT_FALSE(db.conn.Pin_DB_Handle());
    ASSERT_TRUE(db.conn.open(W(db.path), false, true));
    EXPECT_EQ(db.conn.countRowsInTable(L"t", nullptr), 1);
}

TEST(Connection, BadPathsFailAndLeaveNothingBehind) {
    fs::path dir = zultest::FreshDir();
    CDbConnection c;
    RecordingLogger log;
    c.setSqlLogger(&log);
    EXPECT_FALSE(c.open(nullptr, false, false));
    EXPECT_FALSE(c.open(L"", false, false));
    EXPECT_FALSE(c.open(W(dir), false, false)); // a folder
    EXPECT_TRUE(fs::is_directory(dir));
    fs::path text = dir / "notes.txt";
    zultest::WriteFileBytes(text, "this is not a database, just some text that is long enough to matter\n");
    EXPECT_FALSE(c.open(W(text), false, false));
    EXPECT_EQ(zultest::ReadFileBytes(text), "this is not a database, just some text that is long enough to matter\n");
    EXPECT_FALSE(c.open(W(dir / "missing" / "x.db"), false, false));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // One line per refused open; the missing folder also breaks the open's own check.
    const std::vector<std::wstring> expected = {
        L"ASSERTION BROKEN",
        L"ASSERTION BROKEN",
        L"ASSERTION BROKEN",
        L"Couldn`t open DB(\"" + W(text).str() + L"\"). DB-integrity is malformed or DB-file doesn`t exist",
        L"ASSERTION BROKEN",
        L"Couldn`t establish connection to DB(\"" + W(dir / "missing" / "x.db").str() + L"\")",
    };
    EXPECT_EQ(expected, log.errors);
    EXPECT_FALSE(c.isOpen());
}

TEST(Connection, ZeroByteFileOpensAsNew) {
    fs::path p = zultest::FreshDir() / "empty.db";
    zultest::WriteFileBytes(p, "");
    CDbConnection c;
    ASSERT_TRUE(c.open(W(p), false, false));
    EXPECT_TRUE(c.executeSqlScript("create table x(a);"));
    EXPECT_EQ(check_table_exist(c, L"X", false), 1);
    EXPECT_EQ(check_table_exist(c, L"y", false), 0);
}

TEST(Connection, ListenersSeeLevelsChangesAndReopen) {
    OpenDb db("create table t(a);");
    auto l = boost::shared_ptr<RecordingListener>(new RecordingListener);
    int id = db.conn.setTransactionListener(l);
    EXPECT_GT(id, 0);
    EXPECT_EQ(db.conn.setTransactionListener(boost::shared_ptr<DbAux::ITransactionListener>()), 0);
    int id2 = db.conn.setTransactionListener(boost::shared_ptr<RecordingListener>(new RecordingListener));
    EXPECT_EQ(id2, id + 1);
    db.conn.removeTransactionListener(id2);

    // Nothing open: true, no listener called.
    EXPECT_TRUE(db.conn.transaction_commit());
    EXPECT_TRUE(db.conn.transaction_rollback());
    EXPECT_TRUE(l->events.empty());

    ASSERT_TRUE(db.conn.transaction_begin());
    ASSERT_TRUE(db.conn.transaction_begin());
    EXPECT_EQ(db.conn.transaction_level(), 2);
    EXPECT_TRUE(db.conn.isInTransaction());
    EXPECT_TRUE(db.conn.executeSqlScript("insert into t values(1); insert into t values(2);"));
    ASSERT_TRUE(db.conn.transaction_rollback());
    EXPECT_EQ(db.conn.transaction_level(), 2); // the savepoint stays open
    ASSERT_TRUE(db.conn.transaction_commit());
    EXPECT_TRUE(db.conn.executeSqlScript("insert into t values(3);"));
    ASSERT_TRUE(db.conn.transaction_commit());
    EXPECT_EQ(db.conn.transaction_level(), 0);
    EXPECT_EQ(db.conn.countRowsInTable(L"t", nullptr), 1);

    ASSERT_EQ(l->events.size(), 8u);
    EXPECT_EQ(l->events[0].what, "begin");
    EXPECT_EQ(l->events[0].b, 1);
    EXPECT_EQ(l->events[1].b, 2);
    EXPECT_EQ(l->events[2].what, "beforeRollback");
    EXPECT_EQ(l->events[2].b, 2);
    EXPECT_EQ(l->events[2].changes, 2u);
    EXPECT_EQ(l->events[3].what, "afterRollback");
    EXPECT_EQ(l->events[3].b, 2);
    EXPECT_EQ(l->events[5].what, "afterCommit");
    EXPECT_EQ(l->events[5].b, 1);
    EXPECT_EQ(l->events[6].what, "beforeCommit");
    EXPECT_EQ(l->events[6].b, 1);
    EXPECT_EQ(l->events[6].changes, 1u);
    EXPECT_EQ(l->events[7].what, "afterCommit");
    EXPECT_EQ(l->events[7].b, 0);

    // Frozen: no listener; released: listeners again.
    l->events.clear();
    {
        boost::shared_ptr<void> token = db.conn.FreezeTransactionListeners();
        boost::shared_ptr<void> copy = token;
        ASSERT_TRUE(db.conn.transaction_begin());
        ASSERT_TRUE(db.conn.transaction_commit());
    }
    EXPECT_TRUE(l->events.empty());
    ASSERT_TRUE(db.conn.transaction_begin());
    ASSERT_TRUE(db.conn.transaction_rollback());
    EXPECT_EQ(l->events.size(), 3u);

    // A second file on the same connection: listeners get (old, new).
    l->events.clear();
    int before = db.conn.Pin_DB_Handle().getDescriptor();
    fs::path other = zultest::FreshDir() / "other.db";
    ASSERT_TRUE(db.conn.open(W(other), false, false));
    ASSERT_EQ(l->events.size(), 1u);
    EXPECT_EQ(l->events[0].what, "changed");
    EXPECT_EQ(l->events[0].a, before);
    EXPECT_EQ(l->events[0].b, db.conn.Pin_DB_Handle().getDescriptor());
    EXPECT_NE(l->events[0].a, l->events[0].b);
    EXPECT_EQ(check_table_exist(db.conn, L"t", false), 0);
}

TEST(Connection, CopiesShareTheStateAndTokenOutlivesConnection) {
    boost::shared_ptr<void> token;
    {
        OpenDb db;
        CDbConnection copy(db.conn);
        CDbConnection assigned;
        assigned = copy;
        assigned = assigned;
        EXPECT_TRUE(assigned.isOpen());
        token = assigned.FreezeTransactionListeners();
        db.conn.close();
        EXPECT_FALSE(copy.isOpen());
    }
    token.reset();
}

TEST(Connection, TableQueriesQuoteNamesAndReportFailures) {
    OpenDb db("create table \"odd ] name\"\"x\"(a); insert into \"odd ] name\"\"x\" values(1),(2),(7);");
    EXPECT_EQ(db.conn.countRowsInTable(L"odd ] name\"x", nullptr), 3);
    EXPECT_EQ(db.conn.countRowsInTable(L"odd ] name\"x", L"a > 1"), 2);
    EXPECT_EQ(db.conn.obtainMaxRowIdInTable(L"odd ] name\"x"), 3);
    EXPECT_TRUE(db.conn.checkIfHasRows(L"odd ] name\"x", L"a = 7"));
    EXPECT_FALSE(db.conn.checkIfHasRows(L"odd ] name\"x", L"a = 8"));
    // A missing table is a failure, never an empty table.
    EXPECT_EQ(db.conn.countRowsInTable(L"missing", nullptr), -1);
    EXPECT_EQ(db.conn.countRowsInTable(nullptr, nullptr), -1);
    EXPECT_EQ(db.conn.obtainMaxRowIdInTable(L"missing"), 0);
    // A name cannot carry a second statement.
    EXPECT_EQ(db.conn.countRowsInTable(L"x\"; drop table \"odd ] name\"\"x", nullptr), -1);
    EXPECT_EQ(db.conn.countRowsInTable(L"odd ] name\"x", nullptr), 3);
    EXPECT_EQ(check_table_exist(db.conn, L"ODD ] NAME\"X", false), 1);
    EXPECT_EQ(check_table_exist(db.conn, L"odd", true), 0);
}

TEST(Connection, LastRowIdIsPerThread) {
    OpenDb db("create table t(a);");
    EXPECT_TRUE(db.conn.executeSqlScript("insert into t values(1); insert into t values(2);"));
    EXPECT_EQ(db.conn.getLastCreatedRowId(), 2);
    std::thread([&] { EXPECT_EQ(db.conn.getLastCreatedRowId(), 0); }).join();
}

TEST(Connection, SqlFileRunsTheSameWithCrLfOrLf) {
    for (const char* text : {"create table a(x);\ninsert into a values('l1\nl2');\n",
                             "create table a(x);\r\ninsert into a values('l1\r\nl2');\r\n",
                             "create table a(x);\r\ninsert into a values('l1\r\r\nl2');\r\n"}) {
        OpenDb db;
        fs::path f = zultest::FreshDir() / "s.sql";
        zultest::WriteFileBytes(f, text);
        ASSERT_TRUE(db.conn.executeSqlFile(W(f)));
        CSqlSelectFoItr it(db.conn);
        Text v;
        ASSERT_TRUE(it.open(L"select x from a"));
        ASSERT_TRUE(it.getFieldValue(v, 0));
        EXPECT_EQ(v.str(), L"l1\r\nl2");
    }
    OpenDb db;
    EXPECT_FALSE(db.conn.executeSqlFile(L"/nonexistent/file.sql"));
    EXPECT_FALSE(db.conn.executeSqlScript("create table ("));
    EXPECT_TRUE(db.conn.execute_query(L"select 1"));
    EXPECT_FALSE(db.conn.execute_query(L"select * from nothing"));
    EXPECT_FALSE(db.conn.getLastError().IsEmpty());
}

TEST(Statement, BindsStepsAndReportsConstraintErrors) {
    OpenDb db("create table t(id integer primary key, a unique, b);");
    RecordingLogger log;
    db.conn.setSqlLogger(&log);
    CSqlStatementBase st(db.conn);
    bool hasRow = true;
    EXPECT_FALSE(st.doStep(hasRow));
    EXPECT_EQ(log.errors.back(), L"ASSERTION BROKEN");
    ASSERT_TRUE(st.prepare(L"insert into t(a, b) values(?, ?)"));
    int q1 = st.getQueryNumber();
    EXPECT_EQ(st.getNumOfParams(), 2);
    EXPECT_FALSE(st.bindParameter(-1, 1));
    EXPECT_FALSE(st.bindParameter(2, 1));
    ASSERT_TRUE(st.bindParameter(0, -1));
    ASSERT_TRUE(st.bindParameter(1, BlobDataAdapter(nullptr, 0)));
    ASSERT_TRUE(st.doStep(hasRow));
    EXPECT_FALSE(hasRow);
    st.close();
    log.errors.clear();
    EXPECT_FALSE(st.doStep(hasRow)); // same bindings: the unique value again
    ASSERT_FALSE(log.errors.empty());
    EXPECT_EQ(log.errors[0].rfind(L"SQLITE error: SQLITE_CONSTRAINT, *", 0), 0u) << log.errors[0];
    EXPECT_EQ(log.errors[0].back(), L'*');
    st.close();
    {
        Text s(L"x");
        ASSERT_TRUE(st.bindParameter(0, s));
    }
    ASSERT_TRUE(st.bindParameter(1, 2.5));
    ASSERT_TRUE(st.doStep(hasRow));
    EXPECT_FALSE(st.prepare(L"select from"));
    EXPECT_EQ(q1 + 1, st.getQueryNumber()); // the failed prepare took the next number
    EXPECT_FALSE(st.isPrepared());

    DbCommonTypes::CFieldValue fv(Text(L"fv"));
    ASSERT_TRUE(st.prepare(L"insert into t(a, b) values(?, ?)"));
    ASSERT_TRUE(st.bindParameter(0, fv));
    ASSERT_TRUE(st.bindParameterNull(1));
    ASSERT_TRUE(st.doStep(hasRow));
    EXPECT_EQ(scalar(db.conn, L"select count(*) from t where b is null"), 2);
    EXPECT_EQ(scalar(db.conn, L"select typeof(a) = 'integer' and a = -1 from t where id = 1"), 1);
    EXPECT_EQ(scalar(db.conn, L"select count(*) from t where a = 'x'"), 1); // the bound copy outlived the string
    CSqlDirect direct(db.conn);
    EXPECT_TRUE(direct.execute(L"select * from t"));

    // A length takes only that much of the text.
    isql_statement* part = prepare_sql(db.conn, L"select 1 from nowhere that parses", 8);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->getSqlText(), L"select 1");
    part->release(false);
    EXPECT_EQ(prepare_sql(db.conn, L"select 1 from", -1), nullptr);
    CDbConnection closed;
    EXPECT_EQ(prepare_sql(closed, L"select 1", -1), nullptr);
}

TEST(SelectCursor, WalksForwardAndReportsTheEndOnce) {
    OpenDb db(
        "create table t(id integer primary key, n, s, r, b);"
        "insert into t values(1, 10, '12abc', 1.5, x'010203');"
        "insert into t values(2, null, 'TRUE', 2.0, x'0102030405060708');"
        "insert into t values(5, 3, 'abc', null, null);");
    CSqlSelectFoItr it(db.conn);
    EXPECT_FALSE(it.open());
    ASSERT_TRUE(it.openTable(L"t", L"", L"id > 0", L"id"));
    EXPECT_EQ(it.getNumOfFields(), 5);
    EXPECT_EQ(it.findFieldName(L"S"), 2);
    EXPECT_EQ(it.getFieldName(3).str(), L"r");
    EXPECT_EQ(it.getCurRowIndex(), 0);
    int i = 0;
    ASSERT_TRUE(it.getFieldValue(i, 2));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(it.getFieldValue(i, 4)); // 3-byte blob
    Text w;
    ASSERT_TRUE(it.getFieldValue(w, 3));
    EXPECT_EQ(w.str(), std::wstring(16, L' ') + L"1.5000");
    EXPECT_EQ(it.countRows(), 3);
    EXPECT_EQ(it.getCurRowIndex(), 0);
    ASSERT_TRUE(it.moveToNext());
    EXPECT_EQ(it.getFieldType(1), DbCommonTypes::eNull);
    bool flag = false;
    ASSERT_TRUE(it.getFieldValue(flag, 2));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(it.moveToNext());
    ASSERT_TRUE(it.getFieldValue(i, 2));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(it.moveToNext());
    EXPECT_TRUE(it.isEof());
    // Past the end the query does not start over.
    EXPECT_FALSE(it.moveToNext());
    EXPECT_TRUE(it.isEof());
    EXPECT_FALSE(it.moveToNext());

    // moveTo backwards restarts; onto the current row stays.
    ASSERT_TRUE(it.open());
    ASSERT_TRUE(it.moveTo(2));
    EXPECT_EQ(it.getCurRowIndex(), 2);
    ASSERT_TRUE(it.moveTo(0));
    EXPECT_EQ(it.getCurRowIndex(), 0);
    ASSERT_TRUE(it.moveTo(0));
    EXPECT_EQ(it.getCurRowIndex(), 0);
    ASSERT_TRUE(it.moveToNext());

    CRowSet set;
    ASSERT_TRUE(it.load_rows(set, 10));
    EXPECT_EQ(set.count(), 2);
    EXPECT_EQ(set.firstRowIndex, 1);
    EXPECT_TRUE(it.isEof());
    EXPECT_EQ(set.at(1)->operator[](0).getInt(), 5);
    EXPECT_EQ(set.at(0)->operator[](4).getType(), DbCommonTypes::eBlob);
    EXPECT_EQ(set.at(0)->operator[](4).getBlob().size(), 8);
    EXPECT_EQ(set.at(2), nullptr);

    it.close();
    EXPECT_FALSE(it.isOpen());
    EXPECT_FALSE(it.getFieldValue(i, 0));
}

namespace {
// A cursor that also asks its result object what the end test is.
struct ProbeCursor : CSqlSelectFoItr {
    using CSqlSelectFoItr::CSqlSelectFoItr;
    bool resultEof() const { return !m_result || m_result->isEof() || m_result->hasError(); }
};
} // namespace

TEST(SelectCursor, EndTestAgreesWithTheResultAfterEveryMove) {
    OpenDb db(
        "create table t(id integer primary key, n);"
        "insert into t values(1, 10); insert into t values(2, 20); insert into t values(3, 30);");
    ProbeCursor it(db.conn);
    bool hasRow = false;
    using Step = std::function<void()>;
    const std::vector<std::pair<const char*, Step>> steps = {
        {"prepare", [&] { ASSERT_TRUE(it.prepare(L"select n from t where id > ? order by id")); }},
        {"bind", [&] { ASSERT_TRUE(it.bindParameter(0, 1)); }},
        {"open", [&] { ASSERT_TRUE(it.open()); }},
        {"next", [&] { EXPECT_TRUE(it.moveToNext()); }},
        {"last", [&] { EXPECT_FALSE(it.moveToNext()); }},
        // Stepping past the end through the base class starts the query over, and the
        // result keeps saying it is at the end.
        {"step past the end", [&] { EXPECT_TRUE(it.doStep(hasRow)); }},
        {"close", [&] { it.close(); }},
        {"rebind", [&] { ASSERT_TRUE(it.bindParameter(0, 0)); }},
        {"reopen", [&] { ASSERT_TRUE(it.open()); }},
        {"forward to the third row", [&] { EXPECT_TRUE(it.moveTo(2)); }},
        {"back to the first row", [&] { EXPECT_TRUE(it.moveTo(0)); }},
        {"failing step",
         [&] {
             ASSERT_TRUE(it.prepare(L"select abs(-9223372036854775807 - 1)"));
             EXPECT_FALSE(it.open());
         }},
        {"bad bind", [&] { EXPECT_FALSE(it.bindParameter(5, 1)); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        EXPECT_EQ(it.resultEof(), it.isEof()) << what;
    }
}

TEST(SelectCursor, EmptyResultsNonQueriesAndRowIds) {
    OpenDb db("create table t(a); insert into t(rowid, a) values(1,'x'),(2,'y'),(5,'z');");
    CSqlSelectFoItr empty(db.conn);
    ASSERT_TRUE(empty.open(L"select a from t where a = 'none'"));
    EXPECT_TRUE(empty.isEof());
    EXPECT_EQ(empty.getCurRowIndex(), -1);
    EXPECT_FALSE(empty.moveToNext());
    CSqlSelectFoItr update(db.conn);
    EXPECT_FALSE(update.open(L"update t set a = a"));
    CSqlSelectFoItr distinct(db.conn);
    ASSERT_TRUE(distinct.prepareOpenTable(L"t", L"a", L"", L"a desc", true));
    EXPECT_EQ(distinct.getSqlText().str(), L"SELECT DISTINCT a FROM t ORDER BY a desc");

    CTableRowIdsFoItr ids(db.conn, L"t", L"", L"ROWID desc");
    CRowKeySet keys;
    ASSERT_TRUE(ids.loadInto(keys));
    EXPECT_EQ(keys.keys, (std::vector<int>{5, 2, 1}));
    std::unique_ptr<DbCommonTypes::CFieldValues> row;
    CSqlSelectFoItr one(db.conn);
    ASSERT_TRUE(one.open(L"select a, rowid from t order by rowid"));
    row.reset(one.load_row());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->operator[](0).getString().str(), L"x");
}
