#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "baseutil/zul_trace.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tin_private.h"
#include "tin_triangulator.h"

namespace {

constexpr int kInputMarker = 65536;

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return static_cast<uint64_t>(a) << 32 | b;
}

void AppendFixed3(zul_text::CZulStringT<wchar_t>& text, wchar_t letter, double value) {
    char digits[64];
    const auto r = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, 3);
    text += letter;
    for (const char* p = digits; p != r.ptr; ++p) text += static_cast<wchar_t>(*p);
}

geotin_Error FromTriangulatorCode(int code) {
    if (code >= 1 && code <= 11) return static_cast<geotin_Error>(code + 5);
    return GEOTIN_InvalidInput;
}

} // namespace

zul_text::CZulStringT<wchar_t> CGeoTIN::SwitchString(unsigned short flags, double minimumAngle, double maximumArea) {
    zul_text::CZulStringT<wchar_t> s(L"jpnzQ");
    if (flags & GEOTIN_TriConvexHull) s += L'c';
    if (!(flags & (GEOTIN_TriSteiner | GEOTIN_TriSteinerOnly))) s += L'S';
    if (!(flags & GEOTIN_TriBoundarySteiner)) s += L'Y';
    if (flags & GEOTIN_TriMaxArea) AppendFixed3(s, L'a', maximumArea);
    if (flags & GEOTIN_TriQuality) AppendFixed3(s, L'q', minimumAngle * 57.29577951308232);
    if (flags & GEOTIN_TriIncremental) s += L'i';
    return s;
}

bool CGeoTIN::isAllInLine() const {
    if (pointCount == 0 || !points) return true;
    uint32_t first = 0;
    while (first < pointCount && (points[first].flags & GEOTIN_PointSteiner)) ++first;
    if (first == pointCount) return true;
    bool haveReference = false;
    double refE = 0.0, refN = 0.0;
    for (uint32_t i = first + 1; i < pointCount; ++i) {
        if (points[i].flags & GEOTIN_PointSteiner) continue;
        const double dE = points[i].east - points[first].east;
        const double dN = points[i].north - points[first].north;
        if (!haveReference) {
            if (dE != 0.0 || dN != 0.0) haveReference = true, refE = dE, refN = dN;
        } else if (dN * refE - dE * refN != 0.0) {
            return false;
        }
    }
    return true;
}

void CGeoTIN::BuildTriangleEdges(geotin_Triangle* t, geotin_Triangle* n0, geotin_Triangle* n1, geotin_Triangle* n2) {
    if (LinkTriangleEdges(t, n0, n1, n2)) UpdatePlaneEquation(t);
}

bool CGeoTIN::LinkTriangleEdges(geotin_Triangle* t, geotin_Triangle* n0, geotin_Triangle* n1, geotin_Triangle* n2,
                                const int* sharedSlot) {
    t->e[0] = t->e[1] = t->e[2] = GEOTIN_NONE;
    if ((n0 && (n0 == n1 || n0 == n2)) || (n1 && n1 == n2) || t->v[0] == t->v[1] || t->v[1] == t->v[2] ||
        t->v[0] == t->v[2]) {
        t->v[0] = GEOTIN_NONE;
        return false;
    }
    geotin_Triangle* neighbour[3] = {n0, n1, n2};
    const uint32_t self = static_cast<uint32_t>(t - triangles);
    for (int i = 0; i < 3; ++i) {
        geotin_Triangle* n = neighbour[i];
        const bool counts =
            n && n < t && n->v[0] != GEOTIN_NONE && n->v[0] != n->v[1] && n->v[1] != n->v[2] && n->v[0] != n->v[2];
        if (!counts) {
            geotin_Edge& e = edges[edgeCount];
            e = {t->v[i], t->v[(i + 1) % 3], self, GEOTIN_NONE, nullptr, 0, GEOTIN_EdgeBoundary};
            t->e[i] = edgeCount++;
            continue;
        }
        const int first = sharedSlot && sharedSlot[i] >= 0 && sharedSlot[i] < 3 ? sharedSlot[i] : 0;
        for (int step = 0; step < 3; ++step) {
            const int k = (first + step) % 3;
            if (n->e[k] == GEOTIN_NONE) {
                zul_AssertFailed(kGeoTIN, __LINE__);
                t->v[0] = GEOTIN_NONE;
                return false;
            }
            geotin_Edge& e = edges[n->e[k]];
            int pos1 = -1, pos2 = -1;
            for (int j = 0; j < 3; ++j) {
                if (t->v[j] == e.p1) pos1 = j;
                if (t->v[j] == e.p2) pos2 = j;
            }
            if (pos1 < 0 || pos2 < 0) continue;
            e.t2 = self;
            e.flags = GEOTIN_EdgeInterior;
            const int lo = std::min(pos1, pos2), hi = std::max(pos1, pos2);
            t->e[lo == 0 && hi == 1 ? 0 : lo == 1 && hi == 2 ? 1 : 2] = n->e[k];
            break;
        }
    }
    return true;
}

namespace {
// The vertex of a that b lacks, when the two share exactly two vertices; else -1.
int LoneVertex(const geotin_Triangle& a, const geotin_Triangle& b) {
    int shared = 0, lone = -1;
    for (int i = 0; i < 3; ++i) {
        if (a.v[i] == b.v[0] || a.v[i] == b.v[1] || a.v[i] == b.v[2]) ++shared;
        else lone = i;
    }
    return shared == 2 ? lone : -1;
}

bool Complete(const geotin_TriNeighbours& n) {
    return n.t[0] != GEOTIN_NONE && n.t[1] != GEOTIN_NONE && n.t[2] != GEOTIN_NONE;
}
} // namespace

void CGeoTIN::AssignTriangleNeighbours(geotin_TriNeighbours* neighbours, unsigned long t) {
    for (unsigned long u = t + 1; u < triangleCount && !Complete(neighbours[t]); ++u) {
        if (Complete(neighbours[u])) continue;
        const int a = LoneVertex(triangles[t], triangles[u]);
        if (a < 0) continue;
        neighbours[t].t[a] = static_cast<uint32_t>(u);
        neighbours[u].t[LoneVertex(triangles[u], triangles[t])] = static_cast<uint32_t>(t);
    }
}

void CGeoTIN::AssignTriangleNeighboursFast(geotin_TriNeighbours* neighbours, unsigned long t,
                                           zul_vector<unsigned long>* trianglesOfPoint) {
    const geotin_Triangle& tri = triangles[t];
    for (int list = 0; list < 2 && !Complete(neighbours[t]); ++list) {
        for (unsigned long u : trianglesOfPoint[tri.v[list]]) {
            if (Complete(neighbours[t])) break;
            if (u <= t || Complete(neighbours[u])) continue;
            const int a = LoneVertex(tri, triangles[u]);
            if (a < 0) continue;
            neighbours[t].t[a] = static_cast<uint32_t>(u);
            neighbours[u].t[LoneVertex(triangles[u], tri)] = static_cast<uint32_t>(t);
        }
    }
}

void CGeoTIN::CheckTriangleEdgeAssociations() {
    std::unordered_map<uint64_t, zul_vector<uint32_t>> byEnds;
    for (uint32_t i = 0; i < triangleCount; ++i) {
        geotin_Triangle& t = triangles[i];
        if (t.v[0] == GEOTIN_NONE) continue;
        for (int j = 0; j < 3; ++j) {
            if (t.e[j] != GEOTIN_NONE) continue;
            // Edges are found by their end points; the table is made on the first need.
            if (byEnds.empty())
                for (uint32_t k = 0; k < edgeCount; ++k) byEnds[PairKey(edges[k].p1, edges[k].p2)].push_back(k);
            const auto found = byEnds.find(PairKey(t.v[j], t.v[(j + 1) % 3]));
            if (found == byEnds.end()) continue;
            for (uint32_t k : found->second) {
                geotin_Edge& e = edges[k];
                if (e.t1 == GEOTIN_NONE) {
                    t.e[j] = k;
                    e.t1 = i;
                    if (e.t2 == GEOTIN_NONE) {
                        e.flags |= GEOTIN_EdgeBoundary;
                    } else {
                        if (e.t2 == i) zul_AssertFailed(kGeoTIN, __LINE__);
                        e.flags = static_cast<uint16_t>((e.flags & ~GEOTIN_EdgeBoundary) | GEOTIN_EdgeInterior);
                    }
                    break;
                }
                if (e.t2 == GEOTIN_NONE) {
                    t.e[j] = k;
                    e.t2 = i;
                    if (e.t1 == i) zul_AssertFailed(kGeoTIN, __LINE__);
                    e.flags = static_cast<uint16_t>((e.flags & ~GEOTIN_EdgeBoundary) | GEOTIN_EdgeInterior);
                    break;
                }
                zul_AssertFailed(kGeoTIN, __LINE__);
            }
        }
    }
}

void CGeoTIN::MarkBoundaryPoints() {
    for (uint32_t i = 0; edges && i < edgeCount; ++i) {
        if (edges[i].flags != GEOTIN_EdgeBoundary) continue;
        points[edges[i].p1].flags |= GEOTIN_PointBoundary;
        points[edges[i].p2].flags |= GEOTIN_PointBoundary;
    }
}

void CGeoTIN::UpdateEdgeMarkers() {
    std::unordered_set<uint64_t> breaklines;
    for (uint32_t s = 0; s < segmentCount; ++s)
        if (segments[s].marker == GEOTIN_BreakLineSegment) breaklines.insert(PairKey(segments[s].p1, segments[s].p2));
    for (uint32_t i = 0; i < edgeCount; ++i)
        if (breaklines.count(PairKey(edges[i].p1, edges[i].p2))) edges[i].flags |= GEOTIN_EdgeBreakLine;
}

int CGeoTIN::Triangulate(unsigned short flags, double minimumAngle, double maximumArea, geotin_Error* error,
                         std::atomic<int>* progress) {
    auto fail = [error](geotin_Error e) {
        if (error) *error = e;
        return 0;
    };
    if (error) *error = GEOTIN_NoError;
    convexHull = true;
    if (!points || pointCount - steinerCount < 3 || isAllInLine()) return fail(GEOTIN_InvalidInput);

    geotin_TriangulateIO in, out;
    zul_vector<int> m2;
    try {
        zul_vector<int> m1(pointCount, -1);
        m2.assign(pointCount, -1);
        int input = 0, kept = 0;
        for (uint32_t i = 0; i < pointCount; ++i) {
            if (points[i].flags & GEOTIN_PointSteiner) continue;
            m2[i] = kept++;
            if (!(points[i].flags & GEOTIN_PointInUse)) continue;
            in.pointList.push_back(points[i].east);
            in.pointList.push_back(points[i].north);
            in.pointAttributes.push_back(points[i].elevation);
            in.pointMarkers.push_back(kInputMarker + m2[i]);
            m1[i] = input++;
        }
        in.numberOfPoints = input;
        in.numberOfPointAttributes = 1;
        auto mapped = [&](uint32_t p) { return p < pointCount ? m1[p] : -1; };
        auto addSide = [&](uint32_t p, uint32_t q, int marker, bool checked) {
            const int a = mapped(p), b = mapped(q);
            if (a < 0 || b < 0) {
                if (checked) zul_AssertFailed(kGeoTIN, __LINE__);
                return;
            }
            if (a == b) return;
            in.segmentList.push_back(a);
            in.segmentList.push_back(b);
            in.segmentMarkers.push_back(marker);
        };
        for (uint32_t s = 0; s < segmentCount; ++s) {
            const geotin_LineSegment& seg = segments[s];
            if (seg.marker == GEOTIN_InactiveSegment || seg.marker == GEOTIN_ExcludedSegment) continue;
            addSide(seg.p1, seg.p2, seg.marker, false);
        }
        auto addPolygon = [&](const geotin_Polygon& polygon, bool hole) {
            if (hole) {
                in.holeList.push_back(polygon.seed.east);
                in.holeList.push_back(polygon.seed.north);
            } else {
                in.regionList.insert(in.regionList.end(), {polygon.seed.east, polygon.seed.north, 0.0, 0.0});
            }
            const int marker = hole ? GEOTIN_HoleSegment : GEOTIN_RegionSegment;
            for (uint32_t v = 0; polygon.vertices && v < polygon.numVertices; ++v) {
                const uint32_t from = v == 0 ? polygon.vertices[polygon.numVertices - 1] : polygon.vertices[v - 1];
                addSide(from, polygon.vertices[v], marker, true);
            }
        };
        for (uint32_t h = 0; h < holeCount; ++h) addPolygon(holes[h], true);
        for (uint32_t r = 0; r < regionCount; ++r) addPolygon(regions[r], false);
        for (uint32_t b = 0; b < boundaryCount; ++b) addPolygon(boundaries[b], boundaries[b].inner != 0);
        in.numberOfSegments = static_cast<int>(in.segmentMarkers.size());
        in.numberOfHoles = static_cast<int>(in.holeList.size() / 2);
        in.numberOfRegions = static_cast<int>(in.regionList.size() / 4);

        const int code =
            geotin_triangulate(SwitchString(flags, minimumAngle, maximumArea).c_str(), &in, &out, nullptr, progress);
        if (code != 0 || out.numberOfTriangles == 0) return fail(FromTriangulatorCode(code));
    } catch (const std::bad_alloc&) {
        return fail(GEOTIN_OutOfMemory);
    }
    in.Clear();

    resetTriangulation();
    // Drop the Steiner points of the last triangulation and renumber what refers to points.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < pointCount; ++i)
        if (!(points[i].flags & GEOTIN_PointSteiner)) points[kept++] = points[i];
    const bool pointsMoved = kept != pointCount;
    pointCount = kept;
    auto renumber = [&](uint32_t& p) {
        if (p < m2.size() && m2[p] >= 0) p = static_cast<uint32_t>(m2[p]);
        else zul_AssertFailed(kGeoTIN, __LINE__);
    };
    if (pointsMoved) {
        for (uint32_t s = 0; s < segmentCount; ++s) renumber(segments[s].p1), renumber(segments[s].p2);
        for (geotin_Polygon* array : {holes, regions}) {
            const uint32_t count = array == holes ? holeCount : regionCount;
            for (uint32_t h = 0; array && h < count; ++h)
                for (uint32_t v = 0; array[h].vertices && v < array[h].numVertices; ++v) renumber(array[h].vertices[v]);
        }
    }

    uint32_t added = 0;
    for (int m = 0; m < out.numberOfPoints; ++m)
        if (out.pointMarkers[m] < kInputMarker) ++added;
    void* block = points;
    if (!GrowArray(block, pointCount + added, sizeof(geotin_Point))) {
        Reset();
        return fail(GEOTIN_OutOfMemory);
    }
    points = static_cast<geotin_Point*>(block);
    zul_vector<uint32_t> v(static_cast<size_t>(out.numberOfPoints));
    for (int m = 0; m < out.numberOfPoints; ++m) {
        if (out.pointMarkers[m] >= kInputMarker) {
            v[m] = static_cast<uint32_t>(out.pointMarkers[m] - kInputMarker);
            continue;
        }
        points[pointCount] = {out.pointList[2 * m + 1], out.pointList[2 * m], out.pointAttributes[m],
                              GEOTIN_PointInUse | GEOTIN_PointSteiner};
        v[m] = pointCount++;
    }
    if (pointsMoved || added) {
        delete pointIndex;
        pointIndex = nullptr;
        MakePointIndex();
        pointIndex->AddPoints(0, pointCount);
        MaxMinNEE();
    }

    std::unordered_set<uint64_t> breaklines;
    for (int s = 0; s < out.numberOfSegments; ++s)
        if (out.segmentMarkers[s] == GEOTIN_BreakLineSegment)
            breaklines.insert(PairKey(v[out.segmentList[2 * s]], v[out.segmentList[2 * s + 1]]));

    const uint32_t count = static_cast<uint32_t>(out.numberOfTriangles);
    triangles = static_cast<geotin_Triangle*>(zul_malloc(count * sizeof(geotin_Triangle)));
    edges = static_cast<geotin_Edge*>(zul_malloc(3 * static_cast<size_t>(count) * sizeof(geotin_Edge)));
    if (!triangles || !edges) {
        Reset();
        return fail(GEOTIN_OutOfMemory);
    }
    triangleCount = count;
    auto neighbour = [&](uint32_t i, int corner) -> geotin_Triangle* {
        const int n = out.neighborList.empty() ? -1 : out.neighborList[3 * i + corner];
        return n < 0 ? nullptr : &triangles[n];
    };
    // Corners are read from the triangulator's output, whose points come in a spatially
    // coherent order; the surface's own points keep the caller's order, which is not.
    auto corner = [&out](int m) {
        return geo_nee{out.pointList[2 * m + 1], out.pointList[2 * m], out.pointAttributes[m]};
    };
    // Left uninitialised: every entry the tree reads is written below. Without them the
    // tree is built from the surface.
    std::unique_ptr<TinQuadTree::TriangleGeometry[]> triangleGeometry(new (std::nothrow)
                                                                          TinQuadTree::TriangleGeometry[count]);
    std::unique_ptr<TinQuadTree::Vector2d[]> edgeMidpoints(
        triangleGeometry ? new (std::nothrow) TinQuadTree::Vector2d[3 * static_cast<size_t>(count)] : nullptr);
    bool geometry = edgeMidpoints != nullptr;
    bool allLinked = true;
    for (uint32_t i = 0; i < count; ++i) {
        geotin_Triangle& t = triangles[i];
        const int* m = &out.triangleList[3 * static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) t.v[k] = v[m[k]];
        t.flags = 0;
        const uint32_t firstNew = edgeCount;
        // Side s is opposite corner s + 2; the neighbour there shares its side that follows
        // its own corner opposite that side.
        int shared[3] = {-1, -1, -1};
        if (i < out.neighborCorners.size())
            for (int s = 0; s < 3; ++s) shared[s] = ((out.neighborCorners[i] >> (2 * ((s + 2) % 3)) & 3) + 1) % 3;
        if (!LinkTriangleEdges(&t, neighbour(i, 2), neighbour(i, 0), neighbour(i, 1), shared)) {
            if (edgeCount != firstNew) geometry = false; // edges left by a failed check
            if (geometry) triangleGeometry[i].valid = false;
            allLinked = false;
            continue;
        }
        const geo_nee c[3] = {corner(m[0]), corner(m[1]), corner(m[2])};
        SetPlane(t, c[0], c[1], c[2]);
        AddTriangleAreas(c[0], c[1], c[2]);
        if (!geometry) continue;
        triangleGeometry[i] = TinQuadTree::GeometryOf(c[0], c[1], c[2]);
        // A new edge is side k, from corner k to the next: its midpoint as the tree's own
        // edge geometry finds it.
        for (int k = 0; k < 3; ++k) {
            if (t.e[k] == GEOTIN_NONE || t.e[k] < firstNew) continue;
            edgeMidpoints[t.e[k]] = TinQuadTree::GeometryOf(c[k], c[(k + 1) % 3]).midpoint;
        }
    }
    void* edgeBlock = edges;
    if (GrowArray(edgeBlock, edgeCount, sizeof(geotin_Edge))) edges = static_cast<geotin_Edge*>(edgeBlock);
    for (uint32_t i = 0; !breaklines.empty() && i < edgeCount; ++i)
        if (breaklines.count(PairKey(edges[i].p1, edges[i].p2))) edges[i].flags |= GEOTIN_EdgeBreakLine;

    // All faces of the hull, each joined to its neighbours: one piece.
    const bool onePiece = out.allFacesKept && allLinked;
    out.Clear();
    CheckTriangleEdgeAssociations();
    MarkBoundaryPoints();
    int result = setEdgesForPolygons() ? 1 : 0;
    // The geometry above serves only while every corner is a usable point; else the tree is
    // built from the surface, which reports the unusable ones.
    for (uint32_t i = 0; i < pointCount && geometry; ++i)
        geometry = !((points[i].flags & GEOTIN_PointInUse) && (points[i].flags & GEOTIN_PointDeleted));
    if (geometry) tinQuadTree->Build(this, triangleGeometry.get(), edgeMidpoints.get());
    else RebuildTinQuadTree();
    if (result) {
        singleRegion = onePiece;
        UpdateAllBoundaries();
        singleRegion = false;
    }
    convexHull = (flags & GEOTIN_TriConvexHull) != 0;
    return result;
}

int CGeoTIN::FinishTopology(geotin_TriNeighbours* neighbours, geotin_Progress progress, void* context, double from,
                            double span, geotin_Error* error) {
    edges = static_cast<geotin_Edge*>(zul_malloc((3 * static_cast<size_t>(triangleCount) + 1) * sizeof(geotin_Edge)));
    if (!edges) {
        if (error) *error = GEOTIN_OutOfMemory;
        return 0;
    }
    auto neighbour = [&](uint32_t i, int opposite) -> geotin_Triangle* {
        const uint32_t n = neighbours[i].t[opposite];
        return n == GEOTIN_NONE ? nullptr : &triangles[n];
    };
    for (uint32_t w = 0; w < triangleCount; ++w) {
        if (progress && span > 0.0 && !progress(context, static_cast<double>(w) / triangleCount * span + from)) {
            if (error) *error = GEOTIN_Cancelled;
            return 0;
        }
        BuildTriangleEdges(&triangles[w], neighbour(w, 2), neighbour(w, 0), neighbour(w, 1));
    }
    findInvalidTriangles();
    for (uint32_t i = 0; i < triangleCount; ++i) AddTriangleAreas(triangles[i]);
    if (progress && span > 0.0) progress(context, 95.0);
    int result = updateHolesAndRegions() ? 1 : 0;
    MarkBoundaryPoints();
    if (result) result = setEdgesForPolygons() ? 1 : 0;
    void* block = edges;
    if (GrowArray(block, edgeCount, sizeof(geotin_Edge))) edges = static_cast<geotin_Edge*>(block);
    MaxMinNEE();
    RebuildTinQuadTree();
    if (result && progress && span > 0.0) progress(context, 100.0);
    modified = 1;
    return result;
}

int CGeoTIN::SetTINData(const double* input, int inputCount, const int* corners, int cornerCount, const int* lines,
                        int lineCount, geotin_Progress progress, void* context, geotin_Error* error) {
    Reset();
    if (progress) progress(context, 0.0);
    const uint32_t np = inputCount > 0 ? static_cast<uint32_t>(inputCount) : 0;
    const uint32_t nt = cornerCount > 0 ? static_cast<uint32_t>(cornerCount) : 0;
    const uint32_t nl = lineCount > 0 ? static_cast<uint32_t>(lineCount) : 0;
    points = static_cast<geotin_Point*>(zul_malloc((np + 1) * sizeof(geotin_Point)));
    triangles = static_cast<geotin_Triangle*>(zul_malloc((nt + 1) * sizeof(geotin_Triangle)));
    segments = static_cast<geotin_LineSegment*>(zul_malloc((nl + 1) * sizeof(geotin_LineSegment)));
    if (!points || !triangles || !segments) {
        Reset();
        if (error) *error = GEOTIN_OutOfMemory;
        return 0;
    }
    for (uint32_t i = 0; i < np; ++i) points[i] = {input[3 * i + 1], input[3 * i], input[3 * i + 2], GEOTIN_PointInUse};
    pointCount = np;
    MakePointIndex();
    pointIndex->AddPoints(0, pointCount);
    if (progress) progress(context, 2.0);
    for (uint32_t i = 0; i < nt; ++i) {
        geotin_Triangle& t = triangles[triangleCount];
        t = {};
        for (int k = 0; k < 3; ++k) t.v[k] = static_cast<uint32_t>(corners[3 * i + k]);
        if (t.v[0] != t.v[1] && t.v[1] != t.v[2] && t.v[0] != t.v[2]) ++triangleCount;
    }
    for (uint32_t i = 0; i < nl; ++i)
        segments[i] = {static_cast<uint32_t>(lines[2 * i]), static_cast<uint32_t>(lines[2 * i + 1]),
                       GEOTIN_InactiveSegment};
    segmentCount = nl;

    zul_vector<zul_vector<unsigned long>> trianglesOfPoint(pointCount);
    for (uint32_t i = 0; i < triangleCount; ++i)
        for (int k = 0; k < 3; ++k) trianglesOfPoint[triangles[i].v[k]].push_back(i);
    zul_vector<geotin_TriNeighbours> neighbours(triangleCount,
                                                geotin_TriNeighbours{{GEOTIN_NONE, GEOTIN_NONE, GEOTIN_NONE}});
    for (uint32_t j = 0; j < triangleCount; ++j) {
        AssignTriangleNeighboursFast(neighbours.data(), j, trianglesOfPoint.data());
        if (progress) progress(context, static_cast<double>(j) / triangleCount * 98.0 + 2.0);
    }
    return FinishTopology(neighbours.data(), nullptr, nullptr, 0.0, 0.0, error);
}

int CGeoTIN::CreateTriangles(unsigned long count, const geo_nee* corners, geotin_Progress progress, void* context,
                             geotin_Error* error, double tolerance) {
    Reset();
    if (count == 0) return 1;
    auto fail = [&](geotin_Error e) {
        if (error) *error = e;
        return 0;
    };
    triangles = static_cast<geotin_Triangle*>(zul_malloc(count * sizeof(geotin_Triangle)));
    if (!triangles) return fail(GEOTIN_OutOfMemory);
    points = static_cast<geotin_Point*>(zul_malloc(3 * count * sizeof(geotin_Point)));
    if (!points) {
        Reset();
        return fail(GEOTIN_OutOfMemory);
    }
    MakePointIndex();
    const unsigned long total = 3 * count;
    for (unsigned long c = 0; c < total; ++c) {
        if (progress && !progress(context, static_cast<double>(c) / total * 80.0)) return fail(GEOTIN_Cancelled);
        unsigned long index = pointIndex->FindClosest(corners[c], tolerance, &CGeoTIN::UsablePoint, this, 0);
        if (index == GEOQT_NONE) {
            points[pointCount] = {corners[c].north, corners[c].east, corners[c].elevation, GEOTIN_PointInUse};
            index = pointCount++;
            pointIndex->AddPoints(index, 1);
        }
        geotin_Triangle& t = triangles[triangleCount];
        t.v[c % 3] = static_cast<uint32_t>(index);
        if (c % 3 == 2) {
            t.flags = 0;
            if (t.v[0] != t.v[1] && t.v[1] != t.v[2] && t.v[0] != t.v[2]) ++triangleCount;
        }
    }
    void* block = points;
    if (GrowArray(block, pointCount, sizeof(geotin_Point))) points = static_cast<geotin_Point*>(block);

    zul_vector<geotin_TriNeighbours> neighbours(triangleCount,
                                                geotin_TriNeighbours{{GEOTIN_NONE, GEOTIN_NONE, GEOTIN_NONE}});
    for (uint32_t i = 0; i < triangleCount; ++i) {
        AssignTriangleNeighbours(neighbours.data(), i);
        if (progress && !progress(context, static_cast<double>(i) / triangleCount * 5.0 + 80.0))
            return fail(GEOTIN_Cancelled);
    }
    return FinishTopology(neighbours.data(), progress, context, 85.0, 10.0, error);
}
