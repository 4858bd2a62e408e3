#include "mathlib/zul_mathangle.h"

#include "mathlib/zul_mathangles.h"

#include <cmath>
#include <limits>

double CMathAngle::UndefinedValue() { return std::numeric_limits<double>::quiet_NaN(); }

void CMathAngle::SetValue(double radians) { m_degrees = zul_math::RadiansToDegrees(radians, true); }

void CMathAngle::SetUndefined() { m_degrees = UndefinedValue(); }

bool CMathAngle::IsUndefined() const { return std::isnan(m_degrees); }

double CMathAngle::Radians() const { return zul_math::DegreesToRadians(m_degrees, true); }

double CMathAngle::Cos() const { return std::cos(Radians()); }

double CMathAngle::Sin() const { return std::sin(Radians()); }

void CMathAngle::SetFromComponents(double east, double north) {
    if (east == 0.0 && north == 0.0) {
        SetUndefined();
        return;
    }
    m_degrees = zul_math::RadiansToDegrees(std::atan2(east, north), false);
}
