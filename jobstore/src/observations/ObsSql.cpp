#include "ObsSql.h"

#include "baseutil/zul_trace.h"
#include "jobstore/observations/ObsRow.h"
#include "jobstore/VeltraJob.h"
#include "sqlcore/db_regist.h"

namespace zul_obs {

SQLite::CDbConnection* JobConnection(VeltraJob* job, const char* source, int line) {
    SQLite::CDbConnection* connection = job && job->isOpen() ? job->getConnection() : nullptr;
    if (!connection) zul_AssertFailed(source, line, L"no open job");
    return connection;
}

bool UpdateCountingChanges(zul_job::CDbQuery& update, SQLite::CDbConnection& connection,
                           const DbCommonTypes::CFieldValues& row, const std::vector<int>& assigned, int id,
                           unsigned& changed) {
    changed = 0;
    db_handle pin = connection.Pin_DB_Handle();
    if (!pin) return false;
    const unsigned before = db_getAffectedChanges(static_cast<void*>(pin));
    if (!update.updateRowById(row, assigned, id)) return false;
    changed = db_getAffectedChanges(static_cast<void*>(pin)) - before;
    return true;
}

bool FetchById(zul_job::CDbSelectItr& select, int id, DbCommonTypes::CFieldValues& row) {
    if (!select.ensurePrepared()) return false;
    if (select.isOpen()) select.close();
    if (!select.statement().condition() || !select.statement().condition()->bind(0, id)) return false;
    return select.statement().fetchOne(&row);
}

zul_text::CZulString FillNameTemplate(std::wstring text,
                                      std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> names) {
    for (const auto& [from, to] : names) {
        const std::wstring f(from), t(to);
        for (size_t at = text.find(f); at != std::wstring::npos; at = text.find(f, at + t.size()))
            text.replace(at, f.size(), t);
    }
    return zul_text::CZulString(text.c_str());
}

bool SeekRowBy(VeltraJob* job, std::unique_ptr<zul_job::CDbTableCursor>& select, const zul_job::CDbTableDef& def,
               const wchar_t* column, int key, DbCommonTypes::CFieldValues& row, const char* source, bool traceMissing) {
    SQLite::CDbConnection* connection = JobConnection(job, source, __LINE__);
    if (!connection) return false;
    if (!select) select = std::make_unique<zul_job::CDbTableCursor>(*connection, def, zul_job::CDbCondition::equals(column));
    DbCommonTypes::CFieldValues found(row.count());
    if (!FetchById(*select, key, found)) {
        if (traceMissing) {
            zul_text::CZulString what;
            what.Format(L"no %ls row with %ls %d", def.table.c_str(), column, key);
            zul_AssertFailed(source, __LINE__, what.c_str());
        }
        return false;
    }
    row = found;
    return true;
}

bool SeekByHubKey(VeltraJob* job, std::unique_ptr<zul_job::CDbTableCursor>& select, const zul_job::CDbTableDef& def,
                  int hubKey, DbCommonTypes::CFieldValues& row, const char* source) {
    return SeekRowBy(job, select, def, L"fkeyCrdRawMeas", hubKey, row, source, true);
}

// An update of the listed columns addressed by the hub key; true only when a row changed.
bool UpdateDetailRow(const char* source, VeltraJob* job, std::unique_ptr<zul_job::CDbTextQuery>& update, const wchar_t* table,
                 const wchar_t* assignments, const std::vector<int>& columns, const DbCommonTypes::CFieldValues& row,
                 int hubColumn, const wchar_t* keyColumn) {
    SQLite::CDbConnection* connection = JobConnection(job, source, __LINE__);
    if (!connection) return false;
    if (!update) {
        auto where = zul_job::CDbCondition::equals(keyColumn);
        zul_text::CZulString sql;
        zul_job::BuildUpdateSql(sql, table, assignments, where->render());
        update = std::make_unique<zul_job::CDbTextQuery>(*connection, sql, where, static_cast<int>(columns.size()));
    }
    int key = 0;
    unsigned changed = 0;
    if (!ReadInt(row, hubColumn, key) ||
        !UpdateCountingChanges(*update, *connection, row, columns, key, changed) || changed == 0) {
        zul_text::CZulString what;
        what.Format(L"%ls row %d not updated", table, key);
        zul_AssertFailed(source, __LINE__, what.c_str());
        return false;
    }
    return true;
}

int ReadKeyTraced(const DbCommonTypes::CFieldValues& row, int column, const char* source, int line) {
    int v = 0;
    if (!ReadInt(row, column, v) || v == 0) {
        zul_AssertFailed(source, line);
        return 0;
    }
    return v;
}

DbCommonTypes::CFieldValues ValuesWithoutKey(const DbCommonTypes::CFieldValues& row) {
    DbCommonTypes::CFieldValues values(row.count() - 1);
    for (int i = 1; i < row.count(); ++i) values[i - 1].assign(row[i]);
    return values;
}

} // namespace zul_obs
