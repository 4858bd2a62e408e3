#include "tarvogeom/geom/CGeoStereographic.h"

#include <cmath>

#include "tarvogeom/geom/geo_functions.h"

CGeoStereographic::CGeoStereographic(const geo_llh& origin, const geo_nee& falseOrigin, double k0,
                                     CGeoEllipsoid& ellipsoid)
    : m_originLat(origin.latitude),
      m_originLon(origin.longitude),
      m_e(ellipsoid.E()),
      m_k0(k0),
      m_a(ellipsoid.Radius()),
      m_falseNorth(falseOrigin.north),
      m_falseEast(falseOrigin.east),
      m_halfE(m_e / 2.0) {
    const double phi1 = m_originLat;
    double a;
    if (std::fabs(std::fabs(phi1) - GEO_HALF_PI) < 1e-10) {
        m_region = phi1 < 0.0 ? stereo_SouthPolar : stereo_NorthPolar;
        a = 2.0 * m_k0 / std::sqrt(std::pow(1.0 + m_e, 1.0 + m_e) * std::pow(1.0 - m_e, 1.0 - m_e));
    } else if (std::fabs(phi1) > 1e-10) {
        m_region = stereo_Oblique;
        const double chi1 = ConformalLatitude(phi1);
        const double es = m_e * std::sin(phi1);
        const double m1 = std::cos(phi1) / std::sqrt(1.0 - es * es);
        a = 2.0 * m_k0 * m1;
        m_sinChi1 = std::sin(chi1);
        m_cosChi1 = std::cos(chi1);
    } else {
        m_region = stereo_Equatorial;
        a = 2.0 * m_k0;
        m_sinChi1 = 0.0;
        m_cosChi1 = 1.0;
    }
    m_scaleTerm = a * m_a;
}

double CGeoStereographic::SS(double phi, double sinPhi) const {
    return std::tan((GEO_HALF_PI + phi) / 2.0) * std::pow((1.0 - m_e * sinPhi) / (1.0 + m_e * sinPhi), m_halfE);
}

double CGeoStereographic::ConformalLatitude(double phi) const {
    return 2.0 * std::atan(SS(phi, std::sin(phi))) - GEO_HALF_PI;
}

void CGeoStereographic::Forward(const geo_llh& in, geo_nee& out) const {
    if (in.latitude == GEO_NULL || in.longitude == GEO_NULL) {
        out = geo_null_nee();
        return;
    }
    const double phi = in.latitude;
    const double dl = in.longitude - m_originLon;
    const double A = m_scaleTerm;
    double n, e;
    switch (m_region) {
    case stereo_NorthPolar: {
        const double rho = A * SS(-phi, -std::sin(phi));
        n = -rho * std::cos(dl);
        e = rho * std::sin(dl);
        break;
    }
    case stereo_SouthPolar: {
        const double rho = A * SS(phi, std::sin(phi));
        n = rho * std::cos(dl);
        e = rho * std::sin(dl);
        break;
    }
    default: {
        const double chi = ConformalLatitude(phi);
        const double sc = std::sin(chi), cc = std::cos(chi);
        const double k = A / (m_cosChi1 * (1.0 + m_sinChi1 * sc + m_cosChi1 * cc * std::cos(dl)));
        n = k * (m_cosChi1 * sc - m_sinChi1 * cc * std::cos(dl));
        e = k * cc * std::sin(dl);
        break;
    }
    }
    out.north = n + m_falseNorth;
    out.east = e + m_falseEast;
    out.elevation = in.height;
}

void CGeoStereographic::Reverse(const geo_nee& in, geo_llh& out) const {
    if (in.north == GEO_NULL || in.east == GEO_NULL) {
        out = geo_null_llh();
        return;
    }
    const double h = in.elevation;
    const double x = in.east - m_falseEast;
    double y = in.north - m_falseNorth;
    const double rho = std::sqrt(x * x + y * y);
    const double A = m_scaleTerm;
    double phi, lambda;
    if (m_region == stereo_NorthPolar || m_region == stereo_SouthPolar) {
        if (m_region == stereo_NorthPolar) y = -y;
        const double t = rho / A;
        phi = GEO_HALF_PI + 2.0 * std::atan(t);
        for (int k = 0; k < 8; ++k) {
            const double s = m_e * std::sin(phi);
            const double next = GEO_HALF_PI - 2.0 * std::atan(t * std::pow((1.0 - s) / (1.0 + s), m_halfE));
            const bool settled = std::fabs(phi - next) < 1e-10;
            phi = next;
            if (settled) break;
        }
        if (m_region == stereo_SouthPolar) phi = -phi;
        lambda = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(x, y);
    } else {
        if (rho <= 1e-10) {
            out = {m_originLat, m_originLon, h};
            return;
        }
        const double ce = 2.0 * std::atan2(rho * m_cosChi1, A);
        const double sce = std::sin(ce), cce = std::cos(ce);
        const double chi = std::asin(cce * m_sinChi1 + y * sce * m_cosChi1 / rho);
        const double t = std::tan((GEO_HALF_PI + chi) / 2.0);
        phi = chi;
        for (int k = 0; k < 8; ++k) {
            const double s = m_e * std::sin(phi);
            const double next = 2.0 * std::atan(std::pow((1.0 + s) / (1.0 - s), m_halfE) * t) - GEO_HALF_PI;
            const bool settled = std::fabs(phi - next) < 1e-10;
            phi = next;
            if (settled) break;
        }
        const double ly = x * sce;
        const double lx = rho * m_cosChi1 * cce - y * m_sinChi1 * sce;
        lambda = (ly == 0.0 && lx == 0.0) ? 0.0 : std::atan2(ly, lx);
    }
    out.latitude = phi;
    out.longitude = lambda + m_originLon;
    out.height = h;
}
