// The shared values of every COGO record: the unset markers, the status codes and the
// tolerance test.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/tcoords.h"

// All 64 bits set: a quiet NaN that stored records use for "no value".
inline constexpr double kUnsetDouble = std::bit_cast<double>(~uint64_t{0});

inline constexpr TCoords kUnsetCoords{{kUnsetDouble, kUnsetDouble, kUnsetDouble}, TCoords::HasAll};

inline bool IsUnset(double value) { return std::isnan(value); }

// Strict on both sides: a value exactly at the tolerance is not near zero.
inline bool IsNearZero(double value, double tolerance) { return -tolerance < value && value < tolerance; }

enum ECogoStatus : int32_t {
    COGO_Failure = 0,
    COGO_Success = 1,
    COGO_NoSolution = 100,
    COGO_InvalidInput = 102,
    COGO_TwoLineRefused1 = 507,
    COGO_TwoLineRefused2 = 508,
    COGO_FirstLegUnusable = 509,
    COGO_SecondLegUnusable = 510,
    COGO_VerticalPlane = 511,
    COGO_BoundarySurfaceFailed = 512,
};

// One component of a point by index (0 north, 1 east, 2 elevation); 0.0 for any other.
double CoordsComponent(const TCoords& point, int index);
