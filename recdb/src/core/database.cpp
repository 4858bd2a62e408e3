#include "recdb/core/database.h"

#include <memory>

#include <sqlite3.h>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "recdb/core/exceptions.h"
#include "recdb/core/utf8.h"
#include "schema_scripts.h"
#include "sqlite_transaction.h"

namespace zul::dbsdk {

namespace {

const wchar_t* const kMemoryName = L":memory:";

} // namespace

SqliteDatabase::SqliteDatabase(const zul_text::CZulString& name, bool create) : m_name(name), m_create(create) {}

SqliteDatabase::~SqliteDatabase() {
    if (sqlite3* handle = m_connection.exchange(nullptr)) sqlite3_close_v2(handle);
    m_currentTransaction.reset();
}

void SqliteDatabase::close() {
    std::lock_guard<DatabaseLock> guard(m_lock);
    // Record sets still out keep the connection until they are finalized.
    if (sqlite3* handle = m_connection.exchange(nullptr)) sqlite3_close_v2(handle);
}

bool SqliteDatabase::closeAndDelete() {
    close();
    if (m_name == kMemoryName) return false;
    return zul_util::DeleteFile(m_name);
}

bool SqliteDatabase::isOpen() const { return m_connection != nullptr; }

sqlite3* SqliteDatabase::getHandle() {
    if (sqlite3* handle = m_connection.load()) return handle;
    std::lock_guard<DatabaseLock> guard(m_lock);
    if (sqlite3* handle = m_connection.load()) return handle; // opened while we waited
    if (m_opening) return m_opening;                          // a step of the open itself
    return openDatabase();
}

void SqliteDatabase::rethrow() { throw; }

sqlite3* SqliteDatabase::openDatabase() {
    const zul_text::CZulStringA utf8Name = toUtf8(m_name);
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(utf8Name.c_str(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands back a handle even when it fails; keeping it would fail every later call.
        sqlite3_close_v2(handle);
        throw SqliteException(rc);
    }
    m_opening = handle;
    try {
        // The job database's own connection works on the same file.
        sqlite3_busy_timeout(handle, kBusyTimeoutMs);
        runScript("PRAGMA foreign_keys = ON");
        if (m_create) {
            // All or nothing, so a half-made file never passes for a new one.
            runScript(zul_text::CZulStringA("BEGIN;") + schema::kVersionHistoryScript + schema::kAccessLogScript +
                      "COMMIT;");
            // A file is new once; memory comes back empty after every close.
            if (m_name != kMemoryName) m_create = false;
        } else {
            try {
                updateTinPointIndex();
            } catch (const SqliteException& e) {
                // Duplicate TIN nodes must not make the whole job unopenable: it opens
                // without the index.
                zul_AssertFailed(__FILE__, __LINE__, e.getMessage().c_str());
            }
        }
    } catch (...) {
        // The next statement tries the whole open again rather than use half of it; the
        // close also drops a creation script's unfinished transaction.
        m_opening = nullptr;
        sqlite3_close_v2(handle);
        throw;
    }
    m_opening = nullptr;
    m_connection = handle;
    return handle;
}

void SqliteDatabase::execute(const zul_text::CZulStringA& sql) {
    std::lock_guard<DatabaseLock> guard(m_lock);
    runScript(sql);
}

void SqliteDatabase::runScript(const zul_text::CZulStringA& sql) {
    sqlite3* handle = getHandle();
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return;
    zul_text::CZulStringA text = sql;
    if (error) {
        text += "\nDetailed information: ";
        text += error;
        sqlite3_free(error);
    }
    throw SqliteException(rc, text);
}

SqliteTable* SqliteDatabase::prepare(const zul_text::CZulString& sql) {
    const zul_text::CZulStringA utf8 = toUtf8(sql);
    sqlite3* handle = getHandle();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(handle, utf8.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw SqliteException(rc, sql);
    }
    return new SqliteTable(handle, statement, sql, &m_lock);
}

int64_t SqliteDatabase::lastInsertRowId() { return sqlite3_last_insert_rowid(getHandle()); }

bool SqliteDatabase::objectExists(const wchar_t* type, const zul_text::CZulString& name) {
    // The name is bound, never written into the text.
    std::unique_ptr<SqliteTable> probe(
        prepare(zul_text::CZulString(L"select count(*) from sqlite_master where type='") + type + L"' and name=?;"));
    probe->setString(0, name);
    probe->step();
    return probe->getInt(0) > 0;
}

bool SqliteDatabase::tableExists(const zul_text::CZulString& name) { return objectExists(L"table", name); }

bool SqliteDatabase::indexExists(const zul_text::CZulString& name) { return objectExists(L"index", name); }

bool SqliteDatabase::hasTinSurfaceLod() { return tableExists(L"TinSurfaceLod"); }

void SqliteDatabase::updateTinPointIndex() {
    if (tableExists(L"TinPoint") && !indexExists(L"IX_TinPoint_NodeId"))
        runScript("CREATE UNIQUE INDEX IX_TinPoint_NodeId ON TinPoint(TinSurfaceLevel_Id, NodeId)");
}

Transaction SqliteDatabase::beginTransaction(ITransactionObserver* observer) {
    return SqliteTransaction::begin(*this, observer);
}

boost::weak_ptr<ITransaction> SqliteDatabase::getCurrentTransaction() {
    std::lock_guard<std::mutex> guard(m_currentMutex);
    return m_currentTransaction;
}

void SqliteDatabase::setCurrentTransaction(boost::weak_ptr<ITransaction> transaction) {
    std::lock_guard<std::mutex> guard(m_currentMutex);
    m_currentTransaction = std::move(transaction);
}

} // namespace zul::dbsdk
