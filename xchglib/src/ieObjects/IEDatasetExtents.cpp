#include "xchglib/ieObjects/IEDatasetExtents.h"

#include <cmath>

namespace {

// Coordinates this far out are no drawing coordinates and do not size the drawing.
constexpr double kFarCoordinate = 1e10;

double AxisSpan(double a, double b) {
    return std::fabs(a) < kFarCoordinate && std::fabs(b) < kFarCoordinate ? std::fabs(a - b) : 0.0;
}

} // namespace

void CIEDatasetExtents::Assign(const CIEDatasetExtents& o) {
    if (this == &o) return;
    m_corners[0] = o.m_corners[0];
    m_corners[1] = o.m_corners[1];
    m_set = o.m_set;
}

CIEPosition3D* CIEDatasetExtents::GetCorner(int index) {
    return index == 0 || index == 1 ? &m_corners[index] : nullptr;
}

const CIEPosition3D* CIEDatasetExtents::GetCorner(int index) const {
    return index == 0 || index == 1 ? &m_corners[index] : nullptr;
}

void CIEDatasetExtents::Extend(const CIEPosition3D& p) {
    if (!m_set) {
        m_corners[0] = CIEPosition3D(p.x, p.y, p.z);
        m_corners[1] = m_corners[0];
        m_set = true;
    }
    CIEPosition3D& lo = m_corners[0];
    CIEPosition3D& hi = m_corners[1];
    if (lo.x > p.x) lo.x = p.x;
    if (hi.x < p.x) hi.x = p.x;
    if (lo.y > p.y) lo.y = p.y;
    if (hi.y < p.y) hi.y = p.y;
    if (lo.z > p.z) lo.z = p.z;
    if (hi.z < p.z) hi.z = p.z;
}

double CIEDatasetExtents::GetSize() const {
    if (!m_set) return -1.0;
    const double width = AxisSpan(m_corners[0].x, m_corners[1].x);
    const double height = AxisSpan(m_corners[0].y, m_corners[1].y);
    return width > height ? width : height;
}

void CIEDatasetExtents::GetPointDisplaySize(double* size) const {
    const double s = GetSize();
    if (s != -1.0 && size) *size = 0.015 * s;
}

void CIEDatasetExtents::GetDashPattern(double* length, double* dash, double* gap) const {
    const double s = GetSize();
    if (s == -1.0) return;
    double h = 0.05 * s;
    if (h > 1.0) h = 1.0;
    if (length) *length = h;
    if (dash) *dash = h * (2.0 / 3.0);
    // Negative, as drawing line type patterns write gaps.
    if (gap) *gap = h * (-1.0 / 3.0);
}

double CIEDatasetExtents::GetDefaultTextHeight() const {
    if (!m_set) return 0.2;
    return (std::fabs(m_corners[1].x - m_corners[0].x) + std::fabs(m_corners[1].y - m_corners[0].y)) * (1.0 / 300.0);
}
