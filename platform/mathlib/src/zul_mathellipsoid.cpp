#include "mathlib/zul_mathellipsoid.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <exception>

namespace zul_math {
namespace {

bool Finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// The library refuses a bad ellipsoid by throwing; here that is a false result.
template <class F>
bool WithGeodesic(double semiMajor, double inverseFlattening, F&& use) {
    if (!Finite(semiMajor, inverseFlattening, 0.0, 0.0) || semiMajor <= 0.0 ||
        (inverseFlattening != 0.0 && inverseFlattening <= 1.0))
        return false;
    try {
        const GeographicLib::Geodesic geodesic(semiMajor, inverseFlattening == 0.0 ? 0.0 : 1.0 / inverseFlattening);
        use(geodesic);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool EllipsoidDirect(double semiMajor, double inverseFlattening, double lat1, double lon1, double azimuth1,
                     double distance, double& lat2, double& lon2, double& azimuth2) {
    if (!Finite(lat1, lon1, azimuth1, distance) || std::fabs(lat1) > 90.0) return false;
    return WithGeodesic(semiMajor, inverseFlattening, [&](const GeographicLib::Geodesic& g) {
        g.Direct(lat1, lon1, azimuth1, distance, lat2, lon2, azimuth2);
    });
}

bool EllipsoidInverse(double semiMajor, double inverseFlattening, double lat1, double lon1, double lat2, double lon2,
                      double& distance, double& azimuth1, double& azimuth2) {
    if (!Finite(lat1, lon1, lat2, lon2) || std::fabs(lat1) > 90.0 || std::fabs(lat2) > 90.0) return false;
    return WithGeodesic(semiMajor, inverseFlattening, [&](const GeographicLib::Geodesic& g) {
        g.Inverse(lat1, lon1, lat2, lon2, distance, azimuth1, azimuth2);
    });
}

} // namespace zul_math
