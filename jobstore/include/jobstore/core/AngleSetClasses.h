// The row description of tblTsAngleSetClasses and the SQL texts built from it.
#pragma once

#include "jobstore/core/DbBase.h"

namespace zul_job {

constexpr int kAngleSetClassColumnCount = 13; // the key first, then twelve values

// The column names from the key on, or from the first value column on, joined by `separator`.
CZulString& AngleSetClassColumns(CZulString& out, const wchar_t* separator);
CZulString& AngleSetClassValueColumns(CZulString& out, const wchar_t* separator);
// INSERT OR IGNORE of the twelve value columns; built once per process.
CZulString& AngleSetClassInsertSql(CZulString& out);
CZulString& AngleSetClassSelectSql(CZulString& out, const CZulString& where, const CZulString& order, bool distinct,
                                   int limit, int offset);
// All classes ordered by key (descending when not ascending).
CZulString& AngleSetClassCursorSql(CZulString& out, bool ascending, bool distinct, int limit, int offset);

class AngleSetClassCursor : public CDbSelectItr {
public:
    AngleSetClassCursor(SQLite::CDbConnection& connection, bool ascending, int limit, int offset)
        : CDbSelectItr(connection, false, ascending, limit, offset) {}
    CZulString& getSqlText(CZulString& out) const override {
        return AngleSetClassCursorSql(out, m_ascending, m_distinct, m_limit, m_offset);
    }
};

// Inserts every class of `from` into `to` without its key; rows `to` refuses by a
// constraint are skipped. False when a statement fails.
bool CopyAngleSetClasses(SQLite::CDbConnection& from, SQLite::CDbConnection& to);

} // namespace zul_job
