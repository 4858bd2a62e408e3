#include <cmath>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/geom/geo_planetests.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tarvogeom/tin/CGeoTINIterator.h"
#include "tin_private.h"

namespace {

constexpr double kThird = 0.3333333333333333;

geo_nee PointOf(const CGeoTIN& tin, uint32_t i) {
    const geotin_Point& p = tin.nthPoint(i);
    return {p.north, p.east, p.elevation};
}

bool Unused(const geotin_Triangle& t) { return t.v[0] == GEOTIN_NONE; }

uint32_t OtherSide(const geotin_Edge& e, uint32_t t) { return e.t1 == t ? e.t2 : e.t1; }

} // namespace

CGeoTINIterator::CGeoTINIterator(CGeoTIN* surface, double additionalOffset) : m_additionalOffset(additionalOffset) {
    Set(surface);
}

void CGeoTINIterator::Set(CGeoTIN* surface) {
    m_surface = surface;
    m_current = nullptr;
    if (!surface) return;
    m_lastPosition.SetGrid(0.0, 0.0, 0.0);
    const uint32_t n = static_cast<uint32_t>(surface->NumberOfTriangles());
    if (n == 0) return;
    m_current = surface->NthTriangle(0);
    for (uint32_t i = 0; i < n; ++i) {
        const geotin_Triangle& t = surface->nthTriangle(i);
        if (Unused(t)) continue;
        m_current = surface->NthTriangle(i);
        const geo_nee a = PointOf(*surface, t.v[0]), b = PointOf(*surface, t.v[1]), c = PointOf(*surface, t.v[2]);
        m_lastPosition.SetGrid((a.north + b.north + c.north) * kThird, (a.east + b.east + c.east) * kThird,
                               (a.elevation + b.elevation + c.elevation) * kThird);
        break;
    }
}

unsigned long CGeoTINIterator::CurrentIndex() const {
    if (!m_surface || !m_current || m_surface->NumberOfTriangles() == 0) return GEOTIN_NONE;
    return static_cast<unsigned long>(m_current - m_surface->NthTriangle(0));
}

bool CGeoTINIterator::Holds(uint32_t triangle, const geo_nee& p, bool useTolerance, double tolerance) const {
    const geotin_Triangle& t = m_surface->nthTriangle(triangle);
    if (Unused(t) || (t.flags & GEOTIN_TriangleDeleted)) return false;
    const geo_nee v[3] = {PointOf(*m_surface, t.v[0]), PointOf(*m_surface, t.v[1]), PointOf(*m_surface, t.v[2])};
    return useTolerance ? geo_point_in_poly_2(3, v, &p, tolerance) != 0 : geo_point_in_poly(3, v, &p) != 0;
}

uint32_t CGeoTINIterator::Scan(const geo_nee& p, bool useTolerance, double tolerance) const {
    const uint32_t n = static_cast<uint32_t>(m_surface->NumberOfTriangles());
    for (uint32_t i = 0; i < n; ++i)
        if (Holds(i, p, useTolerance, tolerance)) return i;
    return GEOTIN_NONE;
}

// Walks from the current triangle along the line from the last position; the scan of all
// triangles is the fallback when the walk misses.
uint32_t CGeoTINIterator::Locate(const geo_nee& p, bool useTolerance, double tolerance) const {
    const uint32_t count = static_cast<uint32_t>(m_surface->NumberOfTriangles());
    uint32_t t = static_cast<uint32_t>(CurrentIndex());
    if (t == GEOTIN_NONE || t >= count || Unused(m_surface->nthTriangle(t))) return Scan(p, useTolerance, tolerance);
    geo_nee last;
    CGeoPoint(m_lastPosition).GetGrid(last);
    uint32_t entry = GEOTIN_NONE;
    for (uint32_t steps = 0; steps <= count; ++steps) {
        if (Holds(t, p, useTolerance, tolerance)) return t;
        const geotin_Triangle& tri = m_surface->nthTriangle(t);
        uint32_t next = GEOTIN_NONE, through = GEOTIN_NONE;
        for (int k = 0; k < 3; ++k) {
            const uint32_t e = tri.e[k];
            if (e == entry || e >= m_surface->NumberOfEdges()) continue;
            const geotin_Edge& edge = m_surface->nthEdge(e);
            if (!geo_lines_cross(last, p, PointOf(*m_surface, edge.p1), PointOf(*m_surface, edge.p2))) continue;
            next = OtherSide(edge, t);
            through = e;
            break;
        }
        if (next == GEOTIN_NONE || next >= count || Unused(m_surface->nthTriangle(next))) break;
        entry = through;
        t = next;
    }
    return Scan(p, useTolerance, tolerance);
}

void CGeoTINIterator::FastIntersection(CGeoPoint& position, double direction, CGeoPoint& result, double& slopeAlong,
                                       double& slopeAcross, bool useTolerance, double tolerance) {
    slopeAlong = slopeAcross = GEO_NULL;
    result = position;
    result.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    geo_nee p;
    position.GetGrid(p);
    if (p.north == GEO_NULL || p.east == GEO_NULL || p.elevation == GEO_NULL) return;
    if (!m_surface || m_surface->NumberOfTriangles() == 0) return;
    if (p.east > m_surface->MaxEasting() || p.east < m_surface->MinEasting() || p.north > m_surface->MaxNorthing() ||
        p.north < m_surface->MinNorthing())
        return;
    if (!m_surface->InTriangulatedRegion(p, useTolerance, tolerance)) return;
    const uint32_t t = Locate(p, useTolerance, tolerance);
    if (t == GEOTIN_NONE) return;
    const double z = PlaneZ(t, p.north, p.east);
    result.SetGrid(p.north, p.east, z);
    slopeAlong = std::atan(PlaneZ(t, p.north + std::cos(direction), p.east + std::sin(direction)) - z);
    const double across = direction + 1.5707963267948966;
    slopeAcross = std::atan(PlaneZ(t, p.north + std::cos(across), p.east + std::sin(across)) - z);
    m_current = m_surface->NthTriangle(t);
    m_lastPosition = position;
}

double CGeoTINIterator::PlaneZ(uint32_t triangle, double north, double east) const {
    const geotin_Triangle& t = m_surface->nthTriangle(triangle);
    const geo_nee v0 = PointOf(*m_surface, t.v[0]);
    const geo_nee v1 = PointOf(*m_surface, t.v[1]), v2 = PointOf(*m_surface, t.v[2]);
    const geo_nee u{v1.north - v0.north, v1.east - v0.east, v1.elevation - v0.elevation};
    const geo_nee w{v2.north - v0.north, v2.east - v0.east, v2.elevation - v0.elevation};
    const geo_nee n{w.east * u.elevation - u.east * w.elevation, w.elevation * u.north - w.north * u.elevation,
                    u.east * w.north - w.east * u.north};
    // The whole plane is raised by the offset: the sides keep their slopes.
    const double d =
        -(n.north * v0.north + n.east * v0.east + n.elevation * (v0.elevation + m_additionalOffset));
    return -(n.north * north + n.east * east + d) / n.elevation;
}

double CGeoTINIterator::Elevation(CGeoPoint& position, unsigned long* triangle, bool useTolerance, double tolerance) {
    CGeoPoint copy(position), result;
    double along, across;
    FastIntersection(copy, 0.0, result, along, across, useTolerance, tolerance);
    const double z = result.Elevation();
    if (triangle) *triangle = z == GEO_NULL ? GEOTIN_NONE : CurrentIndex();
    return z;
}

unsigned long CGeoTINIterator::Triangle(CGeoPoint& position) {
    return Elevation(position, nullptr, false, 0.0005) == GEO_NULL ? GEOTIN_NONE : CurrentIndex();
}

double CGeoTINIterator::RobustElevation(CGeoPoint& position) {
    const double z = Elevation(position, nullptr, false, 0.0005);
    if (z != GEO_NULL || !m_surface) return z;
    const unsigned long point = m_surface->ClosestPointWithinTolerance(position, 1e-8, 1);
    if (point != GEOTIN_NONE && point < m_surface->NumberOfPoints()) return m_surface->nthPoint(point).elevation;
    unsigned long e = m_surface->ClosestBdyWithinTolerance(position, 1e-8);
    if (e == GEOTIN_NONE && m_surface->NumberOfRegions() == 0) e = OutlineEdgeWithin(position, 1e-8);
    if (e == GEOTIN_NONE || e >= m_surface->NumberOfEdges()) return GEO_NULL;
    const geotin_Edge& edge = m_surface->nthEdge(e);
    const uint32_t t = edge.t1 != GEOTIN_NONE ? edge.t1 : edge.t2;
    if (t != GEOTIN_NONE && t < m_surface->NumberOfTriangles()) m_current = m_surface->NthTriangle(t);
    CGeoPoint a(PointOf(*m_surface, edge.p1)), b(PointOf(*m_surface, edge.p2));
    CGeoLine line(a, b);
    const double s = line.GridStation(position);
    if (s == GEO_NULL || s < 0.0) return a.Elevation();
    if (s > line.GridHDistance()) return b.Elevation();
    CGeoPoint on;
    line.GridHorzPoint(s, on);
    return on.Elevation();
}

// Without a region the outline is the set of edges with a triangle on one side only.
unsigned long CGeoTINIterator::OutlineEdgeWithin(CGeoPoint& position, double tolerance) const {
    for (uint32_t e = 0; e < m_surface->NumberOfEdges(); ++e) {
        const geotin_Edge& edge = m_surface->nthEdge(e);
        if ((edge.t1 == GEOTIN_NONE) == (edge.t2 == GEOTIN_NONE)) continue;
        CGeoLine line(PointOf(*m_surface, edge.p1), PointOf(*m_surface, edge.p2));
        const double station = line.GridStation(position);
        if (station == GEO_NULL) return e;
        if (station < -tolerance || station > line.GridHDistance() + tolerance) continue;
        if (std::fabs(line.GridOffset(position)) <= tolerance) return e;
    }
    return GEOTIN_NONE;
}

unsigned long CGeoTINIterator::FindNextTriangle(unsigned long a, unsigned long v, double bearing) {
    if (v == GEOTIN_NONE || !m_surface || a >= m_surface->NumberOfTriangles()) return GEOTIN_NONE;
    const geotin_Triangle& start = m_surface->nthTriangle(a);
    if (start.v[0] != v && start.v[1] != v && start.v[2] != v) {
        zul_AssertFailed(kGeoTIN, __LINE__);
        return GEOTIN_NONE;
    }
    const geo_nee at = PointOf(*m_surface, static_cast<uint32_t>(v));
    auto farEnd = [&](const geotin_Edge& e) { return PointOf(*m_surface, e.p1 == v ? e.p2 : e.p1); };
    auto allowance = [&](const geotin_Edge& e, double& bearingOut) {
        const geo_nee q = farEnd(e);
        const double length = geo_horz_dist(at, q);
        bearingOut = geo_grid_bearing(at, q);
        if (length <= 1e-8) {
            zul_AssertFailed(kGeoTIN, __LINE__);
            return 0.0;
        }
        return std::asin(1e-8 / length);
    };
    const uint32_t edgeCount = static_cast<uint32_t>(m_surface->NumberOfEdges());
    const uint32_t triCount = static_cast<uint32_t>(m_surface->NumberOfTriangles());
    for (int k = 0; k < 3; ++k) {
        uint32_t entry = start.e[k], t = static_cast<uint32_t>(a);
        if (entry >= edgeCount) continue;
        const geotin_Edge& first = m_surface->nthEdge(entry);
        if (first.p1 != v && first.p2 != v) continue;
        for (uint32_t steps = 0; steps < triCount; ++steps) {
            const geotin_Edge& in = m_surface->nthEdge(entry);
            const uint32_t next = OtherSide(in, t);
            if (next == GEOTIN_NONE || next >= triCount || Unused(m_surface->nthTriangle(next))) break;
            const geotin_Triangle& nt = m_surface->nthTriangle(next);
            uint32_t other = GEOTIN_NONE;
            for (int j = 0; j < 3; ++j) {
                const uint32_t e = nt.e[j];
                if (e == entry || e >= edgeCount) continue;
                const geotin_Edge& ed = m_surface->nthEdge(e);
                if (ed.p1 == v || ed.p2 == v) other = e;
            }
            if (other == GEOTIN_NONE) {
                zul_AssertFailed(kGeoTIN, __LINE__);
                break;
            }
            double bIn, bOut;
            const double aIn = allowance(in, bIn), aOut = allowance(m_surface->nthEdge(other), bOut);
            double from, to;
            if (geo_normalised_bearing(bIn - bOut) < GEO_PI) from = bOut - aOut, to = bIn + aIn;
            else from = bIn - aIn, to = bOut + aOut;
            if (geo_normalised_bearing(bearing - from) < geo_normalised_bearing(to - from)) return next;
            t = next;
            entry = other;
        }
    }
    return GEOTIN_NONE;
}

void CGeoTINIterator::BuildPolygonIntercepts(CGeoLine& line) {
    m_intercepts.clear();
    if (!m_surface) return;
    m_surface->setEdgesForPolygons();
    geo_nee s, e;
    line.StartPt().GetGrid(s);
    line.EndPt().GetGrid(e);
    // Without a region the outline rings take its place, so that a TIN triangulated over
    // its convex hull still gets sections.
    const bool useOutline = m_surface->NumberOfRegions() == 0;
    auto add = [&](const geotin_Polygon& polygon) {
        if (polygon.numVertices < 2 || !polygon.vertices) return;
        for (uint32_t i = 0; i < polygon.numVertices; ++i) {
            const uint32_t previous = i == 0 ? polygon.numVertices - 1 : i - 1;
            const geo_nee a = PointOf(*m_surface, polygon.vertices[previous]);
            const geo_nee b = PointOf(*m_surface, polygon.vertices[i]);
            if (!geo_lines_cross(s, e, a, b)) continue;
            CGeoPoint pa(a), pb(b), at, onSide;
            CGeoLine side(pa, pb);
            double station = 0.0, sideStation = 0.0;
            const uint16_t result = line.Intersection(side, station, at, 1e-8);
            if (!result) continue;
            side.Intersection(line, sideStation, onSide, 1e-8);
            const uint32_t edge = polygon.edges ? polygon.edges[previous] : GEOTIN_NONE;
            m_intercepts.push_back({station, onSide.Elevation(), edge, static_cast<uint32_t>(result & 2)});
        }
    };
    for (uint32_t h = 0; h < m_surface->NumberOfHoles(); ++h) add(*m_surface->NthHole(h));
    for (uint32_t r = 0; r < m_surface->NumberOfRegions(); ++r) add(*m_surface->NthRegion(r));
    for (uint32_t b = 0; useOutline && b < m_surface->NumberOfBoundaries(); ++b)
        if (!m_surface->NthBoundary(b)->inner) add(*m_surface->NthBoundary(b));
}

void CGeoTINIterator::FastSection(CGeoSection& section) { Section(section, false); }
void CGeoTINIterator::RobustSection(CGeoSection& section) { Section(section, true); }

// One walk serves both section forms: from triangle to triangle through the edge (or the
// vertex) where the line leaves it, and from the outside back in through the intercepts.
void CGeoTINIterator::Section(CGeoSection& section, bool robust) {
    if (!m_surface || m_surface->NumberOfTriangles() == 0) return;
    if (m_surface->NumberOfRegions() == 0 && m_surface->NumberOfBoundaries() == 0) return;
    const geo_nee start = section.Start(), end = section.End();
    const double length = section.Length();
    CGeoPoint startPoint(start), endPoint(end);
    CGeoLine line(startPoint, endPoint);
    const double bearing = geo_grid_bearing(start, end);
    const uint32_t triCount = static_cast<uint32_t>(m_surface->NumberOfTriangles());
    const uint32_t edgeCount = static_cast<uint32_t>(m_surface->NumberOfEdges());
    auto pointAt = [&](double station) {
        return geo_nee{start.north + station * std::cos(bearing), start.east + station * std::sin(bearing), 0.0};
    };
    // A stretch along the outline itself counts as on the surface.
    auto outsideBetween = [&](double from, double to) {
        geo_nee mid = pointAt(0.5 * (from + to));
        return !m_surface->InTriangulatedRegion(mid, true, 1e-8);
    };
    CGeoPoint probe(start);
    probe.SetGrid(start.north, start.east, start.elevation == GEO_NULL ? 0.0 : start.elevation);
    const double startZ = robust ? RobustElevation(probe) : Elevation(probe, nullptr, false, 0.0005);
    double last = 0.0;
    auto append = [&](double station, double z, unsigned long user) {
        const bool off = section.NumberOfSegments() == 0 ? startZ == GEO_NULL : outsideBetween(last, station);
        section.AddSegment(station, z, user, L"", off ? geosect_OffSurface : geosect_OnSurface);
        last = station;
    };
    section.Start().elevation = startZ;
    section.End().elevation = GEO_NULL;
    uint32_t t = GEOTIN_NONE, entry = GEOTIN_NONE;
    if (startZ != GEO_NULL) {
        t = static_cast<uint32_t>(CurrentIndex());
        if (robust || t == GEOTIN_NONE || !Holds(t, start, true, 1e-8)) {
            CGeoPoint ahead(pointAt(std::min(0.001, length)));
            ahead.SetGrid(ahead.Northing(), ahead.Easting(), 0.0);
            if (Elevation(ahead, nullptr, true, 1e-8) != GEO_NULL) t = static_cast<uint32_t>(CurrentIndex());
        }
    }
    bool interceptsBuilt = false;
    const uint32_t limit = 2 * (edgeCount + triCount) + 16;
    for (uint32_t steps = 0; steps < limit; ++steps) {
        if (t != GEOTIN_NONE && t < triCount && !Unused(m_surface->nthTriangle(t))) {
            m_current = m_surface->NthTriangle(t);
            if (Holds(t, end, true, robust ? 1e-8 : 0.0) || (!robust && Holds(t, end, false, 0.0))) {
                const double z = PlaneZ(t, end.north, end.east);
                section.End().elevation = z;
                append(length, z, GEOTIN_NONE);
                return;
            }
            // The exit: the farthest crossing of this triangle's sides beyond the last station.
            const geotin_Triangle& tri = m_surface->nthTriangle(t);
            double best = -1.0, bestZ = GEO_NULL;
            uint32_t bestEdge = GEOTIN_NONE;
            for (int k = 0; k < 3; ++k) {
                const uint32_t e = tri.e[k];
                if (e == entry || e >= edgeCount) continue;
                const geotin_Edge& edge = m_surface->nthEdge(e);
                CGeoPoint a(PointOf(*m_surface, edge.p1)), b(PointOf(*m_surface, edge.p2)), at, onSide;
                CGeoLine side(a, b);
                double station = 0.0, sideStation = 0.0;
                if (!line.Intersection(side, station, at, 1e-8)) continue;
                if (!side.Intersection(line, sideStation, onSide, 1e-8)) {
                    zul_AssertFailed(kGeoTIN, __LINE__);
                    continue;
                }
                if (station > last + 1e-9 && station > best) {
                    best = station;
                    bestZ = onSide.Elevation();
                    bestEdge = e;
                }
            }
            if (bestEdge == GEOTIN_NONE) {
                t = GEOTIN_NONE; // lost: continue from the outside
                continue;
            }
            const geotin_Edge& exit = m_surface->nthEdge(bestEdge);
            if (best >= length - 1e-9) {
                section.End().elevation = bestZ + m_additionalOffset;
                append(length, bestZ + m_additionalOffset, GEOTIN_NONE);
                return;
            }
            append(best, bestZ + m_additionalOffset, exit.flags);
            // Through a vertex the next triangle is the one around it that holds the bearing.
            const geo_nee crossing = pointAt(best);
            uint32_t vertex = GEOTIN_NONE;
            for (uint32_t p : {exit.p1, exit.p2})
                if (geo_horz_dist(crossing, PointOf(*m_surface, p)) <= 1e-8) vertex = p;
            const uint32_t from = t;
            t = vertex != GEOTIN_NONE ? static_cast<uint32_t>(FindNextTriangle(from, vertex, bearing))
                                      : OtherSide(exit, from);
            entry = vertex != GEOTIN_NONE ? GEOTIN_NONE : bestEdge;
            if (t == GEOTIN_NONE && vertex != GEOTIN_NONE) {
                CGeoPoint ahead(pointAt(best + 0.001));
                ahead.SetGrid(ahead.Northing(), ahead.Easting(), 0.0);
                if (Elevation(ahead, nullptr, true, 1e-8) != GEO_NULL) t = static_cast<uint32_t>(CurrentIndex());
            }
            continue;
        }
        // Outside: back in at the nearest intercept beyond the last station.
        if (!interceptsBuilt) {
            BuildPolygonIntercepts(line);
            interceptsBuilt = true;
        }
        const geotin_Intercept* next = nullptr;
        for (const geotin_Intercept& i : m_intercepts)
            if (i.station > last + 1e-8 && i.station < length && (!next || i.station < next->station)) next = &i;
        if (!next) return;
        const geotin_Intercept hit = *next;
        const uint16_t flags = hit.edge < edgeCount ? m_surface->nthEdge(hit.edge).flags : 0;
        append(hit.station, hit.elevation + m_additionalOffset, flags);
        entry = GEOTIN_NONE;
        if (hit.edge >= edgeCount) continue;
        const geotin_Edge& edge = m_surface->nthEdge(hit.edge);
        const geo_nee ahead = pointAt(hit.station + 0.001);
        for (uint32_t side : {edge.t1, edge.t2})
            if (side != GEOTIN_NONE && side < triCount && Holds(side, ahead, true, 1e-8)) {
                t = side;
                entry = hit.edge;
                break;
            }
    }
}

void CGeoTINIterator::SelectEntity(geo_nee& position, double tolerance) {
    CGeoPoint p(position);
    if (Elevation(p, nullptr, false, 0.0005) == GEO_NULL || !m_current) return;
    const unsigned long index = CurrentIndex();
    geotin_Triangle& t = *m_current;
    for (int k = 0; k < 3; ++k)
        if (geo_horz_dist(PointOf(*m_surface, t.v[k]), position) < tolerance) {
            m_surface->NthPoint(t.v[k])->flags |= GEOTIN_PointSelected;
            m_surface->SelectedPoints().push_back(t.v[k]);
            return;
        }
    for (int k = 0; k < 3; ++k) {
        CGeoLine side(CGeoPoint(PointOf(*m_surface, t.v[k])), CGeoPoint(PointOf(*m_surface, t.v[(k + 1) % 3])));
        const double offset = side.GridOffset(p);
        if (offset != GEO_NULL && std::fabs(offset) < tolerance) {
            m_surface->NthEdge(t.e[k])->flags |= GEOTIN_EdgeSelected;
            m_surface->SelectedEdges().push_back(t.e[k]);
            return;
        }
    }
    m_surface->SelectedTriangles().push_back(index);
    for (int k = 0; k < 3; ++k) m_surface->NthEdge(t.e[k])->flags |= GEOTIN_EdgeSelected;
}

void CGeoTINIterator::SelectTriangle(geo_nee& position, int toggle) {
    CGeoPoint p(position);
    if (Elevation(p, nullptr, false, 0.0005) == GEO_NULL || !m_current) return;
    geotin_Triangle& t = *m_current;
    if (t.flags & GEOTIN_TriangleDeleted) return;
    const unsigned long index = CurrentIndex();
    zul_vector<unsigned long>& list = m_surface->SelectedTriangles();
    if (t.flags & GEOTIN_TriangleSelected) {
        if (!toggle) return;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == index) {
                list.erase(it);
                break;
            }
        t.flags &= static_cast<uint16_t>(~GEOTIN_TriangleSelected);
        for (int k = 0; k < 3; ++k) m_surface->NthEdge(t.e[k])->flags &= static_cast<uint16_t>(~GEOTIN_EdgeSelected);
        return;
    }
    list.push_back(index);
    t.flags |= GEOTIN_TriangleSelected;
    for (int k = 0; k < 3; ++k) m_surface->NthEdge(t.e[k])->flags |= GEOTIN_EdgeSelected;
}
