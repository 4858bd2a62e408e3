// Reference ellipsoid and the WGS84 Earth-centred, geodetic and local conversions.
#pragma once

#include "tarvogeom/geom/geo_types.h"

class CGeoEllipsoid {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoEllipsoid(double semiMajorAxis, double flattening);
    CGeoEllipsoid(const CGeoEllipsoid&) = default;
    CGeoEllipsoid& operator=(const CGeoEllipsoid&) = default;
    virtual ~CGeoEllipsoid() = default;

    double Radius() const { return m_a; }
    double Flattening() const { return m_f; }
    double E() const { return m_e; }
    double E2() const { return m_e2; }
    double SecondE() const { return m_e1; }
    double SecondE2() const { return m_e12; }

private:
    double m_a;
    double m_f;
    double m_e;
    double m_e2;
    double m_e1;
    double m_e12;
};

// WGS84 as the localisation builds it.
inline constexpr double GEO_WGS84_A = 6378137.0;
inline constexpr double GEO_WGS84_F = 0.0033528106647474805;

int _xyz2llh(const geo_vector* position, geo_llh* out, double tolerance);
int _llh2xyz(const geo_llh* position, geo_vector* out);
int _xyz2nez(const geo_vector* origin, const geo_vector* point, geo_nee* out);
void _wgs84curvature(double latitude, double& meridianRadius, double& primeVerticalRadius);
int llh_equal(const geo_llh& a, const geo_llh& b);
// Covariances as six values (11, 22, 33, 12, 13, 23).
int Varxyz2varllh(const geo_vector* position, const double* covarianceIn, double* covarianceOut);
int Varxyz2varneu(const geo_vector* position, const double* covarianceIn, double* covarianceOut);
