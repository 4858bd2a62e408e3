// Small surfaces the TIN tests build on, and access to the TIN's protected steps.
#pragma once

#include <vector>

#include "tarvogeom/tin/CGeoTIN.h"

class TestTIN : public CGeoTIN {
public:
    using CGeoTIN::BuildTriangleEdges;
    using CGeoTIN::findInvalidTriangles;
    using CGeoTIN::getConnectedRegions;
    using CGeoTIN::isAllInLine;
    using CGeoTIN::isNeedEdgeSwap;
    using CGeoTIN::isPointInside;
    using CGeoTIN::MarkBoundaryPoints;
    using CGeoTIN::RebuildTinQuadTree;
    using CGeoTIN::setEdgesForPolygons;
    using CGeoTIN::updateHolesAndRegions;
    using CGeoTIN::UpdatePlaneEquation;
};

inline void AddAll(CGeoTIN& tin, const std::vector<geo_nee>& points, unsigned short flags = 1) {
    tin.AddPoints(static_cast<unsigned long>(points.size()), points.data(), nullptr, flags);
}

// The unit square (N, E): (0,0), (0,1), (1,1), (1,0).
inline std::vector<geo_nee> UnitSquare() { return {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}; }

// A 4 x 4 grid of points one unit apart with a gentle slope, no four of them on a circle
// thanks to a small skew.
inline std::vector<geo_nee> SkewedGrid(int n = 4) {
    std::vector<geo_nee> points;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) points.push_back({i + 0.013 * j * j, j + 0.021 * i * i, 10.0 + 0.5 * i + 0.25 * j});
    return points;
}

// Breaklines along the outline of the 4 x 4 skewed grid, so that it triangulates without
// the convex-hull option.
inline void FenceSkewedGrid(CGeoTIN& tin) {
    for (unsigned long s : {0ul, 1ul, 2ul}) tin.AddSegment(s, s + 1, GEOTIN_BreakLineSegment);
    for (unsigned long s : {3ul, 7ul, 11ul}) tin.AddSegment(s, s + 4, GEOTIN_BreakLineSegment);
    for (unsigned long s : {15ul, 14ul, 13ul}) tin.AddSegment(s, s - 1, GEOTIN_BreakLineSegment);
    for (unsigned long s : {12ul, 8ul, 4ul}) tin.AddSegment(s, s - 4, GEOTIN_BreakLineSegment);
}

// The 4 x 4 skewed grid with its middle cell (points 5, 6, 10, 9) a hole.
inline void SkewedGridWithHole(CGeoTIN& tin) {
    AddAll(tin, SkewedGrid());
    const unsigned long ring[] = {5, 6, 10, 9};
    tin.CreateHole(4, ring);
}
