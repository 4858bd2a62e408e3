// Digital level records: one occupation (tblCrdDlOccs) or one shot (tblCrdDlShots), each
// read by the key of its row in the raw-data log.
#pragma once

#include <memory>

#include "jobstore/observations/ObsRow.h"

class VeltraJob;
namespace zul_job {
class CDbTableCursor;
struct CDbTableDef;
} // namespace zul_job

// Column positions of the two tables.
struct DezDb_tblCrdDlOccs_row {
    enum { colRawMeas, colSumOfBs, colSumOfFs, colLevelRun, kColumns };
};

struct DezDb_tblCrdDlShots_row {
    enum { colRawMeas, colOccupation, colStation, colTopWire, colMidWire, colBtmWire, colDistance, colNumOfMeas,
           colMeasMode, colShotType, colVOffset, colFlags, colMeasType, kColumns };
};

// The row of a digital level table whose fkeyCrdRawMeas is the key, through a select made
// on first use; the row stays as it was when there is none (traced).
class CDezDbxDlRecordBase {
public:
    CDezDbxDlRecordBase(VeltraJob* job, const zul_job::CDbTableDef& def);
    ~CDezDbxDlRecordBase();
    CDezDbxDlRecordBase(const CDezDbxDlRecordBase&) = delete;
    CDezDbxDlRecordBase& operator=(const CDezDbxDlRecordBase&) = delete;
    bool load(int rawMeasKey);
    // The row's values in column order.
    const DbCommonTypes::CFieldValues& row() const { return m_row; }
    int GetRawMeasKey() const;

protected:
    int readKey(int column) const;
    zul_core::nullable<double> readReal(int column) const;

private:
    VeltraJob* m_job;
    const zul_job::CDbTableDef& m_def;
    DbCommonTypes::CFieldValues m_row;
    std::unique_ptr<zul_job::CDbTableCursor> m_select;
};

class CDezDbxDlOccRecord : public CDezDbxDlRecordBase {
public:
    explicit CDezDbxDlOccRecord(VeltraJob* job);
    zul_core::nullable<double> GetSumOfBs() const;
    zul_core::nullable<double> GetSumOfFs() const;
    int GetLevelRunKey() const; // 0 when none
};

class CDezDbxDlShotRecord : public CDezDbxDlRecordBase {
public:
    explicit CDezDbxDlShotRecord(VeltraJob* job);
    int GetOccupationKey() const; // the raw-data key of its occupation; 0 when none
    int GetStationKey() const;    // 0 when none
    zul_core::nullable<double> GetMidWire() const;
    zul_core::nullable<double> GetDistance() const;
    int GetShotType() const; // 0 when none
};
