#include <gtest/gtest.h>

#include <memory>

#include "tin_fixtures.h"

namespace {

// One triangle whose edge from point 0 (Z 10.2) to point 1 (Z 12.7) is the edge under test.
std::unique_ptr<CGeoTIN> Slope() {
    auto tin = std::make_unique<CGeoTIN>();
    AddAll(*tin, {{0, 0, 10.2}, {0, 2.5, 12.7}, {3, 0, 11.0}});
    EXPECT_EQ(tin->Triangulate(66, 0, 0, nullptr, nullptr), 1);
    return tin;
}

unsigned long EdgeBetween(const CGeoTIN& tin, uint32_t a, uint32_t b) {
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e)
        if ((tin.nthEdge(e).p1 == a && tin.nthEdge(e).p2 == b) || (tin.nthEdge(e).p1 == b && tin.nthEdge(e).p2 == a))
            return e;
    return GEOQT_NONE;
}

TEST(TinContours, IndexedAndPlainLevelsOnOneEdge) {
    struct Case {
        bool indexed;
        double base;
        std::vector<std::pair<short, double>> crossings; // index, elevation
    } cases[] = {
        {true, 10.0, {{1, 11.0}, {2, 12.0}}},
        {false, 10.2, {{0, 10.2}, {1, 11.2}, {2, 12.2}}},
    };
    for (const Case& c : cases) {
        auto tin = Slope();
        tin->BuildContours(1.0, 0.0, c.indexed);
        EXPECT_EQ(tin->ContoursNeedRebuilding(), 0);
        EXPECT_NEAR(tin->GetContourIndexElevation(0), c.base, 1e-12);
        const unsigned long e = EdgeBetween(*tin, 0, 1);
        ASSERT_EQ(tin->NumberOfContourPts(e), c.crossings.size());
        for (unsigned short k = 0; k < c.crossings.size(); ++k) {
            geo_nee p{};
            EXPECT_EQ(tin->GetContourPt(e, k, p), c.crossings[k].first);
            EXPECT_NEAR(p.elevation, c.crossings[k].second, 1e-9);
            // Along the edge, easting grows one unit per unit of rise.
            EXPECT_NEAR(p.east, c.crossings[k].second - 10.2, 1e-9);
            EXPECT_NEAR(p.north, 0.0, 1e-9);
        }
        geo_nee untouched{7, 7, 7};
        EXPECT_EQ(tin->GetContourPt(e, 9, untouched), -1);
        EXPECT_EQ(untouched.north, 7.0);
        EXPECT_EQ(tin->GetContourPt(99, 0, untouched), -1);
        EXPECT_EQ(tin->NumberOfContourPts(99), 0);
    }
}

TEST(TinContours, NextIndexAndRebuildRules) {
    auto tin = Slope();
    tin->BuildContours(1.0, 0.0, true);
    EXPECT_EQ(tin->GetNextContourIndex(9.0), 0);
    EXPECT_EQ(tin->GetNextContourIndex(12.5), 3);
    EXPECT_EQ(tin->GetNextContourIndex(12.0), 2);
    // The same interval and offset again: nothing is rebuilt.
    const unsigned long e = EdgeBetween(*tin, 0, 1);
    const ContourCrossing* before = tin->nthEdge(e).crossings;
    tin->BuildContours(1.0, 0.0, true);
    EXPECT_EQ(tin->nthEdge(e).crossings, before);

    tin->BuildContours(0.0005, 0.0, true);
    for (unsigned long i = 0; i < tin->NumberOfEdges(); ++i) EXPECT_EQ(tin->NumberOfContourPts(i), 0);
    EXPECT_NE(tin->ContoursNeedRebuilding(), 0);
}

TEST(TinContours, NegativeMinimumFloorsDownward) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, -2.5}, {0, 2, 1.0}, {2, 0, 0.0}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.BuildContours(1.0, 0.25, true);
    EXPECT_DOUBLE_EQ(tin.GetContourIndexElevation(0), -3.0 + 0.25);
}

TEST(TinContours, TooManyLevelsBuildNothingAndStayToBeBuilt) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 1, 40}, {1, 0, 20}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.BuildContours(0.001, 0.0, true); // 40,000 levels: more than 16-bit indices can hold
    unsigned long total = 0;
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) total += tin.NumberOfContourPts(e);
    EXPECT_EQ(total, 0u);
    EXPECT_NE(tin.ContoursNeedRebuilding(), 0);
    tin.BuildContours(0.002, 0.0, true); // 20,000 levels fit
    EXPECT_EQ(tin.ContoursNeedRebuilding(), 0);
    short highest = 0;
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e)
        for (unsigned short k = 0; k < tin.NumberOfContourPts(e); ++k) {
            geo_nee p;
            highest = std::max(highest, tin.GetContourPt(e, k, p));
        }
    EXPECT_EQ(highest, 20000);
}

TEST(TinContours, LowMemoryStopLeavesTheContoursMarkedForRebuilding) {
    auto tin = Slope();
    CGeoTIN::SetMemoryStatusQuery([]() -> uint64_t { return 1000; });
    tin->BuildContours(1.0, 0.0, true);
    CGeoTIN::SetMemoryStatusQuery(nullptr);
    unsigned long total = 0;
    for (unsigned long e = 0; e < tin->NumberOfEdges(); ++e) total += tin->NumberOfContourPts(e);
    EXPECT_EQ(total, 0u);
    EXPECT_NE(tin->ContoursNeedRebuilding(), 0);
    tin->BuildContours(1.0, 0.0, true);
    EXPECT_EQ(tin->ContoursNeedRebuilding(), 0);
    EXPECT_EQ(tin->NumberOfContourPts(EdgeBetween(*tin, 0, 1)), 2);
}

} // namespace
