// Creating, checking and removing database files, and the software-activity log.
#pragma once

#include <cstdint>

#include "baseutil/zul_com.h"
#include "baseutil/zul_string.h"

namespace DbCommonTypes {
struct DbVersionNumber {
    int32_t major = 0;
    int32_t medium = 0;
    int32_t minor = 0;
};
} // namespace DbCommonTypes

namespace SQLite {
class CDbConnection;
}

// Builds a new database at `dbPath` from the SQL script file; nothing is left behind on failure.
bool Create_SQLITE_DB(const wchar_t* dbPath, const wchar_t* scriptPath, zul_text::CZulStringT<wchar_t>* error);
// True when the file is an SQLite database (and, with `checkTables`, every table can be read).
bool Check_IsFile_SQLITEDB(const wchar_t* path, DbCommonTypes::DbVersionNumber* version, bool checkTables);
bool DeleteFolderTree(const zul_text::CZulStringT<wchar_t>& folder, bool removeFolder);
// 0 row written, 1 no tblSWActivity, else a failure code.
HRESULT SWAUpdate(SQLite::CDbConnection& connection, const zul_text::CZulStringT<wchar_t>& application,
                  const zul_text::CZulStringT<wchar_t>& appSN, const zul_text::CZulStringT<wchar_t>& appVer);

// Four-part version text ("1, 2, 0, 15" or "1.2.0.15"); false when it is not one.
bool ParseFourPartVersion(const zul_text::CZulStringT<wchar_t>& text, uint16_t parts[4]);
