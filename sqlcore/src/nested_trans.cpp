// Nested transactions: begin/commit/rollback of one level as transaction or savepoint.
#include "sqlcore/nested_trans.h"

#include <sqlite3.h>

#include "baseutil/zul_trace.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/text_conv.h"
#include "sql_log.h"
#include "txn_track.h"

namespace {
const char* const kSource = "nested_trans";

std::string db_name_for_log(sqlite3* db) {
    zul_text::CZulString folder, name;
    db_getPath_and_Name(db, &folder, &name);
    const char* n = utf16_2_char(name.c_str(), static_cast<unsigned>(-1));
    return n ? n : "";
}
} // namespace

int nestedTransactionDo(int op, sqlite3* db) {
    if (!db) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return 0;
    }
    db_mutex_lock lock(db);
    const int L = db_transaction_level(db);
    const bool trace = sqlTraceSwitches().onTransaction > 0;
    std::string name = trace ? db_name_for_log(db) : std::string();
    std::string sql;
    switch (op) {
    case 1:
        sql = L == 0 ? std::string("begin transaction") : sql_format("savepoint SPO%u", static_cast<unsigned>(L));
        if (trace) sql_log(sql_format("{DB:\"%s\"} LEVEL: %d; TRANSACTION-BEGIN", name.c_str(), L));
        break;
    case 2:
    case 3: {
        if (L == 0) {
            if (trace)
                sql_log(op == 2 ? sql_format("SQL: WARN: CANNOT COMMIT ON LEVEL: %d", L)
                                : sql_format("SQL: WRN: CANNOT ROLLBACK ON LEVEL: %d", L));
            return 0;
        }
        const char* sp = nullptr;
        if (!db_innermost_savepoint_name(db, &sp)) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return L;
        }
        // The name is quoted as an identifier, so any name another statement chose is safe.
        std::string quoted;
        if (sp) {
            char* q = sqlite3_mprintf("\"%w\"", sp);
            quoted = q ? q : "";
            sqlite3_free(q);
            bool plain = true;
            for (const char* c = sp; *c; ++c)
                if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_'))
                    plain = false;
            if (plain && *sp) quoted = sp;
        }
        if (op == 2) {
            sql = sp ? "release savepoint " + quoted : std::string("commit transaction");
            if (trace) sql_log(sql_format("{DB:\"%s\"} LEVEL: %d; TRANSACTION-COMMIT", name.c_str(), L));
        } else {
            sql = sp ? "rollback to savepoint " + quoted + ";" : std::string("rollback transaction");
            if (trace) sql_log(sql_format("{DB:\"%s\"} LEVEL: %d; TRANSACTION-ROLLBACK", name.c_str(), L));
        }
        break;
    }
    default: zul_AssertFailed(kSource, __LINE__, L""); return L;
    }
    std::string message;
    int rc = txn_track::exec(db, sql.c_str(), &message);
    if (rc != SQLITE_OK) {
        sql_log_error(kSource, __LINE__, sql_format("\"%s\" failed (%d): %s", sql.c_str(), rc, message.c_str()));
        return L;
    }
    return db_transaction_level(db);
}

int nestedTransactionBegin(sqlite3* db) { return nestedTransactionDo(1, db); }
int nestedTransactionCommit(sqlite3* db) { return nestedTransactionDo(2, db); }
int nestedTransactionRollback(sqlite3* db) { return nestedTransactionDo(3, db); }

int nestedTransactionLevel(sqlite3* db) {
    db_mutex_lock lock(db);
    if (!lock.held()) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return 0;
    }
    return db_transaction_level(db);
}
