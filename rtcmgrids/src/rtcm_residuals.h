// Interpolation in the 4 x 4 residual grids of a datum area. Node (r, c) is element
// r * 4 + c, row 0 the northern row, column 0 the western one; 9999.0 marks a missing value.
#pragma once

#include "rtcm_geo.h"

namespace zul::cs::rtcm {

using zul::cs::geodesy::CGeodesyGrid;

constexpr int kGridSide = 4;
constexpr int kGridNodes = kGridSide * kGridSide;
constexpr double kMissingResidual = 9999.0;

enum ERtcmInterpolation : int { RTCM_INTERP_BILINEAR = 0, RTCM_INTERP_CUBIC = 1, RTCM_INTERP_QUADRATIC = 2 };

// The parabola through (-1, vm), (0, v0), (1, vp) at offset / step.
double QuadraticThroughThree(double step, double offset, double vm, double v0, double vp);
// A residual at (lat, lon) by the code's method; any other code gives 0.0.
double InterpolateResidualGrid(const double grid[kGridNodes], const CGeodesyGrid& area, double lat, double lon,
                               int code);
bool IsUsableShift(double dLat, double dLon);
bool IsUsableHeightShift(double dh);

} // namespace zul::cs::rtcm
