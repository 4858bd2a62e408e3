// The geodesy library's ellipsoid record as the RTCM libraries hold it.
#pragma once

#include <cstdint>

namespace zul::cs::geodesy {

struct Ellipsoid {
    // Kind codes: what the second value is.
    static constexpr uint8_t kInverseFlattening = 0;
    static constexpr uint8_t kFlattening = 1;
    static constexpr uint8_t kSemiMinorAxis = 2;

    double first = 6378137.0;     // semi-major axis, metres
    double second = 298.257223563;
    uint8_t kind = kInverseFlattening;
    // Derived by Init.
    double a = 0.0;
    double b = 0.0;
    double f = 0.0;
    double e2 = 0.0;

    Ellipsoid() { Init(false); }
    Ellipsoid(double firstValue, double secondValue, uint8_t kindCode, bool flag) : first(firstValue),
        second(secondValue), kind(kindCode) { Init(flag); }

    // Fills the derived values from first, second and kind; false for values that make
    // no ellipsoid (derived values then 0).
    bool Init(bool flag);
    bool IsValid() const { return a > 0.0 && b > 0.0 && b <= a; }

    static Ellipsoid Wgs84() { return Ellipsoid(); }
    static Ellipsoid FromAxes(double semiMajor, double semiMinor) {
        return Ellipsoid(semiMajor, semiMinor, kSemiMinorAxis, true);
    }
};

}  // namespace zul::cs::geodesy
