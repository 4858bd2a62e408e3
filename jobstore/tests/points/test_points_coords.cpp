// Coordinate values: defaults, presence tests and conversion between systems.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/points/CsxCsBase.h"

using zul::csx::CUserCoords;

TEST(PointCoords, ANewValueIsZeroWithAllComponentsInTheDefaultSystem) {
    const CPointCoords value;
    EXPECT_EQ(value.getCs(), zul::csx::GetDefaultCs());
    EXPECT_EQ(value.flags(), 7u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(value[i], 0.0) << i;
}

TEST(PointCoords, PresenceTestsFollowTheFlagBits) {
    struct Case {
        uint32_t flags;
        bool horz, third, all;
    } cases[] = {{0, false, false, false}, {1, false, false, false}, {2, false, false, false},
                 {3, true, false, false},  {4, false, true, false},  {5, false, true, false},
                 {6, false, true, false},  {7, true, true, true}};
    for (const Case& c : cases) {
        TCoords t;
        t.flags = c.flags;
        const CUserCoords value(t, zul::csx::GetDefaultCs());
        EXPECT_EQ(value.HasHorzCoords(), c.horz) << c.flags;
        EXPECT_EQ(CPointCoords::HasHorzCoords(c.flags), c.horz) << c.flags;
        EXPECT_EQ(value.Has3rdCoord(), c.third) << c.flags;
        EXPECT_EQ(zul::csx::CoordKindHas3D(c.flags), c.all) << c.flags;
    }
}

TEST(PointCoords, ConvertToGivesTheTargetSystemAndLeavesTheOutputOnFailure) {
    zul::csx::CDatumDef def;
    ASSERT_TRUE(def.Load(L"WGS84"));
    const zul::csx::CCsPtr xyz = def.Make();
    ASSERT_TRUE(xyz);
    ASSERT_TRUE(xyz->IsCartesian());

    TCoords equator;
    equator.c[0] = 0.0;
    equator.c[1] = 90.0;
    equator.c[2] = 10.0;
    const CUserCoords geo(equator, zul::csx::GetDefaultCs());
    CUserCoords out;
    ASSERT_TRUE(geo.convertTo(out, *xyz));
    EXPECT_EQ(out.getCs(), xyz.get());
    EXPECT_EQ(out.flags(), 7u);
    EXPECT_NEAR(out[0], 0.0, 1e-6);
    EXPECT_NEAR(out[1], 6378137.0 + 10.0, 1e-6);
    EXPECT_NEAR(out[2], 0.0, 1e-6);

    // Coordinates without a system cannot convert: the output keeps what it had.
    zul_trace::CLogCapture log;
    const CUserCoords none(equator, nullptr);
    CUserCoords kept(equator, xyz.get());
    kept[0] = 42.0;
    EXPECT_FALSE(none.convertTo(kept, *zul::csx::GetDefaultCs()));
    EXPECT_EQ(kept[0], 42.0);
    EXPECT_EQ(kept.getCs(), xyz.get());
    EXPECT_EQ(log.Count(L"CsxCsBase"), 1u);
}
