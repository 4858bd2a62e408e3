// Opening, creating, closing and probing a record database.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <sqlite3.h>

#include "baseutil/zul_trace.h"
#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul::dbsdk;
namespace fs = std::filesystem;

namespace {

int scalar(SqliteDatabase& db, const wchar_t* sql) {
    std::unique_ptr<SqliteTable> rs(db.prepare(sql));
    rs->step();
    return rs->getInt(0);
}

std::wstring tableNames(SqliteDatabase& db) {
    std::unique_ptr<SqliteTable> rs(
        db.prepare(L"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    std::wstring names;
    for (rs->step(); !rs->isEnd(); rs->moveNext()) names += rs->getString(0).str() + L";";
    return names;
}

// Runs a script on a connection of its own, as another user of the file would.
void runOnFile(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const char* const kTinPointTable =
    "CREATE TABLE TinPoint (Id INTEGER PRIMARY KEY, TinSurfaceLevel_Id INTEGER NOT NULL, NodeId INTEGER NOT NULL);";

} // namespace

TEST(SqliteDatabaseTest, ANewInMemoryDatabaseHasItsTwoTablesAfterTheFirstStatement) {
    SqliteDatabase db(L":memory:", true);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(1, scalar(db, L"PRAGMA foreign_keys"));
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(L"AccessLog;VersionHistory;", tableNames(db));
    EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM VersionHistory WHERE Major = 1 AND Minor = 0 AND Revision = 0"));
    EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM VersionHistory"));
    EXPECT_EQ(0, scalar(db, L"SELECT count(*) FROM AccessLog"));
}

TEST(SqliteDatabaseTest, ForeignKeysAreEnforced) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE P (Id INTEGER PRIMARY KEY); CREATE TABLE C (P_Id INTEGER REFERENCES P(Id));");
    try {
        db.execute("INSERT INTO C VALUES (5);");
        FAIL();
    } catch (const SqliteException& e) {
        EXPECT_EQ(19, e.getResultCode());
        EXPECT_NE(std::wstring::npos,
                  e.getMessage().str().find(L"\nSQL: INSERT INTO C VALUES (5);\nDetailed information: FOREIGN KEY"));
    }
}

TEST(SqliteDatabaseTest, ClosingMemoryBringsItBackEmptyWithItsTwoTables) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE Extra (A INTEGER);");
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(L"AccessLog;VersionHistory;", tableNames(db));
    EXPECT_TRUE(db.getCreateFlag());
    EXPECT_FALSE(db.closeAndDelete());
}

TEST(SqliteDatabaseTest, ACreatedFileReopensAfterClose) {
    const fs::path file = zultest::FreshDir() / "job.db";
    SqliteDatabase db(zultest::W(file), true);
    EXPECT_EQ(L"AccessLog;VersionHistory;", tableNames(db));
    EXPECT_FALSE(db.getCreateFlag());
    db.execute("INSERT INTO AccessLog (Application, Version, UserName, [TimeStamp], TimeSource) "
               "VALUES ('a', '1', 'u', 1, 0);");
    db.close();
    EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM AccessLog"));
    EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM VersionHistory"));

    // A second object on the same file, as the next session of the job.
    SqliteDatabase again(zultest::W(file), false);
    EXPECT_EQ(L"AccessLog;VersionHistory;", tableNames(again));
}

TEST(SqliteDatabaseTest, TheCreationScriptIsAllOrNothing) {
    const fs::path file = zultest::FreshDir() / "half.db";
    runOnFile(file, "CREATE TABLE AccessLog (Id INTEGER PRIMARY KEY);");
    SqliteDatabase db(zultest::W(file), true);
    try {
        db.getHandle();
        FAIL();
    } catch (const SqliteException& e) {
        EXPECT_EQ(1, e.getResultCode());
        EXPECT_NE(std::wstring::npos, e.getMessage().str().find(L"table AccessLog already exists"));
    }
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.getCreateFlag());
    SqliteDatabase check(zultest::W(file), false);
    EXPECT_EQ(L"AccessLog;", tableNames(check));
}

TEST(SqliteDatabaseTest, AFailedOpenLeavesNoHandleBehind) {
    const fs::path dir = zultest::FreshDir() / "later";
    SqliteDatabase db(zultest::W(dir / "job.db"), true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            db.getHandle();
            FAIL();
        } catch (const SqliteException& e) {
            EXPECT_EQ(14, e.getResultCode());
            EXPECT_EQ(L"SQLite Error\nError code: 14 (SQLITE_CANTOPEN)\nDescription: Unable to open the database file",
                      e.getMessage().str());
        }
        EXPECT_FALSE(db.isOpen());
    }
    // Once the folder is there, the next statement opens and sets up the file.
    fs::create_directories(dir);
    EXPECT_EQ(L"AccessLog;VersionHistory;", tableNames(db));
}

TEST(SqliteDatabaseTest, OpeningAnExistingFileAddsTheTinPointIndexOnlyWhenMissing) {
    struct Case {
        const char* name;
        const char* setup;
        bool indexAfter;
    };
    const Case cases[] = {
        {"no TinPoint", "CREATE TABLE Other (A INTEGER);", false},
        {"TinPoint without index", kTinPointTable, true},
        {"index present",
         "CREATE TABLE TinPoint (Id INTEGER PRIMARY KEY, TinSurfaceLevel_Id INTEGER, NodeId INTEGER);"
         "CREATE UNIQUE INDEX IX_TinPoint_NodeId ON TinPoint(TinSurfaceLevel_Id);",
         true},
    };
    for (const Case& c : cases) {
        const fs::path file = zultest::FreshDir() / "tin.db";
        runOnFile(file, c.setup);
        SqliteDatabase db(zultest::W(file), false);
        EXPECT_EQ(c.indexAfter, db.indexExists(L"IX_TinPoint_NodeId")) << c.name;
        // An index already there is left as it was.
        if (std::string(c.name) == "index present") {
            EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM sqlite_master WHERE sql LIKE '%(TinSurfaceLevel_Id)'"));
        }
    }
}

TEST(SqliteDatabaseTest, DuplicateTinNodesAreTracedAndTheJobStillOpens) {
    const fs::path file = zultest::FreshDir() / "dup.db";
    runOnFile(file, (std::string(kTinPointTable) +
                     "INSERT INTO TinPoint (TinSurfaceLevel_Id, NodeId) VALUES (1, 7), (1, 7), (2, 7);")
                        .c_str());
    zul_trace::CLogCapture log;
    SqliteDatabase db(zultest::W(file), false);
    EXPECT_EQ(3, scalar(db, L"SELECT count(*) FROM TinPoint"));
    EXPECT_TRUE(db.isOpen());
    EXPECT_FALSE(db.indexExists(L"IX_TinPoint_NodeId"));
    EXPECT_EQ(1u, log.Count(L"UNIQUE constraint failed: TinPoint.TinSurfaceLevel_Id, TinPoint.NodeId"));
}

TEST(SqliteDatabaseTest, ProbesBindTheName) {
    SqliteDatabase db(L":memory:", true);
    EXPECT_TRUE(db.tableExists(L"VersionHistory"));
    EXPECT_FALSE(db.tableExists(L"versionhistory "));
    EXPECT_FALSE(db.tableExists(L"x' or '1'='1"));
    EXPECT_FALSE(db.indexExists(L"VersionHistory"));
    EXPECT_FALSE(db.hasTinSurfaceLod());
    db.execute("CREATE TABLE TinSurfaceLod (Id INTEGER PRIMARY KEY);");
    EXPECT_TRUE(db.hasTinSurfaceLod());
}

TEST(SqliteDatabaseTest, PrepareFailuresCarryTheSql) {
    SqliteDatabase db(L":memory:", true);
    try {
        std::unique_ptr<SqliteTable> rs(db.prepare(L"SELEC 1"));
        FAIL();
    } catch (const SqliteException& e) {
        EXPECT_EQ(1, e.getResultCode());
        EXPECT_EQ(L"SQLite Error\nError code: 1 (SQLITE_ERROR)\nDescription: SQL error or missing database\nSQL: SELEC 1",
                  e.getMessage().str());
    }
}

TEST(SqliteDatabaseTest, CloseAndDeleteRemovesTheFile) {
    const fs::path file = zultest::FreshDir() / "gone.db";
    SqliteDatabase db(zultest::W(file), true);
    db.getHandle();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(db.closeAndDelete());
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(db.closeAndDelete());
}

TEST(SqliteDatabaseTest, RethrowPassesTheExceptionBeingHandledOn) {
    SqliteDatabase db(L":memory:", true);
    try {
        try {
            throw StreamException(6);
        } catch (...) {
            db.rethrow();
        }
    } catch (const StreamException& e) {
        EXPECT_EQ(6, e.getCode());
    }
}

TEST(SqliteDatabaseTest, WaitsForAnotherConnectionsWriteLock) {
    const fs::path file = zultest::FreshDir() / "shared.db";
    SqliteDatabase db(zultest::W(file), true);
    db.getHandle();
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO VersionHistory VALUES (2, 0, 0);", nullptr,
                                      nullptr, nullptr));
    std::thread releaser([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    // Without a busy handler this fails at once with "database is locked".
    EXPECT_NO_THROW(db.execute("INSERT INTO VersionHistory VALUES (3, 0, 0);"));
    releaser.join();
    sqlite3_close(other);
    EXPECT_EQ(3, scalar(db, L"SELECT count(*) FROM VersionHistory"));
}

TEST(SqliteDatabaseTest, SpatialIndexesAndSerializedConnectionsAreAvailable) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE VIRTUAL TABLE TinNode_index USING rtree(Id, MinC1, MaxC1, MinC2, MaxC2, MinC3, MaxC3);"
               "INSERT INTO TinNode_index VALUES (1, 0, 10, 0, 10, 0, 1), (2, 20, 30, 20, 30, 0, 1);");
    EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM TinNode_index WHERE MaxC1 >= 5 AND MinC1 <= 15"));
    EXPECT_NE(0, sqlite3_threadsafe());
    // A connection opened in serialized mode carries its own mutex.
    EXPECT_NE(nullptr, sqlite3_db_mutex(db.getHandle()));
}
