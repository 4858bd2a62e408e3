// Plan-view searches of the DTM crossing over one tool surface.
#include "tarvogeom/tin/CPlaneTIN.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "baseutil/zul_trace.h"

namespace {

constexpr const char* kT2DTM = "T2DTM";

bool InUse(const geotin_Triangle& t) { return t.v[0] != GEOTIN_NONE && !(t.flags & GEOTIN_TriangleDeleted); }

size_t BitWords(unsigned long count) { return count / 32 + 1; }

double PlanGap(const geo_nee& a, const geo_nee& b) { return std::hypot(a.north - b.north, a.east - b.east); }

} // namespace

CTriRectCache::CTriRectCache(CPlaneTIN& tool, unsigned int capacity)
    : rects(capacity, Rect{geo_nee{0, 0, 0}, geo_nee{0, 0, 0}}), slotTriangles(capacity, -1),
      triangleSlots(tool.Surface().NumberOfTriangles(), 0), nextSlot(static_cast<int>(capacity) - 1),
      surface(&tool.Surface()) {}

const CTriRectCache::Rect& CTriRectCache::getRect(int t) {
    const int s = t >= 0 && static_cast<size_t>(t) < triangleSlots.size() ? triangleSlots[t] : -1;
    if (s >= 0 && slotTriangles[s] == t) return rects[s];
    return cache(t);
}

int CTriRectCache::SlotOf(int t) const {
    if (t < 0 || static_cast<size_t>(t) >= triangleSlots.size()) return -1;
    const int s = triangleSlots[t];
    return slotTriangles[s] == t ? s : -1;
}

const CTriRectCache::Rect& CTriRectCache::cache(int t) {
    const int s = nextSlot;
    slotTriangles[s] = t;
    if (t >= 0 && static_cast<size_t>(t) < triangleSlots.size()) triangleSlots[t] = s;
    const geotin_Triangle& tri = surface->nthTriangle(static_cast<unsigned long>(t));
    const unsigned long corners[3] = {tri.v[0], tri.v[1], tri.v[2]};
    surface->CountRect(corners, rects[s].first, rects[s].second);
    nextSlot = s - 1 < 0 ? static_cast<int>(rects.size()) - 1 : s - 1;
    return rects[s];
}

CPlaneTIN::CPlaneTIN(CTToolsGeoTIN& tools, bool init) : surface(&tools) {
    if (init) Init();
}

CPlaneTIN::~CPlaneTIN() {
    rectCache.reset();
    // A tool may have moved the surface's points meanwhile: the index follows them again.
    if (CGeoQuadTree* index = surface->GetQuadTree()) {
        index->Reset();
        index->AddPoints(0, surface->NumberOfPoints());
    }
}

void CPlaneTIN::Init() {
    if (CGeoQuadTree* index = surface->GetQuadTree()) {
        index->Reset();
        index->AddPoints(0, surface->NumberOfPoints());
    }
    CreateTriLists();
}

void CPlaneTIN::Corners(uint32_t t, unsigned long* out) const {
    const geotin_Triangle& tri = surface->nthTriangle(t);
    for (int k = 0; k < 3; ++k) out[k] = tri.v[k];
}

void CPlaneTIN::CreateTriLists() {
    if (listsMade) return;
    listsMade = true;
    const unsigned long points = surface->NumberOfPoints(), triangles = surface->NumberOfTriangles(),
                        edges = surface->NumberOfEdges();
    pointTriangles.assign(points, {});
    for (uint32_t t = 0; t < triangles; ++t) {
        const geotin_Triangle& tri = surface->nthTriangle(t);
        if (!InUse(tri)) continue;
        for (uint32_t v : tri.v)
            if (v < points) pointTriangles[v].push_back(t);
    }
    frontTri.assign(BitWords(triangles), 0);
    disabledTri.assign(BitWords(triangles), 0);
    frontEdges.assign(BitWords(edges), 0);
    edgeMarks.assign(edges, 0);
    pointEdges.assign(points, {});
    double longest = 0.0, shortest = DBL_MAX;
    for (uint32_t j = 0; j < edges; ++j) {
        const geotin_Edge& e = surface->nthEdge(j);
        if (e.p1 >= points || e.p2 >= points) continue;
        geo_nee a, b;
        surface->GetNEE(e.p1, a);
        surface->GetNEE(e.p2, b);
        pointEdges[TTgeo_nee(a) < TTgeo_nee(b) ? e.p1 : e.p2].push_back(j);
        const double length = PlanGap(a, b);
        longest = std::max(longest, length);
        shortest = std::min(shortest, length);
    }
    largestExtent = {0.0, 0.0, 0.0};
    for (uint32_t t = 0; t < triangles; ++t) {
        const geotin_Triangle& tri = surface->nthTriangle(t);
        if (!InUse(tri)) continue;
        unsigned long c[3];
        Corners(t, c);
        geo_nee lo, hi;
        surface->CountRect(c, lo, hi);
        largestExtent.north = std::max(largestExtent.north, hi.north - lo.north);
        largestExtent.east = std::max(largestExtent.east, hi.east - lo.east);
    }
    searchRadius = longest * 0.5773672055427251;
    tolerance = shortest;
    rectCache = std::make_unique<CTriRectCache>(*this, std::max(100u, static_cast<unsigned>(triangles / 10)));
}

void CPlaneTIN::clearFrontTri() {
    if (frontTri.empty()) {
        zul_AssertFailed(kT2DTM, 795, L"");
        return;
    }
    if (disabledTri.size() != frontTri.size()) {
        zul_AssertFailed(kT2DTM, 796, L"");
        return;
    }
    if (fullCopy) {
        frontTri = disabledTri;
        fullCopy = false;
    } else {
        for (uint32_t w : touchedWords) frontTri[w] = disabledTri[w];
    }
    touchedWords.clear();
}

void CPlaneTIN::clearDisabledFrontTri() {
    if (disabledTri.empty()) {
        zul_AssertFailed(kT2DTM, 802, L"");
        return;
    }
    std::fill(disabledTri.begin(), disabledTri.end(), 0u);
    fullCopy = true;
}

void CPlaneTIN::disableFrontTri(int t) {
    if (t < 0 || static_cast<size_t>(t >> 5) >= disabledTri.size()) return;
    disabledTri[t >> 5] |= 1u << (t & 31);
    touchedWords.push_back(static_cast<uint32_t>(t >> 5));
}

void CPlaneTIN::clearFrontEdges() {
    if (frontEdges.empty()) {
        zul_AssertFailed(kT2DTM, 813, L"");
        return;
    }
    std::fill(frontEdges.begin(), frontEdges.end(), 0u);
}

bool CPlaneTIN::Overlap(const geo_nee& minA, const geo_nee& maxA, const geo_nee& minB, const geo_nee& maxB) {
    return !(minA.north > maxB.north || maxA.north < minB.north || minA.east > maxB.east || maxA.east < minB.east);
}

void CPlaneTIN::CollectAround(unsigned long point, const geo_nee& min, const geo_nee& max) {
    if (point >= pointTriangles.size()) return;
    for (uint32_t t : pointTriangles[point]) {
        if (IsFrontTri(t)) continue;
        const CTriRectCache::Rect& r = rectCache->getRect(static_cast<int>(t));
        if (!Overlap(r.first, r.second, min, max)) continue;
        collected.push_back(t);
        SetFrontTri(t);
    }
}

void CPlaneTIN::GrowFrom(uint32_t t, const geo_nee& min, const geo_nee& max) {
    unsigned long c[3];
    Corners(t, c);
    for (unsigned long v : c) {
        if (v >= pointTriangles.size()) continue;
        for (uint32_t b : pointTriangles[v]) {
            if (IsFrontTri(b)) continue;
            SetFrontTri(b);
            const CTriRectCache::Rect& r = rectCache->getRect(static_cast<int>(b));
            if (Overlap(r.first, r.second, min, max)) collected.push_back(b);
        }
    }
}

void CPlaneTIN::CollectTris(unsigned long point, const geo_nee& min, const geo_nee& max) {
    collected.clear();
    if (!listsMade) return;
    clearFrontTri();
    CollectAround(point, min, max);
    for (size_t i = 0; i < collected.size(); ++i) GrowFrom(collected[i], min, max);
}

double CPlaneTIN::GetElevation(const geo_nee& p, unsigned long* code) {
    CGeoQuadTree* index = surface->GetQuadTree();
    const unsigned long c =
        index ? index->FindClosest(p, searchRadius, &CTToolsGeoTIN::UsablePointFilter, surface, 0) : GEOTIN_NONE;
    if (code) *code = c;
    if (c == GEOTIN_NONE || c >= surface->NumberOfPoints() || !listsMade) return GEO_NULL;
    geo_nee at;
    surface->GetNEE(c, at);
    const double d = PlanGap(at, p);
    if (d <= tolerance) return at.elevation;
    if (code) *code = c | kTopBit;
    collected.clear();
    const geo_nee min{at.north - d, at.east - d, 0.0}, max{at.north + d, at.east + d, 0.0};
    clearFrontTri();
    CollectAround(c, min, max);
    for (size_t i = 0; i < collected.size(); ++i) {
        const uint32_t t = collected[i];
        unsigned long corners[3];
        Corners(t, corners);
        double z = GEO_NULL;
        if (surface->PointCrdIsInsideTri(&z, p, corners, nullptr, tolerance) != GEOTIN_NONE) {
            if (code) *code = corners[0] | kTopBit;
            return z;
        }
        GrowFrom(t, min, max);
    }
    return GEO_NULL;
}

unsigned long CPlaneTIN::GetHoldingTri(const geo_nee& from, const geo_nee& to, unsigned long& code,
                                       unsigned long& edge) {
    CGeoQuadTree* index = surface->GetQuadTree();
    const unsigned long c =
        index ? index->FindClosest(from, searchRadius, &CTToolsGeoTIN::UsablePointFilter, surface, 0) : GEOTIN_NONE;
    if (c == GEOTIN_NONE || c >= surface->NumberOfPoints() || !listsMade) return GEOTIN_NONE;
    geo_nee at;
    surface->GetNEE(c, at);
    const double d = PlanGap(at, from);
    code = d <= 1e-8 ? 0 : 6;
    clearFrontTri();
    std::vector<uint32_t> candidates;
    for (uint32_t t : pointTriangles[c]) {
        candidates.push_back(t);
        SetFrontTri(t);
    }
    if (code == 6) {
        const geo_nee min{at.north - d, at.east - d, 0.0}, max{at.north + d, at.east + d, 0.0};
        for (size_t i = 0; i < candidates.size(); ++i) {
            const uint32_t t = candidates[i];
            unsigned long v[3];
            Corners(t, v);
            geo_nee lo, hi;
            surface->CountRect(v, lo, hi);
            if (!Overlap(lo, hi, min, max)) continue;
            const unsigned long r = surface->PointCrdIsInsideTri(nullptr, from, v, nullptr, tolerance);
            code = r;
            if (r == GEOTIN_NONE) {
                for (unsigned long corner : v)
                    for (uint32_t b : pointTriangles[corner])
                        if (!IsFrontTri(b)) {
                            SetFrontTri(b);
                            candidates.push_back(b);
                        }
                continue;
            }
            if (r == 6) return t;
            if (r >= 3 && r <= 5) {
                const int side = static_cast<int>(r) - 3;
                geo_nee a, b;
                surface->GetNEE(v[side], a);
                surface->GetNEE(v[(side + 1) % 3], b);
                const TTgeo_nee run(to.north - from.north, to.east - from.east, 0.0),
                    along(b.north - a.north, b.east - a.east, 0.0);
                const double s = PlanCross(run, along) / std::sqrt(Dot(run, run) * Dot(along, along));
                if (s >= -1e-8) {
                    Csegment segment{static_cast<uint32_t>(v[side]), static_cast<uint32_t>(v[(side + 1) % 3]), 0};
                    code = 3 + surface->FindSegmentNumInTri(surface->nthTriangle(t), segment);
                    return t;
                }
                continue;
            }
            // Within the tolerance of a vertex of this triangle: the start is that vertex.
            const int j = static_cast<int>(r);
            const unsigned long rotated[3] = {v[j], v[(j + 1) % 3], v[(j + 2) % 3]};
            geo_nee corner;
            surface->GetNEE(v[j], corner);
            const unsigned long inside =
                LineIsInsideTri(TTgeo_nee(to.north - corner.north, to.east - corner.east, 0.0), rotated);
            if (inside == GEOTIN_NONE) continue;
            Csegment segment{static_cast<uint32_t>(rotated[inside - 3]), static_cast<uint32_t>(rotated[(inside - 2) % 3]), 0};
            edge = surface->FindSegmentNumInTri(surface->nthTriangle(t), segment);
            code = static_cast<unsigned long>(j);
            return t;
        }
        return GEOTIN_NONE;
    }
    const TTgeo_nee direction(to.north - from.north, to.east - from.east, 0.0);
    for (uint32_t t : pointTriangles[c]) {
        unsigned long v[3];
        Corners(t, v);
        const int j = v[0] == c ? 0 : v[1] == c ? 1 : 2;
        code = static_cast<unsigned long>(j);
        const unsigned long rotated[3] = {v[j], v[(j + 1) % 3], v[(j + 2) % 3]};
        const unsigned long r = LineIsInsideTri(direction, rotated);
        if (r == GEOTIN_NONE) continue;
        Csegment segment{static_cast<uint32_t>(rotated[r - 3]), static_cast<uint32_t>(rotated[(r - 2) % 3]), 0};
        edge = surface->FindSegmentNumInTri(surface->nthTriangle(t), segment);
        return t;
    }
    return GEOTIN_NONE;
}

unsigned long CPlaneTIN::LineIsInsideTri(const TTgeo_nee& direction, const unsigned long* tri) {
    geo_nee v0, v1, v2;
    surface->GetNEE(tri[0], v0);
    surface->GetNEE(tri[1], v1);
    surface->GetNEE(tri[2], v2);
    const TTgeo_nee e1(v1.north - v0.north, v1.east - v0.east, 0.0), e2(v2.north - v0.north, v2.east - v0.east, 0.0);
    const double L = PlanLength(direction);
    const double s1 = PlanCross(direction, e1) / (PlanLength(e1) * L);
    if (s1 < -1e-8) return GEOTIN_NONE;
    if (s1 <= 1e-8) return 3;
    const double s2 = PlanCross(e2, direction) / (PlanLength(e2) * L);
    if (s2 < -1e-8) return GEOTIN_NONE;
    if (s2 <= 1e-8) return 5;
    return 4;
}

bool CPlaneTIN::UnicalHorProjection() {
    const unsigned long triangles = surface->NumberOfTriangles(), points = surface->NumberOfPoints();
    for (uint32_t t = 0; t < triangles; ++t) {
        if (surface->nthTriangle(t).v[0] == GEOTIN_NONE) continue;
        unsigned long c[3];
        Corners(t, c);
        for (unsigned long i = 0; i < points; ++i)
            if (surface->PointNIsInsideTri(i, c)) return false;
    }
    return true;
}

bool CPlaneTIN::InsideRect(const geo_nee& min, const geo_nee& max, const geo_nee& p) const {
    return CTToolsGeoTIN::InsideRect(min, max, p);
}

int CPlaneTIN::CrossLines(double tolerance, tetrada& out, const tetrada& a1, const tetrada& a2, const tetrada& b1,
                          const tetrada& b2, double* const params, double lengthA, double lengthB) {
    return CTToolsGeoTIN::CrossLinesWithin(tolerance, out, a1, a2, b1, b2, params, lengthA, lengthB);
}
