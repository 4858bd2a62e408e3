#include <gtest/gtest.h>

#include <cmath>

#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoRoad.h"

namespace {

constexpr double kHalf = 0.70710678118654752; // cos 45°

CGeoLine Line(double azimuth, double length) { return CGeoLine(CGeoPoint(0, 0, 0), azimuth, length, 0.0); }

void ExpectEnd(CGeoRoad& road, double station, double northing, double easting, double azimuth, const char* what) {
    EXPECT_NEAR(road.EndStationHorizontal(), station, 1e-9) << what;
    EXPECT_NEAR(road.EndPtHorizontal().Northing(), northing, 1e-9) << what;
    EXPECT_NEAR(road.EndPtHorizontal().Easting(), easting, 1e-9) << what;
    EXPECT_NEAR(road.EndAzimuthHorizontal(), azimuth, 1e-12) << what;
}

void ExpectElementStart(const CGeoRoad& road, int n, double station, double northing, double easting, double azimuth,
                        const char* what) {
    EXPECT_NEAR(road.HorzElementStartStation(n), station, 1e-9) << what << " " << n;
    EXPECT_NEAR(road.HorzElementStartCoords(n).north, northing, 1e-9) << what << " " << n;
    EXPECT_NEAR(road.HorzElementStartCoords(n).east, easting, 1e-9) << what << " " << n;
    EXPECT_NEAR(road.HorzElementStartAzimuth(n), azimuth, 1e-12) << what << " " << n;
}

TEST(GeoRoadEditing, InsertSetAndDeleteKeepTheChain) {
    CGeoRoad road;
    CGeoLine north = Line(0.0, 100.0), east = Line(GEO_HALF_PI, 50.0);
    road.AddHorizontal(georoad_HorzLine, &north);
    road.AddHorizontal(georoad_HorzLine, &east);
    ExpectEnd(road, 150, 100, 50, GEO_HALF_PI, "two lines");

    // A 10 m line at 45° slipped in at the corner: the east line follows from its end.
    CGeoLine diagonal = Line(GEO_PI / 4, 10.0);
    ASSERT_EQ(road.InsertHorizontal(1, georoad_HorzLine, &diagonal, 0), 1);
    ASSERT_EQ(road.NumberHorizontalElements(), 3);
    ExpectElementStart(road, 1, 100, 100, 0, GEO_PI / 4, "inserted");
    ExpectElementStart(road, 2, 110, 100 + 10 * kHalf, 10 * kHalf, GEO_HALF_PI, "inserted");
    ExpectEnd(road, 160, 100 + 10 * kHalf, 50 + 10 * kHalf, GEO_HALF_PI, "inserted");
    EXPECT_EQ(road.InsertHorizontal(3, georoad_HorzLine, &diagonal, 0), 0); // appending is AddHorizontal
    EXPECT_EQ(road.InsertHorizontal(-1, georoad_HorzLine, &diagonal, 0), 0);

    // Replaced by a 20 m line north; every element keeps its own azimuth.
    CGeoLine straight = Line(0.0, 20.0);
    ASSERT_EQ(road.SetNthHorizontal(1, georoad_HorzLine, &straight, 0), 1);
    ExpectElementStart(road, 2, 120, 120, 0, GEO_HALF_PI, "set");
    ExpectEnd(road, 170, 120, 50, GEO_HALF_PI, "set");

    // With the tangent flag the elements after the set one turn onto its end azimuth.
    ASSERT_EQ(road.SetNthHorizontal(1, georoad_HorzLine, &diagonal, 1), 1);
    ExpectElementStart(road, 2, 110, 100 + 10 * kHalf, 10 * kHalf, GEO_PI / 4, "tangent");
    ExpectEnd(road, 160, 100 + 60 * kHalf, 60 * kHalf, GEO_PI / 4, "tangent");
    EXPECT_EQ(road.SetNthHorizontal(3, georoad_HorzLine, &diagonal, 0), 0);

    ASSERT_EQ(road.DeleteNthHorizontal(1, 0), 1);
    ExpectEnd(road, 150, 100 + 50 * kHalf, 50 * kHalf, GEO_PI / 4, "middle deleted");

    // Deleting the first moves the rest to the start point with its own start azimuth.
    ASSERT_EQ(road.DeleteNthHorizontal(0, 0), 1);
    ASSERT_EQ(road.NumberHorizontalElements(), 1);
    EXPECT_NEAR(road.StartAzimuthHorizontal(), GEO_PI / 4, 1e-12);
    ExpectElementStart(road, 0, 0, 0, 0, GEO_PI / 4, "first deleted");
    ExpectEnd(road, 50, 50 * kHalf, 50 * kHalf, GEO_PI / 4, "first deleted");
    EXPECT_EQ(road.DeleteNthHorizontal(1, 0), 0);

    // Inserting in front sets the road's start azimuth to the new element's.
    CGeoLine first = Line(GEO_HALF_PI, 10.0);
    ASSERT_EQ(road.InsertHorizontal(0, georoad_HorzLine, &first, 0), 1);
    EXPECT_NEAR(road.StartAzimuthHorizontal(), GEO_HALF_PI, 1e-12);
    ExpectEnd(road, 60, 50 * kHalf, 10 + 50 * kHalf, GEO_PI / 4, "inserted first");

    ASSERT_EQ(road.DeleteNthHorizontal(1, 0), 1);
    ASSERT_EQ(road.DeleteNthHorizontal(0, 0), 1);
    EXPECT_EQ(road.NumberHorizontalElements(), 0);
    EXPECT_EQ(road.EndStationHorizontal(), 0.0);
    EXPECT_NEAR(road.EndPtHorizontal().Northing(), 0.0, 1e-12);
}

TEST(GeoRoadEditing, ReversedLineArcLine) {
    // North 100 m, a quarter circle of radius 100 to the right, east 50 m.
    CGeoRoad road;
    road.SetPOBInfo(1000, 0, 0, 20);
    CGeoLine north = Line(0.0, 100.0), east = Line(GEO_HALF_PI, 50.0);
    CGeoArc bend(CGeoPoint(0, 0, 0), 0.0, 100.0, 50 * GEO_PI, geodef_Clockwise, 0.0);
    road.AddHorizontal(georoad_HorzLine, &north);
    road.AddHorizontal(georoad_HorzArc, &bend);
    road.AddHorizontal(georoad_HorzLine, &east);
    ExpectEnd(road, 1150 + 50 * GEO_PI, 200, 150, GEO_HALF_PI, "forward");

    road.ReverseHorizontal();
    ASSERT_EQ(road.NumberHorizontalElements(), 3);
    EXPECT_EQ(road.NthHorizontalType(0), georoad_HorzLine);
    EXPECT_EQ(road.NthHorizontalType(1), georoad_HorzArc);
    EXPECT_EQ(road.NthHorizontalType(2), georoad_HorzLine);
    EXPECT_EQ(road.StartStationHorizontal(), 1000.0);
    EXPECT_NEAR(road.StartPtHorizontal().Northing(), 200.0, 1e-9);
    EXPECT_NEAR(road.StartPtHorizontal().Easting(), 150.0, 1e-9);
    EXPECT_NEAR(road.StartAzimuthHorizontal(), 3 * GEO_HALF_PI, 1e-12);
    ExpectElementStart(road, 1, 1050, 200, 100, 3 * GEO_HALF_PI, "reversed");
    ExpectElementStart(road, 2, 1050 + 50 * GEO_PI, 100, 0, GEO_PI, "reversed");
    ExpectEnd(road, 1150 + 50 * GEO_PI, 0, 0, GEO_PI, "reversed");
    CGeoArc arc;
    double station, azimuth;
    CGeoPoint start;
    ASSERT_EQ(road.GetNthHorizontal(1, georoad_HorzArc, station, start, azimuth, &arc), 1);
    EXPECT_EQ(arc.Direction(), geodef_AntiClockwise);
    EXPECT_NEAR(arc.Radius(), 100.0, 1e-9);
}

TEST(GeoRoadEditing, ReversedSpiralRetracesTheAlignment) {
    // North 50 m, then a spiral turning right: full, or partial from a radius of 1000.
    // Run backwards, the alignment must come back along the same curve to the old start.
    const struct {
        const char* what;
        georoad_HorzElementType kind, reversedKind;
        double radius2, turn;
    } cases[] = {
        {"full entry spiral", georoad_HorzEntrySpiral, georoad_HorzExitSpiral, GEO_INFINITE, 0.1},
        // From the infinite-radius point the spiral's R2 end lies L R / (R2 - R) = 10 m on:
        // it turns (50² - 10²) / (2 · 200 · 50).
        {"partial entry spiral", georoad_HorzEntrySpiral, georoad_HorzExitSpiral, 1000.0, 0.12},
        {"partial exit spiral", georoad_HorzExitSpiral, georoad_HorzEntrySpiral, 1000.0, 0.12},
    };
    for (const auto& c : cases) {
        CGeoRoad road;
        road.SetPOBInfo(300, 0, 0, 20);
        CGeoLine north = Line(0.0, 50.0);
        road.AddHorizontal(georoad_HorzLine, &north);
        CGeoEntrySpiral in(CGeoPoint(0, 0, 0), 0.0, geodef_Clockwise, 200.0, 40.0, c.radius2);
        CGeoExitSpiral out(CGeoPoint(0, 0, 0), 0.0, geodef_Clockwise, 200.0, 40.0, c.radius2);
        if (c.kind == georoad_HorzEntrySpiral) road.AddHorizontal(c.kind, &in);
        else road.AddHorizontal(c.kind, &out);
        EXPECT_NEAR(road.EndAzimuthHorizontal(), c.turn, 1e-9) << c.what;
        const double endNorth = road.EndPtHorizontal().Northing(), endEast = road.EndPtHorizontal().Easting();

        road.ReverseHorizontal();
        ASSERT_EQ(road.NumberHorizontalElements(), 2) << c.what;
        EXPECT_EQ(road.NthHorizontalType(0), c.reversedKind) << c.what;
        EXPECT_EQ(road.NthHorizontalType(1), georoad_HorzLine) << c.what;
        EXPECT_EQ(road.StartStationHorizontal(), 300.0) << c.what;
        EXPECT_NEAR(road.StartPtHorizontal().Northing(), endNorth, 1e-9) << c.what;
        EXPECT_NEAR(road.StartPtHorizontal().Easting(), endEast, 1e-9) << c.what;
        EXPECT_NEAR(road.StartAzimuthHorizontal(), GEO_PI + c.turn, 1e-9) << c.what;
        double station, azimuth;
        CGeoPoint start;
        CGeoEntrySpiral backIn;
        CGeoExitSpiral backOut;
        CGeoSpiral& back = c.reversedKind == georoad_HorzEntrySpiral ? static_cast<CGeoSpiral&>(backIn) : backOut;
        ASSERT_EQ(road.GetNthHorizontal(0, c.reversedKind, station, start, azimuth, &back), 1) << c.what;
        EXPECT_EQ(back.Direction(), geodef_AntiClockwise) << c.what;
        EXPECT_EQ(back.Radius2(), c.radius2) << c.what;
        // The line leaves due south from where the spiral began and ends at the old start.
        EXPECT_NEAR(road.HorzElementStartAzimuth(1), GEO_PI, 1e-9) << c.what;
        EXPECT_NEAR(road.HorzElementStartCoords(1).north, 50.0, 1e-6) << c.what;
        EXPECT_NEAR(road.HorzElementStartCoords(1).east, 0.0, 1e-6) << c.what;
        EXPECT_NEAR(road.EndPtHorizontal().Northing(), 0.0, 1e-6) << c.what;
        EXPECT_NEAR(road.EndPtHorizontal().Easting(), 0.0, 1e-6) << c.what;
        EXPECT_NEAR(road.EndStationHorizontal(), 390.0, 1e-9) << c.what;
    }

    // An empty alignment has nothing to turn round and keeps its point of beginning.
    CGeoRoad empty;
    empty.SetPOBInfo(1000, 5000, 2000, 20);
    empty.ReverseHorizontal();
    EXPECT_EQ(empty.StartStationHorizontal(), 1000.0);
    EXPECT_EQ(empty.StartPtHorizontal().Northing(), 5000.0);
    EXPECT_EQ(empty.StartPtHorizontal().Easting(), 2000.0);
}

TEST(GeoRoadEditing, NextLikelyElementFollowsTheLastOne) {
    CGeoRoad road;
    road.SetPOBInfo(500, 10, 20, 20);
    georoad_HorzElementType kind = georoad_HorzNone;
    double station = 0, azimuth = 0, radius = 0;
    CGeoPoint point;
    geodef_Direction direction = geodef_AntiClockwise;
    road.NextLikelyHorizontal(kind, station, point, azimuth, radius, direction);
    EXPECT_EQ(kind, georoad_HorzLine);
    EXPECT_EQ(station, 500.0);
    EXPECT_EQ(radius, GEO_NULL);
    EXPECT_EQ(direction, geodef_Clockwise);

    CGeoLine line = Line(0.3, 30.0);
    CGeoEntrySpiral in(CGeoPoint(0, 0, 0), 0.3, geodef_AntiClockwise, 150.0, 30.0, GEO_INFINITE);
    CGeoArc arc(CGeoPoint(0, 0, 0), 0.2, 250.0, 20.0, geodef_AntiClockwise, 0.0);
    CGeoExitSpiral out(CGeoPoint(0, 0, 0), 0.1, geodef_AntiClockwise, 250.0, 30.0, GEO_INFINITE);
    const struct {
        georoad_HorzElementType added;
        const void* geometry;
        georoad_HorzElementType next;
        double radius;
        geodef_Direction direction;
    } steps[] = {
        {georoad_HorzLine, &line, georoad_HorzEntrySpiral, GEO_NULL, geodef_Clockwise},
        {georoad_HorzEntrySpiral, &in, georoad_HorzArc, 150.0, geodef_AntiClockwise},
        {georoad_HorzArc, &arc, georoad_HorzExitSpiral, 250.0, geodef_AntiClockwise},
        {georoad_HorzExitSpiral, &out, georoad_HorzLine, GEO_NULL, geodef_Clockwise},
    };
    for (const auto& s : steps) {
        ASSERT_EQ(road.AddHorizontal(s.added, s.geometry), 1);
        direction = s.direction == geodef_Clockwise ? geodef_AntiClockwise : geodef_Clockwise;
        road.NextLikelyHorizontal(kind, station, point, azimuth, radius, direction);
        EXPECT_EQ(kind, s.next) << s.added;
        EXPECT_EQ(radius, s.radius) << s.added;
        EXPECT_EQ(direction, s.direction) << s.added;
        EXPECT_EQ(station, road.EndStationHorizontal()) << s.added;
        EXPECT_EQ(azimuth, road.EndAzimuthHorizontal()) << s.added;
        EXPECT_EQ(point.Northing(), road.EndPtHorizontal().Northing()) << s.added;
    }
    EXPECT_NEAR(station, 610.0, 1e-9);

    road.PreviousLikelyHorizontal(1, kind, station, point, azimuth, radius, direction);
    EXPECT_EQ(kind, georoad_HorzLine);
    EXPECT_NEAR(station, 530.0, 1e-9);
    EXPECT_NEAR(azimuth, 0.3, 1e-12);
    EXPECT_NEAR(point.Northing(), 10 + 30 * std::cos(0.3), 1e-9);
    EXPECT_NEAR(point.Easting(), 20 + 30 * std::sin(0.3), 1e-9);
    station = -7;
    road.PreviousLikelyHorizontal(4, kind, station, point, azimuth, radius, direction);
    EXPECT_EQ(station, -7.0);

    georoad_VertElementType vkind = georoad_VertNone;
    double value = 3;
    road.NextLikelyVertical(vkind, value);
    EXPECT_EQ(vkind, georoad_VertPoint);
    EXPECT_EQ(value, GEO_NULL);
    const struct {
        georoad_VertElementType added;
        double station, length;
        georoad_VertElementType next;
    } vsteps[] = {{georoad_VertPoint, 500, 0, georoad_VertParabola},
                  {georoad_VertParabola, 550, 20, georoad_VertParabola},
                  {georoad_VertCircular, 600, 20, georoad_VertCircular}};
    for (const auto& s : vsteps) {
        ASSERT_EQ(road.AddVertical(s.added, s.station, 10, s.length, nullptr), 1);
        value = 3;
        road.NextLikelyVertical(vkind, value);
        EXPECT_EQ(vkind, s.next) << s.added;
        EXPECT_EQ(value, 3.0) << s.added;
    }
}

TEST(GeoRoadTransform, ShiftsOnlyTheProfile) {
    auto build = [](bool horizontal) {
        CGeoRoad road;
        if (horizontal) {
            CGeoLine line = Line(0.0, 200.0);
            road.AddHorizontal(georoad_HorzLine, &line);
        }
        road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
        road.AddVertical(georoad_VertParabola, 100, 12, 40, nullptr);
        road.AddVertical(georoad_VertPoint, 200, 11, 0, nullptr);
        CGeoTemplate used, unused;
        used.SetName(L"A");
        unused.SetName(L"B");
        double block[2] = {0.0, 3.0};
        used.AddElement(geotemp_GradeWidth, block);
        unused.AddElement(geotemp_GradeWidth, block);
        road.AddTemplate(&used);
        road.AddTemplate(&unused);
        for (double s : {0.0, 50.0, 100.0}) road.AddTemplateApplication(L"A", s, geodef_LeftSide);
        road.SetModifiedFlag(0);
        return road;
    };
    const struct {
        const char* what;
        double shiftX, shiftZ;
    } cases[] = {{"vertical shift", 0.0, 2.0}, {"a horizontal shift is refused", 5.0, 2.0}};
    for (const auto& c : cases) {
        CGeoRoad road = build(true);
        const double c0 = road.VerticalElement(1).c;
        CGeo7PTrans shift(geo_nee{0, 0, 0}, 0, 0, 0, c.shiftX, 0, c.shiftZ, 1, 1, 1);
        road.GridTransform(shift);
        EXPECT_EQ(road.IsModified(), 1) << c.what;
        EXPECT_NEAR(road.NthPVIElevation(0), 12.0, 1e-12) << c.what;
        EXPECT_NEAR(road.NthPVIElevation(1), 14.0, 1e-12) << c.what;
        EXPECT_NEAR(road.NthPVIElevation(2), 13.0, 1e-12) << c.what;
        EXPECT_NEAR(road.VerticalElement(1).c, c0 + 2.0, 1e-12) << c.what;
        EXPECT_NEAR(road.VerticalElement(1).startElevation, 13.6, 1e-12) << c.what;
        EXPECT_NEAR(road.NthPVIStation(1), 100.0, 1e-12) << c.what;
        EXPECT_NEAR(road.EndPtHorizontal().Northing(), 200.0, 1e-12) << c.what;
        EXPECT_NEAR(road.EndPtHorizontal().Easting(), 0.0, 1e-12) << c.what;
        EXPECT_NEAR(road.StartPtHorizontal().Northing(), 0.0, 1e-12) << c.what;
        // The applications and templates are reduced as after any profile change.
        ASSERT_EQ(road.NumberTemplates(), 1) << c.what;
        EXPECT_EQ(road.NumberTemplateApplications(), 2) << c.what;
    }
    CGeoRoad flat = build(false);
    CGeo7PTrans shift(geo_nee{0, 0, 0}, 0, 0, 0, 0, 0, 2.0, 1, 1, 1);
    flat.GridTransform(shift);
    EXPECT_NEAR(flat.NthPVIElevation(1), 12.0, 1e-12);
    EXPECT_EQ(flat.NumberTemplates(), 2);
    EXPECT_EQ(flat.IsModified(), 0);
}

} // namespace
