#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoRoad.h"

namespace {

CGeoTemplate GradeTemplate(const wchar_t* name, double angle, double width) {
    CGeoTemplate t;
    t.SetName(name);
    double block[2] = {angle, width};
    t.AddElement(geotemp_GradeWidth, block);
    return t;
}

TEST(GeoRoad, NewRoadAndStationInterval) {
    CGeoRoad road;
    EXPECT_EQ(road.NumberHorizontalElements(), 0);
    EXPECT_EQ(road.StationInterval(), 15.24);
    EXPECT_EQ(road.StartAzimuthHorizontal(), GEO_NULL);
    EXPECT_EQ(road.EndAzimuthHorizontal(), GEO_NULL);
    EXPECT_EQ(road.IsModified(), 0);
    EXPECT_EQ(road.GetSurfaceType(), geosurf_Road);
    EXPECT_STREQ(road.GetFileExtension(), L"RD3");
    road.SetStationInterval(0.05);
    EXPECT_EQ(road.StationInterval(), 0.1);
    EXPECT_EQ(road.IsModified(), 1);
}

TEST(GeoRoad, LineStationsAndArcDensification) {
    CGeoRoad road;
    road.SetPOBInfo(1000, 0, 0, 20);
    CGeoLine line(CGeoPoint(0, 0, 0), 0.0, 100.0, 0.0);
    ASSERT_EQ(road.AddHorizontal(georoad_HorzLine, &line), 1);
    EXPECT_NEAR(road.EndStationHorizontal(), 1100.0, 1e-9);
    EXPECT_NEAR(road.EndPtHorizontal().Northing(), 100.0, 1e-9);
    EXPECT_NEAR(road.EndPtHorizontal().Easting(), 0.0, 1e-9);
    zul_vector<geo_nee> points;
    road.ConvertHorizontalToPoints(points, 0.02);
    EXPECT_EQ(points.size(), 2u);

    CGeoRoad curve;
    CGeoArc arc(CGeoPoint(0, 0, 0), 0.0, 100.0, 10.0, geodef_Clockwise, 0.0);
    ASSERT_EQ(curve.AddHorizontal(georoad_HorzArc, &arc), 1);
    curve.ConvertHorizontalToPoints(points, 0.02);
    const double step = std::sqrt(4 - 0.0004);
    ASSERT_EQ(points.size(), 2u + static_cast<size_t>(std::floor(10.0 / step)));
    EXPECT_NEAR(geo_horz_dist(points[0], points[1]), 2 * 100 * std::sin(step / 200), 1e-6);
}

TEST(GeoRoad, SelfAssignmentKeepsTheRoad) {
    CGeoRoad road;
    CGeoLine line(CGeoPoint(0, 0, 0), 0.0, 50.0, 0.0);
    road.AddHorizontal(georoad_HorzLine, &line);
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    CGeoRoad& same = road;
    road = same;
    EXPECT_EQ(road.NumberHorizontalElements(), 1);
    EXPECT_EQ(road.NumberVerticalElements(), 1);
    CGeoRoad copy(road);
    EXPECT_EQ(copy.NumberHorizontalElements(), 1);
    EXPECT_NEAR(copy.EndStationHorizontal(), 50.0, 1e-9);
}

TEST(GeoRoad, CopyKeepsAProfileThatStartsWithACurve) {
    // Inserting may put a curve in front of the first point; a copy keeps it.
    CGeoRoad road;
    road.SetName(L"Main");
    road.AddVertical(georoad_VertPoint, 100, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 200, 12, 0, nullptr);
    ASSERT_EQ(road.InsertVertical(0, georoad_VertParabola, 50, 9, 20, nullptr), 1);
    CGeoRoad copy(road);
    ASSERT_EQ(copy.NumberVerticalElements(), 3);
    EXPECT_EQ(std::wstring(copy.Name().c_str()), L"Main");
    EXPECT_EQ(copy.NthVerticalType(0), georoad_VertParabola);
    EXPECT_EQ(copy.VerticalElement(0).startStation, 40.0);
    EXPECT_EQ(copy.VerticalElement(0).endStation, 60.0);
    EXPECT_EQ(copy.VerticalElement(1).gradeIn, road.VerticalElement(1).gradeIn);
    EXPECT_EQ(copy.StartStationVertical(), road.StartStationVertical());
    EXPECT_EQ(copy.EndStationVertical(), 200.0);
    CGeoRoad assigned;
    assigned.AddVertical(georoad_VertPoint, 0, 1, 0, nullptr);
    assigned = road;
    EXPECT_EQ(assigned.NumberVerticalElements(), 3);
    EXPECT_EQ(assigned.IsModified(), 1);
}

TEST(GeoRoad, VerticalProfileGrades) {
    CGeoRoad road;
    georoad_Error error = georoad_ErrOpen;
    EXPECT_EQ(road.AddVertical(georoad_VertParabola, 0, 10, 20, &error), 0);
    EXPECT_EQ(error, georoad_ErrVertical);
    error = georoad_ErrOpen;
    ASSERT_EQ(road.AddVertical(georoad_VertPoint, 0, 10, 0, &error), 1);
    ASSERT_EQ(road.AddVertical(georoad_VertPoint, 100, 12, 0, &error), 1);
    EXPECT_EQ(error, georoad_ErrOpen);
    double st, el, se, gin, gout, ss, es, len;
    ASSERT_EQ(road.GetNthVertical(0, georoad_VertPoint, st, el, se, gin, gout, ss, es, len), 1);
    EXPECT_DOUBLE_EQ(gout, std::atan(0.02));
    ASSERT_EQ(road.GetNthVertical(1, georoad_VertPoint, st, el, se, gin, gout, ss, es, len), 1);
    EXPECT_DOUBLE_EQ(gin, std::atan(0.02));
    EXPECT_EQ(gout, GEO_NULL);
    EXPECT_EQ(road.AddVertical(georoad_VertPoint, 100, 13, 0, &error), 0);
    EXPECT_EQ(error, georoad_ErrVertical);
    EXPECT_EQ(road.NumberVerticalElements(), 2);
}

TEST(GeoRoad, ParabolaCoefficients) {
    CGeoRoad road;
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertParabola, 100, 12, 40, nullptr);
    road.AddVertical(georoad_VertPoint, 200, 11, 0, nullptr);
    const CGeoRoad::VertElement& v = road.VerticalElement(1);
    EXPECT_DOUBLE_EQ(v.startStation, 80.0);
    EXPECT_DOUBLE_EQ(v.endStation, 120.0);
    EXPECT_NEAR(v.a, -0.000375, 1e-12);
    EXPECT_NEAR(v.c, 12 - 0.4, 1e-12);
}

TEST(GeoRoad, ProfileEditsAtTheLimits) {
    CGeoRoad road;
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 100, 12, 0, nullptr);
    // Adding tolerates a curve that starts where the point before ends; setting does not.
    georoad_Error error = georoad_ErrOpen;
    ASSERT_EQ(road.AddVertical(georoad_VertCircular, 120, 12, 40, &error), 1);
    EXPECT_EQ(road.SetNthVertical(2, georoad_VertCircular, 120, 12, 40, &error), 0);
    EXPECT_EQ(error, georoad_ErrVertical);
    EXPECT_EQ(road.NthVerticalType(2), georoad_VertCircular);
    ASSERT_EQ(road.AddVertical(georoad_VertPoint, 200, 11, 0, &error), 1);

    // The circular curve's coefficients once its successor is known.
    const CGeoRoad::VertElement& curve = road.VerticalElement(2);
    const double in = 0.0, out = std::atan(-1.0 / 80), m = (in + out) / 2;
    EXPECT_NEAR(curve.gradeIn, in, 1e-15);
    EXPECT_NEAR(curve.gradeOut, out, 1e-15);
    EXPECT_NEAR(curve.endStation, 140.0, 1e-12);
    EXPECT_NEAR(curve.endElevation, 12 + 20 * std::tan(out), 1e-12);
    EXPECT_NEAR(curve.b, m, 1e-15);
    EXPECT_NEAR(curve.a, 20 / (std::cos(m) * std::tan(m)), 1e-6);
    EXPECT_NEAR(curve.c, curve.endElevation - curve.a * 400 - m * 20, 1e-6);

    const double a = curve.a;
    CGeoRoad copy;
    copy.CopyVertical(road);
    ASSERT_EQ(road.DeleteNthVertical(3), 1); // the last of four
    EXPECT_EQ(road.VerticalElement(2).gradeOut, GEO_NULL);
    EXPECT_EQ(road.VerticalElement(2).endStation, GEO_NULL);
    ASSERT_EQ(road.DeleteNthVertical(2), 1);
    EXPECT_EQ(road.VerticalElement(1).gradeOut, GEO_NULL);
    EXPECT_EQ(road.EndStationVertical(), 100.0);
    EXPECT_EQ(road.DeleteNthVertical(2), 0);
    // The copy is its own.
    ASSERT_EQ(copy.NumberVerticalElements(), 4);
    EXPECT_EQ(copy.VerticalElement(2).a, a);
    EXPECT_EQ(copy.EndStationVertical(), 200.0);
}

TEST(GeoTemplateTest, GradeWidthEndsAtItsRise) {
    CGeoTemplate t = GradeTemplate(L"A", 0.1, 3.5);
    EXPECT_DOUBLE_EQ(t.HOffsetShoulder(), 3.5);
    EXPECT_NEAR(t.VOffsetShoulder(), 0.351171, 1e-6);
    EXPECT_DOUBLE_EQ(t.VOffsetShoulder(), 3.5 * std::tan(0.1));
    CGeoTemplate empty;
    EXPECT_EQ(empty.GetElementType(0), geotemp_None);
    EXPECT_EQ(empty.CutSlope(), GEO_NULL);
    EXPECT_EQ(empty.AddElement(geotemp_FeatureName, const_cast<wchar_t*>(L"x")), 0);
}

TEST(GeoRoad, ApplicationsBySide) {
    CGeoRoad road;
    road.AddTemplateApplication(L"T", 100, geodef_LeftSide);
    road.AddTemplateApplication(L"T", 50, geodef_BothSides);
    road.AddTemplateApplication(L"T", 100, geodef_LeftSide);
    EXPECT_EQ(road.NumberTemplateApplications(), 3);
    std::vector<double> left, right;
    for (const auto& a : road.LeftApplications()) left.push_back(a.station);
    for (const auto& a : road.RightApplications()) right.push_back(a.station);
    EXPECT_EQ(left, (std::vector<double>{50, 100}));
    EXPECT_EQ(right, (std::vector<double>{50}));
    EXPECT_EQ(road.TemplateAppliedToThisSideOnly(L"T", geodef_LeftSide), 0);
}

TEST(GeoRoad, ReduceDropsAnApplicationTheNeighboursInterpolate) {
    CGeoRoad road;
    CGeoTemplate t = GradeTemplate(L"A", -0.02, 3.5);
    road.AddTemplate(&t);
    for (double s : {0.0, 50.0, 100.0}) road.AddTemplateApplication(L"A", s, geodef_LeftSide);
    const auto kept = road.ReduceTemplateApps();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].station, 0.0);
    EXPECT_EQ(kept[1].station, 100.0);
}

TEST(GeoRoad, StationSearch) {
    CGeoRoad road;
    road.SetPOBInfo(1000, 0, 0, 20);
    CGeoLine line(CGeoPoint(0, 0, 0), 0.0, 100.0, 0.0);
    road.AddHorizontal(georoad_HorzLine, &line);
    double offset = 0;
    int index = 7;
    CGeoPoint before(-5, 2, 0);
    EXPECT_NEAR(road.FindStationWithClosestOffset(before, offset, 0.01, false, &index), 995.0, 1e-9);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(offset, 5.0, 1e-9);
    CGeoPoint beyond(103, -1, 0);
    EXPECT_EQ(road.FindStationWithClosestOffset(beyond, offset, 0.01, false, &index), GEO_NULL);
    EXPECT_EQ(index, -1);
    EXPECT_NEAR(road.FindStationWithClosestOffset(beyond, offset, 0.01, true, &index), 1103.0, 1e-9);
    EXPECT_NEAR(offset, -1.0, 1e-9);
    CGeoRoad empty;
    EXPECT_EQ(empty.FindStationWithClosestOffset(before, offset, 0.01, false, &index), GEO_NULL);
    EXPECT_EQ(offset, 1e100);
}

TEST(GeoRoad, PolygonTestCountsTheClosingSide) {
    // A V-shaped road that dips into the polygon through its bottom side and back out:
    // the bottom side is the one from the last vertex back to the first.
    CGeoRoad road;
    road.SetPOBInfo(0, -10, 40, 20);
    CGeoLine in(geo_nee{-10, 40, 0}, geo_nee{5, 55, 0});
    CGeoLine out(geo_nee{5, 55, 0}, geo_nee{-10, 70, 0});
    road.AddHorizontal(georoad_HorzLine, &in);
    road.AddHorizontal(georoad_HorzLine, &out);
    zul_vector<geo_nee> polygon{{0, 30, 0}, {20, 30, 0}, {20, 80, 0}, {0, 80, 0}};
    EXPECT_TRUE(road.GeoRoadInPoly(polygon));
    zul_vector<geo_nee> above{{10, 30, 0}, {20, 30, 0}, {20, 80, 0}, {10, 80, 0}};
    EXPECT_FALSE(road.GeoRoadInPoly(above));
    EXPECT_FALSE(road.GeoRoadInPoly({}));
}

} // namespace
