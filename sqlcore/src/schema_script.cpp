// GenScript_MSSQL: the main database's schema as a script of server statements.
// Everything it collects lives in a nested transaction that is always rolled back.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/sql_functions.h"
#include "sqlcore/text_conv.h"

namespace {
const char* const kSource = "func_genscript";
using WS = std::wstring;

const wchar_t* const kFk = L"tblD3BECA";
const wchar_t* const kFields = L"tblD3BECA_FIELDS";
const wchar_t* const kIndexes = L"tblD3BECA_INDEXES";
const wchar_t* const kIndexDef = L"tblD3BECA_INDEXDEF";

bool sql_scalar_val_to_string(const sql_scalar_val& v, WS& out) {
    if (v.type == sql_val_text16 && v.value.text16) {
        out = v.value.text16;
        return true;
    }
    if (v.type == sql_val_text8 && v.value.text8) {
        const wchar_t* w = utf8_2_utf16(v.value.text8, static_cast<unsigned>(-1));
        if (!w) return false;
        out = w;
        return true;
    }
    return false;
}

bool script(sqlite3* db, const WS& text) {
    sql_scalar_val rc = Exec_SQLScript(db, sql_scalar_val(text.c_str()));
    return rc.type == sql_val_int64 && rc.value.integer == 0;
}

WS replace_all(WS s, const WS& from, const WS& to) {
    for (size_t p = s.find(from); p != WS::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

WS quoted(const WS& name) { return L"\"" + replace_all(name, L"\"", L"\"\"") + L"\""; }

// An owned result; released before the rollback.
using result_t = release_ptr<isql_result>;

bool prepare(sqlite3* db, const WS& sql, result_t& out) {
    out.reset();
    return Prepare_SQL(db, sql.c_str(), 0, nullptr, out.out()) && out;
}

// Runs a query whose rows the caller walks; false on any engine error.
bool query(sqlite3* db, const WS& sql, result_t& out) {
    out.reset();
    return Exec_SQL(db, sql.c_str(), 0, nullptr, out.out()) && out && !out->hasError();
}

bool text_of(isql_result* r, const wchar_t* column, WS& out) {
    sql_scalar_val v = r->getFieldValue(column);
    if (v.type == sql_val_null) {
        out.clear();
        return true;
    }
    return sql_scalar_val_to_string(v, out);
}

sql_scalar_val value_of(isql_result* r, const wchar_t* column, std::vector<std::string>& keep) {
    sql_scalar_val v = r->getFieldValue(column);
    // Engine text is copied: the source row moves on before the insert runs.
    if (v.type == sql_val_text8 && v.value.text8) {
        keep.emplace_back(v.value.text8);
        return sql_scalar_val(keep.back().c_str());
    }
    if (v.type == sql_val_int64 || v.type == sql_val_double || v.type == sql_val_null) return v;
    return sql_scalar_val();
}

bool run_insert(isql_result* ins, const std::vector<sql_scalar_val>& values) {
    if (!ins->reset(true)) return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (!ins->bindParameter(static_cast<int>(i), values[i])) return false;
    return ins->fetchRow() == 1;
}

bool next(isql_result* r) { return r->fetchRow() == 0; }

class mssql_schema_collector_t {
public:
    explicit mssql_schema_collector_t(sqlite3* db) : m_db(db) { m_success = collect(); }
    ~mssql_schema_collector_t() {
        m_success = false;
        script(m_db, L"select TransRollback();");
    }
    bool success() const { return m_success; }

private:
    bool collect() {
        if (!script(m_db, L"select TransBegin();")) return false;
        const WS drop = L"drop table if exists [";
        if (!script(m_db,
                    drop + kFk + L"]; create temp table [" + kFk +
                        L"] (id integer, child text collate nocase not null, parent text collate nocase not null, "
                        L"fd_child text collate nocase not null, fd_parent text collate nocase not null, "
                        L"on_upd text collate nocase null, on_del text collate nocase null);") ||
            !script(m_db, drop + kFields + L"]; create temp table [" + kFields +
                              L"] ([table] text collate nocase not null, [field] text collate nocase not null, "
                              L"[type] text collate nocase, [notnull] integer not null default 0, "
                              L"[defval] text collate nocase, [pk] integer not null default 0, "
                              L"[autoinc] integer not null default 0);") ||
            !script(m_db, drop + kIndexes + L"]; create temp table [" + kIndexes +
                              L"] ([table] text collate nocase not null, [index] text collate nocase not null, "
                              L"[unique] integer not null default 0);") ||
            !script(m_db, drop + kIndexDef + L"]; create temp table [" + kIndexDef +
                              L"] ([index] text collate nocase not null, [field] text collate nocase not null);"))
            return false;
        std::vector<WS> tables;
        {
            result_t list;
            if (!query(m_db, L"select [name] from sqlite_master where [type] = 'table' and [name] not like 'sqlite%'",
                       list))
                return false;
            while (!list->isEof()) {
                WS name;
                if (!text_of(list.get(), L"name", name)) return false;
                tables.push_back(name);
                if (!next(list.get()) && !list->isEof()) return false;
            }
        }
        result_t ins;
        if (!prepare(
                m_db,
                WS(L"insert into [") + kFields +
                    L"] ([table], [field], [type], [notnull], [defval], [pk], [autoinc]) values (?, ?, ?, ?, ?, ?, ?)",
                ins))
            return false;
        for (const WS& table : tables) {
            result_t info;
            if (!query(m_db, L"pragma table_info(" + quoted(table) + L")", info)) return false;
            while (!info->isEof()) {
                std::vector<std::string> keep;
                keep.reserve(8);
                WS field;
                if (!text_of(info.get(), L"name", field)) return false;
                std::string t8 = utf16_2_utf8(table.c_str(), static_cast<unsigned>(-1));
                std::string f8 = utf16_2_utf8(field.c_str(), static_cast<unsigned>(-1));
                int pk = 0, autoinc = 0;
                if (t8.size() > 248 || f8.size() > 248) return false; // names longer than the engine's buffers
                if (sqlite3_table_column_metadata(m_db, "main", t8.c_str(), f8.c_str(), nullptr, nullptr, nullptr, &pk,
                                                  &autoinc) != SQLITE_OK)
                    return false;
                std::vector<sql_scalar_val> v = {sql_scalar_val(table.c_str()),
                                                 sql_scalar_val(field.c_str()),
                                                 value_of(info.get(), L"type", keep),
                                                 value_of(info.get(), L"notnull", keep),
                                                 value_of(info.get(), L"dflt_value", keep),
                                                 value_of(info.get(), L"pk", keep),
                                                 sql_scalar_val(pk && autoinc ? 1 : 0)};
                if (!run_insert(ins.get(), v)) return false;
                if (!next(info.get()) && !info->isEof()) return false;
            }
        }
        if (!script(
                m_db,
                WS(L"update [") + kFields +
                    L"] set [type] = replace( upper([type]), 'TEXT', 'NVARCHAR') where upper([type]) like 'TEXT%'") ||
            !script(
                m_db,
                WS(L"update [") + kFields +
                    L"] set [type] = replace( upper([type]), 'BLOB', 'VARBINARY(MAX)') where upper([type]) = 'BLOB'"))
            return false;
        result_t insIndex, insDef;
        if (!prepare(m_db, WS(L"insert into [") + kIndexes + L"] ([table], [index], [unique]) values (?, ?, ?)",
                     insIndex) ||
            !prepare(m_db, WS(L"insert into [") + kIndexDef + L"] ([index], [field]) values (?, ?)", insDef))
            return false;
        for (const WS& table : tables) {
            result_t list;
            if (!query(m_db, L"pragma index_list(" + quoted(table) + L")", list)) return false;
            while (!list->isEof()) {
                std::vector<std::string> keep;
                keep.reserve(4);
                WS index;
                if (!text_of(list.get(), L"name", index)) return false;
                if (!run_insert(insIndex.get(), {sql_scalar_val(table.c_str()), sql_scalar_val(index.c_str()),
                                                 value_of(list.get(), L"unique", keep)}))
                    return false;
                result_t info;
                if (!query(m_db, L"pragma index_info(" + quoted(index) + L")", info)) return false;
                while (!info->isEof()) {
                    WS column;
                    if (!text_of(info.get(), L"name", column)) return false;
                    if (!run_insert(insDef.get(), {sql_scalar_val(index.c_str()), sql_scalar_val(column.c_str())}))
                        return false;
                    if (!next(info.get()) && !info->isEof()) return false;
                }
                if (!next(list.get()) && !list->isEof()) return false;
            }
        }
        result_t insFk;
        if (!prepare(
                m_db,
                WS(L"insert into [") + kFk +
                    L"]([id], [child], [parent], [fd_child], [fd_parent], [on_upd], [on_del]) values (?, ?, ?, ?, ?, ?, ?)",
                insFk))
            return false;
        for (const WS& table : tables) {
            result_t list;
            if (!query(m_db, L"pragma foreign_key_list(" + quoted(table) + L")", list)) return false;
            while (!list->isEof()) {
                std::vector<std::string> keep;
                keep.reserve(8);
                if (!run_insert(insFk.get(),
                                {value_of(list.get(), L"id", keep), sql_scalar_val(table.c_str()),
                                 value_of(list.get(), L"table", keep), value_of(list.get(), L"from", keep),
                                 value_of(list.get(), L"to", keep), value_of(list.get(), L"on_update", keep),
                                 value_of(list.get(), L"on_delete", keep)}))
                    return false;
                if (!next(list.get()) && !list->isEof()) return false;
            }
        }
        return true;
    }

    sqlite3* m_db;
    bool m_success = false;
};

const wchar_t* const kQueryA =
    L" \r\n\t\t\t\t\t\t select 'create table [' || [table] || '] \r\n\t\t\t\t\t\t ( \r\n\t\t\t\t\t\t ' || fields_def || '  \r\n\t\t\t\t\t\t ) \r\n\t\t\t\t\t\t ;'  as table_def,  \r\n\t\t\t\t\t\t [table]  \r\n\t\t\t\t\t\t from (  \r\n\t\t\t\t\t\t select group_concat('   [' || [field] || '] ' || \r\n\t\t\t\t\t\t [type] || ' ' || case when 0 != [autoinc] then 'IDENTITY ' else '' end || \r\n\t\t\t\t\t\t case when 0 != [notnull] then 'not null ' else '' end || \r\n\t\t\t\t\t\t case when (0 != [notnull]) and (defval is not null) then 'DEFAULT ' || defval else '' end,', \r\n\t\t\t\t\t\t ')  as fields_def,  \r\n\t\t\t\t\t\t [table] \r\n\t\t\t\t\t\t from [@table] \r\n\t\t\t\t\t\t group  \r\n\t\t\t\t\t\t by [table] \r\n\t\t\t\t\t\t order  \r\n\t\t\t\t\t\t by [pk] desc \r\n\t\t\t\t\t\t ) order by [table]; \r\n\t\t\t\t\t\t ";
const wchar_t* const kQueryB =
    L"\r\n\t\t\t select 'alter table [' || [table] || '] add constraint PK_' || [table] || ' primary key (' || group_concat([field],', ') || ') \r\n\t\t\t ;'  as pkey_def, \r\n\t\t\t [table] \r\n\t\t\t from [@table] \r\n\t\t\t where 0 != pk \r\n\t\t\t and [table] = ? \r\n\t\t\t group \r\n\t\t\t by [table] \r\n\t\t\t ";
const wchar_t* const kQueryC =
    L"\r\n\t\t\t select case when 0 != [unique] then 'alter table [' || [table] || '] add constraint ' || [index] || ' unique (' || index_fields || ')\r\n;' \r\n\t\t\t else 'create index [' || [index] || '] on [' || [table] || '] (' || index_fields || ')\r\n;' \r\n\t\t\t end as index_def, \r\n\t\t\t [table], \r\n\t\t\t [index] \r\n\t\t\t from [@table1] \r\n\t\t\t join ( \r\n\t\t\t select group_concat(field,', ') as index_fields, \r\n\t\t\t [index] as index_name \r\n\t\t\t from [@table2] \r\n\t\t\t group \r\n\t\t\t by [index] \r\n\t\t\t ) as X on [index_name] = [index] \r\n\t\t\t where [table] = ?";
const wchar_t* const kQueryD =
    L"\r\n\t\t\t select 'alter table [' || child || ']' || \r\n\t\t\t ' add constraint ' || 'FK_' || child || '_REFTO_' || parent || '_' || id || \r\n\t\t\t ' foreign key ( ' || group_concat('[' || fd_child || ']',', ') ||' ) references [' || parent || '] ( ' || group_concat('[' || fd_parent || ']',', ') || ' ) ' || \r\n\t\t\t case when upper(coalesce(on_del, '')) in ('NO ACTION','CASCADE','SET DEFAULT','SET NULL') then ' on delete ' || on_del else '' end || \r\n\t\t\t case when upper(coalesce(on_upd, '')) in ('NO ACTION','CASCADE','SET DEFAULT','SET NULL') then ' on update ' || on_upd else '' end || '\r\n;' as fkey_def, \r\n\t\t\t child, \r\n\t\t\t parent \r\n\t\t\t from [@table] \r\n\t\t\t where child = ? \r\n\t\t\t group \r\n\t\t\t by id, \r\n\t\t\t child, \r\n\t\t\t parent; \r\n\t\t\t ";

// Every row's first column joined by CR LF; false on an error or a value that is no text.
bool collect_rows(isql_result* r, const WS& table, WS& out) {
    out.clear();
    if (!r->reset(true) || !r->bindParameter(0, sql_scalar_val(table.c_str()))) return false;
    for (;;) {
        int answer = r->fetchRow();
        if (answer == 1) return true;
        if (answer != 0) return false;
        WS line;
        if (!sql_scalar_val_to_string(r->getFieldValue(0), line)) return false;
        if (!out.empty()) out += L"\r\n";
        out += line;
    }
}

bool generate(sqlite3* db, WS& out) {
    result_t a, b, c, d;
    if (!prepare(db, replace_all(kQueryA, L"[@table]", WS(L"[") + kFields + L"]"), a) ||
        !prepare(db, replace_all(kQueryB, L"[@table]", WS(L"[") + kFields + L"]"), b) ||
        !prepare(db,
                 replace_all(replace_all(kQueryC, L"[@table1]", WS(L"[") + kIndexes + L"]"), L"[@table2]",
                             WS(L"[") + kIndexDef + L"]"),
                 c) ||
        !prepare(db, replace_all(kQueryD, L"[@table]", WS(L"[") + kFk + L"]"), d))
        return false;
    WS text, foreign;
    for (int pass = 0; pass < 2; ++pass) {
        if (!a->reset(true)) return false;
        for (;;) {
            int answer = a->fetchRow();
            if (answer == 1) break;
            if (answer != 0) return false;
            WS table;
            if (!sql_scalar_val_to_string(a->getFieldValue(L"table"), table)) return false;
            if (pass == 0) {
                WS def, pkey, indexes;
                if (!sql_scalar_val_to_string(a->getFieldValue(L"table_def"), def)) return false;
                if (!collect_rows(b.get(), table, pkey) || !collect_rows(c.get(), table, indexes)) return false;
                if (def.empty()) continue;
                if (!text.empty()) text += L"\r\n\r\n";
                text += def;
                if (!pkey.empty()) text += L"\r\n" + pkey;
                if (!indexes.empty()) text += L"\r\n" + indexes;
            } else {
                WS keys;
                if (!collect_rows(d.get(), table, keys)) return false;
                if (keys.empty()) continue;
                if (!foreign.empty()) foreign += L"\r\n\r\n";
                foreign += L"-----------------------FOREIGN KEYS FOR [" + table + L"]-----------------------\r\n";
                foreign += keys;
                foreign +=
                    L"\r\n----------------------------------------------------------------------------------------\r\n";
            }
        }
    }
    if (text.empty()) return false;
    if (!foreign.empty()) text += L"\r\n\r\n" + foreign;
    out = text;
    return true;
}
} // namespace

void sqlGenScriptMssql(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (!db) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_null(ctx);
        return;
    }
    WS out;
    bool ok;
    {
        mssql_schema_collector_t collector(db);
        ok = collector.success() && generate(db, out);
    }
    const char* utf8 = ok ? utf16_2_utf8(out.c_str(), static_cast<unsigned>(-1)) : nullptr;
    if (utf8) sqlite3_result_text(ctx, utf8, -1, SQLITE_TRANSIENT);
    else sqlite3_result_null(ctx);
}
