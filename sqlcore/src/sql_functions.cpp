// The program's SQL functions and their registration on every new connection.
#include "sqlcore/sql_functions.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/collation.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/hash.h"
#include "sqlcore/nested_trans.h"
#include "sqlcore/regex.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/statement_store.h"
#include "sqlcore/text_conv.h"

namespace {
const char* const kSource = "func3";
const char* const kSourceSql = "func2";

// ---- SQL inside SQL ----

// The SQL text of the first argument; false (result NULL, reported) when there is none.
bool sql_text_argument(sqlite3_context* ctx, int argc, sqlite3_value** argv, std::wstring& sql) {
    const wchar_t* w = nullptr;
    if (sqlite3_context_db_handle(ctx) && argc >= 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        w = utf8_2_utf16(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), static_cast<unsigned>(-1));
    if (!w) {
        zul_AssertFailed(kSourceSql, __LINE__, L"");
        sqlite3_result_null(ctx);
        return false;
    }
    sql = w;
    return true;
}

void sqlExecSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    std::wstring sql;
    if (!sql_text_argument(ctx, argc, argv, sql)) return;
    stmt_text_ref ref{sql.c_str(), -1};
    isql_statement* statement = nullptr;
    if (!SatementStoreMan(3, reinterpret_cast<unsigned long>(db), reinterpret_cast<unsigned long>(&ref),
                          reinterpret_cast<unsigned long>(&statement)) ||
        !statement) {
        zul_AssertFailed(kSourceSql, __LINE__, L"");
        sqlite3_result_null(ctx);
        return;
    }
    bool done = false;
    {
        db_stmt_handle h;
        statement->getHandle(h);
        if (!h) {
            zul_AssertFailed(kSourceSql, __LINE__, L"");
        } else {
            sqlite3_stmt* s = h.get();
            const int params = sqlite3_bind_parameter_count(s);
            bool bound = params <= argc - 1;
            if (!bound) zul_AssertFailed(kSourceSql, __LINE__, L"");
            for (int p = 1; bound && p <= params; ++p) {
                if (sqlite3_bind_value(s, p, argv[p]) != SQLITE_OK) {
                    zul_AssertFailed(kSourceSql, __LINE__, L"");
                    bound = false;
                }
            }
            if (bound) {
                int rc;
                while ((rc = sqlite3_step(s)) == SQLITE_ROW) {}
                done = rc == SQLITE_DONE;
            }
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
    statement->release(false);
    if (done) sqlite3_result_int(ctx, 0);
    else sqlite3_result_null(ctx);
}

void sqlExecScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    std::wstring sql;
    if (!sql_text_argument(ctx, argc, argv, sql)) return;
    std::vector<sql_scalar_val> args;
    args.reserve(static_cast<size_t>(argc - 1));
    for (int i = 1; i < argc; ++i) args.push_back(sql_scalar_val_from_value(argv[i]));
    release_ptr<isql_result> r;
    if (!Exec_SQL(db, sql.c_str(), argc - 1, args.empty() ? nullptr : args.data(), r.out()) || !r) {
        sqlite3_result_null(ctx);
        return;
    }
    if (r->hasError() || r->isEof()) sqlite3_result_null(ctx);
    else sqlResultScalar(ctx, r->getFieldValue(0));
}

void sqlBatchExec(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (!db || argc != 1) {
        zul_AssertFailed(kSourceSql, __LINE__, L"");
        sqlite3_result_int(ctx, -1);
        return;
    }
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (type != SQLITE_TEXT) {
        zul_AssertFailed(kSourceSql, __LINE__, L"");
        sqlite3_result_int(ctx, -1);
        return;
    }
    const std::string script = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sql_scalar_val rc = Exec_SQLScript(db, sql_scalar_val(script.c_str()));
    if (rc.type != sql_val_int64) {
        zul_AssertFailed(kSourceSql, __LINE__, L"");
        sqlite3_result_int(ctx, -1);
        return;
    }
    sqlite3_result_int64(ctx, rc.value.integer);
}

// ---- NULL sets ----

void sqlNull2Mask(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (argc < 1 || argc > 63) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_null(ctx);
        return;
    }
    db_mutex_lock lock(db);
    uint64_t mask = 0;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) mask |= uint64_t(1) << i;
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(mask));
}

// kind 0 is_Null, 1 is_NotNull, 2 has_Null
template <int kind>
void sqlNullSet(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (!db) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_null(ctx);
        return;
    }
    db_mutex_lock lock(db);
    int nulls = 0;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) ++nulls;
    int result = kind == 0 ? (nulls == argc) : kind == 1 ? (argc > 0 && nulls == 0) : (nulls > 0);
    sqlite3_result_int(ctx, result);
}

// ---- comparison ----

// 1 equal, 0 not, -1 failure.
int values_equal(sqlite3* db, sqlite3_value* a, sqlite3_value* b) {
    const bool na = sqlite3_value_type(a) == SQLITE_NULL, nb = sqlite3_value_type(b) == SQLITE_NULL;
    if (na && nb) return 1;
    if (na || nb) return 0;
    sql_scalar_val args[2] = {sql_scalar_val_from_value(a), sql_scalar_val_from_value(b)};
    release_ptr<isql_result> r;
    if (!Exec_SQL(db, L"select 1 where ? = ?", 2, args, r.out()) || !r) return -1;
    return r->hasError() ? -1 : (r->isEof() ? 0 : 1);
}

template <bool negate>
void sqlEqu(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (!db || argc != 2) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_null(ctx);
        return;
    }
    int eq = values_equal(db, argv[0], argv[1]);
    if (eq < 0) sqlite3_result_null(ctx);
    else sqlite3_result_int(ctx, negate ? !eq : eq);
}

void sqlStrCspn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (argc != 2) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_int(ctx, -1);
        return;
    }
    db_mutex_lock lock(db);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || sqlite3_value_type(argv[1]) != SQLITE_TEXT) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_int(ctx, -1);
        return;
    }
    const int enc = db_text_encoding(db);
    long pos = -1;
    if (enc == 1) {
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const char* set = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        size_t n = std::strcspn(s, set);
        if (s[n] != 0) pos = static_cast<long>(n);
    } else if (enc == 2 || enc == 3) {
        // 16-bit units, read bytewise so an unaligned engine buffer is no problem.
        auto units = [](sqlite3_value* v) {
            const auto* p = static_cast<const unsigned char*>(sqlite3_value_text16(v));
            const int bytes = sqlite3_value_bytes16(v);
            std::u16string out;
            for (int i = 0; p && i + 1 < bytes; i += 2) out += static_cast<char16_t>(p[i] | (p[i + 1] << 8));
            return out;
        };
        const std::u16string s = units(argv[0]), set = units(argv[1]);
        size_t n = s.find_first_of(set);
        if (n != std::u16string::npos) pos = static_cast<long>(n);
    }
    sqlite3_result_int64(ctx, pos);
}

// ---- change counters and nested transactions ----

template <bool affected>
void sqlChanges(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (!db) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_int(ctx, -1);
        return;
    }
    sqlite3_result_int64(ctx, affected ? db_getAffectedChanges(db) : db_getCountChanges(db));
}

template <int op>
void sqlTransStep(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (!db) {
        zul_AssertFailed("nested_trans", __LINE__, L"");
        sqlite3_result_int(ctx, -1);
        return;
    }
    db_mutex_lock lock(db);
    const int before = db_transaction_level(db);
    if (op != 1 && before == 0) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The calling script's own statement is still active while it commits.
    if (op != 1) DbRegistMan(DBREG_SET_RELEASE_PERMITTED, db, reinterpret_cast<void*>(1), nullptr);
    const int after = nestedTransactionDo(op, db);
    if (op != 1) DbRegistMan(DBREG_SET_RELEASE_PERMITTED, db, nullptr, nullptr);
    // A rollback to a savepoint keeps its level; only the outermost one must reach 0.
    const bool failed = op == 1 ? after <= before : op == 2 ? after >= before : (before == 1 && after != 0);
    sqlite3_result_int(ctx, failed ? -1 : after);
}

void sqlTransLevel(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    db_mutex_lock lock(db);
    sqlite3_result_int(ctx, db ? db_transaction_level(db) : 0);
}

using fn_t = void (*)(sqlite3_context*, int, sqlite3_value**);

int add(sqlite3* db, const char* name, int args, int flags, fn_t fn) {
    return sqlite3_create_function_v2(db, name, args, SQLITE_ANY | flags, nullptr, fn, nullptr, nullptr, nullptr);
}

int sql_extension_entry(sqlite3* db, char**, const sqlite3_api_routines* api) {
    return registerSqlExtensions(db, nullptr, api);
}

// Installed right after the library's own start-up (which configures the engine
// before anything initialises it), so every connection opened from now on carries
// the whole set.
struct extensions_installer {
    extensions_installer() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(sql_extension_entry)); }
} g_installer __attribute__((init_priority(65001)));

} // namespace

extern "C" int registerSqlExtensions(sqlite3* db, const char**, const sqlite3_api_routines*) {
    if (!db) return SQLITE_OK;
    // What schema code may call is marked harmless; what can run any SQL, change the
    // transaction or read the whole schema is refused there, so a file from outside
    // cannot make its triggers or views do it.
    const int pure = SQLITE_INNOCUOUS;
    const int direct = SQLITE_DIRECTONLY;
    registerCollations(db);
    add(db, "TransLevel", 0, direct, sqlTransLevel);
    add(db, "TransBegin", 0, direct, sqlTransStep<1>);
    add(db, "TransCommit", 0, direct, sqlTransStep<2>);
    add(db, "TransRollback", 0, direct, sqlTransStep<3>);
    add(db, "affected_changes", 0, 0, sqlChanges<true>);
    add(db, "count_changes", 0, 0, sqlChanges<false>);
    registerHashFunctions(db);
    add(db, "EXECSQL", -1, direct, sqlExecSql);
    add(db, "ExecScalar", -1, direct, sqlExecScalar);
    add(db, "Batch_Exec", 1, direct, sqlBatchExec);
    add(db, "Null2Mask", -1, pure | SQLITE_DETERMINISTIC, sqlNull2Mask);
    add(db, "equ", 2, pure | SQLITE_DETERMINISTIC, sqlEqu<false>);
    add(db, "dif", 2, pure | SQLITE_DETERMINISTIC, sqlEqu<true>);
    add(db, "Set_is_Null", -1, pure | SQLITE_DETERMINISTIC, sqlNullSet<0>);
    add(db, "Set_is_NotNull", -1, pure | SQLITE_DETERMINISTIC, sqlNullSet<1>);
    add(db, "Set_has_Null", -1, pure | SQLITE_DETERMINISTIC, sqlNullSet<2>);
    add(db, "StrCspn", 2, pure | SQLITE_DETERMINISTIC, sqlStrCspn);
    add(db, "sqlvar", -1, direct, sqlVarFunction);
    add(db, "GenScript_MSSQL", 0, direct, sqlGenScriptMssql);
    registerRegexpFunction(db);
    return SQLITE_OK;
}
