// Job backup routine on real databases: names, rotation, timing, failures, live copies.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/backup_routine.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/worker_thread.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Text = zul_text::CZulString;

namespace {

const backup_date_t kToday{2014, 5, 2};

struct RecordingListener : IJobBackupListener {
    std::mutex m;
    std::vector<std::wstring> removed, written;
    void onBackupRemoved(const wchar_t* p) override {
        std::lock_guard<std::mutex> g(m);
        removed.emplace_back(p);
    }
    void onBackupWritten(const wchar_t* p) override {
        std::lock_guard<std::mutex> g(m);
        written.emplace_back(p);
    }
    size_t writtenCount() {
        std::lock_guard<std::mutex> g(m);
        return written.size();
    }
};

// Lets a test wake the interval wait for no reason.
struct PokableRoutine : CJobBackupRoutine {
    void poke() { m_wake->set(); }
};

template <class F>
bool waitFor(F cond, std::chrono::milliseconds limit = 10s) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return cond();
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

void touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p) << text; }

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Integrity and row count of a database file, through a plain engine connection.
struct FileCheck {
    std::string integrity;
    long long rows = -1;
};
FileCheck checkFile(const fs::path& p, const char* table = "t") {
    FileCheck out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(p.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        std::string sql = std::string("select count(*) from ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out.rows = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A job "Site1.db" with a table t, a routine on it and its worker.
struct Job {
    fs::path dir;
    fs::path path;
    SQLite::CDbConnection conn;
    std::shared_ptr<CJobBackupRoutine> routine;
    std::shared_ptr<IWorkerThread> worker;
    RecordingListener listener;

    explicit Job(bool checkOnOpen = true) {
        dir = zultest::FreshDir();
        path = dir / "Site1.db";
        setBackupDateSource([] { return kToday; });
        if (checkOnOpen) {
            EXPECT_TRUE(conn.open(path.wstring().c_str(), false, false));
            EXPECT_TRUE(conn.executeSqlScript("create table t(a integer primary key, b text);"));
        }
    }
    ~Job() {
        if (worker) worker->stop();
        if (routine) routine->detach();
        conn.close();
        setBackupDateSource(nullptr);
    }
    void* db() const { return static_cast<void*>(conn.Pin_DB_Handle()); }
    // Starts a routine of the given kind; the worker runs it.
    void start(int intervalMs, int depth = 3, std::shared_ptr<CJobBackupRoutine> r = nullptr) {
        routine = r ? r : std::make_shared<CJobBackupRoutine>();
        ASSERT_TRUE(routine->start(db(), path.wstring().c_str(), intervalMs));
        routine->setHistoryDepth(&depth);
        routine->setListener(&listener);
        worker = createWorkerThread();
        ASSERT_TRUE(worker->start(routine));
    }
    // One insert in its own transaction, retried while another connection holds the write lock.
    bool tryInsert() {
        for (auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(2ms)) {
            if (!conn.transaction_begin()) continue;
            if (conn.execute_query(L"insert into t(b) values ('row')") && conn.transaction_commit()) return true;
            conn.transaction_rollback();
        }
        return false;
    }
    void insert(int n = 1) {
        ASSERT_TRUE(conn.transaction_begin());
        for (int i = 0; i < n; ++i) ASSERT_TRUE(conn.execute_query(L"insert into t(b) values ('row')"));
        ASSERT_TRUE(conn.transaction_commit());
    }
    fs::path todays() const { return dir / "Site1!2014-05-02!.db.bak"; }
};

TEST(BackupNames, FileNamesAndMatching) {
    EXPECT_EQ(std::wstring(L"Site1!2014-05-02!.db.bak"), backupFileName(L"Site1.db", kToday).str());
    EXPECT_EQ(std::wstring(L"Site1!2014-12-31!.bak"), backupFileName(L"Site1", backup_date_t{2014, 12, 31}).str());
    struct Case {
        const wchar_t* name;
        const wchar_t* job;
        bool match;
    } cases[] = {
        {L"Site1!2014-05-02!.db.bak", L"Site1.db", true},
        {L"Site(1)!2014-05-02!.db.bak", L"Site(1).db", true},
        {L"MySite(1)!2014-05-02!.db.bak", L"Site(1).db", false},
        {L"site1!2014-05-02!.db.bak", L"Site1.db", false},
        {L"Site1!2014-5-02!.db.bak", L"Site1.db", false},
        {L"Site1!2014-05-02!.db.bak-old", L"Site1.db", false},
        {L"Site1!2014-05-02!.dbx.bak", L"Site1.db", false},
        {L"Site1!2014-05-02!.db.bak", L"Site1.dbx", false},
        {L"Site1!2014-05-02!.bak", L"Site1", true},
        {L"Site1.db", L"Site1.db", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.match, isBackupOfJob(c.name, c.job)) << fs::path(c.name).string();
}

TEST(BackupRoutine, StartNeedsARegisteredDatabaseFile) {
    Job job;
    CJobBackupRoutine r;
    EXPECT_FALSE(r.start(nullptr, job.path.wstring().c_str(), 0));
    EXPECT_FALSE(r.start(job.db(), (job.dir / "none.db").wstring().c_str(), 0));
    ASSERT_TRUE(r.start(job.db(), job.path.wstring().c_str(), 0));
    EXPECT_FALSE(r.start(job.db(), job.path.wstring().c_str(), 0)); // already started
    EXPECT_EQ(1, r.status());
    // Target folders: a missing one is refused, empty clears.
    EXPECT_FALSE(r.setTargetFolder((job.dir / "missing").wstring().c_str()));
    EXPECT_TRUE(r.setTargetFolder(job.dir.wstring().c_str()));
    EXPECT_EQ(job.dir.wstring(), r.targetFolder().str());
    EXPECT_TRUE(r.setTargetFolder(L""));
    EXPECT_TRUE(r.targetFolder().IsEmpty());
    r.detach();
    EXPECT_FALSE(r.setTargetFolder(L""));
    int depth = 2;
    EXPECT_FALSE(r.setHistoryDepth(&depth));
}

TEST(BackupRoutine, BackupOnlyAfterATransactionEnds) {
    Job job;
    job.start(0);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(fs::exists(job.todays())) << "no transaction ended, no backup";
    job.insert(3);
    ASSERT_TRUE(waitFor([&] { return job.listener.writtenCount() == 1; }));
    EXPECT_EQ(job.todays().wstring(), job.listener.written[0]);
    FileCheck c = checkFile(job.todays());
    EXPECT_EQ("ok", c.integrity);
    EXPECT_EQ(3, c.rows);
}

TEST(BackupRoutine, OneFilePerDayReplacedWholeWithoutOldOrTemporaryFiles) {
    Job job;
    job.start(0);
    for (int round = 1; round <= 3; ++round) {
        job.insert(round);
        ASSERT_TRUE(waitFor([&] { return job.listener.writtenCount() == static_cast<size_t>(round); }));
        ASSERT_TRUE(waitFor([&] { return checkFile(job.todays()).rows == round * (round + 1) / 2; }));
    }
    std::set<std::string> names = namesIn(job.dir);
    for (const std::string& n : names) {
        EXPECT_EQ(std::string::npos, n.find("-old")) << n;
        EXPECT_NE(0u, n.rfind("job-", 0)) << n;
    }
    EXPECT_EQ(1u, std::count_if(names.begin(), names.end(),
                                [](const std::string& n) { return n.find(".bak") != std::string::npos; }));
}

TEST(BackupRoutine, UnchangedDatabaseWritesNothing) {
    Job job;
    job.start(0);
    // A rolled-back transaction ends a transaction but changes nothing.
    ASSERT_TRUE(job.conn.transaction_begin());
    ASSERT_TRUE(job.conn.transaction_rollback());
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(fs::exists(job.todays()));
    EXPECT_EQ(0u, job.listener.writtenCount());
    EXPECT_EQ(0, job.routine->status());
}

TEST(BackupRoutine, RotationKeepsTheNewestBackupsOfThisJobOnly) {
    struct Case {
        int depth;
        std::set<std::string> earlierKept;
    } cases[] = {
        {3, {"Site1!2014-04-30!.db.bak", "Site1!2014-05-01!.db.bak"}},
        {1, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        Job job;
        const char* earlier[] = {"2014-04-27", "2014-04-28", "2014-04-29", "2014-04-30", "2014-05-01"};
        for (const char* d : earlier) touch(job.dir / (std::string("Site1!") + d + "!.db.bak"));
        std::set<std::string> others = {"MySite1!2014-04-27!.db.bak", "Site1!2014-04-27!.txt.bak", "notes.txt"};
        for (const std::string& o : others) touch(job.dir / o);
        job.start(0, c.depth);
        job.insert();
        ASSERT_TRUE(waitFor([&] { return job.listener.writtenCount() == 1; }));
        std::set<std::string> expected = c.earlierKept;
        expected.insert(others.begin(), others.end());
        expected.insert("Site1!2014-05-02!.db.bak");
        expected.insert("Site1.db");
        std::set<std::string> names = namesIn(job.dir);
        names.erase("Site1.db-wal");
        names.erase("Site1.db-shm");
        EXPECT_EQ(expected, names) << "depth " << c.depth;
        EXPECT_EQ(5 - c.earlierKept.size(), job.listener.removed.size());
    }
}

TEST(BackupRoutine, BackupInsideATransactionWaitsForItsEnd) {
    Job job;
    job.start(1500);
    job.insert();
    ASSERT_TRUE(job.conn.transaction_begin());
    ASSERT_TRUE(job.conn.execute_query(L"insert into t(b) values ('open')"));
    std::this_thread::sleep_for(2200ms); // the interval ran out inside the transaction
    EXPECT_FALSE(fs::exists(job.todays()));
    ASSERT_TRUE(job.conn.transaction_commit());
    auto committed = Clock::now();
    ASSERT_TRUE(waitFor([&] { return job.listener.writtenCount() == 1; }, 5s));
    // No second interval: the backup follows the end of the transaction.
    EXPECT_LT(Clock::now() - committed, 1200ms);
    EXPECT_EQ(2, checkFile(job.todays()).rows);
}

TEST(BackupRoutine, AnEarlyWakeDoesNotCutTheIntervalShort) {
    Job job;
    auto routine = std::make_shared<PokableRoutine>();
    job.start(1500, 3, routine);
    job.insert();
    auto committed = Clock::now();
    std::this_thread::sleep_for(200ms);
    routine->poke();
    std::this_thread::sleep_for(800ms);
    EXPECT_FALSE(fs::exists(job.todays())) << "backup made before the interval ended";
    ASSERT_TRUE(waitFor([&] { return job.listener.writtenCount() == 1; }, 5s));
    EXPECT_GE(Clock::now() - committed, 1400ms);
}

TEST(BackupRoutine, StopEndsAnIdleWaitAtOnce) {
    Job job;
    job.start(60000);
    job.insert(); // now waiting out a minute
    std::this_thread::sleep_for(100ms);
    auto t0 = Clock::now();
    EXPECT_TRUE(job.worker->stop());
    EXPECT_LT(Clock::now() - t0, 900ms);
    EXPECT_EQ(WORKER_FINISHED_AFTER_STOP, job.worker->status());
    EXPECT_FALSE(fs::exists(job.todays()));
}

TEST(BackupRoutine, FailedQuickCheckIsLoggedStopsBackupsAndKeepsTheOldBackup) {
    Job job(false);
    {
        // A NULL in a column the schema now says is NOT NULL: quick_check reports it.
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(job.path.string().c_str(), &raw));
        ASSERT_EQ(
            SQLITE_OK,
            sqlite3_exec(
                raw,
                "create table t(a integer primary key, b text); create table u(x);"
                "insert into t(b) values (null);"
                "pragma writable_schema = on;"
                "update sqlite_master set sql = 'CREATE TABLE t(a integer primary key, b text NOT NULL)' where name = 't';"
                "pragma schema_version = 99;",
                nullptr, nullptr, nullptr));
        sqlite3_close(raw);
    }
    ASSERT_TRUE(job.conn.open(job.path.wstring().c_str(), false, false));
    touch(job.todays(), "earlier backup");
    zul_trace::CLogCapture log;
    job.start(0);
    ASSERT_TRUE(job.conn.executeSqlScript("insert into u values (1);"));
    ASSERT_TRUE(waitFor([&] { return job.worker->status() == WORKER_FINISHED; }));
    EXPECT_EQ("earlier backup", readAll(job.todays()));
    EXPECT_EQ(0u, job.listener.writtenCount());
    bool logged = false;
    for (const std::wstring& l : log.Lines()) logged = logged || l.find(L"quick_check") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

TEST(BackupRoutine, UnwritableTargetIsLoggedAndLeavesTheJobAlone) {
    Job job;
    job.insert(2);
    // The day's backup name is taken by a folder: the copy cannot be put in place.
    fs::create_directory(job.todays());
    touch(job.todays() / "inside.txt");
    zul_trace::CLogCapture log;
    job.start(0);
    job.insert();
    ASSERT_TRUE(waitFor([&] { return job.worker->status() == WORKER_FINISHED; }));
    EXPECT_TRUE(fs::is_directory(job.todays()));
    EXPECT_TRUE(fs::exists(job.todays() / "inside.txt"));
    for (auto& e : fs::directory_iterator(job.dir)) EXPECT_NE(0u, e.path().filename().string().rfind("job-", 0));
    bool logged = false;
    for (const std::wstring& l : log.Lines()) logged = logged || l.find(L"JOB BACKUP FAILED") != std::wstring::npos;
    EXPECT_TRUE(logged);
    // The job itself is untouched and still usable.
    job.insert();
    EXPECT_EQ(4, checkFile(job.path).rows);
}

TEST(BackupRoutine, TargetFolderTakesTheBackups) {
    Job job;
    fs::path target = job.dir / "target";
    fs::create_directory(target);
    job.start(0);
    ASSERT_TRUE(job.routine->setTargetFolder(target.wstring().c_str()));
    job.insert();
    ASSERT_TRUE(waitFor([&] { return job.listener.writtenCount() == 1; }));
    EXPECT_TRUE(fs::exists(target / "Site1!2014-05-02!.db.bak"));
    EXPECT_FALSE(fs::exists(job.todays()));
}

TEST(BackupRoutine, CopiesADatabaseAnotherConnectionKeepsWriting) {
    Job job;
    // Big enough that one copy takes many steps.
    ASSERT_TRUE(
        job.conn.executeSqlScript("create table big(x blob);"
                                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                  "insert into big select randomblob(1500) from n;"));
    SQLite::CDbConnection writer;
    ASSERT_TRUE(writer.open(job.path.wstring().c_str(), false, false));
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread t([&] {
        while (!stop) {
            if (writer.execute_query(L"insert into big values (randomblob(1500))")) ++writes;
            if (writer.execute_query(L"delete from big where rowid in (select rowid from big limit 1)")) ++writes;
            std::this_thread::sleep_for(1ms);
        }
    });
    job.start(0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(job.tryInsert());
        ASSERT_TRUE(waitFor([&] { return job.listener.writtenCount() == static_cast<size_t>(i + 1); }, 20s));
    }
    stop = true;
    t.join();
    writer.close();
    EXPECT_GT(writes.load(), 0);
    FileCheck c = checkFile(job.todays(), "big");
    EXPECT_EQ("ok", c.integrity);
    EXPECT_GE(c.rows, 2999);
    EXPECT_EQ(3, checkFile(job.todays()).rows);
}

TEST(BackupRoutine, RollbackJournalDatabaseIsCopiedFromItsOwnConnection) {
    setBackupDateSource([] { return kToday; });
    fs::path dir = zultest::FreshDir();
    fs::path path = dir / "Plain.db";
    int number = db_open(path.wstring().c_str(), false, true);
    ASSERT_GT(number, 0);
    void* db = nullptr;
    {
        db_handle h(number);
        db = static_cast<void*>(h);
        sql_scalar_val r = Exec_SQLScript(db, sql_scalar_val("pragma journal_mode = delete; create table t(a);"));
        ASSERT_EQ(0, r.value.integer);
    }
    RecordingListener listener;
    auto routine = std::make_shared<CJobBackupRoutine>();
    ASSERT_TRUE(routine->start(db, path.wstring().c_str(), 0));
    routine->setListener(&listener);
    auto worker = createWorkerThread();
    ASSERT_TRUE(worker->start(routine));
    {
        db_handle h(number);
        Exec_SQLScript(db, sql_scalar_val("begin; insert into t values (1); insert into t values (2); commit;"));
    }
    EXPECT_TRUE(waitFor([&] { return listener.writtenCount() == 1; }));
    worker->stop();
    routine->detach();
    db_close(number);
    setBackupDateSource(nullptr);
    FileCheck c = checkFile(dir / "Plain!2014-05-02!.db.bak");
    EXPECT_EQ("ok", c.integrity);
    EXPECT_EQ(2, c.rows);
}

TEST(BackupRoutine, FileCopyKindHandsOrdinaryDatabasesToTheOnlineCopy) {
    Job job;
    CJobBackupRoutine* made = nullptr;
    ASSERT_TRUE(createBackupRoutineFileCopy(&made));
    job.start(0, 3, std::shared_ptr<CJobBackupRoutine>(made));
    job.insert(2);
    ASSERT_TRUE(waitFor([&] { return job.listener.writtenCount() == 1; }));
    EXPECT_EQ(2, checkFile(job.todays()).rows);
}

TEST(DeleteAllBackups4Job, RemovesOnlyThatJobsBackups) {
    fs::path dir = zultest::FreshDir();
    std::set<std::string> mine = {"Site(1)!2014-04-01!.db.bak", "Site(1)!2013-01-01!.db.bak"};
    std::set<std::string> others = {"MySite(1)!2014-04-01!.db.bak", "Site(1).db", "Site(1)!x!.db.bak", "readme.txt"};
    for (auto& n : mine) touch(dir / n);
    for (auto& n : others) touch(dir / n);
    fs::create_directory(dir / "Site(1)!2014-04-02!.db.bak"); // folders are no backups
    EXPECT_TRUE(DeleteAllBackups4Job((dir / "Site(1).db").wstring()));
    std::set<std::string> expected = others;
    expected.insert("Site(1)!2014-04-02!.db.bak");
    EXPECT_EQ(expected, namesIn(dir));

    EXPECT_TRUE(DeleteAllBackups4Job((dir / "missing" / "Site(1).db").wstring()));
    EXPECT_FALSE(DeleteAllBackups4Job((dir / "readme.txt" / "Site(1).db").wstring()));
}

} // namespace
