// Three-dimensional similarity transformation of grid coordinates about an origin.
#pragma once

#include <mutex>

#include "tarvogeom/geom/geo_types.h"

class CGeo7PTrans {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeo7PTrans();
    CGeo7PTrans(const geo_nee& origin, double rotX, double rotY, double rotZ, double shiftX, double shiftY,
                double shiftZ, double scale, double scaleY, double scaleZ);
    CGeo7PTrans(const CGeo7PTrans& other);
    CGeo7PTrans& operator=(const CGeo7PTrans& other);
    virtual ~CGeo7PTrans() = default;

    // scaleY or scaleZ exactly 0 means "as scale".
    void Set(const geo_nee& origin, double rotX, double rotY, double rotZ, double shiftX, double shiftY, double shiftZ,
             double scale, double scaleY, double scaleZ);
    void Transform(geo_nee& point);
    void Untransform(geo_nee& point);
    // v := R (v - origin), without the shifts; takes no lock.
    void RotateVector(geo_vector& v) const;

    double RotX() const { return m_rotX; }
    double RotY() const { return m_rotY; }
    double RotZ() const { return m_rotZ; }
    double ShiftX() const { return m_shiftX; }
    double ShiftY() const { return m_shiftY; }
    double ShiftZ() const { return m_shiftZ; }
    geo_nee& Origin() { return m_origin; }

private:
    double m_matrix[3][3];
    double m_translation[3];
    double m_rotX = 0.0, m_rotY = 0.0, m_rotZ = 0.0;
    double m_shiftX = 0.0, m_shiftY = 0.0, m_shiftZ = 0.0;
    geo_nee m_origin{0.0, 0.0, 0.0};
    double m_scaleSquared = 1.0;
    mutable std::recursive_mutex m_lock;
};
