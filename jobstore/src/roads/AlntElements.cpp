#include "jobstore/roads/AlntElements.h"

const MathClassName CDbAlntHeSegment::kClassName = L"CDbAlntHeSegment";
const MathClassName CDbAlntHeArc::kClassName = L"CDbAlntHeArc";
const MathClassName CDbAlntHeSpiral::kClassName = L"CDbAlntHeSpiral";
const MathClassName CDbAlntHeIp::kClassName = L"CDbAlntHeIp";
const MathClassName CDbVerticalElement::kClassName = L"CDbVerticalElement";
const MathClassName CDbVerticalLSElement::kClassName = L"CDbVerticalLSElement";
const MathClassName CDbAlntVeArc::kClassName = L"CDbAlntVeArc";
const MathClassName CDbAlntVeLsWithArc::kClassName = L"CDbAlntVeLsWithArc";
