// Plan elements of horizontal alignments: straights, circular arcs and clothoid
// transition spirals.
//
// Coordinates are north and east in metres; directions are azimuths in degrees,
// clockwise from north. Curvatures and radii are signed: positive turns clockwise
// (to the right). A spiral end that meets a straight has no radius (NaN).
#pragma once

#include <memory>

#include "mathlib/zul_mathangle.h"
#include "mathlib/zul_mathclass.h"

enum EMathAlntHeKind : int { MATH_HE_SEGMENT = 0, MATH_HE_ARC = 1, MATH_HE_SPIRAL = 2, MATH_HE_IP = 3 };

class CMathAlignElement : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    ~CMathAlignElement() override = default;

    virtual int GetKind() const = 0;
    // A copy of the same class; the caller owns it.
    virtual CMathAlignElement* clone() const = 0;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;

    // False, and nothing changed, for a value that is not finite.
    bool SetStart(double north, double east, double directionDegrees);
    // Marks the direction as given: the alignment keeps it instead of following the
    // element before.
    bool SetAzimuth(double directionDegrees);
    bool HasAzimuth() const { return m_hasAzimuth; }
    void ClearAzimuth() { m_hasAzimuth = false; }
    // How the element was entered; kept for the exchange formats, no effect on geometry.
    int GetRepresentationType() const { return m_representationType; }
    void SetRepresentationType(int type) { m_representationType = type; }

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
    // Signed radius at a length (positive clockwise); NaN on a straight part.
    double RadiusAt(double length) const;
    // The foot of a point on the element (length along it, may lie outside [0, length])
    // and its offset, positive to the right. False when the search does not settle.
    bool StationOffset(double north, double east, double& length, double& offset) const;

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
    int m_representationType = 0;
    bool m_hasShape = false;
    bool m_hasAzimuth = false;
};

// A straight; new, it has length 0 and points north.
class CMathAlntHeSegment : public CMathAlignElement {
    MATH_CLASS_IDENTITY(CMathAlntHeSegment, CMathAlignElement)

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
    MATH_CLASS_IDENTITY(CMathAlntHeArc, CMathAlignElement)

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
    MATH_CLASS_IDENTITY(CMathAlntHeSpiral, CMathAlignElement)

public:
    int GetKind() const override { return MATH_HE_SPIRAL; }
    // Between a straight and the radius: from the straight when `fromStraight`,
    // else from the radius to the straight. The radius's sign is ignored.
    bool SetArc(double length, double radius, bool clockwise, bool fromStraight);
    // Between two unequal radii turning the same way; signs ignored.
    bool SetRadii(double length, double startRadius, double endRadius, bool clockwise);
    // Between two signed radii (positive clockwise); of opposite signs the spiral turns
    // through a straight point on its way (a reverse curve).
    bool SetSignedRadii(double length, double startRadius, double endRadius);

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

// An intersection point with its curve (spiral in, arc, spiral out). Its plan shape
// depends on the tangents of its neighbours, so on its own it has none.
class CMathAlntHeIp : public CMathAlignElement {
    MATH_CLASS_IDENTITY(CMathAlntHeIp, CMathAlignElement)

public:
    int GetKind() const override { return MATH_HE_IP; }
    // Position (first and second coordinate), entry spiral length, radius, exit spiral
    // length; false (nothing changed) for a value that is not finite or a negative length.
    bool SetIpValues(double x, double y, double spiralIn, double radius, double spiralOut);
    void GetIpValues(double& x, double& y, double& spiralIn, double& radius, double& spiralOut) const;
    double GetSpiralIn() const { return m_spiralIn; }
    double GetRadius() const { return m_radius; }
    double GetSpiralOut() const { return m_spiralOut; }
    // The job point the position was taken from; 0 when it was keyed in.
    int GetPointId() const { return m_pointId; }
    void SetPointId(int id) { m_pointId = id; }

protected:
    bool LocalOffset(double, double&, double&) const override { return false; }

private:
    double m_x = 0.0, m_y = 0.0, m_spiralIn = 0.0, m_radius = 0.0, m_spiralOut = 0.0;
    int m_pointId = 0;
};

namespace zul_math {

// Position at distance u from the zero-curvature point of a clothoid with constant
// b (curvature 2u / b), in the frame of the tangent there: x along it, y towards
// the turn. False when the series does not settle within nine terms.
bool SpiralDeltas(double u, double b, double tolerance, double& x, double& y);

} // namespace zul_math
