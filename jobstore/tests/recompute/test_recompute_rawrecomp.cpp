// The raw recomputation engine: angle sets, resections, offsets and the reference line,
// fed shot by shot as the raw data has them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "baseutil/zul_trace.h"
#include "jobstore/recompute/RawRecomp.h"
#include "mathlib/zul_mathangles.h"

namespace {
constexpr double kDeg = M_PI / 180.0;
// Role in bits 0-3, data type in 4-7, offset kind in 12-15.
constexpr uint32_t Flags(int role, int type, int offset = 0) {
    return static_cast<uint32_t>(role) | (static_cast<uint32_t>(type) << 4) |
           ((static_cast<uint32_t>(offset) & 0xF) << 12);
}
constexpr uint32_t kClose = 1u << 30;
constexpr uint32_t kWantPosition = 1u << 25;
constexpr uint32_t kWantHeight = 1u << 26;

struct TReading {
    double ha, va, sd;
};

// The reading from a station (circle zero towards `orientation`) to a point, target
// height `th`, instrument height `ih`.
TReading ReadingTo(const TCoords& st, double ih, double orientation, const TCoords& p, double th) {
    const double dN = p.c[0] - st.c[0], dE = p.c[1] - st.c[1], hd = std::hypot(dN, dE);
    const double dh = p.c[2] + th - st.c[2] - ih;
    return {math_normalise_angle(std::atan2(dE, dN) / kDeg - orientation), std::atan2(hd, dh) / kDeg,
            std::hypot(hd, dh)};
}

const TCoords kStation{{1012.3456, 2007.891, 45.678}, TCoords::HasAll};
const TCoords kTargets[] = {{{1100.0, 2000.0, 50.0}, 7}, {{1000.0, 2150.0, 52.0}, 7}, {{880.0, 1930.0, 47.0}, 7},
                            {{1040.0, 1870.0, 49.0}, 7}};

// A resection of the four targets; the last shot closes it.
void FeedResection(CRawRecomp& engine, uint32_t want, uint32_t targetFlags = TCoords::HasAll) {
    for (int i = 0; i < 4; ++i) {
        const TReading r = ReadingTo(kStation, 1.6, 17.5, kTargets[i], 1.5);
        TCoords known = kTargets[i];
        known.flags = targetFlags;
        const uint32_t flags = Flags(e_SS, e_HVD) | want | (i == 3 ? kClose : 0u);
        engine.addShot(r.ha, r.va, r.sd, nullptr, 1.5, flags, 0, 0, &known);
    }
}
} // namespace

TEST(RawRecompResection, DistanceScaleOfTheEstimate) {
    CResectionSolver solver;
    solver.scalePpm = 0.0;
    EXPECT_EQ(solver.distanceScale(), 1.0);
    solver.scalePpm = 3.0;
    EXPECT_DOUBLE_EQ(solver.distanceScale(), 0.999997000009);
}

TEST(RawRecompResection, ExactReadingsResectBackToTheStation) {
    struct Case {
        int method;
        int estimate;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    for (const Case& c : cases) {
        CRawRecomp engine;
        engine.setStation(TCoords{{1000.0, 2000.0, 40.0}, TCoords::HasAll}, 1.6);
        engine.setResectionOptions(c.method, 0.003, 3.0, 5.0, 10.0, c.estimate != 0, c.estimate == 2);
        FeedResection(engine, kWantPosition);
        TCoords st;
        double sdN = 0, sdE = 0, sdH = 0, orientation = 0, scale = 0;
        ASSERT_TRUE(engine.getResectionResult(st, sdN, sdE, sdH, orientation, scale)) << c.method << c.estimate;
        EXPECT_NEAR(st.c[0], kStation.c[0], 1e-6);
        EXPECT_NEAR(st.c[1], kStation.c[1], 1e-6);
        EXPECT_NEAR(st.c[2], kStation.c[2], 1e-6);
        EXPECT_EQ(st.flags, TCoords::HasAll);
        EXPECT_NEAR(orientation, 17.5, 1e-7);
        EXPECT_NEAR(scale, 1.0, 1e-9);
        std::vector<double> ha, va, sd;
        engine.getResectionResiduals(ha, va, sd);
        ASSERT_EQ(ha.size(), 4u);
        for (double v : ha) EXPECT_NEAR(v, 0.0, 1e-8);
    }
}

TEST(RawRecompResection, AStationWithoutAHeightKeepsTheOneItStartedWith) {
    // Targets with plan coordinates only: the resection finds no height.
    struct Case {
        TCoords start;
        uint32_t flags;
        double height;
    } cases[] = {
        {{{1000.0, 2000.0, 55.0}, TCoords::HasAll}, TCoords::HasAll, 55.0},
        {{{1000.0, 2000.0, 0.0}, TCoords::HasFirst | TCoords::HasSecond}, TCoords::HasFirst | TCoords::HasSecond, 0.0},
    };
    for (const Case& c : cases) {
        CRawRecomp engine;
        engine.setStation(c.start, 1.6);
        engine.setResectionOptions(0, 0.003, 3.0, 5.0, 10.0, false, false);
        FeedResection(engine, kWantPosition, TCoords::HasFirst | TCoords::HasSecond);
        TCoords st;
        double a, b, h, o, s;
        ASSERT_TRUE(engine.getResectionResult(st, a, b, h, o, s));
        EXPECT_NEAR(st.c[0], kStation.c[0], 1e-6);
        EXPECT_EQ(st.flags, c.flags);
        EXPECT_EQ(st.c[2], c.height);
    }
}

TEST(RawRecompResection, HeightOnlyAndNothingWanted) {
    {
        CRawRecomp engine;
        engine.setStation(TCoords{{kStation.c[0], kStation.c[1], 0.0}, TCoords::HasAll}, 1.6);
        FeedResection(engine, kWantHeight);
        TCoords st;
        double a, b, h, o, s;
        ASSERT_TRUE(engine.getResectionResult(st, a, b, h, o, s));
        EXPECT_NEAR(st.c[2], kStation.c[2], 1e-9);
        EXPECT_EQ(st.c[0], kStation.c[0]) << "the plan position stays";
    }
    {
        // No shot asks for a position or a height (bits 25 and 26 clear): a side shot set.
        CRawRecomp engine;
        engine.setStation(kStation, 1.6);
        for (int i = 0; i < 2; ++i) engine.addShot(10.0 * i, 90.0, 5.0, nullptr, 0.0, Flags(e_SS, e_HVD) | (i ? kClose : 0u), 0, 0, nullptr);
        TCoords st{{-1.0, -1.0, -1.0}, 7};
        double a, b, h, o, s;
        EXPECT_FALSE(engine.getResectionResult(st, a, b, h, o, s));
        EXPECT_EQ(st.c[0], -1.0) << "left untouched";
    }
}

TEST(RawRecompResection, ResetRestoresTheDefaultOptions) {
    CRawRecomp engine;
    engine.setResectionOptions(1, 0.01, 9.0, 1.0, 2.0, true, true);
    engine.reset();
    const CResectionSolver& s = engine.solver();
    EXPECT_EQ(s.method, 2);
    EXPECT_EQ(s.distanceAccuracy, 0.003);
    EXPECT_EQ(s.distancePpm, 3.0);
    EXPECT_EQ(s.horizontalAccuracy, 5.0);
    EXPECT_EQ(s.verticalAccuracy, 10.0);
    EXPECT_FALSE(s.estimateScale);
    EXPECT_FALSE(s.applyScale);
}

TEST(RawRecompAngleSet, BothFacesWithTwoBacksightsGiveOneResultPerTarget) {
    CRawRecomp engine;
    engine.setStation(kStation, 1.6);
    ASSERT_TRUE(engine.startOccupation(0.0, 30.0, 0.0, 0, nullptr));
    const double circle = 0.0;
    struct Shot {
        uint32_t flags;
        double ha, va;
        int target;
    } shots[] = {
        {Flags(e_BS, e_HVD), 0.0, 90.0, 0},
        {Flags(e_SS, e_HVD), 40.0, 88.0, 5},
        {Flags(e_SS, e_HVD), 220.002, 272.0, 5},
        {Flags(e_BS, e_HVD) | kClose, 180.0, 270.0, 0},
    };
    bool queued = false;
    for (const Shot& s : shots) queued = engine.addShot(s.ha, s.va, 10.0, &circle, 0.0, s.flags, 0, s.target, nullptr);
    EXPECT_TRUE(queued);
    TRecompResult r;
    ASSERT_TRUE(engine.popResult(r));
    EXPECT_EQ(r.backsight, 1);
    EXPECT_NEAR(r.HA, 0.0, 1e-12);
    ASSERT_TRUE(engine.popResult(r));
    EXPECT_EQ(r.stationId, 5);
    EXPECT_EQ(r.backsight, 0);
    EXPECT_NEAR(r.HA, 40.001, 1e-9);
    EXPECT_NEAR(r.VA, 88.0, 1e-9);
    EXPECT_NEAR(r.azimuth, 70.001, 1e-9);
    EXPECT_EQ(r.hasDistance, 1);
    EXPECT_FALSE(engine.popResult(r));
    EXPECT_EQ(engine.residuals().size(), 4u);
}

TEST(RawRecompAngleSet, QueueLifecycle) {
    CRawRecomp engine;
    ASSERT_TRUE(engine.startOccupation(10.0, 200.0, 1.7, 0, nullptr));
    // A bearing backsight keeps its bearing when the station is set.
    engine.setStation(kStation, 1.5);
    EXPECT_EQ(engine.backsightAzimuth(), 200.0);
    const double circle = 10.0;
    EXPECT_FALSE(engine.addShot(50.0, 90.0, 5.0, &circle, 0.0, Flags(e_SS, e_HVD), 0, 1, nullptr))
        << "nothing closed, nothing queued";
    EXPECT_EQ(engine.queued(), 0u);
    EXPECT_TRUE(engine.addShot(50.0, 90.0, 5.0, &circle, 0.0, Flags(e_SS, e_HVD) | kClose, 0, 1, nullptr));
    EXPECT_EQ(engine.queued(), 1u);
    // Wrapped into one turn: 200 - 10 + 50 = 240.
    // The next shot starts afresh and drops what was not taken out.
    engine.addShot(60.0, 90.0, 5.0, &circle, 0.0, Flags(e_SS, e_HVD), 0, 2, nullptr);
    EXPECT_EQ(engine.queued(), 0u);
    EXPECT_TRUE(engine.addShot(350.0, 90.0, 5.0, &circle, 0.0, Flags(e_SS, e_HVD) | kClose, 0, 2, nullptr));
    TRecompResult r;
    ASSERT_TRUE(engine.popResult(r));
    EXPECT_NEAR(r.azimuth, 215.0, 1e-9) << "200 - 10 + 25, the mean of 60 and 350 across north";
    // A backsight station's bearing comes from the coordinates.
    const TCoords bs{{kStation.c[0] + 10.0, kStation.c[1] + 10.0, 0.0}, 7};
    engine.startOccupation(0.0, 999.0, 0.0, 7, &bs);
    EXPECT_NEAR(engine.backsightAzimuth(), 45.0, 1e-12);
}

namespace {
// The engine's result seen as a point from the station.
TMathPoint3 PointOf(const CRawRecomp& engine, const TRecompResult& r) {
    TMathPoint3 p;
    math_polar_point(engine.frame(), {r.HA, r.VA, r.SD}, 1.0, p);
    return p;
}
} // namespace

TEST(RawRecompOffsets, SimpleOffsetsAndTooShortGroups) {
    CRawRecomp engine;
    engine.setStation(TCoords{{0.0, 0.0, 100.0}, 7}, 1.5);
    engine.startOccupation(0.0, 0.0, 0.0, 0, nullptr);
    // A shot due east, level, then the offset: 1 m further, 2 m right, 0.5 m up.
    engine.addShot(90.0, 90.0, 10.0, nullptr, 0.0, Flags(e_SS, e_HVD), 0, 0, nullptr);
    ASSERT_TRUE(engine.addShot(0.5, 1.0, 2.0, nullptr, 0.0, Flags(e_SS, e_Offset, e_linearoffset) | kClose, 0, 9, nullptr));
    TRecompResult r;
    ASSERT_TRUE(engine.popResult(r));
    EXPECT_EQ(r.stationId, 9);
    const TMathPoint3 p = PointOf(engine, r);
    EXPECT_NEAR(p.north, -2.0, 1e-9);
    EXPECT_NEAR(p.east, 11.0, 1e-9);
    EXPECT_NEAR(p.height, 102.0, 1e-9);

    // Two-lines offset closed after three shots: reported, nothing queued.
    CRawRecomp shortGroup;
    zul_trace::CLogCapture log;
    for (int i = 0; i < 3; ++i)
        shortGroup.addShot(10.0 * i, 90.0, 5.0, nullptr, 0.0,
                           Flags(e_SS, e_HVD, e_linemeas) | (i == 2 ? kClose : 0u), 0, 0, nullptr);
    EXPECT_EQ(shortGroup.queued(), 0u);
    EXPECT_EQ(log.Count(L"RawRecomp"), 1u);
}

TEST(RawRecompOffsets, LinesPlanesAndHiddenPoints) {
    const TCoords st{{0.0, 0.0, 100.0}, 7};
    const TMathStationFrame frame{0.0, 0.0, 100.0, 0.0, 0.0, 1.5};
    auto sight = [&](double n, double e, double h) {
        TMathPolarValues v;
        math_polar_inverse(frame, {n, e, h}, v.direction, v.zenith, v.distance);
        return v;
    };
    {
        // Two lines: north = 10 and east = 5 meet at (10, 5).
        CRawRecomp engine;
        engine.setStation(st, 1.5);
        const TMathPolarValues v[4] = {sight(10, -3, 100), sight(10, 1, 100), sight(20, 5, 102), sight(15, 5, 102)};
        for (int i = 0; i < 4; ++i)
            engine.addShot(v[i].direction, v[i].zenith, v[i].distance, nullptr, 0.0,
                           Flags(e_SS, e_HVD, i == 3 ? e_linemeas : 0) | (i == 3 ? kClose : 0u), 0, 4, nullptr);
        TRecompResult r;
        ASSERT_TRUE(engine.popResult(r));
        const TMathPoint3 p = PointOf(engine, r);
        EXPECT_NEAR(p.north, 10.0, 1e-9);
        EXPECT_NEAR(p.east, 5.0, 1e-9);
    }
    {
        // Plane and corner with five shots: the first four are used.
        CRawRecomp engine;
        engine.setStation(st, 1.5);
        const double dirs[5] = {0.0, 45.0, 330.0, 10.0, 77.0};
        // The plane north = 10 (in the instrument's frame), the third point below the others.
        const double zen[5] = {90.0, 90.0, 60.0, 90.0, 90.0};
        const double d[5] = {10.0, 10.0 / std::cos(45.0 * kDeg), 10.0 / (std::cos(30.0 * kDeg) * std::sin(60.0 * kDeg)),
                             3.0, 4.0};
        for (int i = 0; i < 5; ++i) {
            const uint32_t f = i == 4 ? Flags(e_SS, e_HVD, e_cornermeas) | kClose : Flags(e_SS, e_HVD, i == 3 ? e_planemeas : 0);
            engine.addShot(dirs[i], zen[i], d[i], nullptr, 0.0, f, 0, 6, nullptr);
        }
        TRecompResult r;
        ASSERT_TRUE(engine.popResult(r));
        EXPECT_NEAR(r.HA, 10.0, 1e-12);
        EXPECT_NEAR(r.SD, 10.0 / std::cos(10.0 * kDeg), 1e-9);
        EXPECT_EQ(r.backsightCircle, 0.0);
    }
    {
        // Hidden point with target height 0: the second prism itself.
        CRawRecomp engine;
        engine.setStation(st, 1.5);
        const TMathPolarValues v[2] = {sight(10, 0, 103), sight(10, 0, 102)};
        engine.addShot(v[0].direction, v[0].zenith, v[0].distance, nullptr, 0.0, Flags(e_SS, e_HVD), 0, 0, nullptr);
        engine.addShot(v[1].direction, v[1].zenith, v[1].distance, nullptr, 0.0,
                       Flags(e_SS, e_HVD, e_missingptmeas) | kClose, 0, 3, nullptr);
        TRecompResult r;
        ASSERT_TRUE(engine.popResult(r));
        const TMathPoint3 p = PointOf(engine, r);
        EXPECT_NEAR(p.north, 10.0, 1e-9);
        EXPECT_NEAR(p.height, 102.0, 1e-9);
    }
}

TEST(RawRecompReferenceLine, StationFromTwoLinePoints) {
    const TCoords truth{{50.0, 20.0, 10.0}, 7};
    const TCoords p1{{0.0, 0.0, 9.0}, 7}, p2{{100.0, 0.0, 11.0}, 7};
    auto feed = [&](CRawRecomp& engine, int perPoint, uint32_t lastExtra) {
        engine.setStation(TCoords{{0, 0, 0}, 7}, 1.5);
        const TCoords* pts[2] = {&p1, &p2};
        for (int k = 0; k < 2; ++k) {
            const TReading r = ReadingTo(truth, 1.5, 30.0, *pts[k], 1.8);
            for (int j = 0; j < perPoint; ++j)
                engine.addShot(r.ha, r.va, r.sd, nullptr, 1.8, Flags(e_SS, e_HVD), 0, 0, pts[k]);
            const uint32_t f = Flags(e_SS, e_Offset) | (k == 1 ? (1u << 16) | lastExtra : 0u);
            engine.addShot(0.0, 0.0, 0.0, nullptr, 0.0, f, 0, 0, nullptr);
        }
    };
    for (int perPoint : {1, 2}) {
        CRawRecomp engine;
        feed(engine, perPoint, kClose);
        TCoords st;
        double dir = 0.0;
        ASSERT_TRUE(engine.getReferenceLineResult(st, dir)) << perPoint;
        EXPECT_NEAR(st.c[0], 50.0, 1e-9);
        EXPECT_NEAR(st.c[1], 20.0, 1e-9);
        EXPECT_NEAR(st.c[2], 10.0, 1e-9);
        EXPECT_NEAR(dir, 0.0, 1e-12);
    }
    // Three sightings and one offset: rejected, the state stays "not set up".
    CRawRecomp engine;
    zul_trace::CLogCapture log;
    for (int i = 0; i < 3; ++i) engine.addShot(10.0 * i, 90.0, 5.0, nullptr, 0.0, Flags(e_SS, e_HVD), 0, 0, &p1);
    engine.addShot(0, 0, 0, nullptr, 0.0, Flags(e_SS, e_Offset) | (1u << 16) | kClose, 0, 0, nullptr);
    TCoords st;
    double dir = 0.0;
    EXPECT_FALSE(engine.getReferenceLineResult(st, dir));
    EXPECT_EQ(log.Count(L"RawRecomp"), 1u);
}

TEST(RawRecompGuards, NonFiniteInputIsRefused) {
    CRawRecomp engine;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(engine.setStation(TCoords{{NAN, 0.0, 0.0}, 7}, 1.5));
    EXPECT_EQ(engine.station().c[0], 0.0);
    // A job scale of 0 (a null scale read as 0) is never applied.
    TJobReductions job;
    job.useScaleFactor = true;
    job.combinedScaleFactor = 0.0;
    double sd = 10.0, z = 80.0;
    EXPECT_FALSE(ReduceSlopeDistanceForJob(job, sd, z, true));
    EXPECT_EQ(sd, 10.0);
    EXPECT_TRUE(ReduceSlopeDistanceForJob(job, sd, z, false)) << "without the job scale it is not read";
    job.combinedScaleFactor = 2.0;
    ASSERT_TRUE(ReduceSlopeDistanceForJob(job, sd, z, true));
    EXPECT_NEAR(sd * std::sin(z * kDeg), 2.0 * 10.0 * std::sin(80.0 * kDeg), 1e-9);
}

#include "../observations/obs_test_env.h"
#include "jobstore/core/JobDatasets.h"

namespace {
// A station of the given type at the coordinates, in the job's working system.
int AddStation(ObsJob& j, const TCoords& c, int type) {
    const auto [point, station] = j.addPoint(L"S" + std::to_wstring(j.scalar(L"select count(*) from tblStations")));
    (void)point;
    const Jox::CCsxEntry* system = j.job.getDatasets()->getProjectedOrWgs84();
    const int dataset = system ? system->id : 0;
    EXPECT_TRUE(j.exec(L"update tblStations set StationType=" + std::to_wstring(type) + L", C1=" +
                       std::to_wstring(c.c[0]) + L", C2=" + std::to_wstring(c.c[1]) + L", C3=" +
                       std::to_wstring(c.c[2]) + L", fkeyDataset=" + std::to_wstring(dataset) +
                       L" where keyStation=" + std::to_wstring(station)));
    return station;
}
} // namespace

TEST(RawRecompWithJob, BacksightsNeedABacksightPointAndTargetsTheirStations) {
    ObsJob j;
    const int backsightPoint = AddStation(j, TCoords{{10, 10, 0}, 7}, 12);
    const int topo = AddStation(j, TCoords{{10, 10, 0}, 7}, 5);
    struct Case {
        int station;
        bool queued;
    } cases[] = {{backsightPoint, true}, {topo, false}, {0, false}};
    for (const Case& c : cases) {
        CRawRecomp engine(&j.job);
        engine.startOccupation(0.0, 0.0, 0.0, 0, nullptr);
        EXPECT_EQ(engine.addShot(0.0, 90.0, 14.0, nullptr, 0.0, Flags(e_BS, e_HVD) | kClose, 0, c.station, nullptr),
                  c.queued)
            << c.station;
        EXPECT_EQ(engine.queued(), c.queued ? 1u : 0u);
    }
    // A resection whose targets are known only as stations of the job.
    int stations[4];
    for (int i = 0; i < 4; ++i) {
        // std::to_wstring keeps six decimals: targets on whole millimetres stay exact.
        stations[i] = AddStation(j, kTargets[i], 5);
    }
    CRawRecomp engine(&j.job);
    engine.setStation(TCoords{{1000.0, 2000.0, 40.0}, 7}, 1.6);
    for (int i = 0; i < 4; ++i) {
        const TReading r = ReadingTo(kStation, 1.6, 17.5, kTargets[i], 1.5);
        engine.addShot(r.ha, r.va, r.sd, nullptr, 1.5, Flags(e_SS, e_HVD) | kWantPosition | (i == 3 ? kClose : 0u),
                       0, stations[i], nullptr);
    }
    TCoords st;
    double a, b, h, o, s;
    ASSERT_TRUE(engine.getResectionResult(st, a, b, h, o, s));
    EXPECT_NEAR(st.c[0], kStation.c[0], 1e-6);
    EXPECT_NEAR(st.c[1], kStation.c[1], 1e-6);
    EXPECT_NEAR(st.c[2], kStation.c[2], 1e-6);
}

TEST(RawRecompResection, EstimatedScaleIsAppliedOnlyWhenAsked) {
    // Distances 20 ppm too long and directions exact.
    auto run = [](int estimate, TCoords& st, double& scale) {
        CRawRecomp engine;
        engine.setStation(TCoords{{1000.0, 2000.0, 40.0}, 7}, 1.6);
        engine.setResectionOptions(0, 0.003, 3.0, 5.0, 10.0, estimate != 0, estimate == 2);
        for (int i = 0; i < 4; ++i) {
            TReading r = ReadingTo(kStation, 1.6, 17.5, kTargets[i], 1.5);
            const double hd = r.sd * std::sin(r.va * kDeg) * (1.0 + 20e-6), vd = r.sd * std::cos(r.va * kDeg);
            r.sd = std::hypot(hd, vd);
            r.va = std::atan2(hd, vd) / kDeg;
            engine.addShot(r.ha, r.va, r.sd, nullptr, 1.5, Flags(e_SS, e_HVD) | kWantPosition | (i == 3 ? kClose : 0u),
                           0, 0, &kTargets[i]);
        }
        double a, b, h, o;
        return engine.getResectionResult(st, a, b, h, o, scale);
    };
    TCoords st1, st2;
    double scale1 = 0.0, scale2 = 0.0;
    ASSERT_TRUE(run(1, st1, scale1));
    ASSERT_TRUE(run(2, st2, scale2));
    // Both estimate about -20 ppm (scale 1 / (1 - 20e-6)); only the second applies it.
    EXPECT_NEAR(scale1, 1.0 / (1.0 - 20e-6), 1e-9);
    EXPECT_NEAR(scale2, scale1, 1e-12);
    EXPECT_NEAR(st2.c[0], kStation.c[0], 1e-6);
    EXPECT_NEAR(st2.c[1], kStation.c[1], 1e-6);
    const double off1 = std::hypot(st1.c[0] - kStation.c[0], st1.c[1] - kStation.c[1]);
    EXPECT_GT(off1, 1e-4) << "the long distances pull the station when the scale is not applied";
}

TEST(RawRecompResection, AShotThatTakesNoPartContributesNothing) {
    // The fourth target is wrong by 5 m; with use-mask bit 3 clear it is left out.
    CRawRecomp engine;
    engine.setStation(TCoords{{1000.0, 2000.0, 40.0}, 7}, 1.6);
    for (int i = 0; i < 4; ++i) {
        const TReading r = ReadingTo(kStation, 1.6, 17.5, kTargets[i], 1.5);
        TCoords known = kTargets[i];
        if (i == 3) known.c[0] += 5.0;
        engine.addShot(r.ha, r.va, r.sd, nullptr, 1.5, Flags(e_SS, e_HVD) | kWantPosition | (i == 3 ? kClose : 0u),
                       0, 0, &known);
    }
    // The engine keeps what it was given; take the fourth shot out and solve again.
    std::vector<TRecompObservation>& obs = engine.observations();
    obs[3].SetUseFlags(obs[3].GetUseFlags() & ~CJobMeasRequest::kTakesPart);
    CResectionSolver solver;
    solver.method = 0;
    ASSERT_TRUE(solver.solve(TCoords{{1000.0, 2000.0, 40.0}, 7}, engine, 1.6));
    EXPECT_NEAR(solver.result().c[0], kStation.c[0], 1e-6);
    EXPECT_NEAR(solver.result().c[1], kStation.c[1], 1e-6);
    obs[3].SetUseFlags(obs[3].GetUseFlags() | CJobMeasRequest::kTakesPart);
    ASSERT_TRUE(solver.solve(TCoords{{1000.0, 2000.0, 40.0}, 7}, engine, 1.6));
    EXPECT_GT(std::fabs(solver.result().c[0] - kStation.c[0]), 1e-3) << "taking part, the wrong target shows";
}
