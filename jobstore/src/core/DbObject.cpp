#include "jobstore/core/DbObject.h"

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
