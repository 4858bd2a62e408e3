// Straight element between two points, with cached grid measures.
#pragma once

#include <cstdint>

#include "baseutil/zul_memory.h"
#include "tarvogeom/geom/CGeoPoint.h"

// Result bits of CGeoLine::Intersection.
inline constexpr uint16_t GEOLINE_CROSSING = 1;
inline constexpr uint16_t GEOLINE_COLLINEAR = 2;
inline constexpr uint16_t GEOLINE_TOUCHING = 4;

class CGeoLine {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoLine() = default;
    CGeoLine(const geo_nee& start, const geo_nee& end);
    CGeoLine(const CGeoPoint& start, const CGeoPoint& end);
    CGeoLine(const CGeoPoint& start, double azimuth, double hDistance, double grade);
    CGeoLine(const CGeoLine&) = default;
    CGeoLine& operator=(const CGeoLine&) = default;
    ~CGeoLine() = default;

    void Set(const CGeoPoint& start, const CGeoPoint& end);
    void Set(const CGeoPoint& start, double azimuth, double hDistance, double grade);
    void SetSlope(const CGeoPoint& start, double azimuth, double slopeDistance, double grade);

    CGeoPoint& StartPt() { return m_start; }
    CGeoPoint& EndPt() { return m_end; }

    double GridDeltaNorth();
    double GridDeltaEast();
    double GridHDistance();
    double GridAzimuth();
    double GeoidVDistance();
    double GeoidGrade();
    double GridSlopeDistance();

    void GridHorzPoint(double station, CGeoPoint& out);
    void MidPt(CGeoPoint& out);
    void GridHorzOffsetPoint(double station, double offset, CGeoPoint& out);
    void GridSlopePoint(double slopeDistance, CGeoPoint& out);

    double GridDivergence(double azimuth);
    double GridDivergence(CGeoLine& other);
    double GridDivergenceClockwise(CGeoLine& other);
    double GridOffset(CGeoPoint& point);
    double GridStation(CGeoPoint& point);
    uint16_t Intersection(CGeoLine& other, double& station, CGeoPoint& point, double tolerance);
    bool GridIntersectionPointFromEndpoints(double fromStart, double fromEnd, CGeoPoint& p1, CGeoPoint& p2);

protected:
    void Reset();

private:
    CGeoPoint m_start;
    CGeoPoint m_end;
    double m_azimuth = 0.0;
    double m_hDistance = 0.0;
    double m_grade = 0.0;
    double m_vDistance = 0.0;
    double m_deltaNorth = 0.0;
    double m_deltaEast = 0.0;
    uint64_t m_validity = 0;
};

class CGeoLineArray {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoLineArray() = default;
    CGeoLineArray(const CGeoLineArray&) = default;
    CGeoLineArray& operator=(const CGeoLineArray& other);
    virtual ~CGeoLineArray() = default;

    int Add(const CGeoLine& line) { return m_lines.Add(line); }
    void SetAt(int index, const CGeoLine& line) { m_lines.SetAt(index, line); }
    void RemoveAt(int index, int count = 1) { m_lines.RemoveAt(index, count); }
    void RemoveAll() { m_lines.RemoveAll(); }
    int GetSize() const { return m_lines.GetSize(); }
    CGeoLine& GetAt(int index) { return m_lines.GetAt(index); }
    CGeoLine& operator[](int index) { return m_lines[index]; }

private:
    zul_templ::CZulArray<CGeoLine> m_lines;
};
