// Library start-up and shutdown, sqlite.ini, the engine open/close integration
// and the connection accessors.
#include "sqlcore/sql_layer.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/hash.h"
#include "sqlcore/statement_store.h"
#include "sqlcore/text_conv.h"
#include "sql_log.h"
#include "txn_track.h"

namespace {

const char* const kSource = "sqlcore_main";

SqlTraceSwitches g_switches;
int g_engineMode = SqlEngineSync;

// The asynchronous file layer is not part of today's engine: the writer never
// starts. State 1 not started, 0 unusable; the failure is logged once.
std::mutex g_writerLock;
int g_writerState = 1;

char g_savepointKey;

// Leaves the open and close lock on every way out.
struct open_close_held {
    sql_open_close_lock_t& lock;
    ~open_close_held() { lock.unlock(); }
};

int sql_extension_entry(sqlite3* db, char** errmsg, const sqlite3_api_routines*) {
    (void)errmsg;
    registerHashFunctions(db);
    return SQLITE_OK;
}

} // namespace

const SqlTraceSwitches& sqlTraceSwitches() { return g_switches; }
int sqlEngineMode() { return g_engineMode; }

void sqlLayerResetSwitches() {
    g_switches = SqlTraceSwitches{};
    g_engineMode = SqlEngineSync;
}

bool sqlLayerReadIni() {
    const zul_text::CZulString path = sqlIniPath();
    if (path.IsEmpty()) return false;
    zul_util::IniTree ini;
    if (!zul_util::ReadIniFile(path, ini)) return false;
    g_switches.onSelect = sqlIniGetInt(ini, L"SQL-TRACE", L"on-select", 0);
    g_switches.onUpdate = sqlIniGetInt(ini, L"SQL-TRACE", L"on-update", 0);
    g_switches.onInsert = sqlIniGetInt(ini, L"SQL-TRACE", L"on-insert", 0);
    g_switches.onDelete = sqlIniGetInt(ini, L"SQL-TRACE", L"on-delete", 0);
    g_switches.onTransaction = sqlIniGetInt(ini, L"SQL-TRACE", L"on-transaction", 0);
    zul_text::CZulString engine = sqlIniGetString(ini, L"OPTIONS", L"engine", L"");
    engine.Trim();
    if (engine.CompareNoCase(L"async") == 0) g_engineMode = SqlEngineAsync;
    else if (engine.CompareNoCase(L"sync") == 0) g_engineMode = SqlEngineSync;
    return true;
}

void sqlLayerInit() {
    zul_LogLineW(L"sqlcore init");
    sqlLayerReadIni();
    DbRegistMan(DBREG_START, nullptr, nullptr, nullptr);
    SatementStoreMan(1, 0, 0, 0);
    // Serialized: every connection carries its own recursive mutex. When another
    // user of the engine in this process initialised it first, its mode stands.
    sqlite3_config(SQLITE_CONFIG_SERIALIZED);
    sqlite3_initialize();
    sqlite3_enable_shared_cache(0);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(sql_extension_entry));
}

void sqlLayerShutdown() {
    zul_LogLineW(L"sqlcore shutdown");
    SatementStoreMan(2, 0, 0, 0);
    DbRegistMan(DBREG_STOP, nullptr, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> g(g_writerLock);
        g_writerState = 3;
    }
    sqlite3_reset_auto_extension();
    // sqlite3_shutdown is left out: the one engine of the process may still be
    // used by other libraries that are unloaded after this one.
}

namespace {
// Runs the library's start-up when the shared library is loaded and its shutdown
// when it is unloaded, as the platform's entry routine did.
struct sql_layer_entry {
    sql_layer_entry() { sqlLayerInit(); }
    ~sql_layer_entry() { sqlLayerShutdown(); }
};
sql_layer_entry g_entry __attribute__((init_priority(65000)));
} // namespace

int db_engine_open(const char* utf8Path, sqlite3** out, int flags, const char* vfsName) {
    if (!out) return SQLITE_MISUSE;
    *out = nullptr;
    sql_open_close_lock_t& lock = sqlOpenCloseLock();
    if (!lock.lock()) return SQLITE_CANTOPEN;
    const open_close_held held{lock};
    flags &= ~(SQLITE_OPEN_SHAREDCACHE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX);
    flags |= SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(utf8Path, out, flags, vfsName);
    if (rc == SQLITE_OK) {
        sqlite3* db = *out;
        // The original engine was built with recursive triggers and secure delete off.
        sqlite3_exec(db, "pragma recursive_triggers = 0; pragma secure_delete = 0;", nullptr, nullptr, nullptr);
        sqlite3_extended_result_codes(db, 0);
        txn_track::attach(db);
        DbRegistMan(DBREG_REGISTER, db, const_cast<char*>(utf8Path), nullptr);
    }
    return rc;
}

int db_engine_close(sqlite3* db, bool deferred) {
    sql_open_close_lock_t& lock = sqlOpenCloseLock();
    if (!lock.lock()) return SQLITE_ERROR;
    const open_close_held held{lock};
    std::string name;
    if (const char* fn = db ? sqlite3_db_filename(db, "main") : nullptr) {
        size_t len = std::strlen(fn);
        if (len >= 1 && len <= 520) name = fn;
    }
    // Unregister first: the store finalises this connection's statements, so the
    // engine's check for unfinished statements only sees the callers' own.
    DbRegistMan(DBREG_UNREGISTER, db, nullptr, nullptr);
    txn_track::detach(db);
    int rc = deferred ? sqlite3_close_v2(db) : sqlite3_close(db);
    if (rc == SQLITE_OK) {
        zul_text::CZulString path = zul_text::FromUtf8(name);
        zul_text::CZulString file = zul_util::GetFileName(path);
        zul_text::CZulString line;
        if (!file.IsEmpty()) line = zul_text::CZulString(L"{DB:\"") + file + L"\"} DATABASE IS CLOSED";
        else line = path;
        zul_LogString(2, line);
    }
    return rc;
}

tls_impl::TlsBuffer* perThreadBuffer(const void* key) {
    return static_cast<tls_impl::TlsBuffer*>(perThreadEntry(
        key, []() -> void* { return new (std::nothrow) tls_impl::TlsBuffer(); },
        [](void* p) {
            auto* b = static_cast<tls_impl::TlsBuffer*>(p);
            b->free();
            delete b;
        }));
}

void* perThreadEntry(const void* key, void* (*creator)(), void (*cleanup)(void*)) {
    tls_impl::TlsMap* map = tls_impl::GetMyTlsMap();
    if (!map) return nullptr;
    auto it = map->find(key);
    if (it != map->end()) return it->second.data;
    void* data = creator ? creator() : nullptr;
    if (!data) return nullptr;
    (*map)[key] = tls_impl::TlsEntry{data, cleanup};
    return data;
}

void* db_mutex(sqlite3* db) { return db ? sqlite3_db_mutex(db) : nullptr; }
bool db_in_transaction(sqlite3* db) { return db && !sqlite3_get_autocommit(db); }
int db_transaction_level(sqlite3* db) { return txn_track::level(db); }
bool db_uses_async_vfs(sqlite3* db) {
    (void)db;
    return false;
}

int db_text_encoding(sqlite3* db) {
    if (!db) return 0;
    sqlite3_stmt* stmt = nullptr;
    int enc = 0;
    if (sqlite3_prepare_v2(db, "pragma main.encoding", -1, &stmt, nullptr) == SQLITE_OK && stmt &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (t) {
            if (sqlite3_stricmp(t, "UTF-8") == 0) enc = SQLITE_UTF8;
            else if (sqlite3_stricmp(t, "UTF-16le") == 0) enc = SQLITE_UTF16LE;
            else if (sqlite3_stricmp(t, "UTF-16be") == 0) enc = SQLITE_UTF16BE;
        }
    }
    sqlite3_finalize(stmt);
    return enc;
}

int sql_value_encoding(sqlite3_value* v) {
    // The engine keeps function arguments in the database's encoding.
    if (!v) return 0;
    return SQLITE_UTF8;
}

bool db_innermost_savepoint_name(sqlite3* db, const char** name) {
    if (!db || !name) return false;
    tls_impl::TlsBuffer* buf = perThreadBuffer(&g_savepointKey);
    if (!buf) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    std::string current;
    if (!txn_track::innermost(db, current)) {
        *name = nullptr;
        return true;
    }
    if (!buf->reserve(static_cast<unsigned>(current.size() + 1))) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    std::memcpy(buf->data, current.c_str(), current.size() + 1);
    *name = static_cast<const char*>(buf->data);
    return true;
}

bool asyncWriterEnsureStarted() {
    std::lock_guard<std::mutex> g(g_writerLock);
    if (g_writerState == 1) {
        g_writerState = 0;
        sql_log(
            "SQL: asynchronous writer cannot start: the engine has no asynchronous file layer; "
            "databases open synchronously");
    }
    return g_writerState == 2;
}

bool asyncWriterIsActive() { return false; }

int asyncWriterState() {
    std::lock_guard<std::mutex> g(g_writerLock);
    return g_writerState;
}
