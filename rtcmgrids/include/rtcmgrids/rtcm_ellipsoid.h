// The geodesy library's ellipsoid and grid-area records as the RTCM libraries hold them.
#pragma once

#include <cstdint>

namespace zul::cs::geodesy {

struct Ellipsoid {
    // Kind codes: what the second value is.
    static constexpr uint8_t kInverseFlattening = 0;
    static constexpr uint8_t kFlattening = 1;
    static constexpr uint8_t kSemiMinorAxis = 2;

    double first = 6378137.0; // semi-major axis, metres
    double second = 298.257223563;
    uint8_t kind = kInverseFlattening;
    // Derived by Init.
    double a = 0.0;
    double b = 0.0;
    double f = 0.0;
    double e2 = 0.0;

    Ellipsoid() { Init(false); }
    Ellipsoid(double firstValue, double secondValue, uint8_t kindCode, bool flag)
        : first(firstValue), second(secondValue), kind(kindCode) {
        Init(flag);
    }

    // Fills the derived values from first, second and kind; false for values that make
    // no ellipsoid (derived values then 0).
    bool Init(bool flag);
    bool IsValid() const { return a > 0.0 && b > 0.0 && b <= a; }

    static Ellipsoid Wgs84() { return Ellipsoid(); }
    static Ellipsoid FromAxes(double semiMajor, double semiMinor) {
        return Ellipsoid(semiMajor, semiMinor, kSemiMinorAxis, true);
    }
};

// A grid area: a rectangle of latitude and longitude with node steps (radians).
struct CGeodesyGrid {
    double south = 0.0;
    double extentNS = 0.0;
    double west = 0.0;
    double extentEW = 0.0;
    double stepNS = 0.0;
    double stepEW = 0.0;

    // Whether (lat, lon) lies in the rectangle (south, latitude extent, west, longitude
    // extent), edges included.
    static bool Contains(const double rect[4], double lat, double lon);
    bool Contains(double lat, double lon) const;
};

} // namespace zul::cs::geodesy
