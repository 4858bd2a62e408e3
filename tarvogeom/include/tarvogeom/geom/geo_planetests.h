// Plane containment and crossing tests on grid points (north and east only).
#pragma once

#include "tarvogeom/geom/geo_types.h"

int geo_point_in_poly(int count, const geo_nee* vertices, const geo_nee* point);
int geo_point_in_poly_2(int count, const geo_nee* vertices, const geo_nee* point, double tolerance);
int geo_point_on_polyline(int count, const geo_nee* vertices, const geo_nee* point, double tolerance);
int geo_point_on_line(const geo_nee& a, const geo_nee& b, const geo_nee& point, double tolerance);
int geo_lines_cross(const geo_nee& a1, const geo_nee& a2, const geo_nee& b1, const geo_nee& b2);
int geo_grid_bb_intersect(const geo_nee& p1, const geo_nee& p2, double bearing1, double bearing2, geo_nee& out);
