// Statements remember the pin of their database between calls; whatever happens to the
// connection in between (closed, reopened, replaced, on this thread or another), a call
// holds the engine mutex exactly when a fresh pin of the connection would.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_statement.h"
#include "zultest/zultest.h"

using namespace SQLite;
using Text = zul_text::CZulStringT<wchar_t>;
namespace fs = std::filesystem;

namespace {

sqlite3_mutex* engine_mutex(const CDbConnection& c) {
    db_handle h = c.Pin_DB_Handle();
    return h ? sqlite3_db_mutex(static_cast<sqlite3*>(static_cast<void*>(h))) : nullptr;
}

// True when another thread cannot take the mutex right now.
bool held_elsewhere(sqlite3_mutex* m) {
    bool busy = false;
    std::thread([&] {
        if (sqlite3_mutex_try(m) == SQLITE_OK) sqlite3_mutex_leave(m);
        else busy = true;
    }).join();
    return busy;
}

class PinProbe : public CSqlSelectFoItr {
public:
    using CSqlSelectFoItr::CSqlSelectFoItr;
    // What one call's pin holds: (the statement's own database, the mutex m seen as held).
    std::pair<bool, bool> pinOf(sqlite3_mutex* m) const {
        CallPin pin(*this);
        return {pin.holdsOwn(), m && held_elsewhere(m)};
    }
};

fs::path make_db(const char* name, int rows) {
    fs::path p = zultest::FreshDir() / name;
    CDbConnection c;
    EXPECT_TRUE(c.open(p.wstring().c_str(), false, false));
    EXPECT_TRUE(c.executeSqlScript("create table t(a integer);"));
    EXPECT_TRUE(c.transaction_begin());
    CSqlStatementBase ins(c);
    EXPECT_TRUE(ins.prepare(L"insert into t(a) values (?)"));
    bool hasRow = false;
    for (int i = 1; i <= rows; ++i) EXPECT_TRUE(ins.bindParameter(0, i) && ins.doStep(hasRow));
    ins.closeAndClean();
    EXPECT_TRUE(c.transaction_commit());
    return p;
}

} // namespace

TEST(StatementPin, CallsHoldTheMutexOnlyWhileTheConnectionStaysAsItWas) {
    // A close through the registry number alone leaves the connection object holding
    // the closed database, which its pin still enters, as before.
    struct Case {
        const char* what;
        // Runs between the calls, on another thread; gets the connection and a second file.
        std::function<void(CDbConnection&, const fs::path&)> change;
        bool ownHeld;   // the statement's own database is pinned afterwards
        bool otherHeld; // the connection's database after the change is pinned
    };
    const Case cases[] = {
        {"nothing", [](CDbConnection&, const fs::path&) {}, true, true},
        {"closed", [](CDbConnection& c, const fs::path&) { c.close(); }, false, false},
        {"reopened on another file",
         [](CDbConnection& c, const fs::path& other) { EXPECT_TRUE(c.open(other.wstring().c_str(), false, false)); },
         false, true},
        {"replaced by a closed connection", [](CDbConnection& c, const fs::path&) { c = CDbConnection(); }, false,
         false},
        {"closed through its registry number",
         [](CDbConnection& c, const fs::path&) {
             db_handle h = c.Pin_DB_Handle();
             int number = h.getDescriptor();
             h.release();
             EXPECT_TRUE(db_close(number));
         },
         true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path first = make_db("first.db", 3), second = make_db("second.db", 1);
        CDbConnection conn;
        ASSERT_TRUE(conn.open(first.wstring().c_str(), false, false));
        sqlite3_mutex* own = engine_mutex(conn);
        ASSERT_NE(own, nullptr);
        PinProbe cursor(conn);
        ASSERT_TRUE(cursor.open(Text(L"select a from t order by a")));
        // The first call pins through the connection, the second through what it remembered.
        EXPECT_EQ(cursor.pinOf(own), std::make_pair(true, true));
        EXPECT_EQ(cursor.pinOf(own), std::make_pair(true, true));
        EXPECT_FALSE(held_elsewhere(own));

        std::thread([&] { k.change(conn, second); }).join();
        sqlite3_mutex* after = engine_mutex(conn);
        // The closed connection's memory stays while the cursor's statement lives, so its
        // mutex can still be looked at.
        EXPECT_EQ(cursor.pinOf(own).first, k.ownHeld);
        if (after == own) {
            EXPECT_EQ(cursor.pinOf(own).second, k.ownHeld);
        } else {
            EXPECT_FALSE(cursor.pinOf(own).second);
            EXPECT_EQ(after != nullptr && cursor.pinOf(after).second, k.otherHeld);
        }
        // And nothing stays held once the calls are over.
        EXPECT_FALSE(held_elsewhere(own));
        if (k.ownHeld) {
            int a = 0;
            ASSERT_TRUE(cursor.moveToNext());
            EXPECT_TRUE(cursor.getFieldValue(a, 0));
            EXPECT_EQ(a, 2);
        }
    }
}

TEST(StatementPin, CursorAndWriterShareAConnectionAcrossThreads) {
    const fs::path path = make_db("shared.db", 3000);
    CDbConnection conn;
    ASSERT_TRUE(conn.open(path.wstring().c_str(), false, false));
    ASSERT_TRUE(conn.executeSqlScript("create table log(n integer);"));
    std::atomic<bool> reading{true};
    int written = 0;
    std::thread writer([&] {
        CSqlStatementBase ins(conn);
        ASSERT_TRUE(ins.prepare(L"insert into log(n) values (?)"));
        bool hasRow = false;
        // Each insert pins the connection between two steps of the cursor on the other thread.
        while (reading.load() || written < 50) {
            if (!ins.bindParameter(0, written) || !ins.doStep(hasRow)) break;
            ++written;
        }
    });
    int rows = 0;
    long long sum = 0;
    {
        CSqlSelectFoItr it(conn);
        ASSERT_TRUE(it.open(Text(L"select a from t")));
        for (; !it.isEof(); it.moveToNext()) {
            int a = 0;
            ASSERT_TRUE(it.getFieldValue(a, 0));
            sum += a;
            ++rows;
        }
    }
    reading = false;
    writer.join();
    EXPECT_EQ(rows, 3000);
    EXPECT_EQ(sum, 3000LL * 3001 / 2);
    CSqlSelectFoItr count(conn);
    int logged = -1;
    ASSERT_TRUE(count.open(Text(L"select count(*) from log")));
    ASSERT_TRUE(count.getFieldValue(logged, 0));
    EXPECT_EQ(logged, written);
}

TEST(StatementPin, ConnectionClosedByAnotherThreadBetweenSteps) {
    const fs::path path = make_db("closing.db", 100);
    CDbConnection conn;
    ASSERT_TRUE(conn.open(path.wstring().c_str(), false, false));
    sqlite3_mutex* own = engine_mutex(conn);
    PinProbe it(conn);
    ASSERT_TRUE(it.open(Text(L"select a from t order by a")));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(it.moveToNext());
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        conn.close();
        closed = true;
    });
    // Steps racing the close: each runs either under the connection's pin or, once the
    // close began, without one; none touches freed memory.
    int steps = 0;
    while (!closed.load() && steps < 80) {
        it.moveToNext();
        ++steps;
    }
    closer.join();
    EXPECT_FALSE(conn.isOpen());
    EXPECT_EQ(it.pinOf(own), std::make_pair(false, false));
}
