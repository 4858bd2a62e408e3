// The upgrader plug-in's entry points, looked up by name after loading "jobdbupgrade.dll".
// Each returns 1 for success and 0 for failure; `reached` may be null.
#pragma once

#include "sqlcore/db_connection.h"
#include "sqlcore/db_file_utils.h"

// Major, Medium, Minor; ordered Major first.
using DbVersion = DbCommonTypes::DbVersionNumber;

extern "C" {
int UpgradeJobDB_Explicit(SQLite::CDbConnection& connection, DbVersion* reached);
int UpgradeJobDB_Explicit2(const wchar_t* path, DbVersion* reached);
int UpgradeStylesDB_Explicit(SQLite::CDbConnection& connection, DbVersion* reached);
int DbHasWrongOptionsVersion_Explicit(const DbVersion* version);
}

// The signatures as callers look them up.
using TUpgradeDbFn = int(SQLite::CDbConnection&, DbVersion*);
using TUpgradeDbPathFn = int(const wchar_t*, DbVersion*);
using THasWrongOptionsVersionFn = int(const DbVersion*);
