// Tolerances the option and style records compare their members with. Record equality
// only: the changed-fields writer compares exactly, so any change is still saved.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/tcoords.h"

namespace zul_values {

// Absolute difference strictly below the tolerance; a NaN or infinite difference never is.
inline bool WithinD(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// Values that went through text or unit conversions.
inline bool NearD(double a, double b) { return WithinD(a, b, 1e-12); }
// Values copied, not computed: one unit of the last place around 1.0.
inline bool EpsD(double a, double b) { return WithinD(a, b, 2.220446049250313e-16); }
// Difference taken in single precision.
inline bool EpsF(float a, float b) {
    const float d = a - b;
    return std::fabs(d) < 1.1920929e-07f;
}

// Same presence bits, and every axis value close, present or not: plane axes within
// 2e-9 (angles in radians or metres alike), heights within 1e-4.
inline bool CoordsEqual(const TCoords& a, const TCoords& b) {
    const uint32_t axes = TCoords::HasAll;
    return (a.flags & axes) == (b.flags & axes) && WithinD(a.c[0], b.c[0], 2e-9) && WithinD(a.c[1], b.c[1], 2e-9) &&
           WithinD(a.c[2], b.c[2], 1e-4);
}

} // namespace zul_values
