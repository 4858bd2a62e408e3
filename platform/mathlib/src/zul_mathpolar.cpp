#include "mathlib/zul_mathpolar.h"

#include <cmath>

#include "mathlib/zul_mathangles.h"

bool math_curvature_refraction(double slopeDistance, double zenithDegrees, double k, bool curvature, bool refraction,
                               double& correctedSlope, double& correctedZenith) {
    if (!std::isfinite(slopeDistance) || !std::isfinite(zenithDegrees) || slopeDistance == 0.0) return false;
    const double z = zenithDegrees * M_PI / 180.0;
    const double hd = slopeDistance * std::sin(z);
    double vd = slopeDistance * std::cos(z);
    const double bulge = hd * hd / (2.0 * kMathEarthRadius);
    // The target sits lower by the earth's curvature and looks higher by the bent ray.
    if (curvature) vd += bulge;
    if (refraction) vd -= k * bulge;
    correctedSlope = std::sqrt(hd * hd + vd * vd);
    correctedZenith = std::atan2(hd, vd) * 180.0 / M_PI;
    return true;
}

bool math_angles_agree(double aDegrees, double bDegrees, double toleranceDegrees) {
    return std::fabs(math_angle_difference(aDegrees, bDegrees)) <= toleranceDegrees;
}

bool math_values_agree(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }
