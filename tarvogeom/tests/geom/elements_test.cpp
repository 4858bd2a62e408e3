#include <gtest/gtest.h>

#include <cmath>

#include "tarvogeom/geom/CGeoArc.h"
#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/CGeoPointArray.h"
#include "tarvogeom/geom/CGeoPolyLine.h"
#include "tarvogeom/geom/CGeoSpiral.h"
#include "tarvogeom/geom/CGeoTransformation.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {

constexpr double kTol = 1e-9;

void ExpectAt(CGeoPoint p, double north, double east, double tolerance = kTol) {
    EXPECT_NEAR(p.Northing(), north, tolerance);
    EXPECT_NEAR(p.Easting(), east, tolerance);
}

struct IntersectionCase {
    geo_nee b1, b2;
    uint16_t result;
    double station;
    double north, east;
};

TEST(GeoLine, IntersectionKinds) {
    const IntersectionCase cases[] = {
        {{5, -5, 0}, {5, 5, 0}, 1, 5, 5, 0},    // crossing
        {{10, 0, 0}, {10, 5, 0}, 5, 10, 10, 0}, // meeting at the end
        {{5, 0, 0}, {15, 0, 0}, 7, 10, 10, 0},  // collinear, running past the end
        {{2, 0, 0}, {6, 0, 0}, 6, 6, 6, 0},     // collinear, inside
    };
    for (const IntersectionCase& c : cases) {
        CGeoLine a(geo_nee{0, 0, 0}, geo_nee{10, 0, 0});
        CGeoLine b(c.b1, c.b2);
        double station = -1;
        CGeoPoint p;
        EXPECT_EQ(a.Intersection(b, station, p, 0.001), c.result) << c.b1.north << "," << c.b1.east;
        EXPECT_NEAR(station, c.station, kTol);
        ExpectAt(p, c.north, c.east);
    }
}

TEST(GeoLine, CollinearWithoutToleranceIsNoIntersection) {
    CGeoLine a(geo_nee{0, 0, 0}, geo_nee{10, 0, 0});
    CGeoLine b(geo_nee{2, 0, 0}, geo_nee{6, 0, 0});
    double station = -1;
    CGeoPoint p;
    EXPECT_EQ(a.Intersection(b, station, p, 0.0), 0);
    EXPECT_FALSE(std::isnan(station));
    EXPECT_EQ(station, -1.0);
}

TEST(GeoLine, MeasuresOffsetsAndStations) {
    CGeoLine l(geo_nee{0, 0, 0}, geo_nee{10, 0, 0});
    CGeoPoint right(5, 5, 0), left(5, -5, 0), behind(-3, 0, 0);
    EXPECT_NEAR(l.GridOffset(right), 5, kTol);
    EXPECT_NEAR(l.GridStation(right), 5, kTol);
    EXPECT_NEAR(l.GridOffset(left), -5, kTol);
    EXPECT_NEAR(l.GridStation(behind), -3, kTol);

    CGeoLine back(CGeoPoint(0, 0, 0), 0.0, -5.0, 0.1);
    EXPECT_NEAR(back.GridAzimuth(), GEO_PI, kTol);
    EXPECT_NEAR(back.GridHDistance(), 5, kTol);
    EXPECT_NEAR(back.GeoidGrade(), -0.1, kTol);

    CGeoLine flat(geo_nee{0, 0, 4}, geo_nee{10, 0, GEO_NULL});
    EXPECT_EQ(flat.GeoidGrade(), GEO_NULL);
    EXPECT_EQ(flat.GridSlopeDistance(), GEO_NULL);
    CGeoPoint mid;
    flat.GridHorzPoint(5, mid);
    EXPECT_EQ(mid.Elevation(), 4.0);

    CGeoLine ten(geo_nee{0, 0, 0}, geo_nee{10, 0, 0});
    CGeoPoint p1, p2;
    EXPECT_TRUE(ten.GridIntersectionPointFromEndpoints(6, 8, p1, p2));
    EXPECT_NEAR(p1.Northing(), 3.6, 1e-9);
    EXPECT_NEAR(p1.Easting(), 4.8, 1e-9);
    EXPECT_NEAR(p2.Easting(), -4.8, 1e-9);
    EXPECT_FALSE(ten.GridIntersectionPointFromEndpoints(3, 4, p1, p2));
    EXPECT_FALSE(ten.GridIntersectionPointFromEndpoints(1, 20, p1, p2));
}

TEST(GeoArc, ByAzimuthAndLength) {
    CGeoArc cw(CGeoPoint(0, 0, 0), 0.0, 10.0, 5 * GEO_PI, geodef_Clockwise, 0.0);
    ExpectAt(cw.CentrePt(), 0, 10);
    ExpectAt(cw.EndPt(), 10, 10);
    EXPECT_NEAR(cw.GridAzimuth(5 * GEO_PI), GEO_HALF_PI, kTol);
    EXPECT_NEAR(cw.Angle(), GEO_HALF_PI, kTol);

    CGeoArc acw(CGeoPoint(0, 0, 0), 0.0, 10.0, 5 * GEO_PI, geodef_AntiClockwise, 0.0);
    ExpectAt(acw.CentrePt(), 0, -10);
    ExpectAt(acw.EndPt(), 10, -10);
    EXPECT_NEAR(acw.GridAzimuth(5 * GEO_PI), 1.5 * GEO_PI, kTol);

    double along, offset, tangent;
    CGeoPoint end(10, 10, 0);
    cw.GridDeltas(end, along, offset, tangent);
    EXPECT_NEAR(along, 5 * GEO_PI, 1e-9);
    EXPECT_NEAR(offset, 0, 1e-9);
    EXPECT_NEAR(tangent, GEO_HALF_PI, 1e-9);
    CGeoPoint inside(0, 1, 0);
    cw.GridDeltas(inside, along, offset, tangent);
    EXPECT_NEAR(along, 0, 1e-9);
    EXPECT_NEAR(offset, 1, 1e-9);

    CGeoArc byEnd(CGeoPoint(0, 0, 0), CGeoPoint(10, 10, 0), 10.0, GEO_HALF_PI, geodef_Clockwise);
    ExpectAt(byEnd.CentrePt(), 0, 10);
    EXPECT_NEAR(byEnd.EntryAzimuth(), 0, 1e-9);
    EXPECT_NEAR(byEnd.GridArcLength(), 5 * GEO_PI, 1e-9);

    CGeoArc empty;
    EXPECT_EQ(empty.Direction(), geodef_Clockwise);
    EXPECT_EQ(empty.Radius(), GEO_NULL);
}

TEST(GeoSpiral, EntrySpiralMeetingAStraight) {
    CGeoEntrySpiral s(CGeoPoint(0, 0, 0), 0.0, geodef_Clockwise, 100.0, 50.0, GEO_INFINITE);
    EXPECT_NEAR(s.ExitAzimuth(), 0.25, 1e-12);
    ExpectAt(s.EndPt(), 49.688, 4.148, 1e-3);
    EXPECT_NEAR(s.RadiusAtStation(25), 200, 1e-9);
    EXPECT_NEAR(s.GridAzimuth(25), 0.0625, 1e-12);
    EXPECT_EQ(s.ValidateSpiral(), 1);

    CGeoEntrySpiral left(CGeoPoint(0, 0, 0), 0.0, geodef_AntiClockwise, 100.0, 50.0, GEO_INFINITE);
    EXPECT_NEAR(left.EndPt().Easting(), -4.148, 1e-3);
    EXPECT_NEAR(left.ExitAzimuth(), GEO_TWO_PI - 0.25, 1e-12);

    // The matching exit spiral leads back onto a straight.
    CGeoExitSpiral out(s.EndPt(), 0.25, geodef_Clockwise, 100.0, 50.0, GEO_INFINITE);
    EXPECT_NEAR(out.ExitAzimuth(), 0.5, 1e-12);
    CGeoPoint p;
    out.GridHorzPoint(0, 0.0001, p);
    ExpectAt(p, s.EndPt().Northing(), s.EndPt().Easting(), 1e-6);
    out.GridHorzPoint(50, 0.0001, p);
    ExpectAt(p, out.EndPt().Northing(), out.EndPt().Easting(), 1e-6);

    // A point 10 m right of the middle is found again.
    CGeoPoint mid;
    s.GridHorzPoint(25, 0.0001, mid);
    CGeoLine side(mid, s.GridAzimuth(25) + GEO_HALF_PI, 10.0, 0.0);
    double station, offset, azimuth;
    s.GridDeltas(side.EndPt(), 26, 0.0001, station, offset, azimuth);
    EXPECT_NEAR(station, 25, 1e-3);
    EXPECT_NEAR(offset, 10, 1e-3);
    EXPECT_NEAR(azimuth, 0.0625, 1e-4);
    CGeoLine otherSide(mid, s.GridAzimuth(25) - GEO_HALF_PI, 10.0, 0.0);
    s.GridDeltas(otherSide.EndPt(), 27, 0.0001, station, offset, azimuth);
    EXPECT_NEAR(station, 25, 1e-3);
    EXPECT_NEAR(offset, -10, 1e-3);
    // Before the start the straight leading in answers.
    CGeoPoint before(-5, 2, 0);
    s.GridDeltas(before, 1, 0.0001, station, offset, azimuth);
    EXPECT_NEAR(station, -5, 1e-9);
    EXPECT_NEAR(offset, 2, 1e-9);
}

TEST(GeoSpiral, CompoundAndSeries) {
    CGeoEntrySpiral c(CGeoPoint(0, 0, 0), 0.0, geodef_Clockwise, 100.0, 50.0, 200.0);
    EXPECT_NEAR(c.RadiusAtStation(0), 200, 1e-9);
    EXPECT_NEAR(c.RadiusAtStation(25), 133.333, 1e-3);
    EXPECT_NEAR(c.RadiusAtStation(50), 100, 1e-9);
    EXPECT_NEAR(c.ExitAzimuth() - c.EntryAzimuth(), 0.375, 1e-12);

    double x, y;
    geo_spiral_deltas(0, 10000, 1e-5, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    geo_spiral_deltas(100, 10000.0 / 3.5, 1e-5, x, y);
    EXPECT_NEAR(x, 30.284, 1e-3);
    EXPECT_NEAR(y, 46.907, 1e-3);
    geo_spiral_deltas(100, 2500, 1e-5, x, y);
    EXPECT_EQ(x, GEO_NULL);
    EXPECT_EQ(geo_spiral_deflection(-1, 100), 0.0);

    CGeoEntrySpiral empty;
    CGeoPoint p;
    empty.GridHorzPoint(1, 0.001, p);
    EXPECT_EQ(p.Northing(), GEO_NULL);
    EXPECT_EQ(empty.ExitAzimuth(), GEO_NULL);
    EXPECT_EQ(empty.RadiusAtStation(1), GEO_NULL);
}

CGeoPolyLine Square(double size, bool closed) {
    CGeoPolyLine p;
    p.Add(CGeoPoint(0, 0, 0));
    p.Add(CGeoPoint(0, size, 0));
    p.Add(CGeoPoint(size, size, 0));
    p.Add(CGeoPoint(size, 0, 0));
    p.Close(closed ? 1 : 0);
    return p;
}

// Mitred corners come from parallels 1e10 long, so they hold to about 1e-6 only.
void ExpectVertices(CGeoPolyLine& p, std::initializer_list<std::pair<double, double>> expected) {
    ASSERT_EQ(p.GetSize(), static_cast<int>(expected.size()));
    int i = 0;
    for (const auto& [n, e] : expected) {
        EXPECT_NEAR(p.GetAt(i).Northing(), n, 1e-5) << "vertex " << i;
        EXPECT_NEAR(p.GetAt(i).Easting(), e, 1e-5) << "vertex " << i;
        ++i;
    }
}

TEST(GeoPolyLine, AreaLengthAndInflate) {
    CGeoPolyLine sq = Square(10, true);
    EXPECT_EQ(sq.Length(), 30.0); // closed after the points went in
    EXPECT_EQ(sq.ClosedArea(), 100.0);
    sq.SetAt(0, CGeoPoint(0, 0, 0));
    EXPECT_EQ(sq.Length(), 40.0);

    CGeoPolyLine grown = Square(10, true);
    grown.InflatePolygon(1);
    ExpectVertices(grown, {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}});
    EXPECT_EQ(grown.IsClosed(), 1);

    CGeoPolyLine shrunk = Square(10, true);
    shrunk.DeflatePolygon(1);
    ExpectVertices(shrunk, {{1, 1}, {1, 9}, {9, 9}, {9, 1}});

    CGeoPolyLine open = Square(10, false);
    CGeoPoint centre(5, 5, 0);
    EXPECT_EQ(open.IsInside(centre, 0.0), 0);
    EXPECT_EQ(sq.IsInside(centre, 0.0), 1);
}

TEST(GeoPolyLine, MergeTwoSquaresSharingAnEdge) {
    CGeoPolyLine a;
    for (auto [n, e] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}}) a.Add(CGeoPoint(n, e, 0));
    a.Close(1);
    CGeoPolyLine b;
    for (auto [n, e] : {std::pair{0.0, 1.0}, {0.0, 2.0}, {1.0, 2.0}, {1.0, 1.0}}) b.Add(CGeoPoint(n, e, 0));
    b.Close(1);
    CGeoPolyLine merged;
    ASSERT_EQ(merged.MergePolygons(a, b), 1);
    ExpectVertices(merged, {{1, 1}, {1, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 2}});
    EXPECT_EQ(merged.IsClosed(), 1);
}

TEST(GeoPolyLine, WalkPartialsAndSegments) {
    CGeoPolyLine open;
    open.Add(CGeoPoint(0, 0, 0));
    open.Add(CGeoPoint(0, 10, 0));
    open.Add(CGeoPoint(10, 10, 0));
    CGeoPoint p;
    open.GridHorzPoint(15, p);
    ExpectAt(p, 5, 10);
    open.GridHorzPoint(25, p);
    ExpectAt(p, 0, 0);

    CGeoPolyLine shifted(open);
    shifted.Offset(1);
    ExpectVertices(shifted, {{-1, 0}, {-1, 11}, {10, 11}});

    CGeoPolyLine part;
    CGeoPoint from(0, 5, 0), to(5, 10, 0);
    ASSERT_EQ(open.FindPartial(from, to, part, 0.001), 1);
    ExpectVertices(part, {{0, 5}, {0, 10}, {5, 10}});
    ASSERT_EQ(open.FindPartial(to, from, part, 0.001), 1);
    ExpectVertices(part, {{5, 10}, {0, 5}});

    CGeoPolyLine built;
    CGeoLine s1(geo_nee{0, 0, 0}, geo_nee{0, 10, 0}), s2(geo_nee{0, 10, 0}, geo_nee{10, 10, 0}),
        s3(geo_nee{10, 10, 0}, geo_nee{0, 0, 0}), s4(geo_nee{20, 20, 0}, geo_nee{30, 30, 0});
    EXPECT_EQ(built.AddSegment(s1), 1);
    EXPECT_EQ(built.AddSegment(s2), 1);
    EXPECT_EQ(built.GetSize(), 3);
    EXPECT_EQ(built.AddSegment(s3), 1);
    EXPECT_EQ(built.IsClosed(), 1);
    EXPECT_EQ(built.GetSize(), 3);
    EXPECT_EQ(built.AddSegment(s4), 0);

    CGeoPolyLine sq = Square(10, true);
    CGeoLine across(geo_nee{5, -5, 0}, geo_nee{5, 15, 0});
    CGeoPointArray hits;
    EXPECT_EQ(sq.Intersection(across, hits, 0.001), 1);
    ASSERT_EQ(hits.GetSize(), 2);
    ExpectAt(hits.GetAt(0), 5, 0);
    ExpectAt(hits.GetAt(1), 5, 10);
}

TEST(GeoPointArray, ExtentsAndCentroid) {
    CGeoPointArray a;
    EXPECT_EQ(a.MinEasting(), 1e108);
    EXPECT_EQ(a.MaxElevation(), -1e108);
    CGeoPoint c;
    a.Centroid(c);
    EXPECT_EQ(c.Northing(), GEO_NULL);
    EXPECT_EQ(a.Add(CGeoPoint(0, 0, 5)), 0);
    a.Add(CGeoPoint(10, 20, GEO_NULL));
    EXPECT_EQ(a.MaxEasting(), 20.0);
    EXPECT_EQ(a.MinElevation(), 5.0);
    EXPECT_EQ(a.MaxElevation(), 5.0);
    a.Centroid(c);
    ExpectAt(c, 5, 10);
    EXPECT_EQ(c.Elevation(), 5.0);
}

TEST(GeoPoint, DerivedFormsAndEquality) {
    CGeoPoint empty;
    EXPECT_EQ(empty.Ok2DGrid(), 0);
    EXPECT_EQ(empty.Validity() & GEOPT_GRID, GEOPT_GRID);
    CGeoPoint flat(1, 2, GEO_NULL);
    EXPECT_EQ(flat.Ok2DGrid(), 1);
    EXPECT_EQ(flat.Ok3DGrid(), 0);
    CGeoPoint copy(flat);
    EXPECT_EQ(flat.Is3DGridEqual(copy, 1.0), 0);
    CGeoPoint a(0, 0, 0), b(0, 0.0005, 0);
    EXPECT_EQ(a.Is2DGridEqual(b, 0.0005), 0);

    CGeoPoint station;
    station.SetStation(CGeoPoint(100, 200, 10), 1.5);
    CGeoPoint shot;
    shot.SetHVD(GEO_HALF_PI, GEO_HALF_PI, 20, station);
    EXPECT_NEAR(shot.Easting(), 220, 1e-9);
    EXPECT_NEAR(shot.Elevation(), 11.5, 1e-9);
    CGeoTransformation uncalibrated;
    CGeoPoint geodetic;
    geodetic.SetTransformation(uncalibrated);
    geodetic.SetWGS84(geo_llh{0.8, 0.1, 10});
    EXPECT_EQ(geodetic.Northing(), GEO_NULL);
    EXPECT_EQ(geodetic.Validity(), GEOPT_GRID | GEOPT_WGS84);

    CGeoPoint noHi(100, 200, 10);
    CGeoPoint blind;
    blind.SetHVD(0, GEO_HALF_PI, 5, noHi);
    EXPECT_EQ(blind.Elevation(), GEO_NULL);
    EXPECT_EQ(blind.Northing(), GEO_NULL);
}

} // namespace
