#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Helpers/CogoHelpers.h"
#include "cogocalc/CogoCalculator.h"

namespace {
constexpr double kPi = std::numbers::pi;
TCoords P(double n, double e, double h = 0.0) { return TCoords{{n, e, h}, TCoords::HasAll}; }
} // namespace

// ---- inverses ----

TEST(CogoInverse, APointToItselfHasNoAzimuth) {
    TInverseResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeInverse({P(5, 5, 1), P(5, 5, 1)}, r));
    EXPECT_TRUE(std::isnan(r.azimuth));
    EXPECT_TRUE(std::isnan(r.value7));
    EXPECT_EQ(0.0, r.value2);
    EXPECT_EQ(P(0, 0, 0), r.components);
}

TEST(CogoInverse, AzimuthDistancesAndComponents) {
    TInverseResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeInverse({P(0, 0, 0), P(-3, -4, 12)}, r));
    EXPECT_NEAR(kPi + std::atan2(4.0, 3.0), r.azimuth, 1e-12);
    EXPECT_NEAR(5.0, r.value2, 1e-12);
    EXPECT_NEAR(13.0, r.value3, 1e-12);
    EXPECT_NEAR(5.0, r.value8, 1e-12);
    EXPECT_EQ(P(-3, -4, 12), r.components);
}

TEST(CogoInverse, AFullTurnFromTheLibraryIsStoredAsZero) {
    CMathInverse inverse;
    inverse.values[0] = 360.0;
    const TInverseResult r = CogoOffsetHelper::BuildInverseResult(inverse, P(0, 0), P(1, 0));
    EXPECT_EQ(0.0, r.azimuth);
}

TEST(CogoInverse, CoincidenceTolerance) {
    TCoords noEast = P(0, 0);
    noEast.flags = TCoords::HasFirst | TCoords::HasThird;
    struct Case {
        TCoords a, b;
        bool coincide;
    } cases[] = {
        {P(0, 0), P(1e-9, 1e-9), true},
        {P(0, 0), P(3e-9, 3e-9), false},
        {P(0, 0), noEast, false},
        {kUnsetCoords, kUnsetCoords, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.coincide, CogoOffsetHelper::PointsCoincide(c.a, c.b));
}

TEST(CogoInverse, EllipsoidInverseAndItsFan) {
    const TEllipsoid grs80{6378137.0, 298.257222101};
    const double deg = kPi / 180.0;
    TEllipsoidInverseResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeEllipsoidInverse({P(0, 0, 10), P(0, 1 * deg, 30), grs80}, r));
    EXPECT_NEAR(kPi / 2, r.azimuth1, 1e-9);
    EXPECT_NEAR(111319.49, r.distance1, 0.01);
    EXPECT_NEAR(20.0, r.heightDifference, 1e-12);
    EXPECT_LT(r.meanScaleFactor, 1.0);
    EXPECT_GT(r.meanScaleFactor, 0.999995);

    std::list<TEllipsoidInverseResult> fan{TEllipsoidInverseResult()};
    EXPECT_EQ(COGO_Failure, CCogoCalculator().ComputeEllipsoidInversesFromPoint(
                                {P(0, 0), {P(0, 1 * deg), P(0, 2 * deg)}, TEllipsoid{}}, fan));
    EXPECT_TRUE(fan.empty());
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeEllipsoidInversesFromPoint(
                                {P(0, 0), {P(0, 1 * deg), P(1 * deg, 0)}, grs80}, fan));
    ASSERT_EQ(2u, fan.size());
    EXPECT_NEAR(0.0, fan.back().azimuth1, 1e-9);
}

TEST(CogoLine, StationAndOffsetOnALine) {
    TStationOffsetResult r;
    TLineOffsetInput in{P(3, 4, 5), P(0, 0, 0), P(10, 0, 0), kUnsetDouble, false, TEllipsoid{}};
    ASSERT_EQ(COGO_Success, CCogoCalculator().StationOffsetOnLine(in, r));
    EXPECT_NEAR(3.0, r.station, 1e-12);
    EXPECT_NEAR(4.0, r.offset, 1e-12);
    EXPECT_NEAR(5.0, r.heightDifference, 1e-12);
    EXPECT_NEAR(std::sqrt(41.0), r.slopeOffset, 1e-12);
    EXPECT_EQ(P(3, 0, 0), r.footPoint);
    EXPECT_NEAR(3 * kPi / 2, r.azimuthToFoot, 1e-12);
    // With a direction the line end is never read.
    in.lineDirection = 0.0;
    in.lineEnd = kUnsetCoords;
    TStationOffsetResult d;
    ASSERT_EQ(COGO_Success, CCogoCalculator().StationOffsetOnLine(in, d));
    EXPECT_NEAR(3.0, d.station, 1e-12);
    EXPECT_NEAR(4.0, d.offset, 1e-12);
}

TEST(CogoLine, IntersectionsOfDefinitions) {
    struct Case {
        TIntersectionInput in;
        ECogoStatus status;
        size_t count;
    } cases[] = {
        {{P(0, 0), kPi / 4, 0, P(10, 0), 3 * kPi / 4, 0}, COGO_Success, 1},
        {{P(0, 0), 5.0, 1, P(0, 8), 5.0, 1}, COGO_Success, 2},
        {{P(0, 0), 0.0, 0, P(0, 1), 0.0, 0}, COGO_Failure, 0},
    };
    for (const Case& c : cases) {
        std::list<TCoords> out{P(9, 9)};
        EXPECT_EQ(c.status, CCogoCalculator().IntersectDefinitions(c.in, out));
        EXPECT_EQ(c.count, out.size());
    }
    std::list<TCoords> out;
    CCogoCalculator().IntersectDefinitions(cases[0].in, out);
    EXPECT_EQ(P(5, 5, 0), out.front());
    CCogoCalculator().IntersectDefinitions(cases[1].in, out);
    EXPECT_EQ(P(-3, 4, 0), out.front());
    EXPECT_EQ(P(3, 4, 0), out.back());
}

// ---- corner angle ----

TEST(CogoCornerAngle, ClockwiseRightAngle) {
    TCornerAngleResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeCornerAngle({P(10, 0), P(0, 0), P(0, 10), false}, r));
    EXPECT_NEAR(kPi / 2, r.angleRight, 1e-12);
    EXPECT_NEAR(3 * kPi / 2, r.angleLeft, 1e-12);
    EXPECT_NEAR(3 * kPi / 2, r.deflection, 1e-12);
    EXPECT_NEAR(10.0, r.distance1, 1e-12);
    EXPECT_NEAR(kPi / 2, r.azimuth2, 1e-12);
}

TEST(CogoCornerAngle, CollinearAndUnusableLegs) {
    TCornerAngleResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeCornerAngle({P(-10, 0), P(0, 0), P(10, 0), false}, r));
    EXPECT_NEAR(kPi, r.angleRight, 1e-12);
    EXPECT_NEAR(0.0, r.deflection, 1e-12);
    TCornerAngleResult untouched;
    EXPECT_EQ(COGO_FirstLegUnusable, CCogoCalculator().ComputeCornerAngle({P(0, 0), P(0, 0), P(10, 0), false}, untouched));
    EXPECT_EQ(COGO_SecondLegUnusable, CCogoCalculator().ComputeCornerAngle({P(5, 0), P(0, 0), P(0, 0), false}, untouched));
    EXPECT_EQ(COGO_FirstLegUnusable,
              CCogoCalculator().ComputeCornerAngle({kUnsetCoords, P(0, 0), P(0, 10), false}, untouched));
    EXPECT_TRUE(std::isnan(untouched.angleRight));
    // A bad ellipsoid fails the leg's inverse, whose status comes back.
    EXPECT_EQ(COGO_Failure, CCogoCalculator().ComputeCornerAngle({P(0.1, 0), P(0, 0), P(0, 0.1), true, -1, 0}, untouched));
}

// ---- radiation ----

TEST(CogoRadiation, DirectionRules) {
    struct Case {
        int referenceKind;
        double referenceAzimuth;
        int angleKind;
        double angle, distance, north, east;
    } cases[] = {
        {1, 0.0, 1, kPi / 2, 10.0, 0.0, 10.0},    // reference + angle: east
        {1, 0.0, 3, 0.0, 10.0, -10.0, 0.0},       // plus half a turn: south
        {1, 0.0, 4, kPi / 2, 10.0, 0.0, 10.0},    // half a turn - angle: east
        {1, kPi, 2, kPi / 2, 10.0, 0.0, 10.0},    // reference - angle: east
        {1, 1.0, 1, kPi / 2, 1e-10, 0.0, 1e-10},  // no distance: the angle is the azimuth
        {0, 1.0, 1, kPi, 10.0, -10.0, 0.0},       // no reference
    };
    for (const Case& c : cases) {
        TRadiationInput in;
        in.occupied = P(0, 0, 1);
        in.referenceKind = c.referenceKind;
        in.referenceAzimuth = c.referenceAzimuth;
        in.angleKind = c.angleKind;
        in.angle = c.angle;
        in.distance = c.distance;
        in.verticalValue = 2.0;
        TCoordsHolder out;
        ASSERT_EQ(COGO_Success, CCogoCalculator().RadiateFromReference(in, out)) << c.angleKind;
        EXPECT_NEAR(c.north, out.coords.c[0], 1e-9) << c.angleKind;
        EXPECT_NEAR(c.east, out.coords.c[1], 1e-9) << c.angleKind;
        EXPECT_EQ(3.0, out.coords.c[2]);
    }
}

TEST(CogoRadiation, BacksightReferenceUnknownKindsAndTheBasicRadiation) {
    TRadiationInput in;
    in.occupied = P(0, 0);
    in.backsight = P(0, 5);
    in.referenceKind = 2;
    in.angleKind = 1;
    in.angle = kPi / 2;
    in.distance = 2.0;
    TCoordsHolder out;
    ASSERT_EQ(COGO_Success, CCogoCalculator().RadiateFromReference(in, out));
    EXPECT_NEAR(-2.0, out.coords.c[0], 1e-12);
    EXPECT_NEAR(0.0, out.coords.c[1], 1e-12);
    for (auto [referenceKind, angleKind] : {std::pair{3, 1}, std::pair{1, 5}}) {
        TRadiationInput bad = in;
        bad.referenceKind = referenceKind;
        bad.angleKind = angleKind;
        bad.referenceAzimuth = 0.0;
        TCoordsHolder untouched;
        EXPECT_EQ(COGO_Failure, CCogoCalculator().RadiateFromReference(bad, untouched));
        EXPECT_TRUE(std::isnan(untouched.coords.c[0]));
    }
    TCoordsHolder basic;
    ASSERT_EQ(COGO_Success, CCogoCalculator().Radiate({P(1, 1, 1), kPi / 4, kPi / 4, 3.0, kUnsetDouble, false, {}}, basic));
    EXPECT_NEAR(1.0, basic.coords.c[0], 1e-12);
    EXPECT_NEAR(4.0, basic.coords.c[1], 1e-12);
    EXPECT_EQ(COGO_Failure, CCogoCalculator().Radiate({P(1, 1, 1), kPi / 4, kUnsetDouble, 3.0, 0.0, false, {}}, basic));
}

TEST(CogoRadiation, CheckTheRecord) {
    TRadiationInput good;
    good.occupied = P(0, 0);
    good.angle = 0.5;
    good.distance = 3.0;
    EXPECT_EQ(COGO_Success, CCogoCalculator().CheckRadiation(good, 0));
    TRadiationInput noDistance = good;
    noDistance.distance = kUnsetDouble;
    EXPECT_EQ(COGO_Failure, CCogoCalculator().CheckRadiation(noDistance, 0));
    TRadiationInput badEllipsoid = good;
    badEllipsoid.ellipsoid = TEllipsoid{6378137.0, 0.5};
    EXPECT_EQ(COGO_Failure, CCogoCalculator().CheckRadiation(badEllipsoid, 0));
}

// ---- straight grade ----

TEST(CogoStraightGrade, ElevationsAndStations) {
    struct Case {
        TStraightGradeInput in;
        ECogoStatus status;
        double station, elevation;
    } cases[] = {
        {{100.0, 50.0, 150.0, 2.0, 0}, COGO_Success, 150.0, 51.0},
        {{100.0, 50.0, 48.0, -4.0, 1}, COGO_Success, 150.0, 48.0},
        {{100.0, 50.0, 100.0, 3.0, 0}, COGO_Success, 100.0, 50.0},
        // A level grade never reaches another elevation: refused, output untouched.
        {{100.0, 50.0, 48.0, 0.0, 1}, COGO_InvalidInput, kUnsetDouble, kUnsetDouble},
        {{100.0, 50.0, 48.0, 1.0, 2}, COGO_Failure, kUnsetDouble, kUnsetDouble},
        {{kUnsetDouble, 50.0, 48.0, 1.0, 0}, COGO_InvalidInput, kUnsetDouble, kUnsetDouble},
    };
    for (const Case& c : cases) {
        TStationElevation out;
        EXPECT_EQ(c.status, CCogoCalculator().StraightGrade(c.in, out));
        if (std::isnan(c.station)) {
            EXPECT_TRUE(std::isnan(out.station) && std::isnan(out.elevation));
        } else {
            EXPECT_NEAR(c.station, out.station, 1e-12);
            EXPECT_NEAR(c.elevation, out.elevation, 1e-12);
        }
    }
}

TEST(CogoGeometry, CoordinateDifference) {
    TPointDelta d;
    ASSERT_EQ(COGO_Success, CCogoCalculator().CoordinateDifference(P(10, 20, 30), P(1, 2, 3), d));
    EXPECT_EQ(9.0, d.north);
    EXPECT_EQ(18.0, d.east);
    EXPECT_EQ(27.0, d.height);
}

// ---- triangles ----

TEST(CogoTriangle, SolvedTriangles) {
    std::list<TTriangleResult> out;
    ASSERT_EQ(COGO_Success, CCogoCalculator().SolveSideSideSide({3, 4, 5}, out));
    ASSERT_EQ(1u, out.size());
    EXPECT_NEAR(kPi / 2, out.front().angleC, 1e-12);
    EXPECT_NEAR(6.0, out.front().area, 1e-12);

    ASSERT_EQ(COGO_Success, CCogoCalculator().SolveSideSideSide({1, 1, 2}, out));
    EXPECT_EQ(kPi, out.front().angleC);
    EXPECT_NEAR(0.0, out.front().area, 1e-15);

    ASSERT_EQ(COGO_Success, CCogoCalculator().SolveSideAngleSide({1, kPi / 3, 1}, out));
    EXPECT_NEAR(1.0, out.front().sideA, 1e-12);
    EXPECT_NEAR(kPi / 3, out.front().angleB, 1e-12);
    EXPECT_NEAR(kPi / 3, out.front().angleC, 1e-12);

    ASSERT_EQ(COGO_Success, CCogoCalculator().SolveSideSideAngle({1.5, 2, kPi / 6}, out));
    EXPECT_EQ(2u, out.size());
    ASSERT_EQ(COGO_Success, CCogoCalculator().SolveSideSideAngle({1, 2, kPi / 6}, out));
    EXPECT_EQ(2u, out.size());
    EXPECT_NEAR(kPi / 3, out.front().angleB, 1e-7);
    EXPECT_EQ(COGO_NoSolution, CCogoCalculator().SolveSideSideAngle({0.5, 2, kPi / 6}, out));
    EXPECT_TRUE(out.empty());

    ASSERT_EQ(COGO_Success, CCogoCalculator().SolveAngleSideAngle({kPi / 3, 1, kPi / 3}, out));
    EXPECT_NEAR(1.0, out.front().sideB, 1e-12);
    EXPECT_NEAR(1.0, out.front().sideC, 1e-12);
    ASSERT_EQ(COGO_Success, CCogoCalculator().SolveAngleAngleSide({kPi / 2, kPi / 6, 2}, out));
    EXPECT_NEAR(1.0, out.front().sideC, 1e-12);
    EXPECT_NEAR(std::sqrt(3.0), out.front().sideB, 1e-12);
}

TEST(CogoTriangle, ImpossibleAndDegenerateInput) {
    const std::list<TTriangleResult> before{TTriangleResult{1, 2, 3, 4, 5, 6, 7}};
    struct Case {
        ECogoStatus (CCogoCalculator::*solve)(const TTriangleInput&, std::list<TTriangleResult>&);
        TTriangleInput in;
        bool untouched;
    } cases[] = {
        {&CCogoCalculator::SolveSideSideSide, {1, 1, 3}, false},
        // A side of 0 made 0/0, which passed the cosine check as NaN.
        {&CCogoCalculator::SolveSideSideSide, {0, 1, 1}, true},
        {&CCogoCalculator::SolveSideSideSide, {1, 0, 1}, true},
        {&CCogoCalculator::SolveSideAngleSide, {0, kPi / 3, 1}, true},
        {&CCogoCalculator::SolveSideAngleSide, {1, kPi / 3, 0}, true},
        {&CCogoCalculator::SolveSideAngleSide, {1, 0.0, 1}, false}, // closes onto a point
        {&CCogoCalculator::SolveAngleSideAngle, {kPi / 2, 1, kPi / 2}, false},
        {&CCogoCalculator::SolveAngleAngleSide, {kPi / 2, kPi / 2, 1}, false},
        {&CCogoCalculator::SolveSideSideAngle, {1, 2, 4.0}, false},
        {&CCogoCalculator::SolveSideSideAngle, {0, 2, 1.0}, false},
    };
    for (const Case& c : cases) {
        std::list<TTriangleResult> out = before;
        CCogoCalculator calculator;
        EXPECT_EQ(COGO_InvalidInput, (calculator.*c.solve)(c.in, out)) << c.in.first << " " << c.in.second;
        if (c.untouched) {
            ASSERT_EQ(1u, out.size());
            EXPECT_EQ(7.0, out.front().area);
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}
