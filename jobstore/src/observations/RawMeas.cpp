#include "jobstore/observations/RawMeas.h"

#include "ObsSql.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"

using zul_job::CDbTableDef;
using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxRawMeas";
constexpr const char* kRowSource = "DezDb-tblCrdRawMeas-row";

// Category of kinds 1 to 36.
constexpr signed char kCategories[37] = {
    8,                      // no kind 0
    0, 0, 0,                // 1-3 GNSS
    1, 1, 1, 1, 1, 1, 1,    // 4-10 total station
    2,                      // 11 tape
    3, 3,                   // 12-13 offsets
    1, 1, 1, 1, 1, 1, 1, 1, // 14-21 total station
    5,                      // 22 level occupation
    4, 4, 4, 4, 4,          // 23-27 level shots
    6, 6,                   // 28-29 find station
    0,                      // 30 static occupation
    3,                      // 31 laser offset
    0,                      // 32 receiver set-up
    7,                      // 33 raw note
    1, 1,                   // 34-35 reference line
    3,                      // 36 two-distance offset
};
} // namespace

TRawMeasCategory rawMeasCategoryOf(int kind) {
    if (kind < 1 || kind > 36) {
        CZulString what;
        what.Format(L"raw measurement kind %d", kind);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return ERawMeasCatInvalid;
    }
    return static_cast<TRawMeasCategory>(kCategories[kind]);
}

bool isTsTargetShotKind(int kind) {
    switch (kind) {
    case ERawMeasShotTsSideShot:
    case ERawMeasShotTsBs:
    case ERawMeasShotTsPtmOffset:
    case ERawMeasShotTs2PtHaDOffset:
    case ERawMeasShotTsHiddenPtOffset:
    case ERawMeasShotTsForeSight: return true;
    default: return false;
    }
}

// ---- Row ----
int DezDb_tblCrdRawMeas_row::getKeyCrdRawMeas() const {
    int key = 0;
    if (!zul_obs::ReadInt(*this, colKey, key)) {
        zul_AssertFailed(kRowSource, __LINE__);
        return 0;
    }
    return key;
}

int DezDb_tblCrdRawMeas_row::getKey() const {
    int key = 0;
    if (!zul_obs::ReadInt(*this, colKey, key) || key == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    return key;
}

TRawMeasCategory DezDb_tblCrdRawMeas_row::getCategory() const {
    int category = 0;
    if (!zul_obs::ReadInt(*this, colMeasType, category)) {
        zul_AssertFailed(kSource, __LINE__);
        return ERawMeasCatGnss;
    }
    return static_cast<TRawMeasCategory>(category);
}

TRawMeasShotType DezDb_tblCrdRawMeas_row::getKind() const {
    int kind = 0;
    int category = 0;
    if (!zul_obs::ReadInt(*this, colMeasExtraType, kind) || !zul_obs::ReadInt(*this, colMeasType, category)) {
        zul_AssertFailed(kSource, __LINE__);
        return static_cast<TRawMeasShotType>(0);
    }
    if (category != rawMeasCategoryOf(kind)) {
        CZulString what;
        what.Format(L"category %d stored with kind %d", category, kind);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
    }
    return static_cast<TRawMeasShotType>(kind);
}

double DezDb_tblCrdRawMeas_row::getTime() const {
    double t = 0.0;
    if (!zul_obs::ReadDouble(*this, colSeconds, t)) {
        zul_AssertFailed(kSource, __LINE__);
        return 0.0;
    }
    return t;
}

bool DezDb_tblCrdRawMeas_row::getTimeAndSystem(double& time, int& timeSystem) const {
    timeSystem = 0;
    int ts = 0;
    if (!zul_obs::ReadDouble(*this, colSeconds, time) || !zul_obs::ReadInt(*this, colTimeSystem, ts)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    timeSystem = ts;
    return true;
}

int DezDb_tblCrdRawMeas_row::getObsSession() const {
    int key = 0;
    if (!zul_obs::ReadInt(*this, colObsSession, key) || key == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    return key;
}

const CDbTableDef& RawMeasTableDef() {
    static const CDbTableDef def{L"tblCrdRawMeas",
                                 {L"keyCrdRawMeas", L"MeasType", L"MeasExtraType", L"SecondsFrom1970", L"TimeSystem",
                                  L"fkeyObsSession", L"RawNote", L"DepthSounder"},
                                 false};
    return def;
}

// ---- Writers ----
int insertRawMeasRow(std::unique_ptr<zul_job::CDbQuery>& statement, SQLite::CDbConnection& connection,
                     DezDb_tblCrdRawMeas_row& row, int kind, double time, int timeSystem, int sessionKey, double depth,
                     bool hasDepth) {
    using R = DezDb_tblCrdRawMeas_row;
    row[R::colMeasType].setInt(rawMeasCategoryOf(kind));
    row[R::colMeasExtraType].setInt(kind);
    row[R::colSeconds].setDouble(time);
    row[R::colTimeSystem].setInt(timeSystem);
    zul_obs::WriteKeyOrNull(row, R::colObsSession, sessionKey);
    if (hasDepth) row[R::colDepthSounder].setDouble(depth);
    else row[R::colDepthSounder].setNull();

    if (!statement) statement = zul_job::MakeInsertQuery(connection, RawMeasTableDef());
    // The insert binds the seven value columns; the key column stays out.
    DbCommonTypes::CFieldValues values(7);
    for (int i = 0; i < 7; ++i) values[i].assign(row[i + 1]);
    int key = 0;
    if (!statement->insertRow(values, &key) || key == 0) {
        CZulString what;
        what.Format(L"hub row of kind %d not written: %ls", kind, connection.getLastError().c_str());
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return 0;
    }
    return key;
}

int InsertRawMeasRecord(std::unique_ptr<zul_job::CDbQuery>& statement, SQLite::CDbConnection& connection, int kind,
                        double time, int timeSystem, int sessionKey) {
    DezDb_tblCrdRawMeas_row row;
    return insertRawMeasRow(statement, connection, row, kind, time, timeSystem, sessionKey, 0.0, false);
}

int WriteRawMeasWithDetail(VeltraJob& job, std::unique_ptr<zul_job::CDbQuery>& statement, DezDb_tblCrdRawMeas_row& row,
                           int kind, double time, int timeSystem, int sessionKey, double depth, bool hasDepth,
                           const std::function<bool(int hubKey)>& writeDetail) {
    SQLite::CDbConnection* connection = job.isOpen() ? job.getConnection() : nullptr;
    if (!connection) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    CDbTransactionGuard guard(&job, job.beginTransaction());
    const int key = insertRawMeasRow(statement, *connection, row, kind, time, timeSystem, sessionKey, depth, hasDepth);
    if (key == 0) return 0;
    if (writeDetail && !writeDetail(key)) {
        CZulString what;
        what.Format(L"detail row of hub row %d not written; the hub row goes back", key);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return 0;
    }
    return guard.commit() ? key : 0;
}

double HubRowTime(VeltraJob* job, std::unique_ptr<zul_job::CDbTableCursor>& select,
                  const DbCommonTypes::CFieldValues& detail, int hubColumn, const char* source) {
    constexpr double kNotSet = -2147483648.0;
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, source, __LINE__);
    int hubKey = 0;
    if (!connection || !zul_obs::ReadInt(detail, hubColumn, hubKey)) {
        zul_AssertFailed(source, __LINE__, L"observation without its hub row");
        return kNotSet;
    }
    if (!select)
        select = std::make_unique<zul_job::CDbTableCursor>(*connection, RawMeasTableDef(),
                                                           zul_job::CDbCondition::equals(L"keyCrdRawMeas"));
    DezDb_tblCrdRawMeas_row hub;
    double time = kNotSet;
    int system = 0;
    if (!zul_obs::FetchById(*select, hubKey, hub) || !hub.getTimeAndSystem(time, system)) {
        CZulString what;
        what.Format(L"time of hub row %d", hubKey);
        zul_AssertFailed(source, __LINE__, what.c_str());
        return kNotSet;
    }
    return time;
}

// ---- Single record ----
CDezDbxRawMeasRecord::~CDezDbxRawMeasRecord() {
    m_insert.reset();
    m_select.reset();
}

bool CDezDbxRawMeasRecord::load(int key) {
    SQLite::CDbConnection* connection = m_job && m_job->isOpen() ? m_job->getConnection() : nullptr;
    if (!connection) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (!m_select)
        m_select = std::make_unique<zul_job::CDbTableCursor>(*connection, RawMeasTableDef(),
                                                             zul_job::CDbCondition::equals(L"keyCrdRawMeas"));
    DezDb_tblCrdRawMeas_row found;
    if (!zul_obs::FetchById(*m_select, key, found)) {
        CZulString what;
        what.Format(L"no hub row %d", key);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return false;
    }
    m_row = found;
    return true;
}

int CDezDbxRawMeasRecord::insertNew(int kind, double time, int timeSystem) {
    SQLite::CDbConnection* connection = m_job && m_job->isOpen() ? m_job->getConnection() : nullptr;
    if (!connection) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    const int session = m_job->getCurrentGnssSessionKey();
    return insertRawMeasRow(m_insert, *connection, m_row, kind, time, timeSystem, session, 0.0, false);
}
