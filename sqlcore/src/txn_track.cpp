// Shadow savepoint stack fed by an authorizer and by step results.
#include "txn_track.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "sqlcore/db_regist.h"

namespace txn_track {
namespace {

enum OpKind { opNone, opBegin, opCommit, opRollback, opSpBegin, opSpRelease, opSpRollback };

struct TxOp {
    OpKind kind = opNone;
    std::string name;
};

struct Savepoint {
    std::string name; // empty for the transaction opened by BEGIN
};

struct ConnTrack {
    // Guarded by the connection's engine mutex.
    std::vector<Savepoint> stack;
    std::unordered_map<sqlite3_stmt*, TxOp> ops;
    TxOp pending;
    int lastAction = 0;
};

// Never destroyed: the library's own shutdown runs among the static destructors.
std::mutex& g_lock_ref() {
    static auto* m = new std::mutex();
    return *m;
}
std::unordered_map<sqlite3*, std::shared_ptr<ConnTrack>>& g_tracks_ref() {
    static auto* m = new std::unordered_map<sqlite3*, std::shared_ptr<ConnTrack>>();
    return *m;
}
#define g_lock g_lock_ref()
#define g_tracks g_tracks_ref()

std::shared_ptr<ConnTrack> find(sqlite3* db) {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = g_tracks.find(db);
    return it == g_tracks.end() ? nullptr : it->second;
}

bool same_name(const std::string& a, const char* b) { return b && sqlite3_stricmp(a.c_str(), b) == 0; }

int authorizer(void* ud, int action, const char* a1, const char* a2, const char* dbName, const char*) {
    auto* t = static_cast<ConnTrack*>(ud);
    int previous = t->lastAction;
    t->lastAction = action;
    switch (action) {
    case SQLITE_TRANSACTION:
        t->pending.name.clear();
        if (same_name("BEGIN", a1)) t->pending.kind = opBegin;
        else if (same_name("COMMIT", a1)) t->pending.kind = opCommit;
        else if (same_name("ROLLBACK", a1)) t->pending.kind = opRollback;
        break;
    case SQLITE_SAVEPOINT:
        t->pending.name = a2 ? a2 : "";
        if (same_name("BEGIN", a1)) t->pending.kind = opSpBegin;
        else if (same_name("RELEASE", a1)) t->pending.kind = opSpRelease;
        else if (same_name("ROLLBACK", a1)) t->pending.kind = opSpRollback;
        break;
    case SQLITE_DELETE: {
        // A DELETE without WHERE would empty the table without visiting its rows,
        // and the row-change counters would miss them: IGNORE makes the engine
        // delete row by row. Not for the deletes a DROP codes, where IGNORE
        // would cancel the DROP.
        bool fromDrop = previous == SQLITE_DROP_TABLE || previous == SQLITE_DROP_TEMP_TABLE ||
                        previous == SQLITE_DROP_VIEW || previous == SQLITE_DROP_TEMP_VIEW ||
                        previous == SQLITE_DROP_VTABLE;
        bool internal = a1 && sqlite3_strnicmp(a1, "sqlite_", 7) == 0;
        if (!fromDrop && !internal && dbName && sqlite3_stricmp(dbName, "main") == 0) return SQLITE_IGNORE;
        break;
    }
    default: break;
    }
    return SQLITE_OK;
}

int find_savepoint(const ConnTrack& t, const std::string& name) {
    for (int i = static_cast<int>(t.stack.size()) - 1; i >= 0; --i)
        if (!t.stack[static_cast<size_t>(i)].name.empty() &&
            sqlite3_stricmp(t.stack[static_cast<size_t>(i)].name.c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

// Moves the stack after a step and tells the registry (31 began, 29 committed, 30 rolled back).
void after_step(sqlite3* db, sqlite3_stmt* stmt, int rc) {
    auto t = find(db);
    if (!t) return;
    if (t->ops.empty() && t->stack.empty()) return;
    bool autocommit = sqlite3_get_autocommit(db) != 0;
    unsigned report = 0;
    auto it = t->ops.find(stmt);
    if (it != t->ops.end() && rc == SQLITE_DONE) {
        const TxOp& op = it->second;
        switch (op.kind) {
        case opBegin:
            if (!autocommit && t->stack.empty()) {
                t->stack.push_back(Savepoint{});
                report = DBREG_TXN_STARTED;
            }
            break;
        case opCommit:
            if (autocommit) {
                t->stack.clear();
                report = DBREG_TXN_COMMITTED;
            }
            break;
        case opRollback:
            if (autocommit) {
                t->stack.clear();
                report = DBREG_TXN_REVERTED;
            }
            break;
        case opSpBegin:
            t->stack.push_back(Savepoint{op.name});
            report = DBREG_TXN_STARTED;
            break;
        case opSpRelease: {
            int i = find_savepoint(*t, op.name);
            if (i >= 0) t->stack.resize(static_cast<size_t>(i));
            report = DBREG_TXN_COMMITTED;
            break;
        }
        case opSpRollback: {
            int i = find_savepoint(*t, op.name);
            if (i >= 0) t->stack.resize(static_cast<size_t>(i) + 1);
            report = DBREG_TXN_REVERTED;
            break;
        }
        default: break;
        }
    }
    if (autocommit && !t->stack.empty()) {
        // The engine ended the transaction on its own (an error rolled it back).
        t->stack.clear();
        if (!report) report = DBREG_TXN_REVERTED;
    }
    if (report) DbRegistMan(report, db, nullptr, nullptr);
}

} // namespace

void attach(sqlite3* db) {
    if (!db) return;
    auto t = std::make_shared<ConnTrack>();
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_tracks[db] = t;
    }
    sqlite3_set_authorizer(db, authorizer, t.get());
}

void detach(sqlite3* db) {
    if (!db) return;
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (m) sqlite3_mutex_enter(m);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    std::shared_ptr<ConnTrack> keep;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_tracks.find(db);
        if (it != g_tracks.end()) {
            keep = it->second;
            g_tracks.erase(it);
        }
    }
    if (m) sqlite3_mutex_leave(m);
}

bool attached(sqlite3* db) { return find(db) != nullptr; }

int prepare(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail) {
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (m) sqlite3_mutex_enter(m);
    auto t = find(db);
    if (t) {
        t->pending = TxOp{};
        t->lastAction = 0;
    }
    int rc = sqlite3_prepare_v2(db, sql, bytes, stmt, tail);
    if (t && rc == SQLITE_OK && *stmt) {
        if (t->pending.kind != opNone) t->ops[*stmt] = t->pending;
        else t->ops.erase(*stmt);
        t->pending = TxOp{};
    }
    if (m) sqlite3_mutex_leave(m);
    return rc;
}

namespace {
[[gnu::always_inline]] inline int step_under_mutex(sqlite3_stmt* stmt, bool resetAtEnd) {
    sqlite3* db = sqlite3_db_handle(stmt);
    int rc = sqlite3_step(stmt);
    // A step that yields a row neither opens nor ends a transaction, and neither does
    // a finished write inside a transaction that is still open (transaction control
    // statements count as read-only).
    bool quiet = rc == SQLITE_ROW || (!sqlite3_stmt_readonly(stmt) && db && !sqlite3_get_autocommit(db));
    if (db && !quiet) after_step(db, stmt, rc);
    if (resetAtEnd && rc == SQLITE_DONE) sqlite3_reset(stmt); // a finished run resets without error
    return rc;
}
} // namespace

int step_locked(sqlite3_stmt* stmt, bool resetAtEnd) { return step_under_mutex(stmt, resetAtEnd); }

int step(sqlite3_stmt* stmt, bool resetAtEnd) {
    sqlite3* db = sqlite3_db_handle(stmt);
    sqlite3_mutex* m = db ? sqlite3_db_mutex(db) : nullptr;
    if (m) sqlite3_mutex_enter(m);
    int rc = step_under_mutex(stmt, resetAtEnd);
    if (m) sqlite3_mutex_leave(m);
    return rc;
}

int finalize(sqlite3_stmt* stmt) {
    if (!stmt) return SQLITE_OK;
    sqlite3* db = sqlite3_db_handle(stmt);
    sqlite3_mutex* m = db ? sqlite3_db_mutex(db) : nullptr;
    if (m) sqlite3_mutex_enter(m);
    if (auto t = find(db)) t->ops.erase(stmt);
    if (m) sqlite3_mutex_leave(m);
    // Outside the mutex: the last statement of a closed connection frees the connection,
    // its mutex with it.
    return sqlite3_finalize(stmt);
}

int level(sqlite3* db) {
    if (!db) return 0;
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (m) sqlite3_mutex_enter(m);
    int result;
    if (sqlite3_get_autocommit(db)) {
        result = 0;
    } else if (auto t = find(db)) {
        result = t->stack.empty() ? 1 : static_cast<int>(t->stack.size());
    } else {
        result = 1;
    }
    if (m) sqlite3_mutex_leave(m);
    return result;
}

bool innermost(sqlite3* db, std::string& name) {
    if (!db) return false;
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (m) sqlite3_mutex_enter(m);
    bool found = false;
    if (!sqlite3_get_autocommit(db)) {
        if (auto t = find(db)) {
            if (!t->stack.empty() && !t->stack.back().name.empty()) {
                name = t->stack.back().name;
                found = true;
            }
        }
    }
    if (m) sqlite3_mutex_leave(m);
    return found;
}

int exec(sqlite3* db, const char* sql, std::string* errmsg) {
    if (!db || !sql) return SQLITE_MISUSE;
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (m) sqlite3_mutex_enter(m);
    int rc = SQLITE_OK;
    const char* rest = sql;
    while (rest && *rest) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        rc = prepare(db, rest, -1, &stmt, &tail);
        if (rc != SQLITE_OK) {
            if (errmsg) *errmsg = sqlite3_errmsg(db);
            break;
        }
        rest = tail;
        if (!stmt) continue; // white space or a comment
        do {
            rc = step(stmt);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            if (errmsg) *errmsg = sqlite3_errmsg(db);
            finalize(stmt);
            break;
        }
        rc = finalize(stmt);
        if (rc != SQLITE_OK) {
            if (errmsg) *errmsg = sqlite3_errmsg(db);
            break;
        }
    }
    if (m) sqlite3_mutex_leave(m);
    return rc;
}

} // namespace txn_track
