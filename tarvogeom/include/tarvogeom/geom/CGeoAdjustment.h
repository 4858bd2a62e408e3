// The two steps of a localisation: a plane similarity and an inclined-plane height shift.
#pragma once

#include <cstdint>

#include "tarvogeom/geom/geo_types.h"

class CGeoHorizontalAdjustment {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoHorizontalAdjustment(const geo_nee& origin, double scale, double rotation, double shiftNorth, double shiftEast);
    CGeoHorizontalAdjustment(const CGeoHorizontalAdjustment&) = default;
    CGeoHorizontalAdjustment& operator=(const CGeoHorizontalAdjustment&) = default;
    virtual ~CGeoHorizontalAdjustment() = default;

    // Projected position to local grid, in place; a positive rotation turns clockwise.
    void Forward(geo_nee& p) const;
    // Local grid to projected position, in place.
    void Reverse(geo_nee& p) const;

    double Scale() const { return m_scale; }
    double Rotation() const { return m_rotation; }
    double ShiftNorth() const { return m_shiftNorth; }
    double ShiftEast() const { return m_shiftEast; }

private:
    double m_scale;
    double m_rotation;
    double m_shiftNorth;
    double m_shiftEast;
    double m_invSin = 0.0;
    double m_invCos = 0.0;
    double m_fwdShiftNorth;
    double m_fwdShiftEast;
    double m_fwdSin;
    double m_fwdCos;
    double m_invOffsetNorth = 0.0;
    double m_invOffsetEast = 0.0;
    geo_nee m_origin;
    int32_t m_isIdentity;
};

class CGeoVerticalAdjustment {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoVerticalAdjustment(const geo_nee& origin, double shift, double slopeNorth, double slopeEast);
    CGeoVerticalAdjustment(const CGeoVerticalAdjustment&) = default;
    CGeoVerticalAdjustment& operator=(const CGeoVerticalAdjustment&) = default;
    virtual ~CGeoVerticalAdjustment() = default;

    void Forward(geo_nee& p) const;
    void Reverse(geo_nee& p) const;

    double VerticalShift() const { return m_shift; }
    double SlopeNorth() const { return m_slopeNorth; }
    double SlopeEast() const { return m_slopeEast; }

private:
    bool Applies(const geo_nee& p) const;
    geo_nee m_origin;
    double m_slopeEast;
    double m_slopeNorth;
    double m_shift;
    int32_t m_isIdentity;
};
