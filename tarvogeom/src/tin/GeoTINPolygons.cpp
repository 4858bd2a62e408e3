#include <cstring>
#include <new>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/geom/geo_planetests.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tin_private.h"

namespace {

// One side to chain into rings: its end points, a tag that rings must share, and whether a
// ring took it already.
struct ChainSide {
    uint32_t p1;
    uint32_t p2;
    int tag;
    bool used;
};

// Walks a ring from side q. Returns true when the walk came back to where it began; ring
// receives the vertices in walking order.
bool WalkRing(zul_vector<ChainSide>& sides, size_t q, bool sameTag, zul_vector<unsigned long>& ring) {
    ring.clear();
    const uint32_t start = sides[q].p2;
    uint32_t b = start;
    const size_t n = sides.size();
    size_t i = q + 1;
    bool fullPass = false, appended = false;
    for (;;) {
        if (i >= n) {
            if (fullPass && !appended) return false;
            fullPass = true;
            appended = false;
            i = 0;
            continue;
        }
        ChainSide& s = sides[i++];
        if (s.used || (sameTag && s.tag != sides[q].tag)) continue;
        const uint32_t at = b;
        if (s.p1 == at) b = s.p2;
        else if (s.p2 == at) b = s.p1;
        else continue;
        ring.push_back(at);
        s.used = true;
        appended = true;
        if (b == start) return true;
    }
}

bool ValidTriangle(const geotin_Triangle& t) { return !(t.flags & GEOTIN_TriangleDeleted) && t.v[0] != GEOTIN_NONE; }

} // namespace

int CGeoTIN::AddSeedPolygon(geotin_Polygon*& array, uint32_t& count, const geo_nee& seed, uint8_t inner) {
    void* block = array;
    if (!GrowArray(block, count + 1, sizeof(geotin_Polygon))) return 0;
    array = static_cast<geotin_Polygon*>(block);
    array[count++] = {seed, 0, nullptr, nullptr, inner};
    return 1;
}

int CGeoTIN::AddPolygon(geotin_Polygon*& array, uint32_t& count, unsigned long n, const unsigned long* indices,
                        uint8_t inner, const geo_nee* reference) {
    // The seed is placed beside the first side, so the ring needs two points that exist.
    if (n < 2 || !indices) return 0;
    zul_vector<geo_nee> ring;
    for (unsigned long i = 0; i < n; ++i) {
        if (indices[i] >= pointCount) return 0;
        ring.push_back(Nee(static_cast<uint32_t>(indices[i])));
    }
    CGeoLine side(ring[0], ring[1]);
    const double half = side.GridHDistance() * 0.5;
    CGeoPoint beside;
    side.GridHorzOffsetPoint(half, 0.0001, beside);
    geo_nee seed;
    beside.GetGrid(seed);
    if (!geo_point_in_poly(static_cast<int>(n), ring.data(), &seed)) {
        side.GridHorzOffsetPoint(half, -0.0001, beside);
        beside.GetGrid(seed);
    }
    if (reference) inner = geo_point_in_poly(static_cast<int>(n), ring.data(), reference) ? 0 : 1;
    uint32_t* vertices = static_cast<uint32_t*>(zul_malloc(n * sizeof(uint32_t)));
    if (!vertices) return 0;
    for (unsigned long i = 0; i < n; ++i) vertices[i] = static_cast<uint32_t>(indices[i]);
    if (!AddSeedPolygon(array, count, seed, inner)) {
        zul_free(vertices);
        return 0;
    }
    array[count - 1].numVertices = static_cast<uint32_t>(n);
    array[count - 1].vertices = vertices;
    return 1;
}

int CGeoTIN::CreateHole(CGeoPoint& seed) {
    geo_nee p;
    return AddSeedPolygon(holes, holeCount, seed.GetGrid(p), 1);
}

int CGeoTIN::CreateRegion(CGeoPoint& seed) {
    geo_nee p;
    return AddSeedPolygon(regions, regionCount, seed.GetGrid(p), 0);
}

int CGeoTIN::CreateHole(unsigned long count, const unsigned long* indices) {
    return AddPolygon(holes, holeCount, count, indices, 1, nullptr);
}

int CGeoTIN::CreateRegion(unsigned long count, const unsigned long* indices) {
    return AddPolygon(regions, regionCount, count, indices, 0, nullptr);
}

bool CGeoTIN::createBoundary(unsigned long count, const unsigned long* indices, const geo_nee& reference,
                             const bool* inner) {
    return AddPolygon(boundaries, boundaryCount, count, indices, inner && *inner ? 1 : 0,
                      inner ? nullptr : &reference) != 0;
}

// kind: 0 hole, 1 region, 2 boundary (an outer ring).
int CGeoTIN::AddPolyLinePolygon(CGeoPolyLine& polyline, int kind) {
    if (!polyline.IsClosed() || polyline.GetSize() < 3) return 0;
    zul_vector<unsigned long> indices;
    for (int i = 0; i < polyline.GetSize(); ++i) {
        geo_nee p;
        const unsigned long index = AddUniquePoint(polyline[i].GetGrid(p), 1e-8);
        if (index == GEOQT_NONE) return 0;
        indices.push_back(index);
    }
    const unsigned long n = static_cast<unsigned long>(indices.size());
    if (kind == 0) return CreateHole(n, indices.data());
    if (kind == 1) return CreateRegion(n, indices.data());
    const bool outer = false;
    return createBoundary(n, indices.data(), geo_nee{}, &outer) ? 1 : 0;
}

int CGeoTIN::CreateHole(CGeoPolyLine& polyline) { return AddPolyLinePolygon(polyline, 0); }
int CGeoTIN::CreateRegion(CGeoPolyLine& polyline) { return AddPolyLinePolygon(polyline, 1); }
int CGeoTIN::createBoundary(CGeoPolyLine& polyline) { return AddPolyLinePolygon(polyline, 2); }

int CGeoTIN::DeletePolygon(geotin_Polygon*& array, uint32_t& count, unsigned long n) {
    if (n >= count) return 0;
    FreePolygon(array[n], true);
    std::memmove(static_cast<void*>(array + n), array + n + 1, (count - n - 1) * sizeof(geotin_Polygon));
    --count;
    void* block = array;
    if (GrowArray(block, count, sizeof(geotin_Polygon))) array = static_cast<geotin_Polygon*>(block);
    SetRebuildFlags();
    return 1;
}

int CGeoTIN::DeleteNthHole(unsigned long n) { return DeletePolygon(holes, holeCount, n); }
int CGeoTIN::DeleteNthRegion(unsigned long n) { return DeletePolygon(regions, regionCount, n); }

int CGeoTIN::DeleteNthSegment(unsigned long n) {
    if (n >= segmentCount) return 0;
    std::memmove(static_cast<void*>(segments + n), segments + n + 1,
                 (segmentCount - n - 1) * sizeof(geotin_LineSegment));
    --segmentCount;
    void* block = segments;
    if (GrowArray(block, segmentCount, sizeof(geotin_LineSegment))) segments = static_cast<geotin_LineSegment*>(block);
    return 1;
}

int CGeoTIN::PolygonToPolyLine(const geotin_Polygon* array, uint32_t count, unsigned long n, CGeoPolyLine& out) {
    out.Reset();
    if (n >= count) return 0;
    const geotin_Polygon& polygon = array[n];
    for (uint32_t i = 0; polygon.vertices && i < polygon.numVertices; ++i) out.Add(CGeoPoint(Nee(polygon.vertices[i])));
    out.Close(1);
    return 1;
}

int CGeoTIN::GetHole(unsigned long n, CGeoPolyLine& out) { return PolygonToPolyLine(holes, holeCount, n, out); }
int CGeoTIN::GetRegion(unsigned long n, CGeoPolyLine& out) { return PolygonToPolyLine(regions, regionCount, n, out); }

int CGeoTIN::CreateHolesAndRegions() {
    FreePolygons(holes, holeCount);
    FreePolygons(regions, regionCount);
    try {
        zul_vector<ChainSide> sides;
        for (uint32_t s = 0; s < segmentCount; ++s)
            if (segments[s].marker == GEOTIN_HoleSegment || segments[s].marker == GEOTIN_RegionSegment)
                sides.push_back({segments[s].p1, segments[s].p2, segments[s].marker, false});
        zul_vector<unsigned long> ring;
        for (size_t q = 0; q < sides.size(); ++q) {
            if (sides[q].used) continue;
            WalkRing(sides, q, false, ring);
            if (ring.size() <= 2) continue;
            const unsigned long n = static_cast<unsigned long>(ring.size());
            const int made =
                sides[q].tag == GEOTIN_RegionSegment ? CreateRegion(n, ring.data()) : CreateHole(n, ring.data());
            if (!made) return 0;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CGeoTIN::getConnectedRegions(zul_vector<int>& component) const {
    component.assign(triangleCount, -1);
    if (triangleCount == 0) return 0;
    if (singleRegion) {
        int found = 0;
        for (uint32_t i = 0; i < triangleCount; ++i)
            if (ValidTriangle(triangles[i])) component[i] = 0, found = 1;
        return found;
    }
    // Triangles joined across interior edges, merged in one pass in index order (a flood
    // fill would wander over the arrays); a component is numbered by its lowest triangle.
    zul_vector<uint32_t> parent(triangleCount);
    // One byte per triangle is read for neighbours instead of the whole triangle.
    zul_vector<uint8_t> valid(triangleCount);
    for (uint32_t i = 0; i < triangleCount; ++i) parent[i] = i, valid[i] = ValidTriangle(triangles[i]);
    auto root = [&parent](uint32_t t) {
        while (parent[t] != t) t = parent[t] = parent[parent[t]];
        return t;
    };
    for (uint32_t t = 0; t < triangleCount; ++t) {
        if (!valid[t]) continue;
        for (int k = 0; k < 3; ++k) {
            const uint32_t e = triangles[t].e[k];
            if (e == GEOTIN_NONE) {
                zul_AssertFailed(kGeoTIN, __LINE__);
                continue;
            }
            if (!(edges[e].flags & GEOTIN_EdgeInterior)) continue;
            const uint32_t other = static_cast<uint32_t>(edges[e].t1 + edges[e].t2 - t);
            if (other >= triangleCount || !valid[other]) continue;
            const uint32_t a = root(t), b = root(other);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    }
    int next = 0;
    for (uint32_t i = 0; i < triangleCount; ++i) {
        if (!valid[i]) continue;
        const uint32_t r = root(i);
        component[i] = r == i ? next++ : component[r];
    }
    return next;
}

bool CGeoTIN::findAllBoundaries() {
    FreePolygons(boundaries, boundaryCount);
    try {
        zul_vector<int> component;
        const int components = getConnectedRegions(component);
        if (components == 0) return true;
        zul_vector<ChainSide> sides;
        zul_vector<uint32_t> reference(static_cast<size_t>(components), GEOTIN_NONE);
        auto valid = [&](uint32_t t) { return t < triangleCount && ValidTriangle(triangles[t]); };
        for (uint32_t e = 0; e < edgeCount; ++e) {
            const bool v1 = valid(edges[e].t1), v2 = valid(edges[e].t2);
            if (v1 == v2) continue;
            const uint32_t t = v1 ? edges[e].t1 : edges[e].t2;
            if (component[t] < 0) {
                zul_AssertFailed(kGeoTIN, __LINE__);
                continue;
            }
            sides.push_back({edges[e].p1, edges[e].p2, component[t], false});
            reference[component[t]] = t;
        }
        zul_vector<unsigned long> ring;
        for (size_t q = 0; q < sides.size(); ++q) {
            if (sides[q].used) continue;
            if (!WalkRing(sides, q, true, ring)) {
                zul_AssertFailed(kGeoTIN, __LINE__);
                continue;
            }
            if (ring.size() < 3) continue;
            const uint32_t t = reference[sides[q].tag];
            if (!valid(t)) {
                zul_AssertFailed(kGeoTIN, __LINE__);
                return false;
            }
            const geo_nee a = Nee(triangles[t].v[0]), b = Nee(triangles[t].v[1]), c = Nee(triangles[t].v[2]);
            const geo_nee centre{((c.north + b.north) + a.north) * 0.3333333333333333,
                                 ((c.east + b.east) + a.east) * 0.3333333333333333, 0.0};
            if (!createBoundary(static_cast<unsigned long>(ring.size()), ring.data(), centre, nullptr)) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CGeoTIN::updateHolesAndRegions() {
    if (!findAllBoundaries()) return false;
    bool result = true;
    zul_vector<bool> available(boundaryCount, true);
    zul_vector<zul_vector<geo_nee>> rings(boundaryCount);
    for (uint32_t b = 0; b < boundaryCount; ++b)
        for (uint32_t v = 0; boundaries[b].vertices && v < boundaries[b].numVertices; ++v) {
            const uint32_t p = boundaries[b].vertices[v];
            if (p >= pointCount) {
                zul_AssertFailed(kGeoTIN, __LINE__);
                result = false;
                continue;
            }
            rings[b].push_back(Nee(p));
        }
    auto fill = [&](geotin_Polygon*& array, uint32_t& count, uint8_t inner) {
        for (uint32_t i = count; i-- > 0;) {
            geotin_Polygon& polygon = array[i];
            if (polygon.vertices) continue;
            FreePolygon(polygon, false);
            uint32_t found = GEOTIN_NONE;
            for (uint32_t b = 0; b < boundaryCount && found == GEOTIN_NONE; ++b)
                if (available[b] && (boundaries[b].inner != 0) == (inner != 0) && boundaries[b].numVertices > 2 &&
                    geo_point_in_poly(static_cast<int>(rings[b].size()), rings[b].data(), &polygon.seed))
                    found = b;
            if (found == GEOTIN_NONE) {
                polygon = array[--count];
                continue;
            }
            available[found] = false;
            const size_t bytes = boundaries[found].numVertices * sizeof(uint32_t);
            polygon.vertices = static_cast<uint32_t*>(zul_malloc(bytes));
            if (!polygon.vertices) {
                result = false;
                continue;
            }
            std::memcpy(polygon.vertices, boundaries[found].vertices, bytes);
            polygon.numVertices = boundaries[found].numVertices;
        }
        void* block = array;
        if (GrowArray(block, count, sizeof(geotin_Polygon))) array = static_cast<geotin_Polygon*>(block);
    };
    fill(holes, holeCount, 1);
    fill(regions, regionCount, 0);
    return result;
}

void CGeoTIN::UpdateAllBoundaries() {
    if (segmentCount) {
        uint32_t kept = 0;
        for (uint32_t s = 0; s < segmentCount; ++s)
            if (segments[s].marker == GEOTIN_BreakLineSegment || segments[s].marker == GEOTIN_InactiveSegment)
                segments[kept++] = segments[s];
        segmentCount = kept;
        void* block = segments;
        if (GrowArray(block, segmentCount, sizeof(geotin_LineSegment)))
            segments = static_cast<geotin_LineSegment*>(block);
    }
    updateHolesAndRegions();
}

bool CGeoTIN::setEdgesForPolygons() {
    auto missing = [](const geotin_Polygon* array, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            if (array[i].numVertices && array[i].vertices && !array[i].edges) return true;
        return false;
    };
    if (!missing(holes, holeCount) && !missing(regions, regionCount) && !missing(boundaries, boundaryCount))
        return true;
    if (edgeCount == 0) return false;
    try {
        // Edges grouped by their lower end point: (higher end point, edge index).
        zul_vector<uint32_t> offset(static_cast<size_t>(pointCount) + 1, 0);
        for (uint32_t e = 0; e < edgeCount; ++e) ++offset[std::min(edges[e].p1, edges[e].p2)];
        for (uint32_t p = 0; p < pointCount; ++p) offset[p + 1] += offset[p];
        zul_vector<std::pair<uint32_t, uint32_t>> table(edgeCount);
        for (uint32_t e = 0; e < edgeCount; ++e) {
            const uint32_t lo = std::min(edges[e].p1, edges[e].p2);
            table[--offset[lo]] = {std::max(edges[e].p1, edges[e].p2), e};
        }
        auto lookup = [&](uint32_t a, uint32_t b) {
            const uint32_t lo = std::min(a, b), hi = std::max(a, b);
            if (lo >= pointCount) return GEOTIN_NONE;
            for (uint32_t k = offset[lo]; k < offset[lo + 1]; ++k)
                if (table[k].first == hi) return table[k].second;
            return GEOTIN_NONE;
        };
        for (geotin_Polygon* array : {holes, regions, boundaries}) {
            const uint32_t count = array == holes ? holeCount : array == regions ? regionCount : boundaryCount;
            for (uint32_t i = 0; array && i < count; ++i) {
                geotin_Polygon& polygon = array[i];
                if (!polygon.numVertices || !polygon.vertices || polygon.edges) continue;
                polygon.edges = static_cast<uint32_t*>(zul_malloc(polygon.numVertices * sizeof(uint32_t)));
                if (!polygon.edges) return false;
                for (uint32_t v = 0; v < polygon.numVertices; ++v) {
                    const uint32_t e = lookup(polygon.vertices[v], polygon.vertices[(v + 1) % polygon.numVertices]);
                    if (e == GEOTIN_NONE) {
                        FreePolygon(polygon, false);
                        break;
                    }
                    polygon.edges[v] = e;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CGeoTIN::findInvalidTriangles() {
    zul_vector<uint32_t> uses(edgeCount, 0);
    for (uint32_t i = 0; i < triangleCount; ++i) {
        if (triangles[i].v[0] == GEOTIN_NONE) continue;
        for (int k = 0; k < 3; ++k) {
            if (triangles[i].e[k] < edgeCount) ++uses[triangles[i].e[k]];
            else zul_AssertFailed(kGeoTIN, __LINE__);
        }
    }
    for (uint32_t i = 0; i < triangleCount; ++i) {
        geotin_Triangle& t = triangles[i];
        if (t.v[0] == GEOTIN_NONE) continue;
        for (int k = 0; k < 3; ++k)
            if (t.e[k] < edgeCount && uses[t.e[k]] >= 3) {
                t.v[0] = GEOTIN_NONE;
                t.flags |= GEOTIN_TriangleDeleted;
                break;
            }
    }
    for (uint32_t e = 0; e < edgeCount; ++e) {
        geotin_Edge& edge = edges[e];
        if (edge.t1 < triangleCount && triangles[edge.t1].v[0] == GEOTIN_NONE) edge.t1 = GEOTIN_NONE;
        if (edge.t2 < triangleCount && triangles[edge.t2].v[0] == GEOTIN_NONE) edge.t2 = GEOTIN_NONE;
        const int sides = (edge.t1 != GEOTIN_NONE) + (edge.t2 != GEOTIN_NONE);
        edge.flags = static_cast<uint16_t>((edge.flags & ~3) | (sides == 1 ? 1 : sides == 2 ? 2 : 0));
    }
    zul_vector<uint32_t> renumbered(triangleCount, GEOTIN_NONE);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < triangleCount; ++i) {
        if (triangles[i].v[0] == GEOTIN_NONE) continue;
        renumbered[i] = kept;
        triangles[kept++] = triangles[i];
    }
    triangleCount = kept;
    for (uint32_t e = 0; e < edgeCount; ++e) {
        if (edges[e].t1 != GEOTIN_NONE)
            edges[e].t1 = edges[e].t1 < renumbered.size() ? renumbered[edges[e].t1] : GEOTIN_NONE;
        if (edges[e].t2 != GEOTIN_NONE)
            edges[e].t2 = edges[e].t2 < renumbered.size() ? renumbered[edges[e].t2] : GEOTIN_NONE;
    }
}

int CGeoTIN::numberOfComponents() const {
    int n = 0;
    for (uint32_t b = 0; b < boundaryCount; ++b)
        if (boundaries[b].inner == 0) ++n;
    return n;
}

bool CGeoTIN::getComponentBoundary(int n, zul_vector<unsigned long>& out) const {
    for (uint32_t b = 0; b < boundaryCount; ++b) {
        if (boundaries[b].inner != 0 || n-- != 0) continue;
        out.clear();
        if (boundaries[b].numVertices && !boundaries[b].vertices) return false;
        for (uint32_t v = 0; v < boundaries[b].numVertices; ++v) out.push_back(boundaries[b].vertices[v]);
        return true;
    }
    return false;
}

namespace {
// The crossing-number step for the side from previous to current: flips inside when the
// position lies left of where the side crosses its northing.
void CrossSide(const geo_nee& previous, const geo_nee& current, const geo_nee& position, bool& inside) {
    const double n = position.north;
    if (!((current.north <= n && n < previous.north) || (previous.north <= n && n < current.north))) return;
    double delta = previous.north - current.north;
    if (delta == 0.0) delta = 1e-8;
    const double x = (previous.east - current.east) / delta * (n - current.north) + current.east;
    if (position.east < x) inside = !inside;
}
} // namespace

bool CGeoTIN::isPointInside(const geotin_Polygon& polygon, const geo_nee& position) const {
    if (polygon.numVertices < 3 || !polygon.vertices) return false;
    bool inside = false;
    geo_nee previous = Nee(polygon.vertices[polygon.numVertices - 1]);
    for (uint32_t i = 0; i < polygon.numVertices; ++i) {
        const geo_nee current = Nee(polygon.vertices[i]);
        if (current.east == position.east && current.north == position.north) return false;
        CrossSide(previous, current, position, inside);
        previous = current;
    }
    return inside;
}

int CGeoTIN::InTriangulatedRegion(geo_nee& position, bool useTolerance, double tolerance) {
    int taken = 0;
    for (uint32_t b = 0; b < boundaryCount; ++b) {
        const geotin_Polygon& polygon = boundaries[b];
        if (!polygon.numVertices || !polygon.vertices) continue;
        bool inside = false, onSide = false;
        geo_nee previous = Nee(polygon.vertices[polygon.numVertices - 1]);
        for (uint32_t i = 0; i < polygon.numVertices && !onSide; ++i) {
            const geo_nee current = Nee(polygon.vertices[i]);
            if (useTolerance)
                onSide = geo_point_on_line(previous, current, position, tolerance) ||
                         geo_horz_dist(position, previous) <= tolerance ||
                         geo_horz_dist(position, current) <= tolerance;
            else
                onSide = (position.east == previous.east && position.north == previous.north) ||
                         (position.east == current.east && position.north == current.north);
            CrossSide(previous, current, position, inside);
            previous = current;
        }
        if (onSide || inside) ++taken;
    }
    return taken % 2;
}
