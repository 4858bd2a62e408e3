// The prepared-statement store: keys, reuse, give back, connection drop.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sqlcore/statement_store.h"
#include "test_support.h"

using sqltest::TestDb;

namespace {
std::u16string norm(const wchar_t* s) {
    std::u16string out;
    EXPECT_TRUE(statement_normalise(s, -1, &out));
    return out;
}
isql_statement* acquire(sqlite3* db, const wchar_t* sql) {
    stmt_text_ref ref{sql, -1};
    isql_statement* s = nullptr;
    if (!SatementStoreMan(3, reinterpret_cast<unsigned long>(db), reinterpret_cast<unsigned long>(&ref),
                          reinterpret_cast<unsigned long>(&s)))
        return nullptr;
    return s;
}
sqlite3_stmt* raw(isql_statement* s) {
    db_stmt_handle h;
    s->getHandle(h);
    return h.get();
}
} // namespace

TEST(StatementStore, NormalisedTextsShareOrSeparate) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    };
    const Case cases[] = {
        {L"SELECT * FROM T WHERE A = 1;", L"select *\r\nfrom t\nwhere a = 1", true},
        {L"select 1 -- note\n", L"select /* x */ 1", true},
        {L"select 'A'", L"select 'a'", false},
        {L"select a from t where name='x'", L"select a from t where code='x'", false},
        // Separators between words are kept as boundaries.
        {L"select a b from t", L"select ab from t", false},
        // Comment markers inside literals are text, not comments.
        {L"select '--x' from t", L"select '--y' from t", false},
        {L"select '/*' , 1 from t", L"select '/*' , 2 from t", false},
        {L"select 1; select 2", L"select 1 select 2", false},
        {L"select [A B] from t", L"select [A  B] from t", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.same, norm(c.a) == norm(c.b)) << sqltest::W(c.a).size();
}

TEST(StatementStore, PreparesOncePerTextAndHandsOutTheOldestIdleSlot) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table s(a, b)"));
    isql_statement* first = acquire(t.db(), L"select a from s where b = ?");
    ASSERT_TRUE(first);
    sqlite3_stmt* stmt1 = raw(first);
    first->release(false);
    isql_statement* again = acquire(t.db(), L"SELECT a FROM s WHERE b = ?;");
    ASSERT_TRUE(again);
    EXPECT_EQ(stmt1, raw(again)); // prepared once
    isql_statement* second = acquire(t.db(), L"select a from s where b = ?");
    ASSERT_TRUE(second);
    sqlite3_stmt* stmt2 = raw(second);
    EXPECT_NE(stmt1, stmt2); // in use at the same time: prepared twice
    second->release(false);
    again->release(false);
    isql_statement* next = acquire(t.db(), L"select a from s where b = ?");
    EXPECT_EQ(stmt1, raw(next)); // the smaller serial first
    next->release(false);
}

TEST(StatementStore, NeverHandsOneTextsStatementToAnother) {
    TestDb t;
    ASSERT_TRUE(t.exec("create table n(ab, a, b); insert into n values (1, 2, 3);"));
    EXPECT_EQ("1", t.text(L"select ab from n"));
    EXPECT_EQ("2", t.text(L"select a b from n")); // a aliased as b
    EXPECT_EQ("--x", t.text(L"select '--x' from n"));
    EXPECT_EQ("--y", t.text(L"select '--y' from n"));
}

TEST(StatementStore, GivenBackStatementsAreResetWithoutBindings) {
    TestDb t;
    isql_statement* s = acquire(t.db(), L"select ?");
    ASSERT_TRUE(s);
    sqlite3_bind_int(raw(s), 1, 99);
    s->release(false);
    isql_statement* again = acquire(t.db(), L"select ?");
    sqlite3_stmt* st = raw(again);
    {
        db_stmt_handle h;
        again->getHandle(h);
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
        EXPECT_EQ(SQLITE_NULL, sqlite3_column_type(st, 0));
        sqlite3_reset(st);
    }
    again->release(false);
}

TEST(StatementStore, FailuresAndCommands) {
    TestDb t;
    EXPECT_EQ(nullptr, acquire(t.db(), L"-- only a comment"));
    EXPECT_EQ(nullptr, acquire(t.db(), L"select from where"));
    EXPECT_FALSE(SatementStoreMan(1, 0, 0, 0)); // already initialised
    EXPECT_FALSE(SatementStoreMan(99, 0, 0, 0));
    EXPECT_TRUE(SatementStoreMan(4, reinterpret_cast<unsigned long>(t.db()), 0, 0));
    // Two statements: only the first is prepared.
    EXPECT_EQ("1", t.text(L"select 1; select 2"));
    // Non-ASCII text is prepared in full.
    EXPECT_EQ("\xC3\xA9t\xC3\xA9", t.text(L"select '\u00E9t\u00E9'"));
}

TEST(StatementStore, DroppingAConnectionFinalisesInUseStatementsOnRelease) {
    TestDb t;
    isql_statement* busy = acquire(t.db(), L"select 7");
    ASSERT_TRUE(busy);
    EXPECT_TRUE(SatementStoreMan(4, reinterpret_cast<unsigned long>(t.db()), 0, 0));
    EXPECT_TRUE(raw(busy)); // still usable by its holder
    busy->release(false);
    // Not put back into any pool: the next acquisition prepares afresh.
    isql_statement* fresh = acquire(t.db(), L"select 7");
    ASSERT_TRUE(fresh);
    fresh->release(false);
}

TEST(StatementStore, HandleCopiesHoldTheMutexTwice) {
    TestDb t;
    isql_statement* s = acquire(t.db(), L"select 1");
    ASSERT_TRUE(s);
    sqlite3_mutex* m = sqlite3_db_mutex(t.db());
    {
        db_stmt_handle a;
        s->getHandle(a);
        db_stmt_handle b(a);
        EXPECT_TRUE(b);
        std::atomic<bool> got{false};
        std::thread([&] {
            if (sqlite3_mutex_try(m) == SQLITE_OK) {
                got = true;
                sqlite3_mutex_leave(m);
            }
        }).join();
        EXPECT_FALSE(got.load());
    }
    t.handle.release();
    std::atomic<bool> got{false};
    std::thread([&] {
        if (sqlite3_mutex_try(m) == SQLITE_OK) {
            got = true;
            sqlite3_mutex_leave(m);
        }
    }).join();
    EXPECT_TRUE(got.load());
    s->release(false);
}

// A thread remembers the keys of the texts it used; past what it keeps it starts afresh, and
// a text worked out again still finds its pooled statement and no other text's.
TEST(StatementStore, ManyTextsKeepTheirOwnStatements) {
    TestDb t;
    isql_statement* first = acquire(t.db(), L"select 'first'");
    ASSERT_TRUE(first);
    sqlite3_stmt* kept = raw(first);
    first->release(false);
    for (int i = 0; i < 1500; ++i) {
        const std::wstring sql = L"select " + std::to_wstring(i);
        isql_statement* s = acquire(t.db(), sql.c_str());
        ASSERT_TRUE(s) << i;
        sqlite3_stmt* st = raw(s);
        {
            db_stmt_handle h;
            s->getHandle(h);
            ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
            EXPECT_EQ(i, sqlite3_column_int(st, 0));
            sqlite3_reset(st);
        }
        s->release(false);
    }
    isql_statement* again = acquire(t.db(), L"SELECT 'first';");
    ASSERT_TRUE(again);
    EXPECT_EQ(kept, raw(again));
    again->release(false);
    // A prefix of a remembered text is a text of its own.
    stmt_text_ref ref{L"select 12345", 9};
    isql_statement* prefix = nullptr;
    ASSERT_TRUE(SatementStoreMan(3, reinterpret_cast<unsigned long>(t.db()), reinterpret_cast<unsigned long>(&ref),
                                 reinterpret_cast<unsigned long>(&prefix)));
    sqlite3_stmt* st = raw(prefix);
    {
        db_stmt_handle h;
        prefix->getHandle(h);
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
        EXPECT_EQ(12, sqlite3_column_int(st, 0));
        sqlite3_reset(st);
    }
    prefix->release(false);
}
