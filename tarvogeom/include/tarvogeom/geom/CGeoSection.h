// A vertical profile along a straight line: its ends, bearing, plan length and the
// breakpoints a surface iterator adds along it.
#pragma once

#include <cstdint>

#include "baseutil/zul_memory.h"
#include "tarvogeom/geom/CGeoPoint.h"

enum geosect_SegmentType : int32_t {
    geosect_OnSurface = 0,
    geosect_OffSurface = 1,
    geosect_Surface = 0, // the stretch lies on the surface
    geosect_Gap = 1      // no surface along the stretch
};

class CGeoLine;

struct geosect_Segment {
    double station;
    double elevation;
    uint32_t user;
    wchar_t name[33];
    geosect_SegmentType type;
};

class CGeoSection {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoSection() = default;
    CGeoSection(const geo_nee& start, const geo_nee& end) { Set(start, end); }
    CGeoSection(CGeoPoint& start, CGeoPoint& end) { Set(start, end); }
    CGeoSection(const CGeoSection& other) = default;
    CGeoSection& operator=(const CGeoSection& other) = default;
    virtual ~CGeoSection() = default;

    void Set(const geo_nee& start, const geo_nee& end);
    void Set(CGeoPoint& start, CGeoPoint& end);
    geo_nee& Start() { return m_start; }
    geo_nee& End() { return m_end; }
    double Bearing() const { return m_bearing; }
    double Azimuth() const { return m_bearing; }
    double Length() const { return m_length; }
    int NumberOfSegments() const { return static_cast<int>(m_segments.size()); }
    int AddSegment(double station, double elevation, unsigned long user, const wchar_t* name,
                   geosect_SegmentType type);
    void RemoveSegments() { m_segments.clear(); }
    double NthStation(int n) const { return m_segments[n].station; }
    double NthElevation(int n) const { return m_segments[n].elevation; }
    unsigned long NthUserDWORD(int n) const { return m_segments[n].user; }
    const wchar_t* NthName(int n) const { return m_segments[n].name; }
    geosect_SegmentType NthSegmentType(int n) const { return m_segments[n].type; }
    int GetNthSegmentPoint(int n, geo_nee& out) const;
    double Elevation(double station) const;
    void StationPt(double station, geo_nee& out) const;
    // Grade angle of the stretch that holds the station; a station right at a profile point
    // reads as a vertical face (+-pi/2).
    double Grade(double station) const;
    double NthSegmentGrade(int n) const;
    // Least-squares line z = a*x + b through the profile; the section gains a point every metre.
    void BestLineThruProfile(CGeoLine* line);
    // The same with the slope (rise per metre) fixed.
    void BestLineThruProfile(CGeoLine* line, double slope);

protected:
    void SubdivideSection(double step);

private:
    geo_nee m_start{GEO_NULL, GEO_NULL, GEO_NULL};
    geo_nee m_end{GEO_NULL, GEO_NULL, GEO_NULL};
    double m_bearing = 0.0;
    double m_length = 0.0;
    zul_vector<geosect_Segment> m_segments;
};
