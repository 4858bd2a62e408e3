// The SQL scripts of the record database's own tables.
#pragma once

namespace zul::dbsdk::schema {

// Run once, when a new database is set up.
extern const char* const kVersionHistoryScript;
extern const char* const kAccessLogScript;

// Groups 0 to 27, created on demand (the scripts are generated from recdb/schema/).
constexpr int kGroupCount = 28;
extern const char* const kGroupScripts[kGroupCount];

} // namespace zul::dbsdk::schema
