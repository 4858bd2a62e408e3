// Road parts of the math library: elements inserted by position, and the order and
// equality of template placements.
#include "mathlib/zul_mathalignment.h"
#include "mathlib/zul_mathroad.h"

#include <gtest/gtest.h>

namespace {
struct Placement : CMathCrossSectTemplLink {
    Placement(double c, int r) : chainage(c), right(r) {}
    double getChainage() const override { return chainage; }
    int getIsRight() const override { return right; }
    double chainage;
    int right;
};

CMathAlntHeSegment Straight(double length) {
    CMathAlntHeSegment s;
    EXPECT_TRUE(s.SetLength(length));
    return s;
}
} // namespace

TEST(MathRoadParts, ElementsGoInBeforeTheirIndex) {
    CMathRoadHal hal;
    const struct {
        int index;
        double length;
        bool ok;
    } inserts[] = {{0, 2.0, true}, {0, 1.0, true}, {9, 4.0, true}, {2, 3.0, true}, {-1, 5.0, false}};
    for (const auto& c : inserts) EXPECT_EQ(hal.InsertElement(c.index, Straight(c.length)), c.ok) << c.index;
    ASSERT_EQ(hal.GetElementCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hal.GetElement(i)->GetLength(), i + 1.0) << i;
    EXPECT_NEAR(hal.GetLength(), 10.0, 1e-9) << "the alignment was solved again";

    CMathRoadVal val;
    CMathVerticalElement grade;
    ASSERT_TRUE(grade.SetGradeLine(10.0, 0.02));
    EXPECT_TRUE(val.InsertElement(0, grade));
    EXPECT_FALSE(val.InsertElement(-2, grade));
    EXPECT_EQ(val.GetElementCount(), 1);
}

TEST(MathRoadParts, PlacementsOrderByChainageThenLeftBeforeRight) {
    const struct {
        Placement a, b;
        bool before, equal;
    } cases[] = {
        {{10.0, 0}, {20.0, 0}, true, false},  {{20.0, 0}, {10.0, 1}, false, false},
        {{10.0, 0}, {10.0, 1}, true, false},  {{10.0, 1}, {10.0, 0}, false, false},
        {{10.0, 1}, {10.0, 1}, false, true},  {{10.0, 1}, {10.0 + 1e-13, 1}, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.IsBefore(c.b), c.before) << c.a.chainage << "/" << c.b.chainage;
        EXPECT_EQ(c.a.IsEqual(c.b), c.equal) << c.a.chainage << "/" << c.b.chainage;
    }
}

TEST(MathRoadParts, ARoadStartsWithoutPartsAndUnsetCorridors) {
    struct Road : CMathRoad {};
    Road road;
    EXPECT_EQ(road.GetHal(), nullptr);
    EXPECT_EQ(road.GetStationingInterval(), 100.0);
    EXPECT_FALSE(road.HasCorridorLeftOffset());
    road.SetCorridorLeftOffset(0.0);
    EXPECT_TRUE(road.HasCorridorLeftOffset());
    EXPECT_FALSE(road.HasCorridorRightOffset());
}
