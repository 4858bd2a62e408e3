// Scalar values and the SQL execution entry points.
#include "sqlcore/sql_exec.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/statement_store.h"
#include "sqlcore/text_conv.h"
#include "sql_bind.h"
#include "sql_log.h"
#include "txn_track.h"

namespace {
const char* const kSource = "func2";
} // namespace

sql_scalar_val& sql_scalar_val::operator=(const sql_scalar_val& o) {
    if (this == &o) return *this;
    if (o.lock) sqlite3_mutex_enter(static_cast<sqlite3_mutex*>(o.lock));
    if (lock) sqlite3_mutex_leave(static_cast<sqlite3_mutex*>(lock));
    lock = o.lock;
    type = o.type;
    value = o.value;
    return *this;
}

void sql_scalar_val::unlock() {
    sqlite3_mutex_leave(static_cast<sqlite3_mutex*>(lock));
    lock = nullptr;
}

int sql_bind_value(sqlite3_stmt* stmt, int p, const sql_scalar_val& v, bool unknownAsNull) {
    switch (v.type) {
    case sql_val_null: return sqlite3_bind_null(stmt, p);
    case sql_val_text8:
        if (!v.value.text8) return sqlite3_bind_null(stmt, p);
        return sqlite3_bind_text(stmt, p, v.value.text8, -1, SQLITE_TRANSIENT);
    case sql_val_text16: {
        if (!v.value.text16) return sqlite3_bind_null(stmt, p);
        // A scratch string of this thread: the engine copies the text at once.
        thread_local std::string utf8;
        if (!utf16_2_utf8_into(v.value.text16, utf8)) return SQLITE_ERROR;
        return sqlite3_bind_text(stmt, p, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    case sql_val_double: return sqlite3_bind_double(stmt, p, v.value.real);
    case sql_val_int64: return sqlite3_bind_int64(stmt, p, v.value.integer);
    case sql_val_blob:
        if (v.value.blob.size < 0 || (v.value.blob.size > 0 && !v.value.blob.data)) return SQLITE_MISUSE;
        if (v.value.blob.size == 0) return sqlite3_bind_zeroblob(stmt, p, 0);
        return sqlite3_bind_blob(stmt, p, v.value.blob.data, v.value.blob.size, SQLITE_TRANSIENT);
    default: return unknownAsNull ? sqlite3_bind_null(stmt, p) : SQLITE_MISMATCH;
    }
}

sql_scalar_val sql_value_from_column(sqlite3_stmt* stmt, int i, void* mutex) {
    sql_scalar_val v;
    // One engine call, which enters the connection mutex itself, finds the column's value;
    // numbers are copied out of it at once.
    sqlite3_value* cv = sqlite3_column_value(stmt, i);
    switch (sqlite3_value_type(cv)) {
    case SQLITE_INTEGER:
        v.type = sql_val_int64;
        v.value.integer = sqlite3_value_int64(cv);
        return v;
    case SQLITE_FLOAT:
        v.type = sql_val_double;
        v.value.real = sqlite3_value_double(cv);
        return v;
    case SQLITE_TEXT:
    case SQLITE_BLOB: break;
    default: return v;
    }
    // Text and blobs point into the row: the connection stays with this thread while the
    // value lives, and the pointer is taken under it.
    auto* m = mutex ? static_cast<sqlite3_mutex*>(mutex) : sqlite3_db_mutex(sqlite3_db_handle(stmt));
    if (m) {
        sqlite3_mutex_enter(m);
        v.lock = m;
    }
    if (sqlite3_value_type(cv) == SQLITE_TEXT) {
        v.type = sql_val_text8;
        v.value.text8 = reinterpret_cast<const char*>(sqlite3_value_text(cv));
    } else {
        v.type = sql_val_blob;
        v.value.blob.data = sqlite3_value_blob(cv);
        v.value.blob.size = sqlite3_value_bytes(cv);
    }
    return v;
}

sql_scalar_val sql_scalar_val_from_value(sqlite3_value* value) {
    sql_scalar_val v;
    if (!value) return v;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        v.type = sql_val_int64;
        v.value.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        v.type = sql_val_double;
        v.value.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
        v.type = sql_val_text8;
        v.value.text8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
        break;
    case SQLITE_BLOB:
        v.type = sql_val_blob;
        v.value.blob.data = sqlite3_value_blob(value);
        v.value.blob.size = sqlite3_value_bytes(value);
        break;
    default: break;
    }
    return v;
}

std::string sql_scalar_val_to_log(const sql_scalar_val& v) {
    switch (v.type) {
    case sql_val_null: return "NULL";
    case sql_val_text8:
    case sql_val_text16: {
        const char* t = v.type == sql_val_text8
                            ? v.value.text8
                            : (v.value.text16 ? utf16_2_char(v.value.text16, static_cast<unsigned>(-1)) : nullptr);
        if (!t) return "''";
        std::string s = t;
        if (s.size() > 97) return "'" + s.substr(0, 94) + "...'";
        return "'" + s + "'";
    }
    case sql_val_double: return sql_format("%0.4f", v.value.real);
    case sql_val_int64: return sql_format("%lld", static_cast<long long>(v.value.integer));
    case sql_val_blob: {
        const char* hex = bin2hex_utf8(v.value.blob.data, v.value.blob.size);
        if (!hex) return "0x0";
        std::string h = hex;
        if (h.size() > 27) h = h.substr(0, 24) + "...";
        return "0x" + h;
    }
    default: return "<undef>";
    }
}

bool Prepare_SQL(void* db, const wchar_t* sql, int n, const sql_scalar_val* args, isql_result** result) {
    auto* conn = static_cast<sqlite3*>(db);
    db_mutex_lock lock(conn);
    if (!sql || !*sql) {
        zul_AssertFailed(kSource, __LINE__, L"no SQL text");
        return false;
    }
    stmt_text_ref ref{sql, -1};
    isql_statement* statement = nullptr;
    if (!SatementStoreMan(3, reinterpret_cast<unsigned long>(db), reinterpret_cast<unsigned long>(&ref),
                          reinterpret_cast<unsigned long>(&statement)) ||
        !statement) {
        sql_log_error(kSource, __LINE__,
                      sql_format("cannot prepare \"%s\": %s", utf16_2_utf8(sql, static_cast<unsigned>(-1)),
                                 conn ? sqlite3_errmsg(conn) : "no connection"));
        return false;
    }
    db_stmt_handle h;
    statement->getHandle(h);
    if (!h) {
        zul_AssertFailed(kSource, __LINE__, L"");
        statement->release(false);
        return false;
    }
    if (result) {
        if (*result) zul_AssertFailed(kSource, __LINE__, L"");
        *result = FromStatement(statement);
        if (!*result) {
            h.reset(nullptr);
            statement->release(false);
            return false;
        }
        // Binding through the result records the values for the trace and countRows.
        int count = sqlite3_bind_parameter_count(h.get());
        for (int p = 0; p < count; ++p) {
            sql_scalar_val none;
            const sql_scalar_val& v = (args && p < n) ? args[p] : none;
            if (v.type < sql_val_null || v.type > sql_val_blob || !(*result)->bindParameter(p, v)) {
                zul_AssertFailed(
                    kSource, __LINE__,
                    zul_text::FormatString(L"parameter %d (type %d) of \"%s\" cannot be bound", p + 1, v.type, sql)
                        .c_str());
                h.reset(nullptr);
                release_ptr<isql_result> gone(std::exchange(*result, nullptr));
                return false;
            }
        }
        return true;
    }
    int count = sqlite3_bind_parameter_count(h.get());
    for (int p = 1; p <= count; ++p) {
        sql_scalar_val none;
        const sql_scalar_val& v = (args && p - 1 < n) ? args[p - 1] : none;
        if (sql_bind_value(h.get(), p, v, false) != SQLITE_OK) {
            zul_AssertFailed(kSource, __LINE__,
                             zul_text::FormatString(L"parameter %d of \"%s\" cannot be bound", p, sql).c_str());
            h.reset(nullptr);
            statement->release(false);
            return false;
        }
    }
    h.reset(nullptr);
    statement->release(false);
    return true;
}

bool Exec_SQL(void* db, const wchar_t* sql, int n, const sql_scalar_val* args, isql_result** result) {
    db_mutex_lock lock(static_cast<sqlite3*>(db));
    if (result) {
        if (*result) zul_AssertFailed(kSource, __LINE__, L"");
        *result = nullptr;
    }
    release_ptr<isql_result> local;
    if (!Prepare_SQL(db, sql, n, args, local.out()) || !local) return false;
    const int fetched = local->fetchRow();
    // Without a result object the caller could never see a failed step (a constraint
    // error, say), so it is reported here; a caller with a result reads its error.
    if (fetched == 3 || (fetched == 2 && !result)) return false;
    if (result) *result = local.detach();
    return true;
}

sql_scalar_val Exec_SQLScript(void* db, const sql_scalar_val& script) {
    auto* conn = static_cast<sqlite3*>(db);
    db_mutex_lock lock(conn);
    sql_scalar_val out;
    if (!conn) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return out;
    }
    std::string text;
    if (script.type == sql_val_text16) {
        const char* utf8 = script.value.text16 ? utf16_2_utf8(script.value.text16, static_cast<unsigned>(-1)) : nullptr;
        if (!utf8) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return out;
        }
        text = utf8;
    } else if (script.type == sql_val_text8 && script.value.text8) {
        text = script.value.text8;
    } else {
        zul_AssertFailed(kSource, __LINE__, L"");
        return out;
    }
    std::string message;
    int rc = txn_track::exec(conn, text.c_str(), &message);
    if (rc != SQLITE_OK) sql_log_error(kSource, __LINE__, sql_format("script failed (%d): %s", rc, message.c_str()));
    out.type = sql_val_int64;
    out.value.integer = rc;
    return out;
}
