#include "schema_scripts.h"

namespace zul::dbsdk::schema {

const char* const kVersionHistoryScript =
    "CREATE TABLE VersionHistory (Major INTEGER NOT NULL, Minor INTEGER NOT NULL, Revision INTEGER NOT NULL);"
    "INSERT INTO VersionHistory (Major, Minor, Revision) VALUES (1, 0, 0);";

const char* const kAccessLogScript =
    "CREATE TABLE AccessLog (Id INTEGER PRIMARY KEY, Application VARCHAR(80) NOT NULL, "
    "Version VARCHAR(80) NOT NULL, UserName VARCHAR(80) NOT NULL, [TimeStamp] INTEGER NOT NULL, "
    "TimeSource TINYINT NOT NULL, Note VARCHAR(255));";

} // namespace zul::dbsdk::schema
