#include "tarvogeom/geom/geo_planetests.h"

#include <cmath>

#include "tarvogeom/geom/geo_functions.h"

namespace {

bool SamePlanePosition(const geo_nee& a, const geo_nee& b) { return a.east == b.east && a.north == b.north; }

// Crossing-number test; `onEdge` decides the boundary cases.
template <class OnEdge>
int PointInPoly(int count, const geo_nee* v, const geo_nee& p, OnEdge onEdge) {
    if (count <= 0 || !v) return 0;
    int inside = 0;
    int j = count - 1;
    for (int i = 0; i < count; ++i) {
        if (onEdge(v[i], v[j])) return 1;
        if ((v[i].north <= p.north && p.north < v[j].north) || (v[j].north <= p.north && p.north < v[i].north)) {
            const double x = (v[j].east - v[i].east) / (v[j].north - v[i].north) * (p.north - v[i].north) + v[i].east;
            if (p.east < x) inside = 1 - inside;
        }
        j = i;
    }
    return inside;
}

bool Below(const geo_nee& s1, const geo_nee& s2, const geo_nee& q) {
    const double dE = s2.east - s1.east;
    const double dN = s2.north - s1.north;
    const double k = dE * s1.north - dN * s1.east;
    return dE * q.north - dN * q.east < k;
}

bool Near(double a, double b, double t) { return std::fabs(a - b) < t; }

} // namespace

int geo_point_in_poly(int count, const geo_nee* vertices, const geo_nee* point) {
    if (!point) return 0;
    return PointInPoly(count, vertices, *point,
                       [&](const geo_nee& vi, const geo_nee&) { return SamePlanePosition(vi, *point); });
}

int geo_point_in_poly_2(int count, const geo_nee* vertices, const geo_nee* point, double tolerance) {
    if (!point) return 0;
    return PointInPoly(count, vertices, *point, [&](const geo_nee& vi, const geo_nee& vj) {
        return geo_point_on_line(vi, vj, *point, tolerance) == 1;
    });
}

int geo_point_on_line(const geo_nee& a, const geo_nee& b, const geo_nee& point, double tolerance) {
    const double e = geo_normalised_bearing(geo_grid_bearing(a, b) - geo_grid_bearing(a, point));
    const double s = e <= GEO_PI ? e : GEO_TWO_PI - e;
    const double d = geo_horz_dist(a, point);
    const double along = std::cos(s) * d;
    if (along < -tolerance) return 0;
    if (along > geo_horz_dist(a, b) + tolerance) return 0;
    return std::fabs(std::sin(e) * d) <= tolerance ? 1 : 0;
}

int geo_point_on_polyline(int count, const geo_nee* vertices, const geo_nee* point, double tolerance) {
    if (count <= 0 || !vertices || !point) return 0;
    const geo_nee& p = *point;
    for (int i = 0; i < count; ++i) {
        const geo_nee& vi = vertices[i];
        const geo_nee& vj = vertices[(i + 1) % count];
        if (SamePlanePosition(vi, p) || SamePlanePosition(vj, p)) return 1;
        const double l2 = geo_horz_distSq(vi, vj);
        const double l = std::sqrt(l2);
        if (l == 0.0) continue; // a zero-length side only matches its vertex
        const double cr = (vj.north - p.north) * (vi.east - p.east) - (vj.east - p.east) * (vi.north - p.north);
        const double t2 = tolerance * tolerance;
        if (std::fabs(cr) / l < tolerance && geo_horz_distSq(p, vi) < l2 + t2 && geo_horz_distSq(p, vj) < l2 + t2)
            return 1;
    }
    return 0;
}

int geo_lines_cross(const geo_nee& a1, const geo_nee& a2, const geo_nee& b1, const geo_nee& b2) {
    if (Below(a1, a2, b1) == Below(a1, a2, b2)) return 0;
    return Below(b1, b2, a1) != Below(b1, b2, a2) ? 1 : 0;
}

int geo_grid_bb_intersect(const geo_nee& p1, const geo_nee& p2, double bearing1, double bearing2, geo_nee& out) {
    out = geo_null_nee();
    const double a1 = geo_normalised_bearing(GEO_HALF_PI - bearing1);
    const double a2 = geo_normalised_bearing(GEO_HALF_PI - bearing2);
    const double t = 4.848136811095359e-07;
    const double div = geo_grid_divergence(a1, a2);
    if (div < t || std::fabs(div - GEO_PI) < t) return 0;
    const double threeHalfPi = 1.5 * GEO_PI;
    double e, n;
    if (Near(a1, GEO_HALF_PI, t) || Near(a1, threeHalfPi, t)) {
        e = p1.east;
        n = p2.north + (e - p2.east) * std::tan(a2);
    } else if (Near(a2, GEO_HALF_PI, t) || Near(a2, threeHalfPi, t)) {
        e = p2.east;
        n = p1.north + (e - p1.east) * std::tan(a1);
    } else {
        const double k1 = std::tan(a1), k2 = std::tan(a2);
        e = (k2 * p2.east - k1 * p1.east + p1.north - p2.north) / (k2 - k1);
        n = (k2 * (p1.north - k1 * p1.east) + k1 * k2 * p2.east - k1 * p2.north) / (k2 - k1);
    }
    const double c1 = std::atan2(n - p1.north, e - p1.east);
    const double c2 = std::atan2(n - p2.north, e - p2.east);
    if (geo_grid_divergence(a1, c1) > GEO_HALF_PI || geo_grid_divergence(a2, c2) > GEO_HALF_PI) return 0;
    out.north = n;
    out.east = e;
    return 1;
}
