#include "mathlib/zul_mathoffsets.h"

#include <cmath>

#include "mathlib/zul_mathangles.h"

namespace {
constexpr double kDeg = zul_math::kPi / 180.0;
// Points closer than this do not define a direction.
constexpr double kMinSpan = 1e-4;

bool Finite(const TMathPoint3& p) { return std::isfinite(p.north) && std::isfinite(p.east) && std::isfinite(p.height); }

// The reading's point with the target height taken off.
bool TargetPoint(const TMathStationFrame& frame, const TMathPolarValues& v, double targetHeight, TMathPoint3& out) {
    if (!math_polar_point(frame, v, 1.0, out)) return false;
    out.height -= targetHeight;
    return true;
}

// Where the plan lines p + s (q - p) and a + t (b - a) meet; s out. False when parallel.
bool Meet(const TMathPoint3& p, const TMathPoint3& q, const TMathPoint3& a, const TMathPoint3& b, double& s) {
    const double rN = q.north - p.north, rE = q.east - p.east, dN = b.north - a.north, dE = b.east - a.east;
    const double cross = rN * dE - rE * dN;
    if (std::hypot(rN, rE) < kMinSpan || std::hypot(dN, dE) < kMinSpan ||
        std::fabs(cross) < 1e-12 * std::hypot(rN, rE) * std::hypot(dN, dE))
        return false;
    s = ((a.north - p.north) * dE - (a.east - p.east) * dN) / cross;
    return std::isfinite(s);
}

TMathPoint3 Along(const TMathPoint3& p, const TMathPoint3& q, double s) {
    return {p.north + s * (q.north - p.north), p.east + s * (q.east - p.east), p.height + s * (q.height - p.height)};
}

// Instrument-frame vector of a reading (x towards the circle's zero, y right, z up).
void Local(double direction, double zenith, double distance, double v[3]) {
    const double h = direction * kDeg, z = zenith * kDeg;
    v[0] = distance * std::sin(z) * std::cos(h);
    v[1] = distance * std::sin(z) * std::sin(h);
    v[2] = distance * std::cos(z);
}
} // namespace

double math_azimuth_2d(double dEast, double dNorth) {
    if (dEast == 0.0 && dNorth == 0.0) return 0.0;
    return math_normalise_angle(std::atan2(dEast, dNorth) / kDeg);
}

bool math_scale_distance(double& slopeDistance, double& zenithDegrees, double scale) {
    if (!std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(slopeDistance) || !std::isfinite(zenithDegrees))
        return false;
    const double z = zenithDegrees * kDeg;
    const double hd = slopeDistance * std::sin(z) * scale, vd = slopeDistance * std::cos(z);
    slopeDistance = std::hypot(hd, vd);
    zenithDegrees = std::atan2(hd, vd) / kDeg;
    return true;
}

bool math_polar_point(const TMathStationFrame& frame, const TMathPolarValues& values, double scale, TMathPoint3& out) {
    const double az = (frame.backsightAzimuth - frame.backsightCircle + values.direction) * kDeg;
    const double z = values.zenith * kDeg;
    const double hd = values.distance * std::sin(z) * scale;
    TMathPoint3 p{frame.north + hd * std::cos(az), frame.east + hd * std::sin(az),
                  frame.height + frame.instrumentHeight + values.distance * std::cos(z)};
    if (!Finite(p)) return false;
    out = p;
    return true;
}

bool math_polar_inverse(const TMathStationFrame& frame, const TMathPoint3& point, double& direction, double& zenith,
                        double& distance) {
    const double dN = point.north - frame.north, dE = point.east - frame.east;
    const double dH = point.height - frame.height - frame.instrumentHeight;
    const double hd = std::hypot(dN, dE), sd = std::hypot(hd, dH);
    if (!std::isfinite(sd) || sd < 1e-9) return false;
    direction = math_normalise_angle(math_azimuth_2d(dE, dN) - frame.backsightAzimuth + frame.backsightCircle);
    zenith = std::atan2(hd, dH) / kDeg;
    distance = sd;
    return true;
}

bool math_two_lines_offset(const TMathStationFrame& frame, double targetHeight, const TMathPolarValues values[4],
                           TMathPoint3& out) {
    TMathPoint3 p[4];
    for (int i = 0; i < 4; ++i)
        if (!TargetPoint(frame, values[i], targetHeight, p[i])) return false;
    double s = 0.0;
    if (!Meet(p[0], p[1], p[2], p[3], s)) return false;
    out = Along(p[0], p[1], s);
    return Finite(out);
}

bool math_line_and_corner_offset(const TMathStationFrame& frame, double targetHeight,
                                 const TMathPolarValues values[3], TMathPoint3& out) {
    TMathPoint3 p[2];
    for (int i = 0; i < 2; ++i)
        if (!TargetPoint(frame, values[i], targetHeight, p[i])) return false;
    // The corner's line of sight, any length will do in plan.
    TMathPolarValues sight = values[2];
    sight.zenith = 90.0;
    sight.distance = 1.0;
    TMathPoint3 station{frame.north, frame.east, 0.0}, far{};
    if (!math_polar_point(frame, sight, 1.0, far)) return false;
    double s = 0.0;
    if (!Meet(p[0], p[1], station, far, s)) return false;
    out = Along(p[0], p[1], s);
    return Finite(out);
}

bool math_ptl_offset(const TMathStationFrame& frame, double targetHeight, const TMathPolarValues values[2],
                     double along, double across, double height, TMathPoint3& out) {
    TMathPoint3 p[2];
    for (int i = 0; i < 2; ++i)
        if (!TargetPoint(frame, values[i], targetHeight, p[i])) return false;
    const double dN = p[1].north - p[0].north, dE = p[1].east - p[0].east, len = std::hypot(dN, dE);
    if (len < kMinSpan) return false;
    const double uN = dN / len, uE = dE / len;
    out = {p[0].north + along * uN - across * uE, p[0].east + along * uE + across * uN, p[0].height + height};
    return Finite(out);
}

bool math_plane_and_corner_offset(const double directions[4], const double zeniths[4], double distances[4]) {
    double v[3][3], ray[3];
    for (int i = 0; i < 3; ++i) Local(directions[i], zeniths[i], distances[i], v[i]);
    Local(directions[3], zeniths[3], 1.0, ray);
    const double a[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const double b[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    const double nrm[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double nlen = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    if (!(nlen > 1e-8)) return false; // the three points lie on one line
    const double denom = nrm[0] * ray[0] + nrm[1] * ray[1] + nrm[2] * ray[2];
    if (std::fabs(denom) < 1e-9 * nlen) return false; // the line of sight runs in the plane
    const double t = (nrm[0] * v[0][0] + nrm[1] * v[0][1] + nrm[2] * v[0][2]) / denom;
    if (!std::isfinite(t) || !(t > 0.0)) return false;
    distances[3] = t;
    return true;
}

bool math_hidden_point(const TMathPoint3& first, const TMathPoint3& second, double spacing, TMathPoint3& out) {
    const double dN = second.north - first.north, dE = second.east - first.east, dH = second.height - first.height;
    const double len = std::sqrt(dN * dN + dE * dE + dH * dH);
    if (!(len > kMinSpan) || !std::isfinite(spacing)) return false;
    const double f = spacing / len;
    out = {second.north + f * dN, second.east + f * dE, second.height + f * dH};
    return Finite(out);
}

bool math_simple_offset(const TMathStationFrame& frame, const TMathPolarValues& reference, int type, double a,
                        double b, double c, TMathPoint3& out) {
    const double hd = reference.distance * std::sin(reference.zenith * kDeg);
    TMathPolarValues v = reference;
    switch (type) {
    case 1:
        v.direction = reference.direction + a;
        return math_polar_point(frame, v, 1.0, out);
    case 2: {
        // Same horizontal distance, new direction and zenith angle.
        const double z = (reference.zenith + b) * kDeg;
        const double s = std::sin(z);
        if (std::fabs(s) < 1e-12) return false;
        v.direction = reference.direction + a;
        v.zenith = reference.zenith + b;
        v.distance = hd / s;
        return math_polar_point(frame, v, 1.0, out);
    }
    case 3: {
        TMathPoint3 p{};
        if (!math_polar_point(frame, reference, 1.0, p)) return false;
        const double az = (frame.backsightAzimuth - frame.backsightCircle + reference.direction) * kDeg;
        out = {p.north + a * std::cos(az) - b * std::sin(az), p.east + a * std::sin(az) + b * std::cos(az),
               p.height + c};
        return Finite(out);
    }
    default:
        return false;
    }
}

void CMathRefLinePoint::Reset() {
    direction.SetUndefined();
    zenith.SetUndefined();
    distance = targetHeight = 0.0;
    coords = TMathPoint3{};
    hasHeight = false;
    m_first = m_second = 0.0;
}

void CMathRefLineInput::Reset() {
    first.Reset();
    second.Reset();
    fixedPoint = 2;
    instrumentHeight = 0.0;
}

void CMathRefLineResult::Reset() {
    station = TMathPoint3{};
    hasHeight = false;
    lineDirection.SetUndefined();
    orientation = 0.0;
}

int math_reference_line_setup(const CMathRefLineInput& input, CMathRefLineResult& result) {
    const CMathRefLinePoint* pts[2] = {&input.first, &input.second};
    for (const CMathRefLinePoint* p : pts)
        if (p->direction.IsUndefined() || p->zenith.IsUndefined() || !(p->distance > 0.0) || !Finite(p->coords))
            return MATH_REFLINE_BAD_INPUT;
    const double lN = input.second.coords.north - input.first.coords.north;
    const double lE = input.second.coords.east - input.first.coords.east;
    const double len = std::hypot(lN, lE);
    if (len < kMinSpan) return MATH_REFLINE_BAD_GEOMETRY;
    const double uN = lN / len, uE = lE / len;
    // The measured targets, moved off the known points by their line values.
    double tN[2], tE[2], xN[2], xE[2];
    for (int i = 0; i < 2; ++i) {
        const CMathRefLinePoint& p = *pts[i];
        tN[i] = p.coords.north + p.FirstValue() * uN - p.SecondValue() * uE;
        tE[i] = p.coords.east + p.FirstValue() * uE + p.SecondValue() * uN;
        const double hd = p.distance * p.zenith.Sin();
        xN[i] = hd * p.direction.Cos();
        xE[i] = hd * p.direction.Sin();
    }
    const double gridSpan = std::hypot(tN[1] - tN[0], tE[1] - tE[0]);
    const double localSpan = std::hypot(xN[1] - xN[0], xE[1] - xE[0]);
    if (gridSpan < kMinSpan || localSpan < kMinSpan) return MATH_REFLINE_BAD_GEOMETRY;
    const double theta = std::atan2(tE[1] - tE[0], tN[1] - tN[0]) - std::atan2(xE[1] - xE[0], xN[1] - xN[0]);
    const double c = std::cos(theta), s = std::sin(theta);
    double sN[2], sE[2];
    for (int i = 0; i < 2; ++i) {
        sN[i] = tN[i] - (c * xN[i] - s * xE[i]);
        sE[i] = tE[i] - (s * xN[i] + c * xE[i]);
    }
    double h[2];
    bool hasH[2];
    for (int i = 0; i < 2; ++i) {
        const CMathRefLinePoint& p = *pts[i];
        h[i] = p.coords.height + p.targetHeight - input.instrumentHeight - p.distance * p.zenith.Cos();
        hasH[i] = p.hasHeight && std::isfinite(h[i]);
    }
    CMathRefLineResult r;
    if (input.fixedPoint == 0 || input.fixedPoint == 1) {
        const int i = input.fixedPoint;
        r.station = {sN[i], sE[i], hasH[i] ? h[i] : 0.0};
        r.hasHeight = hasH[i];
    } else {
        r.station = {(sN[0] + sN[1]) / 2.0, (sE[0] + sE[1]) / 2.0, 0.0};
        const int n = hasH[0] + hasH[1];
        r.hasHeight = n > 0;
        if (n) r.station.height = ((hasH[0] ? h[0] : 0.0) + (hasH[1] ? h[1] : 0.0)) / n;
    }
    if (!Finite(r.station)) return MATH_REFLINE_BAD_GEOMETRY;
    r.lineDirection.SetDegrees(math_azimuth_2d(lE, lN));
    r.orientation = math_normalise_angle(theta / kDeg);
    result = r;
    return MATH_REFLINE_OK;
}
