// Recomputed coordinates of stations and points, the context's stamps and waiting writes,
// the two-distance intersection and the bearing of a laser offset.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../observations/obs_test_env.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/observations/Offsets.h"
#include "jobstore/recompute/DezDbRecomputations.h"

using namespace DezDbRecomp;

namespace {
const zul::csx::CCs* Plane() {
    static const zul::csx::CCsPtr cs = zul::csx::CLocalDef().Make();
    return cs.get();
}
CPointCoords At(double n, double e, double h, uint32_t flags = TCoords::HasAll) {
    return CPointCoords(TCoords{{n, e, h}, flags}, Plane());
}
} // namespace

TEST(RecompCoords, SolutionsCountOnlyWhenTheyMove) {
    CRecompStamps stamps;
    CCoords c(At(0, 0, 0));
    ASSERT_TRUE(c.doSetRecomputedCoords(At(10.0, 20.0, 5.0), stamps));
    EXPECT_EQ(c.m_solutionCount, 1u);
    EXPECT_EQ(c.m_lastShift, 0.0);
    EXPECT_EQ(c.m_stamp, 1u);

    // 0.00005 m away: stored, but the same solution.
    ASSERT_TRUE(c.doSetRecomputedCoords(At(10.00005, 20.0, 5.0), stamps));
    EXPECT_EQ(c.m_coords[0], 10.00005);
    EXPECT_EQ(c.m_solutionCount, 1u);
    EXPECT_EQ(c.m_stamp, 1u);
    EXPECT_EQ(stamps.recompStamp, 1u);

    // 0.2 m away: a second solution.
    ASSERT_TRUE(c.doSetRecomputedCoords(At(10.20005, 20.0, 5.0), stamps));
    EXPECT_EQ(c.m_solutionCount, 2u);
    EXPECT_NEAR(c.m_lastShift, 0.2, 1e-9);
    EXPECT_EQ(c.m_shiftChange, 0.0);
    EXPECT_EQ(c.m_stamp, 2u);
    EXPECT_FALSE(c.isSolutionDiverging());

    // 0.3 m further: the shift grows, the solution diverges.
    ASSERT_TRUE(c.doSetRecomputedCoords(At(10.50005, 20.0, 5.0), stamps));
    EXPECT_EQ(c.m_solutionCount, 3u);
    EXPECT_NEAR(c.m_shiftChange, 0.1, 1e-9);
    zul_trace::CLogCapture log;
    EXPECT_TRUE(c.isSolutionDiverging());
    EXPECT_EQ(log.Count(L"DezDbRecomp::CCoords::isSolutionDiverging() -> true"), 1u);
}

TEST(RecompCoords, MissingHeightsCompareAsZeroAndUnusableSolutionsAreRefused) {
    CRecompStamps stamps;
    CCoords c;
    ASSERT_TRUE(c.doSetRecomputedCoords(At(1.0, 1.0, 0.5), stamps));
    zul_trace::CLogCapture log;
    ASSERT_TRUE(c.doSetRecomputedCoords(At(1.0, 1.0, 99.0, TCoords::HasFirst | TCoords::HasSecond), stamps));
    EXPECT_NEAR(c.m_lastShift, 0.5, 1e-12);
    EXPECT_EQ(log.Count(L"DezDbRecomputations"), 1u) << "different presence flags are reported";

    // Not a number, or no system: refused, nothing changes.
    const CPointCoords before = c.m_coords;
    for (const CPointCoords& bad : {At(NAN, 1.0, 1.0), At(1.0, INFINITY, 1.0), At(1.0, 1.0, NAN),
                                    CPointCoords(TCoords{{1.0, 1.0, 1.0}, 7}, nullptr)}) {
        EXPECT_FALSE(c.doSetRecomputedCoords(bad, stamps));
        EXPECT_EQ(c.m_solutionCount, 2u);
        EXPECT_EQ(c.m_coords.coords(), before.coords());
    }
    // A missing component that is not a number is no value at all.
    EXPECT_TRUE(c.doSetRecomputedCoords(At(1.0, 1.0, NAN, TCoords::HasFirst | TCoords::HasSecond), stamps));
}

TEST(RecompContext, EachContextCountsItsOwnStamps) {
    CRecompContext first, second;
    CCoords a, b;
    ASSERT_TRUE(a.doSetRecomputedCoords(At(0, 0, 0), first.stamps()));
    ASSERT_TRUE(a.doSetRecomputedCoords(At(1, 0, 0), first.stamps()));
    ASSERT_TRUE(b.doSetRecomputedCoords(At(0, 0, 0), second.stamps()));
    EXPECT_EQ(first.stamps().recompStamp, 2u);
    EXPECT_EQ(second.stamps().recompStamp, 1u);
    EXPECT_EQ(b.m_stamp, 1u);
    first.stamps().reset();
    EXPECT_EQ(first.stamps().recompStamp, 0u);
    EXPECT_EQ(second.stamps().recompStamp, 1u);
}

TEST(RecompContext, EntriesByKey) {
    CRecompContext context;
    for (int key : {3, 7, 9}) context.points.emplace_back(key, 0);
    int index = -1;
    EXPECT_TRUE(sortedFindByKey(7, context.points, 3, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(sortedFindByKey(8, context.points, 3, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(sortedFindByKey(12, context.points, 3, index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(sortedFindByKey(7, context.points, 0, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(context.findPointIndex(9), 2);
    EXPECT_EQ(context.findPointIndex(4), -1);

    // A design station (class 1) is solved from its stored coordinates at once; a topo
    // station (class 2) is not.
    CRecompPoint& point = context.points[0];
    CRecompStation design(11, &point, At(5, 6, 7), 1, context.stamps());
    EXPECT_EQ(design.m_solutionCount, 1u);
    EXPECT_EQ(point.m_newestObsStamp, design.m_stamp);
    CRecompStation topo(12, &point, At(5, 6, 7), 5, context.stamps());
    EXPECT_EQ(topo.m_solutionCount, 0u);
    EXPECT_EQ(topo.m_coords.flags(), 0u);
    // Copies keep everything but the key of the common part.
    CCoords copy;
    copy.m_key = 99;
    copy = design;
    EXPECT_EQ(copy.m_key, 99);
    EXPECT_EQ(copy.m_solutionCount, 1u);
}

TEST(RecompContext, WritesWaitForTheSaveTransaction) {
    ObsJob j;
    CRecompContext context(&j.job);
    const int before = j.scalar(L"select count(*) from tblStations");
    auto insert = [](VeltraJob* job) {
        return job->getConnection()->execute_query(L"insert into tblStations(Name) values ('waiting')");
    };
    context.deferWrite(insert);
    context.deferWrite(insert);
    EXPECT_EQ(j.scalar(L"select count(*) from tblStations"), before) << "nothing written during the run";
    ASSERT_TRUE(context.applyDeferredWrites());
    EXPECT_EQ(j.scalar(L"select count(*) from tblStations"), before + 2);
    EXPECT_EQ(context.deferredCount(), 0u);

    // One failing write takes the others back with it.
    context.deferWrite(insert);
    context.deferWrite([](VeltraJob*) { return false; });
    zul_trace::CLogCapture log;
    EXPECT_FALSE(context.applyDeferredWrites());
    EXPECT_EQ(j.scalar(L"select count(*) from tblStations"), before + 2);
    EXPECT_EQ(context.deferredCount(), 2u) << "kept for the caller to decide";
    context.discardDeferredWrites();
    EXPECT_TRUE(context.applyDeferredWrites());
}

TEST(StationCalcs, TwoDistanceIntersection) {
    ObsJob j;
    const zul::csx::CCs* cs = j.job.getDatasets()->getProjectedOrWgs84Cs();
    ASSERT_NE(cs, nullptr);
    ASSERT_FALSE(cs->IsGeographic()) << "a fresh job works in its plane system";
    const CPointCoords a(TCoords{{0.0, 0.0, 10.0}, 7}, cs), b(TCoords{{5.0, 0.0, 12.0}, 7}, cs);
    struct Case {
        double d1, d2;
        bool right;
        bool found;
        double n, e;
    } cases[] = {
        {3.0, 4.0, true, true, 1.8, 2.4},
        {3.0, 4.0, false, true, 1.8, -2.4},
        {4.0, 3.0, true, true, 3.2, 2.4},
        {2.0, 3.0, true, false, 0, 0},  // d1 + d2 = D: no point
        {1.0, 7.0, true, false, 0, 0},  // |d1 - d2| > D: no real point
        {0.0, 5.0, true, false, 0, 0},
        {-3.0, 4.0, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        CPointCoords out(TCoords{{-1.0, -1.0, -1.0}, 7}, cs);
        EXPECT_EQ(computeDistanceIntersection(a, b, &c.d1, &c.d2, &c.right, out, &j.job), c.found) << c.d1 << " " << c.d2;
        if (c.found) {
            EXPECT_NEAR(out[0], c.n, 1e-9);
            EXPECT_NEAR(out[1], c.e, 1e-9);
            EXPECT_EQ(out[2], 10.0);
        } else {
            EXPECT_EQ(out[0], -1.0) << "nothing written";
        }
    }
    const double d = 3.0;
    const bool right = true;
    CPointCoords out;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(computeDistanceIntersection(a, b, &d, &d, &right, out, nullptr));
    EXPECT_EQ(log.Count(L"DezDbRecomputations"), 1u);
}

TEST(StationCalcs, LaserOffsetBearings) {
    struct Case {
        zul_core::nullable<double> azimuth, ha, bsha;
        double bearing;
        bool grid;
    } cases[] = {
        {10.0, 50.0, 20.0, 40.0, true},
        {10.0, 50.0, {}, 50.0, false}, // magnetic: the declination is added later
        {10.0, {}, {}, 10.0, false},
        {{}, {}, {}, 0.0, false},
        {{}, 5.0, 20.0, 345.0, true},
    };
    for (const Case& c : cases) {
        TLaserOffset o;
        o.azimuth = c.azimuth;
        o.horizontalAngle = c.ha;
        o.bsHorizontalAngle = c.bsha;
        double bearing = -1.0;
        bool grid = !c.grid;
        ASSERT_TRUE(LaserOffsetBearing(o, CPointCoords(), nullptr, bearing, grid));
        EXPECT_NEAR(bearing, c.bearing, 1e-12);
        EXPECT_EQ(grid, c.grid);
    }
    // Azimuth point named, no backsight angle but a horizontal angle: magnetic HA.
    TLaserOffset o;
    o.azimuthPoint = 4;
    o.horizontalAngle = 33.0;
    double bearing = 0.0;
    bool grid = true;
    ASSERT_TRUE(LaserOffsetBearing(o, CPointCoords(), nullptr, bearing, grid));
    EXPECT_EQ(bearing, 33.0);
    EXPECT_FALSE(grid);
}

TEST(StationCalcs, LaserOffsetBearingFromAnAzimuthPoint) {
    ObsJob j;
    const zul::csx::CCs* cs = j.job.getDatasets()->getProjectedOrWgs84Cs();
    ASSERT_NE(cs, nullptr);
    const auto [point, station] = j.addPoint(L"AZ");
    (void)station;
    const int dataset = j.scalar(L"select min(keyDataset) from tblDatasets");
    ASSERT_TRUE(j.exec(L"update tblSoPoints set C1=10, C2=10, C3=0, fkeyDataset=" + std::to_wstring(dataset) +
                       L" where keySoPoint=" + std::to_wstring(point)));
    CPointCoords origin(TCoords{{0.0, 0.0, 0.0}, 7}, cs);
    TLaserOffset o;
    o.azimuthPoint = point;
    o.horizontalAngle = 50.0;
    o.bsHorizontalAngle = 20.0;
    double bearing = 0.0;
    bool grid = false;
    ASSERT_TRUE(LaserOffsetBearing(o, origin, &j.job, bearing, grid));
    EXPECT_TRUE(grid);
    EXPECT_NEAR(bearing, 75.0, 1e-9) << "45 to the point + 50 - 20";
    // A point that cannot be read: reported, no bearing.
    o.azimuthPoint = 9999;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(LaserOffsetBearing(o, origin, &j.job, bearing, grid));
    EXPECT_EQ(log.Count(L"DezDbRecomputations"), 1u);
}
