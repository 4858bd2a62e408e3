// Plan-view searches on one tool surface for the DTM crossing: the triangles and edges at
// each point, visit marks, a coincidence tolerance and a cache of triangle rectangles.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "tarvogeom/tin/T2DTM.h"

class CPlaneTIN;

// Plan rectangles of triangles, computed on demand into slots reused round robin.
class CTriRectCache {
public:
    using Rect = std::pair<geo_nee, geo_nee>;

    CTriRectCache(CPlaneTIN& tool, unsigned int capacity);
    const Rect& getRect(int t);
    unsigned int Capacity() const { return static_cast<unsigned int>(rects.size()); }
    // The slot that holds triangle t, or -1.
    int SlotOf(int t) const;

private:
    const Rect& cache(int t);

    std::vector<Rect> rects;
    std::vector<int> slotTriangles;
    std::vector<int> triangleSlots;
    int nextSlot;
    CTToolsGeoTIN* surface;
};

class CPlaneTIN {
public:
    TARVOGEOM_HEAP_OPERATORS

    static constexpr unsigned long kTopBit = 0x80000000ul;

    CPlaneTIN(CTToolsGeoTIN& surface, bool init);
    // The searches and their marks belong to one tool: copies are refused.
    CPlaneTIN(const CPlaneTIN&) = delete;
    CPlaneTIN& operator=(const CPlaneTIN&) = delete;
    virtual ~CPlaneTIN();

    void Init();
    void CreateTriLists();
    void clearFrontTri();
    void clearDisabledFrontTri();
    void disableFrontTri(int t);
    void clearFrontEdges();
    bool IsFrontTri(unsigned long t) const { return (frontTri[t >> 5] >> (t & 31)) & 1u; }
    void SetFrontTri(unsigned long t) {
        touchedWords.push_back(static_cast<uint32_t>(t >> 5));
        frontTri[t >> 5] |= 1u << (t & 31);
    }

    void CollectTris(unsigned long point, const geo_nee& min, const geo_nee& max);
    virtual double GetElevation(const geo_nee& p, unsigned long* code);
    virtual unsigned long GetHoldingTri(const geo_nee& from, const geo_nee& to, unsigned long& code,
                                        unsigned long& edge);
    unsigned long LineIsInsideTri(const TTgeo_nee& direction, const unsigned long* tri);
    bool UnicalHorProjection();
    virtual bool InsideRect(const geo_nee& min, const geo_nee& max, const geo_nee& p) const;
    virtual double GetNorth_Appendix() { return 0.0; }
    static int CrossLines(double tolerance, tetrada& out, const tetrada& a1, const tetrada& a2, const tetrada& b1,
                          const tetrada& b2, double* const params, double lengthA, double lengthB);

    CTToolsGeoTIN& Surface() const { return *surface; }
    bool HasLists() const { return listsMade; }
    const std::vector<uint32_t>& PointTriangles(unsigned long point) const { return pointTriangles[point]; }
    const std::vector<uint32_t>& PointEdges(unsigned long point) const { return pointEdges[point]; }
    const std::vector<uint32_t>& CollectedTriangles() const { return collected; }
    double SearchRadius() const { return searchRadius; }
    void SetSearchRadius(double r) { searchRadius = r; }
    double Tolerance() const { return tolerance; }
    void SetTolerance(double t) { tolerance = t; }
    geo_nee& LargestExtent() { return largestExtent; }
    std::vector<uint8_t>& EdgeMarks() { return edgeMarks; }
    CTriRectCache* RectCache() const { return rectCache.get(); }

private:
    static bool Overlap(const geo_nee& minA, const geo_nee& maxA, const geo_nee& minB, const geo_nee& maxB);
    // Appends the triangles of point c that are not yet visited and reach into the rectangle.
    void CollectAround(unsigned long point, const geo_nee& min, const geo_nee& max);
    // Visits the triangles at the corners of triangle t; those reaching into the rectangle join the list.
    void GrowFrom(uint32_t t, const geo_nee& min, const geo_nee& max);
    void Corners(uint32_t t, unsigned long* out) const;

    CTToolsGeoTIN* surface;
    bool listsMade = false;
    std::vector<std::vector<uint32_t>> pointTriangles;
    std::vector<std::vector<uint32_t>> pointEdges;
    std::vector<uint32_t> frontTri;
    std::vector<uint32_t> disabledTri;
    // Words of the front set changed since it last equalled the disabled set, so that a
    // search resets only what it marked; a full copy when the disabled set was cleared.
    std::vector<uint32_t> touchedWords;
    bool fullCopy = true;
    std::vector<uint32_t> collected;
    std::vector<uint32_t> frontEdges;
    double searchRadius = 0.0;
    double tolerance = 0.0;
    geo_nee largestExtent{0.0, 0.0, 0.0};
    std::vector<uint8_t> edgeMarks;
    std::unique_ptr<CTriRectCache> rectCache;
};
