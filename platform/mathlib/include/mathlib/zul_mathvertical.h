// Elements of vertical alignments. Grades are rise over run (0.02 is 2 %); lengths and
// stations are horizontal, in metres.
#pragma once

#include "mathlib/zul_mathclass.h"

enum EMathValKind : int {
    MATH_VE_GRADE = 0,   // grade line
    MATH_VE_CURVE = 1,   // parabolic curve by length
    MATH_VE_LS_CURVE = 2, // long-section point with a parabolic curve by length
    MATH_VE_ARC = 3,     // circular arc by radius
    MATH_VE_LS_ARC = 4   // long-section point with a circular arc by radius
};

class CMathValElement : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    ~CMathValElement() override = default;
    virtual int GetKind() const = 0;
    virtual CMathValElement* clone() const = 0;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
};

// A grade line or a parabolic vertical curve from its start; new, a level line of length 0.
class CMathVerticalElement : public CMathValElement {
    MATH_CLASS_IDENTITY(CMathVerticalElement, CMathValElement)

public:
    int GetKind() const override { return m_kind; }
    // False (nothing changed) for a negative or non-finite length or a non-finite grade.
    bool SetGradeLine(double length, double grade);
    bool SetCurve(double length, double startGrade, double finalGrade);
    double GetLength() const { return m_length; }
    double GetStartGrade() const { return m_startGrade; }
    double GetFinalGrade() const { return m_finalGrade; }
    // Rise from the start and grade at a distance from the start.
    virtual double RiseAt(double distance) const;
    virtual double GradeAt(double distance) const;

protected:
    void SetValues(int kind, double length, double startGrade, double finalGrade);

private:
    int m_kind = MATH_VE_GRADE;
    double m_length = 0.0;
    double m_startGrade = 0.0;
    double m_finalGrade = 0.0;
};

// A circular vertical arc between two grades; its length follows from the radius.
class CMathAlntVeArc : public CMathVerticalElement {
    MATH_CLASS_IDENTITY(CMathAlntVeArc, CMathVerticalElement)

public:
    CMathAlntVeArc() { SetValues(MATH_VE_ARC, 0.0, 0.0, 0.0); }
    // The radius's sign is ignored: the grades tell crest or sag; equal grades give an
    // arc of length 0. False for a radius of zero or non-finite values.
    bool Set(double startGrade, double finalGrade, double radius);
    double GetRadius() const { return m_radius; }
    double RiseAt(double distance) const override;
    double GradeAt(double distance) const override;

private:
    double m_radius = 0.0;
};

// A long-section point: station, height, length of the curve through it, the curve's
// start station, and the radius of an arc through it (0 for a curve by length).
struct LsPoint {
    double station = 0.0;
    double height = 0.0;
    double length = 0.0;
    double startStation = 0.0;
    double radius = 0.0;

    void init(double pointStation, double pointHeight, double curveLength);
    bool hasRadius() const;
};

// A vertical intersection point with a symmetric parabolic curve of a given length.
class CMathVerticalLSElement : public CMathValElement {
    MATH_CLASS_IDENTITY(CMathVerticalLSElement, CMathValElement)

public:
    int GetKind() const override { return MATH_VE_LS_CURVE; }
    // False for non-finite values or a negative length.
    bool Set(const LsPoint& point);
    void GetPoint(LsPoint& point) const { point = m_point; }

protected:
    LsPoint m_point;
};

// A vertical intersection point with a circular arc of a given radius.
class CMathAlntVeLsWithArc : public CMathVerticalLSElement {
    MATH_CLASS_IDENTITY(CMathAlntVeLsWithArc, CMathVerticalLSElement)

public:
    int GetKind() const override { return MATH_VE_LS_ARC; }
    // False for non-finite values or a radius of zero.
    bool Set(double station, double height, double radius);
};

namespace zul_math {

// Grade angle (radians) from one vertical intersection point to the next: atan(dz / ds);
// points closer than 0.0001 give a quarter turn up (dz > 0) or down.
double GradeAngle(double ds, double dz);
// The symmetric parabola of length L centred on an intersection point between two grade
// angles: elevation a x^2 + b x + c at x from the curve's start.
void ParabolaCoefficients(double gradeIn, double gradeOut, double pviElevation, double length, double& a, double& b,
                          double& c);

} // namespace zul_math
