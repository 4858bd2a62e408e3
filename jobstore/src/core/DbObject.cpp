#include "jobstore/core/DbObject.h"

#include <cmath>

const MathClassName CDbObject::kClassName = L"CDbObject";
const MathClassName CNamedDbObject::kClassName = L"CNamedDbObject";

bool IsWithinTolerance(double value, double tolerance) { return -tolerance < value && value < tolerance; }

void* CDbObject::castByClassName(MathClassName name) { return name == kClassName ? this : nullptr; }

void* CNamedDbObject::castByClassName(MathClassName name) {
    return name == kClassName ? this : CDbObject::castByClassName(name);
}

bool CNamedDbObject::SetName(const zul_text::CZulString& name) {
    if (!zul_math::IsValidObjectName(zul_math::NormaliseObjectName(name))) return false;
    return SetNameRaw(name);
}

bool CNamedDbObject::SetNameRaw(const zul_text::CZulString& name) {
    m_name = name;
    return true;
}

bool CNamedDbObject::isNumberedName() const { return GetName().GetAt(0) == L'!'; }

bool CNamedDbObject::setNumberedName(int n) {
    zul_text::CZulString name;
    name.Format(L"!%06d", n);
    return SetNameRaw(name);
}

void CCoordsDelta::set(double north, double east, double height) {
    m_north = north;
    m_east = east;
    m_height = height;
    resetAngles();
}

const CMathAngle& CCoordsDelta::direction() {
    if (m_direction.IsUndefined()) m_direction.SetFromComponents(m_east, m_north);
    return m_direction;
}

const CMathAngle& CCoordsDelta::verticalAngle() {
    if (m_vertical.IsUndefined() && length() > 0.0)
        m_vertical.SetValue(std::atan2(std::hypot(m_north, m_east), m_height));
    return m_vertical;
}

double CCoordsDelta::length() {
    if (std::isnan(m_length)) m_length = std::sqrt(m_north * m_north + m_east * m_east + m_height * m_height);
    return m_length;
}

void CCoordsDelta::resetAngles() {
    m_direction.SetUndefined();
    m_vertical.SetUndefined();
    m_length = std::numeric_limits<double>::quiet_NaN();
}
