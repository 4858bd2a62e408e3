// SQL execution entry points, result objects and the SQL trace.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/sql_layer.h"
#include "test_support.h"

using sqltest::TestDb;

TEST(SqlExec, ScriptsAndConstraintViolations) {
    TestDb t;
    sql_scalar_val r = Exec_SQLScript(t.db(), sql_scalar_val("create table u(a integer primary key, b text not null);"
                                                             "insert into u values (1, 'x');"));
    ASSERT_EQ(sql_val_int64, r.type);
    EXPECT_EQ(0, r.value.integer);
    r = Exec_SQLScript(t.db(), sql_scalar_val(L"insert into u values (2, 'y'); insert into u values (3, 'z')"));
    EXPECT_EQ(0, r.value.integer);
    EXPECT_EQ(3, t.integer(L"select count(*) from u"));
    zul_trace::CLogCapture log;
    r = Exec_SQLScript(t.db(), sql_scalar_val("insert into nowhere values (1)"));
    EXPECT_EQ(SQLITE_ERROR, r.value.integer);
    EXPECT_EQ(sql_val_null, Exec_SQLScript(nullptr, sql_scalar_val("select 1")).type);
    EXPECT_EQ(sql_val_null, Exec_SQLScript(t.db(), sql_scalar_val(5)).type);

    isql_result* res = nullptr;
    sql_scalar_val args[] = {sql_scalar_val(1), sql_scalar_val("dup")};
    ASSERT_TRUE(Exec_SQL(t.db(), L"insert into u(a, b) values (?, ?)", 2, args, &res));
    ASSERT_TRUE(res);
    EXPECT_TRUE(res->hasError());
    sql_scalar_val err = res->getLastError();
    EXPECT_EQ(sql_val_error, err.type);
    EXPECT_EQ(SQLITE_CONSTRAINT, err.value.error.code & 0xFF);
    EXPECT_NE(std::wstring(err.value.error.info->text).find(L"UNIQUE"), std::wstring::npos);
    EXPECT_EQ(sql_val_null, res->getFieldValue(0).type);
    res->release();
    EXPECT_EQ(1u, log.Count(L"UNIQUE"));
    EXPECT_FALSE(Exec_SQL(t.db(), L"select * from nowhere", 0, nullptr, nullptr));
    EXPECT_FALSE(Prepare_SQL(t.db(), L"", 0, nullptr, nullptr));
}

TEST(SqlExec, BindingValuesAndReadingThemBack) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table v(i, d, s, w, b, n)"));
    const unsigned char blob[] = {1, 2, 0, 3};
    const int64_t big = 0x123456789ALL;
    sql_scalar_val args[] = {sql_scalar_val(big), sql_scalar_val(2.5), sql_scalar_val("\xC3\xA9"),
                             sql_scalar_val(L"w\U0001F600"), sql_scalar_val(4, blob)};
    // Fewer values than parameters: the rest is NULL.
    ASSERT_TRUE(Exec_SQL(t.db(), L"insert into v values (?, ?, ?, ?, ?, ?)", 5, args, nullptr));
    isql_result* r = nullptr;
    ASSERT_TRUE(Exec_SQL(t.db(), L"select i, d, s, w, b, n from v", 0, nullptr, &r));
    ASSERT_TRUE(r);
    EXPECT_EQ(6, r->getNumOfFields());
    EXPECT_EQ(big, r->getFieldValue(0).value.integer); // 64 bits survive
    EXPECT_DOUBLE_EQ(2.5, r->getFieldValue(L"D").value.real);
    EXPECT_STREQ("\xC3\xA9", r->getFieldValue(2).value.text8);
    EXPECT_STREQ("w\xF0\x9F\x98\x80", r->getFieldValue(3).value.text8);
    sql_scalar_val b = r->getFieldValue(4);
    ASSERT_EQ(sql_val_blob, b.type);
    ASSERT_EQ(4, b.value.blob.size);
    EXPECT_EQ(0, std::memcmp(blob, b.value.blob.data, 4));
    EXPECT_EQ(sql_val_null, r->getFieldValue(5).type);
    EXPECT_EQ(sql_val_int64, r->getFieldType(0));
    EXPECT_EQ(2, r->getFieldIndex(L"S"));
    EXPECT_EQ(-1, r->getFieldIndex(L"zz"));
    EXPECT_EQ(1, r->fetchRow());
    EXPECT_TRUE(r->isEof());
    EXPECT_EQ(sql_val_null, r->getFieldValue(0).type);
    r->release();
}

TEST(SqlExec, TextValuesHoldTheConnectionUntilDestroyed) {
    TestDb t;
    isql_result* r = nullptr;
    ASSERT_TRUE(Exec_SQL(t.db(), L"select 'abc'", 0, nullptr, &r));
    sqlite3_mutex* m = sqlite3_db_mutex(t.db());
    t.handle.release();
    auto freeForOthers = [&] {
        std::atomic<bool> got{false};
        std::thread([&] {
            if (sqlite3_mutex_try(m) == SQLITE_OK) {
                got = true;
                sqlite3_mutex_leave(m);
            }
        }).join();
        return got.load();
    };
    {
        sql_scalar_val v = r->getFieldValue(0);
        {
            sql_scalar_val copy = v;
            EXPECT_STREQ("abc", copy.value.text8);
        }
        EXPECT_FALSE(freeForOthers());
    }
    EXPECT_TRUE(freeForOthers());
    r->release();
}

TEST(SqlExec, ResultParametersCountAndReset) {
    TestDb t;
    ASSERT_TRUE(
        t.exec("create table c(a, b); insert into c values (5, 1); insert into c values (5, 2);"
               "insert into c values (6, 3);"));
    sql_scalar_val five(5);
    isql_result* r = nullptr;
    ASSERT_TRUE(Prepare_SQL(t.db(), L"select * from c where a = :a order by b ;", 1, &five, &r));
    EXPECT_EQ(1, r->getNumOfParams());
    EXPECT_EQ(std::wstring(L":a"), r->getParamName(0));
    EXPECT_EQ(5, r->getParamValue(L":A").value.integer);
    EXPECT_EQ(2, r->countRows());
    EXPECT_EQ(0, r->fetchRow());
    EXPECT_EQ(2, r->countRows()); // does not move the statement
    EXPECT_EQ(1, r->getRowNumber());
    EXPECT_EQ(0, r->fetchRow());
    EXPECT_EQ(2, r->getFieldValue(L"b").value.integer);
    EXPECT_TRUE(r->bindParameter(L":a", sql_scalar_val(6)));
    EXPECT_EQ(0, r->getRowNumber());
    EXPECT_EQ(0, r->fetchRow());
    EXPECT_EQ(3, r->getFieldValue(1).value.integer);
    EXPECT_TRUE(r->reset(true));
    EXPECT_EQ(sql_val_null, r->getParamValue(0).type);
    EXPECT_FALSE(r->bindParameter(3, sql_scalar_val(1)));
    // The statement belongs to this result; a second result cannot take it.
    isql_statement* s = nullptr;
    EXPECT_TRUE(r->detachStatement(&s));
    EXPECT_EQ(3, r->fetchRow());
    isql_result* r2 = FromStatement(s);
    ASSERT_TRUE(r2);
    EXPECT_EQ(nullptr, FromStatement(s));
    r2->release();
    r->release();
    isql_result* ins = nullptr;
    ASSERT_TRUE(Prepare_SQL(t.db(), L"insert into c values (1, 1)", 0, nullptr, &ins));
    EXPECT_EQ(-1, ins->countRows());
    ins->release();
}

namespace {
void write_ini(const std::string& text) {
    std::filesystem::path dir(zul_util::GetProgramDataDir().str());
    std::filesystem::create_directories(dir);
    zultest::WriteFileBytes(dir / "sqlite.ini", text);
    sqlLayerResetSwitches();
    sqlLayerReadIni();
}
struct IniReset {
    ~IniReset() {
        std::filesystem::path dir(zul_util::GetProgramDataDir().str());
        std::filesystem::remove(dir / "sqlite.ini");
        sqlLayerResetSwitches();
        sqlLayerReadIni();
    }
};
} // namespace

TEST(SqlTrace, IniSwitchesAndTraceLines) {
    IniReset reset;
    write_ini("[SQL-TRACE]\non-insert=1\non-select=1\non-delete=word\n[OPTIONS]\nengine= ASYNC \n");
    EXPECT_EQ(1, sqlTraceSwitches().onInsert);
    EXPECT_EQ(1, sqlTraceSwitches().onSelect);
    EXPECT_EQ(0, sqlTraceSwitches().onDelete);
    EXPECT_EQ(SqlEngineAsync, sqlEngineMode());
    TestDb t;
    EXPECT_EQ(0, asyncWriterState()); // the writer cannot start: databases open synchronously
    ASSERT_TRUE(t.exec("create table tr(a, b)"));
    zul_trace::CLogCapture log;
    sql_scalar_val args[] = {sql_scalar_val(1), sql_scalar_val("abc")};
    ASSERT_TRUE(Exec_SQL(t.db(), L"insert into tr values (?, ?)", 2, args, nullptr));
    EXPECT_EQ(1u, log.Count(L"values (1, 'abc')"));
    ASSERT_TRUE(Exec_SQL(t.db(), L"insert into tr values (2, 'x')", 0, nullptr, nullptr));
    ASSERT_TRUE(Exec_SQL(t.db(), L"insert into tr values (3, 'y')", 0, nullptr, nullptr));
    isql_result* r = nullptr;
    ASSERT_TRUE(Exec_SQL(t.db(), L"select a from tr", 0, nullptr, &r));
    EXPECT_EQ(1u, log.Count(L" --FETCH-ROW(0 -> 1)"));
    while (r->fetchRow() == 0) {}
    r->release();
    EXPECT_EQ(1u, log.Count(L" --FETCH-ROW(3 -> EOF)"));
    EXPECT_EQ(0u, log.Count(L"delete"));

    write_ini("[OPTIONS]\nengine=fast\n");
    EXPECT_EQ(SqlEngineSync, sqlEngineMode());
    EXPECT_EQ(0, sqlTraceSwitches().onSelect);
}

TEST(SqlTrace, LogFormattingOfValues) {
    const unsigned char bytes[20] = {0xAB};
    std::string longText(120, 'q');
    EXPECT_EQ("NULL", sql_scalar_val_to_log(sql_scalar_val()));
    EXPECT_EQ("1.5000", sql_scalar_val_to_log(sql_scalar_val(1.5)));
    EXPECT_EQ("-7", sql_scalar_val_to_log(sql_scalar_val(-7)));
    EXPECT_EQ("'" + std::string(94, 'q') + "...'", sql_scalar_val_to_log(sql_scalar_val(longText.c_str())));
    EXPECT_EQ("0xAB0000000000000000000000...", sql_scalar_val_to_log(sql_scalar_val(20, bytes)));
    EXPECT_EQ("0xAB00", sql_scalar_val_to_log(sql_scalar_val(2, bytes)));
    EXPECT_EQ("'w'", sql_scalar_val_to_log(sql_scalar_val(L"w")));
}

// A statement that ran to its end binds again without an explicit reset and starts over;
// stepping past the end runs it again from the start, as the engine does.
TEST(SqlExec, AnEndedStatementBindsAgainAndStartsOver) {
    TestDb t;
    ASSERT_TRUE(
        t.exec("create table q(a); insert into q values (1); insert into q values (2); insert into q values (3);"));
    isql_result* r = nullptr;
    ASSERT_TRUE(Prepare_SQL(t.db(), L"select a from q where a >= ? order by a", 0, nullptr, &r));
    ASSERT_NE(nullptr, r);
    auto run = [&](int64_t from) {
        std::vector<int64_t> got;
        EXPECT_TRUE(r->bindParameter(0, sql_scalar_val(from)));
        EXPECT_FALSE(r->isEof());
        EXPECT_EQ(0, r->getRowNumber());
        while (r->fetchRow() == 0) got.push_back(r->getFieldValue(0).value.integer);
        EXPECT_TRUE(r->isEof());
        EXPECT_FALSE(r->hasError());
        EXPECT_EQ(sql_val_null, r->getFieldValue(0).type); // no row at the end
        return got;
    };
    EXPECT_EQ((std::vector<int64_t>{2, 3}), run(2));
    EXPECT_EQ(2, r->getRowNumber());
    EXPECT_EQ((std::vector<int64_t>{3}), run(3));
    EXPECT_EQ((std::vector<int64_t>{1, 2, 3}), run(1));
    EXPECT_EQ(0, r->fetchRow()); // past the end: from the start again
    EXPECT_EQ(sql_val_int64, r->getParamValue(0).type);
    EXPECT_EQ(1, r->getParamValue(0).value.integer);
    r->release();
    // An insert run again and again through one result counts each row once.
    const unsigned before = db_getCountChanges(t.db());
    ASSERT_TRUE(Prepare_SQL(t.db(), L"insert into q values (?)", 0, nullptr, &r));
    for (int i = 10; i < 15; ++i) {
        ASSERT_TRUE(r->bindParameter(0, sql_scalar_val(i)));
        ASSERT_EQ(1, r->fetchRow());
    }
    r->release();
    EXPECT_EQ(before + 5, db_getCountChanges(t.db()));
    EXPECT_EQ(60, t.integer(L"select sum(a) from q where a >= 10"));
}

TEST(SqlExec, ThreadsShareOneConnectionThroughTheStore) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table m(th, i)"));
    sqlite3* db = t.db();
    t.handle.release(); // a held handle would keep the other threads out
    unsigned before = db_getCountChanges(db);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int th = 0; th < 4; ++th) {
        threads.emplace_back([&, th] {
            for (int i = 0; i < 100; ++i) {
                sql_scalar_val args[] = {sql_scalar_val(th), sql_scalar_val(i)};
                isql_result* r = nullptr;
                if (!Exec_SQL(db, L"insert into m values (?, ?)", 2, args, &r) || !r || r->hasError()) ++failures;
                if (r) r->release();
            }
        });
    }
    for (auto& th : threads) th.join();
    t.handle = db;
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(400, t.integer(L"select count(*) from m"));
    EXPECT_EQ(4, t.integer(L"select count(distinct th) from m"));
    EXPECT_EQ(before + 400, db_getCountChanges(db));
}

namespace {
// A value bound through a result, what the result reports as bound, and what is stored.
struct BoundCase {
    sql_scalar_val value;
    int reportedType;
    std::string reportedBytes; // text8 and blob
    const wchar_t* reportedWide;
    const char* storedType;
    const char* stored; // x as UTF-8 text, a blob as hex; null: the long text
};
std::string bytes_of(const sql_scalar_val& v) {
    if (v.type == sql_val_text8) return v.value.text8 ? v.value.text8 : "<null>";
    if (v.type == sql_val_blob)
        return std::string(static_cast<const char*>(v.value.blob.data), static_cast<size_t>(v.value.blob.size));
    return "";
}
} // namespace

TEST(SqlExec, BoundTextAndBlobsAreTheEnginesAndTheResultsAlike) {
    const std::string longText(300, 'q'); // past the first room a parameter gets
    static const char blobBytes[] = {'\x01', '\x00', '\xff'};
    const std::vector<BoundCase> cases = {
        {sql_scalar_val("P1"), sql_val_text8, "P1", nullptr, "text", "P1"},
        {sql_scalar_val(longText.c_str()), sql_val_text8, longText, nullptr, "text", nullptr},
        {sql_scalar_val(""), sql_val_text8, "", nullptr, "text", ""},
        {sql_scalar_val(L"M\u00e4\U0001F600"), sql_val_text16, "", L"M\u00e4\U0001F600", "text", "M\xC3\xA4\xF0\x9F\x98\x80"},
        {sql_scalar_val(L"short"), sql_val_text16, "", L"short", "text", "short"},
        {sql_scalar_val(3, blobBytes), sql_val_blob, std::string(blobBytes, 3), nullptr, "blob", "0100FF"},
        {sql_scalar_val(0, blobBytes), sql_val_blob, "", nullptr, "blob", ""},
        {sql_scalar_val(static_cast<const char*>(nullptr)), sql_val_null, "", nullptr, "null", "NULL"},
        {sql_scalar_val(7), sql_val_int64, "", nullptr, "integer", "7"},
    };
    for (const char* encoding : {"UTF-8", "UTF-16le"}) {
        TestDb t(std::string("bound-") + encoding + ".db");
        ASSERT_TRUE(t.exec((std::string("pragma encoding = '") + encoding + "'; create table v(n integer, x);").c_str()));
        isql_result* r = nullptr;
        ASSERT_TRUE(Prepare_SQL(t.db(), L"insert into v(n, x) values (?, ?)", 0, nullptr, &r));
        for (size_t n = 0; n < cases.size(); ++n) {
            const BoundCase& k = cases[n];
            SCOPED_TRACE(std::string(encoding) + " case " + std::to_string(n));
            ASSERT_TRUE(r->bindParameter(0, sql_scalar_val(static_cast<int64_t>(n))));
            ASSERT_TRUE(r->bindParameter(1, k.value));
            ASSERT_EQ(1, r->fetchRow());
            sql_scalar_val reported = r->getParamValue(1);
            EXPECT_EQ(k.reportedType, reported.type);
            EXPECT_EQ(k.reportedBytes, bytes_of(reported));
            if (k.reportedWide) {
                EXPECT_EQ(std::wstring(k.reportedWide), reported.value.text16);
            }
            const std::wstring row = L" from v where n = " + std::to_wstring(n);
            EXPECT_EQ(k.storedType, t.text(L"select typeof(x)" + row));
            const std::string stored = t.text(L"select case typeof(x) when 'blob' then hex(x) else x end" + row);
            EXPECT_EQ(k.stored ? std::string(k.stored) : longText, stored);
        }
        // A failed bind keeps what was bound before, in the engine and in the result.
        ASSERT_TRUE(r->bindParameter(1, sql_scalar_val("kept")));
        EXPECT_FALSE(r->bindParameter(2, sql_scalar_val("out of range")));
        ASSERT_TRUE(r->bindParameter(0, sql_scalar_val(100)));
        ASSERT_EQ(1, r->fetchRow());
        EXPECT_EQ("kept", bytes_of(r->getParamValue(1)));
        EXPECT_EQ("kept", t.text(L"select x from v where n = 100"));
        // Bound text stays the statement's after its result has gone: a detached statement
        // taken over by another result runs with it.
        ASSERT_TRUE(r->bindParameter(0, sql_scalar_val(101)));
        ASSERT_TRUE(r->bindParameter(1, sql_scalar_val(L"taken over")));
        isql_statement* s = nullptr;
        ASSERT_TRUE(r->detachStatement(&s));
        r->release();
        // Memory the result gave back is handed out and overwritten before the step runs.
        std::vector<void*> scribbled;
        for (size_t size = 16; size <= 512; size += 16)
            for (int i = 0; i < 32; ++i) scribbled.push_back(std::memset(std::malloc(size), 'Z', size));
        isql_result* r2 = FromStatement(s);
        ASSERT_TRUE(r2);
        ASSERT_EQ(1, r2->fetchRow());
        r2->release();
        for (void* p : scribbled) std::free(p);
        EXPECT_EQ("taken over", t.text(L"select x from v where n = 101"));
        EXPECT_EQ(std::to_string(cases.size() + 2), t.text(L"select count(*) from v"));
    }
}
