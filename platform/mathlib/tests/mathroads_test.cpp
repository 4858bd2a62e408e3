// Alignment objects of the road code: class identity, clothoid queries, vertical
// elements, station equation zones, alignments and geodesics.
#include "mathlib/zul_mathalignment.h"
#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathellipsoid.h"
#include "mathlib/zul_mathlinegeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

CMathAlntHeSpiral EntrySpiral(bool clockwise) {
    CMathAlntHeSpiral spiral;
    EXPECT_TRUE(spiral.SetArc(50.0, 100.0, clockwise, true));
    EXPECT_TRUE(spiral.SetStart(0.0, 0.0, 0.0));
    return spiral;
}
} // namespace

TEST(MathClassIdentity, CastAnswersTheChainByConstantOnly) {
    CMathAlntHeArc arc;
    IMathClassInfo* info = &arc;
    EXPECT_EQ(info->getClassName(), CMathAlntHeArc::kClassName);
    EXPECT_EQ(MathCastTo<CMathAlntHeArc>(info), &arc);
    EXPECT_EQ(MathCastTo<CMathAlignElement>(info), static_cast<CMathAlignElement*>(&arc));
    EXPECT_EQ(MathCastTo<CMathAlntHeSegment>(info), nullptr);
    EXPECT_EQ(MathCastTo<CMathAlntHeArc>(nullptr), nullptr);
    // Another text with the same characters is another identity.
    const wchar_t sameText[] = L"CMathAlntHeArc";
    EXPECT_EQ(info->castByClassName(sameText), nullptr);

    CMathAlntVeLsWithArc lsArc;
    EXPECT_EQ(MathCastTo<CMathVerticalLSElement>(&lsArc), static_cast<CMathVerticalLSElement*>(&lsArc));
    EXPECT_EQ(MathCastTo<CMathVerticalElement>(&lsArc), nullptr);
}

TEST(MathClothoid, EntrySpiralFromAStraight) {
    const CMathAlntHeSpiral right = EntrySpiral(true);
    double north = 0.0, east = 0.0;
    ASSERT_TRUE(right.Solve(north, east));
    EXPECT_NEAR(north, 49.688, 5e-4);
    EXPECT_NEAR(east, 4.148, 5e-4);
    EXPECT_NEAR(right.GetEndDirection().Radians(), 0.25, 1e-12);
    EXPECT_NEAR(right.RadiusAt(25.0), 200.0, 1e-9);
    EXPECT_TRUE(std::isnan(right.RadiusAt(0.0)));
    double degrees = 0.0;
    ASSERT_TRUE(right.DirectionAt(25.0, degrees));
    EXPECT_NEAR(zul_math::DegreesToRadians(degrees, true), 0.0625, 1e-12);

    const CMathAlntHeSpiral left = EntrySpiral(false);
    ASSERT_TRUE(left.Solve(north, east));
    EXPECT_NEAR(east, -4.148, 5e-4);
    EXPECT_NEAR(left.GetEndDirection().Radians(), 2 * kPi - 0.25, 1e-12);
    EXPECT_NEAR(left.RadiusAt(25.0), -200.0, 1e-9);
}

TEST(MathClothoid, PointsBesideTheSpiralProjectBack) {
    const CMathAlntHeSpiral spiral = EntrySpiral(true);
    double n, e, degrees;
    ASSERT_TRUE(spiral.PointAtLength(25.0, n, e));
    ASSERT_TRUE(spiral.DirectionAt(25.0, degrees));
    const double a = zul_math::DegreesToRadians(degrees, true);
    struct {
        double side, offset;
    } const cases[] = {{1.0, 10.0}, {-1.0, -10.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // 10 m along the normal to the right (+) or left (-) of the tangent.
        const double tn = n - c.side * 10.0 * std::sin(a), te = e + c.side * 10.0 * std::cos(a);
        double station = 0.0, offset = 0.0;
        ASSERT_TRUE(spiral.StationOffset(tn, te, station, offset));
        EXPECT_NEAR(station, 25.0, 1e-6);
        EXPECT_NEAR(offset, c.offset, 1e-6);
    }
    // Behind the start the search runs on along the clothoid's continuation.
    double station = 0.0, offset = 0.0;
    ASSERT_TRUE(spiral.StationOffset(-5.0, 1.0, station, offset));
    EXPECT_LT(station, 0.0);
}

TEST(MathVerticalElements, CurvesArcsAndLongSectionPoints) {
    CMathVerticalElement curve;
    ASSERT_TRUE(curve.SetCurve(40.0, 0.02, -0.01));
    EXPECT_EQ(curve.GetKind(), MATH_VE_CURVE);
    EXPECT_NEAR(curve.RiseAt(40.0), 40.0 * (0.02 - 0.01) / 2.0, 1e-12);
    EXPECT_NEAR(curve.GradeAt(20.0), 0.005, 1e-12);
    EXPECT_FALSE(curve.SetCurve(-1.0, 0.0, 0.0));
    EXPECT_EQ(curve.GetLength(), 40.0);

    CMathAlntVeArc arc;
    ASSERT_TRUE(arc.Set(0.02, -0.01, -2000.0));
    EXPECT_EQ(arc.GetKind(), MATH_VE_ARC);
    EXPECT_EQ(arc.GetRadius(), 2000.0);
    // A crest: the circle tangent to both grades is R (sin a2 - sin a1) long.
    const double length = 2000.0 * (std::sin(std::atan(0.02)) - std::sin(std::atan(-0.01)));
    EXPECT_NEAR(arc.GetLength(), length, 1e-9);
    EXPECT_NEAR(arc.GradeAt(0.0), 0.02, 1e-12);
    EXPECT_NEAR(arc.GradeAt(length), -0.01, 1e-9);
    EXPECT_NEAR(arc.RiseAt(0.0), 0.0, 1e-9);
    EXPECT_FALSE(arc.Set(0.01, -0.01, 0.0));
    EXPECT_EQ(arc.GetLength(), length);
    ASSERT_TRUE(arc.Set(0.01, 0.01, 100.0));
    EXPECT_EQ(arc.GetLength(), 0.0);

    LsPoint point;
    point.init(100.0, 50.0, 40.0);
    EXPECT_EQ(point.startStation, 80.0);
    EXPECT_EQ(point.radius, 0.0);
    EXPECT_FALSE(point.hasRadius());
    point.radius = 1e-13;
    EXPECT_FALSE(point.hasRadius());
    point.radius = -1e-11;
    EXPECT_TRUE(point.hasRadius());

    CMathAlntVeLsWithArc lsArc;
    ASSERT_TRUE(lsArc.Set(200.0, 12.0, -800.0));
    lsArc.GetPoint(point);
    EXPECT_EQ(point.radius, -800.0);
    EXPECT_EQ(point.length, 0.0);
    EXPECT_EQ(lsArc.GetKind(), MATH_VE_LS_ARC);
    EXPECT_FALSE(lsArc.Set(200.0, 12.0, 0.0));
}

namespace {
// A set over equations the test keeps.
class CTestEquationSet : public CMathGeomObjectG {
public:
    void Add(CMathStationEquation& equation) {
        m_index.push_back(&equation);
        Refresh(1);
    }
};
} // namespace

TEST(MathStationEquations, ZonesOfATypedStation) {
    struct TCase {
        const char* name;
        double back, ahead, typed;
        int result;
        std::vector<TMathStationCandidate> candidates;
        double shown; // the station shown at the candidates' chainage
    };
    const TCase cases[] = {
        {"after a backward jump", 1200.0, 1100.0, 1250.0, MATH_STATION_OK, {{1350.0, 0}}, 1250.0},
        {"on both sides of a backward jump", 1200.0, 1100.0, 1150.0, MATH_STATION_OK, {{1150.0, -1}, {1250.0, 0}},
         1150.0},
        {"before the jump", 1200.0, 1100.0, 900.0, MATH_STATION_OK, {{900.0, -1}}, 900.0},
        {"in the gap of a forward jump", 1100.0, 1200.0, 1150.0, MATH_STATION_OUTSIDE, {}, 0.0},
        {"after a forward jump", 1100.0, 1200.0, 1300.0, MATH_STATION_OK, {{1200.0, 0}}, 1300.0},
        // The point of the equation itself shows the ahead station.
        {"on the back station", 1100.0, 1200.0, 1100.0, MATH_STATION_OK, {{1100.0, -1}}, 1200.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMathStationEquation equation(L"E1", c.back, c.ahead);
        CTestEquationSet set;
        set.Add(equation);
        EXPECT_EQ(set.GetPosition(0), c.back);
        std::vector<TMathStationCandidate> got;
        EXPECT_EQ(set.ResolveStation(c.typed, got), c.result);
        ASSERT_EQ(got.size(), c.candidates.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].chainage, c.candidates[i].chainage);
            EXPECT_EQ(got[i].equation, c.candidates[i].equation);
            int zone = -2;
            EXPECT_EQ(set.ToStation(got[i].chainage, &zone), c.shown);
            if (c.shown == c.typed) {
                EXPECT_EQ(zone, got[i].equation);
            }
        }
    }
}

TEST(MathStationEquations, TwoEquationsChainTheirPositions) {
    CMathStationEquation second(L"B", 2000.0, 2500.0), first(L"A", 1000.0, 1500.0);
    CTestEquationSet set;
    set.Add(second);
    set.Add(first);
    EXPECT_EQ(set.GetEquation(0), &first);
    EXPECT_EQ(set.GetEquation(2), nullptr);
    EXPECT_EQ(set.FindByName(L"B"), &second);
    EXPECT_EQ(set.FindByName(L"b"), nullptr);
    // 1000 + (2000 - 1500): the second jump lies 500 past the first.
    EXPECT_EQ(set.GetPosition(1), 1500.0);
    std::vector<TMathStationCandidate> got;
    ASSERT_EQ(set.ResolveStation(2600.0, got), MATH_STATION_OK);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].chainage, 1600.0);
    EXPECT_EQ(got[0].equation, 1);
    EXPECT_EQ(set.ResolveStation(2200.0, got), MATH_STATION_OUTSIDE);
    EXPECT_TRUE(CMathStationEquation::IsBefore(first, second));
    EXPECT_FALSE(CMathStationEquation::IsBefore(second, first));
    EXPECT_FALSE(CMathStationEquation::IsBefore(first, first));
}

TEST(MathAlignments, UpdatesRecomputeOnceAndChainTheElements) {
    CMathRoadHal hal;
    hal.BeginUpdate();
    hal.SetStartPosition(1000.0, 2000.0, 0.0);
    hal.SetStartStation(500.0);
    CMathAlntHeSegment straight;
    ASSERT_TRUE(straight.SetLength(100.0));
    hal.AddElement(straight);
    hal.AddElement(EntrySpiral(true));
    EXPECT_EQ(hal.GetRecomputeCount(), 0);
    hal.EndUpdate();
    EXPECT_EQ(hal.GetRecomputeCount(), 1);
    EXPECT_EQ(hal.GetElementCount(), 2);
    EXPECT_EQ(hal.GetLength(), 150.0);

    double n, e, degrees;
    ASSERT_TRUE(hal.PointAtChainage(650.0, n, e, &degrees));
    EXPECT_NEAR(n, 1000.0 + 100.0 + 49.688, 5e-4);
    EXPECT_NEAR(e, 2000.0 + 4.148, 5e-4);
    EXPECT_NEAR(degrees, 0.25 * 180.0 / kPi, 1e-9);
    EXPECT_FALSE(hal.PointAtChainage(499.0, n, e));
    double chainage, offset;
    ASSERT_TRUE(hal.ChainageOffset(1050.0, 2003.0, chainage, offset));
    EXPECT_NEAR(chainage, 550.0, 1e-9);
    EXPECT_NEAR(offset, 3.0, 1e-9);

    // An element with its own azimuth keeps it; a change outside a bracket recomputes at once.
    CMathAlntHeSegment turned;
    ASSERT_TRUE(turned.SetLength(10.0));
    ASSERT_TRUE(turned.SetAzimuth(90.0));
    ASSERT_TRUE(hal.ReplaceElement(1, turned));
    EXPECT_EQ(hal.GetRecomputeCount(), 2);
    ASSERT_TRUE(hal.PointAtChainage(610.0, n, e));
    EXPECT_NEAR(n, 1100.0, 1e-9);
    EXPECT_NEAR(e, 2010.0, 1e-9);
    EXPECT_FALSE(hal.ReplaceElement(2, turned));

    // Copies own their elements.
    CMathRoadHal copy(hal);
    ASSERT_TRUE(copy.ReplaceElement(0, turned));
    EXPECT_EQ(hal.GetElement(0)->GetLength(), 100.0);
    EXPECT_EQ(MathCastTo<CMathAlignment>(&copy), static_cast<CMathAlignment*>(&copy));
    EXPECT_EQ(MathCastTo<CMathAlnt>(&copy), nullptr);
}

TEST(MathAlignments, VerticalAlignmentCopiesItsElements) {
    CMathRoadVal val;
    val.SetStartElevation(12.5);
    CMathVerticalElement grade;
    ASSERT_TRUE(grade.SetGradeLine(100.0, 0.02));
    val.AddElement(grade);
    CMathRoadVal copy;
    copy = val;
    EXPECT_EQ(copy.GetStartElevation(), 12.5);
    ASSERT_EQ(copy.GetElementCount(), 1);
    EXPECT_NE(copy.GetElement(0), val.GetElement(0));
    EXPECT_EQ(copy.GetElement(0)->GetKind(), MATH_VE_GRADE);
    EXPECT_EQ(copy.GetElement(1), nullptr);
}

TEST(MathEllipsoid, DirectAndInverseAgree) {
    const double a = 6378137.0, invF = 298.257223563;
    double distance, az1, az2;
    ASSERT_TRUE(zul_math::EllipsoidInverse(a, invF, 0.0, 0.0, 0.0, 1.0, distance, az1, az2));
    // One degree of the equator: a * pi / 180.
    EXPECT_NEAR(distance, a * kPi / 180.0, 1e-6);
    EXPECT_NEAR(az1, 90.0, 1e-12);
    double lat, lon, az;
    ASSERT_TRUE(zul_math::EllipsoidDirect(a, invF, 60.0, 25.0, 30.0, 10000.0, lat, lon, az));
    ASSERT_TRUE(zul_math::EllipsoidInverse(a, invF, 60.0, 25.0, lat, lon, distance, az1, az2));
    EXPECT_NEAR(distance, 10000.0, 1e-8);
    EXPECT_NEAR(az1, 30.0, 1e-9);
    EXPECT_NEAR(az2, az, 1e-9);
    // A sphere: a quarter meridian.
    ASSERT_TRUE(zul_math::EllipsoidInverse(1000.0, 0.0, 0.0, 0.0, 90.0, 0.0, distance, az1, az2));
    EXPECT_NEAR(distance, 1000.0 * kPi / 2.0, 1e-9);
    EXPECT_FALSE(zul_math::EllipsoidInverse(a, 0.5, 0.0, 0.0, 1.0, 1.0, distance, az1, az2));
    EXPECT_FALSE(zul_math::EllipsoidInverse(a, invF, 91.0, 0.0, 1.0, 1.0, distance, az1, az2));
    EXPECT_FALSE(zul_math::EllipsoidDirect(-1.0, invF, 0.0, 0.0, 0.0, 1.0, lat, lon, az));
}

TEST(MathObjectNames, NormalisedAndChecked) {
    EXPECT_EQ(zul_math::NormaliseObjectName(L" \tMain   Road\t "), zul_text::CZulString(L"Main Road"));
    struct {
        const wchar_t* name;
        bool valid;
    } const cases[] = {
        {L"", false},
        {L"Road 1", true},
        {L"1234567890123456789012345678901234567890", true},
        {L"12345678901234567890123456789012345678901", false},
        {L"A|B", false},
        {L"A,B", false},
    };
    for (const auto& c : cases) EXPECT_EQ(zul_math::IsValidObjectName(c.name), c.valid) << c.name;

    CMathPtrMap map;
    map.SetAt(12, 112);
    EXPECT_EQ(map.Lookup(12), 112);
    EXPECT_EQ(map.Lookup(13), 0);
    const CMathIntArray ids{4, 8, 8};
    EXPECT_EQ(ids.Find(8), 1);
    EXPECT_EQ(ids.Find(5), -1);
}

TEST(MathClothoid, SpiralBetweenCloseRadiiLiesBetweenTheirArcs) {
    // Far out on its clothoid (about ten radians from the straight), where the series
    // does not settle: the end must still lie between the ends of the two arcs.
    CMathAlntHeSpiral spiral;
    ASSERT_TRUE(spiral.SetRadii(20.0, 100.0, 1.0 / 0.0101, true));
    ASSERT_TRUE(spiral.SetStart(0.0, 0.0, 0.0));
    double n, e;
    ASSERT_TRUE(spiral.Solve(n, e));
    CMathAlntHeArc wide, tight;
    ASSERT_TRUE(wide.Set(20.0, 100.0, true));
    ASSERT_TRUE(tight.Set(20.0, 1.0 / 0.0101, true));
    double wn, we, tn, te;
    ASSERT_TRUE(wide.Solve(wn, we));
    ASSERT_TRUE(tight.Solve(tn, te));
    EXPECT_GT(e, we);
    EXPECT_LT(e, te);
    EXPECT_NEAR(std::hypot(n, e), std::hypot(wn, we), 1e-3);
    // Its turn is the mean curvature times the length.
    EXPECT_NEAR(spiral.GetEndDirection().Radians(), (0.01 + 0.0101) / 2.0 * 20.0, 1e-12);
    // Against Simpson's rule over the direction, 20000 steps.
    double refN = 0.0, refE = 0.0;
    const int steps = 20000;
    const double h = 20.0 / steps;
    for (int i = 0; i <= steps; ++i) {
        const double t = i * h, phi = 0.01 * t + (0.0001 / 20.0) * t * t / 2.0;
        const double w = (i == 0 || i == steps) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        refN += w * std::cos(phi) * h / 3.0;
        refE += w * std::sin(phi) * h / 3.0;
    }
    EXPECT_NEAR(n, refN, 1e-9);
    EXPECT_NEAR(e, refE, 1e-9);
}

TEST(MathVerticalProfile, ElementsFollowOneAnother) {
    CMathRoadVal val;
    val.SetStartStation(100.0);
    val.SetStartElevation(10.0);
    CMathVerticalElement grade, curve;
    ASSERT_TRUE(grade.SetGradeLine(50.0, 0.02));
    ASSERT_TRUE(curve.SetCurve(40.0, 0.02, -0.01));
    val.AddElement(grade);
    val.AddElement(curve);
    struct {
        double chainage, z;
    } const cases[] = {{100.0, 10.0}, {150.0, 11.0}, {170.0, 11.25}, {190.0, 11.2}};
    for (const auto& c : cases) {
        double z = 0.0;
        ASSERT_TRUE(val.ElevationAt(c.chainage, z)) << c.chainage;
        EXPECT_NEAR(z, c.z, 1e-12) << c.chainage;
    }
    double z = 0.0;
    EXPECT_FALSE(val.ElevationAt(99.0, z));
    EXPECT_FALSE(val.ElevationAt(190.5, z));
}

TEST(MathVerticalProfile, LongSectionPointsWithAParabola) {
    CMathRoadVal val;
    const double points[3][3] = {{0.0, 10.0, 0.0}, {100.0, 12.0, 40.0}, {200.0, 11.0, 0.0}};
    // Added out of order: the profile sorts them by station.
    for (int i : {2, 0, 1}) {
        LsPoint point;
        point.init(points[i][0], points[i][1], points[i][2]);
        CMathVerticalLSElement element;
        ASSERT_TRUE(element.Set(point));
        val.AddElement(element);
    }
    // Grades +2 % and -1 %: the curve runs from 80 to 120 with a = -0.03 / 80, c = 12 - 0.4.
    struct {
        double chainage, z;
    } const cases[] = {{0.0, 10.0},   {50.0, 11.0}, {80.0, 11.6},   {100.0, -0.000375 * 400.0 + 0.4 + 11.6},
                       {120.0, 11.8}, {150.0, 11.5}, {200.0, 11.0}};
    for (const auto& c : cases) {
        double z = 0.0;
        ASSERT_TRUE(val.ElevationAt(c.chainage, z)) << c.chainage;
        EXPECT_NEAR(z, c.z, 1e-9) << c.chainage;
    }
    double z = 0.0;
    EXPECT_FALSE(val.ElevationAt(-1.0, z));
    EXPECT_FALSE(val.ElevationAt(200.5, z));
}

TEST(MathVerticalProfile, LongSectionPointWithAnArc) {
    CMathRoadVal val;
    LsPoint first, last;
    first.init(0.0, 10.0, 0.0);
    last.init(200.0, 11.0, 0.0);
    CMathVerticalLSElement a, c;
    ASSERT_TRUE(a.Set(first));
    ASSERT_TRUE(c.Set(last));
    CMathAlntVeLsWithArc arc;
    ASSERT_TRUE(arc.Set(100.0, 12.0, 2000.0));
    val.AddElement(a);
    val.AddElement(arc);
    val.AddElement(c);
    // A crest of radius 2000 between +2 % and -1 %: about R * 0.03^2 / 8 below the point.
    double z = 0.0;
    ASSERT_TRUE(val.ElevationAt(100.0, z));
    EXPECT_NEAR(z, 12.0 - 0.225, 2e-3);
    // The arc meets the grade lines where they would be (about 30 m either side).
    const double g1 = std::atan(0.02), g2 = std::atan(-0.01);
    const double tangent = 2000.0 * std::tan((g1 - g2) / 2.0);
    const double start = 100.0 - tangent * std::cos(g1), end = 100.0 + tangent * std::cos(g2);
    ASSERT_TRUE(val.ElevationAt(start, z));
    EXPECT_NEAR(z, 10.0 + start * 0.02, 1e-9);
    ASSERT_TRUE(val.ElevationAt(end, z));
    EXPECT_NEAR(z, 12.0 - (end - 100.0) * 0.01, 1e-9);
    ASSERT_TRUE(val.ElevationAt(start - 1.0, z));
    EXPECT_NEAR(z, 10.0 + (start - 1.0) * 0.02, 1e-12);
}

TEST(MathVerticalProfile, GradeAnglesAndParabolas) {
    EXPECT_EQ(zul_math::GradeAngle(100.0, 2.0), std::atan(0.02));
    EXPECT_EQ(zul_math::GradeAngle(0.00005, 1.0), kPi / 2.0);
    EXPECT_EQ(zul_math::GradeAngle(0.0, 0.0), -kPi / 2.0);
    double a, b, c;
    zul_math::ParabolaCoefficients(std::atan(0.02), std::atan(-0.01), 12.0, 40.0, a, b, c);
    EXPECT_NEAR(a, -0.000375, 1e-15);
    EXPECT_NEAR(b, 0.02, 1e-15);
    EXPECT_NEAR(c, 11.6, 1e-12);
}

TEST(MathFaces, ReductionToTheFirstFace) {
    struct {
        double hz, zenith;
        bool face2;
        double hz1, zenith1;
    } const cases[] = {
        {10.0, 85.0, false, 10.0, 85.0},
        {190.0, 275.0, true, 10.0, 85.0},
        {350.0, 180.5, true, 170.0, 179.5},
        {-10.0, 90.0, false, 350.0, 90.0},
        {0.0, -85.0, true, 180.0, 85.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zenith);
        EXPECT_EQ(math_is_face2(c.zenith), c.face2);
        EXPECT_DOUBLE_EQ(math_face1_zenith(c.zenith), c.zenith1);
        EXPECT_DOUBLE_EQ(math_face1_horizontal_angle(c.hz, c.zenith), c.hz1);
    }
    EXPECT_DOUBLE_EQ(math_angle_difference(10.0, 350.0), 20.0);
    EXPECT_DOUBLE_EQ(math_angle_difference(350.0, 10.0), -20.0);
    EXPECT_DOUBLE_EQ(math_angle_difference(0.0, 180.0), 180.0);
}

namespace {
CMathAlntHeIp IpAt(double n, double e, double l1, double r, double l2) {
    CMathAlntHeIp ip;
    EXPECT_TRUE(ip.SetIpValues(n, e, l1, r, l2));
    return ip;
}

double EndDistance(const CMathPlanAlignment& alignment, double n, double e) {
    double en, ee;
    if (!alignment.PointAtChainage(alignment.GetStartStation() + alignment.GetLength(), en, ee)) return -1.0;
    return std::hypot(en - n, ee - e);
}
} // namespace

TEST(MathAlignments, IntersectionPointsBecomeStraightsSpiralsAndArcs) {
    struct TCase {
        const char* name;
        double l1, radius, l2;
        int kinds; // solved elements of the curve
        double deflectionDegrees;
    };
    const TCase cases[] = {
        {"arc only", 0.0, 300.0, 0.0, 1, 90.0},
        {"symmetric spirals", 60.0, 300.0, 60.0, 3, 90.0},
        {"asymmetric spirals", 40.0, 250.0, 90.0, 3, 90.0},
        {"to the left", 50.0, 400.0, 30.0, 3, -90.0},
        {"spirals only", 100.0, 100.0, 200.0 * (kPi / 2.0 - 0.5), 2, 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMathRoadHal hal;
        hal.BeginUpdate();
        hal.SetStartPosition(0.0, 0.0, 0.0);
        hal.SetStartStation(1000.0);
        hal.AddElement(IpAt(1000.0, 0.0, c.l1, c.radius, c.l2));
        const double endEast = c.deflectionDegrees > 0.0 ? 800.0 : -800.0;
        hal.AddElement(IpAt(1000.0, endEast, 0.0, 0.0, 0.0));
        hal.EndUpdate();
        ASSERT_TRUE(hal.IsSolved());
        // Straight, the curve's parts, straight.
        ASSERT_EQ(hal.GetSolvedElementCount(), 2 + c.kinds);
        // The chain closes on the last point only when the tangent lengths fit the spirals.
        EXPECT_NEAR(EndDistance(hal, 1000.0, endEast), 0.0, 1e-6);
        const CMathAlignElement* last = hal.GetSolvedElement(hal.GetSolvedElementCount() - 1);
        EXPECT_NEAR(last->GetEndDirection().Degrees(), c.deflectionDegrees > 0.0 ? 90.0 : 270.0, 1e-9);
        EXPECT_NEAR(hal.GetSolvedElement(1)->RadiusAt(c.l1 > 0.0 ? c.l1 : 0.0),
                    c.deflectionDegrees > 0.0 ? c.radius : -c.radius, 1e-6);
        // The curve cuts the corner: shorter than the two straights.
        EXPECT_LT(hal.GetLength(), 1800.0);
    }
}

TEST(MathAlignments, CurvesThatDoNotFitAreReported) {
    CMathRoadHal hal;
    hal.BeginUpdate();
    // Spirals turning 1 + 1 radians at a 90 degree corner.
    hal.AddElement(IpAt(1000.0, 0.0, 200.0, 100.0, 200.0));
    hal.AddElement(IpAt(1000.0, 800.0, 0.0, 0.0, 0.0));
    hal.EndUpdate();
    EXPECT_FALSE(hal.IsSolved());
    // Two corners too close for their curves: the second straight would run backwards.
    CMathRoadHal tight;
    tight.AddElement(IpAt(1000.0, 0.0, 0.0, 900.0, 0.0));
    tight.AddElement(IpAt(1000.0, 50.0, 0.0, 900.0, 0.0));
    tight.AddElement(IpAt(0.0, 50.0, 0.0, 0.0, 0.0));
    EXPECT_FALSE(tight.IsSolved());
    CMathRoadHal plain;
    plain.AddElement(IpAt(1000.0, 0.0, 0.0, 0.0, 0.0));
    plain.AddElement(IpAt(1000.0, 800.0, 0.0, 0.0, 0.0));
    EXPECT_TRUE(plain.IsSolved());
    EXPECT_EQ(plain.GetSolvedElementCount(), 2);
    EXPECT_NEAR(plain.GetLength(), 1800.0, 1e-9);
}

TEST(MathAlignments, TypedStationsWithinTheAlignment) {
    CTestEquationSet set;
    CMathStationEquation equation(L"E1", 1200.0, 1100.0);
    set.Add(equation);
    CMathRoadHal hal;
    hal.SetStartStation(1000.0);
    CMathAlntHeSegment straight;
    ASSERT_TRUE(straight.SetLength(300.0)); // chainage 1000 to 1300
    hal.AddElement(straight);
    struct TCase {
        const char* name;
        bool equations;
        double typed;
        int result;
        std::vector<double> chainages;
    };
    const TCase cases[] = {
        {"plain", false, 1150.0, MATH_STATION_OK, {1150.0}},
        {"plain beyond the end", false, 1300.5, MATH_STATION_OUTSIDE, {}},
        {"plain on the end", false, 1300.0, MATH_STATION_OK, {1300.0}},
        {"both zones", true, 1150.0, MATH_STATION_OK, {1150.0, 1250.0}},
        {"after the jump", true, 1190.0, MATH_STATION_OK, {1190.0, 1290.0}},
        {"second zone runs past the end", true, 1210.0, MATH_STATION_OUTSIDE, {}},
        {"before the start", true, 900.0, MATH_STATION_OUTSIDE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hal.SetStationEquationSet(c.equations ? &set : nullptr);
        std::vector<TMathStationCandidate> got;
        EXPECT_EQ(hal.ResolveStation(c.typed, got), c.result);
        ASSERT_EQ(got.size(), c.chainages.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].chainage, c.chainages[i]);
            EXPECT_EQ(hal.ToStation(got[i].chainage), c.typed);
        }
    }
    CMathRoadHal empty;
    double first, last;
    EXPECT_FALSE(empty.GetChainageRange(first, last));
    std::vector<TMathStationCandidate> got;
    EXPECT_EQ(empty.ResolveStation(5.0, got), MATH_STATION_OK);

    CMathRoadVal val;
    val.SetStartStation(10.0);
    CMathVerticalElement grade;
    ASSERT_TRUE(grade.SetGradeLine(40.0, 0.0));
    val.AddElement(grade);
    ASSERT_TRUE(val.GetChainageRange(first, last));
    EXPECT_EQ(first, 10.0);
    EXPECT_EQ(last, 50.0);
    LsPoint point;
    point.init(70.0, 1.0, 0.0);
    CMathVerticalLSElement ls;
    ASSERT_TRUE(ls.Set(point));
    val.AddElement(ls);
    point.init(20.0, 1.0, 0.0);
    ASSERT_TRUE(ls.Set(point));
    val.AddElement(ls);
    ASSERT_TRUE(val.GetChainageRange(first, last));
    EXPECT_EQ(first, 20.0);
    EXPECT_EQ(last, 70.0);
}

TEST(MathLineGeometry, ChordsStayWithinTheTolerance) {
    CMathRoadHal hal;
    hal.BeginUpdate();
    hal.SetStartStation(100.0);
    CMathAlntHeSegment straight;
    ASSERT_TRUE(straight.SetLength(50.0));
    hal.AddElement(straight);
    CMathAlntHeArc arc;
    ASSERT_TRUE(arc.Set(100.0, 200.0, true));
    hal.AddElement(arc);
    hal.AddElement(EntrySpiral(false));
    hal.EndUpdate();
    for (double tolerance : {0.1, 0.01, 0.001}) {
        SCOPED_TRACE(tolerance);
        CMathLineGeometry line;
        ASSERT_TRUE(line.Build(hal, tolerance));
        const auto& points = line.GetPoints();
        // One point for the straight's start and end, the arc in chords of sqrt(8 r t).
        const int arcChords = static_cast<int>(std::ceil(100.0 / std::sqrt(8.0 * 200.0 * tolerance)));
        const int spiralChords = static_cast<int>(std::ceil(50.0 / std::sqrt(8.0 * 100.0 * tolerance)));
        ASSERT_EQ(points.size(), static_cast<size_t>(2 + arcChords + spiralChords));
        EXPECT_EQ(points.front().chainage, 100.0);
        EXPECT_NEAR(points.back().chainage, 300.0, 1e-12);
        // The middle of each chord lies within the tolerance of the line.
        for (size_t i = 1; i < points.size(); ++i) {
            const double mid = (points[i - 1].chainage + points[i].chainage) / 2.0;
            double n, e;
            ASSERT_TRUE(hal.PointAtChainage(mid, n, e));
            const double cn = (points[i - 1].north + points[i].north) / 2.0;
            const double ce = (points[i - 1].east + points[i].east) / 2.0;
            EXPECT_LE(std::hypot(n - cn, e - ce), tolerance * 1.0001);
        }
    }
    CMathLineGeometry line;
    EXPECT_FALSE(line.Build(hal, 0.0));
    EXPECT_FALSE(line.Build(CMathRoadHal(), 0.1));
    EXPECT_TRUE(line.GetPoints().empty());
}
