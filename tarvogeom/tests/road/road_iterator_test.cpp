#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tarvogeom/cutfill/CGeoCutFillTIN.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoRoadIterator.h"

namespace {

CGeoTemplate Flat(const wchar_t* name, double width, double crossSlope = 0.0, const wchar_t* feature = nullptr) {
    CGeoTemplate t;
    t.SetName(name);
    double block[2] = {std::atan(crossSlope), width};
    t.AddElement(geotemp_GradeWidth, block);
    if (feature) t.SetElementFeatureName(0, feature);
    return t;
}

// A road running north from (0, 0) at station 0 through the given lengths; each further
// line turns by the given angle (radians, clockwise).
void Lines(CGeoRoad& road, std::vector<std::pair<double, double>> lengthsAndTurns) {
    road.SetPOBInfo(0, 0, 0, 20);
    double azimuth = 0.0;
    for (const auto& [length, turn] : lengthsAndTurns) {
        azimuth += turn;
        CGeoLine line(CGeoPoint(0, 0, 0), azimuth, length, 0.0);
        ASSERT_EQ(road.AddHorizontal(georoad_HorzLine, &line), 1);
    }
}

// A straight 300 m road at elevation 10 with flat templates 5 m wide on both sides.
void FlatRoad(CGeoRoad& road, double crossSlope = 0.0) {
    Lines(road, {{300, 0}});
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 300, 10, 0, nullptr);
    CGeoTemplate t = Flat(L"T", 5, crossSlope);
    road.AddTemplate(&t);
    road.AddTemplateApplication(L"T", 0, geodef_BothSides);
    road.AddTemplateApplication(L"T", 300, geodef_BothSides);
}

// An iterator whose tick count the test sets.
class ClockedIterator : public CGeoRoadIterator {
public:
    using CGeoRoadIterator::CGeoRoadIterator;
    using CGeoRoadIterator::CheckPointOnRoadWay;
    using CGeoRoadIterator::FindTemplateTransitionPoint;
    uint32_t now = 0;

protected:
    uint32_t TickCount() const override { return now; }
};

TEST(GeoRoadIterator, OffsetsLieAcrossTheCentreline) {
    CGeoRoad road;
    Lines(road, {{100, 0}});
    CGeoRoadIterator it(&road);
    struct Case {
        double offset, east;
    } cases[] = {{3, 3}, {-3, -3}, {0, 0}};
    for (const Case& c : cases) {
        CGeoPoint p;
        double azimuth, radius, grade = 1;
        it.CenterlinePoint(40, c.offset, 0, p, azimuth, &radius, &grade);
        EXPECT_NEAR(p.Northing(), 40, 1e-9) << c.offset;
        EXPECT_NEAR(p.Easting(), c.east, 1e-9) << c.offset;
        // No vertical alignment: plan position only.
        EXPECT_EQ(p.Elevation(), GEO_NULL);
        EXPECT_EQ(grade, GEO_NULL);
        EXPECT_EQ(radius, GEO_INFINITE);
        EXPECT_NEAR(azimuth, 0, 1e-12);
    }
    CGeoPoint measured(40, 2, 7);
    double s, o, dz, az, g;
    it.CenterlineDeltas(measured, s, o, dz, az, g, nullptr);
    EXPECT_NEAR(s, 40, 1e-9);
    EXPECT_NEAR(o, 2, 1e-9);
    EXPECT_NEAR(az, 0, 1e-12);
    EXPECT_EQ(dz, GEO_NULL);
    EXPECT_EQ(g, GEO_NULL);
    CGeoRoadIterator none;
    CGeoPoint p;
    double a;
    none.CenterlinePoint(1, 0, 0, p, a, nullptr, nullptr);
    EXPECT_EQ(p.Northing(), GEO_NULL);
    EXPECT_EQ(none.RadiusAtStation(1), GEO_INFINITE);
}

TEST(GeoRoadIterator, ExtrapolationBeforeTheStart) {
    CGeoRoad road;
    Lines(road, {{100, 0}});
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 100, 20, 0, nullptr);
    CGeoRoadIterator it(&road);
    CGeoPoint p;
    double azimuth, grade;
    it.CenterlinePoint(-1, 0, 0, p, azimuth, nullptr, &grade);
    EXPECT_NEAR(p.Northing(), -1, 1e-9);
    EXPECT_NEAR(p.Easting(), 0, 1e-9);
    EXPECT_NEAR(p.Elevation(), 9.9, 1e-9);
    EXPECT_NEAR(grade, std::atan(0.1), 1e-12);
    double z, g;
    it.VerticalCurveDeltas(101, z, g);
    EXPECT_NEAR(z, 20.1, 1e-9);
    it.EnableExtrapolationBeyondRoadExtents(false);
    it.CenterlinePoint(-1, 0, 0, p, azimuth, nullptr, &grade);
    EXPECT_EQ(p.Northing(), GEO_NULL);
    EXPECT_EQ(p.Easting(), GEO_NULL);
    EXPECT_EQ(azimuth, GEO_NULL);
    EXPECT_EQ(grade, GEO_NULL);
    it.VerticalCurveDeltas(-1, z, g);
    EXPECT_EQ(z, GEO_NULL);
    it.VerticalCurveDeltas(101, z, g);
    EXPECT_EQ(z, GEO_NULL);
    CGeoPoint before(-1, 0, 10);
    double s, o, dz, az;
    it.CenterlineDeltas(before, s, o, dz, az, g, nullptr);
    EXPECT_EQ(s, GEO_NULL);
    EXPECT_EQ(dz, GEO_NULL);
}

TEST(GeoRoadIterator, ProfileNormalOffsetAndAdditionalOffset) {
    CGeoRoad road;
    Lines(road, {{200, 0}});
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 100, 20, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 200, 15, 0, nullptr);
    CGeoRoadIterator it(&road);
    CGeoPoint p;
    double azimuth, grade;
    it.CenterlinePoint(50, 0, 1, p, azimuth, nullptr, &grade);
    const double g = std::atan(0.1);
    EXPECT_NEAR(grade, g, 1e-12);
    EXPECT_NEAR(p.Northing(), 50 - std::sin(g), 1e-9);
    EXPECT_NEAR(p.Elevation(), 15 + std::cos(g), 1e-9);
    double z, gr;
    it.VerticalCurveDeltas(200, z, gr);
    EXPECT_NEAR(z, 15, 1e-9);
    EXPECT_NEAR(gr, std::atan(-0.05), 1e-12);
    it.VerticalCurveDeltas(150, z, gr);
    EXPECT_NEAR(z, 17.5, 1e-9);
    it.SetAdditionalOffset(0.5);
    it.VerticalCurveDeltas(150, z, gr);
    EXPECT_NEAR(z, 18.0, 1e-9);
    CGeoPoint measured(150, 1, 19);
    double s, o, dz, az;
    it.CenterlineDeltas(measured, s, o, dz, az, gr, nullptr);
    EXPECT_NEAR(dz, 1.0, 1e-9);
    it.EnableExtrapolationBeyondRoadExtents(false);
    it.VerticalCurveDeltas(250, z, gr);
    EXPECT_EQ(z, GEO_NULL);
}

TEST(GeoRoadIterator, ElementStartBelongsToTheNextElementButItsRadiusToTheLast) {
    CGeoRoad road;
    Lines(road, {{50, 0}});
    CGeoArc arc(CGeoPoint(0, 0, 0), 0.0, 100.0, 30.0, geodef_AntiClockwise, 0.0);
    ASSERT_EQ(road.AddHorizontal(georoad_HorzArc, &arc), 1);
    CGeoRoadIterator it(&road);
    CGeoPoint p;
    double azimuth, radius;
    it.CenterlinePoint(50, 0, 0, p, azimuth, &radius, nullptr);
    EXPECT_EQ(it.CurrentHorizontalElement(), 1);
    EXPECT_EQ(radius, -100.0); // anticlockwise turns left
    // Whatever element the iterator stands on, the joint's radius is the line's.
    EXPECT_EQ(it.RadiusAtStation(50), GEO_INFINITE);
    EXPECT_EQ(it.RadiusAtStation(50.5), -100.0);
    EXPECT_EQ(it.RadiusAtStation(50), GEO_INFINITE);
    EXPECT_EQ(it.RadiusAtStation(49.5), GEO_INFINITE);
    EXPECT_NEAR(p.Northing(), 50, 1e-9);
}

// A point set out at a station and offset is found again at them, on every element kind.
TEST(GeoRoadIterator, StationAndOffsetRoundTripOverSpirals) {
    CGeoRoad road;
    Lines(road, {{50, 0}});
    CGeoEntrySpiral in(CGeoPoint(0, 0, 0), 0.0, geodef_AntiClockwise, 200.0, 40.0, GEO_INFINITE);
    ASSERT_EQ(road.AddHorizontal(georoad_HorzEntrySpiral, &in), 1);
    CGeoArc arc(CGeoPoint(0, 0, 0), road.EndAzimuthHorizontal(), 200.0, 30.0, geodef_AntiClockwise, 0.0);
    ASSERT_EQ(road.AddHorizontal(georoad_HorzArc, &arc), 1);
    CGeoExitSpiral out(CGeoPoint(0, 0, 0), road.EndAzimuthHorizontal(), geodef_AntiClockwise, 200.0, 40.0,
                       GEO_INFINITE);
    ASSERT_EQ(road.AddHorizontal(georoad_HorzExitSpiral, &out), 1);
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 160, 26, 0, nullptr);
    CGeoRoadIterator it(&road);
    struct Case {
        double station, offset;
        int element;
    } cases[] = {{10, 2, 0}, {60, -3, 1}, {89.5, 1.5, 1}, {100, 2.5, 2}, {125, -1, 3}, {150, 4, 3}, {70, 0.5, 1}};
    for (const Case& c : cases) {
        CGeoPoint p;
        double azimuth, radius;
        it.CenterlinePoint(c.station, c.offset, 0, p, azimuth, &radius, nullptr);
        EXPECT_EQ(it.CurrentHorizontalElement(), c.element) << c.station;
        EXPECT_NEAR(p.Elevation(), 10 + 0.1 * c.station, 1e-9) << c.station;
        // Left turns have negative radii; the spirals run between the line and the arc.
        if (c.element == 0)
            EXPECT_EQ(radius, GEO_INFINITE);
        else
            EXPECT_LE(radius, -200.0 + 1e-9) << c.station;
        CGeoPoint measured(p.Northing(), p.Easting(), p.Elevation() + 0.25);
        double s, o, dz, az, g;
        it.CenterlineDeltas(measured, s, o, dz, az, g, nullptr);
        EXPECT_NEAR(s, c.station, 1e-3) << c.station;
        EXPECT_NEAR(o, c.offset, 1e-3) << c.station;
        EXPECT_NEAR(az, azimuth, 1e-4) << c.station;
        EXPECT_NEAR(dz, 0.25, 1e-3) << c.station;
    }
}

TEST(GeoRoadIterator, PointBeyondAKinkStaysAtTheJoint) {
    CGeoRoad road;
    Lines(road, {{50, 0}, {50, M_PI / 2}});
    CGeoRoadIterator it(&road);
    // Each call attaches the point to the joint from whichever element it starts on.
    for (double from : {GEO_NULL, 20.0, 70.0, GEO_NULL}) {
        if (from != GEO_NULL) it.ForceStation(from);
        CGeoPoint p(51, -1, 0);
        double s, o, dz, az, g;
        it.CenterlineDeltas(p, s, o, dz, az, g, nullptr);
        EXPECT_NEAR(s, 50, 1e-9) << from;
        EXPECT_NEAR(o, -1, 1e-9) << from;
    }
    it.ForceStation(20);
    EXPECT_EQ(it.CurrentHorizontalElement(), 0);
    it.ForceStation(70);
    EXPECT_EQ(it.CurrentHorizontalElement(), 1);
    it.ForceStation(500);
    EXPECT_EQ(it.CurrentHorizontalElement(), 1);
}

TEST(GeoRoadIterator, ReassessmentSearchesTheWholeRoadOncePerInterval) {
    CGeoRoad road;
    Lines(road, {{100, 0}, {100, 0.3}});
    struct Case {
        bool reassess;
        unsigned long searches;
    } cases[] = {{false, 1}, {true, 3}};
    for (const Case& c : cases) {
        ClockedIterator it(&road);
        if (c.reassess) it.ForceStationReassessment(1000);
        for (uint32_t t = 0; t < 3000; t += 100) {
            it.now = t;
            CGeoPoint p(10 + t / 100.0, 1, 0);
            double s, o, dz, az, g;
            it.CenterlineDeltas(p, s, o, dz, az, g, nullptr);
            EXPECT_NEAR(s, 10 + t / 100.0, 1e-9);
        }
        EXPECT_EQ(it.WholeRoadSearches(), c.searches) << c.reassess;
    }
}

TEST(GeoRoadIterator, CentrelineCrossingsComeInCentrelineOrder) {
    CGeoRoad road;
    road.SetPOBInfo(0, 0, 0, 20);
    CGeoLine up(CGeoPoint(0, 0, 0), 0.0, 100, 0.0);
    road.AddHorizontal(georoad_HorzLine, &up);
    CGeoArc turn(CGeoPoint(0, 0, 0), 0.0, 20.0, M_PI * 20, geodef_Clockwise, 0.0);
    road.AddHorizontal(georoad_HorzArc, &turn);
    CGeoLine down(CGeoPoint(0, 0, 0), M_PI, 100, 0.0);
    road.AddHorizontal(georoad_HorzLine, &down);
    CGeoRoadIterator it(&road);
    CGeoPointArray crossings;
    CGeoLine across(geo_nee{50, -10, 0}, geo_nee{50, 50, 0});
    it.CenterlineIntersects(across, crossings);
    ASSERT_EQ(crossings.GetSize(), 2);
    EXPECT_NEAR(crossings[0].Easting(), 0, 1e-6);
    EXPECT_NEAR(crossings[1].Easting(), 40, 1e-6);
    CGeoLine away(geo_nee{50, 100, 0}, geo_nee{60, 100, 0});
    it.CenterlineIntersects(away, crossings);
    EXPECT_EQ(crossings.GetSize(), 0);
    EXPECT_NEAR(it.MaxNorthing(), 120, 0.02); // within the chord tolerance
    EXPECT_NEAR(it.MinEasting(), 0, 1e-6);
    EXPECT_NEAR(it.MaxEasting(), 40, 0.02);
}

TEST(GeoRoadIterator, TemplatesInterpolateBetweenApplications) {
    CGeoRoad road;
    Lines(road, {{300, 0}});
    CGeoTemplate a = Flat(L"A", 3), b = Flat(L"B", 5);
    road.AddTemplate(&a);
    road.AddTemplate(&b);
    road.AddTemplateApplication(L"A", 100, geodef_RightSide);
    road.AddTemplateApplication(L"B", 200, geodef_RightSide);
    road.AddTemplateApplication(L"Missing", 100, geodef_LeftSide);
    road.AddTemplateApplication(L"A", 200, geodef_LeftSide);
    CGeoRoadIterator it(&road);
    struct Case {
        double station;
        bool extrapolate;
        int elements;
        double shoulder;
        const wchar_t* name;
    } cases[] = {
        {150, true, 1, 4.0, L"A"}, {100.00005, true, 1, 3.0, L"A"}, {200, true, 0, 0, L""}, {250, true, 0, 0, L""},
        {50, true, 1, 3.0, L"A"}, {50, false, 0, 0, L""}, {175, true, 1, 4.5, L"A"},
    };
    CGeoTemplate out;
    for (const Case& c : cases) {
        it.EnableExtrapolationBeyondRoadExtents(c.extrapolate);
        it.CalcTemplate(geodef_RightSide, c.station, &out);
        EXPECT_EQ(out.NumberElements(), c.elements) << c.station;
        EXPECT_NEAR(out.HOffsetShoulder(), c.shoulder, 1e-9) << c.station;
        EXPECT_EQ(std::wstring(out.Name().c_str()), c.name) << c.station;
    }
    // A template name that matches no template leaves its stretch without a template.
    it.CalcTemplate(geodef_LeftSide, 150, &out);
    EXPECT_EQ(out.NumberElements(), 0);
    ClockedIterator check(&road);
    EXPECT_EQ(check.CheckPointOnRoadWay(150, 0), 1);   // offset 0 asks the right side
    EXPECT_EQ(check.CheckPointOnRoadWay(150, 4.1), 0); // beyond the shoulder
    EXPECT_EQ(check.CheckPointOnRoadWay(150, -1), 0);  // no left template there
}

TEST(GeoRoadIterator, SurfaceUnderAPoint) {
    struct Case {
        double crossSlope, offset, surface, grade1;
    } cases[] = {{0.0, 2, 10.0, 0.0}, {-0.02, 2, 9.96, std::atan(-0.02)}, {-0.02, -2, 9.96, std::atan(0.02)}};
    for (const Case& c : cases) {
        CGeoRoad road;
        FlatRoad(road, c.crossSlope);
        CGeoRoadIterator it(&road);
        CGeoPoint p(150, c.offset, c.surface + 0.3), q;
        double g1 = 9, g2 = 9;
        // Grade 1 across toward the east, grade 2 toward the south.
        it.Intersection(p, M_PI / 2, q, g1, g2);
        EXPECT_NEAR(q.Northing(), 150, 1e-9);
        EXPECT_NEAR(q.Easting(), c.offset, 1e-9);
        EXPECT_NEAR(q.Elevation(), c.surface, 1e-9) << c.crossSlope << " " << c.offset;
        EXPECT_NEAR(g1, c.grade1, 1e-9) << c.crossSlope << " " << c.offset;
        EXPECT_NEAR(g2, 0.0, 1e-9);
        EXPECT_NEAR(it.Elevation(p), c.surface, 1e-9);
    }
    CGeoRoad road;
    FlatRoad(road, -0.02);
    CGeoRoadIterator it(&road);
    CGeoPoint unset(150, 2, GEO_NULL), q;
    double g1 = 9, g2 = 9;
    it.Intersection(unset, 0, q, g1, g2);
    EXPECT_EQ(q.Northing(), GEO_NULL);
    EXPECT_EQ(g1, GEO_NULL);
    // Sideways onto the surface at the point's own height: 1 m further out on the left.
    CGeoPoint inside(150, -3, 10 - 0.08), moved;
    it.IntersectionHorizontal(inside, moved);
    EXPECT_NEAR(moved.Easting(), -4, 1e-9);
    EXPECT_NEAR(moved.Northing(), 150, 1e-9);
    EXPECT_NEAR(moved.Elevation(), 10 - 0.08, 1e-9);
}

TEST(GeoRoadIterator, SectionAcrossTheRoad) {
    CGeoRoad road;
    Lines(road, {{300, 0}});
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 300, 10, 0, nullptr);
    CGeoTemplate t = Flat(L"T", 3, 0.0, L"EP");
    double block[2] = {std::atan(-0.1), 2};
    t.AddElement(geotemp_GradeWidth, block);
    road.AddTemplate(&t);
    road.AddTemplateApplication(L"T", 0, geodef_BothSides);
    road.AddTemplateApplication(L"T", 300, geodef_BothSides);
    struct Case {
        double fromEast, toEast;
        unsigned long firstUser;
    } cases[] = {{-4, 4, 1}, {4, -4, 1}};
    for (const Case& c : cases) {
        CGeoRoadIterator it(&road);
        CGeoSection s(geo_nee{150, c.fromEast, 0}, geo_nee{150, c.toEast, 0});
        it.Section(s);
        ASSERT_EQ(s.NumberOfSegments(), 4) << c.fromEast;
        const double stations[] = {1, 4, 7, 8};
        const double elevations[] = {10, 10, 10, 9.9};
        const unsigned long users[] = {1, 0, 1, 0xFFFFFFFFul};
        const wchar_t* names[] = {L"EP", L"CL###", L"EP", L""};
        for (int n = 0; n < 4; ++n) {
            EXPECT_NEAR(s.NthStation(n), stations[n], 1e-6) << n;
            EXPECT_NEAR(s.NthElevation(n), elevations[n], 1e-6) << n;
            EXPECT_EQ(s.NthUserDWORD(n), users[n]) << n;
            EXPECT_EQ(std::wstring(s.NthName(n)), names[n]) << n;
            EXPECT_EQ(s.NthSegmentType(n), geosect_Surface) << n;
        }
        EXPECT_NEAR(s.Start().elevation, 9.9, 1e-9);
        EXPECT_NEAR(s.End().elevation, 9.9, 1e-9);
    }
    // A line that never reaches a break finds none.
    ClockedIterator it(&road);
    CGeoLine inside(geo_nee{150, 0.5, 0}, geo_nee{150, 2.5, 0});
    CGeoPoint at;
    EXPECT_EQ(it.FindTemplateTransitionPoint(inside, 1, at), 0);
    // A line that ends within 0.01 of the break returns that end.
    CGeoLine ending(geo_nee{150, 1, 0}, geo_nee{150, 2.995, 0});
    ASSERT_EQ(it.FindTemplateTransitionPoint(ending, 1, at), 1);
    EXPECT_NEAR(at.Easting(), 2.995, 1e-12);
    EXPECT_NEAR(at.Elevation(), 10, 1e-9);
    EXPECT_EQ(it.FindTemplateTransitionPoint(ending, 3, at), 0); // the template has two elements
}

TEST(GeoRoadDrawingCache, CentrelineLabelsAndTicks) {
    CGeoRoad one;
    Lines(one, {{100, 0}});
    CGeoRoad2DDrawingCache cache;
    cache.Set(&one, 0.01, true, true);
    ASSERT_EQ(cache.lines.size(), 1u);
    EXPECT_EQ(cache.lines[0].vertices.size(), 2u);
    EXPECT_EQ(std::wstring(cache.lines[0].name.c_str()), L"CL###");
    EXPECT_EQ(cache.lines[0].side, geodef_BothSides);
    EXPECT_EQ(cache.lines[0].featureIndex, 0);
    ASSERT_EQ(cache.alignmentLabels.size(), 2u);
    EXPECT_EQ(cache.alignmentLabels[0].code, RoadStart);
    EXPECT_EQ(cache.alignmentLabels[1].code, RoadEnd);
    EXPECT_EQ(cache.alignmentLabels[1].station, 100.0);
    EXPECT_TRUE(cache.tickLabels.empty());

    CGeoRoad curve;
    Lines(curve, {{50, 0}});
    CGeoArc arc(CGeoPoint(0, 0, 0), 0.0, 100.0, 30.0, geodef_Clockwise, 0.0);
    curve.AddHorizontal(georoad_HorzArc, &arc);
    CGeoLine after(CGeoPoint(0, 0, 0), 0.3, 50, 0.0);
    curve.AddHorizontal(georoad_HorzLine, &after);
    cache.Set(&curve, 0.01, false, false);
    const double chord = std::sqrt(8 * 100 * 0.01 - 4 * 0.0001); // about 2.83
    // Start, arc points every chord step below 30, the arc's end, the last line's end.
    const size_t arcPoints = static_cast<size_t>(std::ceil(30.0 / chord)) - 1;
    ASSERT_EQ(cache.lines[0].vertices.size(), 1 + arcPoints + 1 + 1 + 1);
    const RoadDrawingVertex& v1 = cache.lines[0].vertices[2];
    EXPECT_NEAR(std::hypot(v1.north - 50, v1.east), 2 * 100 * std::sin(chord / 200), 1e-6);
    ASSERT_EQ(cache.alignmentLabels.size(), 4u);
    EXPECT_EQ(cache.alignmentLabels[1].code, LineToArc);
    EXPECT_EQ(cache.alignmentLabels[1].station, 50.0);
    EXPECT_EQ(cache.alignmentLabels[2].code, ArcToLine);
    EXPECT_NEAR(cache.alignmentLabels[2].station, 80.0, 1e-9);

    CGeoRoad ticked;
    Lines(ticked, {{100, 0}});
    ticked.SetStationInterval(20);
    CGeoTemplate t = Flat(L"T", 4);
    ticked.AddTemplate(&t);
    ticked.AddTemplateApplication(L"T", 12.3, geodef_BothSides);
    ticked.AddTemplateApplication(L"T", 95, geodef_BothSides);
    cache.Set(&ticked, 0.01, true, true);
    ASSERT_EQ(cache.tickLabels.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(cache.tickLabels[k].station, 20.0 * (k + 1));
        EXPECT_EQ(cache.tickLabels[k].code, OrdinaryPoint);
    }
    ASSERT_EQ(cache.tickLines.size(), 8u);
    EXPECT_NEAR(cache.tickLines[0].vertices[1].east, -4, 1e-9);
    EXPECT_NEAR(cache.tickLines[1].vertices[1].east, 4, 1e-9);
    // Without a vertical alignment there are no vertical labels and no feature lines.
    EXPECT_TRUE(cache.verticalLabels.empty());
    EXPECT_EQ(cache.lines.size(), 1u);
}

TEST(GeoRoadDrawingCache, FeatureLinesAndVerticalLabels) {
    CGeoRoad road;
    FlatRoad(road);
    ASSERT_EQ(road.InsertVertical(1, georoad_VertParabola, 150, 12, 40, nullptr), 1);
    CGeoRoad2DDrawingCache cache;
    cache.Set(&road, 0.01, false, true);
    ASSERT_EQ(cache.verticalLabels.size(), 3u);
    const int32_t codes[] = {VerticalCurveStart, VerticalPoint, VerticalCurveEnd};
    const double stations[] = {130, 150, 170};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cache.verticalLabels[k].code, codes[k]);
        EXPECT_EQ(cache.verticalLabels[k].station, stations[k]);
    }
    // The centreline and one straight feature line per side, from 0 to 300.
    ASSERT_EQ(cache.lines.size(), 3u);
    const int32_t features[] = {-1, 1};
    for (int k = 0; k < 2; ++k) {
        const RoadDrawingPolyline& f = cache.lines[1 + k];
        EXPECT_EQ(f.featureIndex, features[k]);
        EXPECT_EQ(f.colour, 0x0000FFFFu);
        ASSERT_EQ(f.vertices.size(), 2u);
        EXPECT_NEAR(f.vertices[0].east, 5.0 * features[k], 1e-9);
        EXPECT_NEAR(f.vertices[1].north, 300, 1e-9);
    }
}

// A template re-applied just after a joint that is not smooth (and at a kink itself) keeps
// the feature lines from cutting across the curve.
TEST(GeoRoadDrawingCache, FeatureLinesRestartAtJoints) {
    const double chord = std::sqrt(8 * 100 * 0.01 - 4 * 0.0001);
    const size_t onArc = static_cast<size_t>(std::floor((200 - 50.01) / chord)) + 2;
    struct Case {
        double arcAzimuth;
        std::vector<size_t> vertices;
    } cases[] = {{0.0, {2, onArc}}, {0.1, {2, 2, onArc}}};
    for (const Case& c : cases) {
        CGeoRoad road;
        Lines(road, {{50, 0}});
        CGeoArc arc(CGeoPoint(0, 0, 0), c.arcAzimuth, 100.0, 150.0, geodef_Clockwise, 0.0);
        ASSERT_EQ(road.AddHorizontal(georoad_HorzArc, &arc), 1);
        road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
        road.AddVertical(georoad_VertPoint, 200, 10, 0, nullptr);
        CGeoTemplate t = Flat(L"T", 5);
        road.AddTemplate(&t);
        road.AddTemplateApplication(L"T", 0, geodef_RightSide);
        road.AddTemplateApplication(L"T", 200, geodef_RightSide);
        CGeoRoad2DDrawingCache cache;
        cache.Set(&road, 0.01, false, true);
        ASSERT_EQ(cache.lines.size(), 1 + c.vertices.size()) << c.arcAzimuth;
        for (size_t k = 0; k < c.vertices.size(); ++k) {
            EXPECT_EQ(cache.lines[1 + k].vertices.size(), c.vertices[k]) << c.arcAzimuth << " " << k;
            EXPECT_EQ(cache.lines[1 + k].featureIndex, 1);
        }
        // The first span ends 0.01 after the joint, 5 m right of the centreline.
        CGeoRoadIterator it(&road);
        CGeoPoint end;
        double azimuth;
        it.CenterlinePoint(c.vertices.size() == 2 ? 50.01 : 50.0, 5, 0, end, azimuth, nullptr, nullptr);
        EXPECT_NEAR(cache.lines[1].vertices[1].north, end.Northing(), 1e-6) << c.arcAzimuth;
        EXPECT_NEAR(cache.lines[1].vertices[1].east, end.Easting(), 1e-6) << c.arcAzimuth;
    }
}

TEST(GeoRoadSurface, PlanTinOfARoad) {
    CGeoRoad bare;
    Lines(bare, {{100, 0}});
    bare.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    bare.AddVertical(georoad_VertPoint, 100, 30, 0, nullptr);
    CGeoRoadIterator it(&bare);
    CGeoTIN tin;
    it.GenerateTin(&tin, 0.01);
    EXPECT_EQ(tin.NumberOfPoints(), 0u);

    CGeoTemplate t = Flat(L"T", 3);
    bare.AddTemplate(&t);
    struct Case {
        geodef_RoadSide side;
        unsigned long points, segments, triangles;
    } cases[] = {
        // Centreline and edges at each end; one closing line per side and end reuses them.
        {geodef_BothSides, 6, 3 + 4, 4},
        {geodef_RightSide, 4, 2 + 2, 2},
    };
    for (const Case& c : cases) {
        CGeoRoad road(bare);
        road.AddTemplateApplication(L"T", 0, c.side);
        road.AddTemplateApplication(L"T", 100, c.side);
        CGeoRoadIterator with(&road);
        with.GenerateTin(&tin, 0.01);
        ASSERT_EQ(tin.NumberOfPoints(), c.points) << c.side;
        for (unsigned long k = 0; k < tin.NumberOfPoints(); ++k) {
            EXPECT_EQ(tin.nthPoint(k).elevation, 0.0) << k;
            if (c.side == geodef_RightSide) {
                EXPECT_GE(tin.nthPoint(k).east, 0.0) << k;
            }
        }
        EXPECT_EQ(tin.NumberOfLineSegments(), c.segments) << c.side;
        EXPECT_EQ(tin.NumberOfTriangles(), c.triangles) << c.side;
    }
}

class Converter : public CGeoCutFillTIN {
public:
    using CGeoCutFillTIN::ConvertPlaneToTIN;
    using CGeoCutFillTIN::ConvertRoadToTIN;
};

// Stations of the centreline points of a converted road, in order.
std::vector<double> CentreStations(CGeoRoad& road, CGeoTIN& tin) {
    CGeoRoadIterator it(&road);
    std::vector<double> out;
    for (unsigned long k = 0; k < tin.NumberOfPoints(); ++k) {
        CGeoPoint p(tin.nthPoint(k).north, tin.nthPoint(k).east, tin.nthPoint(k).elevation);
        double s, o, dz, az, g;
        it.CenterlineDeltas(p, s, o, dz, az, g, nullptr);
        if (std::fabs(o) < 1e-6) out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GeoRoadToTin, StationsFollowElementsAndCurvature) {
    CGeoRoad road;
    Lines(road, {{60, 0}, {60, 0.2}});
    road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 50, 12, 0, nullptr);
    road.AddVertical(georoad_VertPoint, 120, 11, 0, nullptr);
    CGeoTemplate t = Flat(L"T", 3);
    road.AddTemplate(&t);
    road.AddTemplateApplication(L"T", 0, geodef_BothSides);
    road.AddTemplateApplication(L"T", 120, geodef_BothSides);
    Converter c;
    std::unique_ptr<CGeoTIN> tin(c.ConvertRoadToTIN(&road, nullptr));
    ASSERT_TRUE(tin);
    const std::vector<double> expected = {0, 50.001, 60.001, 120};
    const std::vector<double> stations = CentreStations(road, *tin);
    ASSERT_EQ(stations.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(stations[k], expected[k], 1e-6) << k;
    // The templates end at their last application, so the last station adds its centre only.
    EXPECT_EQ(tin->NumberOfPoints(), 3 * expected.size() - 2);

    CGeoRoad arcRoad;
    arcRoad.SetPOBInfo(0, 0, 0, 20);
    CGeoArc arc(CGeoPoint(0, 0, 0), 0.0, 1000.0, 30.0, geodef_Clockwise, 0.0);
    arcRoad.AddHorizontal(georoad_HorzArc, &arc);
    arcRoad.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
    arcRoad.AddVertical(georoad_VertPoint, 30, 10, 0, nullptr);
    arcRoad.AddTemplate(&t);
    arcRoad.AddTemplateApplication(L"T", 0, geodef_BothSides);
    arcRoad.AddTemplateApplication(L"T", 30, geodef_BothSides);
    std::unique_ptr<CGeoTIN> arcTin(c.ConvertRoadToTIN(&arcRoad, nullptr));
    const std::vector<double> arcStations = CentreStations(arcRoad, *arcTin);
    const double step = std::sqrt(6 - 0.000009); // about 2.449
    ASSERT_EQ(arcStations.size(), 14u);
    for (size_t k = 1; k + 1 < arcStations.size(); ++k)
        EXPECT_NEAR(arcStations[k] - arcStations[k - 1], step, 1e-6) << k;
    EXPECT_NEAR(arcStations.back(), 30, 1e-6);
    EXPECT_EQ(arcTin->NumberOfPoints(), 3u * 14 - 2);
}

TEST(GeoPlaneToTin, PerimeterVerticesOnceWithPlaneElevations) {
    CGeoPlane plane;
    plane.SetFlatPlane({0, 0, 5});
    CGeoPolyLine perimeter;
    const geo_nee corners[] = {{0, 0, 0}, {0, 1e-9, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    for (const geo_nee& p : corners) {
        CGeoPoint point(p);
        perimeter.Add(point);
    }
    perimeter.Close(1);
    plane.SetPerimeter(perimeter);
    Converter c;
    std::unique_ptr<CGeoTIN> tin(c.ConvertPlaneToTIN(&plane, nullptr));
    ASSERT_EQ(tin->NumberOfPoints(), 4u);
    for (unsigned long k = 0; k < 4; ++k) EXPECT_EQ(tin->nthPoint(k).elevation, 5.0);
    EXPECT_EQ(tin->NumberOfTriangles(), 2u);
}

} // namespace
