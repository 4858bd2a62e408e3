#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../xchg_test_util.h"
#include "mathlib/zul_mathalign.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"

// Exchange points are (x east, y north); the math library works in north and east.
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMm = 1e-6;

void ExpectPoint(TIEPlanElement<4, 7>& e, int index, double x, double y) {
    EXPECT_NEAR(e.GetPoint(index)->x, x, kMm) << "point " << index;
    EXPECT_NEAR(e.GetPoint(index)->y, y, kMm) << "point " << index;
}

// A quarter circle of radius 100 from (0, 0) heading north.
CMathAlntHeArc QuarterArc(bool clockwise) {
    CMathAlntHeArc arc;
    EXPECT_TRUE(arc.Set(50.0 * kPi, 100.0, clockwise));
    return arc;
}

} // namespace

TEST(FromGeometry, LineFromAStraight) {
    CMathAlntHeSegment straight;
    ASSERT_TRUE(straight.SetFromPoints(100.0, 200.0, 103.0, 204.0));
    CIELine* line = nullptr;
    ASSERT_TRUE(CIELine::FromGeometry(straight, 10.0, 15.0, line));
    std::unique_ptr<CIELine> owned(line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPoint(0)->x, 200.0);
    EXPECT_EQ(line->GetPoint(0)->y, 100.0);
    EXPECT_NEAR(line->GetPoint(1)->x, 204.0, 1e-12);
    EXPECT_NEAR(line->GetPoint(1)->y, 103.0, 1e-12);
    EXPECT_NEAR(line->GetValue(0), std::atan2(4.0, 3.0) * 180.0 / kPi, 1e-12);
    EXPECT_TRUE(line->IsDirectionSet());
    EXPECT_EQ(line->GetValue(1), 5.0);
    EXPECT_EQ(line->GetValue(2), 10.0);
    EXPECT_EQ(line->GetValue(3), 15.0);
}

TEST(FromGeometry, CurvesKeepTheRadiusPositiveAndTheSenseInTheFlag) {
    struct Case {
        bool clockwise;
        double endX, centreX, endDirection, delta;
    };
    const Case cases[] = {
        {true, 100.0, 100.0, 90.0, 90.0},
        {false, -100.0, -100.0, 270.0, -90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clockwise ? "clockwise" : "counter-clockwise");
        CIECurve* curve = nullptr;
        ASSERT_TRUE(CIECurve::FromGeometry(QuarterArc(c.clockwise), 0.0, 50.0 * kPi, curve));
        std::unique_ptr<CIECurve> owned(curve);
        EXPECT_EQ(curve->GetCurveType(), 0);
        EXPECT_EQ(curve->IsRotationClockwise(), c.clockwise);
        EXPECT_EQ(curve->GetValue(1), 100.0);
        EXPECT_DOUBLE_EQ(curve->GetValue(0), 50.0 * kPi);
        EXPECT_NEAR(curve->GetValue(2), c.endDirection, 1e-9);
        EXPECT_EQ(curve->GetValue(3), 0.0);
        EXPECT_EQ(curve->GetValue(4), 0.0);
        EXPECT_DOUBLE_EQ(curve->GetValue(5), 50.0 * kPi);
        EXPECT_NEAR(curve->GetValue(6), c.delta, 1e-9);
        ExpectPoint(*curve, 0, 0.0, 0.0);
        ExpectPoint(*curve, 1, c.centreX, 0.0);
        ExpectPoint(*curve, 2, c.endX, 100.0);
        ExpectPoint(*curve, 3, 0.0, 100.0);
    }
}

TEST(FromGeometry, CurveAcrossNorthKeepsItsOwnTurn) {
    CMathAlntHeArc arc;
    ASSERT_TRUE(arc.Set(50.0 * kPi / 9.0, 50.0, true)); // 20 degrees
    ASSERT_TRUE(arc.SetStart(1000.0, 500.0, 350.0));
    CIECurve* curve = nullptr;
    ASSERT_TRUE(CIECurve::FromGeometry(arc, 0.0, 1.0, curve));
    std::unique_ptr<CIECurve> owned(curve);
    EXPECT_NEAR(curve->GetValue(3), 350.0, 1e-9);
    EXPECT_NEAR(curve->GetValue(2), 10.0, 1e-9);
    EXPECT_NEAR(curve->GetValue(6), 20.0, 1e-9);
}

TEST(FromGeometry, AnExistingCurveIsResetFirst) {
    auto owned = std::make_unique<CIECurve>();
    CIECurve* curve = owned.get();
    ASSERT_TRUE(CIECurve::FromGeometry(QuarterArc(true), 0.0, 10.0, curve));
    ExpectPoint(*curve, 3, 0.0, 100.0);
    curve->SetCurveType(1);
    curve->SetDirectionUndefined();

    // Three quarters of a circle: its tangents meet behind it, so it has no PI.
    CMathAlntHeArc loop;
    ASSERT_TRUE(loop.Set(150.0 * kPi, 100.0, false));
    ASSERT_TRUE(CIECurve::FromGeometry(loop, 20.0, 30.0, curve));
    EXPECT_EQ(curve, owned.get());
    EXPECT_EQ(curve->GetPoint(3)->x, 0.0);
    EXPECT_EQ(curve->GetPoint(3)->y, 0.0);
    EXPECT_EQ(curve->GetCurveType(), 0);
    EXPECT_FALSE(curve->IsDirectionUndefined());
    EXPECT_FALSE(curve->IsRotationClockwise());
    EXPECT_EQ(curve->GetValue(4), 20.0);
    ExpectPoint(*curve, 2, -100.0, -100.0);
    EXPECT_NEAR(curve->GetValue(6), -270.0, 1e-9);
}

TEST(FromGeometry, Spirals) {
    struct Case {
        const char* name;
        bool clockwise, fromStraight;
        double startDirection;
        double startX, startY, endX, endY, piX, piY;
        double startRadius, endRadius, endDirection;
    };
    const double theta = 0.25 * 180.0 / kPi; // 50 / (2 * 100) radians
    const Case cases[] = {
        {"entry", true, true, 0.0, 500.0, 1000.0, 504.148102426854738, 1049.68840292147927, 500.0, 1033.443117356858096,
         0.0, 100.0, theta},
        // The same spiral run backwards, mirrored: from the radius to the straight.
        {"exit", false, false, 180.0 + theta, 504.148102426854738, 1049.68840292147927, 500.0, 1000.0, 500.0,
         1033.443117356858096, 100.0, 0.0, 180.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMathAlntHeSpiral geometry;
        ASSERT_TRUE(geometry.SetArc(50.0, 100.0, c.clockwise, c.fromStraight));
        ASSERT_TRUE(geometry.SetStart(c.startY, c.startX, c.startDirection));
        auto owned = std::make_unique<CIESpiral>();
        owned->SetSpiralType(5);
        owned->SetRotationClockwise(!c.clockwise);
        CIESpiral* spiral = owned.get();
        ASSERT_TRUE(CIESpiral::FromGeometry(geometry, 100.0, 150.0, spiral));
        EXPECT_EQ(spiral->GetSpiralType(), 2);
        EXPECT_EQ(spiral->IsRotationClockwise(), c.clockwise);
        EXPECT_EQ(spiral->GetValue(0), 50.0);
        EXPECT_DOUBLE_EQ(spiral->GetValue(1), c.startRadius);
        EXPECT_DOUBLE_EQ(spiral->GetValue(6), c.endRadius);
        EXPECT_NEAR(spiral->GetValue(2), c.endDirection, 1e-9);
        EXPECT_NEAR(spiral->GetValue(3), c.startDirection, 1e-9);
        EXPECT_EQ(spiral->GetValue(4), 100.0);
        EXPECT_EQ(spiral->GetValue(5), 150.0);
        EXPECT_DOUBLE_EQ(spiral->GetValue(7), std::sqrt(5000.0));
        const double points[3][2] = {{c.startX, c.startY}, {c.endX, c.endY}, {c.piX, c.piY}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(spiral->GetPoint(i)->x, points[i][0], kMm) << i;
            EXPECT_NEAR(spiral->GetPoint(i)->y, points[i][1], kMm) << i;
        }
    }
}

TEST(FromGeometry, GeometryWithoutAnEndPointChangesNothing) {
    const CMathAlntHeArc unset;
    auto owned = std::make_unique<CIECurve>();
    owned->SetValue(1, 42.0);
    CIECurve* curve = owned.get();
    CIECurve* none = nullptr;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(CIECurve::FromGeometry(unset, 0.0, 1.0, curve));
    EXPECT_FALSE(CIECurve::FromGeometry(unset, 0.0, 1.0, none));
    EXPECT_EQ(xchgtest::Checks(log, L"IEAlignmentPartsDictionary"), 2u);
    EXPECT_EQ(curve, owned.get());
    EXPECT_EQ(curve->GetValue(1), 42.0);
    EXPECT_EQ(none, nullptr);
    CIESpiral* spiral = nullptr;
    EXPECT_FALSE(CIESpiral::FromGeometry(CMathAlntHeSpiral(), 0.0, 1.0, spiral));
    EXPECT_EQ(spiral, nullptr);
}
