// The geodesy operations the RTCM transformations use, over the geodesy library's PROJ
// operations. Geodetic coordinates are (latitude, longitude, height) in radians and
// metres; projected ones (northing, easting) in metres.
#pragma once

#include <memory>
#include <string>

#include "baseutil/zul_string.h"
#include "rtcmgrids/rtcm_ellipsoid.h"

namespace zul::cs::geodesy {

class CGeodesyEllipsoid {
public:
    static bool CartesianToGeodetic(const Ellipsoid& e, double& a, double& b, double& c);
    static bool GeodeticToCartesian(const Ellipsoid& e, double& a, double& b, double& c);
};

// A seven-parameter transformation between a datum and WGS84. The parameters take WGS84
// Cartesian coordinates to the datum's (translations in metres, rotations in arc-seconds
// of the coordinate frame, scale as a factor - 1): Inverse applies them, Forward undoes them.
class CGeodesyDatumTransform {
public:
    CGeodesyDatumTransform() = default; // empty: every operation fails
    // No shift: WGS84 itself, or a datum sharing its origin.
    explicit CGeodesyDatumTransform(const Ellipsoid& e);
    CGeodesyDatumTransform(const Ellipsoid& e, const double params[7]);

    bool IsEmpty() const { return !m_built; }
    const Ellipsoid& GetEllipsoid() const { return m_ellipsoid; }
    bool Forward(double& a, double& b, double& c) const;
    bool Inverse(double& a, double& b, double& c) const;
    bool CartesianToGeodetic(double& a, double& b, double& c) const;

private:
    bool Run(bool inverse, double& a, double& b, double& c) const;

    Ellipsoid m_ellipsoid;
    double m_params[7] = {};
    bool m_shift = false;
    bool m_built = false;
};

// A map projection on an ellipsoid, its parameters set by index.
class CGeodesyProjectionImpl {
public:
    virtual ~CGeodesyProjectionImpl() = default;
    virtual int GetParameterCount() const = 0;
    // Sets parameter i (angles in degrees, lengths in metres); `unit` is kept for the
    // callers' sake.
    bool SetParameter(double value, int index, int unit);
    // Forward: (latitude, longitude) radians to (northing, easting); inverse the other way.
    bool SharedOpD(double& a, double& b) const;
    bool SharedOpE(double& a, double& b) const;

protected:
    CGeodesyProjectionImpl(const Ellipsoid& e) : m_ellipsoid(e) {}
    virtual std::string Definition() const = 0;
    std::string EllipsoidDefinition() const;
    double Param(int i) const { return m_params[i]; }

private:
    Ellipsoid m_ellipsoid;
    double m_params[16] = {};
};

class CGeodesyProjection {
public:
    // "TMERC", "STER", "CASSINI" or "MERCATOR" on the ellipsoid of these two axes; null
    // for any other type or an unusable ellipsoid.
    static std::unique_ptr<CGeodesyProjectionImpl> CreateByType(const zul_text::CZulString& type, double semiMajor,
                                                                double semiMinor);
};

} // namespace zul::cs::geodesy
