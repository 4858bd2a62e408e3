// The triangulator the TIN hands its points and constraints to: a constrained Delaunay
// triangulation with holes, optional quality refinement, a progress cell and failure codes.
#pragma once

#include <atomic>
#include <cstdint>

#include "baseutil/zul_memory.h"

struct geotin_TriangulateIO {
    zul_vector<double> pointList;       // x (easting), y (northing) per point
    zul_vector<double> pointAttributes; // one per point: the elevation
    zul_vector<int> pointMarkers;
    int numberOfPoints = 0;
    int numberOfPointAttributes = 0;
    zul_vector<int> triangleList; // three corners per triangle, counter-clockwise
    zul_vector<int> neighborList; // the neighbour opposite each corner, -1 none
    // With it, per triangle: two bits per corner, the neighbour's own corner opposite the side they share.
    zul_vector<uint8_t> neighborCorners;
    int numberOfTriangles = 0;
    int numberOfCorners = 3;
    zul_vector<int> segmentList;
    zul_vector<int> segmentMarkers;
    int numberOfSegments = 0;
    zul_vector<double> holeList; // x, y per hole seed
    int numberOfHoles = 0;
    zul_vector<double> regionList; // x, y, attribute, area per region
    int numberOfRegions = 0;
    // Output: every finite face of the triangulation was kept (nothing carved), so the
    // triangles cover the convex hull in one piece.
    bool allFacesKept = false;

    void Clear() { *this = geotin_TriangulateIO(); }
};

// Switches: "j" keep only vertices of kept triangles, "p" segments and holes, "c" keep the
// convex hull, "n" neighbours, "z" from zero, "Q" quiet, "S" no Steiner points, "Y" none on
// boundary segments, "a<area>", "q<angle degrees>", "i" incremental.
// Returns 0, or a failure code: 1 precision, 2 bad input or stopped through the progress cell.
// Input points carry their marker through; points the triangulator adds carry marker 0.
int geotin_triangulate(const wchar_t* switches, geotin_TriangulateIO* in, geotin_TriangulateIO* out, void* voronoi,
                       std::atomic<int>* progress);
