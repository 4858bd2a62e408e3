// Statement helpers the observation stores share: the job's connection, inserts that hand
// back their key and updates that tell how many rows they changed.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jobstore/core/DbBase.h"

class VeltraJob;

namespace zul_obs {

// The open connection of the job; null, traced with the caller's source, when there is none.
SQLite::CDbConnection* JobConnection(VeltraJob* job, const char* source, int line);

// Runs an update of the assigned columns for `id`; `changed` is the count of rows the
// database reports as changed by it. False when the statement failed.
bool UpdateCountingChanges(zul_job::CDbQuery& update, SQLite::CDbConnection& connection,
                           const DbCommonTypes::CFieldValues& row, const std::vector<int>& assigned, int id,
                           unsigned& changed);

// The first row of a select for one key into `row`; false when there is none.
bool FetchById(zul_job::CDbSelectItr& select, int id, DbCommonTypes::CFieldValues& row);

// A statement template with its "@name" placeholders replaced by the given table and
// column names (the program's own, never outside input).
zul_text::CZulString FillNameTemplate(std::wstring text,
                                      std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> names);

// The row of `def` whose `column` equals the key, into `row` through a select made on first
// use; the row is left as it was when there is none (traced when asked).
bool SeekRowBy(VeltraJob* job, std::unique_ptr<zul_job::CDbTableCursor>& select, const zul_job::CDbTableDef& def,
               const wchar_t* column, int key, DbCommonTypes::CFieldValues& row, const char* source, bool traceMissing);
// The detail row of `def` whose fkeyCrdRawMeas equals the hub key, into `row` (left as it
// was when there is none, traced with `source`).
bool SeekByHubKey(VeltraJob* job, std::unique_ptr<zul_job::CDbTableCursor>& select, const zul_job::CDbTableDef& def,
                  int hubKey, DbCommonTypes::CFieldValues& row, const char* source);
// An update of the listed columns of the row addressed by column `keyIndex` of the row
// (named `keyColumn` in the table); made on first use. True only when a row changed.
bool UpdateDetailRow(const char* source, VeltraJob* job, std::unique_ptr<zul_job::CDbTextQuery>& update,
                     const wchar_t* table, const wchar_t* assignments, const std::vector<int>& columns,
                     const DbCommonTypes::CFieldValues& row, int keyIndex, const wchar_t* keyColumn);
// Values 1..N-1 of a row, for an insert whose key the database assigns.
DbCommonTypes::CFieldValues ValuesWithoutKey(const DbCommonTypes::CFieldValues& row);
// A key column; null or 0 traced with the caller's source and line and read as 0.
int ReadKeyTraced(const DbCommonTypes::CFieldValues& row, int column, const char* source, int line);

} // namespace zul_obs
