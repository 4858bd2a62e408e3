#include <gtest/gtest.h>

#include <cmath>

#include "tarvogeom/geom/geo_ellipsoid.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/geom/geo_planetests.h"

namespace {

TEST(GeoFunctions, NormalisedBearing) {
    EXPECT_NEAR(geo_normalised_bearing(-0.1), GEO_TWO_PI - 0.1, 1e-12);
    EXPECT_EQ(geo_normalised_bearing(GEO_TWO_PI), 0.0);
    EXPECT_NEAR(geo_normalised_bearing(7 * GEO_PI), GEO_PI, 1e-12);
    EXPECT_EQ(geo_normalised_bearing(GEO_NULL), GEO_NULL);
    EXPECT_EQ(_normalisedbearing(GEO_NULL), GEO_NULL);
    EXPECT_TRUE(std::isinf(geo_normalised_bearing(INFINITY)));
    const double far = geo_normalised_bearing(1e12);
    EXPECT_GE(far, 0.0);
    EXPECT_LT(far, GEO_TWO_PI);
}

TEST(GeoFunctions, NeeEqualIsStrict) {
    const geo_nee a{0, 0, 0};
    EXPECT_EQ(nee_equal(a, geo_nee{0.0005, 0, 0}), 0);
    EXPECT_EQ(nee_equal(a, geo_nee{0, 0.0005, 0}), 0);
    EXPECT_EQ(nee_equal(a, geo_nee{0, 0, 0.0005}), 0);
    EXPECT_EQ(nee_equal(a, geo_nee{0.00049, 0, 0}), 1);
    EXPECT_EQ(nee_equal(a, geo_nee{0, 0.00049, 0.00049}), 1);
}

TEST(GeoFunctions, ArcsAndChords) {
    EXPECT_NEAR(geo_arc_to_chord(100, 0.01), 2.8284, 1e-3);
    EXPECT_EQ(geo_arc_to_chord(GEO_INFINITE, 0.01), GEO_NULL);
    EXPECT_EQ(geo_arc_length_to_angle(10, 0.0004), GEO_NULL);
    EXPECT_LT(geo_arc_length_to_angle(10, -100), 0.0);
    EXPECT_EQ(geo_arc_angle_to_length(GEO_NULL, 5), GEO_NULL);
}

TEST(GeoFunctions, BearingsAndGradients) {
    const geo_nee o{0, 0, 0};
    EXPECT_EQ(geo_grid_bearing(o, o), 0.0);
    EXPECT_NEAR(geo_grid_bearing(o, geo_nee{0, 1, 0}), GEO_HALF_PI, 1e-15);
    EXPECT_NEAR(geo_grid_bearing(o, geo_nee{-1, 0, 0}), GEO_PI, 1e-15);
    EXPECT_EQ(geo_gradient(o, geo_nee{0, 0.00005, 1}), GEO_HALF_PI);
    EXPECT_EQ(geo_gradient(o, o), -GEO_HALF_PI);
    EXPECT_NEAR(geo_grid_divergence(0.1, GEO_TWO_PI - 0.1), 0.2, 1e-12);
    EXPECT_NEAR(geo_bisected_bearing(6.0, 0.2), 6.2416, 1e-4);
    EXPECT_NEAR(geo_bisected_bearing(0.0, GEO_PI), GEO_HALF_PI, 1e-15);
    EXPECT_EQ(geo_vector_gradient(geo_vector{0, 0, 0}), GEO_HALF_PI);
    EXPECT_EQ(geo_vector_gradient(geo_vector{0, 0, -1}), -GEO_HALF_PI);
}

TEST(GeoFunctions, ObservationsRoundTrip) {
    const geo_nee from{100, 200, 10}, to{130, 160, 12.5};
    geo_hvd obs{0, 0, 0};
    geo_calc_obs(from, 1.5, to, 0.0, obs);
    geo_nee back;
    geo_reduce_obs(obs, from, 1.5, back);
    EXPECT_NEAR(back.north, to.north, 1e-9);
    EXPECT_NEAR(back.east, to.east, 1e-9);
    EXPECT_NEAR(back.elevation, to.elevation, 1e-9);

    geo_hvd face2{0.5, 4.0, 10};
    geo_normalise_obs(face2);
    EXPECT_NEAR(face2.horizontal, 0.5 + GEO_PI, 1e-15);
    EXPECT_NEAR(face2.vertical, GEO_TWO_PI - 4.0, 1e-15);

    geo_nee mid;
    geo_grid_centroid(geo_nee{0, 0, GEO_NULL}, geo_nee{2, 4, 6}, mid);
    EXPECT_EQ(mid.north, 1.0);
    EXPECT_EQ(mid.east, 2.0);
    EXPECT_EQ(mid.elevation, GEO_NULL);
}

TEST(GeoEllipsoid, EarthCentredConversions) {
    geo_vector v{};
    const geo_llh equator{0, 0, 100};
    ASSERT_EQ(_llh2xyz(&equator, &v), 1);
    EXPECT_EQ(v.x, 6378237.0);
    EXPECT_EQ(v.y, 0.0);
    EXPECT_EQ(v.z, 0.0);
    const geo_llh zero{0, 0, 0};
    EXPECT_EQ(_llh2xyz(&zero, &v), 0);

    double m = 0, n = 0;
    _wgs84curvature(0.0, m, n);
    EXPECT_EQ(m, 6335439.327292829);
    EXPECT_EQ(n, 6378137.0);

    geo_llh out{7, 7, 7};
    const geo_vector centre{0, 0, 0};
    EXPECT_EQ(_xyz2llh(&centre, &out, 5e-10), 0);
    EXPECT_EQ(out.latitude, 7.0);

    const geo_vector pole{0, 0, 6356752.314245};
    ASSERT_EQ(_xyz2llh(&pole, &out, 5e-10), 1);
    EXPECT_NEAR(out.latitude, GEO_HALF_PI, 1e-9);
    EXPECT_NEAR(out.height, 0.0, 0.001);

    // Round trips at every latitude.
    for (double lat = -1.5; lat <= 1.5; lat += 0.25) {
        const geo_llh p{lat, 0.3, 250.0};
        geo_vector x;
        ASSERT_EQ(_llh2xyz(&p, &x), 1);
        geo_llh q;
        ASSERT_EQ(_xyz2llh(&x, &q, 5e-12), 1);
        geo_vector y;
        _llh2xyz(&q, &y);
        EXPECT_LT(geo_vector_length(x, y), 0.001) << "latitude " << lat;
    }

    const CGeoEllipsoid wgs(GEO_WGS84_A, GEO_WGS84_F);
    EXPECT_NEAR(wgs.E2(), 0.0066943799901413165, 1e-18);
    EXPECT_NEAR(wgs.SecondE2(), 0.0067394967, 1e-10);
}

TEST(GeoEllipsoid, LocalFrameAndCovariance) {
    const geo_vector origin{6378137.0, 0, 0}, up{6378137.0, 0, 1};
    geo_nee d;
    ASSERT_EQ(_xyz2nez(&origin, &up, &d), 1);
    EXPECT_NEAR(d.north, 1.0, 1e-9);
    EXPECT_NEAR(d.east, 0.0, 1e-9);
    EXPECT_NEAR(d.elevation, 0.0, 1e-9);

    const double in[6] = {1, 1, 1, 0, 0, 0};
    double out[6];
    const geo_vector somewhere{4000000.0, 3000000.0, 3500000.0};
    ASSERT_EQ(Varxyz2varneu(&somewhere, in, out), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], 1.0, 1e-12);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(out[i], 0.0, 1e-12);

    const geo_llh a{0.8, 0.2, 100}, b{0.8, 0.2, 100.0004}, c{0.8, 0.2, 100.0006};
    EXPECT_EQ(llh_equal(a, b), 1);
    EXPECT_EQ(llh_equal(a, c), 0);
}

struct PolyCase {
    geo_nee point;
    int inside;
};

TEST(GeoPlaneTests, UnitSquareBoundaries) {
    const geo_nee square[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const PolyCase cases[] = {{{0.5, 0.5, 0}, 1}, {{0, 0, 0}, 1},   {{0.5, 0, 0}, 1},
                              {{0.5, 1, 0}, 0},   {{0, 0.5, 0}, 1}, {{1, 0.5, 0}, 0}};
    for (const PolyCase& c : cases)
        EXPECT_EQ(geo_point_in_poly(4, square, &c.point), c.inside) << c.point.north << "," << c.point.east;
    const geo_nee near{0.5, 1.0005, 0};
    EXPECT_EQ(geo_point_in_poly_2(4, square, &near, 0.001), 1);
    EXPECT_EQ(geo_point_in_poly(0, square, &near), 0);
}

TEST(GeoPlaneTests, LinesAndBearings) {
    const geo_nee a1{0, 0, 0}, a2{0, 10, 0};
    EXPECT_EQ(geo_lines_cross(a1, a2, geo_nee{0, 5, 0}, geo_nee{5, 5, 0}), 0);
    EXPECT_EQ(geo_lines_cross(a1, a2, geo_nee{0, 5, 0}, geo_nee{-5, 5, 0}), 1);
    EXPECT_EQ(geo_lines_cross(a1, a2, geo_nee{-5, 5, 0}, geo_nee{5, 5, 0}), 1);

    EXPECT_EQ(geo_point_on_line(a1, a2, geo_nee{0, -0.005, 0}, 0.01), 1);
    EXPECT_EQ(geo_point_on_line(a1, a2, geo_nee{0, -0.02, 0}, 0.01), 0);
    EXPECT_EQ(geo_point_on_line(a1, a2, geo_nee{0.011, 5, 0}, 0.01), 0);

    const geo_nee open[3] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    const geo_nee onChord{5, 5, 0};
    EXPECT_EQ(geo_point_on_polyline(3, open, &onChord, 0.01), 1);

    geo_nee out;
    ASSERT_EQ(geo_grid_bb_intersect(geo_nee{0, 0, 0}, geo_nee{0, 10, 0}, GEO_PI / 4, 7 * GEO_PI / 4, out), 1);
    EXPECT_NEAR(out.north, 5, 1e-9);
    EXPECT_NEAR(out.east, 5, 1e-9);
    EXPECT_EQ(out.elevation, GEO_NULL);
    EXPECT_EQ(geo_grid_bb_intersect(geo_nee{0, 0, 0}, geo_nee{0, 10, 0}, 5 * GEO_PI / 4, 3 * GEO_PI / 4, out), 0);
    ASSERT_EQ(geo_grid_bb_intersect(geo_nee{0, 0, 0}, geo_nee{10, 10, 0}, 0.0, 1.5 * GEO_PI, out), 1);
    EXPECT_NEAR(out.north, 10, 1e-9);
    EXPECT_NEAR(out.east, 0, 1e-9);
}

} // namespace
