// One point into a triangulated TIN: split the triangle or edge that holds it (or join it
// to the hull edges it sees), restore the empty-circle property by edge swaps, and update
// only the derived data of what changed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>
#include <tuple>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tarvogeom/tin/CGeoTINIterator.h"
#include "tin_private.h"

namespace {

struct HullEdgeView {
    double normalAngle;
    double distance;
    double startAngle;
    double endAngle;
    double startDistance;
    double endDistance;
    int startVertex;
    int endVertex;
    int edge;
};

using EdgeQuadKey = std::tuple<int, int, int, int>;

double Angle(const geo_nee& from, const geo_nee& to) {
    return geo_normalised_bearing(std::atan2(to.north - from.north, to.east - from.east));
}

bool IsOnHullEdgeView(const HullEdgeView& v) {
    return std::fabs(v.distance) < 1e-6 && std::fabs(geo_normalised_bearing(v.endAngle - v.startAngle) - GEO_PI) < 1e-6;
}

bool IsAngleInRange(double x, double low, double high) {
    return high < low ? (low <= x || x <= high) : (low <= x && x <= high);
}

bool RayDistanceToHullEdge(const HullEdgeView& v, double angle, double& distance) {
    if (!IsAngleInRange(angle, v.startAngle, v.endAngle)) return false;
    if (v.startAngle == v.endAngle) {
        distance = v.startDistance;
        return true;
    }
    double delta = geo_normalised_bearing(angle - v.normalAngle);
    if (delta > GEO_PI) delta = GEO_TWO_PI - delta;
    if (delta >= GEO_HALF_PI) return false;
    const double c = std::cos(delta);
    if (c == 0.0) return false;
    distance = v.distance / c;
    return true;
}

bool IsNotHiddenBy(const HullEdgeView& j, const HullEdgeView& i) {
    auto oneOf = [](int vertex, const HullEdgeView& v) { return vertex == v.startVertex || vertex == v.endVertex; };
    double d = 0.0;
    bool ok = true;
    if (!oneOf(i.startVertex, j) && RayDistanceToHullEdge(j, i.startAngle, d)) ok = d > i.startDistance;
    if (ok && !oneOf(i.endVertex, j) && RayDistanceToHullEdge(j, i.endAngle, d)) ok = d > i.endDistance;
    if (ok && !oneOf(j.startVertex, i) && RayDistanceToHullEdge(i, j.startAngle, d)) ok = d < j.startDistance;
    if (ok && !oneOf(j.endVertex, i) && RayDistanceToHullEdge(i, j.endAngle, d)) ok = d < j.endDistance;
    return ok;
}

bool HullEdgeViewLess(const HullEdgeView& a, const HullEdgeView& b) {
    return std::tie(a.startAngle, a.endAngle, a.startDistance, a.endDistance) <
           std::tie(b.startAngle, b.endAngle, b.startDistance, b.endDistance);
}

int Sides(const geotin_Edge& e) { return (e.t1 != GEOTIN_NONE ? 1 : 0) + (e.t2 != GEOTIN_NONE ? 1 : 0); }

void SetAdjacencyBits(geotin_Edge& e) {
    const int n = Sides(e);
    e.flags = static_cast<uint16_t>((e.flags & ~3u) | (n == 1 ? 1u : n == 2 ? 2u : 0u));
}

} // namespace

double CGeoTIN::triangleProjectionAreaX2(const geo_nee& a, const geo_nee& b, const geo_nee& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

unsigned long CGeoTIN::getEdge(unsigned long p, unsigned long q, geotin_Triangle triangle) const {
    for (uint32_t e : triangle.e) {
        if (e >= edgeCount) continue;
        if ((edges[e].p1 == p && edges[e].p2 == q) || (edges[e].p1 == q && edges[e].p2 == p)) return e;
    }
    return GEOTIN_NONE;
}

int CGeoTIN::getThirdPoint(int triangle, unsigned long p, unsigned long q) const {
    const geotin_Triangle& t = triangles[triangle];
    return static_cast<int>(t.v[0] + t.v[1] + t.v[2] - static_cast<uint32_t>(p) - static_cast<uint32_t>(q));
}

void CGeoTIN::getNeighborTriangleInfo(const geotin_Edge& edge, const geotin_Triangle& triangle, int& third,
                                      int& edgeAtFirst, int& edgeAtSecond) const {
    third = static_cast<int>(triangle.v[0] + triangle.v[1] + triangle.v[2] - edge.p1 - edge.p2);
    edgeAtFirst = static_cast<int>(getEdge(edge.p1, static_cast<uint32_t>(third), triangle));
    edgeAtSecond = static_cast<int>(getEdge(edge.p2, static_cast<uint32_t>(third), triangle));
    if (edgeAtFirst >= 0 && edges[edgeAtFirst].p1 != edge.p1 && edges[edgeAtFirst].p2 != edge.p1)
        std::swap(edgeAtFirst, edgeAtSecond);
}

int CGeoTIN::isPointOnEdge(int triangle, double tolerance, const geo_nee& point) const {
    const geotin_Triangle& t = triangles[triangle];
    for (int k = 0; k < 3; ++k) {
        if (t.e[k] >= edgeCount) continue;
        const geo_nee a = Nee(edges[t.e[k]].p1), b = Nee(edges[t.e[k]].p2);
        const double dE = b.east - a.east, dN = b.north - a.north;
        const double length = std::sqrt(dE * dE + dN * dN);
        if (length <= tolerance) continue;
        const double cross = dE * (point.north - a.north) - dN * (point.east - a.east);
        if (std::fabs(cross / length) <= tolerance) return k;
    }
    return -1;
}

void CGeoTIN::allocateEdges(int newCount, zul_vector<int>& freeList, ModifiedItems<geotin_Edge>& record) {
    if (newCount <= static_cast<int>(edgeCount)) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return;
    }
    void* block = edges;
    if (!GrowArray(block, static_cast<size_t>(newCount), sizeof(geotin_Edge))) throw std::bad_alloc();
    edges = static_cast<geotin_Edge*>(block);
    const geotin_Edge zero{};
    for (int i = static_cast<int>(edgeCount); i < newCount; ++i) {
        edges[i] = zero;
        freeList.push_back(i);
        record.Record(i, zero);
    }
    edgeCount = static_cast<uint32_t>(newCount);
}

void CGeoTIN::allocateTriangles(int newCount, zul_vector<int>& freeList, ModifiedItems<geotin_Triangle>& record) {
    if (newCount <= static_cast<int>(triangleCount)) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return;
    }
    void* block = triangles;
    if (!GrowArray(block, static_cast<size_t>(newCount), sizeof(geotin_Triangle))) throw std::bad_alloc();
    triangles = static_cast<geotin_Triangle*>(block);
    const geotin_Triangle zero{};
    for (int i = static_cast<int>(triangleCount); i < newCount; ++i) {
        triangles[i] = zero;
        freeList.push_back(i);
        record.Record(i, zero);
    }
    triangleCount = static_cast<uint32_t>(newCount);
}

int CGeoTIN::addEdge(int p0, int p1, zul_vector<int>& freeList) {
    if (freeList.empty()) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return -1;
    }
    const int i = freeList.back();
    freeList.pop_back();
    zul_free(edges[i].crossings); // a reused slot may still own the old edge's contour crossings
    edges[i] = geotin_Edge{static_cast<uint32_t>(p0), static_cast<uint32_t>(p1), GEOTIN_NONE, GEOTIN_NONE, nullptr,
                           0, 0};
    return i;
}

int CGeoTIN::addTriangle(int e0, int e1, int e2, zul_vector<int>& freeList) {
    if (freeList.empty()) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return -1;
    }
    const int i = freeList.back();
    freeList.pop_back();
    const int e[3] = {e0, e1, e2};
    uint32_t sum = 0;
    for (int k : e) sum += edges[k].p1 + edges[k].p2;
    geotin_Triangle& t = triangles[i];
    t = geotin_Triangle{};
    for (int k = 0; k < 3; ++k) {
        t.e[k] = static_cast<uint32_t>(e[k]);
        t.v[k] = sum / 2 - edges[e[k]].p1 - edges[e[k]].p2;
    }
    for (int k : e) {
        geotin_Edge& edge = edges[k];
        if (edge.t1 == GEOTIN_NONE) edge.t1 = static_cast<uint32_t>(i);
        else edge.t2 = static_cast<uint32_t>(i);
        SetAdjacencyBits(edge);
    }
    return i;
}

void CGeoTIN::deleteEdge(int edge, zul_vector<int>& freeList) {
    if (edges[edge].t1 != GEOTIN_NONE || edges[edge].t2 != GEOTIN_NONE) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return;
    }
    freeList.push_back(edge);
}

void CGeoTIN::deleteTriangle(int triangle, zul_vector<int>& freeList) {
    for (uint32_t e : triangles[triangle].e) {
        geotin_Edge& edge = edges[e];
        if (edge.t1 == static_cast<uint32_t>(triangle)) edge.t1 = GEOTIN_NONE;
        else if (edge.t2 == static_cast<uint32_t>(triangle)) edge.t2 = GEOTIN_NONE;
        else zul_AssertFailed(kGeoTIN, __LINE__);
    }
    freeList.push_back(triangle);
}

void CGeoTIN::removeEdgeFromTinQuadTree(unsigned long edge, const geotin_Edge& old) {
    const geotin_Point &a = points[old.p1], &b = points[old.p2];
    tinQuadTree->deleteEdge(edge, {(b.east + a.east) * 0.5, (b.north + a.north) * 0.5});
}

void CGeoTIN::removeTriangleFromTinQuadTree(unsigned long triangle, const geotin_Triangle& old) {
    const geotin_Point &a = points[old.v[0]], &b = points[old.v[1]], &c = points[old.v[2]];
    tinQuadTree->deleteTriangle(triangle, {((c.east + b.east) + a.east) * 0.3333333333333333,
                                           ((c.north + b.north) + a.north) * 0.3333333333333333});
}

void CGeoTIN::insertEdgeToTinQuadTree(unsigned long index) { tinQuadTree->insertEdge(index); }
void CGeoTIN::insertTriangleToTinQuadTree(unsigned long index) { tinQuadTree->insertTriangle(index); }

bool CGeoTIN::isNeedEdgeSwap(int a, int b, int c, int d) const {
    const geo_nee A = Nee(a), B = Nee(b), C = Nee(c), D = Nee(d);
    const double xA = A.east - D.east, yA = A.north - D.north;
    const double xB = B.east - D.east, yB = B.north - D.north;
    const double xC = C.east - D.east, yC = C.north - D.north;
    const double U = (xC * xC + yC * yC) * (xB * yA - xA * yB) + (xB * xB + yB * yB) * (xA * yC - xC * yA) +
                     (xA * xA + yA * yA) * (xC * yB - xB * yC);
    const double V = triangleProjectionAreaX2(A, B, C);
    return (V >= 0.0 && U < 0.0) || (V < 0.0 && U > 0.0);
}

void CGeoTIN::addLastInternalPoint(int t, zul_vector<EdgeCandidate>& candidates, ModifiedItems<geotin_Edge>& er,
                                   ModifiedItems<geotin_Triangle>& tr) {
    const int P = static_cast<int>(pointCount) - 1;
    zul_vector<int> freeEdges, freeTriangles;
    allocateEdges(static_cast<int>(edgeCount) + 3, freeEdges, er);
    allocateTriangles(static_cast<int>(triangleCount) + 2, freeTriangles, tr);
    const geotin_Triangle copy = triangles[t];
    tr.Record(t, copy);
    deleteTriangle(t, freeTriangles);
    const int c = addEdge(static_cast<int>(copy.v[0]), P, freeEdges);
    const int d = addEdge(static_cast<int>(copy.v[1]), P, freeEdges);
    const int e = addEdge(static_cast<int>(copy.v[2]), P, freeEdges);
    for (int k : {c, d, e}) {
        er.Record(k, edges[k]);
        candidates.push_back({k, 0});
    }
    const int x = static_cast<int>(getEdge(copy.v[0], copy.v[1], copy));
    const int y = static_cast<int>(getEdge(copy.v[1], copy.v[2], copy));
    const int z = static_cast<int>(getEdge(copy.v[2], copy.v[0], copy));
    for (int k : {x, y, z}) candidates.push_back({k, 0});
    const int made[3][3] = {{c, d, x}, {d, e, y}, {e, c, z}};
    for (const auto& m : made) {
        const int n = addTriangle(m[0], m[1], m[2], freeTriangles);
        tr.Record(n, triangles[n]);
    }
}

void CGeoTIN::addLastPointOnEdge(int f, zul_vector<EdgeCandidate>& candidates, ModifiedItems<geotin_Edge>& er,
                                 ModifiedItems<geotin_Triangle>& tr) {
    const int P = static_cast<int>(pointCount) - 1;
    const geotin_Edge old = edges[f];
    const uint32_t sides[2] = {old.t1, old.t2};
    const int k = Sides(old);
    zul_vector<int> freeEdges, freeTriangles;
    allocateEdges(static_cast<int>(edgeCount) + k + 1, freeEdges, er);
    allocateTriangles(static_cast<int>(triangleCount) + k, freeTriangles, tr);
    int third[2] = {-1, -1}, atFirst[2] = {-1, -1}, atSecond[2] = {-1, -1};
    for (int s = 0; s < 2; ++s) {
        if (sides[s] == GEOTIN_NONE) continue;
        getNeighborTriangleInfo(old, triangles[sides[s]], third[s], atFirst[s], atSecond[s]);
        tr.Record(static_cast<int>(sides[s]), triangles[sides[s]]);
        deleteTriangle(static_cast<int>(sides[s]), freeTriangles);
    }
    er.Record(f, edges[f]);
    deleteEdge(f, freeEdges);
    const int l = addEdge(static_cast<int>(old.p1), P, freeEdges);
    const int m = addEdge(P, static_cast<int>(old.p2), freeEdges);
    for (int e : {l, m}) {
        edges[e].flags = old.flags; // a breakline stays a breakline
        er.Record(e, edges[e]);
        candidates.push_back({e, 0});
    }
    for (int s = 0; s < 2; ++s) {
        if (sides[s] == GEOTIN_NONE) continue;
        const int u = addEdge(P, third[s], freeEdges);
        er.Record(u, edges[u]);
        candidates.push_back({u, 0});
        candidates.push_back({atFirst[s], 0});
        candidates.push_back({atSecond[s], 0});
        const int t1 = addTriangle(l, atFirst[s], u, freeTriangles);
        tr.Record(t1, triangles[t1]);
        const int t2 = addTriangle(m, atSecond[s], u, freeTriangles);
        tr.Record(t2, triangles[t2]);
    }
}

bool CGeoTIN::addLastExternalPoint(zul_vector<EdgeCandidate>& candidates, ModifiedItems<geotin_Edge>& er,
                                   ModifiedItems<geotin_Triangle>& tr) {
    const int P = static_cast<int>(pointCount) - 1;
    const geo_nee p = Nee(static_cast<uint32_t>(P));
    for (uint32_t h = 0; h < holeCount; ++h)
        if (isPointInside(holes[h], p)) return true;
    zul_vector<HullEdgeView> views;
    for (uint32_t e = 0; e < edgeCount; ++e) {
        if (Sides(edges[e]) != 1) continue;
        const geo_nee A = Nee(edges[e].p1), B = Nee(edges[e].p2);
        HullEdgeView v{};
        const double dN = B.north - A.north, dE = B.east - A.east, L = std::sqrt(dE * dE + dN * dN);
        if (L == 0.0) {
            v = {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1, -1, static_cast<int>(e)};
        } else {
            v.normalAngle = geo_normalised_bearing(std::atan2(-dE, dN));
            v.distance = ((A.east - p.east) * dN - (A.north - p.north) * dE) / L;
            if (v.distance < 0.0) {
                v.distance = -v.distance;
                v.normalAngle = geo_normalised_bearing(v.normalAngle + GEO_PI);
            }
            const double aA = Angle(p, A), aB = Angle(p, B), dA = geo_horz_dist(p, A), dB = geo_horz_dist(p, B);
            const bool aStarts = v.distance == 0.0 ? dA <= dB : geo_normalised_bearing(aB - aA) <= GEO_PI;
            v.startVertex = static_cast<int>(aStarts ? edges[e].p1 : edges[e].p2);
            v.endVertex = static_cast<int>(aStarts ? edges[e].p2 : edges[e].p1);
            v.startAngle = aStarts ? aA : aB;
            v.endAngle = aStarts ? aB : aA;
            v.startDistance = aStarts ? dA : dB;
            v.endDistance = aStarts ? dB : dA;
            v.edge = static_cast<int>(e);
        }
        if (IsOnHullEdgeView(v)) {
            addLastPointOnEdge(static_cast<int>(e), candidates, er, tr);
            return true;
        }
        views.push_back(v);
    }
    if (!convexHull) return true;
    if (holeCount > 0) return false;
    if (views.empty()) {
        if (pointCount == 3 && !isAllInLine()) {
            zul_vector<int> freeEdges, freeTriangles;
            allocateEdges(3, freeEdges, er);
            allocateTriangles(1, freeTriangles, tr);
            const int e0 = addEdge(0, 1, freeEdges), e1 = addEdge(1, 2, freeEdges), e2 = addEdge(2, 0, freeEdges);
            const int t = addTriangle(e0, e1, e2, freeTriangles);
            for (int e : {e0, e1, e2}) er.Record(e, edges[e]);
            tr.Record(t, triangles[t]);
            return true;
        }
        return pointCount < 3;
    }
    for (int i = static_cast<int>(views.size()) - 1; i >= 0; --i) {
        bool stays = views[i].startAngle != views[i].endAngle;
        for (int j = static_cast<int>(views.size()) - 1; stays && j >= 0; --j)
            if (j != i) stays = IsNotHiddenBy(views[j], views[i]);
        if (!stays) {
            views[i] = views.back();
            views.pop_back();
        }
    }
    if (views.empty()) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return true;
    }
    std::sort(views.begin(), views.end(), HullEdgeViewLess);
    const int n = static_cast<int>(views.size());
    auto hasBreak = [&](int j) { return views[(j + n - 1) % n].endVertex != views[j].startVertex; };
    int breaks = 0, lastBreak = -1;
    for (int j = 0; j < n; ++j)
        if (hasBreak(j)) ++breaks, lastBreak = j;
    if (breaks == 0) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return true;
    }
    zul_vector<int> freeEdges, freeTriangles;
    allocateEdges(static_cast<int>(edgeCount) + n + breaks, freeEdges, er);
    allocateTriangles(static_cast<int>(triangleCount) + n, freeTriangles, tr);
    int previousEnd = -1, previousEndVertex = -1;
    for (int step = 0; step < n; ++step) {
        const HullEdgeView& v = views[(lastBreak + step) % n];
        int startSpoke;
        if (step > 0 && previousEndVertex == v.startVertex) {
            startSpoke = previousEnd;
        } else {
            startSpoke = addEdge(P, v.startVertex, freeEdges);
            er.Record(startSpoke, edges[startSpoke]);
            candidates.push_back({startSpoke, 0});
        }
        const int endSpoke = addEdge(P, v.endVertex, freeEdges);
        er.Record(endSpoke, edges[endSpoke]);
        candidates.push_back({endSpoke, 0});
        er.Record(v.edge, edges[v.edge]);
        const int t = addTriangle(startSpoke, v.edge, endSpoke, freeTriangles);
        tr.Record(t, triangles[t]);
        candidates.push_back({v.edge, 0});
        previousEnd = endSpoke;
        previousEndVertex = v.endVertex;
    }
    return true;
}

void CGeoTIN::trySwapEdge(int e, zul_vector<EdgeCandidate>& candidates, ModifiedItems<geotin_Edge>& er,
                          ModifiedItems<geotin_Triangle>& tr, zul_vector<int>& versions) {
    if ((edges[e].flags & GEOTIN_EdgeBreakLine) || !(edges[e].flags & 2)) return;
    const geotin_Edge old = edges[e];
    const int A = static_cast<int>(old.t1), B = static_cast<int>(old.t2);
    int a3, a0, a1, b3, b0, b1;
    getNeighborTriangleInfo(old, triangles[A], a3, a0, a1);
    getNeighborTriangleInfo(old, triangles[B], b3, b0, b1);
    if (a0 < 0 || a1 < 0 || b0 < 0 || b1 < 0) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return;
    }
    if (!isNeedEdgeSwap(static_cast<int>(old.p1), static_cast<int>(old.p2), a3, b3)) return;
    zul_vector<int> freeEdges, freeTriangles;
    tr.Record(A, triangles[A]);
    deleteTriangle(A, freeTriangles);
    tr.Record(B, triangles[B]);
    deleteTriangle(B, freeTriangles);
    er.Record(e, edges[e]);
    deleteEdge(e, freeEdges);
    ++versions[e];
    const int f = addEdge(a3, b3, freeEdges);
    er.Record(f, edges[f]);
    const int n1 = addTriangle(a0, b0, f, freeTriangles);
    tr.Record(n1, triangles[n1]);
    const int n2 = addTriangle(a1, b1, f, freeTriangles);
    tr.Record(n2, triangles[n2]);
    for (int k : {a0, a1, b0, b1})
        if (k >= 0) candidates.push_back({k, versions[k]});
}

bool CGeoTIN::insertPoint(const geo_nee& point, geotin_Error* error) {
    if (!pointIndex || !points) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return false;
    }
    if (pointIndex->FindClosest(point, 1e-6, nullptr, nullptr, 0) != GEOTIN_NONE) {
        if (error) *error = GEOTIN_NoError;
        return true;
    }
    unsigned long holder = GEOTIN_NONE;
    {
        CGeoTINIterator iterator(this, 0.0);
        CGeoPoint at(point.north, point.east, point.elevation == GEO_NULL ? 0.0 : point.elevation);
        holder = iterator.Triangle(at);
    }
    try {
        void* block = points;
        if (!GrowArray(block, static_cast<size_t>(pointCount) + 1, sizeof(geotin_Point))) throw std::bad_alloc();
        points = static_cast<geotin_Point*>(block);
        points[pointCount] = geotin_Point{point.north, point.east, point.elevation, GEOTIN_PointInUse};
        ++pointCount;
        pointIndex->AddPoints(pointCount - 1, 1);
        MaxMinNEE();

        zul_vector<EdgeCandidate> candidates;
        ModifiedItems<geotin_Edge> er(edgeCount);
        ModifiedItems<geotin_Triangle> tr(triangleCount);
        const uint32_t oldEdges = edgeCount, oldTriangles = triangleCount;
        bool hullChanged = false;
        if (holder == GEOTIN_NONE || holder >= triangleCount) {
            if (!addLastExternalPoint(candidates, er, tr)) {
                Triangulate(static_cast<unsigned short>(0x40 | (convexHull ? 0x02 : 0x01)), 0.0, 0.0, error,
                            nullptr);
                return true;
            }
            hullChanged = true;
        } else {
            const int slot = isPointOnEdge(static_cast<int>(holder), 1e-6, point);
            if (slot < 0) {
                addLastInternalPoint(static_cast<int>(holder), candidates, er, tr);
            } else {
                const uint32_t e = triangles[holder].e[slot];
                if (edges[e].flags & 1) hullChanged = true;
                addLastPointOnEdge(static_cast<int>(e), candidates, er, tr);
            }
        }
        const bool changed = !candidates.empty() || triangleCount != oldTriangles;
        if (!candidates.empty()) {
            zul_vector<int> versions(edgeCount, 0);
            std::set<EdgeQuadKey> tested;
            while (!candidates.empty()) {
                const EdgeCandidate c = candidates.front();
                if (c.edge >= 0 && c.version == versions[c.edge] && Sides(edges[c.edge]) == 2) {
                    const geotin_Edge& e = edges[c.edge];
                    const int x = getThirdPoint(static_cast<int>(e.t1), e.p1, e.p2);
                    const int y = getThirdPoint(static_cast<int>(e.t2), e.p1, e.p2);
                    const EdgeQuadKey key{static_cast<int>(std::min(e.p1, e.p2)), static_cast<int>(std::max(e.p1, e.p2)),
                                          std::min(x, y), std::max(x, y)};
                    if (tested.insert(key).second) trySwapEdge(c.edge, candidates, er, tr, versions);
                }
                candidates.front() = candidates.back();
                candidates.pop_back();
            }
        }
        if (changed) SetRebuildFlags();
        for (size_t i = 0; i < er.indices.size(); ++i)
            if (static_cast<uint32_t>(er.indices[i]) < oldEdges)
                removeEdgeFromTinQuadTree(static_cast<unsigned long>(er.indices[i]), er.values[i]);
        for (size_t i = 0; i < tr.indices.size(); ++i) {
            if (static_cast<uint32_t>(tr.indices[i]) >= oldTriangles) continue;
            const geotin_Triangle& old = tr.values[i];
            const geo_nee a = Nee(old.v[0]), b = Nee(old.v[1]), c = Nee(old.v[2]);
            area -= geo_triangle_area(a, b, c);
            area3D -= geo_triangle_area3D(a, b, c);
            removeTriangleFromTinQuadTree(static_cast<unsigned long>(tr.indices[i]), old);
        }
        for (int t : tr.indices) {
            UpdatePlaneEquation(&triangles[t]);
            AddTriangleAreas(triangles[t]);
            insertTriangleToTinQuadTree(static_cast<unsigned long>(t));
        }
        for (int e : er.indices) insertEdgeToTinQuadTree(static_cast<unsigned long>(e));
        if (hullChanged && !findAllBoundaries()) return false;
    } catch (const std::bad_alloc&) {
        if (error) *error = GEOTIN_OutOfMemory;
        return false;
    }
    return true;
}
