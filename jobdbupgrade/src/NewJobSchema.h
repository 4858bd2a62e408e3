// The schema of a new job, made the way an old job gets it: the tables as they stood before
// the first job step, then every job step replayed over them.
// The new-job script is written from the result, so a new job and an upgraded one agree.
#pragma once

#include <string>

#include "SchemaModel.h"
#include "sqlcore/db_connection.h"

namespace zul_upgrade {

// The job tables as they stood before step 1.705.705, with the version history at 1.700.700.
Statements JobCatalogBeforeFirstStep();
// Brings an empty database to `steps` job steps past the starting catalog (all when
// `steps` is past the end).
bool BuildJobCatalog(SQLite::CDbConnection& connection, size_t steps = SIZE_MAX);

// The creation script of the schema on `connection`: tables, indexes, views and triggers in
// the order they were made, then the version row of the last job step.
bool EmitJobCatalogScript(SQLite::CDbConnection& connection, std::string& script);

// Builds the final schema in memory and writes its script to `path` (UTF-8); `error` gets
// the engine's message of a failed statement.
bool WriteNewJobScript(const std::wstring& path, std::string* error = nullptr);

} // namespace zul_upgrade
