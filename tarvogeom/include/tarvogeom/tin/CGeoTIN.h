// The triangulated surface: points with their constraints (segments, holes, regions,
// boundaries) and, once triangulated, triangles, edges, planes, contours and indexes.
#pragma once

#include <atomic>
#include <cstdint>

#include "baseutil/zul_memory.h"
#include "tarvogeom/geom/CGeoPoint.h"
#include "tarvogeom/geom/CGeoPointArray.h"
#include "tarvogeom/geom/CGeoSection.h"
#include "tarvogeom/geom/CGeoPolyLine.h"
#include "tarvogeom/index/CGeoQuadTree.h"
#include "tarvogeom/road/CGeoSurfaceImpl.h"
#include "tarvogeom/tin/TinQuadTree.h"
#include "tarvogeom/tin/geotin_types.h"

class CGeo7PTrans;
// The caller's progress display: the range, the position and one step forward.
class CGeoProgressCtrl {
public:
    virtual ~CGeoProgressCtrl() = default;
    virtual void SetRange(int low, int high) = 0;
    virtual void SetPos(int position) = 0;
    virtual void StepIt() = 0;
};
class CGeoTINIterator;

using geotin_Progress = int (*)(void* context, double percent);

// Flag bits of CGeoTIN::Triangulate.
enum geotin_TriangulationFlag : uint16_t {
    GEOTIN_TriSteiner = 1,
    GEOTIN_TriConvexHull = 2,
    GEOTIN_TriSteinerOnly = 4,
    GEOTIN_TriBoundarySteiner = 8,
    GEOTIN_TriQuality = 16,
    GEOTIN_TriMaxArea = 32,
    GEOTIN_TriPlain = 64,
    GEOTIN_TriIncremental = 128
};

// Static heap functions over the program's one heap; nothing here is memory-mapped.
class CGeoTinMemoryHeap {
public:
    static void* Alloc(size_t size) { return zul_malloc(size); }
    static void* MmapAlloc(size_t size) { return zul_malloc(size); }
    static void* ReAlloc(void* block, size_t size) { return zul_realloc(block, size); }
    static void* MmapReAlloc(void* block, size_t size) { return zul_realloc(block, size); }
    static void Free(void* block) { zul_free(block); }
    static void MmapFree(void* block) { zul_free(block); }
    static void* operator new(size_t size) { return tarvogeom_detail::HeapAlloc(size); }
    static void* operator new(size_t size, const char*, int) { return tarvogeom_detail::HeapAlloc(size); }
    static void operator delete(void* block) noexcept { zul_free(block); }
    static void operator delete(void* block, const char*, int) noexcept { zul_free(block); }
};

class CGeoAbstractAllocator {
public:
    virtual ~CGeoAbstractAllocator() = default;
    virtual void* Alloc(size_t size) = 0;
    virtual void Free(void* block) = 0;
};

class CGeoTinMemoryHeapAllocator : public CGeoAbstractAllocator {
public:
    TARVOGEOM_HEAP_OPERATORS
    void* Alloc(size_t size) override { return CGeoTinMemoryHeap::Alloc(size); }
    void Free(void* block) override { CGeoTinMemoryHeap::Free(block); }
};

// What one point insertion changed: the value each edge or triangle had before its first
// change, in the order of first change.
template <class T>
struct ModifiedItems {
    zul_vector<bool> recorded;
    zul_vector<int> indices;
    zul_vector<T> values;
    explicit ModifiedItems(size_t count) : recorded(count, false) {}
    void Record(int index, const T& value) {
        if (static_cast<size_t>(index) >= recorded.size()) recorded.resize(static_cast<size_t>(index) + 1, false);
        if (recorded[index]) return;
        recorded[index] = true;
        indices.push_back(index);
        values.push_back(value);
    }
};

struct EdgeCandidate {
    int edge;
    int version;
};

class CGeoTIN : public CGeoSurfaceImpl {
    friend class CGeoTINIterator;

public:
    TARVOGEOM_HEAP_OPERATORS
    static void* operator new(size_t, void* where) noexcept { return where; }

    CGeoTIN();
    CGeoTIN(const CGeoTIN& source);
    CGeoTIN& operator=(const CGeoTIN& source);
    ~CGeoTIN() override;

    // Surface kind
    geosurf_SurfaceType GetSurfaceType() override { return geosurf_TIN; }
    const wchar_t* GetFileExtension() override { return L"TN3"; }
    void Reset() override;
    void GridTransform(CGeo7PTrans& transformation) override;
    int IsAUsefulSurface() const override { return triangleCount > 0 ? 1 : 0; }
    virtual int Read(const wchar_t* path, geotin_Error* error, geotin_Progress progress, void* context);
    int Write(const wchar_t* path, geotin_Error* error, geotin_Progress progress, void* context);

    // Counts, extents and records
    unsigned long NumberOfPoints() const { return pointCount; }
    unsigned long NumberOfTriangles() const { return triangleCount; }
    unsigned long NumberOfEdges() const { return edgeCount; }
    unsigned long NumberOfLineSegments() const { return segmentCount; }
    unsigned long NumberOfHoles() const { return holeCount; }
    unsigned long NumberOfRegions() const { return regionCount; }
    unsigned long NumberOfSteinerPoints() const { return steinerCount; }
    unsigned long NumberOfBoundaries() const { return boundaryCount; }
    double Area() const { return area; }
    double Area3D() const { return area3D; }
    double MaxNorthing() const { return maxNorthing; }
    double MaxEasting() const { return maxEasting; }
    double MaxElevation() const { return maxElevation; }
    double MinNorthing() const { return minNorthing; }
    double MinEasting() const { return minEasting; }
    double MinElevation() const { return minElevation; }
    const geotin_Point& nthPoint(unsigned long i) const { return points[i]; }
    geotin_Point* NthPoint(unsigned long i) { return &points[i]; }
    const geotin_Triangle& nthTriangle(unsigned long i) const { return triangles[i]; }
    geotin_Triangle* NthTriangle(unsigned long i) { return &triangles[i]; }
    const geotin_Edge& nthEdge(unsigned long i) const { return edges[i]; }
    geotin_Edge* NthEdge(unsigned long i) { return &edges[i]; }
    geotin_LineSegment* NthSegment(unsigned long i) { return &segments[i]; }
    geotin_Polygon* NthHole(unsigned long i) { return &holes[i]; }
    geotin_Polygon* NthRegion(unsigned long i) { return &regions[i]; }
    geotin_Polygon* NthBoundary(unsigned long i) { return &boundaries[i]; }
    TinQuadTree* GetTinQuadTree() { return tinQuadTree; }
    const CGeoQuadTree* GetPointIndex() const { return pointIndex; }
    unsigned long NumberOfGridPoints() const { return gridPointCount; }
    unsigned long NumberOfSections() const { return static_cast<unsigned long>(sections.size()); }
    CGeoSection* Section(unsigned long i) { return &sections[i]; }
    geo_nee* GridPoint(unsigned long i) { return &gridPoints[i]; }
    unsigned long TriangleColor() const { return triangleColor; }
    unsigned long ContourColor() const { return contourColor; }
    unsigned long SegmentColor() const { return segmentColor; }
    void SetTriangleColor(unsigned long colour) { triangleColor = static_cast<uint32_t>(colour); }
    void SetContourColor(unsigned long colour) { contourColor = static_cast<uint32_t>(colour); }
    void SetSegmentColor(unsigned long colour) { segmentColor = static_cast<uint32_t>(colour); }
    int IsModified() const { return modified; }
    void SetModifiedFlag(int flag) { modified = flag; }
    bool ConvexHullFlag() const { return convexHull; }
    const char* Signature() const { return signature; }
    unsigned long ClosestPoint(CGeoPoint& point) { return ClosestPointWithinTolerance(point, 1e308, 1); }

    int GetNEE(unsigned long i, geo_nee& out) const;
    int GetEdge(unsigned long i, unsigned long& p, unsigned long& q, unsigned short& flags) const;
    int GetSegment(unsigned long i, unsigned long& p, unsigned long& q) const;
    int GetTriangle(unsigned long i, unsigned long& e0, unsigned long& e1, unsigned long& e2, unsigned long& v0,
                    unsigned long& v1, unsigned long& v2) const;
    geo_nee& Centroid();

    // Triangulation. The progress cell is shared with the caller's other thread: the
    // triangulator writes 0 to 99 there, and a value above 99 written by the caller stops it.
    int Triangulate(unsigned short flags, double minimumAngle, double maximumArea, geotin_Error* error,
                    std::atomic<int>* progress);
    int SetTINData(const double* points, int pointCount, const int* triangles, int triangleCount, const int* lines,
                   int lineCount, geotin_Progress progress, void* context, geotin_Error* error);
    int CreateTriangles(unsigned long triangleCount, const geo_nee* corners, geotin_Progress progress, void* context,
                        geotin_Error* error, double tolerance);
    // The triangulator's switch string for the flags, as the facade reads it.
    static zul_text::CZulStringT<wchar_t> SwitchString(unsigned short flags, double minimumAngle, double maximumArea);

    // Contours
    void BuildContours(double interval, double offset, bool indexed);
    short GetNextContourIndex(double elevation) const;
    unsigned short NumberOfContourPts(unsigned long edge) const;
    short GetContourPt(unsigned long edge, unsigned short k, geo_nee& point) const;
    double GetContourIndexElevation(short index) const { return index * contourInterval + contourBase; }
    double ContourInterval() const { return contourInterval; }
    double ContourOffset() const { return contourOffset; }
    int ContoursNeedRebuilding() const { return contoursRebuild; }
    int GridNeedsRebuilding() const { return gridRebuild; }
    int SectionsNeedRebuilding() const { return sectionsRebuild; }
    // Replaces the free-memory query of contour building (null restores the system's).
    static void SetMemoryStatusQuery(uint64_t (*query)());

    // Editing
    int AddPoints(unsigned long count, const geo_nee* points, geotin_Error* error, unsigned short flags);
    unsigned long AddUniquePoint(const geo_nee& point, double tolerance);
    int AddSegment(unsigned long first, unsigned long second, geotin_SegmentMarker marker);
    int AddBreakLine(unsigned long count, const geo_nee* vertices);
    void DeletePoints(zul_templ::CZulArray<unsigned long, unsigned long&>& indices);
    void DeleteTriangles(zul_templ::CZulArray<unsigned long, const unsigned long&>& indices);
    void DeleteSelectedTriangles();
    void UpdatePointReferences(unsigned long point);

    // Holes, regions, boundaries and components
    int CreateHole(CGeoPoint& seed);
    int CreateRegion(CGeoPoint& seed);
    int CreateHole(unsigned long count, const unsigned long* indices);
    int CreateRegion(unsigned long count, const unsigned long* indices);
    int CreateHole(CGeoPolyLine& polyline);
    int CreateRegion(CGeoPolyLine& polyline);
    bool createBoundary(unsigned long count, const unsigned long* indices, const geo_nee& reference, const bool* inner);
    int createBoundary(CGeoPolyLine& polyline);
    int DeleteNthHole(unsigned long n);
    int DeleteNthRegion(unsigned long n);
    int DeleteNthSegment(unsigned long n);
    int GetHole(unsigned long n, CGeoPolyLine& out);
    int GetRegion(unsigned long n, CGeoPolyLine& out);
    int CreateHolesAndRegions();
    void UpdateAllBoundaries();
    bool findAllBoundaries();
    int numberOfComponents() const;
    bool getComponentBoundary(int n, zul_vector<unsigned long>& out) const;
    int InTriangulatedRegion(geo_nee& position, bool useTolerance, double tolerance);

    // Incremental insertion
    bool insertPoint(const geo_nee& point, geotin_Error* error);
    static double triangleProjectionAreaX2(const geo_nee& a, const geo_nee& b, const geo_nee& c);

    // Grid, sections and the cut and fill of one triangle
    void BuildGrid(double spacing, CGeoProgressCtrl* progress);
    void BuildSections(double spacing, CGeoProgressCtrl* progress);
    void CalcPointsOnGrid(CGeoPoint& origin, double angle, double spacing, CGeoPointArray& out,
                          CGeoProgressCtrl* progress);
    static void triangleCutFill(const geo_nee& a, const geo_nee& b, const geo_nee& c, double& cut, double& fill);

    // Queries and selection
    unsigned long ClosestPointWithinTolerance(CGeoPoint& position, double tolerance, unsigned short type);
    unsigned long ClosestLineWithinTolerance(CGeoPoint& position, double tolerance, geotin_SegmentMarker marker);
    unsigned long ClosestBdyWithinTolerance(CGeoPoint& position, double tolerance);
    void PointsWithinPoly(const geo_nee* polygon, int count, zul_templ::CZulArray<unsigned long>& out,
                          unsigned short type);
    void SelectVisibleTrisWithinPoly(const geo_nee* polygon, int count, int firstOnly);
    void ClearSelection();
    void ReplaceQuadTree(CGeoQuadTree* tree);
    zul_vector<unsigned long>& SelectedPoints() { return selectedPoints; }
    zul_vector<unsigned long>& SelectedEdges() { return selectedEdges; }
    zul_vector<unsigned long>& SelectedTriangles() { return selectedTriangles; }

protected:
    // Incremental insertion steps
    void addLastInternalPoint(int triangle, zul_vector<EdgeCandidate>& candidates,
                              ModifiedItems<geotin_Edge>& edgeRecord, ModifiedItems<geotin_Triangle>& triangleRecord);
    void addLastPointOnEdge(int edge, zul_vector<EdgeCandidate>& candidates, ModifiedItems<geotin_Edge>& edgeRecord,
                            ModifiedItems<geotin_Triangle>& triangleRecord);
    bool addLastExternalPoint(zul_vector<EdgeCandidate>& candidates, ModifiedItems<geotin_Edge>& edgeRecord,
                              ModifiedItems<geotin_Triangle>& triangleRecord);
    void trySwapEdge(int edge, zul_vector<EdgeCandidate>& candidates, ModifiedItems<geotin_Edge>& edgeRecord,
                     ModifiedItems<geotin_Triangle>& triangleRecord, zul_vector<int>& versions);
    bool isNeedEdgeSwap(int a, int b, int c, int d) const;
    void allocateEdges(int newCount, zul_vector<int>& freeList, ModifiedItems<geotin_Edge>& record);
    void allocateTriangles(int newCount, zul_vector<int>& freeList, ModifiedItems<geotin_Triangle>& record);
    int addEdge(int p0, int p1, zul_vector<int>& freeList);
    int addTriangle(int e0, int e1, int e2, zul_vector<int>& freeList);
    void deleteEdge(int edge, zul_vector<int>& freeList);
    void deleteTriangle(int triangle, zul_vector<int>& freeList);
    unsigned long getEdge(unsigned long p, unsigned long q, geotin_Triangle triangle) const;
    int getThirdPoint(int triangle, unsigned long p, unsigned long q) const;
    void getNeighborTriangleInfo(const geotin_Edge& edge, const geotin_Triangle& triangle, int& third, int& edgeAtFirst,
                                 int& edgeAtSecond) const;
    int isPointOnEdge(int triangle, double tolerance, const geo_nee& point) const;
    void removeEdgeFromTinQuadTree(unsigned long edge, const geotin_Edge& old);
    void removeTriangleFromTinQuadTree(unsigned long triangle, const geotin_Triangle& old);
    void insertEdgeToTinQuadTree(unsigned long index);
    void insertTriangleToTinQuadTree(unsigned long index);
    // One column's cross-section from south to north at easting x.
    void ColumnSection(double x, CGeoSection& out);

    void resetTriangulation();
    void UpdatePlaneEquation(geotin_Triangle* t);
    static void SetPlane(geotin_Triangle& t, const geo_nee& p0, const geo_nee& p1, const geo_nee& p2);
    void MaxMinNEE();
    void RebuildTinQuadTree();

    bool isAllInLine() const;
    void BuildTriangleEdges(geotin_Triangle* t, geotin_Triangle* n0, geotin_Triangle* n1, geotin_Triangle* n2);
    // BuildTriangleEdges without the plane; false when t ends up unused. The edge slot each
    // neighbour shares with t may be given (-1 unknown): it is tried first.
    bool LinkTriangleEdges(geotin_Triangle* t, geotin_Triangle* n0, geotin_Triangle* n1, geotin_Triangle* n2,
                           const int* sharedSlot = nullptr);
    void AssignTriangleNeighbours(geotin_TriNeighbours* neighbours, unsigned long t);
    void AssignTriangleNeighboursFast(geotin_TriNeighbours* neighbours, unsigned long t,
                                      zul_vector<unsigned long>* trianglesOfPoint);
    void CheckTriangleEdgeAssociations();
    void MarkBoundaryPoints();
    void UpdateEdgeMarkers();

    bool setEdgesForPolygons();
    bool updateHolesAndRegions();
    int getConnectedRegions(zul_vector<int>& component) const;
    void findInvalidTriangles();
    bool isPointInside(const geotin_Polygon& polygon, const geo_nee& position) const;

    // Shared pieces
    bool MakePointIndex();
    bool GrowArray(void*& block, size_t count, size_t size);
    int AddPolygon(geotin_Polygon*& array, uint32_t& count, unsigned long n, const unsigned long* indices,
                   uint8_t inner, const geo_nee* reference);
    int AddSeedPolygon(geotin_Polygon*& array, uint32_t& count, const geo_nee& seed, uint8_t inner);
    int AddPolyLinePolygon(CGeoPolyLine& polyline, int kind);
    int DeletePolygon(geotin_Polygon*& array, uint32_t& count, unsigned long n);
    int PolygonToPolyLine(const geotin_Polygon* array, uint32_t count, unsigned long n, CGeoPolyLine& out);
    static void FreePolygon(geotin_Polygon& polygon, bool vertexList);
    void FreePolygons(geotin_Polygon*& array, uint32_t& count);
    void FreeCrossings();
    void SetRebuildFlags();
    void AddTriangleAreas(const geotin_Triangle& t);
    void AddTriangleAreas(const geo_nee& a, const geo_nee& b, const geo_nee& c);
    int FinishTopology(geotin_TriNeighbours* neighbours, geotin_Progress progress, void* context, double from,
                       double span, geotin_Error* error);
    geo_nee Nee(uint32_t i) const { return {points[i].north, points[i].east, points[i].elevation}; }
    static int PointCallback(unsigned long index, geo_nee& out, void* self);
    static int UsablePoint(unsigned long index, void* self);

    zul_vector<unsigned long> selectedPoints;
    zul_vector<unsigned long> selectedEdges;
    zul_vector<unsigned long> selectedTriangles;
    uint32_t pointCount = 0;
    uint32_t triangleCount = 0;
    uint32_t edgeCount = 0;
    uint32_t segmentCount = 0;
    uint32_t holeCount = 0;
    uint32_t regionCount = 0;
    uint32_t steinerCount = 0;
    uint32_t boundaryCount = 0;
    double area = 0.0;
    double area3D = 0.0;
    geo_nee centroid{GEO_NULL, GEO_NULL, GEO_NULL};
    geotin_Point* points = nullptr;
    geotin_Edge* edges = nullptr;
    geotin_Triangle* triangles = nullptr;
    geotin_LineSegment* segments = nullptr;
    geotin_Polygon* holes = nullptr;
    geotin_Polygon* regions = nullptr;
    geotin_Polygon* boundaries = nullptr;
    CGeoQuadTree* pointIndex = nullptr;
    TinQuadTree* tinQuadTree = nullptr;
    double maxNorthing = -1e308, maxEasting = -1e308, maxElevation = -1e308;
    double minNorthing = 1e308, minEasting = 1e308, minElevation = 1e308;
    int contoursRebuild = 1;
    double contourInterval = 100.0;
    double contourOffset = 0.0;
    double contourBase = 0.0;
    int gridRebuild = 1;
    double gridSpacing = 0.0;
    geo_nee* gridPoints = nullptr;
    uint32_t gridPointCount = 0;
    uint32_t triangleColor = 0x0000FF00;
    uint32_t contourColor = 0x0000FFFF;
    uint32_t segmentColor = 0x000000FF;
    int sectionsRebuild = 1;
    double sectionSpacing = 0.0;
    zul_vector<CGeoSection> sections;
    char signature[30] = {};
    int modified = 0;
    bool convexHull = false;
    // Set while the boundaries of a triangulation known to be in one piece are found: its
    // triangles need not be joined edge by edge to learn that.
    bool singleRegion = false;
};

// The header of a machine-control surface file: signature, version, name and a 20-entry
// block directory, 298 bytes as stored.
struct tn3def_FileHeader {
    uint8_t bytes[298];
};

namespace zul_util {
class CZulFile;
}
int geotin_ReadHeader(zul_util::CZulFile& file, const char* signature, tn3def_FileHeader* header);
int geotin_GetInternalName(const wchar_t* path, wchar_t* name);
