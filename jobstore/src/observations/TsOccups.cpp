#include "jobstore/observations/TsOccups.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "ObsSql.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointCursors.h"

using zul_job::CDbCondition;
using zul_job::CDbTableDef;
using zul_text::CZulString;
using R = DezDb_tblTsOccups_row;

namespace {
constexpr const char* kSource = "DezDbxTsOccups";

const CDbTableDef& OccupsTableDef() {
    static const CDbTableDef def{L"tblTsOccups",
                                 {L"keyTsOccupations", L"fkeySoPoint", L"InstrumentHt", L"fkeyCrdRawMeas",
                                  L"fkeyResectionOpts", L"ScaleFactor", L"ScaleFactorType", L"fkeyAngleSetClass"},
                                 false};
    return def;
}

const CDbTableDef& ResectionTableDef() {
    static const CDbTableDef def{L"tblResectionOpts",
                                 {L"keyResectionOpts", L"ResectionMethod", L"DistanceAccuracy", L"DistancePPM",
                                  L"HorizontalAngleAccuracy", L"VerticalAngleAccuracy", L"EstimateScaleFactor",
                                  L"StdDevEast", L"StdDevNorth", L"StdDevHeight", L"Orientation", L"ScaleFactor"},
                                 true};
    return def;
}

bool RealsMatch(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-5;
}

int ReadTraced(const DbCommonTypes::CFieldValues& row, int column, bool traceZero, int line) {
    int v = 0;
    if (!zul_obs::ReadInt(row, column, v) || (traceZero && v == 0)) {
        zul_AssertFailed(kSource, line);
        return 0;
    }
    return v;
}
} // namespace

bool TTsOccupSetup::operator==(const TTsOccupSetup& o) const {
    if (ScaleFactorType != o.ScaleFactorType || !(std::fabs(ScaleFactor - o.ScaleFactor) < 1e-12) ||
        !(std::fabs(InstrumentHt - o.InstrumentHt) < 0.0001))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(further[i] - o.further[i]) < DBL_EPSILON)) return false;
    for (int i = 0; i < 3; ++i)
        if (texts[i] != o.texts[i]) return false;
    return true;
}

TResectionOpts::TResectionOpts() {
    // Results not computed yet: every bit set.
    const double none = std::bit_cast<double>(~uint64_t{0});
    StdDevNorth = StdDevEast = StdDevHeight = Orientation = ScaleFactor = none;
}

bool TResectionOpts::operator==(const TResectionOpts& o) const {
    return ResectionMethod == o.ResectionMethod && EstimateScaleFactor == o.EstimateScaleFactor &&
           RealsMatch(DistanceAccuracy, o.DistanceAccuracy) && RealsMatch(DistancePPM, o.DistancePPM) &&
           RealsMatch(HorizontalAngleAccuracy, o.HorizontalAngleAccuracy) &&
           RealsMatch(VerticalAngleAccuracy, o.VerticalAngleAccuracy) && RealsMatch(StdDevNorth, o.StdDevNorth) &&
           RealsMatch(StdDevEast, o.StdDevEast) && RealsMatch(StdDevHeight, o.StdDevHeight) &&
           RealsMatch(Orientation, o.Orientation) && RealsMatch(ScaleFactor, o.ScaleFactor);
}

// ---- Resection options ----
bool CDbx_SkId_ResectionOpts_rwc::IsStorable(const TResectionOpts& o) {
    return !std::isnan(o.StdDevEast) && !std::isnan(o.StdDevNorth) && !std::isnan(o.Orientation);
}

bool CDbx_SkId_ResectionOpts_rwc::Seek(int key) {
    return zul_obs::SeekRowBy(m_job, m_select, ResectionTableDef(), L"keyResectionOpts", key, m_row, kSource, false);
}

bool CDbx_SkId_ResectionOpts_rwc::Read(TResectionOpts& out) const {
    // Columns in the order the record is filled; 9 and 11 may be null.
    const bool ok = zul_obs::ReadInt(m_row, 1, out.ResectionMethod) &&
                    zul_obs::ReadDouble(m_row, 2, out.DistanceAccuracy) &&
                    zul_obs::ReadDouble(m_row, 3, out.DistancePPM) &&
                    zul_obs::ReadDouble(m_row, 4, out.HorizontalAngleAccuracy) &&
                    zul_obs::ReadDouble(m_row, 5, out.VerticalAngleAccuracy) &&
                    zul_obs::ReadInt(m_row, 6, out.EstimateScaleFactor) && zul_obs::ReadDouble(m_row, 8, out.StdDevNorth) &&
                    zul_obs::ReadDouble(m_row, 7, out.StdDevEast);
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, L"resection options row");
        return false;
    }
    if (!m_row[9].isNull()) zul_obs::ReadDouble(m_row, 9, out.StdDevHeight);
    if (!zul_obs::ReadDouble(m_row, 10, out.Orientation)) {
        zul_AssertFailed(kSource, __LINE__, L"resection orientation");
        return false;
    }
    if (!m_row[11].isNull()) zul_obs::ReadDouble(m_row, 11, out.ScaleFactor);
    return true;
}

void CDbx_SkId_ResectionOpts_rwc::fill(const TResectionOpts& o) {
    m_row[1].setInt(o.ResectionMethod);
    m_row[2].setDouble(o.DistanceAccuracy);
    m_row[3].setDouble(o.DistancePPM);
    m_row[4].setDouble(o.HorizontalAngleAccuracy);
    m_row[5].setDouble(o.VerticalAngleAccuracy);
    m_row[6].setInt(o.EstimateScaleFactor);
    const double reals[] = {o.StdDevEast, o.StdDevNorth, o.StdDevHeight, o.Orientation, o.ScaleFactor};
    // A result not computed goes to the table as a null.
    for (int i = 0; i < 5; ++i)
        if (std::isnan(reals[i])) m_row[7 + i].setNull();
        else m_row[7 + i].setDouble(reals[i]);
}

bool CDbx_SkId_ResectionOpts_rwc::Insert(int key, const TResectionOpts& options) {
    if (key == 0) {
        zul_AssertFailed(kSource, __LINE__, L"resection options without key");
        return false;
    }
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    m_row.reset();
    m_row[0].setInt(key);
    fill(options);
    if (!m_insert) m_insert = zul_job::MakeInsertQuery(*connection, ResectionTableDef());
    if (!m_insert->insertRow(m_row, nullptr)) {
        zul_AssertFailed(kSource, __LINE__, connection->getLastError().c_str());
        return false;
    }
    return true;
}

bool CDbx_SkId_ResectionOpts_rwc::UpdateResults(const TResectionOpts& options) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    int key = 0;
    if (!zul_obs::ReadInt(m_row, 0, key) || key == 0) {
        zul_AssertFailed(kSource, __LINE__, L"results of options not sought");
        return false;
    }
    fill(options);
    if (!m_update) {
        auto where = CDbCondition::equals(L"keyResectionOpts");
        CZulString sql;
        zul_job::BuildUpdateSql(sql, L"tblResectionOpts",
                                L"StdDevEast=?,StdDevNorth=?,StdDevHeight=?,Orientation=?,ScaleFactor=?", where->render());
        m_update = std::make_unique<zul_job::CDbTextQuery>(*connection, sql, where, 5);
    }
    unsigned changed = 0;
    if (!zul_obs::UpdateCountingChanges(*m_update, *connection, m_row, {7, 8, 9, 10, 11}, key, changed) ||
        changed == 0) {
        zul_AssertFailed(kSource, __LINE__, L"resection results not written");
        return false;
    }
    return true;
}

// ---- Occupations ----
CDbxTsOccups_rw::CDbxTsOccups_rw(VeltraJob* job) : m_job(job), m_shot(job), m_residuals(job) {}

CDbxTsOccups_rw::~CDbxTsOccups_rw() {
    m_byKey.reset();
    m_insert.reset();
    m_hubInsert.reset();
    m_newest.reset();
    m_currentKey = 0;
}

int CDbxTsOccups_rw::GetKey() const { return ReadTraced(m_row, R::colKey, true, __LINE__); }
int CDbxTsOccups_rw::GetPointKey() const { return ReadTraced(m_row, R::colPoint, true, __LINE__); }
int CDbxTsOccups_rw::GetRawMeasKey() const { return ReadTraced(m_row, R::colRawMeas, true, __LINE__); }
int CDbxTsOccups_rw::GetScaleFactorType() const { return ReadTraced(m_row, R::colScaleFactorType, false, __LINE__); }

double CDbxTsOccups_rw::GetInstrumentHt() const {
    double v = 0.0;
    if (!zul_obs::ReadDouble(m_row, R::colInstrumentHt, v)) {
        zul_AssertFailed(kSource, __LINE__);
        return 0.0;
    }
    return v;
}

int CDbxTsOccups_rw::GetResectionOptsKey() const {
    int v = 0;
    return zul_obs::ReadInt(m_row, R::colResectionOpts, v) ? v : 0;
}

double CDbxTsOccups_rw::GetScaleFactor() const {
    double v = 0.0;
    return zul_obs::ReadDouble(m_row, R::colScaleFactor, v) ? v : 0.0;
}

int CDbxTsOccups_rw::GetAngleSetClassKey() const {
    int v = 0;
    return zul_obs::ReadInt(m_row, R::colAngleSetClass, v) ? v : 0;
}

bool CDbxTsOccups_rw::fillSetup(int& pointKey, TTsOccupSetup& setup) const {
    pointKey = GetPointKey();
    setup.InstrumentHt = GetInstrumentHt();
    setup.ScaleFactor = GetScaleFactor();
    setup.ScaleFactorType = GetScaleFactorType();
    return true;
}

bool CDbxTsOccups_rw::ReadLast(int& key, int& pointKey, TTsOccupSetup& setup) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    if (!m_newest)
        m_newest = std::make_unique<zul_job::CDbTableCursor>(*connection, OccupsTableDef(), nullptr, false, false, 1);
    if (m_newest->isOpen()) m_newest->close();
    if (!m_newest->open()) {
        zul_AssertFailed(kSource, __LINE__, L"newest occupation");
        return false;
    }
    if (m_newest->isEof()) {
        m_newest->close();
        return false;
    }
    DezDb_tblTsOccups_row found;
    const bool loaded = m_newest->statement().iterator().load_row(found);
    m_newest->close();
    if (!loaded) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_row = found;
    m_currentKey = GetKey();
    key = m_currentKey;
    return fillSetup(pointKey, setup);
}

bool CDbxTsOccups_rw::ReadByKey(int key, int& pointKey, TTsOccupSetup& setup) {
    return zul_obs::SeekRowBy(m_job, m_byKey, OccupsTableDef(), L"keyTsOccupations", key, m_row, kSource, true) &&
           fillSetup(pointKey, setup);
}

bool CDbxTsOccups_rw::loadByRawMeas(int rawMeasKey) {
    return zul_obs::SeekByHubKey(m_job, m_byRawMeas, OccupsTableDef(), rawMeasKey, m_row, kSource);
}

int CDbxTsOccups_rw::insertHub(const double* time, const int* session) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return 0;
    const double t = time ? *time : GetCurrentTimeSeconds();
    const int s = session ? *session : m_job->getCurrentTsSessionKey();
    DezDb_tblCrdRawMeas_row hub;
    return insertRawMeasRow(m_hubInsert, *connection, hub, ERawMeasShotTsOccupation, t, 0, s, 0.0, false);
}

bool CDbxTsOccups_rw::insertOccupation() {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    if (!m_insert) m_insert = zul_job::MakeInsertQuery(*connection, OccupsTableDef());
    DbCommonTypes::CFieldValues values(7);
    for (int i = 0; i < 7; ++i) values[i].assign(m_row[i + 1]);
    int key = 0;
    if (!m_insert->insertRow(values, &key) || key == 0) {
        zul_AssertFailed(kSource, __LINE__, connection->getLastError().c_str());
        return false;
    }
    m_currentKey = key;
    m_row[R::colKey].setInt(key);
    return true;
}

void CDbxTsOccups_rw::reportToSurveyStatus(int pointKey, const TTsOccupSetup& setup) {
    // The survey status is told of every start; it is made by the styles' own subsystem.
    if (!m_job->getTsSurvStatus()) return;
    (void)pointKey;
    (void)setup;
}

void CDbxTsOccups_rw::setNewRow(int pointKey, const TTsOccupSetup& setup, int hub, bool resection) {
    m_row.reset();
    zul_obs::WriteKeyOrNull(m_row, R::colPoint, pointKey);
    m_row[R::colInstrumentHt].setDouble(setup.InstrumentHt);
    m_row[R::colScaleFactor].setDouble(setup.ScaleFactor);
    m_row[R::colScaleFactorType].setInt(setup.ScaleFactorType);
    m_row[R::colRawMeas].setInt(hub);
    // The options row shares the occupation's hub key.
    if (resection) m_row[R::colResectionOpts].setInt(hub);
}

bool CDbxTsOccups_rw::StartOccupation(int pointKey, const TTsOccupSetup& setup, bool force, const double* time,
                                      const int* session) {
    TTsOccupSetup last;
    int lastKey = 0, lastPoint = 0;
    const bool read = ReadLast(lastKey, lastPoint, last);
    if (read && !force && lastPoint == pointKey && last == setup && GetResectionOptsKey() == 0) {
        reportToSurveyStatus(lastPoint, last);
        return true;
    }
    const int hub = insertHub(time, session);
    setNewRow(pointKey, setup, hub, false);
    if (hub == 0 || !insertOccupation()) {
        zul_AssertFailed(kSource, __LINE__, L"occupation not started");
        return false;
    }
    reportToSurveyStatus(pointKey, setup);
    return true;
}

bool CDbxTsOccups_rw::StartResectionOccupation(int pointKey, const TTsOccupSetup& setup, const TResectionOpts& options,
                                               const double* time, const int* session) {
    TTsOccupSetup last;
    int lastKey = 0, lastPoint = 0;
    const bool read = ReadLast(lastKey, lastPoint, last);
    const int optionsKey = read ? GetResectionOptsKey() : 0;
    if (read && lastPoint == pointKey && last == setup && optionsKey != 0) {
        CDbx_SkId_ResectionOpts_rwc stored(m_job);
        TResectionOpts storedOptions;
        if (!stored.Seek(optionsKey) || !stored.Read(storedOptions) || storedOptions == options) {
            reportToSurveyStatus(lastPoint, last);
            return true;
        }
    }
    // The table keeps three of the results as numbers: options the row cannot take are
    // refused before anything is written.
    if (!CDbx_SkId_ResectionOpts_rwc::IsStorable(options)) {
        zul_AssertFailed(kSource, __LINE__, L"resection options without east, north or orientation");
        return false;
    }
    CDbTransactionGuard guard(m_job, m_job->beginTransaction());
    const int hub = insertHub(time, session);
    CDbx_SkId_ResectionOpts_rwc accessor(m_job);
    const bool optionsStored = hub != 0 && accessor.Insert(hub, options);
    setNewRow(pointKey, setup, hub, true);
    if (!optionsStored || !insertOccupation() || !guard.commit()) {
        zul_AssertFailed(kSource, __LINE__, L"resection occupation not started");
        return false;
    }
    reportToSurveyStatus(pointKey, setup);
    return true;
}

bool CDbxTsOccups_rw::UpdateCurrent() {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    if (!m_update) {
        auto where = CDbCondition::equals(L"fkeyCrdRawMeas");
        CZulString sql;
        zul_job::BuildUpdateSql(sql, L"tblTsOccups",
                                L"fkeySoPoint=?,InstrumentHt=?,ScaleFactor=?,ScaleFactorType=?,fkeyAngleSetClass=?",
                                where->render());
        m_update = std::make_unique<zul_job::CDbTextQuery>(*connection, sql, where, 5);
    }
    int hubKey = 0;
    zul_obs::ReadInt(m_row, R::colRawMeas, hubKey);
    unsigned changed = 0;
    // An edit of an occupation that is not stored must not read as saved.
    if (!zul_obs::UpdateCountingChanges(*m_update, *connection, m_row,
                                        {R::colPoint, R::colInstrumentHt, R::colScaleFactor, R::colScaleFactorType,
                                         R::colAngleSetClass},
                                        hubKey, changed) ||
        changed == 0) {
        CZulString what;
        what.Format(L"occupation of hub row %d not updated", hubKey);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return false;
    }
    return true;
}

bool CDbxTsOccups_rw::SetAngleSetClass(int key) {
    zul_obs::WriteKeyOrNull(m_row, R::colAngleSetClass, key);
    return true;
}

double CDbxTsOccups_rw::GetRawMeasTime() {
    return HubRowTime(m_job, m_hubSelect, m_row, R::colRawMeas, kSource);
}

bool CDbxTsOccups_rw::AddShot(const TTsShotValues& values) {
    if (values.outHubKey) *values.outHubKey = 0;
    TTsOccupSetup setup;
    int key = 0, point = 0;
    if (!ReadLast(key, point, setup)) {
        zul_AssertFailed(kSource, __LINE__, L"shot without an occupation");
        return false;
    }
    if (!m_shot.Insert(m_currentKey, values)) return false;
    IJobHistory* history = m_job->getJobHistory();
    if (history && history->IsEnabled()) {
        const double triple[3] = {values.h, values.v, values.d};
        const int flags = static_cast<int>(values.aFlag);
        history->RawTSAdded(0, triple, values.targetHeight, values.kind, &flags);
    }
    return true;
}

bool CDbxTsOccups_rw::AddShotWithResiduals(const TTsShotValues& values, const TTsShotResiduals& residuals) {
    TTsShotValues plain = values;
    plain.bcSelection = 0;
    plain.bc.Reset();
    plain.hasDepth = false;
    int hubKey = 0;
    plain.outHubKey = &hubKey;
    if (!AddShot(plain)) return false;
    if (values.outHubKey) *values.outHubKey = hubKey;
    CDbxTsShots_rw shot(m_job);
    if (!shot.SeekByRawKey(hubKey)) return false;
    return m_residuals.Insert(shot.GetKey(), residuals);
}

int GetLastTsOccupationKey(VeltraJob* job) {
    SQLite::CDbConnection* connection = job && job->isOpen() ? job->getConnection() : nullptr;
    if (!connection) return 0;
    zul_job::CDbTableCursor newest(*connection, OccupsTableDef(), nullptr, false, false, 1);
    int key = 0;
    if (newest.open() && !newest.isEof()) newest.statement().iterator().getFieldValue(key, 0);
    return key;
}

namespace {
// The target station of a shot row, 0 when it has none; false when it cannot be read.
bool ShotTarget(const DezDb_tblTsShots_row& row, int& station) {
    return zul_obs::ReadIntOr(row, DezDb_tblTsShots_row::colTargetStation, 0, station);
}

// Appends the point of each station through the job's station cursor; a station that
// cannot be sought ends the list with false.
bool AppendPointsOfStations(std::vector<int>& points, VeltraJob* job, const std::vector<int>& stations) {
    CDbx_SkId_StationSf_rwdc* cursor = job ? job->getStationCursorById() : nullptr;
    if (!cursor) return false;
    for (const int station : stations) {
        if (station == 0) continue;
        if (!cursor->Seek(station)) {
            zul_AssertFailed(kSource, __LINE__, L"target station not found");
            return false;
        }
        const int point = cursor->GetPointId();
        if (point != 0) points.push_back(point);
    }
    return true;
}
} // namespace

bool GetPointsObservedFromPoint(std::vector<int>& points, VeltraJob* job, int pointKey) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (!connection) return false;
    std::vector<int> stations;
    zul_job::CDbTableCursor occupations(*connection, OccupsTableDef(), CDbCondition::equals(L"fkeySoPoint"));
    if (!occupations.openForId(pointKey)) {
        zul_AssertFailed(kSource, __LINE__, L"occupations of a point cannot be read");
        return false;
    }
    DbCommonTypes::CFieldValues row(OccupsTableDef().columns.size());
    for (; !occupations.isEof(); occupations.moveToNext()) {
        int occupation = 0;
        if (!occupations.statement().iterator().load_row(row) || !zul_obs::ReadInt(row, 0, occupation) ||
            occupation == 0) {
            zul_AssertFailed(kSource, __LINE__, L"occupation key unreadable");
            return false;
        }
        CDbx_Itr_TsShotsByOcc_r shots(job);
        if (!shots.Open(occupation)) return false;
        bool readable = true;
        ForEachShot(shots, [&](VeltraJob*, const DezDb_tblTsShots_row& shot) {
            int target = 0;
            readable = ShotTarget(shot, target);
            if (readable && target != 0) stations.push_back(target);
            return readable;
        });
        if (!readable) {
            zul_AssertFailed(kSource, __LINE__, L"target station unreadable");
            return false;
        }
    }
    return AppendPointsOfStations(points, job, stations);
}

bool GetPointsObservedFromOccupation(std::vector<int>& points, VeltraJob* job, int occupationKey, int role) {
    CDbx_Itr_TsShotsByOcc_r shots(job);
    if (!shots.Open(occupationKey)) return false;
    bool ok = true;
    ForEachShot(shots, [&](VeltraJob*, const DezDb_tblTsShots_row& shot) {
        TTsShotFlags flags;
        int word = 0, word2 = 0, target = 0;
        ok = zul_obs::ReadInt(shot, DezDb_tblTsShots_row::colFlag, word) &&
             zul_obs::ReadInt(shot, DezDb_tblTsShots_row::colFlag2, word2) && ShotTarget(shot, target);
        if (!ok) {
            zul_AssertFailed(kSource, __LINE__, L"shot row unreadable");
            return false;
        }
        flags.aFlag = static_cast<uint32_t>(word);
        if (flags.role() != role || target == 0) return true;
        ok = AppendPointsOfStations(points, job, {target});
        return ok;
    });
    return ok;
}

int ClassifyTsShot(const TTsShotFlags& shot, const TTsShotFlags& previous) {
    auto traced = [](int result, int line) {
        zul_AssertFailed(kSource, line, L"shot flags of no raw measurement kind");
        return result;
    };
    const int role = shot.role();
    switch (shot.method()) {
    case e_offsetnull:
        if (shot.bit(25) || shot.bit(26)) return ERawMeasShotTsResection;
        if (shot.bit(kTsFlagReferenceLine)) return ERawMeasShotTsReferenceLineSetup;
        if (role == e_BKB) return ERawMeasShotTsBacksightBrgShot;
        if (role == e_FS) return ERawMeasShotTsForeSight;
        if (role == e_SS) return ERawMeasShotTsSideShot;
        if (role == e_BS || role == e_BSCHECK) {
            if (previous.bit(kTsFlagMark)) return ERawMeasShotTsBs;
            switch (previous.role()) {
            case e_FS: return ERawMeasShotTsForeSight;
            case e_SS: return ERawMeasShotTsSideShot;
            case e_BKB: return traced(ERawMeasShotTsBacksightBrgShot, __LINE__);
            default: return ERawMeasShotTsBs;
            }
        }
        return traced(0, __LINE__);
    case e_linearoffset:
        if (previous.method() == e_offsetnull) return ERawMeasShotTsPtmOffset;
        if (previous.method() == e_linemeas) return ERawMeasShotTsPtlOffset;
        return traced(0, __LINE__);
    case e_centermeas: return ERawMeasShotTs2PtHaDOffset;
    case e_vertmeas:
    case e_horvertmeas: return ERawMeasShotTsHaVaOffset;
    case e_linemeas: return ERawMeasShotTs2LinesOffset;
    case e_cornermeas:
        if (previous.method() == e_linemeas) return ERawMeasShotTsLineAndCornerOffset;
        if (previous.method() == e_planemeas) return ERawMeasShotTsPlaneAndCornerOffset;
        return traced(0, __LINE__);
    case e_missingptmeas: return ERawMeasShotTsHiddenPtOffset;
    default: return traced(0, __LINE__);
    }
}

int ClassifyLastTsShot(const TTsShotFlags* flags, int count) {
    if (!flags || count < 2) return 0;
    return ClassifyTsShot(flags[count - 1], flags[count - 2]);
}
