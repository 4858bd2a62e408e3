#include "jobstore/observations/Offsets.h"

#include <cmath>

#include "ObsSql.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/observations/TsShots.h"
#include "jobstore/points/PointCursors.h"
#include "geoshapes/cs_geometry.h"
#include "mathlib/zul_mathellipsoid.h"

using zul::csx::CCs;
using zul_job::CDbCondition;
using zul_job::CDbTableDef;
using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxOffsets";
constexpr const char* kTwoDistSource = "DezDbxTwoDistOffset";
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

} // namespace

const CDbTableDef& AadOffsetTableDef() {
    static const CDbTableDef def{L"tblCrdGnssOffset",
                                 {L"fkeyStation", L"fkeyStationOrg", L"Azimuth", L"VAngle", L"Distance", L"Slope",
                                  L"fkeyAzPt", L"RepresentationType", L"fkeyCrdRawMeas"},
                                 true};
    return def;
}
const CDbTableDef& PtlOffsetTableDef() {
    static const CDbTableDef def{L"tblCrdGnssPtlOffset",
                                 {L"fkeyStation", L"fkeyStation1", L"fkeyStation2", L"CrdAlong", L"CrdAcross",
                                  L"CrdHgt", L"fkeyCrdRawMeas"},
                                 true};
    return def;
}
namespace {
const CDbTableDef& LaserTableDef() {
    static const CDbTableDef def{L"tblCrdLaserOffset",
                                 {L"keyCrdLaserOffset", L"fkeyOccPt", L"fkeyTargetStation", L"fkeyAzPt", L"Azimuth",
                                  L"HI", L"HA", L"VA", L"SD", L"BSVA", L"BSHA", L"BSSD"},
                                 true};
    return def;
}
const CDbTableDef& TwoDistTableDef() {
    static const CDbTableDef def{L"tblCrdTwoDistOffset",
                                 {L"keyTargetStation", L"fkeyRefStation1", L"fkeyRefStation2", L"Distance1",
                                  L"Distance2", L"Right", L"fkeyCrdRawMeas"},
                                 true};
    return def;
}

// A hub row and the detail row of a table that names it.
bool InsertHubAndDetail(VeltraJob* job, std::unique_ptr<zul_job::CDbQuery>& hubInsert,
                        std::unique_ptr<zul_job::CDbQuery>& insert, const CDbTableDef& def, int kind,
                        DbCommonTypes::CFieldValues& row, int hubColumn) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (!connection) return false;
    const int hub = InsertRawMeasRecord(hubInsert, *connection, kind, GetCurrentTimeSeconds(),
                                        0, job->getCurrentGnssSessionKey());
    if (hub == 0) return false;
    row[hubColumn].setInt(hub);
    if (!insert) insert = zul_job::MakeInsertQuery(*connection, def);
    if (!insert->insertRow(row, nullptr)) {
        zul_AssertFailed(kSource, __LINE__, connection->getLastError().c_str());
        return false;
    }
    return true;
}


// The coordinates of a job point through the job's point cursor.
bool PointCoords(VeltraJob* job, int pointKey, CPointCoords& out) {
    CDbx_SkId_PointSf_rwdc* cursor = job ? job->getPointCursorById() : nullptr;
    return cursor && pointKey != 0 && cursor->Seek(pointKey, true) && cursor->GetCoords(out);
}

// The origin of an offset: the coordinates of the station's point, else the station's own.
bool OriginCoords(VeltraJob* job, int originStation, CPointCoords& out) {
    CDbx_SkId_StationSf_rwdc* stations = job ? job->getStationCursorById() : nullptr;
    if (!stations || !stations->Seek(originStation)) return false;
    const int point = stations->GetPointId();
    CDbx_SkId_PointSf_rwdc* points = job->getPointCursorById();
    if (point != 0 && points && points->Seek(point, true)) return points->GetCoords(out);
    zul_AssertFailed(kSource, __LINE__, L"offset origin taken from its station");
    return stations->GetCoords(out);
}
} // namespace


bool SeekOffsetByHub(VeltraJob* job, std::unique_ptr<zul_job::CDbTableCursor>& select, const CDbTableDef& def,
                     int hubKey, DbCommonTypes::CFieldValues& row) {
    return zul_obs::SeekByHubKey(job, select, def, hubKey, row, kSource);
}

// ---- Azimuth-distance offsets ----
double TAadOffset::GetAzimuth() const {
    if (azimuthPoint != 0) {
        zul_AssertFailed(kSource, __LINE__, L"azimuth of an offset oriented by a point");
        return 0.0;
    }
    return azimuth;
}

int CDbxAadOffset_r::GetStationKey() const { return zul_obs::ReadKeyTraced(m_row, 0, kSource, __LINE__); }
int CDbxAadOffset_r::GetOriginStationKey() const { return zul_obs::ReadKeyTraced(m_row, 1, kSource, __LINE__); }

bool CDbxAadOffset_r::GetRecord(TAadOffset& out) const {
    TAadOffset r;
    double vangle = 0.0, slope = 0.0;
    bool ok = true;
    if (m_row[6].isNull()) {
        ok = zul_obs::ReadDouble(m_row, 2, r.azimuth);
    } else {
        ok = zul_obs::ReadInt(m_row, 6, r.azimuthPoint);
    }
    ok = ok && zul_obs::ReadDouble(m_row, 3, vangle) && zul_obs::ReadDouble(m_row, 4, r.distance) &&
         zul_obs::ReadDouble(m_row, 5, slope) && zul_obs::ReadInt(m_row, 7, r.representation);
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, L"azimuth-distance offset row");
        return false;
    }
    r.zenith = 90.0 - vangle;
    r.slope = slope != 0.0;
    out = r;
    return true;
}

bool CDbxAadOffset_r::SetRecord(const TAadOffset& record) {
    if (record.azimuthPoint != 0) {
        m_row[2].setDouble(0.0);
        m_row[6].setInt(record.azimuthPoint);
    } else {
        m_row[2].setDouble(record.GetAzimuth());
        m_row[6].setNull();
    }
    m_row[3].setDouble(90.0 - record.zenith);
    m_row[4].setDouble(record.distance);
    m_row[5].setInt(record.slope ? 1 : 0);
    m_row[7].setInt(record.representation);
    return true;
}

bool CDbxAadOffset_r::Update() {
    return zul_obs::UpdateDetailRow(kSource, m_job, m_update, L"tblCrdGnssOffset",
                       L"fkeyStationOrg=?,Azimuth=?,VAngle=?,Distance=?,Slope=?,fkeyAzPt=?,RepresentationType=?",
                       {1, 2, 3, 4, 5, 6, 7}, m_row, 8, L"fkeyCrdRawMeas");
}

bool CDbxAadOffset_rw::Add(int station, int origin, const TAadOffset& record) {
    if (station == 0 || origin == 0) {
        zul_AssertFailed(kSource, __LINE__, L"offset without station or origin");
        return false;
    }
    m_row.reset();
    m_row[0].setInt(station);
    m_row[1].setInt(origin);
    SetRecord(record);
    return InsertHubAndDetail(m_job, m_hubInsert, m_insert, AadOffsetTableDef(), ERawMeasShotAzDOffset, m_row, 8);
}

int CDbxAadOffset_rw::SavePoint(int mode, int origin, const TAadOffset& record, const CZulString& name,
                                int stationKind, const CZulString& code, int further) {
    if (mode == 3) return 0;
    if (mode < 0 || mode > 3) {
        zul_AssertFailed(kSource, __LINE__, L"unknown save mode");
        return 0;
    }
    CPointCoords from, target;
    if (!OriginCoords(m_job, origin, from)) return 0;
    if (!from.HasHorzCoords() || !zul::csx::IsValid(from.getCsOrNull())) {
        zul_AssertFailed(kSource, __LINE__, L"offset origin without a usable position");
        return 0;
    }
    if (!ComputeAadTarget(from, record, m_job, target, from.getCsOrNull())) return 0;
    // A replaced point and its successor go together: a failure leaves the old point.
    CDbTransactionGuard guard(m_job, m_job->beginTransaction());
    CDbx_SkName_PointSf_rwdc byName(m_job);
    const bool exists = mode != 0 && byName.Seek(name, 1);
    if (mode != 0 && !exists) zul_AssertFailed(kSource, __LINE__, L"named point not found");
    if (mode == 1 && !exists) return 0;
    if (mode == 1) {
        CDbx_SkId_PointSf_rwdc point(m_job);
        if (!point.Seek(byName.GetRowId(), true)) {
            zul_AssertFailed(kSource, __LINE__, L"named point not found by id");
            return 0;
        }
        const int station = point.AddMeasurementToPoint(target, stationKind, false, false, false, name, code);
        if (station == 0 || !Add(station, origin, record)) {
            zul_AssertFailed(kSource, __LINE__, L"offset station not stored");
            return 0;
        }
        return guard.commit() ? point.GetRowId() : 0;
    }
    if (mode == 2 && exists) {
        CDbx_SkId_PointSf_rwdc* points = m_job->getPointCursorById();
        if (!points || !points->Seek(byName.GetRowId(), true)) {
            zul_AssertFailed(kSource, __LINE__, L"replaced point not found by id");
        } else if (!points->DeleteCurrent()) {
            zul_AssertFailed(kSource, __LINE__, L"replaced point not deleted");
            return 0;
        }
    }
    CDbx_SkId_PointSf_rwdc added(m_job);
    if (!added.AddNamedPointInSystem(name, target, stationKind, code, further, 0)) return 0;
    if (!Add(added.GetStationDefId(), origin, record)) {
        zul_AssertFailed(kSource, __LINE__, L"offset of the new point not stored");
        return 0; // the guard takes the new point back with the offset
    }
    return guard.commit() ? added.GetRowId() : 0;
}

bool MakeAadObservation(TPolarObservation& out, const TAadOffset& record, const CPointCoords& origin, VeltraJob* job) {
    double direction = 0.0;
    if (record.azimuthPoint == 0) {
        direction = record.GetAzimuth();
    } else {
        const CCs* cs = origin.getCsOrNull();
        CPointCoords point, inOrigin;
        if (!cs || !PointCoords(job, record.azimuthPoint, point) || !point.convertTo(inOrigin, *cs)) {
            zul_AssertFailed(kSource, __LINE__, L"azimuth point cannot be used");
            return false;
        }
        bool ok = false;
        if (cs->IsGeographic()) {
            double a = 0.0, invf = 0.0, d = 0.0, az2 = 0.0;
            ok = GetEllipsoidOf(*cs, a, invf) &&
                 zul_math::EllipsoidInverse(a, invf, origin[0], origin[1], inOrigin[0], inOrigin[1], d, direction, az2);
        } else {
            ok = GetGridAzimuth(origin, direction, inOrigin);
        }
        if (!ok) {
            zul_AssertFailed(kSource, __LINE__, L"direction to the azimuth point");
            return false;
        }
    }
    out.Set(direction, record.zenith, record.distance, record.slope);
    return true;
}

bool ComputeAadTarget(const CPointCoords& origin, const TAadOffset& record, VeltraJob* job, CPointCoords& target,
                      const CCs* cs) {
    TPolarObservation observation;
    if (!MakeAadObservation(observation, record, origin, job)) return false;
    const CCs* system = cs ? cs : (job ? job->getCurrentCs() : nullptr);
    return system && ComputePolarPoint(origin, target, observation, *system);
}

bool ConvertAadOffset(VeltraJob* job, const CPointCoords& origin, const CCs& a, const CCs& b, TAadOffset& record) {
    const double azimuth = record.azimuthPoint != 0 ? 0.0 : record.azimuth;
    const double elevation = (90.0 - record.zenith) * kRadPerDeg;
    // The inner step works with a horizontal distance: a slope distance is reduced first.
    const double d = record.slope ? record.distance * std::sin(record.zenith * kRadPerDeg) : record.distance;
    double u = 0.0, w = 0.0;
    switch (record.representation) {
    case 0: u = record.zenith; break;
    case 1: u = 90.0 - record.zenith; break;
    case 2: w = record.slope ? record.distance * std::sin(elevation) : record.distance * std::tan(elevation); break;
    default: zul_AssertFailed(kSource, __LINE__, L"offset without representation"); break;
    }
    TAadOffset out;
    if (!ConvertAadOffsetValues(record.azimuthPoint, azimuth, d, u, w, record.representation, job, origin, a, b, out))
        return false;
    record = out;
    return true;
}

bool ConvertAadOffsetValues(int azimuthPoint, double azimuth, double d, double u, double w, int representation,
                            VeltraJob* job, CPointCoords origin, const CCs& a, const CCs& b, TAadOffset& out) {
    if (representation < 0 || representation > 2) return false;
    CPointCoords originA, originB;
    if (!origin.convertTo(originA, a) || !origin.convertTo(originB, b)) return false;
    for (int pass = 1;; ++pass) {
        TAadOffset r;
        r.azimuthPoint = azimuthPoint;
        r.azimuth = azimuthPoint != 0 ? 0.0 : azimuth;
        r.distance = d;
        r.slope = std::fabs(d) <= 1e-12;
        r.representation = representation;
        switch (representation) {
        case 0: r.zenith = u; break;
        case 1: r.zenith = 90.0 - u; break;
        default:
            if (std::fabs(d) <= 1e-12) {
                r.distance = w;
                r.zenith = 0.0;
            } else {
                r.zenith = 90.0 - std::atan2(w, d) * kDegPerRad;
            }
        }
        // A distance with the zenith straight up or down has no horizontal direction.
        if (representation != 2 && std::fabs(d) > 1e-12 &&
            (std::fabs(r.zenith) <= 1e-12 || std::fabs(r.zenith - 180.0) <= 1e-12))
            return false;
        if (pass == 2 || (std::fabs(d) <= 1e-12 && !(representation == 2 && std::fabs(w) > 1e-12))) {
            out = r;
            return true;
        }
        CPointCoords target, targetB;
        if (!ComputeAadTarget(originA, r, job, target, &a) || !target.convertTo(targetB, b)) return false;
        if (azimuthPoint == 0) {
            double az = 0.0;
            if (b.IsGeographic()) {
                double ea = 0.0, invf = 0.0, dist = 0.0, az2 = 0.0;
                if (!GetEllipsoidOf(b, ea, invf) ||
                    !zul_math::EllipsoidInverse(ea, invf, originB[0], originB[1], targetB[0], targetB[1], dist, az, az2))
                    return false;
            } else if (!GetGridAzimuth(originB, az, targetB)) {
                // Straight up or down: the direction stays as given.
                az = azimuth;
            }
            azimuth = az;
        }
        if (!GetHorizontalDistance(originB, d, targetB, &b)) return false;
        double dh = 0.0;
        if (!GetHeightDifference(originB, dh, targetB, &b)) return false;
        if (representation != 2 && std::fabs(d) <= 1e-12) representation = 2;
        switch (representation) {
        case 0: u = 90.0 - std::atan2(dh, d) * kDegPerRad; break;
        case 1: u = std::atan2(dh, d) * kDegPerRad; break;
        default: w = dh; break;
        }
    }
}

// ---- Point-to-line offsets ----
int CDbxPtlOffset_r::GetStationKey() const { return zul_obs::ReadKeyTraced(m_row, 0, kSource, __LINE__); }
int CDbxPtlOffset_r::GetLineStation1Key() const { return zul_obs::ReadKeyTraced(m_row, 1, kSource, __LINE__); }
int CDbxPtlOffset_r::GetLineStation2Key() const { return zul_obs::ReadKeyTraced(m_row, 2, kSource, __LINE__); }

bool CDbxPtlOffset_r::GetOffsets(TPtlOffsets& out) const {
    TPtlOffsets r;
    if (!zul_obs::ReadDouble(m_row, 3, r.along) || !zul_obs::ReadDouble(m_row, 4, r.across) ||
        (!m_row[5].isNull() && !zul_obs::ReadDouble(m_row, 5, r.height))) {
        zul_AssertFailed(kSource, __LINE__, L"point-to-line offset row");
        return false;
    }
    out = r;
    return true;
}

bool CDbxPtlOffset_r::Update() {
    return zul_obs::UpdateDetailRow(kSource, m_job, m_update, L"tblCrdGnssPtlOffset", L"fkeyStation1=?,fkeyStation2=?,CrdAlong=?,CrdAcross=?,CrdHgt=?",
                       {1, 2, 3, 4, 5}, m_row, 6, L"fkeyCrdRawMeas");
}

bool CDbxPtlOffset_rw::Add(int station, int line1, int line2, double along, double across, double height) {
    if (station == 0 || line1 == 0 || line2 == 0) {
        zul_AssertFailed(kSource, __LINE__, L"point-to-line offset without its stations");
        return false;
    }
    m_row.reset();
    m_row[0].setInt(station);
    m_row[1].setInt(line1);
    m_row[2].setInt(line2);
    m_row[3].setDouble(along);
    m_row[4].setDouble(across);
    m_row[5].setDouble(height);
    return InsertHubAndDetail(m_job, m_hubInsert, m_insert, PtlOffsetTableDef(), ERawMeasShotPtlOffset, m_row, 6);
}

// ---- Laser offsets ----
bool ReadLaserOffsetRow(const DezDb_tblCrdLaserOffset_row& row, TLaserOffset& out) {
    TLaserOffset r;
    bool ok = zul_obs::ReadInt(row, 0, r.key) && zul_obs::ReadInt(row, 1, r.occupiedPoint);
    zul_obs::ReadOpt(row, 3, r.azimuthPoint);
    zul_obs::ReadOpt(row, 4, r.azimuth);
    if (r.azimuthPoint.HasValue()) r.azimuth.Reset();
    if (!r.azimuthPoint.HasValue() && !r.azimuth.HasValue()) {
        zul_AssertFailed(kSource, __LINE__, L"laser offset without orientation");
        return false;
    }
    ok = zul_obs::ReadInt(row, 2, r.targetStation) && zul_obs::ReadDouble(row, 5, r.instrumentHeight) &&
         zul_obs::ReadDouble(row, 8, r.slopeDistance) && zul_obs::ReadDouble(row, 7, r.verticalAngle) && ok;
    zul_obs::ReadOpt(row, 6, r.horizontalAngle);
    zul_obs::ReadOpt(row, 10, r.bsHorizontalAngle);
    zul_obs::ReadOpt(row, 9, r.bsVerticalAngle);
    zul_obs::ReadOpt(row, 11, r.bsSlopeDistance);
    if (!ok) return false;
    r.loaded = true;
    out = r;
    return true;
}

struct CDbxLaserOffset_rwc::Impl {
    VeltraJob* job;
    DezDb_tblCrdLaserOffset_row row;
    std::unique_ptr<zul_job::CDbQuery> insert;
    std::unique_ptr<zul_job::CDbTableCursor> select;
    std::unique_ptr<zul_job::CDbTextQuery> update;
    ~Impl() {
        insert.reset();
        select.reset();
        update.reset();
    }
};

CDbxLaserOffset_rwc::CDbxLaserOffset_rwc(VeltraJob* job) : m_impl(std::make_unique<Impl>()) { m_impl->job = job; }
CDbxLaserOffset_rwc::~CDbxLaserOffset_rwc() = default;
VeltraJob* CDbxLaserOffset_rwc::GetJob() const { return m_impl ? m_impl->job : nullptr; }

bool CDbxLaserOffset_rwc::Seek(int key) {
    return m_impl && zul_obs::SeekRowBy(m_impl->job, m_impl->select, LaserTableDef(), L"keyCrdLaserOffset", key,
                                        m_impl->row, kSource, false);
}

bool CDbxLaserOffset_rwc::GetRecord(TLaserOffset& out) const {
    return m_impl && ReadLaserOffsetRow(m_impl->row, out);
}

bool CDbxLaserOffset_rwc::change(const std::function<void(DezDb_tblCrdLaserOffset_row&)>& edit) {
    if (!m_impl) return false;
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_impl->job, kSource, __LINE__);
    if (!connection) return false;
    db_handle pin = connection->Pin_DB_Handle();
    if (!pin) return false;
    int key = 0;
    if (!zul_obs::ReadInt(m_impl->row, 0, key) || key == 0) return false;
    DezDb_tblCrdLaserOffset_row changed = m_impl->row;
    edit(changed);
    // The row in memory follows the table: a refused change leaves the stored values.
    if (!zul_obs::UpdateDetailRow(kSource, m_impl->job, m_impl->update, L"tblCrdLaserOffset", L"fkeyOccPt=?,fkeyAzPt=?,Azimuth=?,HI=?",
                     {1, 3, 4, 5}, changed, 0, L"keyCrdLaserOffset"))
        return false;
    m_impl->row = changed;
    return true;
}

bool CDbxLaserOffset_rwc::SetAzimuth(double azimuth) {
    return change([&](DezDb_tblCrdLaserOffset_row& r) {
        r[3].setNull();
        r[4].setDouble(azimuth);
    });
}
bool CDbxLaserOffset_rwc::SetAzimuthPoint(int key) {
    return change([&](DezDb_tblCrdLaserOffset_row& r) {
        r[4].setNull();
        r[3].setInt(key);
    });
}
bool CDbxLaserOffset_rwc::SetInstrumentHeight(double height) {
    return change([&](DezDb_tblCrdLaserOffset_row& r) { r[5].setDouble(height); });
}
bool CDbxLaserOffset_rwc::SetOccupiedPoint(int key) {
    return change([&](DezDb_tblCrdLaserOffset_row& r) { r[1].setInt(key); });
}

int CDbxLaserOffset_rwc::Add(const TLaserOffset& record) {
    if (!m_impl || !m_impl->job) return 0;
    VeltraJob& job = *m_impl->job;
    SQLite::CDbConnection* connection = zul_obs::JobConnection(&job, kSource, __LINE__);
    if (!connection) return 0;
    std::unique_ptr<zul_job::CDbQuery> hubInsert;
    DezDb_tblCrdRawMeas_row hub;
    return WriteRawMeasWithDetail(
        job, hubInsert, hub, ERawMeasShotLaserOffset, GetCurrentTimeSeconds(), 0, job.getCurrentGnssSessionKey(), 0.0,
        false, [&](int key) {
            DezDb_tblCrdLaserOffset_row row;
            row[0].setInt(key);
            row[1].setInt(record.occupiedPoint);
            if (record.azimuthPoint.HasValue()) {
                row[3].setInt(record.azimuthPoint.Value());
            } else if (record.azimuth.HasValue()) {
                row[4].setDouble(record.azimuth.Value());
            } else {
                zul_AssertFailed(kSource, __LINE__, L"laser offset without orientation");
                return false;
            }
            row[2].setInt(record.targetStation);
            zul_obs::WriteOpt(row, 6, record.horizontalAngle);
            row[5].setDouble(record.instrumentHeight);
            row[7].setDouble(record.verticalAngle);
            row[8].setDouble(record.slopeDistance);
            zul_obs::WriteOpt(row, 10, record.bsHorizontalAngle);
            zul_obs::WriteOpt(row, 9, record.bsVerticalAngle);
            zul_obs::WriteOpt(row, 11, record.bsSlopeDistance);
            if (!m_impl->insert) m_impl->insert = zul_job::MakeInsertQuery(*connection, LaserTableDef());
            if (!m_impl->insert->insertRow(row, nullptr)) {
                zul_AssertFailed(kSource, __LINE__, connection->getLastError().c_str());
                return false;
            }
            return true;
        });
}

// ---- Two-distance offsets ----
CDbxTwoDistOffset_r::~CDbxTwoDistOffset_r() { m_byRawMeas.reset(); }

bool CDbxTwoDistOffset_r::loadByRawMeas(int hubKey) {
    return zul_obs::SeekByHubKey(m_job, m_byRawMeas, TwoDistTableDef(), hubKey, m_row, kTwoDistSource);
}

bool CDbxTwoDistOffset_r::loadByKey(int targetStation) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kTwoDistSource, __LINE__);
    if (!connection) return false;
    zul_job::CDbTableCursor select(*connection, TwoDistTableDef(), CDbCondition::equals(L"keyTargetStation"));
    DezDb_tblCrdTwoDistOffset_row found;
    if (!zul_obs::FetchById(select, targetStation, found)) return false;
    m_row = found;
    return true;
}

int CDbxTwoDistOffset_r::readInt(int column) const {
    int v = 0;
    if (!zul_obs::ReadInt(m_row, column, v)) {
        zul_AssertFailed(kTwoDistSource, __LINE__);
        return 0;
    }
    return v;
}

double CDbxTwoDistOffset_r::readDouble(int column) const {
    double v = 0.0;
    if (!zul_obs::ReadDouble(m_row, column, v)) {
        zul_AssertFailed(kTwoDistSource, __LINE__);
        return 0.0;
    }
    return v;
}

int CDbxTwoDistOffset_r::getTargetStation() const { return readInt(0); }
int CDbxTwoDistOffset_r::getRefStation1() const { return readInt(1); }
int CDbxTwoDistOffset_r::getRefStation2() const { return readInt(2); }
double CDbxTwoDistOffset_r::getDistance1() const { return readDouble(3); }
double CDbxTwoDistOffset_r::getDistance2() const { return readDouble(4); }
bool CDbxTwoDistOffset_r::isRight() const { return readInt(5) != 0; }
int CDbxTwoDistOffset_r::getRawMeasKey() const { return readInt(6); }

bool CDbxTwoDistOffset_r::setTargetStation(int key) {
    m_row[0].setInt(key);
    return true;
}
bool CDbxTwoDistOffset_r::setRefStation1(int key) {
    m_row[1].setInt(key);
    return true;
}
bool CDbxTwoDistOffset_r::setRefStation2(int key) {
    m_row[2].setInt(key);
    return true;
}
bool CDbxTwoDistOffset_r::setDistance1(double d) {
    m_row[3].setDouble(d);
    return true;
}
bool CDbxTwoDistOffset_r::setDistance2(double d) {
    m_row[4].setDouble(d);
    return true;
}
bool CDbxTwoDistOffset_r::setRight(bool right) {
    m_row[5].setInt(right ? 1 : 0);
    return true;
}

bool CDbxTwoDistOffset_r::update() {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kTwoDistSource, __LINE__);
    if (!connection) return false;
    std::unique_ptr<zul_job::CDbTextQuery> statement;
    return zul_obs::UpdateDetailRow(kTwoDistSource, m_job, statement, L"tblCrdTwoDistOffset",
                       L"fkeyRefStation1=?,fkeyRefStation2=?,Distance1=?,Distance2=?,Right=?", {1, 2, 3, 4, 5}, m_row,
                       0, L"keyTargetStation");
}

bool CDbxTwoDistOffset_r::create(int target, int ref1, int ref2, double d1, double d2, bool right) {
    setRefStation1(ref1);
    setRefStation2(ref2);
    setDistance1(d1);
    setDistance2(d2);
    setRight(right);
    setTargetStation(target);
    return save();
}

bool CDbxTwoDistOffset_r::save() {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kTwoDistSource, __LINE__);
    if (!connection) return false;
    std::unique_ptr<zul_job::CDbQuery> hubInsert;
    DezDb_tblCrdRawMeas_row hub;
    DezDb_tblCrdTwoDistOffset_row row = m_row;
    const int key = WriteRawMeasWithDetail(
        *m_job, hubInsert, hub, ERawMeasShotTwoDistOffset, GetCurrentTimeSeconds(), 0,
        m_job->getCurrentGnssSessionKey(), 0.0, false, [&](int hubKey) {
            row[6].setInt(hubKey);
            auto insert = zul_job::MakeInsertQuery(*connection, TwoDistTableDef());
            int id = 0;
            if (!insert->insertRow(row, &id) || id == 0) return false;
            row[0].setInt(id);
            return true;
        });
    if (key == 0) {
        zul_AssertFailed(kTwoDistSource, __LINE__, L"two-distance offset not saved");
        return false;
    }
    m_row = row;
    return true;
}
