// Plan elements of horizontal alignments: straights, circular arcs and clothoid
// transition spirals.
//
// Coordinates are north and east in metres; directions are azimuths in degrees,
// clockwise from north. Curvatures and radii are signed: positive turns clockwise
// (to the right). A spiral end that meets a straight has no radius (NaN).
#pragma once

#include "mathlib/zul_mathangle.h"

enum EMathAlntHeKind : int { MATH_HE_SEGMENT = 0, MATH_HE_ARC = 1, MATH_HE_SPIRAL = 2 };

class CMathAlignElement {
public:
    virtual ~CMathAlignElement() = default;

    virtual int GetKind() const = 0;

    // False, and nothing changed, for a value that is not finite.
    bool SetStart(double north, double east, double directionDegrees);
    bool SetAzimuth(double directionDegrees);

    double GetStartNorth() const { return m_startNorth; }
    double GetStartEast() const { return m_startEast; }
    double GetLength() const { return m_length; }
    // Within one turn; undefined while the element has no shape.
    CMathAngle GetStartDirection() const;
    CMathAngle GetEndDirection() const;
    // Total turn from start to end, not reduced to one turn; positive clockwise.
    double GetDeflection() const;
    bool IsClockwise() const { return m_startCurvature > 0.0 || m_endCurvature > 0.0; }

    // Lengths along the element from its start; false while it has no shape.
    bool DirectionAt(double length, double& degrees) const;
    bool PointAtLength(double length, double& north, double& east) const;
    // The end point.
    bool Solve(double& endNorth, double& endEast) const;
    // Where the start and end tangents meet ahead of the start and behind the end;
    // false when they are parallel or meet elsewhere.
    bool GetPI(double& north, double& east) const;

protected:
    // Length and signed curvatures at both ends; false (nothing changed) for a
    // negative or non-finite length or a non-finite curvature.
    bool SetShape(double length, double startCurvature, double endCurvature);
    bool HasShape() const { return m_hasShape; }
    double StartCurvature() const { return m_startCurvature; }
    double EndCurvature() const { return m_endCurvature; }
    // Offset of the point at a length, along the start tangent and to its right.
    virtual bool LocalOffset(double length, double& along, double& right) const = 0;
    // Plan coordinates of an offset from the start, along the start tangent and to its right.
    void ToPlan(double along, double right, double& north, double& east) const;

private:
    double m_startNorth = 0.0;
    double m_startEast = 0.0;
    double m_startDirection = 0.0;
    double m_length = 0.0;
    double m_startCurvature = 0.0;
    double m_endCurvature = 0.0;
    bool m_hasShape = false;
};

// A straight; new, it has length 0 and points north.
class CMathAlntHeSegment : public CMathAlignElement {
public:
    CMathAlntHeSegment();

    int GetKind() const override { return MATH_HE_SEGMENT; }
    bool SetLength(double length);
    // The straight from one point to another; false for one point twice.
    bool SetFromPoints(double startNorth, double startEast, double endNorth, double endEast);

protected:
    bool LocalOffset(double length, double& along, double& right) const override;
};

// A circular arc; it has no shape until `Set`.
class CMathAlntHeArc : public CMathAlignElement {
public:
    int GetKind() const override { return MATH_HE_ARC; }
    // The sign of the radius is ignored: the flag gives the sense. False for a
    // length or radius that is not positive and finite.
    bool Set(double length, double radius, bool clockwise);
    // Signed, positive clockwise; NaN before `Set`.
    double GetRadius() const;
    bool GetCentre(double& north, double& east) const;

protected:
    bool LocalOffset(double length, double& along, double& right) const override;
};

// A clothoid: the curvature changes linearly along it. It has no shape until set.
class CMathAlntHeSpiral : public CMathAlignElement {
public:
    int GetKind() const override { return MATH_HE_SPIRAL; }
    // Between a straight and the radius: from the straight when `fromStraight`,
    // else from the radius to the straight. The radius's sign is ignored.
    bool SetArc(double length, double radius, bool clockwise, bool fromStraight);
    // Between two unequal radii turning the same way; signs ignored.
    bool SetRadii(double length, double startRadius, double endRadius, bool clockwise);

    // Signed, positive clockwise; NaN for an end on a straight and before set-up.
    double GetStartRadius() const;
    double GetEndRadius() const;
    bool IsStartStraight() const { return HasShape() && StartCurvature() == 0.0; }
    bool IsEndStraight() const { return HasShape() && EndCurvature() == 0.0; }
    // The clothoid parameter A (A^2 = radius times the length from the straight).
    double GetParameter() const;

protected:
    bool LocalOffset(double length, double& along, double& right) const override;

private:
    bool SetCurvatures(double length, double startCurvature, double endCurvature);
};

namespace zul_math {

// Position at distance u from the zero-curvature point of a clothoid with constant
// b (curvature 2u / b), in the frame of the tangent there: x along it, y towards
// the turn. False when the series does not settle within nine terms.
bool SpiralDeltas(double u, double b, double tolerance, double& x, double& y);

} // namespace zul_math
