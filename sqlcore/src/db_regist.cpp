// Registry of open databases: numbers, hooks, change counters per level, listeners.
#include "sqlcore/db_regist.h"

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/nested_trans.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/statement_store.h"
#include "sqlcore/text_conv.h"
#include "db_pin.h"
#include "sql_log.h"
#include "txn_track.h"

namespace {

const char* const kSource = "db_regist";

// Keeps a connection's memory alive while handles point at it: an unfinished
// statement turns sqlite3_close_v2 into a deferred close.
struct conn_keeper {
    sqlite3_stmt* stmt = nullptr;
    explicit conn_keeper(sqlite3* db) { sqlite3_prepare_v2(db, "select 1", -1, &stmt, nullptr); }
    ~conn_keeper() { sqlite3_finalize(stmt); }
};

struct DbRegEntry {
    bool pendingEnd = false;
    uint32_t number = 0;
    bool releasePermitted = false;
    int commitCount = 0;
    int rollbackCount = 0;
    int schemaVersion = 0;
    std::map<int, std::pair<int, int>> levelCounters{{0, {0, 0}}};
    int currentLevel = 0;
    sqlite3* connection = nullptr;
    std::wstring folder;
    std::wstring fileName;
    std::map<int, std::unique_ptr<ITransactionEndListener>> commitListeners;
    std::map<int, std::unique_ptr<ITransactionEndListener>> endListeners;
    std::shared_ptr<transacted_objects_t> transactedObjects;
    // The level, its counters and the row ids are written by the row-change hook, which
    // runs under the connection's engine mutex; everything else touching them holds that
    // mutex too (taken before the registry lock), so the hook needs no lock of its own.
    std::unordered_map<std::thread::id, int64_t> lastInsertRowId;
    // The row-change hook's shortcuts to the last writer's row id and the current counters.
    std::thread::id lastRowIdThread;
    std::unordered_map<std::thread::id, int64_t>::iterator lastRowIdCache;
    std::pair<int, int>* currentCounters = nullptr;
    int currentCountersLevel = -1;
    std::shared_ptr<conn_keeper> keeper;
    ~DbRegEntry() {
        if (currentLevel != 0)
            zul_AssertFailed(kSource, __LINE__,
                             ("entry gone at transaction level " + std::to_string(currentLevel)).c_str());
    }
};
using EntryPtr = std::shared_ptr<DbRegEntry>;

struct DbRegistry {
    std::map<int, EntryPtr> byNumber;
    std::map<sqlite3*, EntryPtr> byConnection;
    ~DbRegistry() {
        if (!byNumber.empty() || !byConnection.empty()) zul_AssertFailed(kSource, __LINE__, L"");
    }
};

std::recursive_mutex& reg_lock() {
    static auto* m = new std::recursive_mutex();
    return *m;
}
unsigned g_state = 10; // DBREG_START running, DBREG_STOP stopped for good, 10 never started
// Never destroyed: the library's own shutdown runs among the static destructors.
std::shared_ptr<DbRegistry>& g_registry_ref() {
    static auto* p = new std::shared_ptr<DbRegistry>();
    return *p;
}
#define g_registry g_registry_ref()
std::atomic<uint32_t> g_numberCounter{0};
int g_listenerCounter = 0;

std::string narrow_name(const DbRegEntry& e) {
    const char* n = utf16_2_char(e.fileName.c_str(), static_cast<unsigned>(-1));
    return n ? n : "";
}

EntryPtr find_by_conn(sqlite3* db) {
    std::lock_guard<std::recursive_mutex> g(reg_lock());
    if (g_state != DBREG_START || !g_registry) return nullptr;
    auto it = g_registry->byConnection.find(db);
    if (it == g_registry->byConnection.end()) {
        if (!db) zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    return it->second;
}

EntryPtr find_by_number(int number) {
    std::lock_guard<std::recursive_mutex> g(reg_lock());
    if (g_state != DBREG_START || !g_registry) return nullptr;
    auto it = g_registry->byNumber.find(number);
    if (it == g_registry->byNumber.end()) {
        if (number == 0) zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    return it->second;
}

// Raises the counters to level L (a begin).
int raise_to(DbRegEntry& e, int L) {
    if (L < e.currentLevel || e.currentLevel < 0) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return -1;
    }
    while (e.currentLevel < L) {
        auto it = e.levelCounters.find(e.currentLevel);
        if (it == e.levelCounters.end()) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return -1;
        }
        int total = it->second.second;
        e.levelCounters[e.currentLevel + 1] = {0, total};
        ++e.currentLevel;
    }
    return L;
}

// Folds (commit) or drops (rollback) the counters down to level L.
void lower_to(DbRegEntry& e, int L, bool commit) {
    int c = e.currentLevel;
    if (L < 0 || c < L || !e.levelCounters.count(c) || !e.levelCounters.count(L)) {
        zul_AssertFailed(kSource, __LINE__,
                         ("no way down from level " + std::to_string(c) + " to " + std::to_string(L)).c_str());
        return;
    }
    if (commit && L < c) {
        int sum = 0;
        for (int k = L; k <= c; ++k) sum += e.levelCounters[k].first;
        int total = e.levelCounters[c].second;
        if ((L == 0 && sum != total) || sum > total)
            zul_AssertFailed(kSource, __LINE__,
                             ("change counts " + std::to_string(sum) + " of " + std::to_string(total)).c_str());
        e.levelCounters[L] = {sum, total};
    }
    e.currentLevel = L;
}

void add_changes(DbRegEntry& e, int count) {
    auto& c = e.levelCounters[e.currentLevel];
    e.currentCounters = &c; // map nodes stay put: the pointer lives as long as the level
    e.currentCountersLevel = e.currentLevel;
    c.first += count;
    c.second += count;
}

// Holds the engine mutex of an entry's connection, for reading or moving what the
// row-change hook writes; the keeper holds the connection's memory meanwhile. Nothing is
// held for an entry no longer registered: its hook is gone.
class hook_guard {
public:
    explicit hook_guard(const DbRegEntry& e) : m_keeper(keeper_of(e)), m_lock(m_keeper ? e.connection : nullptr) {}
private:
    static std::shared_ptr<conn_keeper> keeper_of(const DbRegEntry& e) {
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        return e.keeper;
    }
    std::shared_ptr<conn_keeper> m_keeper; // declared first: released after the mutex
    db_mutex_lock m_lock;
};

void notify(std::map<int, std::unique_ptr<ITransactionEndListener>>& listeners) {
    for (auto& kv : listeners)
        if (kv.second) kv.second->notify();
}

int db_commit_hook(void* arg) {
    DbRegistMan(DBREG_ENGINE_COMMIT, arg, nullptr, nullptr);
    return 0;
}
void db_rollback_hook(void* arg) { DbRegistMan(DBREG_ENGINE_ROLLBACK, arg, nullptr, nullptr); }

void db_update_hook(void* arg, int op, const char* dbName, const char* table, sqlite3_int64 rowid) {
    (void)table;
    auto* e = static_cast<DbRegEntry*>(arg);
    if (!dbName) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return;
    }
    if (!e || sqlite3_stricmp(dbName, "main") != 0) return;
    if (op == SQLITE_INSERT) {
        if (e->lastRowIdThread == std::this_thread::get_id()) e->lastRowIdCache->second = rowid;
        else {
            auto it = e->lastInsertRowId.insert_or_assign(std::this_thread::get_id(), rowid).first;
            e->lastRowIdThread = it->first;
            e->lastRowIdCache = it;
        }
    }
    if (e->currentCounters && e->currentCountersLevel == e->currentLevel) {
        ++e->currentCounters->first;
        ++e->currentCounters->second;
    } else {
        add_changes(*e, 1);
    }
}

int register_conn(sqlite3* db, const char* utf8Path) {
    db_mutex_lock lock(db);
    if (!lock.held()) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return 0;
    }
    auto e = std::make_shared<DbRegEntry>();
    e->number = ++g_numberCounter;
    e->connection = db;
    e->keeper = std::make_shared<conn_keeper>(db);
    std::wstring full;
    if (utf8Path && *utf8Path) {
        const wchar_t* w = utf8_2_utf16(utf8Path, static_cast<unsigned>(-1));
        full = w ? w : L"";
    }
    if (!full.empty()) {
        e->fileName = zul_util::GetFileName(full).str();
        e->folder = zul_util::GetParentFolder(full).str();
    }
    {
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (g_state != DBREG_START || !g_registry) return 0;
        auto& r = *g_registry;
        if (r.byConnection.count(db) || r.byNumber.count(static_cast<int>(e->number))) {
            zul_AssertFailed(kSource, __LINE__,
                             ("\"" + std::string(utf8Path ? utf8Path : "") + "\" is registered already").c_str());
            return 0;
        }
        r.byConnection[db] = e;
        r.byNumber[static_cast<int>(e->number)] = e;
    }
    sqlite3_commit_hook(db, db_commit_hook, db);
    sqlite3_rollback_hook(db, db_rollback_hook, db);
    sqlite3_update_hook(db, db_update_hook, e.get());
    int version = 0;
    if (DbRegistMan(DBREG_SCHEMA_VERSION, db, nullptr, &version)) e->schemaVersion = version;
    int level = db_transaction_level(db);
    if (level > 0) {
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        raise_to(*e, level);
    }
    bool ro = sqlite3_db_readonly(db, "main") == 1;
    zul_LogW(2, L"{DB:\"%ls\"; ALIAS:\"%ls\"} DATABASE IS OPENED; REG-NUM: %u; MODE: %ls", full.c_str(),
             e->fileName.c_str(), e->number, ro ? L"RO" : L"RW");
    return 1;
}

int unregister_conn(sqlite3* db) {
    EntryPtr e;
    {
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (g_state != DBREG_START || !g_registry) return 0;
        auto it = g_registry->byConnection.find(db);
        if (it == g_registry->byConnection.end()) return 0;
        e = it->second;
        g_registry->byConnection.erase(it);
        g_registry->byNumber.erase(static_cast<int>(e->number));
        if (g_registry->byConnection.size() != g_registry->byNumber.size()) zul_AssertFailed(kSource, __LINE__, L"");
    }
    db_pin_epoch_bump(); // pins remembered on this connection are taken afresh
    {
        db_mutex_lock lock(db);
        if (lock.held()) {
            sqlite3_commit_hook(db, nullptr, nullptr);
            sqlite3_rollback_hook(db, nullptr, nullptr);
            sqlite3_update_hook(db, nullptr, nullptr);
        }
    }
    SatementStoreMan(4, reinterpret_cast<unsigned long>(db), 0, 0);
    std::shared_ptr<conn_keeper> keeper;
    {
        db_mutex_lock lock(db);
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        e->currentLevel = 0; // a close inside a transaction rolls it back
        keeper.swap(e->keeper);
    }
    // Its statement is finalised under the connection's mutex, which is never waited
    // for while the registry lock is held.
    keeper.reset();
    return 1;
}

// The tracker's reports: the level after the event, read under the connection mutex.
int transaction_report(unsigned command, sqlite3* db) {
    EntryPtr e = find_by_conn(db);
    if (!e) return 0;
    db_mutex_lock lock(db);
    int L = db_transaction_level(db);
    const bool trace = sqlTraceSwitches().onTransaction > 0;
    if (command == DBREG_TXN_COMMITTED && L == 0) {
        bool ok = db_CheckPoint_When_WAL_Mode(db);
        if (ok && trace) {
            std::lock_guard<std::recursive_mutex> g(reg_lock());
            sql_log(sql_format("{DB:\"%s\"} WAL-CHECKPONT: OK", narrow_name(*e).c_str()));
        }
    }
    std::lock_guard<std::recursive_mutex> g(reg_lock());
    std::shared_ptr<transacted_objects_t> objects = e->transactedObjects;
    switch (command) {
    case DBREG_TXN_STARTED:
        if (L == 1) e->pendingEnd = true;
        raise_to(*e, L);
        if (trace) sql_log(sql_format("{DB:\"%s\"} TRANSACTION IS STARTED; LEVEL: %d", narrow_name(*e).c_str(), L));
        if (objects) objects->onTransaction(static_cast<int>(e->number), 0, L);
        break;
    case DBREG_TXN_COMMITTED:
        lower_to(*e, L, true);
        if (L == 0 && e->pendingEnd) {
            e->pendingEnd = false;
            notify(e->commitListeners);
            notify(e->endListeners);
        }
        if (trace) sql_log(sql_format("{DB:\"%s\"} TRANSACTION IS COMMITED; LEVEL: %d", narrow_name(*e).c_str(), L));
        if (objects) objects->onTransaction(static_cast<int>(e->number), 1, L);
        break;
    case DBREG_TXN_REVERTED:
        if (L == 0 && e->pendingEnd) {
            e->pendingEnd = false;
            notify(e->endListeners);
        }
        lower_to(*e, L, false);
        // A rollback to a savepoint keeps that level open but undoes its rows: they
        // no longer count, as with a whole rollback.
        if (L > 0 && e->currentLevel == L && e->levelCounters.count(L - 1))
            e->levelCounters[L] = {0, e->levelCounters[L - 1].second};
        if (trace) sql_log(sql_format("{DB:\"%s\"} TRANSACTION IS REVERTED; LEVEL: %d", narrow_name(*e).c_str(), L));
        if (objects) objects->onTransaction(static_cast<int>(e->number), 2, L);
        break;
    default: zul_AssertFailed(kSource, __LINE__, ("no transaction report " + std::to_string(command)).c_str()); break;
    }
    return 1;
}

int add_listener(sqlite3* db, ITransactionEndListener* l, int* id, bool commitOnly) {
    EntryPtr e = find_by_conn(db);
    if (!e || !l) return 0;
    std::unique_ptr<ITransactionEndListener> copy(l->clone());
    if (!copy) return 0;
    std::lock_guard<std::recursive_mutex> g(reg_lock());
    int newId = ++g_listenerCounter;
    auto& map = commitOnly ? e->commitListeners : e->endListeners;
    if (map.count(newId)) return 0;
    map[newId] = std::move(copy);
    if (id) *id = newId;
    return 1;
}

int remove_listener(sqlite3* db, intptr_t id, bool commitOnly) {
    EntryPtr e = find_by_conn(db);
    if (!e) return 0;
    std::unique_ptr<ITransactionEndListener> gone;
    std::lock_guard<std::recursive_mutex> g(reg_lock());
    auto& map = commitOnly ? e->commitListeners : e->endListeners;
    auto it = map.find(static_cast<int>(id));
    if (it != map.end()) {
        gone = std::move(it->second);
        map.erase(it);
    }
    return 1;
}

} // namespace

std::atomic<uint64_t> g_dbPinEpoch{0};

std::shared_ptr<void> db_regist_keeper(sqlite3* db) {
    std::lock_guard<std::recursive_mutex> g(reg_lock());
    if (g_state != DBREG_START || !g_registry) return nullptr;
    auto it = g_registry->byConnection.find(db);
    if (it == g_registry->byConnection.end()) return nullptr;
    return it->second->keeper;
}

extern "C" int DbRegistMan(unsigned command, void* a, void* b, void* c) {
    auto* db = static_cast<sqlite3*>(a);
    switch (command) {
    case DBREG_START: {
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (g_state != DBREG_STOP) {
            if (!g_registry) g_registry = std::make_shared<DbRegistry>();
            g_state = DBREG_START;
        }
        return g_state == DBREG_START ? 1 : 0;
    }
    case DBREG_STOP: {
        std::shared_ptr<DbRegistry> gone;
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        g_state = DBREG_STOP;
        gone.swap(g_registry);
        if (gone) {
            // Whatever is still open at shutdown is forgotten, not closed.
            for (auto& kv : gone->byNumber) kv.second->currentLevel = 0;
            gone->byNumber.clear();
            gone->byConnection.clear();
        }
        return 1;
    }
    case DBREG_REGISTER: return register_conn(db, static_cast<const char*>(b));
    case DBREG_UNREGISTER: return unregister_conn(db);
    case DBREG_SET_RELEASE_PERMITTED: {
        EntryPtr e = find_by_conn(db);
        if (!e) return 0;
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        e->releasePermitted = b != nullptr;
        return 1;
    }
    case DBREG_GET_RELEASE_PERMITTED: {
        EntryPtr e = find_by_conn(db);
        if (!e) return 0;
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (b) *static_cast<bool*>(b) = e->releasePermitted;
        return 1;
    }
    case DBREG_NESTED_BEGIN:
    case DBREG_NESTED_COMMIT:
    case DBREG_NESTED_ROLLBACK:
    case DBREG_NESTED_LEVEL: {
        if (!find_by_conn(db)) return 0;
        // Begin, commit and rollback are the nested-transaction operations 1, 2 and 3.
        int r = command == DBREG_NESTED_LEVEL
                    ? nestedTransactionLevel(db)
                    : nestedTransactionDo(static_cast<int>(command - DBREG_NESTED_BEGIN) + 1, db);
        if (b) *static_cast<int*>(b) = r;
        return 1;
    }
    case DBREG_END_COUNTS: {
        EntryPtr e = find_by_conn(db);
        if (!e) return 0;
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (b) *static_cast<int*>(b) = e->commitCount;
        if (c) *static_cast<int*>(c) = e->rollbackCount;
        return 1;
    }
    case DBREG_SCHEMA_VERSION: {
        EntryPtr e = find_by_conn(db);
        if (!e) return 0;
        if (b) {
            std::lock_guard<std::recursive_mutex> g(reg_lock());
            *static_cast<int*>(b) = e->schemaVersion;
        }
        if (!c) return 1;
        release_ptr<isql_result> r;
        int result = 0;
        if (Exec_SQL(db, L"pragma schema_version", 0, nullptr, r.out()) && r) {
            sql_scalar_val v = r->getFieldValue(0);
            if (v.type == sql_val_int64) {
                *static_cast<int*>(c) = static_cast<int>(v.value.integer);
                result = 1;
            }
        }
        return result;
    }
    case DBREG_PREPARE: {
        if (!find_by_conn(db)) return 0;
        stmt_text_ref ref{static_cast<const wchar_t*>(b), -1};
        isql_statement* s = nullptr;
        if (!SatementStoreMan(3, reinterpret_cast<unsigned long>(db), reinterpret_cast<unsigned long>(&ref),
                              reinterpret_cast<unsigned long>(&s)) ||
            !s)
            return 0;
        if (c) {
            auto** out = static_cast<isql_statement**>(c);
            if (*out) zul_AssertFailed(kSource, __LINE__, L"");
            *out = s;
        } else {
            s->release(false);
        }
        return 1;
    }
    case DBREG_LAST_INSERT_ROWID: {
        EntryPtr e = find_by_number(static_cast<int>(reinterpret_cast<intptr_t>(a)));
        if (!e) return 0;
        hook_guard hook(*e);
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        auto it = e->lastInsertRowId.find(std::this_thread::get_id());
        if (b) *static_cast<int64_t*>(b) = it == e->lastInsertRowId.end() ? 0 : it->second;
        return 1;
    }
    case DBREG_NUMBER_OF: {
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (g_state != DBREG_START || !g_registry) return 0;
        auto it = g_registry->byConnection.find(db);
        if (b) *static_cast<int*>(b) = it == g_registry->byConnection.end() ? -1 : static_cast<int>(it->second->number);
        return 1;
    }
    case DBREG_HANDLE_OF: {
        EntryPtr e = find_by_number(static_cast<int>(reinterpret_cast<intptr_t>(a)));
        if (!e) return 0;
        if (!sqlite3_db_mutex(e->connection)) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return 0;
        }
        if (b) *static_cast<db_handle*>(b) = e->connection;
        return 1;
    }
    case DBREG_CLOSE: {
        EntryPtr e = find_by_number(static_cast<int>(reinterpret_cast<intptr_t>(a)));
        if (!e) return 0;
        sqlite3* conn = e->connection;
        e.reset();
        return db_engine_close(conn, true) == SQLITE_OK ? 1 : 0;
    }
    case DBREG_TXN_COMMITTED:
    case DBREG_TXN_REVERTED:
    case DBREG_TXN_STARTED: return transaction_report(command, db);
    case DBREG_COUNT_CHANGES:
    case DBREG_AFFECTED_CHANGES: {
        EntryPtr e = find_by_conn(db);
        if (!e) return 0;
        hook_guard hook(*e);
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        auto& cnt = e->levelCounters[e->currentLevel];
        if (command == DBREG_COUNT_CHANGES && b) *static_cast<unsigned*>(b) = static_cast<unsigned>(cnt.second);
        if (command == DBREG_AFFECTED_CHANGES && b) *static_cast<uint64_t*>(b) = static_cast<uint32_t>(cnt.first);
        return 1;
    }
    case DBREG_PATH_AND_NAME: {
        EntryPtr e = find_by_conn(db);
        if (!e) return 0;
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (b) *static_cast<zul_text::CZulString*>(b) = e->folder;
        if (c) *static_cast<zul_text::CZulString*>(c) = e->fileName;
        return 1;
    }
    case DBREG_ADD_COMMIT_LISTENER:
    case DBREG_ADD_END_LISTENER:
        return add_listener(db, static_cast<ITransactionEndListener*>(b), static_cast<int*>(c),
                            command == DBREG_ADD_COMMIT_LISTENER);
    case DBREG_REMOVE_COMMIT_LISTENER:
    case DBREG_REMOVE_END_LISTENER:
        return remove_listener(db, reinterpret_cast<intptr_t>(b), command == DBREG_REMOVE_COMMIT_LISTENER);
    case DBREG_ADD_CHANGES: {
        EntryPtr e = find_by_conn(db);
        if (!e) return 0;
        intptr_t count = reinterpret_cast<intptr_t>(c);
        hook_guard hook(*e);
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (count > 0) add_changes(*e, static_cast<int>(count));
        return 1;
    }
    case DBREG_JOURNAL_MODE: {
        if (!find_by_conn(db)) return 0;
        release_ptr<isql_result> r;
        zul_text::CZulString mode;
        if (Exec_SQL(db, L"pragma journal_mode", 0, nullptr, r.out()) && r) {
            sql_scalar_val v = r->getFieldValue(0);
            if (v.type == sql_val_text8 && v.value.text8) mode = zul_text::FromUtf8(v.value.text8);
            else if (v.type == sql_val_text16 && v.value.text16) mode = v.value.text16;
        }
        r.reset();
        if (mode.IsEmpty()) return 0;
        if (b) *static_cast<zul_text::CZulString*>(b) = mode;
        return 1;
    }
    case DBREG_OPEN_COUNT: {
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        if (g_state != DBREG_START || !g_registry) return 0;
        if (b) *static_cast<int*>(b) = static_cast<int>(g_registry->byNumber.size());
        return 1;
    }
    case DBREG_ENGINE_COMMIT:
    case DBREG_ENGINE_ROLLBACK: {
        EntryPtr e = find_by_conn(db);
        if (!e) return 0;
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        e->pendingEnd = false;
        if (command == DBREG_ENGINE_COMMIT) {
            ++e->commitCount;
            notify(e->commitListeners);
        } else {
            ++e->rollbackCount;
        }
        notify(e->endListeners);
        if (e->transactedObjects)
            e->transactedObjects->onTransaction(static_cast<int>(e->number), command == DBREG_ENGINE_COMMIT ? 1 : 2, 0);
        return 1;
    }
    case DBREG_SET_TRANSACTED_OBJECTS: {
        EntryPtr e = find_by_conn(db);
        if (!e || !b) return 0;
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        e->transactedObjects = *static_cast<std::shared_ptr<transacted_objects_t>*>(b);
        return 1;
    }
    case DBREG_GET_TRANSACTED_OBJECTS: {
        if (b) static_cast<std::shared_ptr<transacted_objects_t>*>(b)->reset();
        EntryPtr e = find_by_conn(db);
        if (!e || !b) return 0;
        std::lock_guard<std::recursive_mutex> g(reg_lock());
        *static_cast<std::shared_ptr<transacted_objects_t>*>(b) = e->transactedObjects;
        return 1;
    }
    default: return 0;
    }
}
