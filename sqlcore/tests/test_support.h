// Shared helpers of the sqlcore tests.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sqlcore/db_regist.h"
#include "sqlcore/sql_exec.h"
#include "zultest/zultest.h"

namespace sqltest {

inline std::wstring W(const std::filesystem::path& p) { return p.wstring(); }

// Opens (creating) a database in a fresh folder and pins it with a handle.
struct TestDb {
    std::filesystem::path path;
    int number = -1;
    db_handle handle;
    explicit TestDb(const std::string& name = "t.db") {
        path = zultest::FreshDir() / name;
        number = db_open(W(path).c_str(), false, true);
        handle = db_handle(number);
    }
    ~TestDb() {
        handle.release();
        if (number > 0) db_close(number);
    }
    sqlite3* db() const { return static_cast<sqlite3*>(static_cast<void*>(handle)); }
    bool exec(const char* sql) const {
        sql_scalar_val r = Exec_SQLScript(db(), sql_scalar_val(sql));
        return r.type == sql_val_int64 && r.value.integer == 0;
    }
    // First column of the first row as text ("" for none, "NULL" for null).
    std::string text(const std::wstring& sql) const {
        isql_result* r = nullptr;
        std::string out;
        if (Exec_SQL(db(), sql.c_str(), 0, nullptr, &r) && r) {
            sql_scalar_val v = r->getFieldValue(0);
            if (v.type == sql_val_text8) out = v.value.text8;
            else if (v.type == sql_val_int64) out = std::to_string(v.value.integer);
            else if (v.type == sql_val_null) out = r->isEof() ? "" : "NULL";
        }
        if (r) r->release();
        return out;
    }
    long long integer(const std::wstring& sql) const { return std::stoll("0" + text(sql)); }
};

// Captures the statements the engine runs on a connection.
struct StatementLog {
    std::vector<std::string> statements;
    sqlite3* db;
    explicit StatementLog(sqlite3* d) : db(d) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::cb, this); }
    ~StatementLog() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
    static int cb(unsigned, void* ctx, void* p, void*) {
        auto* self = static_cast<StatementLog*>(ctx);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        // The registry's own reads (journal mode before a checkpoint) are not of interest.
        if (sql && std::string(sql).rfind("pragma", 0) != 0) self->statements.emplace_back(sql);
        return 0;
    }
};

} // namespace sqltest
