// Polyline, or polygon when closed, over a point array; keeps its plan length.
#pragma once

#include <cstdint>

#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/CGeoPointArray.h"

class CGeoPolyLine : public CGeoPointArray {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoPolyLine() = default;
    CGeoPolyLine(const CGeoPolyLine&) = default;
    CGeoPolyLine& operator=(const CGeoPolyLine& other);
    ~CGeoPolyLine() override = default;

    void Reset();
    void Close(int closed) { m_closed = closed; }
    int IsClosed() const { return m_closed; }
    double Length() const { return m_length; }

    double ClosedArea();
    void GridHorzPoint(double distance, CGeoPoint& out);
    int FindClosestPointOnPolyline(CGeoPoint& point, CGeoPoint& out, double tolerance);
    int FindPartial(CGeoPoint& from, CGeoPoint& to, CGeoPolyLine& out, double tolerance);
    void Reverse();
    int IsInside(CGeoPoint& point, double tolerance);
    int PolygonsOverlap(CGeoPolyLine* other, double tolerance);
    void Offset(double distance);
    void DeflatePolygon(double distance);
    void InflatePolygon(double distance);
    int AddSegment(CGeoLine& segment);
    uint16_t Intersection(CGeoLine& line, CGeoPointArray& out, double tolerance);
    int MergePolygons(const CGeoPolyLine& a, const CGeoPolyLine& b);

protected:
    void RecomputeExtents() override;

private:
    int SegmentCount() const;
    CGeoLine Segment(int i) const;
    // First qualifying segment for a point, its station and the chainage before it.
    bool Locate(CGeoPoint& point, double tolerance, bool closestOnly, int& segment, double& station, double& chainage);
    void TakeFrom(const CGeoPolyLine& other);

    int32_t m_closed = 0;
    double m_length = 0.0;
};
