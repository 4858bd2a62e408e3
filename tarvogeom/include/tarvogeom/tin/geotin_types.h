// The records a TIN keeps in its flat arrays, with their flag bits, and the error and
// segment-marker codes of the TIN operations.
#pragma once

#include <cstdint>

#include "tarvogeom/geom/geo_types.h"

// An absent point, edge or triangle index: all bits set.
inline constexpr uint32_t GEOTIN_NONE = 0xFFFFFFFFu;

enum geotin_PointFlag : uint16_t {
    GEOTIN_PointInUse = 1,
    GEOTIN_PointDeleted = 2,
    GEOTIN_PointSelected = 4,
    GEOTIN_PointBoundary = 8,
    GEOTIN_PointSteiner = 16
};

enum geotin_EdgeFlag : uint16_t {
    GEOTIN_EdgeBoundary = 1,
    GEOTIN_EdgeInterior = 2,
    GEOTIN_EdgeBreakLine = 4,
    GEOTIN_EdgeSelected = 8,
    GEOTIN_EdgeHidden = 32
};

enum geotin_TriangleFlag : uint16_t { GEOTIN_TriangleDeleted = 1, GEOTIN_TriangleSelected = 2 };

enum geotin_SegmentMarker : int32_t {
    GEOTIN_ExcludedSegment = 99,
    GEOTIN_HoleSegment = 100,
    GEOTIN_RegionSegment = 101,
    GEOTIN_BreakLineSegment = 102,
    GEOTIN_InactiveSegment = 103
};

enum geotin_Error : int32_t {
    GEOTIN_NoError = 0,
    GEOTIN_InvalidInput = 1,
    GEOTIN_FileReadError = 2,
    GEOTIN_FileWriteError = 3,
    GEOTIN_OutOfMemory = 4,
    GEOTIN_Cancelled = 5,
    GEOTIN_TriangulatorPrecision = 6,
    GEOTIN_TriangulatorInput = 7,
    GEOTIN_TriangulatorError3 = 8,
    GEOTIN_TriangulatorError4 = 9,
    GEOTIN_TriangulatorDeleteVertex = 10,
    GEOTIN_TriangulatorFindDirection = 11,
    GEOTIN_TriangulatorSegmentIntersection = 12,
    GEOTIN_TriangulatorConformingEdge = 13,
    GEOTIN_TriangulatorInsertSegment = 14,
    GEOTIN_TriangulatorRepairSegments = 15,
    GEOTIN_TriangulatorFlip = 16,
    GEOTIN_CrossingFailed = 18
};

// Northing, easting and elevation come first so that they can be handed out as a geo_nee.
struct geotin_Point {
    double north;
    double east;
    double elevation;
    uint16_t flags;
};

struct ContourCrossing {
    double north;
    double east;
    int16_t index;
};

struct geotin_Edge {
    uint32_t p1;
    uint32_t p2;
    uint32_t t1;
    uint32_t t2;
    ContourCrossing* crossings; // owned, null when none
    uint16_t numCrossings;
    uint16_t flags;
};

// Edge slot i of a triangle made by a full triangulation is the side from vertex i to
// vertex (i + 1) mod 3. A first vertex of GEOTIN_NONE marks an unused slot.
struct geotin_Triangle {
    uint32_t v[3];
    uint32_t e[3];
    float a;
    float b;
    float c;
    uint16_t flags;
};

struct geotin_LineSegment {
    uint32_t p1;
    uint32_t p2;
    geotin_SegmentMarker marker;
};

// Holes, regions and boundaries. The vertex ring closes from the last vertex to the first;
// the edge list has one TIN edge per side once it is known.
struct geotin_Polygon {
    geo_nee seed;
    uint32_t numVertices;
    uint32_t* vertices; // owned
    uint32_t* edges;    // owned, null until filled
    uint8_t inner;      // holes 1, regions 0; boundaries: 1 an inner ring, 0 an outer ring
};

// Neighbour opposite vertex 0, 1 and 2.
struct geotin_TriNeighbours {
    uint32_t t[3];
};
