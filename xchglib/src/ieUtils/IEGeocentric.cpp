#include "xchglib/ieUtils/IEGeocentric.h"

#include <cmath>
#include <limits>

#include "xchglib/ieObjects/IECoords.h"

namespace {

constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kEccentricitySquared = 0.00669437999014;
constexpr double kOneMinusE2 = 0.99330562000986;
// Above 80 degrees the height comes from the sine of the latitude.
constexpr double kSteepLatitude = 1.3962634015954636;
constexpr int kMaxPasses = 10;

double PrimeVerticalRadius(double sinLatitude) {
    return kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * sinLatitude * sinLatitude);
}

} // namespace

void GetRadiiOfCurvatureWGS84(double latitude, double& primeVertical, double& meridian) {
    const double s = std::sin(latitude);
    const double w = std::pow(1.0 - kEccentricitySquared * s * s, 0.5);
    primeVertical = kSemiMajorAxis / w;
    meridian = kSemiMajorAxis * kOneMinusE2 / (w * w * w);
}

bool GeodeticToGeocentricWGS84(const CIEPosition3D& geodetic, CIEPosition3D& geocentric) {
    const double lat = geodetic.x, lon = geodetic.y, h = geodetic.z;
    if ((lat == 0.0 && lon == 0.0 && h == 0.0) || h == std::numeric_limits<double>::min()) return false;
    double n = 0.0, m = 0.0;
    GetRadiiOfCurvatureWGS84(lat, n, m);
    geocentric.x = (n + h) * std::cos(lon) * std::cos(lat);
    geocentric.y = (n + h) * std::sin(lon) * std::cos(lat);
    geocentric.z = (n * kOneMinusE2 + h) * std::sin(lat);
    return true;
}

bool GeocentricToGeodeticWGS84(const CIEPosition3D& geocentric, CIEPosition3D& geodetic, double tolerance) {
    const double x = geocentric.x, y = geocentric.y, z = geocentric.z;
    if (x == 0.0 && y == 0.0 && z == 0.0) return false;
    const double p = std::sqrt(x * x + y * y);
    double lat = std::atan2(z, p * kOneMinusE2);
    double s = std::sin(lat);
    double previous = -100.0;
    double change = 10.0;
    int passes = 0;
    while (change > tolerance) {
        const double n = PrimeVerticalRadius(s);
        lat = std::atan2(z + kEccentricitySquared * n * s, p);
        s = std::sin(lat);
        change = std::fabs(lat - previous);
        if (++passes > kMaxPasses) return false;
        previous = lat;
    }
    const double n = PrimeVerticalRadius(s);
    geodetic.x = lat;
    geodetic.y = std::atan2(y, x);
    geodetic.z = std::fabs(lat) <= kSteepLatitude ? p / std::cos(lat) - n : z / s - n * kOneMinusE2;
    return true;
}
