// The SQL scripts of the record database's own tables.
#pragma once

namespace zul::dbsdk::schema {

// Run once, when a new database is set up.
extern const char* const kVersionHistoryScript;
extern const char* const kAccessLogScript;

} // namespace zul::dbsdk::schema
