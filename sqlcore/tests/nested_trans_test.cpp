// Nested transactions over transactions and savepoints.
#include <gtest/gtest.h>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/nested_trans.h"
#include "sqlcore/sql_layer.h"
#include "test_support.h"

using sqltest::TestDb;

namespace {
int cmd(unsigned code, sqlite3* db) {
    int out = -99;
    EXPECT_EQ(1, DbRegistMan(code, db, &out, nullptr));
    return out;
}
} // namespace

TEST(NestedTransactions, BeginsCommitsAndRollbacks) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table n(x)"));
    sqltest::StatementLog stmts(t.db());
    EXPECT_EQ(1, cmd(DBREG_NESTED_BEGIN, t.db()));
    EXPECT_EQ(2, cmd(DBREG_NESTED_BEGIN, t.db()));
    EXPECT_EQ(3, cmd(DBREG_NESTED_BEGIN, t.db()));
    const std::vector<std::string> begins = {"begin transaction", "savepoint SPO1", "savepoint SPO2"};
    EXPECT_EQ(begins, stmts.statements);
    EXPECT_EQ(3, cmd(DBREG_NESTED_LEVEL, t.db()));
    const char* name = nullptr;
    ASSERT_TRUE(db_innermost_savepoint_name(t.db(), &name));
    EXPECT_STREQ("SPO2", name);

    ASSERT_TRUE(t.exec("insert into n values (1)"));
    stmts.statements.clear();
    EXPECT_EQ(3, cmd(DBREG_NESTED_ROLLBACK, t.db())); // rollback to a savepoint keeps it open
    EXPECT_EQ(std::vector<std::string>{"rollback to savepoint SPO2;"}, stmts.statements);
    EXPECT_EQ(0, t.integer(L"select count(*) from n"));
    stmts.statements.clear();
    EXPECT_EQ(2, cmd(DBREG_NESTED_COMMIT, t.db()));
    EXPECT_EQ(std::vector<std::string>{"release savepoint SPO2"}, stmts.statements);
    EXPECT_EQ(1, cmd(DBREG_NESTED_COMMIT, t.db()));
    stmts.statements.clear();
    EXPECT_EQ(0, cmd(DBREG_NESTED_COMMIT, t.db()));
    EXPECT_EQ(std::vector<std::string>{"commit transaction"}, stmts.statements);
    stmts.statements.clear();
    EXPECT_EQ(0, cmd(DBREG_NESTED_COMMIT, t.db()));
    EXPECT_EQ(0, cmd(DBREG_NESTED_ROLLBACK, t.db()));
    EXPECT_TRUE(stmts.statements.empty());

    EXPECT_EQ(1, nestedTransactionBegin(t.db()));
    ASSERT_TRUE(t.exec("insert into n values (2)"));
    EXPECT_EQ(0, nestedTransactionRollback(t.db()));
    EXPECT_EQ(0, t.integer(L"select count(*) from n"));
}

TEST(NestedTransactions, PlainSavepointOpensLevelOne) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table p(x); SAVEPOINT outer_sp; insert into p values (1);"));
    EXPECT_EQ(1, db_transaction_level(t.db()));
    sqltest::StatementLog stmts(t.db());
    EXPECT_EQ(1, nestedTransactionRollback(t.db())); // rollback to it leaves level 1
    EXPECT_EQ(std::vector<std::string>{"rollback to savepoint outer_sp;"}, stmts.statements);
    ASSERT_TRUE(t.exec("insert into p values (2)"));
    EXPECT_EQ(0, nestedTransactionCommit(t.db()));
    EXPECT_EQ("release savepoint outer_sp", stmts.statements.back());
    EXPECT_EQ(2, t.integer(L"select x from p"));
}

TEST(NestedTransactions, FailedStepsKeepTheLevelAndTraceLines) {
    std::filesystem::path dir(zul_util::GetProgramDataDir().str());
    std::filesystem::create_directories(dir);
    zultest::WriteFileBytes(dir / "sqlite.ini", "[SQL-TRACE]\non-transaction=1\n");
    sqlLayerResetSwitches();
    sqlLayerReadIni();
    {
        TestDb t("traced.db");
        zul_trace::CLogCapture log;
        EXPECT_EQ(0, nestedTransactionCommit(t.db()));
        EXPECT_EQ(1u, log.Count(L"SQL: WARN: CANNOT COMMIT ON LEVEL: 0"));
        EXPECT_EQ(0, nestedTransactionRollback(t.db()));
        EXPECT_EQ(1u, log.Count(L"SQL: WRN: CANNOT ROLLBACK ON LEVEL: 0"));
        EXPECT_EQ(1, nestedTransactionBegin(t.db()));
        EXPECT_EQ(1u, log.Count(L"{DB:\"traced.db\"} LEVEL: 0; TRANSACTION-BEGIN"));
        EXPECT_EQ(1u, log.Count(L"{DB:\"traced.db\"} TRANSACTION IS STARTED; LEVEL: 1"));
        // A commit that the engine refuses leaves the level as it was.
        ASSERT_TRUE(
            t.exec("create table f(x integer primary key, y integer references f(x) deferrable initially deferred);"
                   "pragma foreign_keys = 1;"));
        EXPECT_EQ(1, db_transaction_level(t.db()));
        EXPECT_EQ(0, nestedTransactionCommit(t.db()));
        EXPECT_EQ(1u, log.Count(L"TRANSACTION IS COMMITED; LEVEL: 0"));
        ASSERT_TRUE(t.exec("pragma foreign_keys = 1;"));
        EXPECT_EQ(1, nestedTransactionBegin(t.db()));
        ASSERT_TRUE(t.exec("insert into f values (1, 5)"));
        EXPECT_EQ(1, nestedTransactionCommit(t.db()));
        EXPECT_EQ(1u, log.Count(L"FOREIGN KEY"));
        EXPECT_EQ(0, nestedTransactionRollback(t.db()));
        EXPECT_EQ(1u, log.Count(L"TRANSACTION IS REVERTED; LEVEL: 0"));
    }
    std::filesystem::remove(dir / "sqlite.ini");
    sqlLayerResetSwitches();
    sqlLayerReadIni();
}
