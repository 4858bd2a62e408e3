#include "jobstore/recompute/DezDbRecomputations.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "geoshapes/cs_geometry.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/observations/Offsets.h"
#include "jobstore/observations/PolarGeometry.h"
#include "jobstore/points/DezDbxStation.h"
#include "jobstore/points/PointCursors.h"
#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathellipsoid.h"

namespace {
const char* const kSource = "DezDbRecomputations";
constexpr double kDeg = zul_math::kPi / 180.0;

// Present components must be numbers; a solution that is not is never stored.
bool FiniteCoords(const CPointCoords& c) {
    for (int i = 0; i < 3; ++i)
        if ((c.flags() & (1u << i)) && !std::isfinite(c[i])) return false;
    return true;
}

// Missing components count as 0.
CPointCoords Completed(const CPointCoords& c) {
    CPointCoords out = c;
    if (!out.HasHorzCoords()) out[0] = out[1] = 0.0;
    if (!out.Has3rdCoord()) out[2] = 0.0;
    out.setFlags(TCoords::HasAll);
    return out;
}
} // namespace

namespace DezDbRecomp {

CCoords::CCoords() {
    m_oldCoords.clearFlags();
    m_coords.clearFlags();
}

CCoords::CCoords(const CPointCoords& stored) : m_oldCoords(stored) { m_coords.clearFlags(); }

CCoords::CCoords(const CCoords& other) { *this = other; }

CCoords& CCoords::operator=(const CCoords& other) {
    if (this == &other) return *this;
    const int32_t key = m_key;
    m_lastShift = other.m_lastShift;
    m_shiftChange = other.m_shiftChange;
    m_oldCoords = other.m_oldCoords;
    m_coords = other.m_coords;
    m_stamp = other.m_stamp;
    m_solutionCount = other.m_solutionCount;
    m_excludedFromWa = other.m_excludedFromWa;
    for (int i = 0; i < 6; ++i) m_covariance[i] = other.m_covariance[i];
    m_waKind = other.m_waKind;
    m_key = key;
    return *this;
}

bool CCoords::doSetRecomputedCoords(const CPointCoords& aCoords, CRecompStamps& stamps) {
    if (!FiniteCoords(aCoords) || !aCoords.getCsOrNull()) {
        zul_AssertFailed(kSource, __LINE__, L"recomputed coordinates are not usable");
        return false;
    }
    const zul::csx::CCs* oldCs = m_oldCoords.getCsOrNull();
    if (oldCs && !zul::csx::IsSame(*oldCs, *aCoords.getCsOrNull()))
        zul_Trace("     CDezDbRecomp::CCoords::doSetRecomputedCoords -> ZUL_ASSERT( true != "
                  "m_oldCoords.getCs().isEqual(aCoords.getCs()) )\r\n");
    if (m_solutionCount > 0) {
        if (m_coords.flags() != aCoords.flags()) zul_AssertFailed(kSource, 160);
        const CPointCoords a = Completed(m_coords), b = Completed(aCoords);
        CPointCoords converted = a;
        double distance = 0.0;
        if (!a.getCsOrNull() || !b.convertTo(converted, *a.getCsOrNull()) ||
            !zul::csx::Distance(*a.getCsOrNull(), distance, a.coords(), converted.coords()) ||
            !std::isfinite(distance)) {
            zul_AssertFailed(kSource, 165);
            distance = 0.0;
        }
        if (m_solutionCount >= 2) m_shiftChange = distance - m_lastShift;
        m_lastShift = distance;
    }
    m_coords = aCoords;
    if (m_solutionCount > 0 && std::fabs(m_lastShift) < 0.0001) return true;
    ++m_solutionCount;
    m_stamp = stamps.next();
    return true;
}

bool CCoords::isSolutionDiverging() const {
    if (!(m_shiftChange > 0.0) || m_solutionCount < 3) return false;
    zul_Trace("    DezDbRecomp::CCoords::isSolutionDiverging() -> true\r\n");
    return true;
}

CRecompPoint::CRecompPoint(int32_t key, int32_t defStationKey) : m_defStationKey(defStationKey) { m_key = key; }

CRecompPoint::CRecompPoint(const CRecompPoint& other)
    : CCoords(other), m_defStationKey(other.m_defStationKey), m_newestObsStamp(other.m_newestObsStamp),
      m_singleSource(other.m_singleSource) {
    m_key = other.m_key;
}

CRecompStation::CRecompStation(int32_t key, CRecompPoint* point, const CPointCoords& stored, int stationType,
                               CRecompStamps& stamps)
    : CCoords(stored), m_point(point), m_stationType(stationType) {
    m_key = key;
    if (stationType >= 0 && GetStationTypeGroup(static_cast<unsigned>(stationType)) == 1) {
        doSetRecomputedCoords(stored, stamps);
        if (m_point) m_point->m_newestObsStamp = m_stamp;
    }
}

int CRecompContext::findPointIndex(int32_t key) const {
    int index = 0;
    return sortedFindByKey(key, points, static_cast<int>(points.size()), index) ? index : -1;
}

int CRecompContext::findStationIndex(int32_t key) const {
    int index = 0;
    return sortedFindByKey(key, stations, static_cast<int>(stations.size()), index) ? index : -1;
}

bool CRecompContext::applyDeferredWrites() {
    if (m_deferred.empty()) return true;
    if (!m_job || !m_job->isOpen()) {
        zul_AssertFailed(kSource, __LINE__, L"no open job for the waiting writes");
        return false;
    }
    CDbTransactionGuard transaction(m_job, m_job->beginTransaction());
    for (const auto& write : m_deferred) {
        if (!write(m_job)) {
            zul_AssertFailed(kSource, __LINE__, L"a waiting write failed; none is kept");
            return false; // the guard rolls back
        }
    }
    if (!transaction.commit()) return false;
    m_deferred.clear();
    return true;
}

} // namespace DezDbRecomp

// ------------------------------------------------------------ calculators

bool computeDistanceIntersection(const CPointCoords& a, const CPointCoords& b, const double* d1In, const double* d2In,
                                 const bool* right, CPointCoords& out, VeltraJob* job) {
    if (!job) {
        zul_AssertFailed(kSource, 1379);
        return false;
    }
    if (!d1In || !d2In || !right) {
        zul_AssertFailed(kSource, __LINE__, L"distance missing");
        return false;
    }
    CDezDbxDatasets* datasets = job->getDatasets();
    const zul::csx::CCs* target = datasets ? datasets->getProjectedOrWgs84Cs() : nullptr;
    CPointCoords a2, b2;
    if (!target || !a.convertTo(a2, *target) || !b.convertTo(b2, *target)) {
        target = zul::csx::GetDefaultCs();
        if (!a.convertTo(a2, *target) || !b.convertTo(b2, *target)) {
            zul_AssertFailed(kSource, 1396);
            return false;
        }
    }
    double d1 = *d1In, d2 = *d2In;
    if (!target->IsGround()) {
        d1 = datasets->RemoveGroundScale(d1);
        d2 = datasets->RemoveGroundScale(d2);
    }
    double base = 0.0, azimuth = 0.0;
    if (!zul::csx::HorizontalDistance(*target, base, a2.coords(), b2.coords()) ||
        !zul::csx::Azimuth(*target, azimuth, a2.coords(), b2.coords())) {
        zul_AssertFailed(kSource, 1459);
        return false;
    }
    // The sides must close a triangle: beyond that the cosine leaves [-1, 1] and there is
    // no real point.
    if (!(d1 > 0.0) || !(d2 > 0.0) || !(base > 0.0) || !(d1 + d2 > base) || !(std::fabs(d1 - d2) < base))
        return false;
    const double cosAlpha = (d1 * d1 + base * base - d2 * d2) / (2.0 * d1 * base);
    if (!(cosAlpha >= -1.0 && cosAlpha <= 1.0)) return false;
    const double alpha = std::fabs(std::acos(cosAlpha));
    const double direction = *right ? azimuth + alpha : azimuth - alpha;
    CPointCoords result = a2;
    if (target->IsGeographic()) {
        double semi = 0.0, invf = 0.0, lat = 0.0, lon = 0.0, az2 = 0.0;
        if (!GetEllipsoidOf(*target, semi, invf) ||
            !zul_math::EllipsoidDirect(semi, invf, a2[0], a2[1], direction / kDeg, d1, lat, lon, az2)) {
            zul_AssertFailed(kSource, 1459);
            return false;
        }
        result[0] = lat;
        result[1] = lon;
    } else {
        result[0] = a2[0] + d1 * std::cos(direction);
        result[1] = a2[1] + d1 * std::sin(direction);
    }
    if (!FiniteCoords(result)) {
        zul_AssertFailed(kSource, 1459);
        return false;
    }
    out = result;
    return true;
}

bool LaserOffsetBearing(const TLaserOffset& offset, const CPointCoords& origin, VeltraJob* job, double& bearing,
                        bool& grid) {
    const bool pointMode = offset.azimuthPoint.has_value() && *offset.azimuthPoint != 0;
    const auto value = [](const zul_core::nullable<double>& v) { return v.has_value() ? *v : 0.0; };
    double a = 0.0;
    if (!pointMode) {
        grid = offset.bsHorizontalAngle.has_value();
        if (grid)
            a = value(offset.azimuth) + value(offset.horizontalAngle) - *offset.bsHorizontalAngle;
        else
            a = offset.horizontalAngle.has_value() ? *offset.horizontalAngle : value(offset.azimuth);
    } else if (!offset.bsHorizontalAngle.has_value() && offset.horizontalAngle.has_value()) {
        grid = false;
        a = *offset.horizontalAngle;
    } else {
        CDbx_SkId_PointSf_rwdc* points = job ? job->getPointCursorById() : nullptr;
        CPointCoords p, inOrigin;
        if (!points || !points->Seek(*offset.azimuthPoint, true) || !points->GetCoords(p)) {
            zul_AssertFailed(kSource, 1126);
            return false;
        }
        double az = 0.0;
        const zul::csx::CCs* cs = origin.getCsOrNull();
        if (!cs || !p.convertTo(inOrigin, *cs) || !zul::csx::Azimuth(*cs, az, origin.coords(), inOrigin.coords())) {
            zul_AssertFailed(kSource, 1149);
            return false;
        }
        grid = true;
        a = az / kDeg + value(offset.horizontalAngle) - value(offset.bsHorizontalAngle);
    }
    if (!std::isfinite(a)) return false;
    bearing = math_normalise_angle(a);
    return true;
}
