// Registry of open databases: numbers, handles, counters, listeners, bad files.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/nested_trans.h"
#include "sqlcore/sql_layer.h"
#include "test_support.h"

using sqltest::TestDb;
using sqltest::W;

TEST(Registry, NumbersStartAtOneAndAreNeverReused) {
    auto dir = zultest::FreshDir();
    int a = db_open(W(dir / "a.db").c_str(), false, true);
    int b = db_open(W(dir / "a.db").c_str(), false, true); // the same file twice: two numbers
    ASSERT_GE(a, 1);
    EXPECT_EQ(a + 1, b);
    EXPECT_TRUE(db_close(a));
    EXPECT_FALSE(db_close(a));
    int c = db_open(W(dir / "c.db").c_str(), false, true);
    EXPECT_EQ(b + 1, c);
    db_close(b);
    db_close(c);
}

TEST(Registry, OpenRefusals) {
    auto dir = zultest::FreshDir();
    auto missing = dir / "missing.db";
    EXPECT_EQ(-1, db_open(W(missing).c_str(), true, true));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(-1, db_open(W(missing).c_str(), false, false));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(-1, db_open(W(dir).c_str(), false, true));
    EXPECT_EQ(-1, db_open(L"", false, true));
    int n = db_open(W(missing).c_str(), false, true);
    EXPECT_GE(n, 1);
    EXPECT_TRUE(std::filesystem::exists(missing));
    db_close(n);
}

TEST(Registry, HandlesAndPaths) {
    db_handle none(987654);
    EXPECT_FALSE(none);
    EXPECT_EQ(-1, none.getDescriptor());
    TestDb t("paths.db");
    EXPECT_EQ(t.number, t.handle.getDescriptor());
    zul_text::CZulString folder, name;
    ASSERT_TRUE(db_getPath_and_Name(t.db(), &folder, &name));
    EXPECT_EQ(std::wstring(L"paths.db"), name.str());
    EXPECT_EQ(W(t.path.parent_path()), folder.str());
    EXPECT_EQ(W(t.path), GetDbFullPath(t.db()).str());
    EXPECT_EQ(std::wstring(L"delete"), db_getJournalMode(t.db()).str());
    EXPECT_TRUE(db_getJournalMode(nullptr).IsEmpty());
    db_handle copy(t.handle);
    EXPECT_EQ(t.db(), static_cast<void*>(copy));
}

TEST(Registry, HandleKeptAcrossCloseStaysUsable) {
    auto dir = zultest::FreshDir();
    int n = db_open(W(dir / "h.db").c_str(), false, true);
    db_handle h(n);
    ASSERT_TRUE(h);
    EXPECT_TRUE(db_close(n));
    // The connection is gone from the registry; its memory is still held, so using
    // it gives the engine's misuse answer instead of reading freed memory.
    EXPECT_EQ(-1, h.getDescriptor());
    EXPECT_EQ(SQLITE_MISUSE,
              sqlite3_exec(static_cast<sqlite3*>(static_cast<void*>(h)), "select 1", nullptr, nullptr, nullptr));
    h.release(); // frees the closed connection here; ASan would catch a use after free
    int again = db_open(W(dir / "h.db").c_str(), false, true);
    EXPECT_EQ(n + 1, again);
    db_close(again);
}

TEST(Registry, ChangeCounters) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table r(a integer primary key, b)"));
    unsigned count0 = db_getCountChanges(t.db()), affected0 = db_getAffectedChanges(t.db());
    ASSERT_TRUE(
        t.exec("BEGIN; insert into r(b) values (1); insert into r(b) values (2); insert into r(b) values (3);"
               "SAVEPOINT s1; insert into r(b) values (4); insert into r(b) values (5);"));
    EXPECT_EQ(2u, db_getAffectedChanges(t.db())); // only the current level
    EXPECT_EQ(count0 + 5, db_getCountChanges(t.db()));
    ASSERT_TRUE(t.exec("RELEASE s1; COMMIT;"));
    EXPECT_EQ(count0 + 5, db_getCountChanges(t.db()));
    EXPECT_EQ(affected0 + 5, db_getAffectedChanges(t.db()));
    ASSERT_TRUE(t.exec("BEGIN; insert into r(b) values (6); insert into r(b) values (7); ROLLBACK;"));
    EXPECT_EQ(count0 + 5, db_getCountChanges(t.db()));
    EXPECT_EQ(affected0 + 5, db_getAffectedChanges(t.db()));
    // ROLLBACK TO the innermost savepoint keeps it open; to an outer one drops inner counts.
    ASSERT_TRUE(
        t.exec("BEGIN; insert into r(b) values (8); SAVEPOINT a; insert into r(b) values (9); SAVEPOINT b;"
               "insert into r(b) values (10); ROLLBACK TO a;"));
    EXPECT_EQ(2, db_transaction_level(t.db()));
    EXPECT_EQ(count0 + 6, db_getCountChanges(t.db()));
    ASSERT_TRUE(t.exec("COMMIT"));
    EXPECT_EQ(0, db_transaction_level(t.db()));
    EXPECT_EQ(count0 + 6, db_getCountChanges(t.db()));
    EXPECT_EQ(6, t.integer(L"select count(*) from r"));
}

TEST(Registry, DeleteWithoutWhereCountsEveryRow) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table d(x); create table keep(y);"));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(t.exec("insert into d values (1)"));
    unsigned before = db_getCountChanges(t.db());
    ASSERT_TRUE(t.exec("delete from d"));
    EXPECT_EQ(before + 10, db_getCountChanges(t.db()));
    EXPECT_EQ(0, t.integer(L"select count(*) from d"));
    // DROP TABLE still drops.
    ASSERT_TRUE(t.exec("drop table keep"));
    EXPECT_EQ(0, t.integer(L"select count(*) from sqlite_master where name = 'keep'"));
}

namespace {
struct CountingListener : ITransactionEndListener {
    std::atomic<int>* counter;
    explicit CountingListener(std::atomic<int>* c) : counter(c) {}
    void notify() override { ++*counter; }
    ITransactionEndListener* clone() const override { return new CountingListener(counter); }
};
struct Recorder : transacted_objects_t {
    std::vector<std::pair<int, int>> events;
    void onTransaction(int, int kind, int level) override { events.emplace_back(kind, level); }
};
} // namespace

TEST(Registry, ListenersAndTransactedObjects) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table l(x)"));
    std::atomic<int> commits{0}, ends{0};
    CountingListener c(&commits), e(&ends);
    int cid = 0, eid = 0;
    ASSERT_EQ(1, DbRegistMan(DBREG_ADD_COMMIT_LISTENER, t.db(), &c, &cid));
    ASSERT_EQ(1, DbRegistMan(DBREG_ADD_END_LISTENER, t.db(), &e, &eid));
    int commits0 = 0, rollbacks0 = 0;
    DbRegistMan(DBREG_END_COUNTS, t.db(), &commits0, &rollbacks0);
    auto rec = std::make_shared<Recorder>();
    db_TransactedObjectsSet(t.db(), rec);
    EXPECT_EQ(rec, db_TransactedObjectsGet(t.db()));
    ASSERT_TRUE(t.exec("begin; insert into l values (1); commit;"));
    EXPECT_EQ(1, commits.load());
    EXPECT_EQ(1, ends.load());
    ASSERT_TRUE(t.exec("begin; insert into l values (1); rollback;"));
    EXPECT_EQ(1, commits.load());
    EXPECT_EQ(2, ends.load());
    ASSERT_TRUE(t.exec("begin; savepoint x; insert into l values (2); release x; commit;"));
    // A commit at level 0 is heard twice: from the engine's commit hook and from the COMMIT.
    const std::vector<std::pair<int, int>> events = {
        {0, 1}, {1, 0}, {1, 0},                 // begin ... commit
        {0, 1}, {2, 0}, {2, 0},                 // begin ... rollback
        {0, 1}, {0, 2}, {1, 1}, {1, 0}, {1, 0}, // begin, savepoint, release, commit
    };
    EXPECT_EQ(events, rec->events);
    EXPECT_EQ(1, DbRegistMan(DBREG_REMOVE_COMMIT_LISTENER, t.db(), reinterpret_cast<void*>(static_cast<intptr_t>(cid)),
                             nullptr));
    ASSERT_TRUE(t.exec("insert into l values (3)"));
    EXPECT_EQ(2, commits.load()); // the implicit transaction commits too: the hook fires
    int commitCount = 0, rollbackCount = 0;
    DbRegistMan(DBREG_END_COUNTS, t.db(), &commitCount, &rollbackCount);
    EXPECT_EQ(commits0 + 3, commitCount);
    EXPECT_EQ(rollbacks0 + 1, rollbackCount);
}

TEST(Registry, LastInsertRowIdIsPerThread) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table p(a integer primary key)"));
    ASSERT_TRUE(t.exec("insert into p values (41)"));
    sqlite3* db = t.db();
    t.handle.release(); // a handle keeps other threads off the connection
    std::thread([&] {
        EXPECT_EQ(0, db_getLastInsertRowId(t.number));
        db_handle h(t.number);
        sqlite3_exec(static_cast<sqlite3*>(static_cast<void*>(h)), "insert into p values (77)", nullptr, nullptr,
                     nullptr);
        // A statement run outside sqlcore still passes the row-change hook.
        EXPECT_EQ(77, db_getLastInsertRowId(t.number));
    }).join();
    EXPECT_EQ(41, db_getLastInsertRowId(t.number));
    t.handle = db;
}

// The row-change hook counts rows and keeps row ids per connection and per thread: two
// connections written from three threads at once, while a fourth reads the counters.
TEST(Registry, ChangeCountersAndRowIdsWithTwoConnectionsFromThreads) {
    TestDb a("a.db"), b("b.db");
    // Each insert commits on its own: without syncs, so the test stays quick.
    ASSERT_TRUE(a.exec("pragma synchronous = off; create table p(id integer primary key, v)"));
    ASSERT_TRUE(b.exec("pragma synchronous = off; create table p(id integer primary key, v)"));
    sqlite3* dbA = a.db();
    sqlite3* dbB = b.db();
    a.handle.release(); // held handles would keep the other threads out
    b.handle.release();
    const unsigned countA0 = db_getCountChanges(dbA), countB0 = db_getCountChanges(dbB);
    const unsigned affectedA0 = db_getAffectedChanges(dbA), affectedB0 = db_getAffectedChanges(dbB);
    constexpr int kRows = 300;
    struct Writer {
        sqlite3* db;
        int number;
        int64_t firstId;
    };
    const Writer writers[] = {{dbA, a.number, 1}, {dbA, a.number, 100001}, {dbB, b.number, 500001}};
    std::atomic<int> failures{0}, running{3};
    std::vector<int64_t> lastSeen(3, -1);
    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w) {
        threads.emplace_back([&, w] {
            const Writer& wr = writers[w];
            isql_result* r = nullptr;
            if (!Prepare_SQL(wr.db, L"insert into p(id, v) values (?, 'x')", 0, nullptr, &r) || !r) {
                ++failures;
                --running;
                return;
            }
            for (int i = 0; i < kRows; ++i) {
                r->bindParameter(0, sql_scalar_val(static_cast<int64_t>(wr.firstId + i)));
                if (r->fetchRow() != 1) ++failures;
            }
            r->release();
            lastSeen[static_cast<size_t>(w)] = db_getLastInsertRowId(wr.number);
            --running;
        });
    }
    unsigned lastA = countA0, lastB = countB0;
    int backwards = 0;
    while (running.load() > 0) {
        unsigned nA = db_getCountChanges(dbA), nB = db_getCountChanges(dbB);
        if (nA < lastA || nB < lastB) ++backwards;
        lastA = nA;
        lastB = nB;
        // This thread never inserted: it has no row id of its own on either connection.
        if (db_getLastInsertRowId(a.number) != 0 || db_getLastInsertRowId(b.number) != 0) ++backwards;
        std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    a.handle = dbA;
    b.handle = dbB;
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, backwards);
    EXPECT_EQ(countA0 + 2 * kRows, db_getCountChanges(dbA));
    EXPECT_EQ(countB0 + kRows, db_getCountChanges(dbB));
    EXPECT_EQ(affectedA0 + 2 * kRows, db_getAffectedChanges(dbA));
    EXPECT_EQ(affectedB0 + kRows, db_getAffectedChanges(dbB));
    const std::vector<int64_t> expected = {kRows, 100000 + kRows, 500000 + kRows};
    EXPECT_EQ(expected, lastSeen);
    EXPECT_EQ(2 * kRows, a.integer(L"select count(*) from p"));
    EXPECT_EQ(kRows, b.integer(L"select count(*) from p"));
}

TEST(Registry, TextUtils) {
    using SQLite::TextUtils;
    EXPECT_EQ(3, TextUtils::count_items(L"a,b,c", L","));
    EXPECT_EQ(1, TextUtils::count_items(L"", L","));
    EXPECT_EQ(std::wstring(L"?, ?, ?"), TextUtils::make_list_of_copies(L"?", L", ", 3).str());
    EXPECT_TRUE(TextUtils::make_list_of_copies(L"?", L", ", 0).IsEmpty());
    EXPECT_EQ(std::wstring(L"[a] AND [b]"), TextUtils::transform_list(L"a,b", L",", L"[", L"]", L" AND ").str());
    EXPECT_EQ(0, wide_compare_nocase(L"WAL", L"wal"));
    EXPECT_LT(wide_compare_nocase(L"a", L"b"), 0);
}

TEST(Registry, BackupCopiesAndNeverLeavesPartialFiles) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table b(x); insert into b values (42);"));
    auto target = t.path.parent_path() / "copy.db";
    ASSERT_TRUE(db_MakeBackup<wchar_t>(t.db(), W(target).c_str()));
    int n = db_open(W(target).c_str(), true, false);
    ASSERT_GE(n, 1);
    {
        db_handle h(n);
        isql_result* r = nullptr;
        ASSERT_TRUE(Exec_SQL(static_cast<void*>(h), L"select x from b", 0, nullptr, &r));
        EXPECT_EQ(42, r->getFieldValue(0).value.integer);
        r->release();
    }
    db_close(n);
    auto bad = t.path.parent_path() / "no-such-folder" / "copy.db";
    EXPECT_FALSE(db_MakeBackup<wchar_t>(t.db(), W(bad).c_str()));
    EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST(Registry, BadFilesGiveMinusOneAndStayUnharmed) {
    auto dir = zultest::FreshDir();
    auto junk = dir / "junk.db";
    const std::string junkBytes(4096, 'Z');
    zultest::WriteFileBytes(junk, junkBytes);
    zultest::WriteFileBytes(dir / "junk.db-wal", "not a wal either");
    zul_trace::CLogCapture log;
    EXPECT_EQ(-1, db_open(W(junk).c_str(), false, false));
    EXPECT_EQ(1u, log.Count(L"On select from sqlite_master"));
    EXPECT_EQ(junkBytes, zultest::ReadFileBytes(junk));
    EXPECT_EQ("not a wal either", zultest::ReadFileBytes(dir / "junk.db-wal"));
    int count = -1;
    DbRegistMan(DBREG_OPEN_COUNT, nullptr, &count, nullptr);
    auto before = count;
    EXPECT_EQ(-1, db_open(W(junk).c_str(), true, false));
    DbRegistMan(DBREG_OPEN_COUNT, nullptr, &count, nullptr);
    EXPECT_EQ(before, count);
}

TEST(Registry, BusyProbeKeepsCommittedWal) {
    auto dir = zultest::FreshDir();
    auto path = dir / "w.db";
    // A writer in another connection holds committed data in the WAL only.
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other,
                                      "pragma journal_mode=wal; pragma wal_autocheckpoint=0;"
                                      "create table k(x); insert into k values (7);",
                                      nullptr, nullptr, nullptr));
    // An exclusive lock makes every probe fail with BUSY.
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(other, "pragma locking_mode=exclusive; begin exclusive;", nullptr, nullptr, nullptr));
    auto walSize = std::filesystem::file_size(dir / "w.db-wal");
    EXPECT_EQ(-1, db_open(W(path).c_str(), false, false));
    ASSERT_TRUE(std::filesystem::exists(dir / "w.db-wal"));
    EXPECT_EQ(walSize, std::filesystem::file_size(dir / "w.db-wal"));
    sqlite3_exec(other, "commit; pragma locking_mode=normal;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    int n = db_open(W(path).c_str(), false, false);
    ASSERT_GE(n, 1);
    {
        db_handle h(n);
        isql_result* r = nullptr;
        ASSERT_TRUE(Exec_SQL(static_cast<void*>(h), L"select x from k", 0, nullptr, &r));
        EXPECT_EQ(7, r->getFieldValue(0).value.integer);
        r->release();
    }
    db_close(n);
}

TEST(Registry, CorruptDatabaseGivesErrorsAndStaysAsItWas) {
    auto dir = zultest::FreshDir();
    auto path = dir / "corrupt.db";
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &raw));
        sqlite3_exec(raw,
                     "pragma page_size=1024; create table big(x); "
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
                     "insert into big select randomblob(100) from n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    std::string bytes = zultest::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 4096u);
    for (size_t i = 2048; i < 4096; ++i) bytes[i] = static_cast<char>(0xA5); // the table's pages
    zultest::WriteFileBytes(path, bytes);
    zul_trace::CLogCapture log;
    int n = db_open(W(path).c_str(), false, false);
    if (n >= 1) {
        db_handle h(n);
        isql_result* r = nullptr;
        bool ran = Exec_SQL(static_cast<void*>(h), L"select count(*), sum(length(x)) from big", 0, nullptr, &r);
        bool failed = !ran || (r && r->hasError());
        if (r && r->hasError()) {
            EXPECT_EQ(SQLITE_CORRUPT, r->getLastError().value.error.code & 0xFF);
        }
        if (r) r->release();
        EXPECT_TRUE(failed);
        h.release();
        db_close(n);
    }
    EXPECT_EQ(1u, log.Count(L"ERROR"));
    EXPECT_EQ(bytes, zultest::ReadFileBytes(path));
}
