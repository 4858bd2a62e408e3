#include "rtcm_geo.h"

#include <charconv>
#include <cmath>

#include "geodesy/geodesy.h"

namespace zul::cs::geodesy {

namespace {

// Numbers in PROJ definitions: shortest exact text, never the process locale's.
std::string Num(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof(buf), v);
    return std::string(buf, r.ptr);
}

std::string Axes(const Ellipsoid& e) { return " +a=" + Num(e.a) + " +b=" + Num(e.b); }

bool Run(const std::string& def, double& x, double& y, double& z) {
    const double in[3] = {x, y, z};
    double out[3];
    if (!zul::geodesy::RunOperation(def, in, out)) return false;
    x = out[0];
    y = out[1];
    z = out[2];
    return true;
}

std::string Inverted(const std::string& def) { return "+proj=pipeline +step +inv " + def; }


} // namespace

bool CGeodesyEllipsoid::CartesianToGeodetic(const Ellipsoid& e, double& a, double& b, double& c) {
    if (!e.IsValid()) return false;
    double x = a, y = b, z = c;
    if (!Run(Inverted("+proj=cart" + Axes(e)), x, y, z)) return false;
    a = y; // latitude
    b = x; // longitude
    c = z;
    return true;
}

bool CGeodesyEllipsoid::GeodeticToCartesian(const Ellipsoid& e, double& a, double& b, double& c) {
    if (!e.IsValid()) return false;
    double lon = b, lat = a, h = c;
    if (!Run("+proj=cart" + Axes(e), lon, lat, h)) return false;
    a = lon;
    b = lat;
    c = h;
    return true;
}

CGeodesyDatumTransform::CGeodesyDatumTransform(const Ellipsoid& e) : m_ellipsoid(e), m_built(e.IsValid()) {}

CGeodesyDatumTransform::CGeodesyDatumTransform(const Ellipsoid& e, const double params[7])
    : m_ellipsoid(e), m_shift(true), m_built(e.IsValid()) {
    for (int i = 0; i < 7; ++i) {
        m_params[i] = params[i];
        if (!std::isfinite(params[i])) m_built = false;
    }
}

bool CGeodesyDatumTransform::Run(bool inverse, double& a, double& b, double& c) const {
    if (!m_built) return false;
    if (!m_shift) return true;
    const std::string helmert = "+proj=helmert +x=" + Num(m_params[0]) + " +y=" + Num(m_params[1]) +
                                " +z=" + Num(m_params[2]) + " +rx=" + Num(m_params[3]) + " +ry=" + Num(m_params[4]) +
                                " +rz=" + Num(m_params[5]) + " +s=" + Num(m_params[6] * 1e6) +
                                " +exact +convention=coordinate_frame";
    return geodesy::Run(inverse ? helmert : Inverted(helmert), a, b, c);
}

bool CGeodesyDatumTransform::Forward(double& a, double& b, double& c) const { return Run(false, a, b, c); }
bool CGeodesyDatumTransform::Inverse(double& a, double& b, double& c) const { return Run(true, a, b, c); }

bool CGeodesyDatumTransform::CartesianToGeodetic(double& a, double& b, double& c) const {
    return m_built && CGeodesyEllipsoid::CartesianToGeodetic(m_ellipsoid, a, b, c);
}

// ---- projections ----

bool CGeodesyProjectionImpl::SetParameter(double value, int index, int) {
    if (index < 0 || index >= GetParameterCount() || index >= 16) return false;
    m_params[index] = value;
    return true;
}

std::string CGeodesyProjectionImpl::EllipsoidDefinition() const { return Axes(m_ellipsoid) + " +units=m +no_defs"; }

bool CGeodesyProjectionImpl::SharedOpD(double& a, double& b) const {
    double lon = b, lat = a, z = 0.0;
    if (!geodesy::Run(Definition(), lon, lat, z)) return false;
    a = lat; // northing
    b = lon; // easting
    return true;
}

bool CGeodesyProjectionImpl::SharedOpE(double& a, double& b) const {
    double e = b, n = a, z = 0.0;
    if (!geodesy::Run(Inverted(Definition()), e, n, z)) return false;
    a = n; // latitude
    b = e; // longitude
    return true;
}

namespace {

// Longitude of origin, scale factor, latitude of origin, false easting, false northing.
class CScaledProjection : public CGeodesyProjectionImpl {
public:
    CScaledProjection(const Ellipsoid& e, bool stereographic) : CGeodesyProjectionImpl(e), m_stereo(stereographic) {}
    int GetParameterCount() const override { return 5; }

protected:
    std::string Definition() const override {
        std::string kind = "tmerc";
        // Stereographic about a pole is the polar form; anywhere else the oblique one.
        if (m_stereo) kind = std::fabs(std::fabs(Param(2)) - 90.0) < 1e-12 ? "stere" : "sterea";
        return "+proj=" + kind + " +lon_0=" + Num(Param(0)) + " +k_0=" + Num(Param(1)) + " +lat_0=" + Num(Param(2)) +
               " +x_0=" + Num(Param(3)) + " +y_0=" + Num(Param(4)) + EllipsoidDefinition();
    }

private:
    bool m_stereo;
};

// Longitude of origin, latitude of origin, false easting, false northing.
class COriginProjection : public CGeodesyProjectionImpl {
public:
    COriginProjection(const Ellipsoid& e, bool mercator) : CGeodesyProjectionImpl(e), m_mercator(mercator) {}
    int GetParameterCount() const override { return 4; }

protected:
    std::string Definition() const override {
        const std::string lat = m_mercator ? " +lat_ts=" : " +lat_0=";
        return std::string(m_mercator ? "+proj=merc" : "+proj=cass") + " +lon_0=" + Num(Param(0)) + lat +
               Num(Param(1)) + " +x_0=" + Num(Param(2)) + " +y_0=" + Num(Param(3)) + EllipsoidDefinition();
    }

private:
    bool m_mercator;
};

} // namespace

std::unique_ptr<CGeodesyProjectionImpl> CGeodesyProjection::CreateByType(const zul_text::CZulString& type,
                                                                         double semiMajor, double semiMinor) {
    const Ellipsoid e = Ellipsoid::FromAxes(semiMajor, semiMinor);
    if (!e.IsValid()) return nullptr;
    if (type == L"TMERC") return std::make_unique<CScaledProjection>(e, false);
    if (type == L"STER") return std::make_unique<CScaledProjection>(e, true);
    if (type == L"CASSINI") return std::make_unique<COriginProjection>(e, false);
    if (type == L"MERCATOR") return std::make_unique<COriginProjection>(e, true);
    return nullptr;
}

} // namespace zul::cs::geodesy
