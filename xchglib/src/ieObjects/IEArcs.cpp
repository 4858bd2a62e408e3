#include "xchglib/ieObjects/IEArcs.h"

#include <cmath>

#include "IEIndex.h"

namespace {

// Moves the centre and scales the radius; false (the object leaves the run) when the
// plan scales differ. Another height scale leaves a circle a circle.
bool TransformRound(CIEPoint& object, double& radius, const CIEPosition3D& shift, double scaleX, double scaleY,
                    double scaleZ, double rotationDegrees) {
    if (scaleX != scaleY) {
        object.SetState(0);
        return false;
    }
    object.GetStation().Transform(shift, scaleX, scaleY, scaleZ, rotationDegrees);
    radius *= scaleX;
    return true;
}

} // namespace

CIEObject* CIEArc::Clone() const {
    auto* copy = new CIEArc();
    CopyTo(copy);
    for (int i = 0; i < 4; ++i) copy->m_values[i] = m_values[i];
    copy->m_clockwise = m_clockwise;
    return copy;
}

void CIEArc::Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                       double rotationDegrees) {
    TransformRound(*this, m_values[0], shift, scaleX, scaleY, scaleZ, rotationDegrees);
}

void CIEArc::SetValue(int i, double value) { StoreAt(m_values, i, value); }
double CIEArc::GetValue(int i) const { return ValueAt(m_values, i); }

CIEObject* CIECircle::Clone() const {
    auto* copy = new CIECircle();
    CopyTo(copy);
    copy->m_radius = m_radius;
    return copy;
}

void CIECircle::Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                          double rotationDegrees) {
    TransformRound(*this, m_radius, shift, scaleX, scaleY, scaleZ, rotationDegrees);
}

void CIECircle::SetValue(int i, double value) {
    if (i == 0) m_radius = value;
}

double CIECircle::GetValue(int i) const { return i == 0 ? m_radius : 0.0; }

CIEObject* CIEText::Clone() const {
    auto* copy = new CIEText();
    CopyTo(copy);
    return copy;
}

void CIEText::CopyTo(CIEObject* target) const {
    CIEPoint::CopyTo(target);
    auto* text = dynamic_cast<CIEText*>(target);
    if (!text || text == this) return;
    text->SetRotation(m_rotation);
    text->m_height = m_height;
    text->m_text = m_text;
    text->m_placementCode = m_placementCode;
    text->m_styleText = m_styleText;
    for (int i = 0; i < kFlagCount; ++i) text->m_flags[i] = m_flags[i];
}

void CIEText::SetRotation(double degrees) {
    // One step, whatever the size: an angle of 1e20 from a file must not turn by turns.
    if (!std::isfinite(degrees)) {
        m_rotation = 0.0;
        return;
    }
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 360.0) r = 0.0;
    m_rotation = r;
}

void CIEText::SetFlag(int i, bool on) { StoreAt(m_flags, i, on); }
bool CIEText::GetFlag(int i) const { return ValueAt(m_flags, i); }
