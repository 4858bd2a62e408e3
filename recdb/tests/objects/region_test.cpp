// Boxes and the region conditions over the spatial index tables.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "recdb/objects/region.h"

using namespace zul::dbsdk;

namespace {

std::wstring text(const CZulString& s) { return s.c_str(); }

} // namespace

TEST(RegionCriteriaTest, FloatRegionsGiveTheirConditions) {
    struct Case {
        const char* name;
        TinLoadRegion region;
        bool intersects;
        bool withExcluded;
        TinLoadRegion excluded;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"plan, intersects", TinLoadRegion(10.f, 20.f, 5.f, 6.f), true, false, {},
         L"[MinC1]<=20 AND [MaxC1]>=10 AND [MinC2]<=6 AND [MaxC2]>=5"},
        {"plan, inside", TinLoadRegion(10.f, 20.f, 5.f, 6.f), false, false, {},
         L"[MinC1]>=10 AND [MaxC1]<=20 AND [MinC2]>=5 AND [MaxC2]<=6"},
        {"no bounds", TinLoadRegion(), true, false, {}, L""},
        {"heights only", TinLoadRegion(2.f, 3.f), false, false, {}, L"[MinC3]>=2 AND [MaxC3]<=3"},
        {"both groups", TinLoadRegion(0.f, 1.f, 2.f, 3.f, 4.f, 5.f), true, false, {},
         L"[MinC1]<=1 AND [MaxC1]>=0 AND [MinC2]<=3 AND [MaxC2]>=2 AND [MinC3]<=5 AND [MaxC3]>=4"},
        {"point", TinLoadRegion::atPoint(7, 8, 9, 1), true, false, {}, L"[MinC1]<=7 AND [MaxC1]>=7 AND [MinC2]<=8 AND [MaxC2]>=8"},
        {"excluded alone", TinLoadRegion(), true, true, TinLoadRegion(0.f, 1.f, 2.f, 3.f),
         L"([MinC1]>1 OR [MaxC1]<0 OR [MinC2]>3 OR [MaxC2]<2)"},
        {"excluded without bounds", TinLoadRegion(10.f, 20.f, 5.f, 6.f), true, true, TinLoadRegion(),
         L"[MinC1]<=20 AND [MaxC1]>=10 AND [MinC2]<=6 AND [MaxC2]>=5"},
        {"excluded, both groups, inside", TinLoadRegion(2.f, 3.f), false, true, TinLoadRegion(0.f, 1.f, 2.f, 3.f, 4.f, 5.f),
         L"[MinC3]>=2 AND [MaxC3]<=3 AND ([MinC1]<0 OR [MaxC1]>1 OR [MinC2]<2 OR [MaxC2]>3 OR [MinC3]<4 OR [MaxC3]>5)"},
        {"fractions", TinLoadRegion(0.5f, 1.25f, -2.75f, 3.f), true, false, {},
         L"[MinC1]<=1.25 AND [MaxC1]>=0.5 AND [MinC2]<=3 AND [MaxC2]>=-2.75"},
    };
    for (const Case& c : cases) {
        const CZulString got = c.withExcluded ? buildRegionCriteria(c.region, c.intersects, c.excluded)
                                              : buildRegionCriteria(c.region, c.intersects);
        EXPECT_EQ(std::wstring(c.expected), text(got)) << c.name;
    }
}

TEST(RegionCriteriaTest, SurveySizeCoordinatesKeepEveryDigit) {
    const TinLoadRegionD d(5123456.78, 5123460.125, 412345.67, 412346.0);
    EXPECT_EQ(L"[MinC1]<=5123460.125 AND [MaxC1]>=5123456.78 AND [MinC2]<=412346 AND [MaxC2]>=412345.67",
              text(buildRegionCriteria(d, true)));
    // Floats are written as the float holds them, not rounded to 5.12346e+06.
    const TinLoadRegion f(5123456.5f, 5123461.0f, 0.f, 1.f);
    EXPECT_EQ(L"[MinC1]<=5123461 AND [MaxC1]>=5123456.5 AND [MinC2]<=1 AND [MaxC2]>=0", text(buildRegionCriteria(f, true)));
    EXPECT_EQ(L"1e+20", text(formatCoordinate(1e20)));
    EXPECT_EQ(L"0.1", text(formatCoordinate(0.1)));
}

TEST(RegionCriteriaTest, TheNamedTablesColumnsAreUsedAsTheyQuoteThemselves) {
    SpatialIndexTable plain(L"TinPoint_index");
    SpatialIndexTable qualified(L"TinPoint_index");
    qualified.setQualified();
    const TinLoadRegionD region(1.5, 2.5);
    EXPECT_EQ(L"[MinC3]<=2.5 AND [MaxC3]>=1.5", text(buildRegionCriteria(region, true, plain)));
    EXPECT_EQ(L"TinPoint_index.[MinC3]<=2.5 AND TinPoint_index.[MaxC3]>=1.5",
              text(buildRegionCriteria(region, true, qualified)));
    EXPECT_EQ(L"TinPoint_index.[MinC3]<=2.5 AND TinPoint_index.[MaxC3]>=1.5 AND (TinPoint_index.[MinC3]>1 OR "
              L"TinPoint_index.[MaxC3]<0)",
              text(buildRegionCriteria(region, true, TinLoadRegionD(0.0, 1.0), qualified)));
}

TEST(RegionCriteriaTest, NonNumericBoundsAreRefusedBeforeAnySql) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TinLoadRegion unusedNan; // NaN heights, but only the plan part counts
    unusedNan.set(1, 2, 3, 4, nan, nan, TinLoadRegion::eHorizontal);
    struct Case {
        const char* name;
        TinLoadRegion region;
        TinLoadRegion excluded;
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        {"NaN north", TinLoadRegion(nan, 1.f, 0.f, 1.f), {}, "Invalid argument: region, when calling: buildRegionCriteria"},
        {"infinite height", TinLoadRegion(0.f, inf), {}, "Invalid argument: region, when calling: buildRegionCriteria"},
        {"NaN in the excluded box", TinLoadRegion(0.f, 1.f, 0.f, 1.f), TinLoadRegion(0.f, 1.f, -inf, 1.f),
         "Invalid argument: excluded, when calling: buildRegionCriteria"},
        {"NaN in a part not used", TinLoadRegion(0.f, 1.f, 0.f, 1.f), unusedNan, nullptr},
    };
    for (const Case& c : cases) {
        try {
            buildRegionCriteria(c.region, true, c.excluded);
            EXPECT_EQ(nullptr, c.message) << c.name;
        } catch (const InvalidArgumentException& e) {
            ASSERT_NE(nullptr, c.message) << c.name;
            EXPECT_STREQ(c.message, e.what()) << c.name;
        }
    }
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(buildRegionCriteria(TinLoadRegionD(0.0, 1.0, dnan, 1.0), true), InvalidArgumentException);
}

// Rows of a table with the index columns: the condition finds exactly the boxes that meet
// the region, also at survey-size coordinates.
TEST(RegionCriteriaTest, TheConditionSelectsTheRowsThatMeetTheRegion) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE Box (Id INTEGER PRIMARY KEY, MinC1 REAL, MaxC1 REAL, MinC2 REAL, MaxC2 REAL, MinC3 REAL, "
               "MaxC3 REAL);"
               "INSERT INTO Box VALUES (1, 5123455.0, 5123456.5, 0, 1, 0, 0);"
               "INSERT INTO Box VALUES (2, 5123456.7, 5123456.9, 0, 1, 0, 0);"
               "INSERT INTO Box VALUES (3, 5123457.0, 5123458.0, 0, 1, 0, 0);"
               "INSERT INTO Box VALUES (4, 5123462.0, 5123463.0, 0, 1, 0, 0);");
    const TinLoadRegionD region(5123456.78, 5123459.0, 0.5, 0.5);
    SpatialIndexTable row(L"Box");
    db.selectWhere(row, buildRegionCriteria(region, true, row));
    std::vector<uint32_t> ids;
    for (; !row.eof(); row.next()) ids.push_back(row.Id.getId());
    EXPECT_EQ((std::vector<uint32_t>{2, 3}), ids);
}

TEST(BoundingBoxTest, ContainsAndIntersectsFollowThePartsBothBoxesHave) {
    struct Case {
        const char* name;
        TinLoadRegion a, b;
        bool contains, intersects;
    };
    const Case cases[] = {
        {"touching plan boxes", TinLoadRegion(0.f, 10.f, 0.f, 10.f), TinLoadRegion(10.f, 20.f, 10.f, 20.f), false, true},
        {"beyond by half", TinLoadRegion(0.f, 10.f, 0.f, 10.f), TinLoadRegion(10.5f, 20.f, 0.f, 10.f), false, false},
        {"point inside", TinLoadRegion(0.f, 10.f, 0.f, 10.f), TinLoadRegion::atPoint(5, 5, 100, 1), true, true},
        {"point with height ignored", TinLoadRegion(0.f, 10.f, 0.f, 10.f), TinLoadRegion::atPoint(5, 5, 100, 3), true, true},
        {"height fails", TinLoadRegion(0.f, 10.f, 0.f, 10.f, 0.f, 5.f), TinLoadRegion(1.f, 2.f, 1.f, 2.f, 4.f, 6.f), false, true},
        {"same edges", TinLoadRegion(0.f, 10.f, 0.f, 10.f), TinLoadRegion(0.f, 10.f, 0.f, 10.f), true, true},
        {"empty box", TinLoadRegion(), TinLoadRegion(0.f, 10.f, 0.f, 10.f), false, false},
        {"no common part", TinLoadRegion(0.f, 10.f, 0.f, 10.f), TinLoadRegion(0.f, 1.f), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.contains, c.a.contains(c.b)) << c.name;
        EXPECT_EQ(c.intersects, c.a.intersects(c.b)) << c.name;
    }
}

TEST(BoundingBoxTest, ExtendSetAndCentres) {
    TinLoadRegion box;
    box.extend(3, 4, 5, 1);
    EXPECT_EQ(TinLoadRegion(3.f, 3.f, 4.f, 4.f), box);
    EXPECT_EQ(0.0f, box.getMinElevation());
    box.extend(TinLoadRegion(0.f, 1.f, 6.f, 7.f, 8.f, 9.f));
    EXPECT_EQ(TinLoadRegion(0.f, 3.f, 4.f, 7.f, 8.f, 9.f), box);

    TinLoadRegion set;
    set.set(1, 2, 3, 4, 5, 6, 1);
    EXPECT_EQ(0.0f, set.getMinElevation());
    EXPECT_NE(TinLoadRegion(1.f, 2.f, 3.f, 4.f), set);

    const TinLoadRegionD vertical(2.0, 4.0);
    double n = -1, e = -1, h = -1;
    EXPECT_EQ(2, vertical.getCenter(n, e, h));
    EXPECT_EQ(3.0, h);
    EXPECT_EQ(-1.0, n);
    EXPECT_EQ(-1.0, e);
}

TEST(BoundingBoxTest, IndexRowsCarryTheBoxAndAZeroPlanReadsAsNone) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE Idx (Id INTEGER PRIMARY KEY, MinC1 REAL, MaxC1 REAL, MinC2 REAL, MaxC2 REAL, MinC3 REAL, "
               "MaxC3 REAL);");
    const TinLoadRegionD boxes[] = {TinLoadRegionD(0.0, 0.0, 0.0, 0.0), TinLoadRegionD(1.5, 2.5, 3.0, 4.0, -1.0, 7.0),
                                    TinLoadRegionD(-2.0, 9.0)};
    for (const TinLoadRegionD& box : boxes) {
        SpatialIndexTable row(L"Idx");
        box.writeToIndexRow(row);
        db.insert(row, 1);
    }
    SpatialIndexTable row(L"Idx");
    db.selectWhere(row);
    std::vector<TinLoadRegionD> read;
    for (; !row.eof(); row.next()) {
        TinLoadRegionD box;
        box.readFromIndexRow(row);
        read.push_back(box);
    }
    ASSERT_EQ(3u, read.size());
    EXPECT_TRUE(read[0].isEmpty());
    EXPECT_EQ(boxes[1], read[1]);
    EXPECT_EQ(boxes[2], read[2]);
}
