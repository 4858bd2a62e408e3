#include "mathlib/zul_mathvertical.h"

#include <cmath>

const MathClassName CMathValElement::kClassName = L"CMathValElement";
const MathClassName CMathVerticalElement::kClassName = L"CMathVerticalElement";
const MathClassName CMathAlntVeArc::kClassName = L"CMathAlntVeArc";
const MathClassName CMathVerticalLSElement::kClassName = L"CMathVerticalLSElement";
const MathClassName CMathAlntVeLsWithArc::kClassName = L"CMathAlntVeLsWithArc";

namespace {
bool Finite(double a, double b = 0.0, double c = 0.0) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}
// Zero tests of stored doubles are strict, as everywhere in the road code.
constexpr double kZero = 1e-12;
} // namespace

void CMathVerticalElement::SetValues(int kind, double length, double startGrade, double finalGrade) {
    m_kind = kind;
    m_length = length;
    m_startGrade = startGrade;
    m_finalGrade = finalGrade;
}

bool CMathVerticalElement::SetGradeLine(double length, double grade) {
    if (!Finite(length, grade) || length < 0.0) return false;
    SetValues(MATH_VE_GRADE, length, grade, grade);
    return true;
}

bool CMathVerticalElement::SetCurve(double length, double startGrade, double finalGrade) {
    if (!Finite(length, startGrade, finalGrade) || length < 0.0) return false;
    SetValues(MATH_VE_CURVE, length, startGrade, finalGrade);
    return true;
}

// z = g1 x + (g2 - g1) x^2 / (2 L): the grade changes linearly over the curve.
double CMathVerticalElement::RiseAt(double distance) const {
    if (m_kind == MATH_VE_GRADE || m_length <= 0.0) return m_startGrade * distance;
    return m_startGrade * distance + (m_finalGrade - m_startGrade) * distance * distance / (2.0 * m_length);
}

double CMathVerticalElement::GradeAt(double distance) const {
    if (m_kind == MATH_VE_GRADE || m_length <= 0.0) return m_startGrade;
    return m_startGrade + (m_finalGrade - m_startGrade) * distance / m_length;
}

bool CMathAlntVeArc::Set(double startGrade, double finalGrade, double radius) {
    if (!Finite(startGrade, finalGrade, radius) || radius == 0.0) return false;
    const double r = std::fabs(radius);
    const double sense = finalGrade > startGrade ? 1.0 : -1.0; // sag: the centre lies above
    const double length = sense * r * (std::sin(std::atan(finalGrade)) - std::sin(std::atan(startGrade)));
    SetValues(MATH_VE_ARC, length, startGrade, finalGrade);
    m_radius = r;
    return true;
}

// On the circle tangent to the start grade at the start.
double CMathAlntVeArc::RiseAt(double distance) const {
    const double sense = GetFinalGrade() > GetStartGrade() ? 1.0 : -1.0;
    const double t1 = std::atan(GetStartGrade());
    const double xc = -sense * m_radius * std::sin(t1), zc = sense * m_radius * std::cos(t1);
    const double dx = distance - xc;
    return zc - sense * std::sqrt(std::fmax(0.0, m_radius * m_radius - dx * dx));
}

double CMathAlntVeArc::GradeAt(double distance) const {
    const double sense = GetFinalGrade() > GetStartGrade() ? 1.0 : -1.0;
    const double xc = -sense * m_radius * std::sin(std::atan(GetStartGrade()));
    const double dx = distance - xc;
    return sense * dx / std::sqrt(std::fmax(kZero, m_radius * m_radius - dx * dx));
}

void LsPoint::init(double pointStation, double pointHeight, double curveLength) {
    station = pointStation;
    height = pointHeight;
    length = curveLength;
    startStation = pointStation - 0.5 * curveLength;
    radius = 0.0;
}

bool LsPoint::hasRadius() const { return !(-kZero < radius && radius < kZero); }

bool CMathVerticalLSElement::Set(const LsPoint& point) {
    if (!Finite(point.station, point.height, point.length) || !Finite(point.startStation, point.radius) ||
        point.length < 0.0)
        return false;
    m_point = point;
    return true;
}

bool CMathAlntVeLsWithArc::Set(double station, double height, double radius) {
    if (!Finite(station, height, radius) || !(std::fabs(radius) >= kZero)) return false;
    LsPoint point;
    point.init(station, height, 0.0);
    point.radius = radius;
    return CMathVerticalLSElement::Set(point);
}

namespace zul_math {

double GradeAngle(double ds, double dz) {
    constexpr double kQuarter = 1.57079632679489661923;
    return ds >= 0.0001 ? std::atan(dz / ds) : (dz > 0.0 ? kQuarter : -kQuarter);
}

void ParabolaCoefficients(double gradeIn, double gradeOut, double pviElevation, double length, double& a, double& b,
                          double& c) {
    a = (std::tan(gradeOut) - std::tan(gradeIn)) / (2.0 * length);
    b = std::tan(gradeIn);
    c = pviElevation - length * b / 2.0;
}

} // namespace zul_math
