// Conversions of stored numbers that must never be undefined behaviour.
#pragma once

#include <cstdint>

namespace zul_serializer {

// Truncates toward zero; NaN gives 0 and values beyond the range give the nearest limit.
int64_t SaturatingDoubleToInt64(double d);
// A finite value beyond the float range becomes the infinity of its sign.
float NarrowDoubleToFloat(double d);

} // namespace zul_serializer
