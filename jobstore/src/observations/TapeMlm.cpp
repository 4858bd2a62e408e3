#include "jobstore/observations/TapeMlm.h"

#include "ObsSql.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/observations/TsShots.h"

using zul_job::CDbCondition;
using zul_job::CDbTableDef;
using zul_text::CZulString;

namespace {
constexpr const char* kPtsSource = "DezDbxTapeDimPts";
constexpr const char* kMeasSource = "DezDbxTapeDimMeas";
constexpr const char* kMlmSource = "DezDbxMLM";

const CDbTableDef& PairsDef() {
    static const CDbTableDef def{L"tblTapeDimensionPts", {L"keyTapeDimensionPts", L"fkeyFirstPt", L"fkeySecondPt"},
                                 false};
    return def;
}
const CDbTableDef& TapeMeasDef() {
    static const CDbTableDef def{L"tblTapeDimensionMeas",
                                 {L"keyTapeDimensionMeas", L"fkeyTapeDimensionPts", L"fkeyTargetStation", L"TapeMeas",
                                  L"fkeyCrdRawMeas"},
                                 false};
    return def;
}
const CDbTableDef& MlmDef() {
    static const CDbTableDef def{L"tblMissingLineMeas",
                                 {L"keyMissingLineMeas", L"fkeyFirstPt", L"fkeySecondPt", L"dHD", L"dVD", L"dSD",
                                  L"fkeyCrdRawMeas"},
                                 false};
    return def;
}

// Columns 1 on of the row through the table's insert (the key is the database's).
bool InsertWithoutKey(std::unique_ptr<zul_job::CDbQuery>& insert, SQLite::CDbConnection& connection,
                      const CDbTableDef& def, const DbCommonTypes::CFieldValues& row, int* newKey) {
    if (!insert) insert = zul_job::MakeInsertQuery(connection, def);
    DbCommonTypes::CFieldValues values(row.count() - 1);
    for (int i = 1; i < row.count(); ++i) values[i - 1].assign(row[i]);
    return insert->insertRow(values, newKey);
}
} // namespace

// ---- Tape measurements ----
bool CDbxTapeDimensionMeas_rw::loadByRawMeas(int hubKey) {
    return zul_obs::SeekByHubKey(m_job, m_byRawMeas, TapeMeasDef(), hubKey, m_row, kMeasSource);
}

bool CDbxTapeDimensionMeas_rw::save() {
    return zul_obs::UpdateDetailRow(kMeasSource, m_job, m_update, L"tblTapeDimensionMeas", L"TapeMeas=?", {3}, m_row, 4,
                                    L"fkeyCrdRawMeas");
}

bool CDbxTapeDimensionMeas_rw::insert(int pairKey, int targetStation, double distance) {
    if (pairKey == 0) {
        zul_AssertFailed(kMeasSource, __LINE__, L"tape measurement without a reference pair");
        return false;
    }
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kMeasSource, __LINE__);
    if (!connection) return false;
    const int hub = InsertRawMeasRecord(m_hubInsert, *connection, ERawMeasShotTape, GetCurrentTimeSeconds(), 0,
                                        m_job->getCurrentGnssSessionKey());
    if (hub == 0) {
        zul_AssertFailed(kMeasSource, __LINE__);
        return false;
    }
    m_row[2].setInt(targetStation);
    m_row[1].setInt(pairKey);
    m_row[3].setDouble(distance);
    m_row[4].setInt(hub);
    if (!InsertWithoutKey(m_insert, *connection, TapeMeasDef(), m_row, nullptr)) {
        zul_AssertFailed(kMeasSource, __LINE__, connection->getLastError().c_str());
        return false;
    }
    return true;
}

// ---- Tape reference pairs ----
int CDezDbxTapeDimPts::column(int index, int line) const { return zul_obs::ReadKeyTraced(m_row, index, kPtsSource, line); }
int CDezDbxTapeDimPts::getKey() const { return column(0, __LINE__); }
int CDezDbxTapeDimPts::getFirstPt() const { return column(1, __LINE__); }
int CDezDbxTapeDimPts::getSecondPt() const { return column(2, __LINE__); }

bool CDezDbxTapeDimPts::getCurrentPair(int& key, int& first, int& second) {
    key = first = second = 0;
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kPtsSource, __LINE__);
    if (!connection) return true;
    if (!m_current)
        m_current = std::make_unique<zul_job::CDbTableCursor>(*connection, PairsDef(), nullptr, false, false, 1);
    if (m_current->isOpen()) m_current->close();
    if (m_current->open() && !m_current->isEof()) {
        DezDb_tblTapeDimensionPts_row found;
        if (m_current->statement().iterator().load_row(found)) {
            m_row = found;
            zul_obs::ReadInt(m_row, 0, key);
            zul_obs::ReadInt(m_row, 1, first);
            zul_obs::ReadInt(m_row, 2, second);
        }
    }
    if (m_current->isOpen()) m_current->close();
    if (key == 0 || first == 0 || second == 0 || first == second)
        zul_AssertFailed(kPtsSource, __LINE__, L"no valid tape reference pair");
    return true;
}

bool CDezDbxTapeDimPts::setCurrentPair(int first, int second) {
    int key = 0, currentFirst = 0, currentSecond = 0;
    getCurrentPair(key, currentFirst, currentSecond);
    if (key != 0 && currentFirst == first && currentSecond == second) return true;
    if (first == 0 || second == 0 || first == second) {
        zul_AssertFailed(kPtsSource, __LINE__, L"tape reference pair needs two different points");
        return false;
    }
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kPtsSource, __LINE__);
    if (!connection) return false;
    m_row[1].setInt(first);
    m_row[2].setInt(second);
    int newKey = 0;
    if (!InsertWithoutKey(m_insert, *connection, PairsDef(), m_row, &newKey) || newKey == 0) {
        zul_AssertFailed(kPtsSource, __LINE__, connection->getLastError().c_str());
        return false;
    }
    m_row[0].setInt(newKey);
    return true;
}

bool CDezDbxTapeDimPts::addMeasurement(int targetStation, double distance) {
    int key = 0, first = 0, second = 0;
    getCurrentPair(key, first, second);
    return m_measurement.insert(key, targetStation, distance);
}

bool CDezDbxTapeDimPts::loadById(int key) {
    return zul_obs::SeekRowBy(m_job, m_byKey, PairsDef(), L"keyTapeDimensionPts", key, m_row, kPtsSource, true);
}

bool CDezDbxTapeDimPts::save() {
    return zul_obs::UpdateDetailRow(kPtsSource, m_job, m_update, L"tblTapeDimensionPts", L"fkeyFirstPt=?,fkeySecondPt=?",
                                    {1, 2}, m_row, 0, L"keyTapeDimensionPts");
}

// ---- Missing-line measurements ----
bool CDbxMLM_rw::add(double hd, double vd, double sd, const double* time, int firstPoint, int secondPoint) {
    if (!time) {
        zul_AssertFailed(kMlmSource, __LINE__, L"missing-line measurement without a time");
        return false;
    }
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kMlmSource, __LINE__);
    if (!connection) return false;
    const int hub =
        InsertRawMeasRecord(m_hubInsert, *connection, ERawMeasShotMlm, *time, 0, m_job->getCurrentTsSessionKey());
    bool ok = hub != 0;
    if (ok) {
        m_row[1].setInt(firstPoint);
        m_row[2].setInt(secondPoint);
        m_row[3].setDouble(hd);
        m_row[4].setDouble(vd);
        m_row[5].setDouble(sd);
        m_row[6].setInt(hub);
        ok = InsertWithoutKey(m_insert, *connection, MlmDef(), m_row, nullptr);
    }
    if (!ok) {
        zul_AssertFailed(kMlmSource, __LINE__, connection->getLastError().c_str());
        return false;
    }
    IJobHistory* history = m_job->getJobHistory();
    if (history && history->IsEnabled()) history->RawMLMAdded(hd, vd, sd, firstPoint, secondPoint);
    return true;
}

bool CDbxMLM_rw::loadByRawMeas(int hubKey) {
    return zul_obs::SeekByHubKey(m_job, m_byRawMeas, MlmDef(), hubKey, m_row, kMlmSource);
}

bool CDbxMLM_rw::save() {
    return zul_obs::UpdateDetailRow(kMlmSource, m_job, m_update, L"tblMissingLineMeas",
                                    L"fkeyFirstPt=?,fkeySecondPt=?,dHD=?,dVD=?,dSD=?", {1, 2, 3, 4, 5}, m_row, 6,
                                    L"fkeyCrdRawMeas");
}

double CDbxMLM_rw::getTime() {
    return HubRowTime(m_job, m_hubSelect, m_row, 6, kMlmSource);
}
