#include "tarvogeom/geom/CGeoPolyLine.h"

#include <cmath>
#include <vector>

#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/geom/geo_planetests.h"

namespace {
constexpr double kMergeTolerance = 0.0005;

std::vector<geo_nee> GridsOf(const CGeoPointArray& array) {
    std::vector<geo_nee> grids;
    grids.reserve(static_cast<size_t>(array.GetSize()));
    for (int i = 0; i < array.GetSize(); ++i) {
        CGeoPoint p(array.GetAt(i));
        geo_nee g;
        grids.push_back(p.GetGrid(g));
    }
    return grids;
}

int InsideGrids(const std::vector<geo_nee>& polygon, CGeoPoint& point, double tolerance) {
    geo_nee q;
    point.GetGrid(q);
    const int n = static_cast<int>(polygon.size());
    return tolerance == 0.0 ? geo_point_in_poly(n, polygon.data(), &q)
                            : geo_point_in_poly_2(n, polygon.data(), &q, tolerance);
}
} // namespace

CGeoPolyLine& CGeoPolyLine::operator=(const CGeoPolyLine& other) {
    if (this == &other) return *this;
    CGeoPointArray::operator=(other);
    m_closed = other.m_closed;
    m_length = other.m_length;
    return *this;
}

void CGeoPolyLine::TakeFrom(const CGeoPolyLine& other) { *this = other; }

void CGeoPolyLine::Reset() {
    RemoveAll();
    m_closed = 0;
    m_length = 0.0;
}

int CGeoPolyLine::SegmentCount() const {
    const int n = GetSize();
    if (n < 2) return 0;
    return m_closed ? n : n - 1;
}

CGeoLine CGeoPolyLine::Segment(int i) const { return CGeoLine(GetAt(i), GetAt((i + 1) % GetSize())); }

void CGeoPolyLine::RecomputeExtents() {
    CGeoPointArray::RecomputeExtents();
    m_length = 0.0;
    for (int i = 0; i < SegmentCount(); ++i) {
        const double h = Segment(i).GridHDistance();
        if (h != GEO_NULL) m_length += h;
    }
}

double CGeoPolyLine::ClosedArea() {
    const int n = GetSize();
    if (!m_closed || n < 3) return 0.0;
    double m = 1e308;
    for (int i = 0; i < n; ++i) m = std::fmin(m, GetAt(i).Easting());
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        CGeoPoint& a = GetAt(i);
        CGeoPoint& b = GetAt((i + 1) % n);
        sum += 0.5 * (a.Easting() + b.Easting() - 2.0 * m) * (a.Northing() - b.Northing());
    }
    return std::fabs(sum);
}

void CGeoPolyLine::GridHorzPoint(double distance, CGeoPoint& out) {
    out.SetGrid(0.0, 0.0, 0.0);
    if (distance < 0.0 || distance > m_length) return;
    CGeoLine last;
    for (int i = 0; i < SegmentCount(); ++i) {
        CGeoLine segment = Segment(i);
        const double h = segment.GridHDistance();
        if (distance < h) {
            segment.GridHorzPoint(distance, out);
            return;
        }
        distance -= h;
        last = segment;
    }
    if (SegmentCount() > 0) out = last.EndPt();
}

bool CGeoPolyLine::Locate(CGeoPoint& point, double tolerance, bool closestOnly, int& segment, double& station,
                          double& chainage) {
    bool found = false;
    double best = 0.0;
    double passed = 0.0;
    for (int i = 0; i < SegmentCount(); ++i) {
        CGeoLine g = Segment(i);
        const double h = g.GridHDistance();
        const double offset = g.GridOffset(point);
        const double s = g.GridStation(point);
        if (offset != GEO_NULL && s != GEO_NULL && std::fabs(offset) <= tolerance && s >= -tolerance &&
            s <= h + tolerance) {
            if (!found || std::fabs(offset) < best) {
                found = true;
                best = std::fabs(offset);
                segment = i;
                station = s;
                chainage = passed;
            }
            if (!closestOnly) return true;
        }
        passed += h;
    }
    return found;
}

int CGeoPolyLine::FindClosestPointOnPolyline(CGeoPoint& point, CGeoPoint& out, double tolerance) {
    int i;
    double s, chainage;
    if (!Locate(point, tolerance, true, i, s, chainage)) return 0;
    CGeoLine g = Segment(i);
    if (s < 0.0) out = g.StartPt();
    else if (s > g.GridHDistance()) out = g.EndPt();
    else g.GridHorzPoint(s, out);
    return 1;
}

int CGeoPolyLine::FindPartial(CGeoPoint& from, CGeoPoint& to, CGeoPolyLine& out, double tolerance) {
    if (&out == this) return 0;
    out.Reset();
    int ia, ib;
    double sa, sb, ca, cb;
    if (!Locate(from, tolerance, false, ia, sa, ca)) return 0;
    out.Add(from);
    if (!Locate(to, tolerance, false, ib, sb, cb)) {
        out.Reset();
        return 0;
    }
    const double ka = ca + sa, kb = cb + sb;
    const int n = GetSize();
    auto addVertices = [&](int first, int last) {
        for (int k = first; k <= last; ++k) {
            CGeoPoint v(GetAt((k + 1) % n));
            if (k == first && v.Is2DGridEqual(from, tolerance)) continue;
            out.Add(v);
        }
    };
    if (kb < ka && m_closed) addVertices(ia, ib + n - 1);
    else if (ka < kb) addVertices(ia, ib - 1);
    CGeoPoint& last = out.GetAt(out.GetUpperBound());
    if (to.Is2DGridEqual(last, tolerance)) out.SetAt(out.GetUpperBound(), to);
    else out.Add(to);
    return 1;
}

void CGeoPolyLine::Reverse() {
    CGeoPolyLine reversed;
    for (int i = GetUpperBound(); i >= 0; --i) reversed.Add(GetAt(i));
    if (m_closed) reversed.Close(1);
    TakeFrom(reversed);
}

int CGeoPolyLine::IsInside(CGeoPoint& point, double tolerance) {
    if (!m_closed) return 0;
    return InsideGrids(GridsOf(*this), point, tolerance);
}

int CGeoPolyLine::PolygonsOverlap(CGeoPolyLine* other, double tolerance) {
    if (!m_closed || !other) return 0;
    const std::vector<geo_nee> mine = GridsOf(*this);
    const std::vector<geo_nee> theirs = GridsOf(*other);
    for (int i = 0; i < other->GetSize(); ++i) {
        CGeoPoint p(other->GetAt(i));
        if (const int r = InsideGrids(mine, p, tolerance)) return r;
    }
    for (int i = 0; i < GetSize(); ++i) {
        CGeoPoint p(GetAt(i));
        if (const int r = InsideGrids(theirs, p, tolerance)) return r;
    }
    return 0;
}

void CGeoPolyLine::Offset(double d) {
    const int n = GetSize();
    if (n < 2) return;
    CGeoPolyLine shifted;
    for (int i = 0; i < n; ++i) {
        CGeoPoint entry;
        if (!m_closed && i == 0) {
            Segment(0).GridHorzOffsetPoint(0.0, d, entry);
        } else if (!m_closed && i == n - 1) {
            CGeoLine lastSegment = Segment(n - 2);
            lastSegment.GridHorzOffsetPoint(lastSegment.GridHDistance(), d, entry);
        } else {
            CGeoLine q = Segment((i - 1 + n) % n);
            CGeoLine r = Segment(i);
            double station;
            const uint16_t hit = q.Intersection(r, station, entry, 0.001);
            if (hit & GEOLINE_COLLINEAR) continue;
            CGeoPoint a, b;
            q.GridHorzOffsetPoint(-1e10, d, a);
            q.GridHorzOffsetPoint(1e10, d, b);
            CGeoLine qs(a, b);
            r.GridHorzOffsetPoint(-1e10, d, a);
            r.GridHorzOffsetPoint(1e10, d, b);
            CGeoLine rs(a, b);
            CGeoPoint corner;
            if (qs.Intersection(rs, station, corner, 0.0001)) entry = corner;
        }
        shifted.Add(entry);
    }
    if (m_closed) shifted.Close(1);
    TakeFrom(shifted);
}

namespace {
// Moves a closed polygon's boundary by |distance|, inwards or outwards, whichever way
// round its vertices run: a probe just right of the first side tells which side is inside.
void ShiftBoundary(CGeoPolyLine& polygon, CGeoLine first, double distance, bool inwards) {
    CGeoPoint probe;
    first.GridHorzOffsetPoint(first.GridHDistance() * 0.5, 0.001, probe);
    const bool rightIsInside = polygon.IsInside(probe, 0.0) == 1;
    polygon.Offset(rightIsInside == inwards ? std::fabs(distance) : -std::fabs(distance));
}
} // namespace

void CGeoPolyLine::DeflatePolygon(double distance) {
    if (!m_closed || GetSize() <= 2) return;
    ShiftBoundary(*this, Segment(0), distance, true);
}

void CGeoPolyLine::InflatePolygon(double distance) {
    if (!m_closed || GetSize() <= 2) return;
    ShiftBoundary(*this, Segment(0), distance, false);
}

int CGeoPolyLine::AddSegment(CGeoLine& segment) {
    if (m_closed) return 0;
    CGeoPoint a(segment.StartPt()), b(segment.EndPt());
    const int n = GetSize();
    if (n == 0) {
        Add(a);
        Add(b);
        return 1;
    }
    CGeoPoint first(GetAt(0)), last(GetAt(n - 1));
    auto equal = [](CGeoPoint& p, CGeoPoint& q) { return p.Is3DGridEqual(q, 0.0005) == 1; };
    if (n >= 2 && ((equal(a, first) && equal(b, last)) || (equal(a, last) && equal(b, first)))) {
        m_closed = 1;
        return 1;
    }
    if (equal(a, first)) {
        InsertAt(0, b);
        return 1;
    }
    if (equal(b, first)) {
        InsertAt(0, a);
        return 1;
    }
    if (n == 1) return 0;
    if (equal(a, last)) {
        Add(b);
        return 1;
    }
    if (equal(b, last)) {
        Add(a);
        return 1;
    }
    return 0;
}

uint16_t CGeoPolyLine::Intersection(CGeoLine& line, CGeoPointArray& out, double tolerance) {
    if (&out == this) return 0;
    out.RemoveAll();
    struct Hit {
        CGeoPoint point;
        double station;
    };
    std::vector<Hit> hits;
    uint16_t result = 0;
    const int segments = SegmentCount();
    for (int i = 0; i < segments; ++i) {
        CGeoLine g = Segment(i);
        double s = 0.0;
        CGeoPoint p;
        const uint16_t r = g.Intersection(line, s, p, tolerance);
        if (!r) continue;
        if (s < tolerance && i > 0) continue;
        if (m_closed && i == segments - 1) {
            geo_nee a, b;
            p.GetGrid(a);
            g.EndPt().GetGrid(b);
            if (nee_equal(a, b)) continue;
        }
        result |= r;
        double along = 0.0;
        CGeoPoint ignored;
        line.Intersection(g, along, ignored, tolerance);
        hits.push_back({p, along});
    }
    while (!hits.empty()) {
        size_t best = 0;
        for (size_t k = 1; k < hits.size(); ++k)
            if (hits[k].station < hits[best].station) best = k;
        out.Add(hits[best].point);
        hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return result;
}

namespace {

// Indices of `poly`'s vertices that lie on some vertex of `other`.
std::vector<int> SharedIndices(const CGeoPolyLine& poly, const CGeoPolyLine& other) {
    std::vector<int> shared;
    for (int i = 0; i < poly.GetSize(); ++i) {
        CGeoPoint p(poly.GetAt(i));
        for (int j = 0; j < other.GetSize(); ++j) {
            CGeoPoint q(other.GetAt(j));
            if (p.Is2DGridEqual(q, kMergeTolerance)) {
                shared.push_back(i);
                break;
            }
        }
    }
    return shared;
}

// The chain outside the shared run, both shared end vertices included; false when the
// shared vertices are not one run (possibly wrapping past the end).
bool OutsideChain(const CGeoPolyLine& poly, const std::vector<int>& shared, CGeoPolyLine& chain) {
    const int n = poly.GetSize();
    std::vector<int> gaps; // positions k where shared[k+1] is not shared[k]+1
    for (size_t k = 0; k + 1 < shared.size(); ++k)
        if (shared[k + 1] != shared[k] + 1) gaps.push_back(static_cast<int>(k));
    int from, to;
    if (gaps.empty()) {
        from = shared.back();
        to = shared.front();
    } else if (gaps.size() == 1 && shared.front() == 0 && shared.back() == n - 1) {
        from = shared[static_cast<size_t>(gaps[0])];
        to = shared[static_cast<size_t>(gaps[0]) + 1];
    } else {
        return false;
    }
    for (int k = from;; k = (k + 1) % n) {
        chain.Add(poly.GetAt(k));
        if (k == to) break;
    }
    return true;
}

} // namespace

int CGeoPolyLine::MergePolygons(const CGeoPolyLine& a, const CGeoPolyLine& b) {
    if (&a == this || &b == this) return 0;
    if (a.GetSize() < 3 || b.GetSize() < 3 || !a.IsClosed() || !b.IsClosed()) return 0;
    const std::vector<int> sa = SharedIndices(a, b);
    const std::vector<int> sb = SharedIndices(b, a);
    if (sa.size() < 2 || sb.size() < 2) return 0;
    CGeoPolyLine pa, pb;
    if (!OutsideChain(a, sa, pa) || !OutsideChain(b, sb, pb)) return 0;
    Reset();
    TakeFrom(pa);
    if (pb.GetAt(0).Is2DGridEqual(pa.GetAt(0), kMergeTolerance)) pb.Reverse();
    const int k0 = pb.GetAt(0).Is2DGridEqual(pa.GetAt(pa.GetUpperBound()), kMergeTolerance) ? 1 : 0;
    for (int k = k0; k < pb.GetUpperBound(); ++k) Add(pb.GetAt(k));
    m_closed = 1;
    return 1;
}
