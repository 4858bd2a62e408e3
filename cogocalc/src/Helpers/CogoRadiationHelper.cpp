// A new point from an occupied point by direction and distance.
#include <cmath>
#include <numbers>

#include "Helpers/CogoHelpers.h"
#include "baseutil/zul_trace.h"

namespace {
constexpr double kPi = std::numbers::pi;
}

ECogoStatus CogoRadiationHelper::Radiate(const TRadiationBasicInput& in, TCoordsHolder& out) {
    const CMathDirection direction(in.azimuth + in.angle);
    return math_radiate(out.coords, in.occupied, direction, in.distance, in.verticalValue, in.onEllipsoid,
                        in.ellipsoid.semiMajorAxis)
               ? COGO_Success
               : COGO_Failure;
}

ECogoStatus CogoRadiationHelper::RadiateFromReference(const TRadiationInput& in, TCoordsHolder& out) {
    CMathDirection direction(in.angle);
    // A point at no distance has no direction to build: the angle stands as it is.
    const bool direct = in.referenceKind == 0 || in.angleKind == 0 || std::fabs(in.distance) < 1e-9;
    if (!direct) {
        CMathDirection reference(0.0);
        if (in.referenceKind == 1) {
            reference = CMathDirection(in.referenceAzimuth);
        } else if (in.referenceKind == 2 && in.onEllipsoid) {
            TEllipsoidInverseResult inverse;
            const ECogoStatus status =
                CogoOffsetHelper().ComputeEllipsoidInverse(TEllipsoidInverseInput{in.occupied, in.backsight, in.ellipsoid},
                                                           inverse);
            if (status != COGO_Success) return status;
            reference = CMathDirection(inverse.azimuth1);
        } else if (in.referenceKind == 2) {
            TInverseResult inverse;
            const ECogoStatus status = CogoOffsetHelper().ComputeInverse(TInverseInput{in.occupied, in.backsight}, inverse);
            if (status != COGO_Success) return status;
            reference = CMathDirection(inverse.azimuth);
        } else {
            ZUL_ASSERT_FAILED("CogoRadiationHelper.cpp");
            return COGO_Failure;
        }
        const CMathDirection angle(in.angle);
        switch (in.angleKind) {
        case 1: direction = reference + angle; break;
        case 2: direction = reference - angle; break;
        case 3: direction = ((reference + angle).Normalised() + CMathDirection(kPi)).Normalised(); break;
        case 4: direction = reference + CMathDirection(kPi - in.angle); break;
        default: ZUL_ASSERT_FAILED("CogoRadiationHelper.cpp"); return COGO_Failure;
        }
    }
    return math_radiate(out.coords, in.occupied, direction, in.distance, in.verticalValue, in.onEllipsoid,
                        in.ellipsoid.semiMajorAxis)
               ? COGO_Success
               : COGO_Failure;
}

ECogoStatus CogoRadiationHelper::CheckRadiation(const TRadiationInput& in, int check) {
    const int problem = std::isnan(in.ellipsoid.semiMajorAxis)
                            ? math_check_radiation_plane(check, in)
                            : math_check_radiation_ellipsoid(check, in, &in.referenceAzimuth);
    return problem == 0 ? COGO_Success : COGO_Failure;
}
