#include <cstring>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tin_private.h"

int CGeoTIN::AddPoints(unsigned long count, const geo_nee* input, geotin_Error* error, unsigned short flags) {
    if (count == 0 || !input) {
        if (error) *error = GEOTIN_InvalidInput;
        return 0;
    }
    void* block = points;
    if (!GrowArray(block, pointCount + count, sizeof(geotin_Point))) {
        if (error) *error = GEOTIN_OutOfMemory;
        return 0;
    }
    points = static_cast<geotin_Point*>(block);
    MakePointIndex();
    for (unsigned long i = 0; i < count; ++i) {
        if (flags == 1 && pointIndex->FindClosest(input[i], 0.0, &CGeoTIN::UsablePoint, this, 0) != GEOQT_NONE)
            continue;
        points[pointCount] = {input[i].north, input[i].east, input[i].elevation, flags};
        pointIndex->AddPoints(pointCount++, 1);
    }
    block = points;
    if (GrowArray(block, pointCount, sizeof(geotin_Point))) points = static_cast<geotin_Point*>(block);
    MaxMinNEE();
    if (error) *error = GEOTIN_NoError;
    return 1;
}

unsigned long CGeoTIN::AddUniquePoint(const geo_nee& point, double tolerance) {
    if (pointIndex) {
        const unsigned long found = pointIndex->FindClosest(point, tolerance, &CGeoTIN::UsablePoint, this, 0);
        if (found != GEOQT_NONE) return found;
    }
    AddPoints(1, &point, nullptr, 1);
    return pointIndex ? pointIndex->FindClosest(point, tolerance, &CGeoTIN::UsablePoint, this, 0) : GEOQT_NONE;
}

int CGeoTIN::AddSegment(unsigned long first, unsigned long second, geotin_SegmentMarker marker) {
    if (first >= pointCount || second >= pointCount) return 0;
    void* block = segments;
    if (!GrowArray(block, segmentCount + 1, sizeof(geotin_LineSegment))) return 0;
    segments = static_cast<geotin_LineSegment*>(block);
    segments[segmentCount++] = {static_cast<uint32_t>(first), static_cast<uint32_t>(second), marker};
    return 1;
}

int CGeoTIN::AddBreakLine(unsigned long count, const geo_nee* vertices) {
    if (count < 2) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return 0;
    }
    if (!vertices || !AddPoints(count, vertices, nullptr, 1)) return 0;
    zul_vector<unsigned long> index(count);
    for (unsigned long i = 0; i < count; ++i) {
        index[i] = pointIndex->FindClosest(vertices[i], 0.0, &CGeoTIN::UsablePoint, this, 0);
        if (index[i] == GEOQT_NONE) zul_AssertFailed(kGeoTIN, __LINE__);
    }
    for (unsigned long i = 0; i + 1 < count; ++i)
        if (!AddSegment(index[i], index[i + 1], GEOTIN_BreakLineSegment)) break;
    return 1;
}

void CGeoTIN::DeletePoints(zul_templ::CZulArray<unsigned long, unsigned long&>& indices) {
    for (int i = 0; i < indices.GetSize(); ++i)
        if (indices[i] < pointCount) points[indices[i]].flags |= GEOTIN_PointDeleted;
    if (triangleCount) return;
    zul_vector<uint32_t> renumbered(pointCount, GEOTIN_NONE);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < pointCount; ++i) {
        if (points[i].flags & GEOTIN_PointDeleted) continue;
        renumbered[i] = kept;
        points[kept++] = points[i];
    }
    pointCount = kept;
    // What refers to points follows them: a segment that lost an end goes, a polygon loses
    // the vertex, and one left with fewer than three keeps only its seed.
    auto map = [&renumbered](uint32_t p) { return p < renumbered.size() ? renumbered[p] : GEOTIN_NONE; };
    uint32_t segmentsKept = 0;
    for (uint32_t s = 0; s < segmentCount; ++s) {
        const uint32_t a = map(segments[s].p1), b = map(segments[s].p2);
        if (a == GEOTIN_NONE || b == GEOTIN_NONE) continue;
        segments[segmentsKept++] = {a, b, segments[s].marker};
    }
    segmentCount = segmentsKept;
    for (geotin_Polygon* array : {holes, regions, boundaries}) {
        const uint32_t count = array == holes ? holeCount : array == regions ? regionCount : boundaryCount;
        for (uint32_t i = 0; array && i < count; ++i) {
            geotin_Polygon& polygon = array[i];
            FreePolygon(polygon, false);
            uint32_t left = 0;
            for (uint32_t v = 0; polygon.vertices && v < polygon.numVertices; ++v)
                if (map(polygon.vertices[v]) != GEOTIN_NONE) polygon.vertices[left++] = map(polygon.vertices[v]);
            polygon.numVertices = left;
            if (left < 3) FreePolygon(polygon, true);
        }
    }
    void* block = points;
    if (GrowArray(block, pointCount, sizeof(geotin_Point))) points = static_cast<geotin_Point*>(block);
    delete pointIndex;
    pointIndex = nullptr;
    MakePointIndex();
    pointIndex->AddPoints(0, pointCount);
    MaxMinNEE();
}

void CGeoTIN::DeleteTriangles(zul_templ::CZulArray<unsigned long, const unsigned long&>& indices) {
    bool deleted = false;
    for (int i = 0; i < indices.GetSize(); ++i) {
        const unsigned long n = indices[i];
        if (n >= triangleCount || (triangles[n].flags & GEOTIN_TriangleDeleted)) continue;
        geotin_Triangle& t = triangles[n];
        t.flags = static_cast<uint16_t>((t.flags & ~GEOTIN_TriangleSelected) | GEOTIN_TriangleDeleted);
        for (int k = 0; k < 3; ++k) {
            if (t.e[k] >= edgeCount) continue;
            geotin_Edge& e = edges[t.e[k]];
            if (e.flags & GEOTIN_EdgeBoundary) e.flags = 0;
            else if (e.flags & GEOTIN_EdgeInterior)
                e.flags = static_cast<uint16_t>((e.flags & ~GEOTIN_EdgeInterior) | GEOTIN_EdgeBoundary);
        }
        if (t.v[0] != GEOTIN_NONE) {
            const geo_nee a = Nee(t.v[0]), b = Nee(t.v[1]), c = Nee(t.v[2]);
            area -= geo_triangle_area(a, b, c);
            area3D -= geo_triangle_area3D(a, b, c);
        }
        deleted = true;
    }
    if (deleted) {
        RebuildTinQuadTree();
        contoursRebuild = 1;
        BuildContours(contourInterval, contourOffset, true);
    }
    modified = 1;
    centroid = geo_null_nee();
}

void CGeoTIN::DeleteSelectedTriangles() {
    zul_templ::CZulArray<unsigned long, const unsigned long&> list;
    for (unsigned long t : selectedTriangles) list.Add(t);
    DeleteTriangles(list);
    UpdateAllBoundaries();
    selectedTriangles.clear();
}

void CGeoTIN::UpdatePointReferences(unsigned long point) {
    for (uint32_t i = 0; i < triangleCount; ++i) {
        geotin_Triangle& t = triangles[i];
        if (t.v[0] == GEOTIN_NONE) continue;
        if (t.v[0] == point || t.v[1] == point || t.v[2] == point) UpdatePlaneEquation(&t);
    }
    SetRebuildFlags();
}
