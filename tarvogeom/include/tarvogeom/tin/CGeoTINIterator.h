// Position questions on one TIN: elevations with slopes, the triangle under a position,
// sections along a line and selection by tapping. Walks from the triangle of its last
// answer, so a stream of nearby positions costs a few triangle steps each.
#pragma once

#include <cstdint>

#include "baseutil/zul_memory.h"
#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/CGeoPoint.h"
#include "tarvogeom/geom/CGeoSection.h"
#include "tarvogeom/tin/geotin_types.h"

class CGeoTIN;

// Where a section line meets a side of a hole, region or outline.
struct geotin_Intercept {
    double station;
    double elevation;
    uint32_t edge;
    uint32_t overlap;
};

class CGeoTINIterator {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoTINIterator() = default;
    CGeoTINIterator(CGeoTIN* surface, double additionalOffset);
    CGeoTINIterator(const CGeoTINIterator&) = default;
    CGeoTINIterator& operator=(const CGeoTINIterator&) = default;
    virtual ~CGeoTINIterator() = default;

    void Set(CGeoTIN* surface);
    CGeoTIN* Surface() const { return m_surface; }
    double AdditionalOffset() const { return m_additionalOffset; }
    void SetAdditionalOffset(double offset) { m_additionalOffset = offset; }

    void FastIntersection(CGeoPoint& position, double direction, CGeoPoint& result, double& slopeAlong,
                          double& slopeAcross, bool useTolerance, double tolerance);
    double Elevation(CGeoPoint& position, unsigned long* triangle, bool useTolerance, double tolerance);
    double RobustElevation(CGeoPoint& position);
    unsigned long Triangle(CGeoPoint& position);
    void FastSection(CGeoSection& section);
    void RobustSection(CGeoSection& section);
    void SelectEntity(geo_nee& position, double tolerance);
    void SelectTriangle(geo_nee& position, int toggle);

    int NumberOfIntercepts() const { return static_cast<int>(m_intercepts.size()); }
    const geotin_Intercept& NthIntercept(int n) const { return m_intercepts[n]; }

protected:
    unsigned long FindNextTriangle(unsigned long triangle, unsigned long vertex, double bearing);
    void BuildPolygonIntercepts(CGeoLine& line);
    geotin_Triangle* m_current = nullptr;

private:
    unsigned long CurrentIndex() const;
    unsigned long OutlineEdgeWithin(CGeoPoint& position, double tolerance) const;
    bool Holds(uint32_t triangle, const geo_nee& p, bool useTolerance, double tolerance) const;
    uint32_t Scan(const geo_nee& p, bool useTolerance, double tolerance) const;
    uint32_t Locate(const geo_nee& p, bool useTolerance, double tolerance) const;
    // Plane elevation of triangle t at (north, east), the offset included.
    double PlaneZ(uint32_t t, double north, double east) const;
    void Section(CGeoSection& section, bool robust);

    CGeoTIN* m_surface = nullptr;
    double m_additionalOffset = 0.0;
    CGeoPoint m_lastPosition;
    zul_vector<geotin_Intercept> m_intercepts;
};
