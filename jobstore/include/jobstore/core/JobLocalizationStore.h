// The job's localization (site calibration) kept in the job database: the calibration
// and its parameters in tblCrdCalibrations, one row per identical point pair in
// tblIdenticalPoints.
#pragma once

#include <memory>

#include "geoshapes/calibration.h"

namespace SQLite {
class CDbConnection;
}
class CDezDbxDatasets;

// The stored localization, or null when the job keeps none. A localization whose pairs
// or parameters cannot be read is still returned, not consistent, so the caller sees it
// failed rather than taking the job for one without a localization.
std::unique_ptr<zul::csx::CCalibration> LoadJobLocalization(SQLite::CDbConnection& connection,
                                                            CDezDbxDatasets& datasets);
// Stores a consistent localization in place of the stored one; on failure the job keeps
// what it held before.
bool SaveJobLocalization(SQLite::CDbConnection& connection, const zul::csx::CCalibration& localization,
                         CDezDbxDatasets& datasets);
// Removes the stored localization with its pairs.
bool DeleteJobLocalization(SQLite::CDbConnection& connection);
