// SQL variables: rows of a temporary table of the connection, so they follow its
// transactions and vanish with it.
#include <sqlite3.h>

#include <cwchar>

#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_functions.h"
#include "sqlcore/text_conv.h"

namespace {
const char* const kSource = "func2";

sql_vars_def make_def() {
    sql_vars_def d{};
    const wchar_t* name = L"tbl4E29AA6VARS";
    std::swprintf(d.table, 50, L"%ls", name);
    std::swprintf(d.readNumbered, 250, L"select var_data from [%ls] where var_id = ?", name);
    std::swprintf(d.readNamed, 250, L"select var_data from [%ls] where var_name = ?", name);
    std::swprintf(d.deleteNumbered, 250, L"delete from [%ls] where var_id = ?", name);
    std::swprintf(d.deleteNamed, 250, L"delete from [%ls] where var_name = ?", name);
    std::swprintf(d.writeNumbered, 250, L"insert or replace into [%ls](var_id, var_data) values(?, ?)", name);
    std::swprintf(d.writeNamed, 250, L"insert or replace into [%ls](var_name, var_data) values(?, ?)", name);
    return d;
}
const sql_vars_def g_def = make_def();

bool is_text(const sql_scalar_val& v) { return v.type == sql_val_text8 || v.type == sql_val_text16; }
} // namespace

const sql_vars_def& sqlVarsDefinition() { return g_def; }

int sql_vars_ensure_table(const sql_vars_def& def, void* db, bool onlyCheck) {
    if (!def.table[0]) return -1;
    sql_scalar_val name(def.table);
    release_ptr<isql_result> r;
    if (!Exec_SQL(db, L"select 1 from sqlite_temp_master where type = 'table' and name = ?", 1, &name, r.out()) || !r)
        return -1;
    bool found = !r->hasError() && !r->isEof() && r->getFieldValue(0).type != sql_val_null;
    bool failed = r->hasError();
    r.reset();
    if (failed) return -1;
    if (found) return 1;
    if (onlyCheck) return 0;
    wchar_t create[512];
    std::swprintf(create, 512,
                  L"\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t create temp table [%ls] "
                  L"\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t ( var_id integer null, "
                  L"\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t var_name text collate nocase null, "
                  L"\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t var_data not null, "
                  L"\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t unique(var_id), "
                  L"\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t unique(var_name), "
                  L"\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t check(null2mask(var_id, var_name) in (1,2)) );",
                  def.table);
    sql_scalar_val rc = Exec_SQLScript(db, sql_scalar_val(static_cast<const wchar_t*>(create)));
    return rc.type == sql_val_int64 && rc.value.integer == 0 ? 1 : -1;
}

bool SQL_VariableSet(void* db, const sql_scalar_val& key, const sql_scalar_val& value) {
    db_mutex_lock lock(static_cast<sqlite3*>(db));
    if (sql_vars_ensure_table(g_def, db, false) != 1) {
        zul_AssertFailed(kSource, __LINE__,
                         zul_text::FormatString(L"temporary table [%s] cannot be made", g_def.table).c_str());
        return false;
    }
    if (value.type == sql_val_error || value.type < sql_val_null || value.type > sql_val_error) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    const bool erase = value.type == sql_val_null;
    const wchar_t* sql;
    if (is_text(key)) sql = erase ? g_def.deleteNamed : g_def.writeNamed;
    else if (key.type == sql_val_int64) sql = erase ? g_def.deleteNumbered : g_def.writeNumbered;
    else {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    sql_scalar_val args[2] = {key, value};
    release_ptr<isql_result> r;
    bool ok = Exec_SQL(db, sql, erase ? 1 : 2, args, r.out()) && r;
    // A statement that failed in the engine did not write the variable.
    if (ok && r->hasError()) {
        zul_AssertFailed(kSource, __LINE__,
                         zul_text::FormatString(L"writing table [%s] failed with code %d", g_def.table,
                                                r->getLastError().value.error.code)
                             .c_str());
        ok = false;
    }
    return ok;
}

namespace {
boost::shared_ptr<isql_result> wrap(release_ptr<isql_result>& r) {
    return boost::shared_ptr<isql_result>(r.detach(), [](isql_result* p) { release_ptr<isql_result> gone(p); });
}
} // namespace

boost::shared_ptr<isql_result> SQL_VariableGet(void* db, const sql_scalar_val& key) {
    db_mutex_lock lock(static_cast<sqlite3*>(db));
    int table = sql_vars_ensure_table(g_def, db, true);
    if (table < 0) {
        zul_AssertFailed(kSource, __LINE__,
                         zul_text::FormatString(L"temporary table [%s] cannot be looked up", g_def.table).c_str());
        return {};
    }
    release_ptr<isql_result> r;
    if (table == 0) {
        if (!Exec_SQL(db, L"select null", 0, nullptr, r.out()) || !r) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return {};
        }
        return wrap(r);
    }
    const wchar_t* sql;
    if (is_text(key)) sql = g_def.readNamed;
    else if (key.type == sql_val_int64) sql = g_def.readNumbered;
    else {
        zul_AssertFailed(kSource, __LINE__, L"");
        return {};
    }
    if (!Exec_SQL(db, sql, 1, &key, r.out()) || !r) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return {};
    }
    return wrap(r);
}

void sqlResultScalar(sqlite3_context* ctx, const sql_scalar_val& v) {
    switch (v.type) {
    case sql_val_text8: sqlite3_result_text(ctx, v.value.text8 ? v.value.text8 : "", -1, SQLITE_TRANSIENT); break;
    case sql_val_text16: {
        const char* t = v.value.text16 ? utf16_2_utf8(v.value.text16, static_cast<unsigned>(-1)) : nullptr;
        if (t) sqlite3_result_text(ctx, t, -1, SQLITE_TRANSIENT);
        else sqlite3_result_null(ctx);
        break;
    }
    case sql_val_double: sqlite3_result_double(ctx, v.value.real); break;
    case sql_val_int64: sqlite3_result_int64(ctx, v.value.integer); break;
    case sql_val_blob: sqlite3_result_blob(ctx, v.value.blob.data, v.value.blob.size, SQLITE_TRANSIENT); break;
    case sql_val_null: sqlite3_result_null(ctx); break;
    default:
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_null(ctx);
        break;
    }
}

namespace {
void read_variable(sqlite3_context* ctx, sqlite3* db, sqlite3_value* key) {
    boost::shared_ptr<isql_result> r = SQL_VariableGet(db, sql_scalar_val_from_value(key));
    if (!r || r->hasError() || r->isEof()) {
        sqlite3_result_null(ctx);
        return;
    }
    sql_scalar_val v = r->getFieldValue(0);
    if (v.type >= sql_val_text8 && v.type <= sql_val_blob) sqlResultScalar(ctx, v);
    else sqlite3_result_null(ctx);
}
} // namespace

void sqlVarFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (!db) return;
    if (argc < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1) {
        read_variable(ctx, db, argv[0]);
        return;
    }
    const int pairs = argc / 2;
    for (int i = 0; i < pairs; ++i) {
        if (!SQL_VariableSet(db, sql_scalar_val_from_value(argv[2 * i]), sql_scalar_val_from_value(argv[2 * i + 1]))) {
            sqlite3_result_int(ctx, 0);
            return;
        }
    }
    if (argc % 2 == 1) read_variable(ctx, db, argv[argc - 1]);
    else sqlite3_result_int(ctx, 1);
}
