#include "jobstore/observations/DlRecords.h"

#include "ObsSql.h"

using zul_job::CDbTableDef;
using Occ = DezDb_tblCrdDlOccs_row;
using Shot = DezDb_tblCrdDlShots_row;

namespace {
constexpr const char* kSource = "DezDbxDl";

const CDbTableDef& DlOccsDef() {
    static const CDbTableDef def{L"tblCrdDlOccs", {L"fkeyCrdRawMeas", L"SumOfBs", L"SumOfFs", L"fkeyCrdLevelRun"}};
    return def;
}

const CDbTableDef& DlShotsDef() {
    static const CDbTableDef def{L"tblCrdDlShots",
                                 {L"fkeyCrdRawMeas", L"fkeyDlOcc", L"fkeyStation", L"TopWire", L"MidWire", L"BtmWire",
                                  L"Distance", L"NumOfMeas", L"MeasMode", L"ShotType", L"VOffset", L"Flags",
                                  L"MeasType"}};
    return def;
}
} // namespace

CDezDbxDlRecordBase::CDezDbxDlRecordBase(VeltraJob* job, const CDbTableDef& def)
    : m_job(job), m_def(def), m_row(static_cast<int>(def.columns.size())) {}

CDezDbxDlRecordBase::~CDezDbxDlRecordBase() = default;

bool CDezDbxDlRecordBase::load(int rawMeasKey) {
    return zul_obs::SeekByHubKey(m_job, m_select, m_def, rawMeasKey, m_row, kSource);
}

int CDezDbxDlRecordBase::GetRawMeasKey() const { return readKey(0); }

int CDezDbxDlRecordBase::readKey(int column) const {
    int key = 0;
    return zul_obs::ReadIntOr(m_row, column, 0, key) ? key : 0;
}

zul_core::nullable<double> CDezDbxDlRecordBase::readReal(int column) const {
    zul_core::nullable<double> value;
    zul_obs::ReadOpt(m_row, column, value);
    return value;
}

CDezDbxDlOccRecord::CDezDbxDlOccRecord(VeltraJob* job) : CDezDbxDlRecordBase(job, DlOccsDef()) {}
zul_core::nullable<double> CDezDbxDlOccRecord::GetSumOfBs() const { return readReal(Occ::colSumOfBs); }
zul_core::nullable<double> CDezDbxDlOccRecord::GetSumOfFs() const { return readReal(Occ::colSumOfFs); }
int CDezDbxDlOccRecord::GetLevelRunKey() const { return readKey(Occ::colLevelRun); }

CDezDbxDlShotRecord::CDezDbxDlShotRecord(VeltraJob* job) : CDezDbxDlRecordBase(job, DlShotsDef()) {}
int CDezDbxDlShotRecord::GetOccupationKey() const { return readKey(Shot::colOccupation); }
int CDezDbxDlShotRecord::GetStationKey() const { return readKey(Shot::colStation); }
zul_core::nullable<double> CDezDbxDlShotRecord::GetMidWire() const { return readReal(Shot::colMidWire); }
zul_core::nullable<double> CDezDbxDlShotRecord::GetDistance() const { return readReal(Shot::colDistance); }
int CDezDbxDlShotRecord::GetShotType() const { return readKey(Shot::colShotType); }
