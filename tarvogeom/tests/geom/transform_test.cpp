#include <gtest/gtest.h>

#include <proj.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/CGeoAdjustment.h"
#include "tarvogeom/geom/CGeoStereographic.h"
#include "tarvogeom/geom/CGeoTransformation.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {

constexpr double kDeg = GEO_PI / 180.0;

TEST(Geo7PTrans, RotationAboutOriginAndNullElevation) {
    CGeo7PTrans t(geo_nee{1000, 2000, 0}, 0, 0, GEO_HALF_PI, 0, 0, 0, 1, 0, 0);
    geo_nee east{1000, 2001, 0};
    t.Transform(east);
    EXPECT_NEAR(east.north, 999, 1e-9);
    EXPECT_NEAR(east.east, 2000, 1e-9);
    geo_nee north{1001, 2000, 0};
    t.Transform(north);
    EXPECT_NEAR(north.north, 1000, 1e-9);
    EXPECT_NEAR(north.east, 2001, 1e-9);

    geo_nee flat{1001, 2000, GEO_NULL};
    t.Transform(flat);
    EXPECT_EQ(flat.north, 1001.0);
    EXPECT_EQ(flat.east, 2000.0);
    EXPECT_EQ(flat.elevation, GEO_NULL);

    CGeo7PTrans scale2(geo_nee{10, 20, 5}, 0.1, -0.2, 0.3, 1, 2, 3, 2, 0, 0);
    geo_nee p{15, 27, 9};
    const geo_nee before = p;
    scale2.Transform(p);
    scale2.Untransform(p);
    EXPECT_NEAR(p.north, before.north, 1e-9);
    EXPECT_NEAR(p.east, before.east, 1e-9);
    EXPECT_NEAR(p.elevation, before.elevation, 1e-9);

    CGeo7PTrans copy;
    copy = t;
    geo_nee again{1000, 2001, 0};
    copy.Transform(again);
    EXPECT_NEAR(again.north, 999, 1e-9);
}

TEST(GeoAdjustment, HorizontalForwardAndReverse) {
    const geo_nee origin{1000, 2000, 0};
    const CGeoHorizontalAdjustment h(origin, 1.0001, 0.0, 5.0, -3.0);
    geo_nee p = origin;
    h.Forward(p);
    EXPECT_NEAR(p.north, 1005, 1e-9);
    EXPECT_NEAR(p.east, 1997, 1e-9);
    h.Reverse(p);
    EXPECT_NEAR(p.north, 1000, 1e-9);
    EXPECT_NEAR(p.east, 2000, 1e-9);

    const CGeoHorizontalAdjustment turn(origin, 1.0, GEO_HALF_PI, 0, 0);
    geo_nee q{1001, 2000, GEO_NULL};
    turn.Forward(q);
    EXPECT_NEAR(q.north, 1000, 1e-9);
    EXPECT_NEAR(q.east, 2001, 1e-9);

    // Scale 0 has no inverse: the point stays where it is, with no infinities.
    const CGeoHorizontalAdjustment flat(origin, 0.0, 0.3, 1, 2);
    geo_nee r{1010, 2020, 7};
    flat.Reverse(r);
    EXPECT_EQ(r.north, 1010.0);
    EXPECT_EQ(r.east, 2020.0);

    const CGeoVerticalAdjustment v(origin, 0.5, 0.001, 0.0);
    geo_nee z{1100, 2000, 10};
    v.Forward(z);
    EXPECT_NEAR(z.elevation, 10.6, 1e-12);
    v.Reverse(z);
    EXPECT_NEAR(z.elevation, 10.0, 1e-12);
}

// Our stereographic plane against PROJ's, on the same ellipsoid and origin.
TEST(GeoStereographic, AgreesWithProjAndRoundTrips) {
    struct Case {
        double lat0, lon0;
    } cases[] = {{47.3 * kDeg, 8.5 * kDeg}, {-33.9 * kDeg, 151.2 * kDeg}, {0.0, 10 * kDeg}, {90 * kDeg, 0.0}};
    CGeoEllipsoid wgs(GEO_WGS84_A, GEO_WGS84_F);
    for (const Case& c : cases) {
        const std::string def =
            "+proj=stere +ellps=WGS84 +k_0=1 +x_0=3000 +y_0=5000 +lat_0=" + std::to_string(c.lat0 / kDeg) +
            " +lon_0=" + std::to_string(c.lon0 / kDeg);
        PJ* pj = proj_create(PJ_DEFAULT_CTX, def.c_str());
        ASSERT_NE(pj, nullptr) << def;
        // PROJ reads the origin from the printed degrees, so use the same rounded values.
        const double lat0 = std::stod(std::to_string(c.lat0 / kDeg)) * kDeg;
        const double lon0 = std::stod(std::to_string(c.lon0 / kDeg)) * kDeg;
        const CGeoStereographic same(geo_llh{lat0, lon0, 0}, geo_nee{5000, 3000, 0}, 1.0, wgs);
        const double probeLat = c.lat0 > 1.5 ? lat0 - 0.02 : lat0 + 0.01;
        const geo_llh p{probeLat, lon0 - 0.015, 123.0};
        geo_nee g;
        same.Forward(p, g);
        const PJ_COORD r = proj_trans(pj, PJ_FWD, proj_coord(p.longitude, p.latitude, 0, 0));
        EXPECT_NEAR(g.east, r.xy.x, 1e-4) << def;
        EXPECT_NEAR(g.north, r.xy.y, 1e-4) << def;
        EXPECT_EQ(g.elevation, 123.0);
        geo_llh back;
        same.Reverse(g, back);
        EXPECT_NEAR(back.latitude, p.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, p.longitude, 1e-9);
        proj_destroy(pj);
    }
    const CGeoStereographic eq(geo_llh{1e-11, 0, 0}, geo_nee{0, 0, 0}, 1.0, wgs);
    EXPECT_EQ(eq.Region(), CGeoStereographic::stereo_Equatorial);
    const CGeoStereographic ob(geo_llh{1e-9, 0, 0}, geo_nee{0, 0, 0}, 1.0, wgs);
    EXPECT_EQ(ob.Region(), CGeoStereographic::stereo_Oblique);
    const CGeoStereographic sp(geo_llh{-GEO_HALF_PI, 0, 0}, geo_nee{0, 0, 0}, 1.0, wgs);
    EXPECT_EQ(sp.Region(), CGeoStereographic::stereo_SouthPolar);
    geo_nee none;
    eq.Forward(geo_llh{0.1, GEO_NULL, 5}, none);
    EXPECT_EQ(none.elevation, GEO_NULL);
}

geotrans_CalibrationPoint MakePoint(const wchar_t* name, const geo_llh& wgs, const geo_nee& grid, uint32_t flags) {
    geotrans_CalibrationPoint p{};
    std::wcsncpy(p.name, name, 32);
    p.wgs84 = wgs;
    p.grid = grid;
    p.flags = flags;
    return p;
}

TEST(GeoTransformation, FreshObjectHasNoProjection) {
    const CGeoTransformation t;
    EXPECT_EQ(t.ProjectionType(), 4);
    EXPECT_EQ(t.IsCalibrated(), 0);
    EXPECT_EQ(t.HorizontalScale(), GEO_NULL);
    EXPECT_EQ(t.DefaultScale(), 1.0);
}

TEST(GeoTransformation, ThreePointsTurnedClockwiseFitTenDegrees) {
    CGeoEllipsoid wgs(GEO_WGS84_A, GEO_WGS84_F);
    const geo_llh llh[3] = {{0.82, 0.15, 400}, {0.8203, 0.1502, 410}, {0.8201, 0.1506, 405}};
    double lat = 0, lon = 0;
    for (const geo_llh& p : llh) {
        lat += p.latitude / 3;
        lon += p.longitude / 3;
    }
    // The localisation's plane sits at the mean position; local = projected turned 10 degrees
    // clockwise about the origin and shifted.
    const CGeoStereographic plane(geo_llh{lat, lon, 0}, geo_nee{0, 0, 0}, 1.0, wgs);
    const double theta = 10 * kDeg;
    CGeoTransformation t;
    for (int i = 0; i < 3; ++i) {
        geo_nee pr;
        plane.Forward(llh[i], pr);
        const geo_nee local{std::cos(theta) * pr.north - std::sin(theta) * pr.east + 5000.0,
                            std::sin(theta) * pr.north + std::cos(theta) * pr.east + 3000.0, 100.0 + i};
        geotrans_CalibrationPoint cp = MakePoint(L"P", llh[i], local, GEOTRANS_HORIZONTAL);
        geotrans_Error error{};
        EXPECT_EQ(t.AddPoint(&cp, &error), 1);
    }
    ASSERT_EQ(t.IsCalibrated(), 1);
    EXPECT_NEAR(t.HorizontalRotation(), theta, GEO_PI / 10800.0);
    EXPECT_NEAR(t.HorizontalScale(), 1.0, 1e-5);
    EXPECT_LT(t.MaxHResidual(), 0.001);
    EXPECT_EQ(t.ProjectionType(), CGeoStereographic::stereo_Oblique);
}

TEST(GeoTransformation, OnePointMapsExactlyOntoItsGrid) {
    CGeoTransformation t;
    const geo_llh wgs{0.9, -0.05, 250};
    geotrans_CalibrationPoint cp = MakePoint(L"BASE", wgs, geo_nee{1000, 2000, 50}, 0x03);
    geotrans_Error error{};
    ASSERT_EQ(t.AddPoint(&cp, &error), 1);
    geo_nee out;
    t.Forward(wgs, out);
    EXPECT_EQ(out.north, 1000.0);
    EXPECT_EQ(out.east, 2000.0);
    EXPECT_NEAR(out.elevation, 50.0, 1e-9);
    EXPECT_EQ(t.NthHResidual(0), 0.0);
    EXPECT_NEAR(t.NthVResidual(0), 0.0, 1e-9);

    geo_llh back;
    t.Reverse(out, back);
    EXPECT_NEAR(back.latitude, wgs.latitude, 1e-12);
    EXPECT_NEAR(back.height, wgs.height, 1e-9);

    // The seed point goes away with its point.
    t.SetSeedPoint(0, wgs);
    geotrans_CalibrationPoint seed;
    EXPECT_EQ(t.GetSeedPoint(&seed), 0);
    ASSERT_EQ(t.DeleteNthPoint(0, &error), 1);
    EXPECT_EQ(t.GetSeedPoint(&seed), -1);
    EXPECT_EQ(t.IsCalibrated(), 0);
}

TEST(GeoTransformation, TwoPointsGiveScaleAndALevelCrossSlope) {
    CGeoEllipsoid wgs(GEO_WGS84_A, GEO_WGS84_F);
    const geo_llh llh[2] = {{0.7, 0.2, 100}, {0.70002, 0.20003, 100}};
    const CGeoStereographic plane(geo_llh{0.70001, 0.200015, 0}, geo_nee{0, 0, 0}, 1.0, wgs);
    CGeoTransformation t;
    geotrans_Error error{};
    for (int i = 0; i < 2; ++i) {
        geo_nee pr;
        plane.Forward(llh[i], pr);
        // Local distances 1.0001 times the projected ones; the second point sits 0.2 m higher.
        geotrans_CalibrationPoint cp =
            MakePoint(L"T", llh[i], geo_nee{pr.north * 1.0001, pr.east * 1.0001, 10.0 + 0.2 * i}, 0x03);
        ASSERT_EQ(t.AddPoint(&cp, &error), 1);
    }
    ASSERT_EQ(t.IsCalibrated(), 1);
    EXPECT_NEAR(t.HorizontalScale(), 1.0001, 1e-9);
    EXPECT_NEAR(t.NthHResidual(0), t.NthHResidual(1), 1e-9);
    EXPECT_NEAR(t.NthVResidual(0), 0.0, 1e-6);
    EXPECT_NEAR(t.NthVResidual(1), 0.0, 1e-6);
    // The plane rises along the line of the two points and is level across it.
    const double alongN = t.VerticalSlopeNorth(), alongE = t.VerticalSlopeEast();
    const double bearing = geo_grid_bearing(t.NthPoint(0)->grid, t.NthPoint(1)->grid);
    EXPECT_NEAR(-alongN * std::sin(bearing) + alongE * std::cos(bearing), 0.0, 1e-9);
}

TEST(GeoTransformation, SelectionFollowsTheStorage) {
    CGeoTransformation t;
    geotrans_Error error{};
    for (int i = 0; i < 3; ++i) {
        geotrans_CalibrationPoint cp = MakePoint(L"X", geo_llh{0.8 + i * 1e-4, 0.1, 0}, geo_nee{double(i), 0, 0}, 0);
        cp.description[0] = static_cast<wchar_t>(L'a' + i);
        t.AddPoint(&cp, &error);
    }
    EXPECT_EQ(t.IsCalibrated(), 0); // no point is used: no error, no calibration
    t.SelectPoint(2);
    geotrans_CalibrationPoint extra = MakePoint(L"Y", geo_llh{0.81, 0.1, 0}, geo_nee{9, 9, 0}, 0);
    t.AddPoint(&extra, &error);
    ASSERT_NE(t.Selection(0), nullptr);
    EXPECT_EQ(t.Selection(0)->description[0], L'c');
    EXPECT_EQ(t.GetSelectedPointIndex(1), 2);
}

} // namespace
