// The angles at a corner between the legs to two other points.
#include <cmath>
#include <numbers>

#include "Helpers/CogoHelpers.h"
#include "baseutil/zul_trace.h"

namespace {

constexpr double kToRadians = std::numbers::pi / 180.0;
constexpr double kToDegrees = 180.0 / std::numbers::pi;

struct TLeg {
    double azimuth = kUnsetDouble;
    double tested = kUnsetDouble;
    double length = kUnsetDouble;
};

ECogoStatus ComputeLeg(const TCornerAngleInput& in, const TCoords& to, TLeg& leg) {
    CogoOffsetHelper inverses;
    if (in.onEllipsoid) {
        TEllipsoidInverseResult result;
        const ECogoStatus status = inverses.ComputeEllipsoidInverse(
            TEllipsoidInverseInput{in.corner, to, TEllipsoid{in.semiMajorAxis, in.inverseFlattening}}, result);
        leg = TLeg{result.azimuth1, result.distance1, result.distance1};
        return status;
    }
    TInverseResult result;
    const ECogoStatus status = inverses.ComputeInverse(TInverseInput{in.corner, to}, result);
    leg = TLeg{result.azimuth, result.value2, result.value8};
    return status;
}

bool Usable(double length) { return !std::isnan(length) && length != 0.0; }

} // namespace

ECogoStatus CogoCornerAngleHelper::ComputeCornerAngle(const TCornerAngleInput& in, TCornerAngleResult& out) {
    TLeg leg1, leg2;
    ECogoStatus status = ComputeLeg(in, in.first, leg1);
    if (status != COGO_Success) return status;
    if (!Usable(leg1.tested)) return COGO_FirstLegUnusable;
    status = ComputeLeg(in, in.third, leg2);
    if (status != COGO_Success) return status;
    if (!Usable(leg2.tested)) return COGO_SecondLegUnusable;
    if (std::isnan(leg1.azimuth) || std::isnan(leg2.azimuth)) ZUL_ASSERT_FAILED("CogoCornerAngleHelper.cpp");
    const double right = math_normalise_radians(leg2.azimuth - leg1.azimuth);
    const double rightDegrees = right * kToDegrees;
    out.angleRight = right;
    out.angleLeft = math_normalise_radians((360.0 - rightDegrees) * kToRadians);
    out.deflection = math_normalise_radians(math_wrap_to_range(180.0 - (360.0 - rightDegrees), 0.0, 360.0) * kToRadians);
    out.azimuth1 = math_normalise_radians(leg1.azimuth);
    out.azimuth2 = math_normalise_radians(leg2.azimuth);
    out.distance1 = leg1.length;
    out.distance2 = leg2.length;
    return COGO_Success;
}
