// Conformal stereographic projection of an ellipsoid onto the plane tangent at an origin.
#pragma once

#include <cstdint>

#include "tarvogeom/geom/geo_ellipsoid.h"

class CGeoStereographic {
public:
    TARVOGEOM_HEAP_OPERATORS

    enum stereo_Region : int32_t {
        stereo_NorthPolar = 0,
        stereo_SouthPolar = 1,
        stereo_Equatorial = 2,
        stereo_Oblique = 3,
        stereo_None = 4
    };

    CGeoStereographic(const geo_llh& origin, const geo_nee& falseOrigin, double k0, CGeoEllipsoid& ellipsoid);
    CGeoStereographic(const CGeoStereographic&) = default;
    CGeoStereographic& operator=(const CGeoStereographic&) = default;
    virtual ~CGeoStereographic() = default;

    void Forward(const geo_llh& in, geo_nee& out) const;
    void Reverse(const geo_nee& in, geo_llh& out) const;

    stereo_Region Region() const { return m_region; }
    double OriginNorth() const { return m_falseNorth; }
    double OriginEast() const { return m_falseEast; }
    double OriginLat() const { return m_originLat; }
    double OriginLon() const { return m_originLon; }

protected:
    double SS(double phi, double sinPhi) const;

private:
    double ConformalLatitude(double phi) const;
    double m_originLat;
    double m_originLon;
    double m_cosChi1 = 1.0;
    double m_sinChi1 = 0.0;
    double m_scaleTerm = 0.0;
    double m_e;
    double m_k0;
    double m_a;
    double m_falseNorth;
    double m_falseEast;
    double m_halfE;
    stereo_Region m_region;
};
