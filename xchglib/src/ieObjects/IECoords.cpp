#include "xchglib/ieObjects/IECoords.h"

#include <cmath>

#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "IECoords";
// The line the device reported a broken category rule at.
constexpr int kCategoryCheckLine = 458;

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

} // namespace

bool CIEPosition2D::operator==(const CIEPosition2D& o) const { return Near(x, o.x, 0.001) && Near(y, o.y, 0.001); }

CIEPosition2D& CIEPosition2D::operator*=(double factor) {
    x *= factor;
    y *= factor;
    return *this;
}

CIENamedPosition2D& CIENamedPosition2D::operator=(const CIENamedPosition2D& o) {
    if (this != &o) {
        CIEPosition2D::operator=(o);
        m_name = o.GetName();
    }
    return *this;
}

bool CIENamedPosition2D::operator==(const CIENamedPosition2D& o) const {
    return CIEPosition2D::operator==(o) && m_name == o.m_name;
}

bool CIEPosition3D::IsEqual(const CIEPosition3D& o, double tolerance) const {
    return Near(x, o.x, tolerance) && Near(y, o.y, tolerance) && Near(z, o.z, tolerance);
}

CIEPosition3D& CIEPosition3D::operator*=(double factor) {
    x *= factor;
    y *= factor;
    z *= factor;
    return *this;
}

bool CIEPosition3D::IsSet() const { return (x != 0.0 || y != 0.0 || z != 0.0) && z != kIEUndefinedHeight; }

void CIEPosition3D::Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                              double rotationDegrees) {
    x = shift.x + x * scaleX;
    y = shift.y + y * scaleY;
    z = shift.z + z * scaleZ;
    if (rotationDegrees == 0.0) return;
    // Counter-clockwise about the shifted origin; the height is not rotated.
    const double a = rotationDegrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = x - shift.x;
    const double dy = y - shift.y;
    x = shift.x + dx * c - dy * s;
    y = shift.y + dx * s + dy * c;
}

CIEStation::CIEStation(unsigned status, EIECSType coordinateType) : m_status(status), m_coordinateType(coordinateType) {
    Reset();
}

CIEStation::CIEStation(const CIEStation& o)
    : CIEPosition3D(o), IIEName(), IIEId(), ICoordInfo(), m_status(o.m_status), m_coordinateType(o.m_coordinateType) {
    CopyFrom(o);
}

CIEStation& CIEStation::operator=(const CIEStation& o) {
    if (this != &o) {
        CIEPosition3D::operator=(o);
        CopyFrom(o);
    }
    return *this;
}

void CIEStation::CopyFrom(const CIEStation& o) {
    m_description = o.m_description;
    m_timeText = o.m_timeText;
    m_name = o.GetName();
    m_status = o.m_status;
    // A source whose height is the undefined marker gives a copy without a valid height.
    m_heightValid = o.IsHeightValid();
    m_horizontalValid = o.IsHorizontalValid();
    m_secondHeight = o.m_secondHeight;
    m_bulge = o.m_bulge;
    m_id = o.GetId();
    m_coordinateType = o.m_coordinateType;
}

void CIEStation::Reset() {
    m_description.Empty();
    m_timeText.Empty();
    m_name.Empty();
    m_id.Empty();
    m_heightValid = true;
    m_horizontalValid = true;
    m_secondHeight = 0.0;
    m_bulge = 0.0;
}

bool CIEStation::operator==(const CIEStation& o) const {
    return CIEPosition3D::operator==(o) && m_description == o.m_description && m_timeText == o.m_timeText &&
           m_name == o.m_name && m_status == o.m_status && IsHeightValid() == o.IsHeightValid() &&
           Near(m_secondHeight, o.m_secondHeight, 1e-12) && Near(m_bulge, o.m_bulge, 1e-12);
}

bool CIEStation::IsHeightValid() const { return m_heightValid && z != kIEUndefinedHeight; }

void CIEStation::SetPosition(double x_, double y_, double z_, double secondHeight) {
    x = x_;
    y = y_;
    z = z_;
    m_secondHeight = secondHeight;
}

void CIEStation::SetPosition(const CIEPosition3D& position) {
    x = position.x;
    y = position.y;
    z = position.z;
}

void CIEStation::AddStatusBit(unsigned bit) {
    if (bit < 32) m_status |= 1u << bit;
    const unsigned categories = m_status & 0x1Eu;
    // Exactly one of the category bits 1 to 4.
    if (categories == 0 || (categories & (categories - 1)) != 0)
        zul_AssertFailed(kSource, kCategoryCheckLine, L"a station needs exactly one category");
}

void CIEStation::Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                           double rotationDegrees) {
    CIEPosition3D::Transform(shift, scaleX, scaleY, scaleZ, rotationDegrees);
    m_secondHeight = shift.z + m_secondHeight * scaleZ;
}
