#include "tarvogeom/geom/geo_functions.h"

#include <cmath>

double geo_normalised_bearing(double angle) {
    if (angle == GEO_NULL || !std::isfinite(angle)) return angle;
    // Far out values would take ages of single steps; bring them near first.
    if (std::fabs(angle) > 1e6) angle = std::fmod(angle, GEO_TWO_PI);
    while (angle >= GEO_TWO_PI) angle -= GEO_TWO_PI;
    while (angle < 0.0) angle += GEO_TWO_PI;
    // A tiny negative value plus 2pi rounds to 2pi itself.
    if (angle >= GEO_TWO_PI) angle = 0.0;
    return angle;
}

double _normalisedbearing(double angle) { return geo_normalised_bearing(angle); }

geo_hvd& geo_normalise_obs(geo_hvd& obs) {
    if (obs.vertical == GEO_NULL || obs.vertical <= GEO_PI) return obs;
    obs.vertical = GEO_TWO_PI - obs.vertical;
    if (obs.horizontal != GEO_NULL) obs.horizontal = geo_normalised_bearing(obs.horizontal + GEO_PI);
    return obs;
}

double geo_horz_distSq(const geo_nee& a, const geo_nee& b) {
    const double dE = a.east - b.east;
    const double dN = a.north - b.north;
    return dE * dE + dN * dN;
}

double geo_horz_dist(const geo_nee& a, const geo_nee& b) { return std::sqrt(geo_horz_distSq(a, b)); }

double geo_vert_dist(const geo_nee& a, const geo_nee& b) { return b.elevation - a.elevation; }

double geo_slope_dist(const geo_nee& a, const geo_nee& b) {
    const double dZ = a.elevation - b.elevation;
    return std::sqrt(dZ * dZ + geo_horz_distSq(a, b));
}

double geo_grid_bearing(const geo_nee& a, const geo_nee& b) {
    return geo_normalised_bearing(std::atan2(b.east - a.east, b.north - a.north));
}

double geo_gradient(const geo_nee& a, const geo_nee& b) {
    const double dZ = b.elevation - a.elevation;
    const double h = geo_horz_dist(a, b);
    if (h < 0.0001) return dZ > 0.0 ? GEO_HALF_PI : -GEO_HALF_PI;
    return std::atan(dZ / h);
}

double geo_gradient2(const geo_nee& a, const geo_nee& b) {
    const double dZ = b.elevation - a.elevation;
    const double h = geo_horz_dist(a, b);
    if (h < 0.0001) return dZ > 0.0 ? GEO_INFINITE : -GEO_INFINITE;
    return dZ / h;
}

void geo_grid_follow(const geo_nee& from, double bearing, double distance, double gradient, geo_nee& out) {
    const geo_nee start = from; // out may be from
    out = start;
    out.north = start.north + std::cos(bearing) * distance;
    out.east = start.east + std::sin(bearing) * distance;
    if (gradient != GEO_HALF_PI && gradient != -GEO_HALF_PI)
        out.elevation = start.elevation + std::tan(gradient) * distance;
}

void geo_grid_follow2(const geo_nee& from, double bearing, double distance, double ratio, geo_nee& out) {
    const geo_nee start = from;
    out = start;
    out.north = start.north + std::cos(bearing) * distance;
    out.east = start.east + std::sin(bearing) * distance;
    if (ratio != 0.0) out.elevation = start.elevation + distance * ratio;
}

void geo_grid_centroid(const geo_nee& a, const geo_nee& b, geo_nee& out) {
    geo_nee r = geo_null_nee();
    if (a.east != GEO_NULL && a.north != GEO_NULL && b.east != GEO_NULL && b.north != GEO_NULL) {
        r.east = (b.east + a.east) * 0.5;
        r.north = (a.north + b.north) * 0.5;
        if (a.elevation != GEO_NULL && b.elevation != GEO_NULL) r.elevation = (b.elevation + a.elevation) * 0.5;
    }
    out = r;
}

void geo_reduce_obs(const geo_hvd& obs, const geo_nee& from, double instrumentHeight, geo_nee& out) {
    geo_nee r = geo_null_nee();
    if (obs.horizontal != GEO_NULL && obs.vertical != GEO_NULL && obs.distance != GEO_NULL) {
        const double h = obs.distance * std::fabs(std::sin(obs.vertical));
        const double v = obs.distance * std::cos(obs.vertical);
        r.north = from.north + std::cos(obs.horizontal) * h;
        r.east = from.east + std::sin(obs.horizontal) * h;
        r.elevation = from.elevation + v + instrumentHeight;
    }
    out = r;
}

void geo_calc_obs(const geo_nee& from, double instrumentHeight, const geo_nee& to, double targetHeight, geo_hvd& out) {
    if (from.north == GEO_NULL || from.east == GEO_NULL || from.elevation == GEO_NULL || to.north == GEO_NULL ||
        to.east == GEO_NULL || to.elevation == GEO_NULL || instrumentHeight == GEO_NULL)
        return;
    const double dN = to.north - from.north;
    const double dE = to.east - from.east;
    const double dZ = (to.elevation + targetHeight) - from.elevation - instrumentHeight;
    const double h = std::sqrt(dE * dE + dN * dN);
    out.horizontal = geo_normalised_bearing(std::atan2(dE, dN));
    out.vertical = geo_normalised_bearing(GEO_HALF_PI - std::atan2(dZ, h));
    out.distance = std::sqrt(h * h + dZ * dZ);
}

double geo_grid_divergence(double a, double b) {
    if (a == GEO_NULL || b == GEO_NULL) return GEO_NULL;
    const double c = geo_normalised_bearing(a - b);
    return c <= GEO_PI ? c : GEO_TWO_PI - c;
}

double geo_grid_divergence(const geo_nee& p1, const geo_nee& p2, const geo_nee& p3, const geo_nee& p4) {
    return geo_grid_divergence(geo_grid_bearing(p1, p2), geo_grid_bearing(p3, p4));
}

double geo_bisected_bearing(double a, double b) {
    double d = geo_normalised_bearing(b - a);
    if (d > GEO_PI) d -= GEO_TWO_PI;
    return geo_normalised_bearing(a + d / 2.0);
}

double geo_arc_angle_to_length(double angle, double radius) {
    if (angle == GEO_NULL || radius == GEO_NULL) return GEO_NULL;
    return angle * radius;
}

double geo_arc_length_to_angle(double length, double radius) {
    if (length == GEO_NULL || radius == GEO_NULL || std::fabs(radius) < 0.0005) return GEO_NULL;
    return length / radius;
}

double geo_arc_to_chord(double radius, double deviation) {
    if (radius == GEO_NULL || radius == GEO_INFINITE || deviation == GEO_NULL) return GEO_NULL;
    const double r2 = radius * radius - (radius - deviation) * (radius - deviation);
    // A deviation beyond the diameter has no real chord.
    if (r2 < 0.0) return GEO_NULL;
    return 2.0 * std::sqrt(r2);
}

double geo_triangle_area(const geo_nee& a, const geo_nee& b, const geo_nee& c) {
    return std::fabs((a.east - b.east) * (a.north - c.north) - (a.north - b.north) * (a.east - c.east)) * 0.5;
}

double geo_triangle_area3D(const geo_nee& a, const geo_nee& b, const geo_nee& c) {
    const double u[3] = {a.north - b.north, a.east - b.east, a.elevation - b.elevation};
    const double v[3] = {a.north - c.north, a.east - c.east, a.elevation - c.elevation};
    const double x = u[1] * v[2] - u[2] * v[1];
    const double y = u[2] * v[0] - u[0] * v[2];
    const double z = u[0] * v[1] - u[1] * v[0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

double geo_vector_len(const geo_vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

double geo_vector_length(const geo_vector& a, const geo_vector& b) {
    return geo_vector_len({a.x - b.x, a.y - b.y, a.z - b.z});
}

double geo_vector_direction(const geo_vector& v) { return geo_normalised_bearing(std::atan2(v.x, v.y)); }

double geo_vector_gradient(const geo_vector& v) {
    const double h = std::sqrt(v.x * v.x + v.y * v.y);
    if (h > 0.0001) return std::atan2(v.z, h);
    return v.z < 0.0 ? -GEO_HALF_PI : GEO_HALF_PI;
}

geo_vector& geo_vector_reverse(geo_vector& v) {
    v.x = -v.x;
    v.y = -v.y;
    v.z = -v.z;
    return v;
}

void geo_vector_add(const geo_vector& a, const geo_vector& b, geo_vector& out) {
    out = {a.x + b.x, a.y + b.y, a.z + b.z};
}

int nee_equal(const geo_nee& a, const geo_nee& b) {
    return std::fabs(a.north - b.north) < 0.0005 && std::fabs(a.east - b.east) < 0.0005 &&
                   std::fabs(a.elevation - b.elevation) < 0.0005
               ? 1
               : 0;
}
