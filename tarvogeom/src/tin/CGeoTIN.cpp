#include "tarvogeom/tin/CGeoTIN.h"

#include <cstring>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tin_private.h"

CGeoTIN::CGeoTIN() {
    std::strncpy(signature, kTinSignature, sizeof(signature) - 1);
    tinQuadTree = new TinQuadTree(512);
    Reset();
    MakePointIndex();
    contourInterval = 100.0;
    contourOffset = 0.0;
    convexHull = false;
}

CGeoTIN::CGeoTIN(const CGeoTIN& source) : CGeoTIN() { *this = source; }

CGeoTIN::~CGeoTIN() {
    Reset();
    delete tinQuadTree;
}

bool CGeoTIN::GrowArray(void*& block, size_t count, size_t size) {
    if (count == 0) {
        zul_free(block);
        block = nullptr;
        return true;
    }
    void* grown = zul_realloc(block, count * size);
    if (!grown) return false;
    block = grown;
    return true;
}

bool CGeoTIN::MakePointIndex() {
    if (!pointIndex) pointIndex = new CGeoQuadTree(64, &CGeoTIN::PointCallback, this);
    return pointIndex != nullptr;
}

int CGeoTIN::PointCallback(unsigned long index, geo_nee& out, void* self) {
    const CGeoTIN* tin = static_cast<const CGeoTIN*>(self);
    if (index >= tin->pointCount) return 0;
    out = tin->Nee(static_cast<uint32_t>(index));
    return 1;
}

int CGeoTIN::UsablePoint(unsigned long index, void* self) {
    const CGeoTIN* tin = static_cast<const CGeoTIN*>(self);
    if (index >= tin->pointCount) return 0;
    const uint16_t flags = tin->points[index].flags;
    return (flags & GEOTIN_PointInUse) && !(flags & GEOTIN_PointDeleted) ? 1 : 0;
}

void CGeoTIN::FreePolygon(geotin_Polygon& polygon, bool vertexList) {
    zul_free(polygon.edges);
    polygon.edges = nullptr;
    if (vertexList) {
        zul_free(polygon.vertices);
        polygon.vertices = nullptr;
        polygon.numVertices = 0;
    }
}

void CGeoTIN::FreePolygons(geotin_Polygon*& array, uint32_t& count) {
    for (uint32_t i = 0; array && i < count; ++i) FreePolygon(array[i], true);
    zul_free(array);
    array = nullptr;
    count = 0;
}

void CGeoTIN::FreeCrossings() {
    for (uint32_t i = 0; edges && i < edgeCount; ++i) {
        zul_free(edges[i].crossings);
        edges[i].crossings = nullptr;
        edges[i].numCrossings = 0;
    }
}

void CGeoTIN::SetRebuildFlags() {
    contoursRebuild = 1;
    gridRebuild = 1;
    sectionsRebuild = 1;
}

void CGeoTIN::resetTriangulation() {
    FreeCrossings();
    zul_free(edges);
    edges = nullptr;
    zul_free(triangles);
    triangles = nullptr;
    for (uint32_t i = 0; holes && i < holeCount; ++i) FreePolygon(holes[i], false);
    for (uint32_t i = 0; regions && i < regionCount; ++i) FreePolygon(regions[i], false);
    FreePolygons(boundaries, boundaryCount);
    tinQuadTree->Reset(nullptr);
    zul_free(gridPoints);
    gridPoints = nullptr;
    sections.clear();
    SetRebuildFlags();
    triangleCount = 0;
    edgeCount = 0;
    gridPointCount = 0;
    selectedPoints.clear();
    selectedEdges.clear();
    selectedTriangles.clear();
    area = 0.0;
    area3D = 0.0;
    modified = 0;
}

void CGeoTIN::Reset() {
    resetTriangulation();
    zul_free(points);
    points = nullptr;
    delete pointIndex;
    pointIndex = nullptr;
    zul_free(segments);
    segments = nullptr;
    FreePolygons(holes, holeCount);
    FreePolygons(regions, regionCount);
    maxNorthing = maxEasting = maxElevation = -1e308;
    minNorthing = minEasting = minElevation = 1e308;
    centroid = geo_null_nee();
    pointCount = 0;
    segmentCount = 0;
    gridPointCount = 0;
    steinerCount = 0;
    modified = 0;
}

namespace {

// A copy of count records of the source block, or null (also for none).
template <class T>
bool CopyBlock(T*& target, const T* source, size_t count) {
    target = nullptr;
    if (!source || count == 0) return true;
    target = static_cast<T*>(zul_malloc(count * sizeof(T)));
    if (!target) return false;
    std::memcpy(target, source, count * sizeof(T));
    return true;
}

bool CopyPolygonLists(geotin_Polygon* polygons, uint32_t count) {
    bool ok = true;
    for (uint32_t i = 0; polygons && i < count; ++i) {
        geotin_Polygon& p = polygons[i];
        const uint32_t* vertices = p.vertices;
        const uint32_t* edgeList = p.edges;
        p.vertices = nullptr;
        p.edges = nullptr;
        if (ok) ok = CopyBlock(p.vertices, vertices, p.numVertices) && CopyBlock(p.edges, edgeList, p.numVertices);
    }
    return ok;
}

} // namespace

CGeoTIN& CGeoTIN::operator=(const CGeoTIN& source) {
    if (this == &source) return *this;
    Reset();
    bool ok = CopyBlock(points, source.points, source.pointCount) &&
              CopyBlock(triangles, source.triangles, source.triangleCount) &&
              CopyBlock(edges, source.edges, source.edgeCount) && CopyBlock(holes, source.holes, source.holeCount) &&
              CopyBlock(regions, source.regions, source.regionCount) &&
              CopyBlock(segments, source.segments, source.segmentCount) &&
              CopyBlock(gridPoints, source.gridPoints, source.gridPointCount) &&
              CopyBlock(boundaries, source.boundaries, source.boundaryCount);
    if (ok) {
        pointCount = source.points ? source.pointCount : 0;
        triangleCount = source.triangles ? source.triangleCount : 0;
        holeCount = source.holes ? source.holeCount : 0;
        regionCount = source.regions ? source.regionCount : 0;
        segmentCount = source.segments ? source.segmentCount : 0;
        gridPointCount = source.gridPoints ? source.gridPointCount : 0;
        boundaryCount = source.boundaries ? source.boundaryCount : 0;
        // The copied edges still point at the source's crossings until each gets its own.
        edgeCount = source.edges ? source.edgeCount : 0;
        for (uint32_t i = 0; i < edgeCount; ++i) {
            const ContourCrossing* crossings = edges[i].crossings;
            edges[i].crossings = nullptr;
            if (ok && !CopyBlock(edges[i].crossings, crossings, edges[i].numCrossings)) ok = false;
            if (!edges[i].crossings) edges[i].numCrossings = 0;
        }
        ok = CopyPolygonLists(holes, holeCount) && ok;
        ok = CopyPolygonLists(regions, regionCount) && ok;
        ok = CopyPolygonLists(boundaries, boundaryCount) && ok;
    } else {
        // Counts stay 0, so Reset frees exactly the blocks that were made.
        zul_free(points), zul_free(triangles), zul_free(edges), zul_free(holes);
        zul_free(regions), zul_free(segments), zul_free(gridPoints), zul_free(boundaries);
        points = nullptr, triangles = nullptr, edges = nullptr, holes = nullptr;
        regions = nullptr, segments = nullptr, gridPoints = nullptr, boundaries = nullptr;
    }
    if (!ok) {
        Reset();
        return *this;
    }
    tinQuadTree->Clone(this, *source.tinQuadTree);
    MakePointIndex();
    if (source.pointIndex) *pointIndex = *source.pointIndex;
    else pointIndex->AddPoints(0, pointCount);
    MaxMinNEE();
    area = source.area;
    area3D = source.area3D;
    contourInterval = source.contourInterval;
    contourOffset = source.contourOffset;
    contoursRebuild = source.contoursRebuild;
    gridRebuild = source.gridRebuild;
    // Sections are not copied, so they must always be built again.
    sectionsRebuild = 1;
    contourBase = source.contourBase;
    triangleColor = source.triangleColor;
    contourColor = source.contourColor;
    segmentColor = source.segmentColor;
    name = source.name;
    filePath = source.filePath;
    modified = 1;
    return *this;
}

int CGeoTIN::GetNEE(unsigned long i, geo_nee& out) const {
    if (i >= pointCount || !points) return 0;
    out = Nee(static_cast<uint32_t>(i));
    return 1;
}

int CGeoTIN::GetEdge(unsigned long i, unsigned long& p, unsigned long& q, unsigned short& flags) const {
    if (i >= edgeCount || !points || !edges) return 0;
    p = edges[i].p1;
    q = edges[i].p2;
    flags = edges[i].flags;
    return 1;
}

int CGeoTIN::GetSegment(unsigned long i, unsigned long& p, unsigned long& q) const {
    if (i >= segmentCount || !points || !segments) return 0;
    p = segments[i].p1;
    q = segments[i].p2;
    return 1;
}

int CGeoTIN::GetTriangle(unsigned long i, unsigned long& e0, unsigned long& e1, unsigned long& e2, unsigned long& v0,
                         unsigned long& v1, unsigned long& v2) const {
    if (i >= triangleCount || !triangles || !points || (triangles[i].flags & GEOTIN_TriangleDeleted)) return 0;
    const geotin_Triangle& t = triangles[i];
    e0 = t.e[0], e1 = t.e[1], e2 = t.e[2];
    v0 = t.v[0], v1 = t.v[1], v2 = t.v[2];
    return 1;
}

void CGeoTIN::UpdatePlaneEquation(geotin_Triangle* t) {
    if (t->v[0] == GEOTIN_NONE) return;
    SetPlane(*t, Nee(t->v[0]), Nee(t->v[1]), Nee(t->v[2]));
}

void CGeoTIN::SetPlane(geotin_Triangle& t, const geo_nee& p0, const geo_nee& p1, const geo_nee& p2) {
    const double a =
        (p1.elevation - p2.elevation) * (p0.north - p1.north) - (p1.north - p2.north) * (p0.elevation - p1.elevation);
    const double b =
        (p1.east - p2.east) * (p0.elevation - p1.elevation) - (p1.elevation - p2.elevation) * (p0.east - p1.east);
    const double c = (p1.north - p2.north) * (p0.east - p1.east) - (p1.east - p2.east) * (p0.north - p1.north);
    t.a = static_cast<float>(a);
    t.b = static_cast<float>(b);
    t.c = static_cast<float>(c);
}

void CGeoTIN::MaxMinNEE() {
    maxNorthing = maxEasting = maxElevation = -1e308;
    minNorthing = minEasting = minElevation = 1e308;
    if (pointCount == 0 || !points || !pointIndex) return;
    maxNorthing = pointIndex->MaxNorthing();
    maxEasting = pointIndex->MaxEasting();
    maxElevation = pointIndex->MaxElevation();
    minNorthing = pointIndex->MinNorthing();
    minEasting = pointIndex->MinEasting();
    minElevation = pointIndex->MinElevation();
}

geo_nee& CGeoTIN::Centroid() {
    if (centroid.north != GEO_NULL && centroid.east != GEO_NULL && centroid.elevation != GEO_NULL && !modified)
        return centroid;
    centroid = {0.0, 0.0, 0.0};
    for (uint32_t i = 0; triangles && i < triangleCount; ++i) {
        const geotin_Triangle& t = triangles[i];
        if (t.v[0] == GEOTIN_NONE) continue;
        const geo_nee a = Nee(t.v[0]), b = Nee(t.v[1]), c = Nee(t.v[2]);
        const double w = geo_triangle_area(a, b, c) / area;
        centroid.north += w * ((a.north + b.north + c.north) * 0.3333333333333333);
        centroid.east += w * ((a.east + b.east + c.east) * 0.3333333333333333);
        centroid.elevation += w * ((a.elevation + b.elevation + c.elevation) * 0.3333333333333333);
    }
    return centroid;
}

void CGeoTIN::GridTransform(CGeo7PTrans& transformation) {
    if (pointCount == 0 || !points) return;
    delete pointIndex;
    pointIndex = nullptr;
    MakePointIndex();
    for (uint32_t i = 0; i < pointCount; ++i) {
        geo_nee p = Nee(i);
        transformation.Transform(p);
        points[i].north = p.north;
        points[i].east = p.east;
        points[i].elevation = p.elevation;
    }
    pointIndex->AddPoints(0, pointCount);
    MaxMinNEE();
    RebuildTinQuadTree();
    for (geotin_Polygon* array : {regions, holes, boundaries}) {
        const uint32_t count = array == regions ? regionCount : array == holes ? holeCount : boundaryCount;
        for (uint32_t i = 0; array && i < count; ++i) transformation.Transform(array[i].seed);
    }
    for (uint32_t i = 0; triangles && i < triangleCount; ++i) UpdatePlaneEquation(&triangles[i]);
    centroid = geo_null_nee();
    SetRebuildFlags();
    modified = 1;
}

void CGeoTIN::RebuildTinQuadTree() { tinQuadTree->Build(this); }

void CGeoTIN::AddTriangleAreas(const geotin_Triangle& t) {
    if (t.v[0] == GEOTIN_NONE || (t.flags & GEOTIN_TriangleDeleted)) return;
    AddTriangleAreas(Nee(t.v[0]), Nee(t.v[1]), Nee(t.v[2]));
}

void CGeoTIN::AddTriangleAreas(const geo_nee& a, const geo_nee& b, const geo_nee& c) {
    area += geo_triangle_area(a, b, c);
    area3D += geo_triangle_area3D(a, b, c);
}
