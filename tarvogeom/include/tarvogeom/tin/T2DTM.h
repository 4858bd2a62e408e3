// The toolbox of the DTM comparison: coordinate triples used as vectors, crossing nodes
// with the heights of two surfaces, edge records, the tool surface with its hull,
// point-in-triangle, prism volume and segment intersection operations.
#pragma once

#include <cfloat>
#include <cstdint>

#include "baseutil/zul_memory.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tarvogeom/tin/CGeoTINIterator.h"

struct tetrada;

struct TTgeo_nee {
    double north = 0.0;
    double east = 0.0;
    double height = 0.0;

    TTgeo_nee() = default;
    TTgeo_nee(double n, double e, double h) : north(n), east(e), height(h) {}
    explicit TTgeo_nee(const geo_nee& p) : north(p.north), east(p.east), height(p.elevation) {}
    TTgeo_nee& operator+=(const TTgeo_nee& o);
    TTgeo_nee& operator-=(const TTgeo_nee& o);
    TTgeo_nee& operator*=(double s);
    TTgeo_nee& operator/=(double s);
};
TTgeo_nee operator-(const TTgeo_nee& a, const TTgeo_nee& b);
TTgeo_nee operator+(const tetrada& a, const tetrada& b);
TTgeo_nee operator*(const TTgeo_nee& a, double s);
// Plan equality and plan order (easting first); the heights take no part.
bool operator==(const TTgeo_nee& a, const TTgeo_nee& b);
bool operator<(const TTgeo_nee& a, const TTgeo_nee& b);
double Dot(const TTgeo_nee& a, const TTgeo_nee& b);
TTgeo_nee Cross(const TTgeo_nee& a, const TTgeo_nee& b);
double PlanCross(const TTgeo_nee& a, const TTgeo_nee& b);
double PlanLength(const TTgeo_nee& a);
double PlanDistance(const double* first3, const geo_nee& q);

struct tetrada {
    double north = 0.0;
    double east = 0.0;
    double height0 = DBL_MAX;
    double height1 = DBL_MAX;

    void Set_geotin_Point(const geo_nee& p, int which);
    tetrada& operator+=(const TTgeo_nee& t);
    tetrada& operator-=(const TTgeo_nee& t);
    tetrada& operator=(const TTgeo_nee& t);
    double operator[](int i) const { return i ? east : north; }
    double& operator[](int i) { return i ? east : north; }
    double NE(int i) const { return (*this)[i]; }
    double& NE(int i) { return (*this)[i]; }
    explicit operator bool() const;
    TTgeo_nee Triple() const { return {north, east, height0}; }
    void SetFalse() { height0 = GEO_NULL; }
    bool IsTreated() const { return height0 != GEO_NULL || height1 != GEO_NULL; }
    double VAngleReal() const { return north * 0.00390625; }
    double AzimuthReal() const { return east * 0.00390625; }
    double DeltaH() const { return height0 - height1; }
    TTgeo_nee GetOrt(double azimuthShift) const;
};

// Bits 0 chain exclusion, 1-2 frontier kind, 3-4 origin.
struct Csegment {
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t bits = 0;
    unsigned Excluded() const { return bits & 1u; }
    unsigned Frontier() const { return (bits >> 1) & 3u; }
    unsigned Origin() const { return (bits >> 3) & 3u; }
    void SetFrontier(unsigned kind) { bits = (bits & ~6u) | ((kind & 3u) << 1); }
    void SetOrigin(unsigned origin) { bits = (bits & ~24u) | ((origin & 3u) << 3); }
};
bool IsSameSegment(unsigned long a, unsigned long b, unsigned long flags, const Csegment& segment);

struct COrientedIndex {
    uint32_t index = GEOTIN_NONE;
    int32_t orientation = 0;
    COrientedIndex() = default;
    COrientedIndex(unsigned long i, int o) : index(static_cast<uint32_t>(i)), orientation(o) {}
    explicit operator bool() const { return index != GEOTIN_NONE; }
};

struct COrientedEdge {
    uint32_t first = GEOTIN_NONE;
    uint32_t second = GEOTIN_NONE;
    int32_t tri[2] = {-2, -2};
    bool SetTri(int side, unsigned long t);
    bool CanTake() const { return (tri[0] == -2) != (tri[1] == -2); }
    bool FullOccuped() const { return tri[0] != -2 && tri[1] != -2; }
    bool IsFree(int side) const { return tri[side] == -2; }
    bool InsideHolesAndRegions() const { return tri[0] == -1 || tri[1] == -1; }
};

// A key with the index it sorts; equal keys order by index.
struct KeyIndex {
    int32_t index;
    double key;
};
bool operator<(const KeyIndex& a, const KeyIndex& b);

// An entry of the holes-and-regions table of the crossing; both halves start unset.
struct HolesRegionsEntry {
    int32_t first = -1;
    int32_t second = -1;
};

// Prism volumes into an accumulator of at least eight doubles: 1 below, 2 above, 3 net,
// 6 plan area, 7 slope area.
double MeanHeight3(const TTgeo_nee* points, const unsigned long* corners = nullptr);
double PlanArea3(const TTgeo_nee* points, const unsigned long* corners = nullptr);
double SlopeArea3(const TTgeo_nee* points, const unsigned long* corners = nullptr);
bool AccumulatePrism(double* accumulator, const TTgeo_nee* points, const unsigned long* corners, double* planArea);
bool SplitPrismAtVertex(double* accumulator, const TTgeo_nee* points, const unsigned long* corners);
bool SplitPrismAtSides(double* accumulator, const TTgeo_nee* points, const unsigned long* corners);

class CTToolsGeoTIN : public CGeoTIN {
public:
    TARVOGEOM_HEAP_OPERATORS

    CTToolsGeoTIN() = default;
    CTToolsGeoTIN(const CTToolsGeoTIN& other) : CGeoTIN(other) {}
    // The tools over a copy of a plain TIN.
    explicit CTToolsGeoTIN(const CGeoTIN& other) : CGeoTIN(other) {}
    CTToolsGeoTIN& operator=(const CTToolsGeoTIN& other) {
        CGeoTIN::operator=(other);
        return *this;
    }
    ~CTToolsGeoTIN() override = default;

    void SetMaxNorthing(double v) { maxNorthing = v; }
    void SetMaxEasting(double v) { maxEasting = v; }
    void SetMaxElevation(double v) { maxElevation = v; }
    void SetMinNorthing(double v) { minNorthing = v; }
    void SetMinEasting(double v) { minEasting = v; }
    void SetMinElevation(double v) { minElevation = v; }
    double GetMaxNorthing() const { return maxNorthing; }
    double GetMaxEasting() const { return maxEasting; }
    double GetMaxElevation() const { return maxElevation; }
    double GetMinNorthing() const { return minNorthing; }
    double GetMinEasting() const { return minEasting; }
    double GetMinElevation() const { return minElevation; }
    void SetUnavailable() { minEasting = 1e308; }
    bool IsAvailable() const { return minEasting != 1e308; }
    CGeoQuadTree* GetQuadTree() const { return pointIndex; }
    void SetNumberOfPoints(unsigned long n) { pointCount = static_cast<uint32_t>(n); }
    void RecalcQuadTree();
    int CreateRegion(CGeoPolyLine& polyline) { return CGeoTIN::CreateRegion(polyline); }
    void CreateRegion(zul_vector<unsigned long>& indices);

    static bool InsideRect(const geo_nee& min, const geo_nee& max, const geo_nee& p);
    void CountRect(const unsigned long* tri, geo_nee& min, geo_nee& max) const;
    unsigned long FindSegmentNumInTri(const geotin_Triangle& t, const Csegment& s) const;
    void CountBoundaries(unsigned long* index, double* value);
    void CreateConvexHull(zul_vector<Csegment>& out);
    unsigned long PointCrdIsInsideTri(double* elevation, const geo_nee& p, const unsigned long* tri, double* lengths,
                                      double tolerance) const;
    bool PointNIsInsideTri(unsigned long point, const unsigned long* tri) const;
    bool CountVolumes(double* const accumulator, TTgeo_nee* points);
    static int CrossLines(tetrada& out, const tetrada& a1, const tetrada& a2, const tetrada& b1, const tetrada& b2,
                          double* const params, double lengthA, double lengthB);
    // CrossLines with the coincidence tolerance T in place of 0.0001.
    static int CrossLinesWithin(double T, tetrada& out, const tetrada& a1, const tetrada& a2, const tetrada& b1,
                                const tetrada& b2, double* const params, double lengthA, double lengthB);
    // The point-index filter that takes only points in use.
    static int UsablePointFilter(unsigned long index, void* self) { return UsablePoint(index, self); }

private:
    unsigned long NewConvexStart(unsigned long from, unsigned long to) const;
    TTgeo_nee P(unsigned long i) const { return {points[i].north, points[i].east, points[i].elevation}; }
};

class CMyGeoTINIterator : public CGeoTINIterator {
public:
    TARVOGEOM_HEAP_OPERATORS
    CMyGeoTINIterator() = default;
    explicit CMyGeoTINIterator(CGeoTIN* surface) : CGeoTINIterator(surface, 0.0) {}
    ~CMyGeoTINIterator() override = default;
    geotin_Triangle* CurrentTri() const { return m_current; }
};
