// The registry's exported wrappers, handles and scoped connection locks.
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/text_conv.h"
#include "db_pin.h"
#include "sql_log.h"

namespace {
const char* const kSource = "db_regist";
namespace fs = std::filesystem;
} // namespace

// ---- db_mutex_lock ----

db_mutex_lock::db_mutex_lock(sqlite3* db) { enter(db); }
db_mutex_lock::db_mutex_lock(sqlite3_stmt* stmt) { enter(stmt ? sqlite3_db_handle(stmt) : nullptr); }

void db_mutex_lock::enter(sqlite3* db) {
    if (!db) return;
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (!m) return;
    sqlite3_mutex_enter(m);
    m_mutex = m;
    m_held = true;
}

void db_mutex_lock::release() {
    if (m_held && m_mutex) sqlite3_mutex_leave(static_cast<sqlite3_mutex*>(m_mutex));
    m_mutex = nullptr;
    m_held = false;
}

// ---- db_handle ----

db_handle::db_handle() = default;

db_handle::db_handle(int number) {
    DbRegistMan(DBREG_HANDLE_OF, reinterpret_cast<void*>(static_cast<intptr_t>(number)), this, nullptr);
}

db_handle::db_handle(const db_handle& other) { *this = other; }

db_handle& db_handle::operator=(const db_handle& other) {
    if (this == &other) return *this;
    sqlite3* db = other.m_db;
    std::shared_ptr<void> keep = other.m_keep;
    release();
    hold(db, std::move(keep));
    return *this;
}

db_handle& db_handle::operator=(void* db) {
    auto* conn = static_cast<sqlite3*>(db);
    std::shared_ptr<void> keep = conn ? db_regist_keeper(conn) : nullptr;
    release();
    hold(conn, std::move(keep));
    return *this;
}

void db_handle::hold(sqlite3* db, std::shared_ptr<void> keep) {
    if (!db) return;
    sqlite3_mutex* m = sqlite3_db_mutex(db);
    if (!m) return;
    sqlite3_mutex_enter(m);
    m_db = db;
    m_keep = std::move(keep);
}

void db_handle::release() {
    if (!m_db) return;
    sqlite3* db = m_db;
    m_db = nullptr;
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
    // Dropped after leaving the mutex: the last reference may free a connection
    // that was closed while this handle held it.
    m_keep.reset();
}

db_handle::~db_handle() { release(); }

int db_handle::getDescriptor() const {
    if (!m_db) return -1;
    int number = -1;
    if (!DbRegistMan(DBREG_NUMBER_OF, m_db, &number, nullptr)) return -1;
    return number;
}

// ---- open and close ----

namespace {

// While a database is probed its WAL is kept on close: a probe that fails must not
// make the engine checkpoint and remove the companion files on its way out. Keeping
// the file alone is not enough: a checkpoint on close would copy a damaged log into
// the database file itself.
void keep_wal_on_close(sqlite3* db, bool keep) {
    int on = keep ? 1 : 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr);
}

bool probe(sqlite3* db, int* code, std::string* message) {
    keep_wal_on_close(db, true);
    release_ptr<isql_result> r;
    bool ok = Exec_SQL(db, L"select 1 from sqlite_master limit 1", 0, nullptr, r.out());
    if (ok && r && r->hasError()) {
        sql_scalar_val e = r->getLastError();
        *code = e.value.error.code;
        const char* m =
            e.value.error.info ? utf16_2_utf8(e.value.error.info->text, static_cast<unsigned>(-1)) : nullptr;
        *message = m ? m : "";
        ok = false;
    } else if (!ok) {
        *code = sqlite3_errcode(db);
        *message = sqlite3_errmsg(db);
    }
    r.reset();
    if (ok) keep_wal_on_close(db, false);
    return ok;
}

void close_unregistered(sqlite3* db) {
    if (!db) return;
    int number = -1;
    DbRegistMan(DBREG_NUMBER_OF, db, &number, nullptr);
    if (number > 0) {
        if (!DbRegistMan(DBREG_CLOSE, reinterpret_cast<void*>(static_cast<intptr_t>(number)), nullptr, nullptr))
            zul_AssertFailed(kSource, __LINE__,
                             zul_text::FormatString(L"database number %d does not close", number).c_str());
    } else {
        db_engine_close(db, true);
    }
}

// Moves the companion files aside (or back); true when any was moved.
bool move_companions(const std::string& path, const std::string& suffix, bool back) {
    bool moved = false;
    for (const char* ext : {"-wal", "-shm"}) {
        fs::path live = fs::u8path(path + ext);
        fs::path aside = fs::u8path(path + ext + suffix);
        std::error_code ec;
        if (back) {
            if (fs::exists(aside, ec)) {
                fs::rename(aside, live, ec);
                moved = moved || !ec;
            }
        } else if (fs::exists(live, ec)) {
            fs::rename(live, aside, ec);
            if (!ec) {
                moved = true;
                sql_log(sql_format("SQL: damaged database companion \"%s\" moved aside to \"%s\"", (path + ext).c_str(),
                                   (path + ext + suffix).c_str()));
            }
        }
    }
    return moved;
}

} // namespace

int db_open(const wchar_t* path, bool readOnly, bool create) {
    if (!path || !*path) return -1;
    const char* converted = utf16_2_utf8(path, static_cast<unsigned>(-1));
    if (!converted || !*converted) return -1;
    std::string utf8 = converted;
    int flags =
        readOnly ? SQLITE_OPEN_READONLY : (create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE);
    if (!readOnly) {
        std::error_code ec;
        auto st = fs::status(fs::u8path(utf8), ec);
        if (fs::is_directory(st)) return -1;
        if ((ec || !fs::exists(st)) && !create) return -1;
    }
    sqlite3* db = nullptr;
    int rc = db_engine_open(utf8.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sql_log(sql_format("SQL: cannot open database \"%s\": errcode %d, message %s", utf8.c_str(), rc,
                           db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        if (db) sqlite3_close_v2(db);
        return -1;
    }
    int code = 0;
    std::string message;
    if (!probe(db, &code, &message)) {
        sql_log(sql_format("On select from sqlite_master: errcode %d, message %s", code, message.c_str()));
        close_unregistered(db);
        db = nullptr;
        // Companion files hold committed transactions: they are never deleted. Only
        // when the engine calls the database damaged are they moved aside for one
        // more try, and moved back when that does not help either.
        const int primary = code & 0xFF;
        const std::string suffix = sql_format(".damaged-%lld", static_cast<long long>(std::time(nullptr)));
        if ((primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) || readOnly ||
            !move_companions(utf8, suffix, false))
            return -1;
        rc = db_engine_open(utf8.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK || !probe(db, &code, &message)) {
            if (db) close_unregistered(db);
            std::error_code ec;
            fs::remove(fs::u8path(utf8 + "-wal"), ec);
            fs::remove(fs::u8path(utf8 + "-shm"), ec);
            move_companions(utf8, suffix, true);
            sql_log(sql_format("SQL: database \"%s\" is damaged (errcode %d); companion files restored", utf8.c_str(),
                               code));
            return -1;
        }
    }
    if (sqlEngineMode() == SqlEngineAsync && !readOnly) asyncWriterEnsureStarted();
    int number = -1;
    DbRegistMan(DBREG_NUMBER_OF, db, &number, nullptr);
    if (number < 1)
        zul_AssertFailed(kSource, __LINE__,
                         zul_text::FormatString("\"%s\" opened without a registration number", utf8.c_str()).c_str());
    return number;
}

bool db_close(int number) {
    return DbRegistMan(DBREG_CLOSE, reinterpret_cast<void*>(static_cast<intptr_t>(number)), nullptr, nullptr) == 1;
}

zul_text::CZulStringT<wchar_t> db_getJournalMode(void* db) {
    zul_text::CZulString mode;
    if (!DbRegistMan(DBREG_JOURNAL_MODE, db, &mode, nullptr)) return zul_text::CZulString();
    return mode;
}

bool db_CheckPoint_When_WAL_Mode(void* db) {
    auto* conn = static_cast<sqlite3*>(db);
    db_mutex_lock lock(conn);
    if (!lock.held()) return false;
    zul_text::CZulString mode = db_getJournalMode(db);
    if (wide_compare_nocase(mode.c_str(), L"wal") != 0) return false;
    return sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) == SQLITE_OK;
}

template <>
bool db_MakeBackup<char>(void* db, const char* utf8Path) {
    auto* src = static_cast<sqlite3*>(db);
    if (!utf8Path) return false;
    db_mutex_lock lock(src);
    if (!lock.held()) return false;
    sqlite3* target = nullptr;
    bool copied = false;
    if (db_engine_open(utf8Path, &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        if (sqlite3_backup* b = sqlite3_backup_init(target, "main", src, "main")) {
            int rc;
            do {
                rc = sqlite3_backup_step(b, -1);
            } while (rc == SQLITE_OK);
            sqlite3_backup_finish(b);
            copied = rc == SQLITE_DONE;
        }
        lock.release();
        if (copied) sqlite3_exec(target, "vacuum;", nullptr, nullptr, nullptr);
    }
    if (target) db_engine_close(target, true);
    if (!copied) {
        std::error_code ec;
        fs::remove(fs::u8path(utf8Path), ec);
        return false;
    }
    return true;
}

template <>
bool db_MakeBackup<wchar_t>(void* db, const wchar_t* path) {
    zul_LogW(2, L"fn = %ls", path ? path : L"");
    const char* utf8 = path ? utf16_2_utf8(path, static_cast<unsigned>(-1)) : nullptr;
    if (!utf8 || !*utf8) return false;
    std::string copy = utf8;
    return db_MakeBackup<char>(db, copy.c_str());
}

unsigned db_getCountChanges(void* db) {
    unsigned n = 0;
    return DbRegistMan(DBREG_COUNT_CHANGES, db, &n, nullptr) ? n : 0;
}

unsigned db_getAffectedChanges(void* db) {
    uint64_t n = 0;
    return DbRegistMan(DBREG_AFFECTED_CHANGES, db, &n, nullptr) ? static_cast<unsigned>(n) : 0;
}

bool db_getPath_and_Name(void* db, zul_text::CZulStringT<wchar_t>* folder, zul_text::CZulStringT<wchar_t>* fileName) {
    return DbRegistMan(DBREG_PATH_AND_NAME, db, folder, fileName) == 1;
}

zul_text::CZulStringT<wchar_t> GetDbFullPath(void* db) {
    zul_text::CZulString folder, name;
    if (!db_getPath_and_Name(db, &folder, &name)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return zul_text::CZulString();
    }
    return zul_util::JoinPath(folder, name);
}

bool db_TransactedObjectsSet(void* db, std::shared_ptr<transacted_objects_t> objects) {
    return DbRegistMan(DBREG_SET_TRANSACTED_OBJECTS, db, &objects, nullptr) == 1;
}

std::shared_ptr<transacted_objects_t> db_TransactedObjectsGet(void* db) {
    std::shared_ptr<transacted_objects_t> out;
    DbRegistMan(DBREG_GET_TRANSACTED_OBJECTS, db, &out, nullptr);
    return out;
}

int64_t db_getLastInsertRowId(int number) {
    int64_t id = 0;
    DbRegistMan(DBREG_LAST_INSERT_ROWID, reinterpret_cast<void*>(static_cast<intptr_t>(number)), &id, nullptr);
    return id;
}

bool db_setReleasePermitted(void* db, bool permitted) {
    return DbRegistMan(DBREG_SET_RELEASE_PERMITTED, db, permitted ? reinterpret_cast<void*>(1) : nullptr, nullptr) == 1;
}

// ---- text utilities ----

namespace SQLite {

int TextUtils::count_items(const zul_text::CZulString& list, const zul_text::CZulString& separator) {
    if (separator.IsEmpty()) return 1;
    int count = 1;
    size_t pos = 0;
    const std::wstring& s = list.str();
    while ((pos = s.find(separator.str(), pos)) != std::wstring::npos) {
        ++count;
        pos += separator.str().size();
    }
    return count;
}

zul_text::CZulString TextUtils::make_list_of_copies(const zul_text::CZulString& text,
                                                    const zul_text::CZulString& separator, int count) {
    std::wstring out;
    for (int i = 0; i < count; ++i) {
        if (!out.empty()) out += separator.str();
        out += text.str();
    }
    return zul_text::CZulString(out);
}

zul_text::CZulString TextUtils::transform_list(const zul_text::CZulString& list, const zul_text::CZulString& separator,
                                               const zul_text::CZulString& prefix, const zul_text::CZulString& suffix,
                                               const zul_text::CZulString& joiner) {
    std::wstring out;
    const std::wstring& s = list.str();
    const std::wstring& sep = separator.str();
    size_t start = 0;
    while (true) {
        size_t pos = sep.empty() ? std::wstring::npos : s.find(sep, start);
        std::wstring item = s.substr(start, pos == std::wstring::npos ? std::wstring::npos : pos - start);
        if (!out.empty()) out += joiner.str();
        out += prefix.str() + item + suffix.str();
        if (pos == std::wstring::npos) break;
        start = pos + sep.size();
    }
    return zul_text::CZulString(out);
}

} // namespace SQLite

int wide_compare_nocase(const wchar_t* a, const wchar_t* b) {
    if (!a) a = L"";
    if (!b) b = L"";
    for (;; ++a, ++b) {
        // Our own case table: the answer must not change with the process locale.
        wint_t x = static_cast<wint_t>(zul_text::ToLowerChar(*a)), y = static_cast<wint_t>(zul_text::ToLowerChar(*b));
        if (x != y || !*a) return static_cast<int>(x) - static_cast<int>(y);
    }
}
