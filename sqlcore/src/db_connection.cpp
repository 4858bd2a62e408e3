// The database connection: open/close through the registry, nested transactions
// with listeners, table queries and scripts.
#include "sqlcore/db_connection.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "baseutil/zul_file.h"
#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/db_file_utils.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/sql_statement.h"
#include "sqlcore/text_conv.h"
#include "backup_engine.h"
#include "db_pin.h"
#include "sql_log.h"

namespace SQLite {

using Text = zul_text::CZulStringT<wchar_t>;
using ListenerMap = std::map<int, boost::shared_ptr<DbAux::ITransactionListener>>;

namespace {
const char* const kSource = "db_connection";
const wchar_t* const kBroken = L"ASSERTION BROKEN";

std::recursive_mutex& state_lock() {
    static std::recursive_mutex* m = new std::recursive_mutex(); // outlives static connections
    return *m;
}
int g_listenerIds = 0;

std::string to_utf8(const wchar_t* text) {
    const char* s = text ? utf16_2_utf8(text, static_cast<unsigned>(-1)) : nullptr;
    return s ? s : "";
}

// Owns nothing beyond the shared state; closes what a failed open left behind.
struct open_guard {
    int descriptor = -1;
    bool created = false;
    std::filesystem::path path;
    bool armed = true;
    ~open_guard() {
        if (!armed) return;
        if (descriptor >= 1) db_close(descriptor);
        if (created) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                std::filesystem::path side = path;
                side += suffix;
                std::filesystem::remove(side, ec);
            }
        }
    }
};
} // namespace

class CDbConnectionState {
public:
    int descriptor = -1;
    sqlite3* db = nullptr;
    ISqlLogger* logger = nullptr;
    ListenerMap listeners;
    int freezeCount = 0;
    void* backupCallback = nullptr;
    std::shared_ptr<CBackupEngine> backupEngine;
    bool deferWal = false;
    // The registry's keeper of db, taken once at open: a pin holds it without a registry lookup.
    std::shared_ptr<void> keeper;

    // Takes the database out of the state; the caller closes it outside the lock and
    // drops the keeper there too.
    int detach(std::shared_ptr<void>& oldKeeper) {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        int old = descriptor;
        descriptor = -1;
        db = nullptr;
        oldKeeper.swap(keeper);
        db_pin_epoch_bump();
        return old;
    }
    ~CDbConnectionState() {
        std::shared_ptr<void> oldKeeper;
        int old = detach(oldKeeper);
        oldKeeper.reset();
        backupEngine.reset(); // stops the backup thread before the database closes
        if (old >= 0) db_close(old);
        listeners.clear();
    }
};

namespace {
struct freeze_token {
    boost::shared_ptr<CDbConnectionState> state;
    ~freeze_token() {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (state && state->freezeCount > 0) --state->freezeCount;
        state.reset();
    }
};
} // namespace

CDbConnection::CDbConnection() : m_state(new CDbConnectionState()) {}

CDbConnection::CDbConnection(const CDbConnection& other) {
    std::lock_guard<std::recursive_mutex> g(state_lock());
    m_state = other.m_state;
}

CDbConnection& CDbConnection::operator=(const CDbConnection& other) {
    if (this == &other) return *this;
    boost::shared_ptr<CDbConnectionState> old;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        old = m_state;
        m_state = other.m_state;
        db_pin_epoch_bump(); // statements on this object now reach another state
    }
    old.reset(); // the last reference closes outside the lock
    return *this;
}

CDbConnection::~CDbConnection() {
    boost::shared_ptr<CDbConnectionState> old;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        old.swap(m_state);
        db_pin_epoch_bump();
    }
}

void CDbConnection::BackupEngine_SetCallBack(void* callback) {
    std::lock_guard<std::recursive_mutex> g(state_lock());
    if (m_state) m_state->backupCallback = callback;
}

bool CDbConnection::BackupEngine_Start() {
    // The state lock stays held while the engine is set up and started.
    std::lock_guard<std::recursive_mutex> g(state_lock());
    if (!m_state) return false;
    return backup_engine_start(*this, m_state->backupCallback, m_state->backupEngine);
}

void CDbConnection::BackupEngine_Stop() {
    std::shared_ptr<CBackupEngine> engine;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (m_state) engine.swap(m_state->backupEngine);
    }
    engine.reset(); // waits for the thread, outside the lock
}

void CDbConnection::reportError(const char* sourceFile, int line, const wchar_t* text) const {
    ISqlLogger* logger = nullptr;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (m_state) logger = m_state->logger;
    }
    if (logger) logger->logError(sourceFile, line, text ? text : L"");
    sql_log_error(sourceFile, line, to_utf8(text));
}

// The logger gets the system's text; the trace line names what failed.
#define REPORT_WHAT(text, what) \
    do { \
        reportError(kSource, __LINE__, (text)); \
        zul_AssertFailed(kSource, __LINE__, Text(what).c_str()); \
    } while (0)
#define REPORT(text) REPORT_WHAT((text), (text))

namespace {
Text db_path_of(const db_handle& h) { return h ? GetDbFullPath(static_cast<void*>(h)) : Text(L"(closed)"); }
} // namespace

bool CDbConnection::open(const wchar_t* path, bool startBackupEngine, bool checkIntegrity) {
    if (!path || !*path) {
        REPORT_WHAT(kBroken, L"no database path");
        return false;
    }
    Text msg;
    const std::filesystem::path fsPath(path);
    std::error_code ec;
    bool existed = std::filesystem::exists(fsPath, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        msg.Format(L"Couldn`t open DB(\"%s\"). Bad path or filename. Error code %d.", path, ec.value());
        REPORT(msg.c_str());
        return false;
    }
    bool empty = false;
    if (existed && !std::filesystem::is_directory(fsPath, ec)) {
        std::error_code ec2;
        uintmax_t size = std::filesystem::file_size(fsPath, ec2);
        if (ec2 && ec2 != std::errc::no_such_file_or_directory) {
            msg.Format(L"Couldn`t open DB(\"%s\"). Error code %d.", path, ec2.value());
            REPORT(msg.c_str());
            return false;
        }
        if (!ec2 && size == 0) {
            zul_AssertFailed(kSource, __LINE__, L"");
            empty = true;
        }
    }
    if (existed && std::filesystem::is_directory(fsPath, ec)) {
        REPORT_WHAT(kBroken, zul_text::FormatString(L"\"%s\" is a folder", path));
        return false;
    }
    if (existed && !empty && !Check_IsFile_SQLITEDB(path, nullptr, checkIntegrity)) {
        msg.Format(L"Couldn`t open DB(\"%s\"). DB-integrity is malformed or DB-file doesn`t exist", path);
        REPORT(msg.c_str());
        return false;
    }
    open_guard guard;
    guard.path = fsPath;
    guard.created = !existed;
    guard.descriptor = db_open(path, false, !existed);
    sqlite3* db = nullptr;
    {
        db_handle h(guard.descriptor);
        db = static_cast<sqlite3*>(static_cast<void*>(h));
    }
    if (guard.descriptor < 0 || !db) {
        REPORT_WHAT(kBroken,
                    zul_text::FormatString(L"\"%s\" cannot be opened (registration %d)", path, guard.descriptor));
        msg.Format(L"Couldn`t establish connection to DB(\"%s\")", path);
        REPORT(msg.c_str());
        return false;
    }
    sqlite3_soft_heap_limit64(0x800000);
    bool deferWal = false;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        deferWal = m_state && m_state->deferWal;
    }
    // Switching to write-ahead logging rewrites the file's header; a caller that may still
    // refuse the file keeps its journal mode until it accepts it (enableWriteAheadLog).
    const wchar_t* config =
        (sqlEngineMode() == SqlEngineAsync && db_uses_async_vfs(db))
            ? L"PRAGMA journal_mode = MEMORY; PRAGMA locking_mode = NORMAL; PRAGMA temp_store = MEMORY; PRAGMA synchronous = 1;"
        : deferWal
            ? L"PRAGMA locking_mode = NORMAL; PRAGMA temp_store = MEMORY; PRAGMA synchronous = 1;"
            : L"PRAGMA journal_mode = WAL; PRAGMA locking_mode = NORMAL; PRAGMA temp_store = MEMORY; PRAGMA synchronous = 1;";
    {
        db_handle h(guard.descriptor);
        sql_scalar_val rc = Exec_SQLScript(static_cast<void*>(h), sql_scalar_val(config));
        if (rc.type != sql_val_int64 || rc.value.integer != 0) {
            msg.Format(L"Couldn`t configure connection on DB(\"%s\")", path);
            REPORT(msg.c_str());
            return false;
        }
    }
    int oldDescriptor = -1;
    int closeOld = -1;
    ListenerMap listeners;
    std::shared_ptr<void> keeper = db_regist_keeper(db), oldKeeper;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (!m_state) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        oldDescriptor = m_state->descriptor;
        if (m_state->descriptor >= 0 || m_state->db) closeOld = m_state->detach(oldKeeper);
        m_state->descriptor = guard.descriptor;
        m_state->db = db;
        m_state->keeper = std::move(keeper);
        db_pin_epoch_bump();
        listeners = m_state->listeners;
    }
    oldKeeper.reset();
    if (closeOld >= 0) {
        BackupEngine_Stop();
        db_close(closeOld);
    }
    guard.armed = false;
    for (auto& kv : listeners) kv.second->onConnectionChanged(oldDescriptor, guard.descriptor);
    if (startBackupEngine) BackupEngine_Start();
    return true;
}

void CDbConnection::deferWriteAheadLog(bool defer) {
    std::lock_guard<std::recursive_mutex> g(state_lock());
    if (m_state) m_state->deferWal = defer;
}

bool CDbConnection::enableWriteAheadLog() {
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (m_state) m_state->deferWal = false;
    }
    db_handle h = Pin_DB_Handle();
    if (!h) {
        zul_AssertFailed(kSource, __LINE__, L"no open database to switch to write-ahead logging");
        return false;
    }
    sqlite3* db = static_cast<sqlite3*>(static_cast<void*>(h));
    if (sqlEngineMode() == SqlEngineAsync && db_uses_async_vfs(db)) return true;
    sql_scalar_val rc = Exec_SQLScript(static_cast<void*>(h), sql_scalar_val(L"PRAGMA journal_mode = WAL;"));
    if (rc.type != sql_val_int64 || rc.value.integer != 0) {
        zul_AssertFailed(
            kSource, __LINE__,
            (L"journal mode of \"" + GetDbFullPath(static_cast<void*>(h)) + L"\" not switched to WAL").c_str());
        return false;
    }
    return true;
}

void CDbConnection::close() {
    int old = -1;
    std::shared_ptr<void> oldKeeper;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (!m_state) return;
        old = m_state->detach(oldKeeper);
    }
    oldKeeper.reset();
    BackupEngine_Stop();
    if (old >= 0) db_close(old);
}

bool CDbConnection::isOpen() const {
    std::lock_guard<std::recursive_mutex> g(state_lock());
    return m_state && m_state->descriptor >= 0;
}

db_handle CDbConnection::Pin_DB_Handle() const {
    // One handle returned on every path, so it is built in place and never copied:
    // a copy would enter the connection mutex once more.
    db_handle h;
    sqlite3* db = nullptr;
    int descriptor = -1;
    std::shared_ptr<void> keeper;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (!m_state) return h;
        db = m_state->db;
        descriptor = m_state->descriptor;
        keeper = m_state->keeper;
    }
    // The keeper taken at open spares the registry lookup; it holds the connection's
    // memory even when the connection is closed from another thread meanwhile.
    if (db && keeper) h.hold(db, std::move(keeper));
    else if (db) h = static_cast<void*>(db);
    if (!h && descriptor >= 0) h = db_handle(descriptor);
    return h;
}

bool CDbConnection::transaction_begin() {
    int descriptor = -1;
    ListenerMap listeners;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (!m_state) return false;
        descriptor = m_state->descriptor;
        if (m_state->freezeCount < 1) listeners = m_state->listeners;
    }
    db_handle h = Pin_DB_Handle();
    if (!h) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    int level = -1;
    bool ok = DbRegistMan(DBREG_NESTED_BEGIN, static_cast<void*>(h), &level, nullptr) != 0;
    if (ok) {
        for (auto& kv : listeners) kv.second->onTransactionBegin(descriptor, level);
    } else {
        REPORT_WHAT(kBroken, zul_text::FormatString(L"no transaction begins on \"%s\"", db_path_of(h)));
    }
    return ok;
}

bool CDbConnection::transactionEnd(bool commit) {
    int descriptor = -1;
    ListenerMap listeners;
    bool haveListeners = false;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (!m_state) return false;
        descriptor = m_state->descriptor;
        if (m_state->freezeCount < 1) {
            listeners = m_state->listeners;
            haveListeners = true;
        }
    }
    db_handle h = Pin_DB_Handle();
    if (!h) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    void* db = static_cast<void*>(h);
    int level = -1;
    if (!DbRegistMan(DBREG_NESTED_LEVEL, db, &level, nullptr)) {
        zul_AssertFailed(
            kSource, __LINE__,
            zul_text::FormatString(L"the transaction level of \"%s\" cannot be read", db_path_of(h)).c_str());
        return false;
    }
    if (level < 1) {
        if (level < 0)
            zul_AssertFailed(kSource, __LINE__, zul_text::FormatString(L"transaction level %d", level).c_str());
        return true;
    }
    unsigned changes = 0;
    if (haveListeners) {
        changes = db_getAffectedChanges(db);
        for (auto& kv : listeners) {
            if (commit) kv.second->onBeforeCommit(descriptor, level, changes);
            else kv.second->onBeforeRollback(descriptor, level, changes);
        }
        changes = db_getAffectedChanges(db);
    }
    int newLevel = -1;
    bool ok = DbRegistMan(commit ? DBREG_NESTED_COMMIT : DBREG_NESTED_ROLLBACK, db, &newLevel, nullptr) != 0;
    // The registry answers with the level it reached. A commit that did not lower it was
    // refused by the engine; a rollback to a savepoint keeps its level by design.
    if (ok && ((commit && newLevel >= level) || (!commit && level == 1 && newLevel != 0))) ok = false;
    if (ok && haveListeners) {
        for (auto& kv : listeners) {
            if (commit) kv.second->onAfterCommit(descriptor, newLevel, changes);
            else kv.second->onAfterRollback(descriptor, newLevel, changes);
        }
    }
    if (!ok)
        REPORT_WHAT(kBroken, zul_text::FormatString(L"%s at level %d of \"%s\" failed (level after it: %d)",
                                                    commit ? L"commit" : L"rollback", level, db_path_of(h), newLevel));
    return ok;
}

bool CDbConnection::transaction_commit() { return transactionEnd(true); }
bool CDbConnection::transaction_rollback() { return transactionEnd(false); }

int CDbConnection::transaction_level() const {
    db_handle h = Pin_DB_Handle();
    int level = -1;
    if (!h || !DbRegistMan(DBREG_NESTED_LEVEL, static_cast<void*>(h), &level, nullptr)) {
        REPORT_WHAT(kBroken, zul_text::FormatString(L"the transaction level of \"%s\" cannot be read", db_path_of(h)));
        return -1;
    }
    return level;
}

bool CDbConnection::isInTransaction() const {
    int level = transaction_level();
    if (level < 0) zul_AssertFailed(kSource, __LINE__, L"");
    return level > 0;
}

int CDbConnection::setTransactionListener(boost::shared_ptr<DbAux::ITransactionListener> listener) {
    if (!listener) return 0;
    std::lock_guard<std::recursive_mutex> g(state_lock());
    if (!m_state) return 0;
    int id = ++g_listenerIds;
    return m_state->listeners.emplace(id, listener).second ? id : 0;
}

boost::shared_ptr<DbAux::ITransactionListener> CDbConnection::removeTransactionListener(int id) {
    boost::shared_ptr<DbAux::ITransactionListener> out;
    std::lock_guard<std::recursive_mutex> g(state_lock());
    if (!m_state) return out;
    auto it = m_state->listeners.find(id);
    if (it != m_state->listeners.end()) {
        out = it->second;
        m_state->listeners.erase(it);
    }
    return out;
}

boost::shared_ptr<void> CDbConnection::FreezeTransactionListeners() {
    std::lock_guard<std::recursive_mutex> g(state_lock());
    if (!m_state) return boost::shared_ptr<void>();
    auto* token = new freeze_token();
    token->state = m_state;
    ++m_state->freezeCount;
    return boost::shared_ptr<void>(token, [](void* p) { delete static_cast<freeze_token*>(p); });
}

void CDbConnection::setSqlLogger(ISqlLogger* logger) {
    std::lock_guard<std::recursive_mutex> g(state_lock());
    if (m_state) m_state->logger = logger;
}

Text CDbConnection::getLastError() {
    db_handle h = Pin_DB_Handle();
    if (!h) return Text();
    const wchar_t* w =
        utf8_2_utf16(sqlite3_errmsg(static_cast<sqlite3*>(static_cast<void*>(h))), static_cast<unsigned>(-1));
    return Text(w ? w : L"");
}

int CDbConnection::getLastCreatedRowId() const {
    int descriptor = -1;
    {
        std::lock_guard<std::recursive_mutex> g(state_lock());
        if (!m_state) return 0;
        descriptor = m_state->descriptor;
    }
    int64_t id = 0;
    if (descriptor < 0 ||
        !DbRegistMan(DBREG_LAST_INSERT_ROWID, reinterpret_cast<void*>(static_cast<intptr_t>(descriptor)), &id, nullptr))
        return 0;
    return static_cast<int>(static_cast<uint32_t>(id));
}

Text quote_identifier(const wchar_t* name) {
    Text out(L"\"");
    for (const wchar_t* p = name; p && *p; ++p) {
        if (*p == L'"') out.AppendChar(L'"');
        out.AppendChar(*p);
    }
    out.AppendChar(L'"');
    return out;
}

namespace {
// Runs one query and reads its first column of the first row as an integer.
// 1 value read, 0 no row, -1 no result, -2 an error in the result or no integer.
int first_integer(void* db, const wchar_t* sql, int n, const sql_scalar_val* args, int64_t& out) {
    release_ptr<isql_result> r;
    if (!Exec_SQL(db, sql, n, args, r.out()) || !r) return -1;
    int answer;
    if (r->hasError()) answer = -2;
    else if (r->isEof()) answer = 0;
    else {
        sql_scalar_val v = r->getFieldValue(0);
        if (v.type == sql_val_int64) {
            out = v.value.integer;
            answer = 1;
        } else if (v.type == sql_val_null) {
            out = 0;
            answer = 1;
        } else {
            answer = -2;
        }
    }
    return answer;
}

Text table_query(const wchar_t* head, const wchar_t* table, const wchar_t* where, const wchar_t* tail) {
    Text sql(head);
    sql += quote_identifier(table);
    if (where && *where) {
        sql += L" where ";
        sql += where;
    }
    sql += tail;
    return sql;
}
} // namespace

int CDbConnection::obtainMaxRowIdInTable(const wchar_t* table) {
    if (!table || !*table) return 0;
    db_handle h = Pin_DB_Handle();
    if (!h) return 0;
    int64_t v = 0;
    Text sql = table_query(L"select max(ROWID) from ", table, nullptr, L"");
    if (first_integer(static_cast<void*>(h), sql.c_str(), 0, nullptr, v) != 1) return 0;
    return static_cast<int>(static_cast<uint32_t>(v));
}

int CDbConnection::countRowsInTable(const wchar_t* table, const wchar_t* where) {
    if (!table || !*table) return -1;
    db_handle h = Pin_DB_Handle();
    if (!h) return -1;
    int64_t v = 0;
    Text sql = table_query(L"select count(1) from ", table, where, L"");
    int answer = first_integer(static_cast<void*>(h), sql.c_str(), 0, nullptr, v);
    if (answer == -1) return -1;
    if (answer != 1) {
        // A missing table or a broken where text is a failure, never an empty table.
        REPORT_WHAT(kBroken, zul_text::FormatString(L"rows of table %s cannot be counted", quote_identifier(table)));
        return -1;
    }
    return static_cast<int>(static_cast<uint32_t>(v));
}

bool CDbConnection::checkIfHasRows(const wchar_t* table, const wchar_t* where) {
    if (!table || !*table) return false;
    db_handle h = Pin_DB_Handle();
    if (!h) return false;
    int64_t v = 0;
    Text sql = table_query(L"select 1 from ", table, where, L" limit 1");
    return first_integer(static_cast<void*>(h), sql.c_str(), 0, nullptr, v) == 1;
}

int check_table_exist(const CDbConnection& connection, const wchar_t* name, bool temporary) {
    db_handle h = connection.Pin_DB_Handle();
    if (!h || !name) return -1;
    const wchar_t* sql = temporary ? L"select count(1) from [sqlite_temp_master] where lower([name]) = lower(?)"
                                   : L"select count(1) from [sqlite_master] where lower([name]) = lower(?)";
    sql_scalar_val arg(name);
    int64_t v = 0;
    release_ptr<isql_result> r;
    if (!Exec_SQL(static_cast<void*>(h), sql, 1, &arg, r.out()) || !r) return -1;
    int answer = -1;
    if (!r->hasError() && !r->isEof()) {
        sql_scalar_val c = r->getFieldValue(0);
        if (c.type == sql_val_int64) {
            v = c.value.integer;
            answer = v > 0 ? 1 : 0;
        }
    }
    return answer;
}

bool CDbConnection::executeSqlScript(const char* script) {
    db_handle h = Pin_DB_Handle();
    if (!h) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    sql_scalar_val rc = Exec_SQLScript(static_cast<void*>(h), sql_scalar_val(script ? script : ""));
    if (rc.type != sql_val_int64 || rc.value.integer != 0) {
        REPORT_WHAT(kBroken,
                    zul_text::FormatString(L"a script on \"%s\" failed with code %d", db_path_of(h),
                                           rc.type == sql_val_int64 ? static_cast<int>(rc.value.integer) : -1));
        return false;
    }
    return true;
}

bool CDbConnection::executeSqlFile(const Text& path) {
    zul_util::CZulMappedFile file;
    if (!file.Open(path, 0, 0, 0, 0, 1)) {
        REPORT(path.c_str());
        return false;
    }
    std::string text;
    if (file.GetSize() > 0)
        text.assign(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetSize()));
    file.Close();
    std::string normal;
    normal.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') normal += '\r';
        normal += c;
    }
    return executeSqlScript(normal.c_str());
}

bool CDbConnection::execute_query(const Text& sql) {
    CSqlDirect direct(*this);
    return direct.execute(sql);
}

} // namespace SQLite
