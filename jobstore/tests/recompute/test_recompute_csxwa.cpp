// The weighted average of station positions and heights, and a point's average over its
// stations.
#include <gtest/gtest.h>

#include <memory>

#include "baseutil/zul_trace.h"
#include "jobstore/points/PointTables.h"
#include "jobstore/points/StationAverage.h"
#include "jobstore/recompute/CsxWa.h"

namespace {
const zul::csx::CCs* Wgs84() { return zul::csx::GetDefaultCs(); }

CPointCoords Geo(double lat, double lon, double h, uint32_t flags = TCoords::HasAll) {
    return CPointCoords(TCoords{{lat, lon, h}, flags}, Wgs84());
}

const double kFull[6] = {1e-4, 1e-4, 1e-4, 0, 0, 0};
const double kFull4[6] = {4e-4, 4e-4, 4e-4, 0, 0, 0};
} // namespace

TEST(CsxWa, FullPositionsAverageByTheirWeights) {
    struct Case {
        double h1;
        const double* c1;
        double h2;
        const double* c2;
        double expected;
    } cases[] = {
        {100.0, kFull, 102.0, kFull, 101.0},  // equal covariances: the midpoint
        {100.0, kFull, 105.0, kFull4, 101.0}, // four times the variance: one fifth of the way
        {100.0, kFull4, 105.0, kFull, 104.0},
    };
    for (const Case& c : cases) {
        CCsxWa wa;
        ASSERT_TRUE(wa.add(Geo(48.1, 11.5, c.h1), c.c1, CCsxWa::KindFull));
        ASSERT_TRUE(wa.add(Geo(48.1, 11.5, c.h2), c.c2, CCsxWa::KindFull));
        CPointCoords out;
        ASSERT_TRUE(wa.resultCoords(out));
        EXPECT_EQ(out.getCsOrNull(), Wgs84());
        EXPECT_NEAR(out[0], 48.1, 1e-9);
        EXPECT_NEAR(out[1], 11.5, 1e-9);
        EXPECT_NEAR(out[2], c.expected, 1e-4);
    }
}

TEST(CsxWa, TwoPositionsWithEqualCovariancesMeetInTheMiddle) {
    CCsxWa wa;
    ASSERT_TRUE(wa.addPosition(TCoords{{10.0, 20.0, 30.0}, 7}, zul_math::CMathSymMatrix3(2, 3, 4, 0.5, 0.1, 0.2)));
    ASSERT_TRUE(wa.addPosition(TCoords{{12.0, 24.0, 31.0}, 7}, zul_math::CMathSymMatrix3(2, 3, 4, 0.5, 0.1, 0.2)));
    TCoords mean;
    ASSERT_TRUE(wa.positionResult(mean));
    EXPECT_NEAR(mean.c[0], 11.0, 1e-9);
    EXPECT_NEAR(mean.c[1], 22.0, 1e-9);
    EXPECT_NEAR(mean.c[2], 30.5, 1e-9);
}

TEST(CsxWa, HeightOnlyEntriesMustCarryOnlyAHeightVariance) {
    struct Case {
        double c[6];
        CPointCoords coords;
        bool taken;
    } cases[] = {
        {{0, 0, 0.01, 0.001, 0, 0}, Geo(0, 0, 10), false}, // xy 0.001
        {{0.0001, 0, 0.01, 0, 0, 0}, Geo(0, 0, 10), false},
        {{0, 0, 0, 0, 0, 0}, Geo(0, 0, 10), false},
        {{0, 0, -0.01, 0, 0, 0}, Geo(0, 0, 10), false},
        {{0, 0, 0.01, 0, 0, 0}, Geo(0, 0, 10, TCoords::HasFirst | TCoords::HasSecond), false},
        {{0, 0, 0.01, 0, 0, 0}, Geo(0, 0, 10), true},
    };
    for (const Case& c : cases) {
        CCsxWa wa;
        zul_trace::CLogCapture log;
        EXPECT_EQ(wa.add(c.coords, c.c, CCsxWa::KindHeightOnly), c.taken) << c.c[0] << " " << c.c[3];
        EXPECT_EQ(log.Count(L"CsxWa"), c.taken ? 0u : 1u) << "refusals are traced";
        EXPECT_EQ(wa.hasData(), c.taken);
    }
    CCsxWa wa;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(wa.add(Geo(0, 0, 10), kFull, 7)) << "unknown kind";
    EXPECT_EQ(log.Count(L"CsxWa"), 1u);
}

TEST(CsxWa, HeightsAverageWithinTheNewestSystem) {
    std::unique_ptr<zul::csx::CCs> grid(zul::csx::FindCs(2, L"WGS84", L"UTM32N"));
    ASSERT_NE(grid, nullptr);
    const double v1[6] = {0, 0, 0.01, 0, 0, 0}, v2[6] = {0, 0, 0.02, 0, 0, 0};
    CCsxWa wa;
    ASSERT_TRUE(wa.add(Geo(0, 0, 10.00), v1, CCsxWa::KindHeightOnly));
    ASSERT_TRUE(wa.add(Geo(0, 0, 10.03), v2, CCsxWa::KindHeightOnly));
    CPointCoords out;
    ASSERT_TRUE(wa.resultCoords(out));
    EXPECT_NEAR(out[2], 10.01, 1e-12);
    EXPECT_EQ(out.flags(), static_cast<uint32_t>(TCoords::HasThird));
    // A height in another system drops the earlier ones.
    ASSERT_TRUE(wa.add(CPointCoords(TCoords{{0, 0, 55.0}, TCoords::HasAll}, grid.get()), v2, CCsxWa::KindHeightOnly));
    ASSERT_TRUE(wa.resultCoords(out));
    EXPECT_NEAR(out[2], 55.0, 1e-12);
    EXPECT_EQ(out.getCsOrNull(), grid.get());
    EXPECT_EQ(wa.height().count(), 1);
}

TEST(CsxWa, OnlyHeightsKeepTheStoredHorizontalPosition) {
    const double v[6] = {0, 0, 0.01, 0, 0, 0};
    CCsxWa wa;
    ASSERT_TRUE(wa.add(Geo(0, 0, 12.5), v, CCsxWa::KindHeightOnly));
    CPointCoords out;
    ASSERT_TRUE(wa.mergeWithStored(out, Geo(47.0, 8.0, 3.0)));
    EXPECT_EQ(out.flags(), static_cast<uint32_t>(TCoords::HasAll));
    EXPECT_NEAR(out[0], 47.0, 1e-12);
    EXPECT_NEAR(out[2], 12.5, 1e-12);
    ASSERT_TRUE(wa.mergeWithStored(out, Geo(0, 0, 3.0, TCoords::HasThird)));
    EXPECT_EQ(out.flags(), static_cast<uint32_t>(TCoords::HasThird)) << "nothing horizontal to keep";
    CCsxWa empty;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(empty.mergeWithStored(out, Geo(0, 0, 0)));
    EXPECT_FALSE(empty.hasData());
}

TEST(CsxWa, ALevelledHeightMixesWithTheGnssHeightByWeight) {
    const double levelled[6] = {0, 0, 1e-4, 0, 0, 0};
    CCsxWa wa;
    ASSERT_TRUE(wa.add(Geo(48.1, 11.5, 100.0), kFull, CCsxWa::KindFull)); // vertical variance 1e-4
    ASSERT_TRUE(wa.add(Geo(48.1, 11.5, 101.0), levelled, CCsxWa::KindHeightOnly));
    CPointCoords out;
    ASSERT_TRUE(wa.resultCoords(out));
    EXPECT_NEAR(out[2], 100.5, 1e-4) << "equal weights";
}

// ---- A point's stations ----
namespace {
TStationForAverage Station(int id, int type, double h, bool use, bool canSwitch) {
    TStationForAverage s;
    s.station.stationId = id;
    s.station.stationType = type;
    s.station.coords = Geo(48.1, 11.5, h);
    s.useInWA = use;
    s.canSwitch = canSwitch;
    for (int i = 0; i < 6; ++i) s.precision[i] = kFull[i];
    return s;
}
} // namespace

TEST(StationAverage, OnlyUsedSwitchableStationsOfAMeasuredPointAverage) {
    struct Case {
        std::vector<TStationForAverage> stations;
        bool ok;
        double height;
        int switchable;
    } cases[] = {
        {{}, false, 0, 0},
        {{Station(1, EPntTypeDesignPoint, 100, true, true), Station(2, EPntTypeTopoPoint, 102, true, true)},
         false,
         0,
         2},
        {{Station(1, EPntTypeTopoPoint, 100, false, true), Station(2, EPntTypeTopoPoint, 102, true, true),
          Station(3, EPntTypeTopoPoint, 110, false, true)},
         true,
         102,
         3},
        {{Station(1, EPntTypeTopoPoint, 100, true, true), Station(2, EPntTypeTopoPoint, 104, true, false),
          Station(3, EPntTypeTopoPoint, 102, true, true)},
         true,
         101,
         2},
    };
    for (const Case& c : cases) {
        CPointCoords out;
        EXPECT_EQ(AverageStationCoords(out, c.stations), c.ok) << c.stations.size();
        if (c.ok) {
            EXPECT_NEAR(out[2], c.height, 1e-4);
        }
        EXPECT_EQ(CountSwitchableAverageStations(c.stations), c.switchable);
    }
}
