// Circular element of horizontal alignments, given by end point and angle or by
// entry azimuth and length; the missing values are derived on request.
#pragma once

#include <cstdint>

#include "tarvogeom/geom/CGeoLine.h"

class CGeoArc {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoArc() = default;
    CGeoArc(const CGeoPoint& start, const CGeoPoint& end, double radius, double angle, geodef_Direction direction);
    CGeoArc(const CGeoPoint& start, double entryAzimuth, double radius, double length, geodef_Direction direction,
            double extra);
    CGeoArc(const CGeoArc&) = default;
    CGeoArc& operator=(const CGeoArc&) = default;
    ~CGeoArc() = default;

    void Set(const CGeoPoint& start, const CGeoPoint& end, double radius, double angle, geodef_Direction direction);
    void Set(const CGeoPoint& start, double entryAzimuth, double radius, double length, geodef_Direction direction,
             double extra);

    CGeoPoint& StartPt() { return m_start; }
    CGeoPoint& EndPt();
    CGeoLine& CentreToStart();
    CGeoPoint& CentrePt() { return CentreToStart().StartPt(); }

    double Radius();
    double Angle();
    double GridArcLength();
    double EntryAzimuth();
    geodef_Direction Direction();

    double GridAzimuth(double distance);
    void GridHorzPoint(double distance, CGeoPoint& out);
    void GridHorzPointByAngle(double angle, CGeoPoint& out);
    void GridDeltas(CGeoPoint& point, double& along, double& offset, double& tangent);

private:
    double AzimuthFromCentre(double angle);

    CGeoPoint m_start;
    CGeoPoint m_end;
    CGeoLine m_centreToStart;
    double m_radius = 0.0;
    double m_entryAzimuth = 0.0;
    double m_length = 0.0;
    double m_angle = 0.0;
    double m_extra = 0.0;
    geodef_Direction m_direction = geodef_AntiClockwise;
    uint64_t m_validity = 0;
};
