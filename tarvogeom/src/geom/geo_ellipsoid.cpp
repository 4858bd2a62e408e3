#include "tarvogeom/geom/geo_ellipsoid.h"

#include <cmath>

#include "tarvogeom/geom/geo_functions.h"

namespace {
constexpr double kA = 6378137.0;
constexpr double kE2 = 0.00669437999014;
constexpr double kOneMinusE2Estimate = 0.99330562000986;
constexpr double kOneMinusE2Z = 0.9933056200098587;
constexpr double kMeridianNumerator = 6335439.327292829;
constexpr double kPolarHeightLatitude = 1.3962634015954636;

// The covariance J C J' for a 3x3 Jacobian J and the symmetric C in (11,22,33,12,13,23).
void Propagate(const double J[3][3], const double* in, double* out) {
    const double C[3][3] = {{in[0], in[3], in[4]}, {in[3], in[1], in[5]}, {in[4], in[5], in[2]}};
    double T[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            T[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) T[i][j] += J[i][k] * C[k][j];
        }
    double R[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) R[i][j] += J[i][k] * T[j][k];
        }
    out[0] = R[0][0];
    out[1] = R[1][1];
    out[2] = R[2][2];
    out[3] = R[0][1];
    out[4] = R[0][2];
    out[5] = R[1][2];
}
} // namespace

CGeoEllipsoid::CGeoEllipsoid(double semiMajorAxis, double flattening) : m_a(semiMajorAxis), m_f(flattening) {
    m_e2 = 2.0 * m_f - m_f * m_f;
    m_e = std::sqrt(m_e2);
    m_e12 = m_e2 / (1.0 - m_e2);
    m_e1 = std::sqrt(m_e12);
}

void _wgs84curvature(double latitude, double& meridianRadius, double& primeVerticalRadius) {
    const double s = std::sin(latitude);
    const double w = std::pow(1.0 - kE2 * s * s, 0.5);
    meridianRadius = kMeridianNumerator / (w * w * w);
    primeVerticalRadius = kA / w;
}

int _xyz2llh(const geo_vector* position, geo_llh* out, double tolerance) {
    if (!position || !out) return 0;
    const double x = position->x, y = position->y, z = position->z;
    if (x == 0.0 && y == 0.0 && z == 0.0) return 0;
    const double p = std::sqrt(y * y + x * x);
    double latitude = std::atan2(z, p * kOneMinusE2Estimate);
    double s = std::sin(latitude);
    double previous = -100.0;
    double change = 10.0;
    int passes = 0;
    while (change > tolerance) {
        const double n = kA / std::sqrt(1.0 - kE2 * s * s);
        latitude = std::atan2(z + n * s * kE2, p);
        s = std::sin(latitude);
        change = std::fabs(latitude - previous);
        if (++passes == 11) return 0;
        previous = latitude;
    }
    // A NaN coordinate never settles the loop above; it must not leave a result either.
    if (std::isnan(latitude)) return 0;
    const double n = kA / std::sqrt(1.0 - kE2 * s * s);
    out->latitude = latitude;
    if (std::fabs(latitude) <= kPolarHeightLatitude) out->height = p / std::cos(latitude) - n;
    else out->height = z / std::sin(latitude) - n + kE2 * n;
    out->longitude = std::atan2(y, x);
    return 1;
}

int _llh2xyz(const geo_llh* position, geo_vector* out) {
    if (!position || !out) return 0;
    if (position->latitude == 0.0 && position->longitude == 0.0 && position->height == 0.0) return 0;
    double m, n;
    _wgs84curvature(position->latitude, m, n);
    const double cl = std::cos(position->latitude);
    out->x = (position->height + n) * std::cos(position->longitude) * cl;
    out->y = (position->height + n) * std::sin(position->longitude) * cl;
    out->z = (n * kOneMinusE2Z + position->height) * std::sin(position->latitude);
    return 1;
}

int _xyz2nez(const geo_vector* origin, const geo_vector* point, geo_nee* out) {
    geo_llh o;
    if (!point || !out || !_xyz2llh(origin, &o, 5e-10)) return 0;
    const double sf = std::sin(o.latitude), cf = std::cos(o.latitude);
    const double sl = std::sin(o.longitude), cl = std::cos(o.longitude);
    const double dx = point->x - origin->x, dy = point->y - origin->y, dz = point->z - origin->z;
    out->north = -sf * cl * dx - sf * sl * dy + cf * dz;
    out->east = -sl * dx + cl * dy;
    out->elevation = cf * cl * dx + cf * sl * dy + sf * dz;
    return 1;
}

int llh_equal(const geo_llh& a, const geo_llh& b) {
    geo_vector va, vb;
    const int ka = _llh2xyz(&a, &va);
    const int kb = _llh2xyz(&b, &vb);
    // A record of three zeros has no position: equal only to another such record.
    if (!ka || !kb) return !ka && !kb ? 1 : 0;
    return geo_vector_length(va, vb) < 0.0005 ? 1 : 0;
}

int Varxyz2varneu(const geo_vector* position, const double* covarianceIn, double* covarianceOut) {
    geo_llh p;
    if (!covarianceIn || !covarianceOut || !_xyz2llh(position, &p, 5e-9)) return 0;
    const double sf = std::sin(p.latitude), cf = std::cos(p.latitude);
    const double sl = std::sin(p.longitude), cl = std::cos(p.longitude);
    const double J[3][3] = {{-sf * cl, -sf * sl, cf}, {-sl, cl, 0.0}, {cf * cl, cf * sl, sf}};
    Propagate(J, covarianceIn, covarianceOut);
    return 1;
}

int Varxyz2varllh(const geo_vector* position, const double* covarianceIn, double* covarianceOut) {
    geo_llh p;
    if (!covarianceIn || !covarianceOut || !_xyz2llh(position, &p, 5e-9)) return 0;
    const double sf = std::sin(p.latitude), cf = std::cos(p.latitude);
    const double sl = std::sin(p.longitude), cl = std::cos(p.longitude);
    double m, n;
    _wgs84curvature(p.latitude, m, n);
    const double h = p.height;
    const double lat = m + h;
    const double lon = (n + h) * cf;
    const double J[3][3] = {
        {-sf * cl / lat, -sf * sl / lat, cf / lat}, {-sl / lon, cl / lon, 0.0}, {cf * cl, cf * sl, sf}};
    Propagate(J, covarianceIn, covarianceOut);
    return 1;
}
