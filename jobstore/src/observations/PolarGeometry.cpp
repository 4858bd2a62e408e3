#include "jobstore/observations/PolarGeometry.h"

#include <cmath>

#include "mathlib/zul_mathellipsoid.h"

using zul::csx::CCs;

bool GetEllipsoidOf(const CCs& cs, double& a, double& invf) {
    cs.GetEllipsoidValues(a, invf);
    return a > 0.0;
}

bool ComputePolarPoint(const CPointCoords& station, CPointCoords& out, TPolarObservation& observation, const CCs& cs) {
    const CCs* own = station.getCs();
    CPointCoords s;
    if (!own || !station.convertTo(s, cs)) return false;
    CPointCoords target = s;
    if (cs.IsGeographic()) {
        double a = 0.0, invf = 0.0, lat = 0.0, lon = 0.0, az2 = 0.0;
        if (!GetEllipsoidOf(cs, a, invf) ||
            !zul_math::EllipsoidDirect(a, invf, s[0], s[1], observation.GetDirection().Degrees(),
                                       observation.GetHorizontalDistance(), lat, lon, az2))
            return false;
        target[0] = lat;
        target[1] = lon;
    } else {
        target[0] += observation.North();
        target[1] += observation.East();
    }
    target[2] += observation.Height();
    CPointCoords back;
    if (!target.convertTo(back, *own)) return false;
    out = back;
    return true;
}

bool GetGridAzimuth(const CPointCoords& from, double& azimuth, const CPointCoords& to) {
    const CCs* cs = from.getCs();
    CPointCoords t;
    if (!cs || !to.convertTo(t, *cs)) return false;
    CMathAngle angle;
    angle.SetFromComponents(t[1] - from[1], t[0] - from[0]);
    if (angle.IsUndefined()) return false;
    azimuth = angle.Degrees();
    return true;
}

bool GetHorizontalDistance(const CPointCoords& from, double& distance, const CPointCoords& to, const CCs* cs) {
    const CCs* system = cs ? cs : from.getCs();
    CPointCoords f, t;
    if (!system || !from.convertTo(f, *system) || !to.convertTo(t, *system)) return false;
    if (system->IsGeographic()) {
        double a = 0.0, invf = 0.0, az1 = 0.0, az2 = 0.0;
        return GetEllipsoidOf(*system, a, invf) && zul_math::EllipsoidInverse(a, invf, f[0], f[1], t[0], t[1], distance,
                                                                            az1, az2);
    }
    distance = VectorLength(t[0] - f[0], t[1] - f[1]);
    return true;
}

bool GetHeightDifference(const CPointCoords& a, double& difference, const CPointCoords& b, const CCs* cs) {
    const CCs* system = cs ? cs : a.getCs();
    CPointCoords ca, cb;
    if (!system || !a.convertTo(ca, *system) || !b.convertTo(cb, *system) || !ca.Has3rdCoord() || !cb.Has3rdCoord())
        return false;
    difference = cb[2] - ca[2];
    return true;
}

bool PolarRelationIn(TPolarObservation& out, const CPointCoords& from, const CPointCoords& to, const CCs& cs) {
    CPointCoords f, t;
    if (!from.convertTo(f, cs) || !to.convertTo(t, cs)) return false;
    double direction = 0.0, distance = 0.0;
    if (cs.IsGeographic()) {
        double a = 0.0, invf = 0.0, az2 = 0.0;
        if (!GetEllipsoidOf(cs, a, invf) ||
            !zul_math::EllipsoidInverse(a, invf, f[0], f[1], t[0], t[1], distance, direction, az2))
            return false;
    } else {
        CMathAngle angle;
        angle.SetFromComponents(t[1] - f[1], t[0] - f[0]);
        if (angle.IsUndefined()) return false;
        direction = angle.Degrees();
        distance = VectorLength(t[0] - f[0], t[1] - f[1]);
    }
    const double dh = f.Has3rdCoord() && t.Has3rdCoord() ? t[2] - f[2] : 0.0;
    out.SetHorizontal(direction, distance, dh);
    return true;
}

bool PolarRelationFrom(TPolarObservation& out, const CPointCoords& from, const CPointCoords& to) {
    const CCs* cs = from.getCs();
    return cs && PolarRelationIn(out, from, to, *cs);
}

void TurnObservation(TPolarObservation& observation, double degrees) {
    const double hd = observation.GetHorizontalDistance();
    const double up = observation.Height();
    const double direction = observation.GetDirection().Degrees();
    observation.SetHorizontal((std::isnan(direction) ? 0.0 : direction) + degrees, hd, up);
}

void CopyObservation(TPolarObservation& out, const TPolarObservation& in) { out = in; }

bool PointFromObservation(CPointCoords& out, const CPointCoords& base, TPolarObservation lineRelation,
                          const TPolarObservation& observation) {
    const CCs* cs = base.getCs();
    if (!cs) return false;
    TPolarObservation turned;
    CopyObservation(turned, observation);
    TurnObservation(turned, lineRelation.GetDirection().Degrees());
    return ComputePolarPoint(base, out, turned, *cs);
}
