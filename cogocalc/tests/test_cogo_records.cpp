#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cogocalc/CogoCalculator.h"

namespace {
TCoords P(double n, double e, double h) { return TCoords{{n, e, h}, TCoords::HasAll}; }

void ExpectUnsetPoint(const TCoords& p) {
    for (double v : p.c) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        EXPECT_EQ(~uint64_t{0}, bits);
    }
    EXPECT_EQ(7u, p.flags);
}
} // namespace

TEST(CogoRecords, DefaultsAreTheUnsetMarkers) {
    TCoordsWithId withId;
    ExpectUnsetPoint(withId.coords);
    EXPECT_EQ(-1, withId.id);
    ExpectUnsetPoint(TCoordsHolder().coords);
    EXPECT_TRUE(std::isnan(TDoublePair().first) && std::isnan(TDoublePair().second));
    const TFigureCourse course;
    EXPECT_TRUE(course.isLine);
    EXPECT_TRUE(std::isnan(course.azimuth) && std::isnan(course.distance));
    EXPECT_EQ(3, course.elementKind);
    EXPECT_EQ(1.0, course.baseLength);
    const TFlaggedValues flagged;
    EXPECT_TRUE(flagged.flag1 && flagged.flag2 && flagged.flag3);
    EXPECT_EQ(-1, flagged.mode);
    const TInverseResult byValue(1.0, 2.0, 3.0, P(4, 5, 6), 7.0, 8.0);
    EXPECT_EQ(7.0, byValue.value7);
    EXPECT_EQ(8.0, byValue.value8);
    EXPECT_EQ(P(4, 5, 6), byValue.components);
}

TEST(CogoRecords, CopiesOwnTheirLists) {
    TCoordsList source{{P(1, 1, 1), P(2, 2, 2), P(3, 3, 3)}};
    TCoordsList copy = source;
    ASSERT_EQ(3u, copy.points.size());
    EXPECT_EQ(P(2, 2, 2), *std::next(copy.points.begin()));
    copy.points.clear();
    copy.points.push_back(P(9, 9, 9));
    EXPECT_EQ(3u, source.points.size());

    TInverseFanInput fan{P(0, 0, 0), {P(1, 0, 0), P(0, 1, 0)}};
    TInverseFanInput assigned;
    assigned = fan;
    assigned.to.clear();
    EXPECT_EQ(2u, fan.to.size());
}

TEST(CogoRecords, SelfAssignmentChangesNothing) {
    TCoordsWithIdList list{{{P(1, 2, 3), 5}, {P(4, 5, 6), 6}}};
    TCoordsWithIdList& alias = list;
    list = alias;
    ASSERT_EQ(2u, list.points.size());
    EXPECT_EQ(6, list.points.back().id);
    TRadiationInput radiation;
    radiation.angle = 1.5;
    TRadiationInput& same = radiation;
    radiation = same;
    EXPECT_EQ(1.5, radiation.angle);
}

TEST(CogoRecords, ACopiedInputLeavesTheCallersRecord) {
    TInverseFanInput fan{P(0, 0, 0), {P(1, 0, 0), P(0, 1, 0)}};
    std::list<TInverseResult> out{TInverseResult()};
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeInversesFromPoint(fan, out));
    EXPECT_EQ(2u, out.size());
    EXPECT_EQ(2u, fan.to.size());
}

TEST(CogoRecords, ComponentByIndex) {
    const TCoords p = P(1, 2, 3);
    EXPECT_EQ(1.0, CoordsComponent(p, 0));
    EXPECT_EQ(2.0, CoordsComponent(p, 1));
    EXPECT_EQ(3.0, CoordsComponent(p, 2));
    EXPECT_EQ(0.0, CoordsComponent(p, 3));
    EXPECT_EQ(0.0, CoordsComponent(p, -1));
}

TEST(CogoRecords, CalculatorLivesOnTheSharedHeap) {
    auto calculator = std::make_unique<CCogoCalculator>();
    TStationElevation out;
    EXPECT_EQ(COGO_Success, calculator->StraightGrade({0, 0, 1, 100, 0}, out));
    EXPECT_EQ(1.0, out.elevation);
}
