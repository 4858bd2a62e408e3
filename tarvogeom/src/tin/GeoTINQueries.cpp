#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/geo_planetests.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tin_private.h"

namespace {

struct PointFilter {
    const CGeoTIN* tin;
    unsigned short type;
};

int AcceptPoint(unsigned long index, void* data) {
    const PointFilter* filter = static_cast<const PointFilter*>(data);
    if (index >= filter->tin->NumberOfPoints()) return 0;
    const uint16_t flags = filter->tin->nthPoint(index).flags;
    if (flags & GEOTIN_PointDeleted) return 0;
    return filter->type == 1 ? (flags & GEOTIN_PointInUse) != 0 : flags != 0;
}

} // namespace

unsigned long CGeoTIN::ClosestPointWithinTolerance(CGeoPoint& position, double tolerance, unsigned short type) {
    if (pointCount == 0 || !pointIndex) return GEOQT_NONE;
    PointFilter filter{this, type};
    geo_nee at;
    return pointIndex->FindClosest(position.GetGrid(at), tolerance, &AcceptPoint, &filter, 0);
}

unsigned long CGeoTIN::ClosestLineWithinTolerance(CGeoPoint& position, double tolerance, geotin_SegmentMarker marker) {
    if (segmentCount == 0) return GEOQT_NONE;
    double best = tolerance;
    unsigned long result = GEOQT_NONE;
    for (uint32_t s = 0; s < segmentCount; ++s) {
        if (segments[s].marker != marker) continue;
        CGeoLine line(Nee(segments[s].p1), Nee(segments[s].p2));
        const double station = line.GridStation(position);
        // No station means the position is the segment's start: at distance 0.
        if (station != GEO_NULL && (station < 0.0 || station > line.GridHDistance())) continue;
        const double offset = station == GEO_NULL ? 0.0 : std::fabs(line.GridOffset(position));
        if (offset < best) {
            best = offset;
            result = s;
        }
    }
    return result;
}

unsigned long CGeoTIN::ClosestBdyWithinTolerance(CGeoPoint& position, double tolerance) {
    for (const geotin_Polygon* array :
         {static_cast<const geotin_Polygon*>(regions), static_cast<const geotin_Polygon*>(holes)}) {
        const uint32_t count = array == regions ? regionCount : holeCount;
        for (uint32_t i = 0; array && i < count; ++i) {
            const geotin_Polygon& polygon = array[i];
            if (!polygon.numVertices || !polygon.vertices || !polygon.edges) continue;
            for (uint32_t k = 0; k < polygon.numVertices; ++k) {
                const uint32_t e = polygon.edges[k];
                if (e >= edgeCount) continue;
                CGeoLine line(Nee(edges[e].p1), Nee(edges[e].p2));
                const double station = line.GridStation(position);
                if (station == GEO_NULL) return e; // at the side's first end point
                if (station < -tolerance || station > line.GridHDistance() + tolerance) continue;
                if (std::fabs(line.GridOffset(position)) <= tolerance) return e;
            }
        }
    }
    return GEOQT_NONE;
}

void CGeoTIN::PointsWithinPoly(const geo_nee* polygon, int count, zul_templ::CZulArray<unsigned long>& out,
                               unsigned short type) {
    out.RemoveAll();
    if (!pointIndex || !polygon || count <= 0) return;
    geo_nee low{1e308, 1e308, 0.0}, high{-1e308, -1e308, 0.0};
    for (int i = 0; i < count; ++i) {
        low.north = std::min(low.north, polygon[i].north);
        low.east = std::min(low.east, polygon[i].east);
        high.north = std::max(high.north, polygon[i].north);
        high.east = std::max(high.east, polygon[i].east);
    }
    PointFilter filter{this, type};
    zul_templ::CZulArray<unsigned long> candidates;
    pointIndex->FindAll(low, high, &AcceptPoint, &filter, candidates);
    for (int i = 0; i < candidates.GetSize(); ++i) {
        const geo_nee p = Nee(static_cast<uint32_t>(candidates[i]));
        if (geo_point_in_poly(count, polygon, &p)) out.Add(candidates[i]);
    }
}

void CGeoTIN::SelectVisibleTrisWithinPoly(const geo_nee* polygon, int count, int firstOnly) {
    if (!polygon || count <= 0) return;
    for (uint32_t i = 0; i < triangleCount; ++i) {
        geotin_Triangle& t = triangles[i];
        if ((t.flags & (GEOTIN_TriangleDeleted | GEOTIN_TriangleSelected)) || t.v[0] == GEOTIN_NONE) continue;
        if ((edges[t.e[0]].flags & GEOTIN_EdgeHidden) && (edges[t.e[1]].flags & GEOTIN_EdgeHidden) &&
            (edges[t.e[2]].flags & GEOTIN_EdgeHidden))
            continue;
        bool touched = false;
        for (int j = 0; j < 3 && !touched; ++j) {
            const geo_nee a = Nee(t.v[j]), b = Nee(t.v[(j + 1) % 3]);
            if (geo_point_in_poly(count, polygon, &a)) {
                touched = true;
                break;
            }
            for (int k = 0; k < count && !touched; ++k)
                touched = geo_lines_cross(a, b, polygon[k], polygon[(k + 1) % count]) != 0;
        }
        if (!touched) continue;
        selectedTriangles.push_back(i);
        t.flags |= GEOTIN_TriangleSelected;
        for (int k = 0; k < 3; ++k) edges[t.e[k]].flags |= GEOTIN_EdgeSelected;
        if (firstOnly) return;
    }
}

void CGeoTIN::ClearSelection() {
    for (unsigned long e : selectedEdges)
        if (e < edgeCount) edges[e].flags &= static_cast<uint16_t>(~GEOTIN_EdgeSelected);
    for (unsigned long p : selectedPoints)
        if (p < pointCount) points[p].flags &= static_cast<uint16_t>(~GEOTIN_PointSelected);
    for (unsigned long t : selectedTriangles) {
        if (t >= triangleCount) continue;
        triangles[t].flags &= static_cast<uint16_t>(~GEOTIN_TriangleSelected);
        for (int k = 0; k < 3; ++k)
            if (triangles[t].e[k] < edgeCount)
                edges[triangles[t].e[k]].flags &= static_cast<uint16_t>(~GEOTIN_EdgeSelected);
    }
    selectedPoints.clear();
    selectedEdges.clear();
    selectedTriangles.clear();
}

void CGeoTIN::ReplaceQuadTree(CGeoQuadTree* tree) {
    delete pointIndex;
    pointIndex = tree;
}
