#include "mathlib/zul_mathalign.h"
#include "mathlib/zul_mathangle.h"
#include "mathlib/zul_mathangles.h"

#include <gtest/gtest.h>

#include <cmath>

// Reference positions below come from integrating the direction along the element
// numerically, independently of the clothoid series.
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMm = 1e-6;

struct TEnd {
    double north, east, direction;
};

void ExpectEnd(const CMathAlignElement& element, const TEnd& want) {
    double north = 0.0, east = 0.0;
    ASSERT_TRUE(element.Solve(north, east));
    EXPECT_NEAR(north, want.north, kMm);
    EXPECT_NEAR(east, want.east, kMm);
    EXPECT_NEAR(element.GetEndDirection().Degrees(), want.direction, 1e-9);
}

} // namespace

TEST(MathAngle, UndefinedComponentsAndUnits) {
    CMathAngle angle;
    EXPECT_TRUE(angle.IsUndefined());
    angle.SetFromComponents(1.0, 0.0);
    EXPECT_EQ(angle.Degrees(), 90.0);
    angle.SetFromComponents(-1.0, -1.0);
    EXPECT_DOUBLE_EQ(angle.Degrees(), 225.0);
    angle.SetFromComponents(0.0, 0.0);
    EXPECT_TRUE(angle.IsUndefined());
    angle.SetValue(kPi);
    EXPECT_DOUBLE_EQ(angle.Degrees(), 180.0);
    EXPECT_DOUBLE_EQ(angle.Radians(), kPi);
    EXPECT_NEAR(angle.Cos(), -1.0, 1e-15);
    EXPECT_EQ(math_normalise_angle(-90.0), 270.0);
    EXPECT_EQ(math_normalise_angle(720.0), 0.0);
}

TEST(MathSpiralSeries, SettlesOrGivesNothing) {
    double x = 1.0, y = 1.0;
    ASSERT_TRUE(zul_math::SpiralDeltas(0.0, 100.0, 1e-5, x, y));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    // theta = u^2 / b = 3.5 still settles, 4 no longer does.
    ASSERT_TRUE(zul_math::SpiralDeltas(100.0, 10000.0 / 3.5, 1e-5, x, y));
    EXPECT_NEAR(x, 30.284, 5e-4);
    EXPECT_NEAR(y, 46.907, 5e-4);
    EXPECT_FALSE(zul_math::SpiralDeltas(100.0, 10000.0 / 4.0, 1e-5, x, y));
    EXPECT_TRUE(std::isnan(x));
    EXPECT_TRUE(std::isnan(y));
}

TEST(MathPlanElements, Straight) {
    CMathAlntHeSegment segment;
    EXPECT_EQ(segment.GetKind(), MATH_HE_SEGMENT);
    EXPECT_FALSE(segment.SetFromPoints(5.0, 5.0, 5.0, 5.0));
    ASSERT_TRUE(segment.SetFromPoints(10.0, 20.0, 13.0, 24.0));
    EXPECT_EQ(segment.GetLength(), 5.0);
    EXPECT_NEAR(segment.GetStartDirection().Degrees(), std::atan2(4.0, 3.0) * 180.0 / kPi, 1e-12);
    ExpectEnd(segment, {13.0, 24.0, std::atan2(4.0, 3.0) * 180.0 / kPi});
    EXPECT_FALSE(segment.IsClockwise());
    EXPECT_EQ(segment.GetDeflection(), 0.0);
    double n, e;
    EXPECT_FALSE(segment.GetPI(n, e));
    EXPECT_FALSE(segment.SetLength(-1.0));
    EXPECT_EQ(segment.GetLength(), 5.0);
}

TEST(MathPlanElements, ArcsBothWays) {
    struct Case {
        bool clockwise;
        double radius, centreEast, endEast, endDirection, deflection;
    };
    const Case cases[] = {
        {true, 100.0, 100.0, 100.0, 90.0, 90.0},
        {false, -100.0, -100.0, -100.0, 270.0, -90.0},
    };
    for (const auto& c : cases) {
        CMathAlntHeArc arc;
        ASSERT_TRUE(arc.Set(100.0 * kPi / 2.0, -c.radius, c.clockwise)); // the flag gives the sense
        EXPECT_EQ(arc.GetKind(), MATH_HE_ARC);
        EXPECT_EQ(arc.GetRadius(), c.radius);
        EXPECT_EQ(arc.IsClockwise(), c.clockwise);
        ExpectEnd(arc, {100.0, c.endEast, c.endDirection});
        EXPECT_NEAR(arc.GetDeflection(), c.deflection, 1e-12);
        double n, e;
        ASSERT_TRUE(arc.GetCentre(n, e));
        EXPECT_NEAR(n, 0.0, 1e-12);
        EXPECT_NEAR(e, c.centreEast, 1e-12);
        ASSERT_TRUE(arc.GetPI(n, e));
        EXPECT_NEAR(n, 100.0, 1e-9);
        EXPECT_NEAR(e, 0.0, 1e-9);
    }
}

TEST(MathPlanElements, ArcFromAStartAcrossNorth) {
    CMathAlntHeArc arc;
    ASSERT_TRUE(arc.Set(50.0 * kPi / 9.0, 50.0, true)); // 20 degrees
    ASSERT_TRUE(arc.SetStart(1000.0, 500.0, 350.0));
    EXPECT_NEAR(arc.GetEndDirection().Degrees(), 10.0, 1e-9);
    EXPECT_NEAR(arc.GetDeflection(), 20.0, 1e-12);
    double n, e;
    ASSERT_TRUE(arc.GetCentre(n, e));
    EXPECT_NEAR(n, 1000.0 + 50.0 * std::sin(10.0 * kPi / 180.0), 1e-9);
    EXPECT_NEAR(e, 500.0 + 50.0 * std::cos(10.0 * kPi / 180.0), 1e-9);
    double endN, endE;
    ASSERT_TRUE(arc.Solve(endN, endE));
    EXPECT_NEAR(std::hypot(endN - n, endE - e), 50.0, 1e-9);
}

TEST(MathPlanElements, ArcsWithoutAPI) {
    double n, e;
    CMathAlntHeArc arc;
    EXPECT_FALSE(arc.Solve(n, e)); // no shape yet
    EXPECT_TRUE(std::isnan(arc.GetRadius()));
    EXPECT_TRUE(arc.GetEndDirection().IsUndefined());
    for (double degrees : {180.0, 270.0}) {
        ASSERT_TRUE(arc.Set(100.0 * kPi * degrees / 180.0, 100.0, true));
        EXPECT_FALSE(arc.GetPI(n, e)) << degrees;
    }
}

TEST(MathPlanElements, RefusedShapesChangeNothing) {
    CMathAlntHeArc arc;
    ASSERT_TRUE(arc.Set(10.0, 100.0, true));
    const double nan = std::nan("");
    EXPECT_FALSE(arc.Set(10.0, 0.0, true));
    EXPECT_FALSE(arc.Set(0.0, 100.0, true));
    EXPECT_FALSE(arc.Set(nan, 100.0, true));
    EXPECT_FALSE(arc.Set(10.0, INFINITY, true));
    EXPECT_FALSE(arc.SetStart(nan, 0.0, 0.0));
    EXPECT_EQ(arc.GetRadius(), 100.0);
    EXPECT_EQ(arc.GetLength(), 10.0);

    CMathAlntHeSpiral spiral;
    EXPECT_FALSE(spiral.SetRadii(50.0, 100.0, -100.0, true)); // equal radii make an arc
    EXPECT_FALSE(spiral.SetArc(50.0, 0.0, true, true));
    EXPECT_FALSE(spiral.SetArc(-50.0, 100.0, true, true));
    // Four radians from the straight: beyond what the series reaches.
    EXPECT_FALSE(spiral.SetArc(800.0, 100.0, true, true));
    double n, e;
    EXPECT_FALSE(spiral.Solve(n, e));
}

TEST(MathPlanElements, SpiralsFromAndToStraights) {
    struct Case {
        const char* name;
        double startNorth, startEast, startDirection;
        bool clockwise, fromStraight;
        TEnd end;
        double startRadius, endRadius;
    };
    const double entryEnd = 0.25 * 180.0 / kPi;
    const double nan = std::nan("");
    const Case cases[] = {
        {"entry right", 0.0, 0.0, 0.0, true, true, {49.68840292147927, 4.148102426854738, entryEnd}, nan, 100.0},
        {"entry left",
         0.0,
         0.0,
         0.0,
         false,
         true,
         {49.68840292147927, -4.148102426854738, 360.0 - entryEnd},
         nan,
         -100.0},
        {"exit right",
         49.68840292147927,
         4.148102426854738,
         entryEnd,
         true,
         false,
         {95.28278509373253, 24.329689405124775, 0.5 * 180.0 / kPi},
         100.0,
         nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMathAlntHeSpiral spiral;
        ASSERT_TRUE(spiral.SetArc(50.0, 100.0, c.clockwise, c.fromStraight));
        ASSERT_TRUE(spiral.SetStart(c.startNorth, c.startEast, c.startDirection));
        EXPECT_EQ(spiral.GetKind(), MATH_HE_SPIRAL);
        ExpectEnd(spiral, c.end);
        EXPECT_EQ(spiral.IsClockwise(), c.clockwise);
        EXPECT_EQ(spiral.IsStartStraight(), c.fromStraight);
        EXPECT_EQ(spiral.IsEndStraight(), !c.fromStraight);
        EXPECT_EQ(std::isnan(spiral.GetStartRadius()), std::isnan(c.startRadius));
        EXPECT_EQ(std::isnan(spiral.GetEndRadius()), std::isnan(c.endRadius));
        if (!std::isnan(c.startRadius)) {
            EXPECT_DOUBLE_EQ(spiral.GetStartRadius(), c.startRadius);
        }
        if (!std::isnan(c.endRadius)) {
            EXPECT_DOUBLE_EQ(spiral.GetEndRadius(), c.endRadius);
        }
        EXPECT_DOUBLE_EQ(spiral.GetParameter(), std::sqrt(5000.0));
        EXPECT_NEAR(spiral.GetDeflection(), (c.clockwise ? entryEnd : -entryEnd), 1e-12);
    }
}

TEST(MathPlanElements, SpiralBetweenRadiiAndItsPI) {
    CMathAlntHeSpiral spiral;
    ASSERT_TRUE(spiral.SetRadii(50.0, -200.0, 100.0, true));
    ASSERT_TRUE(spiral.SetStart(1000.0, 2000.0, 30.0));
    ExpectEnd(spiral, {1038.3282418613876, 2031.6476260823567, 51.48591731740587});
    EXPECT_DOUBLE_EQ(spiral.GetStartRadius(), 200.0);
    EXPECT_DOUBLE_EQ(spiral.GetEndRadius(), 100.0);
    EXPECT_DOUBLE_EQ(spiral.GetParameter(), 100.0);
    EXPECT_NEAR(spiral.GetDeflection(), 0.375 * 180.0 / kPi, 1e-12);
    double n, e;
    ASSERT_TRUE(spiral.GetPI(n, e));
    EXPECT_NEAR(n, 1024.3132626038578, kMm);
    EXPECT_NEAR(e, 2014.0372687092154, kMm);

    // Counter-clockwise, opening from radius 100 to 300, across north.
    ASSERT_TRUE(spiral.SetRadii(40.0, 100.0, 300.0, false));
    ASSERT_TRUE(spiral.SetStart(0.0, 0.0, 350.0));
    ExpectEnd(spiral, {37.72632389334427, -12.927050463441383, 334.72112546317805});
    EXPECT_DOUBLE_EQ(spiral.GetEndRadius(), -300.0);
}
