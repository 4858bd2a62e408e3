#include "tarvogeom/geom/CGeo7PTrans.h"

#include <cmath>

CGeo7PTrans::CGeo7PTrans() {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m_matrix[i][j] = i == j ? 1.0 : 0.0;
        m_translation[i] = 0.0;
    }
}

CGeo7PTrans::CGeo7PTrans(const geo_nee& origin, double rotX, double rotY, double rotZ, double shiftX, double shiftY,
                         double shiftZ, double scale, double scaleY, double scaleZ)
    : CGeo7PTrans() {
    Set(origin, rotX, rotY, rotZ, shiftX, shiftY, shiftZ, scale, scaleY, scaleZ);
}

CGeo7PTrans::CGeo7PTrans(const CGeo7PTrans& other) : CGeo7PTrans() { *this = other; }

CGeo7PTrans& CGeo7PTrans::operator=(const CGeo7PTrans& other) {
    // Always this object's lock first, then the source's.
    std::lock_guard<std::recursive_mutex> mine(m_lock);
    std::lock_guard<std::recursive_mutex> theirs(other.m_lock);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m_matrix[i][j] = other.m_matrix[i][j];
        m_translation[i] = other.m_translation[i];
    }
    m_rotX = other.m_rotX;
    m_rotY = other.m_rotY;
    m_rotZ = other.m_rotZ;
    m_shiftX = other.m_shiftX;
    m_shiftY = other.m_shiftY;
    m_shiftZ = other.m_shiftZ;
    m_origin = other.m_origin;
    m_scaleSquared = other.m_scaleSquared;
    return *this;
}

void CGeo7PTrans::Set(const geo_nee& origin, double rotX, double rotY, double rotZ, double shiftX, double shiftY,
                      double shiftZ, double scale, double scaleY, double scaleZ) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_origin = origin;
    m_rotX = rotX;
    m_rotY = rotY;
    m_rotZ = rotZ;
    m_shiftX = shiftX;
    m_shiftY = shiftY;
    m_shiftZ = shiftZ;
    const double k[3] = {scale, scaleY == 0.0 ? scale : scaleY, scaleZ == 0.0 ? scale : scaleZ};
    const double cx = std::cos(rotX), sx = std::sin(rotX);
    const double cy = std::cos(rotY), sy = std::sin(rotY);
    const double cz = std::cos(rotZ), sz = std::sin(rotZ);
    const double m[3][3] = {{cz * cy, cz * sy * sx + cx * sz, sz * sx - cz * cx * sy},
                            {-cy * sz, cz * cx - sz * sy * sx, cx * sz * sy + cz * sx},
                            {sy, -cy * sx, cy * cx}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m_matrix[i][j] = k[i] * m[i][j];
    m_translation[0] = shiftX;
    m_translation[1] = shiftY;
    m_translation[2] = shiftZ;
    m_scaleSquared = scale * scale;
}

void CGeo7PTrans::Transform(geo_nee& point) {
    if (point.north == GEO_NULL || point.east == GEO_NULL || point.elevation == GEO_NULL) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const double d[3] = {point.east - m_origin.east, point.north - m_origin.north,
                         point.elevation - m_origin.elevation};
    double a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = m_matrix[i][0] * d[0] + m_matrix[i][1] * d[1] + m_matrix[i][2] * d[2] + m_translation[i];
    point.east = m_origin.east + a[0];
    point.north = m_origin.north + a[1];
    point.elevation = m_origin.elevation + a[2];
}

void CGeo7PTrans::Untransform(geo_nee& point) {
    if (point.north == GEO_NULL || point.east == GEO_NULL || point.elevation == GEO_NULL) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const double d[3] = {point.east - m_origin.east - m_shiftX, point.north - m_origin.north - m_shiftY,
                         point.elevation - m_origin.elevation - m_shiftZ};
    double a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = (m_matrix[0][i] * d[0] + m_matrix[1][i] * d[1] + m_matrix[2][i] * d[2]) / m_scaleSquared;
    point.east = m_origin.east + a[0];
    point.north = m_origin.north + a[1];
    point.elevation = m_origin.elevation + a[2];
}

void CGeo7PTrans::RotateVector(geo_vector& v) const {
    const double d[3] = {v.x - m_origin.east, v.y - m_origin.north, v.z - m_origin.elevation};
    double a[3];
    for (int i = 0; i < 3; ++i) a[i] = m_matrix[i][0] * d[0] + m_matrix[i][1] * d[1] + m_matrix[i][2] * d[2];
    v = {a[0], a[1], a[2]};
}
