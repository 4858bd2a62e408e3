#include "CogoMath.h"

#include <cmath>
#include <numbers>

#include "cogocalc/CogoRecords.h"
#include "geodesy/geodesy.h"
#include "mathlib/zul_mathellipsoid.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kToDegrees = 180.0 / std::numbers::pi;

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Gaussian mean radius of curvature at a latitude.
double MeanRadius(double a, double invf, double latitude) {
    const double f = invf == 0.0 ? 0.0 : 1.0 / invf;
    const double e2 = f * (2.0 - f);
    const double s = std::sin(latitude);
    const double w = std::sqrt(1.0 - e2 * s * s);
    return a * std::sqrt(1.0 - e2) / (w * w);
}

bool ValidEllipsoid(double a, double invf) { return a > 0.0 && (invf == 0.0 || invf > 1.0); }

} // namespace

CMathDirection CMathDirection::Normalised() const { return CMathDirection(math_normalise_radians(m_radians)); }

double math_normalise_radians(double radians) {
    double r = std::fmod(radians, kTwoPi);
    if (r < 0.0) r += kTwoPi;
    // fmod of a value just below a whole turn plus a turn can round up to the turn itself.
    if (r >= kTwoPi) r = 0.0;
    return r;
}

double math_normalise_radians_signed(double radians) {
    const double r = math_normalise_radians(radians);
    return r > kPi ? r - kTwoPi : r;
}

double math_wrap_to_range(double value, double low, double high) {
    const double span = high - low;
    double r = std::fmod(value - low, span);
    if (r < 0.0) r += span;
    if (r >= span) r = 0.0;
    return low + r;
}

void math_inverse(const void*, const TCoords& from, const TCoords& to, const void*, CMathInverse& out) {
    const double dN = to.c[0] - from.c[0], dE = to.c[1] - from.c[1], dH = to.c[2] - from.c[2];
    const double horizontal = std::hypot(dN, dE);
    out.values[0] = math_wrap_to_range(std::atan2(dE, dN) * kToDegrees, 0.0, 360.0);
    out.values[1] = horizontal;
    out.values[2] = std::isnan(dH) ? horizontal : std::hypot(horizontal, dH);
    out.values[3] = dN;
    out.values[4] = dE;
    out.values[5] = dH;
    out.values[6] = (horizontal == 0.0 && !(dH != 0.0)) ? kUnsetDouble : std::atan2(horizontal, dH) * kToDegrees;
    out.values[7] = horizontal;
}

bool math_geodesic_inverse(double semiMajor, double inverseFlattening, const TCoords& a, const TCoords& b,
                           double& azimuth1Degrees, double& azimuth2Degrees, double& distance) {
    double s = 0.0, az1 = 0.0, az2 = 0.0;
    if (!zul::geodesy::GeodesicInverse(semiMajor, inverseFlattening, a.c[0], a.c[1], b.c[0], b.c[1], s, az1, &az2))
        return false;
    azimuth1Degrees = az1 * kToDegrees;
    azimuth2Degrees = az2 * kToDegrees;
    distance = s;
    return true;
}

bool math_point_scale_factor(double, double height, double semiMajor, double inverseFlattening, double latitude,
                             double& factor) {
    if (!ValidEllipsoid(semiMajor, inverseFlattening) || !Finite(height, latitude)) return false;
    const double r = MeanRadius(semiMajor, inverseFlattening, latitude);
    factor = r / (r + height);
    return true;
}

bool math_pair_distance(double semiMajor, double inverseFlattening, const TCoords& a, const TCoords& b,
                        double& distance) {
    if (!ValidEllipsoid(semiMajor, inverseFlattening) || !Finite(a.c[0], a.c[1]) || !Finite(b.c[0], b.c[1]))
        return false;
    const double f = inverseFlattening == 0.0 ? 0.0 : 1.0 / inverseFlattening;
    const double e2 = f * (2.0 - f);
    auto geocentric = [&](const TCoords& p, double xyz[3]) {
        const double h = std::isfinite(p.c[2]) ? p.c[2] : 0.0;
        const double s = std::sin(p.c[0]);
        const double n = semiMajor / std::sqrt(1.0 - e2 * s * s);
        xyz[0] = (n + h) * std::cos(p.c[0]) * std::cos(p.c[1]);
        xyz[1] = (n + h) * std::cos(p.c[0]) * std::sin(p.c[1]);
        xyz[2] = (n * (1.0 - e2) + h) * s;
    };
    double pa[3], pb[3];
    geocentric(a, pa);
    geocentric(b, pb);
    distance = std::sqrt((pa[0] - pb[0]) * (pa[0] - pb[0]) + (pa[1] - pb[1]) * (pa[1] - pb[1]) +
                         (pa[2] - pb[2]) * (pa[2] - pb[2]));
    return true;
}

namespace {

// The foot on a line through start with a horizontal unit vector (uN, uE); gradient is
// the height change per horizontal unit along the line (0 when unknown).
void FootOnLine(CMathStationOffset& out, const TCoords& point, const TCoords& start, double uN, double uE,
                double gradient) {
    const double dN = point.c[0] - start.c[0], dE = point.c[1] - start.c[1];
    const double along = dN * uN + dE * uE;
    out.offset = dE * uN - dN * uE;
    out.angle = math_wrap_to_range(std::atan2(uE, uN) * kToDegrees, 0.0, 360.0);
    const double startHeight = std::isfinite(start.c[2]) ? start.c[2] : kUnsetDouble;
    out.foot = TCoords{{start.c[0] + along * uN, start.c[1] + along * uE, startHeight + along * gradient},
                       TCoords::HasAll};
    out.heightDifference = point.c[2] - out.foot.c[2];
    out.along = along * std::sqrt(1.0 + gradient * gradient);
}

} // namespace

void math_station_offset_on_points(CMathStationOffset& out, const TCoords& point, const TCoords& start,
                                   const TCoords& end, bool, double) {
    const double dN = end.c[0] - start.c[0], dE = end.c[1] - start.c[1];
    const double length = std::hypot(dN, dE);
    if (!(length > 0.0)) {
        FootOnLine(out, point, start, 1.0, 0.0, 0.0);
        out.along = 0.0;
        return;
    }
    const double dH = end.c[2] - start.c[2];
    FootOnLine(out, point, start, dN / length, dE / length, std::isfinite(dH) ? dH / length : 0.0);
}

void math_station_offset_on_direction(CMathStationOffset& out, const TCoords& point, const TCoords& start,
                                      const CMathDirection& direction, bool, double) {
    FootOnLine(out, point, start, std::cos(direction.Radians()), std::sin(direction.Radians()), 0.0);
}

bool math_angle_between_points(const TCoords& a, const TCoords& b, double& radians) {
    const double horizontal = std::hypot(b.c[0] - a.c[0], b.c[1] - a.c[1]);
    if (!(horizontal > 0.0)) return false;
    const double dH = b.c[2] - a.c[2];
    radians = std::isfinite(dH) ? std::atan2(horizontal, dH) : kPi / 2.0;
    return true;
}

namespace {

struct TLineOrCircle {
    double n, e;    // point
    double a, b;    // line direction (unit) or radius in a
    bool circle;
};

// Points where the line p + t u meets the circle; returns how many (0..2).
int LineCircle(const TLineOrCircle& line, const TLineOrCircle& circle, double out[2][2]) {
    const double fN = line.n - circle.n, fE = line.e - circle.e;
    const double b = fN * line.a + fE * line.b;
    const double c = fN * fN + fE * fE - circle.a * circle.a;
    const double disc = b * b - c;
    if (disc < 0.0) return 0;
    const double root = std::sqrt(disc);
    const double t1 = -b - root, t2 = -b + root;
    out[0][0] = line.n + t1 * line.a, out[0][1] = line.e + t1 * line.b;
    out[1][0] = line.n + t2 * line.a, out[1][1] = line.e + t2 * line.b;
    return root == 0.0 ? 1 : 2;
}

} // namespace

bool math_intersect(TCoords& first, TCoords& second, int& twoSolutions, const TCoords& point1, double value1,
                    int kind1, const TCoords& point2, double value2, int kind2) {
    if ((kind1 != 0 && kind1 != 1) || (kind2 != 0 && kind2 != 1)) return false;
    if (!Finite(point1.c[0], point1.c[1]) || !Finite(point2.c[0], point2.c[1]) || !Finite(value1, value2))
        return false;
    auto make = [](const TCoords& p, double v, int kind) {
        return kind == 0 ? TLineOrCircle{p.c[0], p.c[1], std::cos(v), std::sin(v), false}
                         : TLineOrCircle{p.c[0], p.c[1], v, 0.0, true};
    };
    const TLineOrCircle d1 = make(point1, value1, kind1), d2 = make(point2, value2, kind2);
    if ((d1.circle && !(d1.a > 0.0)) || (d2.circle && !(d2.a > 0.0))) return false;
    double pts[2][2] = {};
    int count = 0;
    if (!d1.circle && !d2.circle) {
        const double det = d1.a * d2.b - d1.b * d2.a;
        if (IsNearZero(det, 1e-12)) return false;
        const double t = ((d2.n - d1.n) * d2.b - (d2.e - d1.e) * d2.a) / det;
        pts[0][0] = d1.n + t * d1.a, pts[0][1] = d1.e + t * d1.b;
        count = 1;
    } else if (!d1.circle) {
        count = LineCircle(d1, d2, pts);
    } else if (!d2.circle) {
        count = LineCircle(d2, d1, pts);
    } else {
        const double dN = d2.n - d1.n, dE = d2.e - d1.e, d = std::hypot(dN, dE);
        if (!(d > 0.0) || d > d1.a + d2.a || d < std::fabs(d1.a - d2.a)) return false;
        const double along = (d1.a * d1.a - d2.a * d2.a + d * d) / (2.0 * d);
        const double h = std::sqrt(std::fmax(0.0, d1.a * d1.a - along * along));
        const double mN = d1.n + along * dN / d, mE = d1.e + along * dE / d;
        pts[0][0] = mN - h * dE / d, pts[0][1] = mE + h * dN / d;
        pts[1][0] = mN + h * dE / d, pts[1][1] = mE - h * dN / d;
        count = h == 0.0 ? 1 : 2;
    }
    if (count == 0) return false;
    first.c[0] = pts[0][0], first.c[1] = pts[0][1];
    second.c[0] = pts[1][0], second.c[1] = pts[1][1];
    twoSolutions = count == 2 ? 1 : 0;
    return true;
}

bool math_radiate(TCoords& out, const TCoords& occupied, const CMathDirection& direction, double distance,
                  double verticalValue, bool onEllipsoid, double semiMajor) {
    const double azimuth = direction.Radians();
    if (!Finite(occupied.c[0], occupied.c[1]) || !Finite(azimuth, distance)) return false;
    // The vertical value is the height difference to the new point; without it the new
    // point has no elevation.
    const double elevation = occupied.c[2] + verticalValue;
    if (onEllipsoid) {
        double lat2 = 0.0, lon2 = 0.0, az2 = 0.0;
        if (!zul_math::EllipsoidDirect(semiMajor, 0.0, occupied.c[0] * kToDegrees, occupied.c[1] * kToDegrees,
                                       azimuth * kToDegrees, distance, lat2, lon2, az2))
            return false;
        out = TCoords{{lat2 / kToDegrees, lon2 / kToDegrees, elevation}, TCoords::HasAll};
        return true;
    }
    out = TCoords{{occupied.c[0] + distance * std::cos(azimuth), occupied.c[1] + distance * std::sin(azimuth),
                   elevation},
                  TCoords::HasAll};
    return true;
}

bool math_triangle_area(double side1, double side2, double angleBetween, double& area) {
    if (!std::isfinite(side1) || !Finite(side2, angleBetween)) return false;
    area = 0.5 * side1 * side2 * std::sin(angleBetween);
    return true;
}

int math_check_radiation_plane(int check, const TRadiationInput& in) {
    if (!Finite(in.occupied.c[0], in.occupied.c[1])) return 1;
    if (!std::isfinite(in.distance) || in.distance < 0.0) return 2;
    if (!std::isfinite(in.angle)) return 3;
    if (in.angleKind < 0 || in.angleKind > 4) return 4;
    if (in.referenceKind < 0 || in.referenceKind > 2) return 5;
    if (in.angleKind != 0 && in.referenceKind == 1 && !std::isfinite(in.referenceAzimuth)) return 6;
    if (in.angleKind != 0 && in.referenceKind == 2 && !Finite(in.backsight.c[0], in.backsight.c[1])) return 7;
    if (check != 0 && !std::isfinite(in.verticalValue)) return 9;
    return 0;
}

int math_check_radiation_ellipsoid(int check, const TRadiationInput& in, const double* referenceAzimuth) {
    if (!ValidEllipsoid(in.ellipsoid.semiMajorAxis, in.ellipsoid.inverseFlattening)) return 8;
    TRadiationInput copy = in;
    if (referenceAzimuth) copy.referenceAzimuth = *referenceAzimuth;
    const int plane = math_check_radiation_plane(check, copy);
    if (plane != 0) return plane;
    return std::fabs(in.occupied.c[0]) > kPi / 2.0 ? 1 : 0;
}

namespace {

bool Defined(const TCoords& p) { return Finite(p.c[0], p.c[1]); }

// Crossing of p + s u and q + t v; false for parallel lines.
bool Cross(double pN, double pE, double uN, double uE, double qN, double qE, double vN, double vE, double& s) {
    const double det = uN * vE - uE * vN;
    if (IsNearZero(det, 1e-12)) return false;
    s = ((qN - pN) * vE - (qE - pE) * vN) / det;
    return true;
}

// Unit direction of p1-p2 and its length; false when the points share north and east.
bool Direction(const TCoords& p1, const TCoords& p2, double& uN, double& uE, double& length) {
    if (!Defined(p1) || !Defined(p2)) return false;
    length = std::hypot(p2.c[0] - p1.c[0], p2.c[1] - p1.c[1]);
    if (!(length > 0.0)) return false;
    uN = (p2.c[0] - p1.c[0]) / length;
    uE = (p2.c[1] - p1.c[1]) / length;
    return true;
}

double HeightAlong(const TCoords& p1, const TCoords& p2, double along, double length) {
    return p1.c[2] + (p2.c[2] - p1.c[2]) * along / length;
}

} // namespace

int math_solve_two_lines(CMathTwoLineSolver& solver, const CMathLine2D& first, const CMathLine2D& second, int mode) {
    if (mode < 0 || mode > 2) return 4;
    if (!Finite(first.north, first.east) || !Finite(second.north, second.east) ||
        !Finite(first.azimuth, second.azimuth))
        return 3;
    const double uN = std::cos(first.azimuth), uE = std::sin(first.azimuth);
    const double vN = std::cos(second.azimuth), vE = std::sin(second.azimuth);
    if (mode == 0) {
        const double s = (second.north - first.north) * uN + (second.east - first.east) * uE;
        const double t = (first.north - second.north) * vN + (first.east - second.east) * vE;
        solver = CMathTwoLineSolver{second.north + t * vN, second.east + t * vE, first.north + s * uN,
                                    first.east + s * uE};
        return 0;
    }
    double s = 0.0;
    if (!Cross(first.north, first.east, uN, uE, second.north, second.east, vN, vE, s)) return 2;
    const double n = first.north + s * uN, e = first.east + s * uE;
    solver = mode == 2 ? CMathTwoLineSolver{n, e, second.north, second.east}
                       : CMathTwoLineSolver{first.north, first.east, n, e};
    return 0;
}

bool math_azimuth_between(double north1, double east1, double north2, double east2, double& azimuth) {
    const double dN = north2 - north1, dE = east2 - east1;
    if (!Finite(dN, dE) || (dN == 0.0 && dE == 0.0)) return false;
    azimuth = math_normalise_radians(std::atan2(dE, dN));
    return true;
}

bool math_distance_2d(double north1, double east1, double north2, double east2, double& distance) {
    distance = std::hypot(north2 - north1, east2 - east1);
    return std::isfinite(distance);
}

bool math_solve_four_points(const TCoords& p1, const TCoords& p2, const TCoords& p3, const TCoords& p4,
                            const double* offset, double out[3]) {
    double along = 0.0, unused = 0.0, length = 0.0;
    if (!math_solve_four_points_pair(p1, p2, p3, p4, offset, nullptr, out[0], along, out[1])) return false;
    Direction(p1, p2, unused, unused, length);
    out[2] = HeightAlong(p1, p2, along, length);
    return true;
}

bool math_solve_three_points(const TCoords& p1, const TCoords& p2, const TCoords& p3, double out[3]) {
    double uN = 0.0, uE = 0.0, length = 0.0;
    if (!Direction(p1, p2, uN, uE, length) || !Defined(p3)) return false;
    const double along = (p3.c[0] - p1.c[0]) * uN + (p3.c[1] - p1.c[1]) * uE;
    out[0] = p1.c[0] + along * uN;
    out[1] = p1.c[1] + along * uE;
    out[2] = HeightAlong(p1, p2, along, length);
    return true;
}

bool math_solve_four_points_pair(const TCoords& p1, const TCoords& p2, const TCoords& p3, const TCoords& p4,
                                 const double* offset1, const double* offset2, double& out1, double& out2,
                                 double& out3) {
    double uN = 0.0, uE = 0.0, vN = 0.0, vE = 0.0, l1 = 0.0, l2 = 0.0, s = 0.0;
    if (!Direction(p1, p2, uN, uE, l1) || !Direction(p3, p4, vN, vE, l2)) return false;
    const double o1 = offset1 && std::isfinite(*offset1) ? *offset1 : 0.0;
    const double o2 = offset2 && std::isfinite(*offset2) ? *offset2 : 0.0;
    // Right of a line heading (uN, uE) is (-uE, uN).
    const double pN = p1.c[0] - o1 * uE, pE = p1.c[1] + o1 * uN;
    const double qN = p3.c[0] - o2 * vE, qE = p3.c[1] + o2 * vN;
    if (!Cross(pN, pE, uN, uE, qN, qE, vN, vE, s)) return false;
    out1 = pN + s * uN;
    out2 = s;
    out3 = pE + s * uE;
    return true;
}

bool math_check_two_points(const TCoords& p1, const TCoords& p2, double& distance, double& azimuth) {
    if (!Defined(p1) || !Defined(p2)) return false;
    if (!math_azimuth_between(p1.c[0], p1.c[1], p2.c[0], p2.c[1], azimuth)) return false;
    return math_distance_2d(p1.c[0], p1.c[1], p2.c[0], p2.c[1], distance);
}

bool math_check_three_points(int check, const TCoords& p1, const TCoords& p3, const TCoords& p2, const void*) {
    double uN = 0.0, uE = 0.0, length = 0.0;
    if (!Direction(p1, p2, uN, uE, length) || !Defined(p3)) return false;
    const bool same3 = (p3.c[0] == p1.c[0] && p3.c[1] == p1.c[1]) || (p3.c[0] == p2.c[0] && p3.c[1] == p2.c[1]);
    if (same3) return false;
    if (check == 0) return true;
    const double across = (p3.c[1] - p1.c[1]) * uN - (p3.c[0] - p1.c[0]) * uE;
    return !IsNearZero(across, 1e-9);
}
