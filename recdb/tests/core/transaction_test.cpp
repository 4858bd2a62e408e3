// Nested savepoint transactions, their states, and their use from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "recdb_test_support.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul::dbsdk;
using recdb_test::StatementLog;
using Statements = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override { db.execute("CREATE TABLE W (V INTEGER);"); }
    void insert(int v) { db.execute(("INSERT INTO W VALUES (" + std::to_string(v) + ");").c_str()); }
    int rows() {
        std::unique_ptr<SqliteTable> rs(db.prepare(L"SELECT count(*) FROM W"));
        rs->step();
        return rs->getInt(0);
    }

    SqliteDatabase db{L":memory:", true};
};

std::wstring transactionMessage(ITransaction& t, bool commit) {
    try {
        if (commit) t.commit();
        else t.rollback();
    } catch (const TransactionException& e) {
        return e.getMessage().str();
    }
    return L"no exception";
}

class RecordingObserver : public ITransactionObserver {
public:
    void transactionBegun(ITransaction& t) override { events += "begun" + std::to_string(t.getLevel()) + ";"; }
    void transactionCommitted(ITransaction& t) override {
        events += "committed" + std::to_string(t.getLevel()) + ";";
    }
    void transactionRolledBack(ITransaction& t) override {
        events += "rolledback" + std::to_string(t.getLevel()) + ";";
    }
    std::string events;
};

} // namespace

TEST(TransactionFileTest, BeginAndCommitStoreTheChangeInTheFile) {
    const fs::path file = zultest::FreshDir() / "t.db";
    SqliteDatabase db(zultest::W(file), true);
    StatementLog log(db.getHandle());
    Transaction t = db.beginTransaction();
    EXPECT_EQ(eTransactionActive, t->getState());
    EXPECT_EQ(0, t->getLevel());
    db.execute("INSERT INTO VersionHistory VALUES (9, 9, 9);");
    t->commit();
    EXPECT_EQ(eTransactionCommited, t->getState());
    EXPECT_EQ((Statements{"SAVEPOINT Trans_0;", "INSERT INTO VersionHistory VALUES (9, 9, 9);",
                          "RELEASE SAVEPOINT Trans_0;"}),
              log.statements());

    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &other));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "SELECT count(*) FROM VersionHistory WHERE Major = 9", -1, &st, nullptr);
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
    EXPECT_EQ(1, sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(other);
}

TEST_F(TransactionTest, RollingBackTheOuterUndoesACommittedInner) {
    StatementLog log(db.getHandle());
    Transaction outer = db.beginTransaction();
    insert(1);
    Transaction inner = db.beginTransaction();
    EXPECT_EQ(1, inner->getLevel());
    insert(2);
    inner->commit();
    outer->rollback();
    EXPECT_EQ(eTransactionCommited, inner->getState());
    EXPECT_EQ(eTransactionRolledBack, outer->getState());
    EXPECT_EQ(0, rows());
    EXPECT_EQ((Statements{"SAVEPOINT Trans_0;", "INSERT INTO W VALUES (1);", "SAVEPOINT Trans_1;",
                          "INSERT INTO W VALUES (2);", "RELEASE SAVEPOINT Trans_1;", "ROLLBACK TO SAVEPOINT Trans_0;",
                          "RELEASE SAVEPOINT Trans_0;", "SELECT count(*) FROM W"}),
              log.statements());
}

TEST_F(TransactionTest, AnInnerOneStillActiveFollowsItsOuter) {
    Transaction outer = db.beginTransaction();
    Transaction inner = db.beginTransaction();
    Transaction innermost = db.beginTransaction();
    insert(1);
    outer->rollback();
    EXPECT_EQ(eTransactionRolledBack, inner->getState());
    EXPECT_EQ(eTransactionRolledBack, innermost->getState());
    EXPECT_EQ(L"commit transaction with state eTransactionRolledBack", transactionMessage(*inner, true));
    EXPECT_EQ(0, rows());

    Transaction outer2 = db.beginTransaction();
    EXPECT_EQ(0, outer2->getLevel());
    Transaction inner2 = db.beginTransaction();
    insert(2);
    StatementLog log(db.getHandle());
    outer2->commit();
    EXPECT_EQ(eTransactionCommited, inner2->getState());
    inner2->commit(); // already released with its outer: nothing runs
    EXPECT_EQ(L"rollback transaction with state eTransactionCommited", transactionMessage(*inner2, false));
    EXPECT_EQ((Statements{"RELEASE SAVEPOINT Trans_0;"}), log.statements());
    EXPECT_EQ(1, rows());
}

TEST_F(TransactionTest, ReleasingTheLastHandleRollsAnActiveOneBack) {
    StatementLog log(db.getHandle());
    {
        Transaction t = db.beginTransaction();
        insert(1);
        Transaction copy = t;
    }
    EXPECT_EQ(0, rows());
    EXPECT_EQ((Statements{"SAVEPOINT Trans_0;", "INSERT INTO W VALUES (1);", "ROLLBACK TO SAVEPOINT Trans_0;",
                          "RELEASE SAVEPOINT Trans_0;", "SELECT count(*) FROM W"}),
              log.statements());
    log.clear();
    {
        Transaction committed = db.beginTransaction();
        committed->commit();
        Transaction rolledBack = db.beginTransaction();
        rolledBack->rollback();
        rolledBack->rollback(); // a second one does nothing
    }
    EXPECT_EQ((Statements{"SAVEPOINT Trans_0;", "RELEASE SAVEPOINT Trans_0;", "SAVEPOINT Trans_0;",
                          "ROLLBACK TO SAVEPOINT Trans_0;", "RELEASE SAVEPOINT Trans_0;"}),
              log.statements());
    // A new outermost one after all that still commits.
    Transaction t = db.beginTransaction();
    insert(3);
    t->commit();
    EXPECT_EQ(1, rows());
}

TEST_F(TransactionTest, ABeginAfterACommittedButHeldOneNestsUnderTheNearestActive) {
    Transaction outer = db.beginTransaction();
    Transaction committed = db.beginTransaction();
    committed->commit();
    StatementLog log(db.getHandle());
    Transaction next = db.beginTransaction();
    EXPECT_EQ(1, next->getLevel());
    EXPECT_EQ((Statements{"SAVEPOINT Trans_1;"}), log.statements());
    insert(1);
    // The committed sibling going first must not cut the later one off its outer.
    committed.reset();
    Transaction deeper = db.beginTransaction();
    EXPECT_EQ(2, deeper->getLevel());
    outer->rollback();
    EXPECT_EQ(eTransactionRolledBack, next->getState());
    EXPECT_EQ(eTransactionRolledBack, deeper->getState());
    EXPECT_EQ(0, rows());
}

TEST_F(TransactionTest, TheObserverHearsEachStep) {
    RecordingObserver observer;
    Transaction outer = db.beginTransaction(&observer);
    Transaction inner = db.beginTransaction(&observer);
    inner->commit();
    outer->rollback();
    { Transaction dropped = db.beginTransaction(&observer); }
    EXPECT_EQ("begun0;begun1;committed1;rolledback0;begun0;rolledback0;", observer.events);
}

TEST_F(TransactionTest, AFailedBeginLeavesNoTransactionAndNoLock) {
    const fs::path dir = zultest::FreshDir() / "missing";
    SqliteDatabase broken(zultest::W(dir / "t.db"), true);
    EXPECT_THROW(broken.beginTransaction(), SqliteException);
    fs::create_directories(dir);
    std::atomic<bool> begun{false};
    std::thread other([&] {
        Transaction t = broken.beginTransaction();
        begun = t->getLevel() == 0 && t->getState() == eTransactionActive;
        t->commit();
    });
    other.join();
    EXPECT_TRUE(begun);
}

TEST_F(TransactionTest, AnotherThreadsBeginWaitsForTheOutermostToEnd) {
    Transaction mine = db.beginTransaction();
    insert(1);
    std::atomic<int> otherLevel{-1};
    std::thread other([&] {
        Transaction t = db.beginTransaction();
        otherLevel = t->getLevel();
        insert(2);
        t->rollback();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(-1, otherLevel.load()); // not nested into ours
    Transaction nested = db.beginTransaction();
    EXPECT_EQ(1, nested->getLevel());
    nested->commit();
    mine->commit();
    other.join();
    EXPECT_EQ(0, otherLevel.load());
    EXPECT_EQ(1, rows());
}

TEST_F(TransactionTest, ThreadsCommittingTheirOwnWorkDoNotMix) {
    constexpr int kThreads = 4, kRounds = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < kThreads; ++n)
        threads.emplace_back([&, n] {
            for (int round = 0; round < kRounds; ++round) {
                try {
                    Transaction outer = db.beginTransaction();
                    Transaction inner = db.beginTransaction();
                    std::unique_ptr<SqliteTable> rs(db.prepare(L"INSERT INTO W VALUES (?)"));
                    rs->setInt(0, n);
                    if (rs->execute() != 1) ++failures;
                    // Every other round the inner work is dropped.
                    if (round % 2) inner->rollback();
                    else inner->commit();
                    outer->commit();
                } catch (const Exception&) {
                    ++failures;
                }
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(kThreads * kRounds / 2, rows());
}

TEST_F(TransactionTest, TheLastHandleMayGoOnAnotherThread) {
    Transaction t = db.beginTransaction();
    insert(1);
    std::thread([moved = std::move(t)]() mutable { moved.reset(); }).join();
    // The lock went with it: this thread and others begin afresh.
    std::thread([&] {
        Transaction again = db.beginTransaction();
        EXPECT_EQ(0, again->getLevel());
        again->commit();
    }).join();
    EXPECT_EQ(0, rows());
}

TEST_F(TransactionTest, ChangeCountsAndRowIdsBelongToTheirOwnStatement) {
    db.execute("CREATE TABLE R (Id INTEGER PRIMARY KEY, Owner INTEGER); "
               "INSERT INTO W VALUES (0), (0), (0), (0), (0);");
    constexpr int kRounds = 300;
    std::atomic<int> wrong{0};
    std::thread updater([&] {
        std::unique_ptr<SqliteTable> update(db.prepare(L"UPDATE W SET V = V + ?"));
        for (int i = 0; i < kRounds; ++i) {
            update->setInt(0, 1);
            if (update->execute() != 5) ++wrong;
        }
    });
    std::thread inserter([&] {
        std::unique_ptr<SqliteTable> insert(db.prepare(L"INSERT INTO R (Owner) VALUES (?)"));
        for (int i = 0; i < kRounds; ++i) {
            insert->setInt(0, i);
            const int64_t id = insert->executeInsert();
            std::unique_ptr<SqliteTable> check(db.prepare(L"SELECT Owner FROM R WHERE Id = ?"));
            check->setInt64(0, id);
            check->step();
            if (check->isEnd() || check->getInt(0) != i) ++wrong;
        }
    });
    updater.join();
    inserter.join();
    EXPECT_EQ(0, wrong.load());
    std::unique_ptr<SqliteTable> rs(db.prepare(L"SELECT min(V), max(V) FROM W"));
    rs->step();
    EXPECT_EQ(kRounds, rs->getInt(0));
    EXPECT_EQ(kRounds, rs->getInt(1));
}

TEST_F(TransactionTest, AStepWithItsChangeCountOrRowIdWaitsForTheDatabaseLock) {
    struct Case {
        const char* name;
        int64_t (*run)(SqliteTable&);
        int64_t result;
    };
    const Case cases[] = {
        {"execute", [](SqliteTable& t) -> int64_t { return t.execute(); }, 1},
        {"executeInsert", [](SqliteTable& t) { return t.executeInsert(); }, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SqliteTable> insert(db.prepare(L"INSERT INTO W VALUES (7)"));
        db.getLock().lock(); // as an outermost transaction of this thread would
        std::atomic<int64_t> result{-1};
        std::thread other([&] { result = c.run(*insert); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(-1, result.load()) << c.name;
        EXPECT_EQ(static_cast<int>(c.result) - 1, rows()) << c.name;
        db.getLock().unlock();
        other.join();
        EXPECT_EQ(c.result, result.load()) << c.name;
    }
}

TEST_F(TransactionTest, ReadsOfAnotherThreadDoNotWaitForATransaction) {
    Transaction mine = db.beginTransaction();
    std::atomic<int> seen{-1};
    std::thread reader([&] { seen = rows(); });
    reader.join(); // would hang if a read took the database's lock
    EXPECT_EQ(0, seen.load());
    mine->commit();
}

TEST(TransactionOpenTest, AConnectionIsSharedOnlyOnceItIsSetUp) {
    // Threads racing for the first statement all see the finished database.
    for (int round = 0; round < 20; ++round) {
        SqliteDatabase db(L":memory:", true);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int n = 0; n < 4; ++n)
            threads.emplace_back([&] {
                try {
                    std::unique_ptr<SqliteTable> rs(db.prepare(L"SELECT count(*) FROM VersionHistory"));
                    rs->step();
                    if (rs->getInt(0) != 1) ++wrong;
                    std::unique_ptr<SqliteTable> fk(db.prepare(L"PRAGMA foreign_keys"));
                    fk->step();
                    if (fk->getInt(0) != 1) ++wrong;
                } catch (const Exception&) {
                    ++wrong;
                }
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(0, wrong.load()) << round;
    }
}
