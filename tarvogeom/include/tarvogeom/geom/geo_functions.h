// Free functions on the coordinate records: distances, bearings, observations, arcs,
// areas and small vector operations.
#pragma once

#include "tarvogeom/geom/geo_types.h"

inline constexpr double GEO_PI = 3.14159265358979323846;
inline constexpr double GEO_TWO_PI = 2.0 * GEO_PI;
inline constexpr double GEO_HALF_PI = 0.5 * GEO_PI;

// Angle into [0, 2pi); GEO_NULL, infinities and NaN come back unchanged.
double geo_normalised_bearing(double angle);
double _normalisedbearing(double angle);
// Second-face reading to the first face, in place.
geo_hvd& geo_normalise_obs(geo_hvd& obs);

double geo_horz_dist(const geo_nee& a, const geo_nee& b);
double geo_horz_distSq(const geo_nee& a, const geo_nee& b);
double geo_vert_dist(const geo_nee& a, const geo_nee& b);
double geo_slope_dist(const geo_nee& a, const geo_nee& b);
double geo_grid_bearing(const geo_nee& a, const geo_nee& b);
double geo_gradient(const geo_nee& a, const geo_nee& b);
double geo_gradient2(const geo_nee& a, const geo_nee& b);

void geo_grid_follow(const geo_nee& from, double bearing, double distance, double gradient, geo_nee& out);
void geo_grid_follow2(const geo_nee& from, double bearing, double distance, double ratio, geo_nee& out);
void geo_grid_centroid(const geo_nee& a, const geo_nee& b, geo_nee& out);
void geo_reduce_obs(const geo_hvd& obs, const geo_nee& from, double instrumentHeight, geo_nee& out);
void geo_calc_obs(const geo_nee& from, double instrumentHeight, const geo_nee& to, double targetHeight, geo_hvd& out);

double geo_grid_divergence(double a, double b);
double geo_grid_divergence(const geo_nee& p1, const geo_nee& p2, const geo_nee& p3, const geo_nee& p4);
double geo_bisected_bearing(double a, double b);

double geo_arc_angle_to_length(double angle, double radius);
double geo_arc_length_to_angle(double length, double radius);
double geo_arc_to_chord(double radius, double deviation);

double geo_triangle_area(const geo_nee& a, const geo_nee& b, const geo_nee& c);
double geo_triangle_area3D(const geo_nee& a, const geo_nee& b, const geo_nee& c);

double geo_vector_length(const geo_vector& a, const geo_vector& b);
double geo_vector_len(const geo_vector& v);
double geo_vector_direction(const geo_vector& v);
double geo_vector_gradient(const geo_vector& v);
geo_vector& geo_vector_reverse(geo_vector& v);
void geo_vector_add(const geo_vector& a, const geo_vector& b, geo_vector& out);

int nee_equal(const geo_nee& a, const geo_nee& b);
