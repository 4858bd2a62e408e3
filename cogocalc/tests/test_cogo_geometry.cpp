#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cogocalc/CogoCalculator.h"

namespace {
constexpr double kPi = std::numbers::pi;
TCoords P(double n, double e, double h = 0.0) { return TCoords{{n, e, h}, TCoords::HasAll}; }

void ExpectReset(const TPointPairResult& r) {
    for (const TCoords* p : {&r.firstPoint, &r.secondPoint}) {
        EXPECT_TRUE(std::isnan(p->c[0]) && std::isnan(p->c[1]) && std::isnan(p->c[2]));
        EXPECT_EQ(7u, p->flags);
    }
    EXPECT_TRUE(std::isnan(r.azimuth) && std::isnan(r.distance));
}
} // namespace

TEST(CogoTwoLines, ModesAndRefusals) {
    // Line 1 north through the origin, line 2 east through (5, -3).
    const TTwoLineInput base{P(0, 0, 1), 0.0, P(5, -3, 2), kPi / 2, 1};
    struct Case {
        int lineMode;
        ECogoStatus status;
        TCoords first, second;
        double distance;
    } cases[] = {
        {1, COGO_Success, P(5, 0, 1), P(5, -3, 2), 3.0},  // crossing, then line 2's point
        {2, COGO_Success, P(0, 0, 1), P(5, 0, 2), 5.0},   // line 1's point, then the crossing
        {3, COGO_Success, P(4, -4, 1), P(5, 0, 2), std::sqrt(17.0)}, // each point's foot on the other line
        {0, COGO_TwoLineRefused2, kUnsetCoords, kUnsetCoords, kUnsetDouble},
        {4, COGO_TwoLineRefused2, kUnsetCoords, kUnsetCoords, kUnsetDouble},
    };
    for (const Case& c : cases) {
        TTwoLineInput in = base;
        in.lineMode = c.lineMode;
        if (c.lineMode == 3) in.secondAzimuth = kPi / 4;
        TPointPairResult r{P(9, 9), P(9, 9), 1.0, 1.0};
        const ECogoStatus status = CCogoCalculator().TwoLineSolution(in, r);
        EXPECT_EQ(c.status, status) << c.lineMode;
        if (c.status != COGO_Success) {
            ExpectReset(r);
            continue;
        }
        EXPECT_EQ(c.first, r.firstPoint) << c.lineMode;
        EXPECT_EQ(c.second, r.secondPoint) << c.lineMode;
        EXPECT_NEAR(c.distance, r.distance, 1e-12);
    }
    TTwoLineInput parallel = base;
    parallel.secondAzimuth = kPi;
    TPointPairResult r;
    EXPECT_EQ(COGO_NoSolution, CCogoCalculator().TwoLineSolution(parallel, r));
    ExpectReset(r);
    // Points that fall together have no azimuth between them.
    TTwoLineInput meeting{P(0, 0), 0.0, P(0, 0), 1.0, 3};
    EXPECT_EQ(COGO_Failure, CCogoCalculator().TwoLineSolution(meeting, r));
    ExpectReset(r);
    TTwoLineInput undefined = base;
    undefined.firstAzimuth = kUnsetDouble;
    EXPECT_EQ(COGO_TwoLineRefused1, CCogoCalculator().TwoLineSolution(undefined, r));
}

TEST(CogoPointGeometry, ThinSolutions) {
    CCogoCalculator calc;
    TPointDelta foot;
    ASSERT_EQ(COGO_Success, calc.ThreePointSolution({P(0, 0, 0), P(10, 0, 10), P(4, 3)}, foot));
    EXPECT_NEAR(4.0, foot.north, 1e-12);
    EXPECT_NEAR(0.0, foot.east, 1e-12);
    EXPECT_NEAR(4.0, foot.height, 1e-12);

    TPointDelta crossing;
    ASSERT_EQ(COGO_Success, calc.FourPointSolution({P(0, 0, 0), P(10, 0, 0), P(5, -5), P(5, 5), 2.0}, crossing));
    EXPECT_NEAR(5.0, crossing.north, 1e-12);
    EXPECT_NEAR(2.0, crossing.east, 1e-12);

    const TFourPointsAndTwoValues pair{P(0, 0), P(10, 0), P(5, -5), P(5, 5), 2.0, 1.0};
    TThreeValues three;
    ASSERT_EQ(COGO_Success, calc.FourPointThreeValues(pair, three));
    EXPECT_NEAR(4.0, three.value1, 1e-12);
    EXPECT_NEAR(4.0, three.value2, 1e-12);
    EXPECT_NEAR(2.0, three.value3, 1e-12);
    TDoublePair two;
    ASSERT_EQ(COGO_Success, calc.FourPointTwoValues(pair, two));
    EXPECT_EQ(three.value1, two.first);
    EXPECT_EQ(three.value3, two.second);

    TDoublePair untouched;
    EXPECT_EQ(COGO_Failure, calc.FourPointTwoValues({P(0, 0), P(10, 0), P(0, 5), P(10, 5), 0.0, 0.0}, untouched));
    EXPECT_TRUE(std::isnan(untouched.first));
    EXPECT_EQ(COGO_Failure, calc.TwoPointCheck({P(1, 1), P(1, 1)}, untouched));
    ASSERT_EQ(COGO_Success, calc.TwoPointCheck({P(0, 0), P(0, -2)}, untouched));
    EXPECT_NEAR(2.0, untouched.first, 1e-12);
    EXPECT_NEAR(3 * kPi / 2, untouched.second, 1e-12);
}

TEST(CogoPointGeometry, CheckThreePointsPassesTheThirdBeforeTheSecond) {
    struct Case {
        TThreePoints in;
        int check;
        ECogoStatus status;
    } cases[] = {
        {{P(0, 0), P(10, 0), P(5, 0)}, 0, COGO_Success},
        {{P(0, 0), P(10, 0), P(5, 0)}, 1, COGO_Failure}, // one line
        {{P(0, 0), P(10, 0), P(5, 1)}, 1, COGO_Success},
        {{P(0, 0), P(0, 0), P(5, 1)}, 0, COGO_Failure},
        {{P(0, 0), P(10, 0), kUnsetCoords}, 0, COGO_Failure},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, CCogoCalculator().CheckThreePoints(c.in, c.check));
}

TEST(CogoRecords, MathLibraryHoldersCopy) {
    const TTwoLineDefinitions definitions;
    EXPECT_TRUE(definitions.first.direction1.IsUndefined());
    EXPECT_EQ(0, definitions.second.option);
    TVerticalAlignmentHolder vertical;
    TVerticalAlignmentHolder verticalCopy = vertical;
    (void)verticalCopy;
    const TPointsAndValues values;
    EXPECT_TRUE(std::isnan(values.value11));
    EXPECT_EQ(7u, values.point4.flags);
}
