#include "jobstore/observations/TsShots.h"

#include "ObsSql.h"
#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/observations/GnssRaw.h"
#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathpolar.h"

using zul_job::CDbCondition;
using zul_job::CDbTableDef;
using zul_text::CZulString;
using R = DezDb_tblTsShots_row;

namespace {
constexpr const char* kSource = "DezDbxTsShots";
constexpr const char* kFlagsSource = "DezDbTsFlags";
constexpr const char* kRowSource = "DezDb-tblTsShots-row";

const CDbTableDef& ResidualsTableDef() {
    static const CDbTableDef def{
        L"tblTsShotResiduals", {L"fkeyTsShot", L"HAResidual", L"VAResidual", L"SDResidual"}, true};
    return def;
}

int KeyOrTrace(const DbCommonTypes::CFieldValues& row, int column, const char* source, int line) {
    int v = 0;
    if (!zul_obs::ReadInt(row, column, v) || v == 0) {
        zul_AssertFailed(source, line);
        return 0;
    }
    return v;
}
} // namespace

bool tsShotHasAngles(const TTsShotFlags& flags) {
    const unsigned c = flags.contentUnsigned();
    return c <= 2 || c == 6 || c == 7;
}

bool tsShotHasDistance(const TTsShotFlags& flags) {
    const unsigned c = flags.contentUnsigned();
    return c == 1 || c == 2 || c == 6 || c == 7;
}

double GetRefractionCoefficient(int index) {
    static const double kCoefficients[] = {0.2, 0.14};
    if (index < 0 || index > 1) {
        zul_AssertFailed(kFlagsSource, __LINE__, L"refraction coefficient index");
        return -1000.0;
    }
    return kCoefficients[index];
}

double GetCurrentTimeSeconds() { return static_cast<double>(zul_util::CZulTime::GetCurrentTime().GetTime()); }

bool CPrismInfo::isNameEmpty() const {
    CZulString trimmed(name);
    trimmed.TrimLeft(L" ");
    return trimmed.IsEmpty();
}

int FindOrAddPrismInfo(const CPrismInfo* prism, VeltraJob* job) {
    if (!prism || prism->isNameEmpty() || !job) return 0;
    ZUL_SUBSYSTEM_MISSING("prism records", kSource);
    return 0;
}

const CDbTableDef& TsShotsTableDef() {
    static const CDbTableDef def{L"tblTsShots",
                                 {L"keyTsShot", L"fkeyTsOccupations", L"fkeyTargetStation", L"HAngle", L"VAngle",
                                  L"SDistance", L"TargetAntHeight", L"aFlag", L"aFlag2", L"fkeyCrdRawMeas", L"PrismMode",
                                  L"EdmMode", L"fkeyPrismInfo", L"TiltCorrection", L"BC", L"BCSelection"},
                                 false};
    return def;
}

int DezDb_tblTsShots_row::getKeyTsShot() const {
    int key = 0;
    if (!zul_obs::ReadInt(*this, colKey, key)) zul_AssertFailed(kRowSource, __LINE__);
    return key;
}

// ---- Shot record ----
CDbxTsShots_rw::~CDbxTsShots_rw() {
    m_byHubKey.reset();
    m_insert.reset();
    m_hubInsert.reset();
    m_update.reset();
    m_hubSelect.reset();
}

bool CDbxTsShots_rw::SeekByRawKey(int hubKey) {
    return zul_obs::SeekByHubKey(m_job, m_byHubKey, TsShotsTableDef(), hubKey, m_row, kSource);
}

bool CDbxTsShots_rw::Insert(int occupationKey, const TTsShotValues& v) {
    if (occupationKey == 0) {
        zul_AssertFailed(kSource, __LINE__, L"shot without occupation");
        return false;
    }
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    const int session = v.session ? *v.session : m_job->getCurrentTsSessionKey();
    DezDb_tblCrdRawMeas_row hub;
    const int hubKey = insertRawMeasRow(m_hubInsert, *connection, hub, v.kind, v.time, 0, session, v.depth, v.hasDepth);
    if (hubKey == 0) return false;

    m_row.reset();
    zul_obs::WriteKeyOrNull(m_row, R::colTargetStation, v.targetStation);
    m_row[R::colOccupation].setInt(occupationKey);
    m_row[R::colHAngle].setDouble(v.h);
    m_row[R::colVAngle].setDouble(v.v);
    m_row[R::colSDistance].setDouble(v.d);
    zul_obs::WriteOpt(m_row, R::colBC, v.bc);
    m_row[R::colTargetHeight].setDouble(v.targetHeight);
    m_row[R::colPrismMode].setInt(v.prismMode);
    m_row[R::colEdmMode].setInt(v.edmMode);
    m_row[R::colBCSelection].setInt(v.bcSelection);
    bool prismFailed = false;
    // Prism records go with prism mode 0 only; the mode check of the survey style lives
    // with the style, so every mode-0 shot names its prism.
    if (v.prismMode == 0) {
        if (!v.prism || v.prism->isNameEmpty()) {
            zul_AssertFailed(kSource, __LINE__, L"shot without a named prism");
        } else {
            const int prismKey = FindOrAddPrismInfo(v.prism, m_job);
            if (prismKey == 0) {
                zul_AssertFailed(kSource, __LINE__, L"prism record not stored");
                prismFailed = true;
            } else {
                m_row[R::colPrismInfo].setInt(prismKey);
            }
        }
    }
    if (v.hasTilt && !prismFailed) m_row[R::colTiltCorrection].setInt(v.tilt ? 1 : 0);
    m_row[R::colFlag].setInt(static_cast<int>(v.aFlag));
    m_row[R::colFlag2].setInt(static_cast<int>(v.aFlag2));
    m_row[R::colRawMeas].setInt(hubKey);

    if (!m_insert) m_insert = zul_job::MakeInsertQuery(*connection, TsShotsTableDef());
    DbCommonTypes::CFieldValues values(15);
    for (int i = 0; i < 15; ++i) values[i].assign(m_row[i + 1]);
    int key = 0;
    if (!m_insert->insertRow(values, &key) || key == 0) {
        CZulString what;
        what.Format(L"shot of hub row %d not written: %ls", hubKey, connection->getLastError().c_str());
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return false;
    }
    m_row[R::colKey].setInt(key);
    if (v.outHubKey) *v.outHubKey = hubKey;
    return true;
}

bool CDbxTsShots_rw::Update() {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    if (!m_update) {
        auto where = CDbCondition::equals(L"fkeyCrdRawMeas");
        CZulString sql;
        zul_job::BuildUpdateSql(sql, L"tblTsShots",
                                L"fkeyTargetStation=?,HAngle=?,VAngle=?,SDistance=?,TargetAntHeight=?,aFlag=?,"
                                L"aFlag2=?,TiltCorrection=?,BC=?,BCSelection=?",
                                where->render());
        m_update = std::make_unique<zul_job::CDbTextQuery>(*connection, sql, where, 10);
    }
    int hubKey = 0;
    if (!zul_obs::ReadInt(m_row, R::colRawMeas, hubKey) || hubKey == 0) {
        zul_AssertFailed(kSource, __LINE__, L"shot row without hub key");
        return false;
    }
    unsigned changed = 0;
    // An edit that reaches no stored shot is a failure, not a success.
    if (!zul_obs::UpdateCountingChanges(*m_update, *connection, m_row,
                                        {R::colTargetStation, R::colHAngle, R::colVAngle, R::colSDistance,
                                         R::colTargetHeight, R::colFlag, R::colFlag2, R::colTiltCorrection, R::colBC,
                                         R::colBCSelection},
                                        hubKey, changed) ||
        changed == 0) {
        CZulString what;
        what.Format(L"shot of hub row %d not updated", hubKey);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return false;
    }
    return true;
}

int CDbxTsShots_rw::GetKey() const { return KeyOrTrace(m_row, R::colKey, kSource, __LINE__); }
int CDbxTsShots_rw::GetOccupationKey() const { return KeyOrTrace(m_row, R::colOccupation, kSource, __LINE__); }
int CDbxTsShots_rw::GetRawMeasKey() const { return KeyOrTrace(m_row, R::colRawMeas, kSource, __LINE__); }

int CDbxTsShots_rw::GetTargetStationKey() const {
    int key = 0;
    zul_obs::ReadIntOr(m_row, R::colTargetStation, 0, key);
    return key;
}

double CDbxTsShots_rw::plain(int column) const {
    double v = 0.0;
    if (!zul_obs::ReadDouble(m_row, column, v)) {
        zul_AssertFailed(kSource, __LINE__);
        return 0.0;
    }
    return v;
}

double CDbxTsShots_rw::GetHAngle() const {
    if (!tsShotHasAngles(GetFlags())) zul_AssertFailed(kSource, __LINE__, L"shot without angles");
    return plain(R::colHAngle);
}
double CDbxTsShots_rw::GetVAngle() const {
    if (!tsShotHasAngles(GetFlags())) zul_AssertFailed(kSource, __LINE__, L"shot without angles");
    return plain(R::colVAngle);
}
double CDbxTsShots_rw::GetSDistance() const {
    if (!tsShotHasDistance(GetFlags())) zul_AssertFailed(kSource, __LINE__, L"shot without distance");
    return plain(R::colSDistance);
}
double CDbxTsShots_rw::GetTargetHeight() const { return plain(R::colTargetHeight); }

TTsShotFlags CDbxTsShots_rw::GetFlags() const {
    int low = 0, high = 0;
    if (!zul_obs::ReadInt(m_row, R::colFlag, low)) {
        zul_AssertFailed(kSource, __LINE__);
        low = 0;
    }
    if (!zul_obs::ReadInt(m_row, R::colFlag2, high)) {
        zul_AssertFailed(kSource, __LINE__);
        high = 0;
    }
    return {static_cast<uint32_t>(low), static_cast<uint32_t>(high)};
}

zul_core::nullable<int> CDbxTsShots_rw::GetPrismMode() const {
    zul_core::nullable<int> v;
    zul_obs::ReadOpt(m_row, R::colPrismMode, v);
    return v;
}

zul_core::nullable<double> CDbxTsShots_rw::GetBC() const {
    zul_core::nullable<double> v;
    zul_obs::ReadOpt(m_row, R::colBC, v);
    return v;
}

void CDbxTsShots_rw::SetFlags(const TTsShotFlags& flags) {
    m_row[R::colFlag].setInt(static_cast<int>(flags.aFlag));
    m_row[R::colFlag2].setInt(static_cast<int>(flags.aFlag2));
}

void CDbxTsShots_rw::Mark() {
    TTsShotFlags flags = GetFlags();
    flags.aFlag |= 1u << kTsFlagMark;
    SetFlags(flags);
}

bool CDbxTsShots_rw::SetMeasuredValues(double a, double b, double c) {
    if (GetFlags().method() == e_offsetnull) {
        zul_AssertFailed(kSource, __LINE__, L"measured values of a plain shot");
        return false;
    }
    m_row[R::colVAngle].setDouble(a);
    m_row[R::colSDistance].setDouble(b);
    m_row[R::colHAngle].setDouble(c);
    return true;
}

void CDbxTsShots_rw::SetTargetHeight(double height) {
    m_row[R::colTargetHeight].setDouble(height);
    if (IsPairedWithGnss() && !CopyTargetHeightToGnss())
        zul_AssertFailed(kSource, __LINE__, L"target height not carried to the paired GNSS observation");
}

bool CDbxTsShots_rw::IsPairedWithGnss() {
    const int target = GetTargetStationKey();
    if (target == 0) {
        zul_AssertFailed(kSource, __LINE__, L"shot without a target station");
        return false;
    }
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    return isHybridGnssRover(*connection, target + 1);
}

bool CDbxTsShots_rw::CopyTargetHeightToGnss() {
    if (!IsPairedWithGnss()) return false;
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    double height = 0.0;
    if (!connection || !zul_obs::ReadDouble(m_row, R::colTargetHeight, height)) {
        zul_AssertFailed(kSource, __LINE__, L"shot without a target height");
        return false;
    }
    auto where = CDbCondition::equals(L"fkeyRoverStation");
    CZulString sql;
    zul_job::BuildUpdateSql(sql, L"tblCrdGnssRaw", L"TargetAntHeight=?", where->render());
    zul_job::CDbTextQuery update(*connection, sql, where, 1);
    DbCommonTypes::CFieldValues values(1);
    values[0].setDouble(height);
    unsigned changed = 0;
    if (!zul_obs::UpdateCountingChanges(update, *connection, values, {0}, GetTargetStationKey() + 1, changed) ||
        changed == 0) {
        zul_AssertFailed(kSource, __LINE__, L"no GNSS observation of the paired station");
        return false;
    }
    return true;
}

bool CDbxTsShots_rw::loadHub(DezDb_tblCrdRawMeas_row& hub) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    int hubKey = 0;
    if (!zul_obs::ReadInt(m_row, R::colRawMeas, hubKey)) return false;
    if (!m_hubSelect)
        m_hubSelect = std::make_unique<zul_job::CDbTableCursor>(*connection, RawMeasTableDef(),
                                                                CDbCondition::equals(L"keyCrdRawMeas"));
    return zul_obs::FetchById(*m_hubSelect, hubKey, hub);
}

double CDbxTsShots_rw::GetRawMeasTime() { return HubRowTime(m_job, m_hubSelect, m_row, R::colRawMeas, kSource); }

bool CDbxTsShots_rw::GetRawMeasDepth(double& depth) {
    DezDb_tblCrdRawMeas_row hub;
    double v = 0.0;
    if (!loadHub(hub) || !zul_obs::ReadDouble(hub, DezDb_tblCrdRawMeas_row::colDepthSounder, v)) return false;
    depth = v;
    return true;
}

void CDbxTsShots_rw::MakeObservation(TPolarObservation& out, bool correct, bool scale) {
    out.Set(GetHAngle(), GetVAngle(), GetSDistance(), true);
    if (correct) {
        const TTsShotFlags flags = GetFlags();
        const double k = GetRefractionCoefficient(flags.bit(kTsFlagRefraction02) ? 0 : 1);
        double slope = 0.0, zenith = 0.0;
        if (flags.bit(kTsFlagCurvatureRefraction) &&
            math_curvature_refraction(out.GetSlopeDistance(), out.GetZenith().Degrees(), k, true, true, slope, zenith))
            out.Set(out.GetDirection().Degrees(), zenith, slope, true);
    }
    if (scale) {
        // The job's combined scale factor comes with the coordinate recomputation.
        ZUL_SUBSYSTEM_MISSING("combined scale factor", kSource);
        ScalePolarObservation(out, 1.0);
    }
}

// ---- Shots by target and all shots ----
bool CDbx_SkTarget_TsShots_r::Seek(int stationKey) {
    // The first row is the lowest key: the cursor orders by the key column.
    return zul_obs::SeekRowBy(m_job, m_select, TsShotsTableDef(), L"fkeyTargetStation", stationKey, m_row, kSource,
                              true);
}

bool CDbxTsShotCursor::run(const zul_job::CDbConditionPtr& condition, bool ascending, const int* id) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    closeQuery();
    if (!m_query) {
        zul_job::CDbSelectItr* previous = nullptr;
        setQuery(new zul_job::CDbTableCursor(*connection, TsShotsTableDef(), condition, false, ascending), &previous);
    }
    if (!(id ? m_query->openForId(*id) : m_query->open())) {
        zul_AssertFailed(kSource, __LINE__, L"shots cannot be read");
        return false;
    }
    return true;
}

bool CDbxTsShotCursor::loadRow() {
    if (!m_query || !m_query->statement().iterator().load_row(m_row)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return true;
}

bool ForEachShot(CDbxTsShotCursor& cursor,
                 const std::function<bool(VeltraJob* job, const DezDb_tblTsShots_row& row)>& visitor) {
    if (!cursor.isOpen()) {
        zul_AssertFailed("DezDbxTsOccups", __LINE__, L"shot cursor not open");
        return false;
    }
    for (; !cursor.isEof(); cursor.moveToNext()) {
        if (!cursor.ensureCurrentRow()) return false;
        if (!visitor(cursor.job(), cursor.row())) return true;
    }
    return true;
}

// ---- Shots of an occupation ----
bool CDbx_Itr_TsShotsByOcc_r::Open(int occupationKey) {
    if (occupationKey == 0) {
        zul_AssertFailed(kSource, __LINE__, L"shots of occupation 0");
        return false;
    }
    return run(CDbCondition::equals(L"fkeyTsOccupations"), true, &occupationKey);
}

// ---- Residuals ----
bool CDbxTsShotResiduals_rw::Seek(int shotKey) {
    return zul_obs::SeekRowBy(m_job, m_select, ResidualsTableDef(), L"fkeyTsShot", shotKey, m_row, kSource, false);
}

bool CDbxTsShotResiduals_rw::Get(TTsShotResiduals& out) const {
    TTsShotResiduals r;
    if (!zul_obs::ReadDouble(m_row, 1, r.ha) || !zul_obs::ReadDouble(m_row, 2, r.va) ||
        !zul_obs::ReadDouble(m_row, 3, r.sd)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    out = r;
    return true;
}

bool CDbxTsShotResiduals_rw::Insert(int shotKey, const TTsShotResiduals& residuals) {
    if (shotKey == 0) {
        zul_AssertFailed(kSource, __LINE__, L"residuals of shot 0");
        return false;
    }
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    m_row[0].setInt(shotKey);
    m_row[1].setDouble(residuals.ha);
    m_row[2].setDouble(residuals.va);
    m_row[3].setDouble(residuals.sd);
    if (!m_insert) m_insert = zul_job::MakeInsertQuery(*connection, ResidualsTableDef());
    if (!m_insert->insertRow(m_row, nullptr)) {
        zul_AssertFailed(kSource, __LINE__, connection->getLastError().c_str());
        return false;
    }
    return true;
}

bool CDbxTsShotResiduals_rw::Update(const TTsShotResiduals& residuals) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!connection) return false;
    int key = 0;
    if (!zul_obs::ReadInt(m_row, 0, key) || key == 0) {
        zul_AssertFailed(kSource, __LINE__, L"residuals without a shot");
        return false;
    }
    m_row[1].setDouble(residuals.ha);
    m_row[2].setDouble(residuals.va);
    m_row[3].setDouble(residuals.sd);
    if (!m_update) {
        auto where = CDbCondition::equals(L"fkeyTsShot");
        CZulString sql;
        zul_job::BuildUpdateSql(sql, L"tblTsShotResiduals", L"fkeyTsShot=?,HAResidual=?,VAResidual=?,SDResidual=?",
                                where->render());
        m_update = std::make_unique<zul_job::CDbTextQuery>(*connection, sql, where, 4);
    }
    unsigned changed = 0;
    return zul_obs::UpdateCountingChanges(*m_update, *connection, m_row, {0, 1, 2, 3}, key, changed) && changed == 1;
}
