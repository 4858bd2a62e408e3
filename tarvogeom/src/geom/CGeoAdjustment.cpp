#include "tarvogeom/geom/CGeoAdjustment.h"

#include <cmath>

CGeoHorizontalAdjustment::CGeoHorizontalAdjustment(const geo_nee& origin, double scale, double rotation,
                                                   double shiftNorth, double shiftEast)
    : m_scale(scale),
      m_rotation(rotation),
      m_shiftNorth(shiftNorth),
      m_shiftEast(shiftEast),
      m_fwdShiftNorth(shiftNorth),
      m_fwdShiftEast(shiftEast),
      m_fwdSin(scale * std::sin(rotation)),
      m_fwdCos(scale * std::cos(rotation)),
      m_origin(origin),
      m_isIdentity(scale == 1.0 && rotation == 0.0 && shiftNorth == 0.0 && shiftEast == 0.0) {
    if (scale == 0.0) return; // no inverse: Reverse leaves points where they are
    const double sinNeg = std::sin(-rotation);
    const double cosR = std::cos(rotation);
    m_invSin = sinNeg / scale;
    m_invCos = cosR / scale;
    m_invOffsetNorth = -(cosR * shiftNorth - sinNeg * shiftEast) / scale;
    m_invOffsetEast = -(sinNeg * shiftNorth + cosR * shiftEast) / scale;
}

void CGeoHorizontalAdjustment::Forward(geo_nee& p) const {
    if (m_isIdentity || p.north == GEO_NULL || p.east == GEO_NULL) return;
    const double dN = p.north - m_origin.north;
    const double dE = p.east - m_origin.east;
    p.east = m_fwdSin * dN + m_fwdCos * dE + m_origin.east + m_fwdShiftEast;
    p.north = m_fwdCos * dN - m_fwdSin * dE + m_origin.north + m_fwdShiftNorth;
}

void CGeoHorizontalAdjustment::Reverse(geo_nee& p) const {
    if (m_isIdentity || p.north == GEO_NULL || p.east == GEO_NULL || m_scale == 0.0) return;
    const double dN = p.north - m_origin.north;
    const double dE = p.east - m_origin.east;
    p.east = m_invSin * dN + m_invCos * dE + m_origin.east + m_invOffsetEast;
    p.north = m_invCos * dN - m_invSin * dE + m_origin.north + m_invOffsetNorth;
}

CGeoVerticalAdjustment::CGeoVerticalAdjustment(const geo_nee& origin, double shift, double slopeNorth, double slopeEast)
    : m_origin(origin),
      m_slopeEast(slopeEast),
      m_slopeNorth(slopeNorth),
      m_shift(shift),
      m_isIdentity(slopeNorth == 0.0 && slopeEast == 0.0 && shift == 0.0) {}

bool CGeoVerticalAdjustment::Applies(const geo_nee& p) const {
    return !m_isIdentity && p.north != GEO_NULL && p.east != GEO_NULL && p.elevation != GEO_NULL;
}

void CGeoVerticalAdjustment::Forward(geo_nee& p) const {
    if (!Applies(p)) return;
    p.elevation =
        p.elevation + m_shift + m_slopeNorth * (p.north - m_origin.north) + m_slopeEast * (p.east - m_origin.east);
}

void CGeoVerticalAdjustment::Reverse(geo_nee& p) const {
    if (!Applies(p)) return;
    p.elevation =
        p.elevation - m_shift - m_slopeNorth * (p.north - m_origin.north) - m_slopeEast * (p.east - m_origin.east);
}
