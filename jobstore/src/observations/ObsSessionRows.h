// Row work on the session tables that the session store and the session recorder share.
#pragma once

#include "jobstore/observations/ObsSession.h"

namespace zul_obs {

enum ESessionColumn {
    sesKey,
    sesStart,
    sesEnd,
    sesObsEquipment,
    sesCrtlEquipment,
    sesIntegrated,
    sesName,
    sesTemperature,
    sesPressure,
    sesHumidity,
    sesWeather,
    sesWind,
    sesSurveyor,
    kSessionColumns
};

const zul_job::CDbTableDef& SessionDef();
const zul_job::CDbTableDef& SessionVezDef();
const zul_job::CDbTableDef& SessionTsDef();

// The row into the records given; false when a required column cannot be read.
bool SessionRowTo(const DbCommonTypes::CFieldValues& row, TObsSession* head, TObsSessionInfo* info);
void InfoToSessionRow(const TObsSessionInfo& info, DbCommonTypes::CFieldValues& row);
// The updatable columns of a session row (end time and the descriptive ones) for its key.
bool UpdateSessionRow(SQLite::CDbConnection& connection, int key, const DbCommonTypes::CFieldValues& row,
                      unsigned& changed);
// A new session row from a full 13-value row (the key value is skipped); its key or 0.
int InsertSessionRow(SQLite::CDbConnection& connection, const DbCommonTypes::CFieldValues& row);
bool InsertSessionVezRow(SQLite::CDbConnection& connection, int key, const TObsSessionVez& vez);
bool InsertSessionTsRow(SQLite::CDbConnection& connection, int key, double ppm);
// 1 found and read, -1 found and unreadable, 0 none.
int ReadSessionVezRow(SQLite::CDbConnection& connection, int key, DezDb_tblObsSessionVez_row& out);
bool VezRowFrom(const DbCommonTypes::CFieldValues& row, DezDb_tblObsSessionVez_row& out);

} // namespace zul_obs
