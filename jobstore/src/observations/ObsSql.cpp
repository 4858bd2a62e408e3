#include "ObsSql.h"

#include "baseutil/zul_trace.h"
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

} // namespace zul_obs
