// Reductions of polar observations: earth curvature and refraction of a slope distance and
// zenith angle on a sphere, and the tolerance comparisons of repeated readings.
#pragma once

// The sphere the reductions use, metres.
constexpr double kMathEarthRadius = 6371000.0;

// Corrects a slope distance and zenith angle (degrees) for earth curvature (when
// `curvature`) and for refraction with coefficient `k` (when `refraction`). The horizontal
// distance is kept; the height difference gains (1 - k) hd^2 / 2R with both parts on.
// False, nothing written, for a distance that is not a number or a zero distance.
bool math_curvature_refraction(double slopeDistance, double zenithDegrees, double k, bool curvature, bool refraction,
                               double& correctedSlope, double& correctedZenith);

// True when two angles (degrees) agree within the tolerance the short way round.
bool math_angles_agree(double aDegrees, double bDegrees, double toleranceDegrees);
// True when |a - b| <= tolerance.
bool math_values_agree(double a, double b, double tolerance);
