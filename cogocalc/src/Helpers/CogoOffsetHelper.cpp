// Inverses between points on the plane and on the ellipsoid, a point against a straight
// line, and intersections of two point-value definitions.
#include <cmath>
#include <numbers>

#include "Helpers/CogoHelpers.h"

namespace {

constexpr double kToRadians = std::numbers::pi / 180.0;

// A component present on one side only never matches; two unset values never do either.
bool ComponentsMatch(const TCoords& a, const TCoords& b, int component, double tolerance) {
    const uint32_t bit = 1u << component;
    if (a.has(bit) != b.has(bit)) return false;
    return std::fabs(a.c[component] - b.c[component]) < tolerance;
}

} // namespace

bool CogoOffsetHelper::PointsCoincideWithin(const TCoords& a, const TCoords& b, double tolerance) {
    return ComponentsMatch(a, b, 0, tolerance) && ComponentsMatch(a, b, 1, tolerance);
}

bool CogoOffsetHelper::PointsCoincide(const TCoords& a, const TCoords& b) { return PointsCoincideWithin(a, b, 2e-9); }

TInverseResult CogoOffsetHelper::BuildInverseResult(const CMathInverse& inverse, const TCoords& first,
                                                    const TCoords& second) {
    TInverseResult result;
    if (!PointsCoincide(first, second)) {
        result.azimuth = math_normalise_radians(inverse.values[0] * kToRadians);
        result.value7 = inverse.values[6];
    }
    result.value2 = inverse.values[1];
    result.value3 = inverse.values[2];
    result.value8 = inverse.values[7];
    result.components = TCoords{{inverse.values[3], inverse.values[4], inverse.values[5]}, TCoords::HasAll};
    return result;
}

ECogoStatus CogoOffsetHelper::ComputeInverse(const TInverseInput& in, TInverseResult& out) {
    CMathInverse inverse;
    math_inverse(nullptr, in.first, in.second, nullptr, inverse);
    out = BuildInverseResult(inverse, in.first, in.second);
    return COGO_Success;
}

ECogoStatus CogoOffsetHelper::ComputeInversesFromPoint(const TInverseFanInput& in, std::list<TInverseResult>& out) {
    out.clear();
    for (const TCoords& to : in.to) {
        TInverseResult result;
        const ECogoStatus status = ComputeInverse(TInverseInput{in.from, to}, result);
        if (status != COGO_Success) return status;
        out.push_back(result);
    }
    return COGO_Success;
}

ECogoStatus CogoOffsetHelper::ComputeEllipsoidInverse(const TEllipsoidInverseInput& in, TEllipsoidInverseResult& out) {
    const double a = in.ellipsoid.semiMajorAxis, invf = in.ellipsoid.inverseFlattening;
    double azimuth1 = 0.0, azimuth2 = 0.0, distance1 = 0.0, f1 = 0.0, f2 = 0.0, distance2 = 0.0;
    if (!math_geodesic_inverse(a, invf, in.first, in.second, azimuth1, azimuth2, distance1)) return COGO_Failure;
    if (!math_point_scale_factor(distance1, in.first.c[2], a, invf, in.first.c[0], f1)) return COGO_Failure;
    if (!math_point_scale_factor(distance1, in.second.c[2], a, invf, in.second.c[0], f2)) return COGO_Failure;
    if (!math_pair_distance(a, invf, in.first, in.second, distance2)) return COGO_Failure;
    out.azimuth1 = azimuth1 * kToRadians;
    out.azimuth2 = azimuth2 * kToRadians;
    out.distance1 = distance1;
    out.distance2 = distance2;
    out.meanScaleFactor = (f1 + f2) * 0.5;
    out.heightDifference = in.second.c[2] - in.first.c[2];
    return COGO_Success;
}

ECogoStatus CogoOffsetHelper::ComputeEllipsoidInversesFromPoint(const TEllipsoidInverseFanInput& in,
                                                                std::list<TEllipsoidInverseResult>& out) {
    out.clear();
    for (const TCoords& to : in.to) {
        TEllipsoidInverseResult result;
        const ECogoStatus status = ComputeEllipsoidInverse(TEllipsoidInverseInput{in.from, to, in.ellipsoid}, result);
        if (status != COGO_Success) return status;
        out.push_back(result);
    }
    return COGO_Success;
}

ECogoStatus CogoOffsetHelper::StationOffsetOnLine(const TLineOffsetInput& in, TStationOffsetResult& out) {
    CMathStationOffset s;
    const double a = in.ellipsoid.semiMajorAxis;
    if (!std::isnan(in.lineDirection)) {
        math_station_offset_on_direction(s, in.point, in.lineStart, CMathDirection(in.lineDirection), in.onEllipsoid,
                                         a);
        out.station = s.along;
    } else {
        math_station_offset_on_points(s, in.point, in.lineStart, in.lineEnd, in.onEllipsoid, a);
        if (PointsCoincide(in.lineStart, in.lineEnd)) {
            out.station = 0.0;
        } else {
            double angle = 0.0;
            if (!math_angle_between_points(in.lineStart, in.lineEnd, angle)) return COGO_Failure;
            out.station = std::sin(angle) * s.along;
        }
    }
    out.offset = s.offset;
    out.heightDifference = s.heightDifference;
    out.footAngle = s.angle;
    out.footPoint = s.foot;
    out.slopeOffset = std::sqrt(s.offset * s.offset + s.heightDifference * s.heightDifference);
    out.azimuthToFoot = kUnsetDouble;
    if (!in.onEllipsoid) {
        TInverseResult inverse;
        if (ComputeInverse(TInverseInput{in.point, s.foot}, inverse) == COGO_Success)
            out.azimuthToFoot = inverse.azimuth;
    } else {
        TEllipsoidInverseResult inverse;
        if (ComputeEllipsoidInverse(TEllipsoidInverseInput{in.point, s.foot, in.ellipsoid}, inverse) == COGO_Success)
            out.azimuthToFoot = inverse.azimuth1;
    }
    return COGO_Success;
}

ECogoStatus CogoOffsetHelper::IntersectDefinitions(const TIntersectionInput& in, std::list<TCoords>& out) {
    out.clear();
    TCoords first{{0.0, 0.0, 0.0}, TCoords::HasAll}, second = first;
    int twoSolutions = 0;
    if (!math_intersect(first, second, twoSolutions, in.point1, in.value1, in.kind1, in.point2, in.value2, in.kind2))
        return COGO_Failure;
    out.push_back(first);
    if (twoSolutions) out.push_back(second);
    return COGO_Success;
}
