#include "jobstore/recompute/CsxWa.h"

#include <cmath>
#include <memory>

#include "baseutil/zul_trace.h"
#include "geoshapes/cs_geometry.h"

namespace {
const char* const kSource = "CsxWa";
bool NearZero(double v) { return std::fabs(v) <= 1e-12; }
} // namespace

// ------------------------------------------------------------- heights

void CCsxWaHeight::clear() {
    m_system = nullptr;
    m_heightSum = m_weightSum = 0.0;
    m_count = 0;
}

bool CCsxWaHeight::add(double height, const zul::csx::CCs* system, double variance) {
    if (!zul::csx::IsValid(system)) {
        zul_AssertFailed(kSource, 50);
        return false;
    }
    if (NearZero(variance)) {
        zul_AssertFailed(kSource, 51);
        return false;
    }
    if (!m_system || !zul::csx::IsSame(*m_system, *system)) {
        clear();
        m_system = system;
    }
    const double w = 1.0 / variance;
    m_heightSum += w * height;
    m_weightSum += w;
    ++m_count;
    return true;
}

bool CCsxWaHeight::result(double& height, const zul::csx::CCs*& system) const {
    if (m_count <= 0 || NearZero(m_weightSum) || !m_system) {
        zul_AssertFailed(kSource, 67);
        return false;
    }
    height = m_heightSum / m_weightSum;
    system = m_system;
    return true;
}

bool CCsxWaHeight::resultCoords(CPointCoords& out) const {
    double h = 0.0;
    const zul::csx::CCs* system = nullptr;
    if (!result(h, system)) return false;
    out.set(TCoords{{0.0, 0.0, h}, TCoords::HasThird}, system);
    return true;
}

// ------------------------------------------------------------ positions

const zul::csx::CCs* CCsxWa::StandardSystem() {
    static const std::unique_ptr<zul::csx::CCs> xyz = [] {
        zul::csx::CDatumDef datum;
        return datum.Load(L"WGS84") ? datum.Make() : zul::csx::CCsPtr();
    }();
    return xyz.get();
}

void CCsxWa::reset() {
    m_first = TCoords();
    m_weighted = TCoords();
    m_weightSum = zul_math::CMathSymMatrix3();
    m_count = 0;
}

bool CCsxWa::add(const CPointCoords& coords, const double c[6], int kind) {
    if (kind == KindFull) {
        if (!zul::csx::CoordKindHas3D(coords.flags())) {
            zul_AssertFailed(kSource, 114);
            return false;
        }
        CPointCoords standard;
        const zul::csx::CCs* target = StandardSystem();
        if (!target || !coords.convertTo(standard, *target, 0)) {
            zul_AssertFailed(kSource, 116);
            return false;
        }
        return addPosition(standard.coords(), zul_math::CMathSymMatrix3(c[0], c[1], c[2], c[3], c[4], c[5]));
    }
    if (kind == KindHeightOnly && NearZero(c[3]) && NearZero(c[4]) && NearZero(c[5]) && c[0] == 0.0 && c[1] == 0.0 &&
        zul::csx::IsValid(coords.getCsOrNull()) && coords.Has3rdCoord() && !NearZero(c[2]) && c[2] > 0.0)
        return m_height.add(coords[2], coords.getCsOrNull(), c[2]);
    zul_AssertFailed(kSource, 131);
    return false;
}

bool CCsxWa::addPosition(const TCoords& x, const zul_math::CMathSymMatrix3& covariance) {
    // A singular covariance gives no weight: the station stays out rather than spoil the sum.
    zul_math::CMathSymMatrix3 w;
    if (!covariance.Inverse(w)) {
        zul_AssertFailed(kSource, __LINE__, L"covariance without an inverse");
        return false;
    }
    m_weightSum += w;
    if (m_count == 0) {
        m_first = x;
    } else {
        zul_math::CMathVector3 d;
        for (int i = 0; i < 3; ++i) d.v[i] = x.c[i] - m_first.c[i];
        const zul_math::CMathVector3 wd = w * d;
        for (int i = 0; i < 3; ++i) m_weighted.c[i] += wd.v[i];
    }
    ++m_count;
    return true;
}

bool CCsxWa::positionResult(TCoords& out) const {
    if (m_count < 1) return false;
    zul_math::CMathSymMatrix3 m;
    if (!m_weightSum.Inverse(m)) return false;
    zul_math::CMathVector3 sum;
    for (int i = 0; i < 3; ++i) sum.v[i] = m_weighted.c[i];
    const zul_math::CMathVector3 d = m * sum;
    out = m_first;
    for (int i = 0; i < 3; ++i) out.c[i] = m_first.c[i] + d.v[i];
    out.flags = TCoords::HasAll;
    return true;
}

bool CCsxWa::resultCoords(CPointCoords& c) const {
    if (!hasData()) {
        zul_AssertFailed(kSource, 143);
        return false;
    }
    CPointCoords heights;
    heights.clearFlags();
    if (m_height.count() > 0 && !m_height.resultCoords(heights)) heights.clearFlags();
    if (m_count <= 0) {
        c = heights; // no full position: the height alone, or nothing
        return true;
    }
    TCoords mean;
    if (!positionResult(mean)) return false; // no coordinates from a failed inverse
    const CPointCoords standard(mean, StandardSystem());
    if (!standard.convertTo(c, *zul::csx::GetDefaultCs(), 0)) {
        zul_AssertFailed(kSource, 156);
        c = standard;
    }
    if (!heights.Has3rdCoord()) return true;
    zul_math::CMathSymMatrix3 covariance;
    double u = 0.0;
    if (!m_weightSum.Inverse(covariance)) {
        zul_AssertFailed(kSource, 160);
    } else {
        const double lat = c[0] * M_PI / 180.0, lon = c[1] * M_PI / 180.0;
        const zul_math::CMathSymMatrix3 local = covariance.Rotate(zul_math::math_rotation_to_local(lat, lon));
        const double sigma = std::sqrt(std::fabs(local.zz));
        u = NearZero(sigma) ? 0.0 : 1.0 / (sigma * sigma);
    }
    CPointCoords inHeights;
    if (!c.convertTo(inHeights, *heights.getCsOrNull(), 0)) {
        zul_AssertFailed(kSource, 174);
        return true;
    }
    const double hw = m_height.weightSum();
    inHeights[2] = (hw * heights[2] + u * inHeights[2]) / (hw + u);
    c = inHeights;
    return true;
}

bool CCsxWa::mergeWithStored(CPointCoords& c, const CPointCoords& stored) const {
    if (!hasData() || !resultCoords(c)) return false;
    if (c.Has3rdCoord() && !zul::csx::CoordKindHas3D(c.flags()) && c.getCsOrNull()) {
        CPointCoords s;
        if (stored.convertTo(s, *c.getCsOrNull(), 0) && s.HasHorzCoords()) {
            s[2] = c[2];
            s.setFlags(s.flags() | TCoords::HasThird);
            c = s;
        }
    }
    return true;
}
