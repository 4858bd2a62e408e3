// Tolerances the style records compare with: doubles within 2^-52, floats within 2^-23.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace zul_styles {

inline bool eqD(double a, double b) { return a == b || std::fabs(a - b) <= 0x1p-52; }
inline bool eqF(float a, float b) { return a == b || std::fabs(a - b) <= 0x1p-23f; }

template <size_t N>
bool eqD(const std::array<double, N>& a, const std::array<double, N>& b) {
    for (size_t i = 0; i < N; ++i)
        if (!eqD(a[i], b[i])) return false;
    return true;
}
template <size_t N>
bool eqF(const std::array<float, N>& a, const std::array<float, N>& b) {
    for (size_t i = 0; i < N; ++i)
        if (!eqF(a[i], b[i])) return false;
    return true;
}

} // namespace zul_styles
