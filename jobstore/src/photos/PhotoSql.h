// Running the photo tables' statements with their values bound by position.
#pragma once

#include <vector>

#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"

namespace zul_photo_sql {

inline SQLite::CDbConnection* ConnectionOf(VeltraJob* job) { return job && job->isOpen() ? job->getConnection() : nullptr; }

using Value = DbCommonTypes::CFieldValue;

// Runs a statement with its values bound in order.
inline bool Exec(SQLite::CDbConnection& connection, const wchar_t* sql, const std::vector<Value>& values) {
    zul_job::CDbStatement statement(connection);
    if (!statement.prepare(sql)) return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (!zul_job::BindFieldValue(values[i], static_cast<int>(i), statement)) return false;
    return statement.step();
}

// An insert; the new row's id, 0 when it failed.
inline int Insert(SQLite::CDbConnection& connection, const wchar_t* sql, const std::vector<Value>& values) {
    return Exec(connection, sql, values) ? connection.getLastCreatedRowId() : 0;
}

// Calls `row` for every result row of the select; false when it cannot run or `row` refuses.
template <class Row>
bool ForEachRow(SQLite::CDbConnection& connection, const wchar_t* sql, const std::vector<Value>& parameters, Row row) {
    zul_job::CDbSelectStatement select(connection);
    if (!select.prepare(sql)) return false;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (!zul_job::BindFieldValue(parameters[i], static_cast<int>(i), select)) return false;
    SQLite::CSqlSelectFoItr& it = select.iterator();
    if (!it.open()) return false;
    bool ok = true;
    for (; ok && !it.isEof(); it.moveToNext()) ok = row(it);
    it.close();
    return ok;
}

// The first result row into `row`; false when there is none or it cannot be read.
inline bool LoadFirstRow(SQLite::CDbConnection& connection, const wchar_t* sql, const std::vector<Value>& parameters,
                         DbCommonTypes::CFieldValues& row) {
    bool found = false;
    ForEachRow(connection, sql, parameters, [&](SQLite::CSqlSelectFoItr& it) {
        found = it.load_row(row);
        return false;
    });
    return found;
}
} // namespace zul_photo_sql
