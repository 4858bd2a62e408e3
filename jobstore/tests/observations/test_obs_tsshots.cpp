// Total-station occupations, resection options, shots and residuals, and the shot vector.
#include <cmath>
#include <algorithm>
#include <limits>
#include <vector>

#include "jobstore/observations/TsOccups.h"
#include "obs_test_env.h"

namespace {
TTsShotValues SideShot(int target = 0) {
    TTsShotValues v;
    v.targetStation = target;
    v.h = 45.0;
    v.v = 90.0;
    v.d = 10.0;
    v.prismMode = 1;
    v.aFlag = 0x13; // side shot, slope distance
    v.time = 1700000100.0;
    return v;
}

TResectionOpts Computed() {
    TResectionOpts o;
    o.StdDevEast = 0.004;
    o.StdDevNorth = 0.005;
    o.Orientation = 12.5;
    return o;
}
} // namespace

TEST(PolarObservation, SetFromSlopeAndHorizontalData) {
    TPolarObservation p;
    p.Set(45.0, 90.0, 10.0, true);
    EXPECT_NEAR(p.North(), 7.0710678, 1e-7);
    EXPECT_NEAR(p.East(), 7.0710678, 1e-7);
    EXPECT_NEAR(p.Height(), 0.0, 1e-12);
    EXPECT_NEAR(p.GetSlopeDistance(), 10.0, 1e-12);

    // A horizontal distance at zenith 60 becomes the slope distance through the vertical angle.
    p.Set(0.0, 60.0, 10.0, false);
    EXPECT_NEAR(p.North(), 10.0, 1e-9);
    EXPECT_NEAR(p.GetSlopeDistance(), 10.0 / std::cos(30.0 * M_PI / 180.0), 1e-9);
    EXPECT_NEAR(p.GetZenith().Degrees(), 60.0, 1e-9);
    // Straight up: the distance is kept as it is.
    p.Set(0.0, 0.0, 4.0, false);
    EXPECT_NEAR(p.GetSlopeDistance(), 4.0, 1e-12);
    EXPECT_NEAR(p.Height(), 4.0, 1e-12);

    p.SetHorizontal(90.0, 3.0, 4.0);
    EXPECT_NEAR(p.East(), 3.0, 1e-12);
    EXPECT_NEAR(p.GetSlopeDistance(), 5.0, 1e-12);
    EXPECT_NEAR(p.GetZenith().Degrees(), 90.0 - std::atan2(4.0, 3.0) * 180.0 / M_PI, 1e-9);

    TPolarObservation scaled;
    scaled.Set(0.0, 90.0, 10.0, true);
    ScalePolarObservation(scaled, 1.0 + 1e-17);
    EXPECT_DOUBLE_EQ(scaled.North(), 10.0);
    ScalePolarObservation(scaled, 0.5);
    EXPECT_DOUBLE_EQ(scaled.North(), 5.0);
    EXPECT_NEAR(scaled.GetSlopeDistance(), 5.0, 1e-12);
}

TEST(TsShotFlags, RefractionCoefficientsAndContent) {
    struct Case {
        int index;
        double k;
        size_t traces;
    } cases[] = {{0, 0.2, 0}, {1, 0.14, 0}, {2, -1000.0, 1}, {-1, -1000.0, 1}};
    for (const auto& c : cases) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(GetRefractionCoefficient(c.index), c.k) << c.index;
        EXPECT_EQ(Asserts(log, L"DezDbTsFlags"), c.traces) << c.index;
    }
    int angles = 0, distances = 0;
    for (uint32_t content = 0; content < 16; ++content) {
        TTsShotFlags f{content << 4, 0};
        angles += tsShotHasAngles(f) ? 1 : 0;
        distances += tsShotHasDistance(f) ? 1 : 0;
    }
    EXPECT_EQ(angles, 5);
    EXPECT_EQ(distances, 4);
    TTsShotFlags f{0xE << 12 | 0x9, 0};
    EXPECT_EQ(f.method(), -2);
    EXPECT_EQ(f.role(), -7);
}

TEST(TsOccupations, StartReusesAnEqualSetupAndStartsOnDifferences) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    TTsOccupSetup setup;
    setup.InstrumentHt = 1.5;
    const double t = 1700000000.0;
    ASSERT_TRUE(occ.StartOccupation(0, setup, false, &t));
    ASSERT_TRUE(occ.StartOccupation(0, setup, false, &t));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsOccups"), 1);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType=4"), 1);

    struct Case {
        const char* what;
        double ih;
        double sf;
        int sfType;
        bool force;
        int occupations;
    } cases[] = {
        {"ih within 0.0001", 1.5 + 0.00005, 1.0, 0, false, 1},
        {"ih off by 0.0002", 1.5 + 0.0002, 1.0, 0, false, 2},
        {"same again", 1.5 + 0.0002, 1.0, 0, false, 2},
        {"scale factor off by 1e-11", 1.5 + 0.0002, 1.0 + 1e-11, 0, false, 3},
        {"scale factor type", 1.5 + 0.0002, 1.0 + 1e-11, 2, false, 4},
        {"forced", 1.5 + 0.0002, 1.0 + 1e-11, 2, true, 5},
    };
    for (const auto& c : cases) {
        TTsOccupSetup s;
        s.InstrumentHt = c.ih;
        s.ScaleFactor = c.sf;
        s.ScaleFactorType = c.sfType;
        ASSERT_TRUE(occ.StartOccupation(0, s, c.force, &t)) << c.what;
        EXPECT_EQ(j.scalar(L"select count(*) from tblTsOccups"), c.occupations) << c.what;
    }
    EXPECT_TRUE(j.isNull(L"select fkeySoPoint from tblTsOccups limit 1"));
    // The hub row of each occupation is its own kind-4 row with the time given.
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType=4 and SecondsFrom1970=1700000000"), 5);
    EXPECT_EQ(j.scalar(L"select count(distinct fkeyCrdRawMeas) from tblTsOccups"), 5);
}

TEST(TsOccupations, NullScaleFactorReadsZeroAndUpdateNeedsAStoredRow) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    ASSERT_TRUE(j.exec(L"update tblTsOccups set ScaleFactor=null"));
    int key = 0, point = -1;
    TTsOccupSetup read;
    ASSERT_TRUE(occ.ReadLast(key, point, read));
    EXPECT_EQ(read.ScaleFactor, 0.0);
    EXPECT_EQ(occ.GetScaleFactor(), 0.0);
    EXPECT_EQ(point, 0);
    EXPECT_GT(occ.GetRawMeasTime(), 1.0e9);

    occ.row()[DezDb_tblTsOccups_row::colInstrumentHt].setDouble(2.25);
    EXPECT_TRUE(occ.SetAngleSetClass(0));
    EXPECT_TRUE(occ.UpdateCurrent());
    EXPECT_EQ(j.real(L"select InstrumentHt from tblTsOccups"), 2.25);
    EXPECT_TRUE(j.isNull(L"select fkeyAngleSetClass from tblTsOccups"));

    // An edit whose hub row names no occupation changes nothing and says so.
    occ.row()[DezDb_tblTsOccups_row::colRawMeas].setInt(9999);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(occ.UpdateCurrent());
    EXPECT_EQ(Asserts(log, L"DezDbxTsOccups"), 1u);
}

TEST(TsOccupations, AddShotNeedsAnOccupation) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    int hub = -1;
    TTsShotValues v = SideShot();
    v.outHubKey = &hub;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(occ.AddShot(v));
    EXPECT_EQ(hub, 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsShots"), 0);
}

TEST(TsShots, InsertStoresNullsMarksAndReadsBack) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    int hub = 0;
    TTsShotValues v = SideShot();
    CPrismInfo prism;
    prism.name = L"Round";
    v.prism = &prism; // prism mode 1 records no prism, whatever is given
    v.outHubKey = &hub;
    v.hasTilt = true;
    v.tilt = true;
    v.aFlag = 0x13u | (1u << 25) | (1u << 31);
    v.aFlag2 = 7;
    ASSERT_TRUE(occ.AddShot(v));
    ASSERT_GT(hub, 0);
    const std::wstring row = L" from tblTsShots where fkeyCrdRawMeas=" + std::to_wstring(hub);
    EXPECT_TRUE(j.isNull(L"select fkeyTargetStation" + row));
    EXPECT_TRUE(j.isNull(L"select fkeyPrismInfo" + row));
    EXPECT_TRUE(j.isNull(L"select BC" + row));
    EXPECT_EQ(j.scalar(L"select TiltCorrection" + row), 1);
    EXPECT_EQ(j.scalar(L"select fkeyTsOccupations" + row), occ.currentKey());
    EXPECT_EQ(j.scalar(L"select MeasExtraType from tblCrdRawMeas where keyCrdRawMeas=" + std::to_wstring(hub)), 5);

    CDbxTsShots_rw shot(&j.job);
    ASSERT_TRUE(shot.SeekByRawKey(hub));
    EXPECT_EQ(shot.GetTargetStationKey(), 0);
    EXPECT_EQ(shot.GetRawMeasTime(), 1700000100.0);
    double depth = 42.0;
    EXPECT_FALSE(shot.GetRawMeasDepth(depth));
    EXPECT_EQ(depth, 42.0);
    const uint32_t before = shot.GetFlags().aFlag;
    shot.Mark();
    ASSERT_TRUE(shot.Update());
    const uint32_t after = static_cast<uint32_t>(j.scalar(L"select aFlag" + row));
    EXPECT_EQ(after, before | (1u << 30));
    EXPECT_EQ(after ^ before, 1u << 30);
    EXPECT_EQ(j.scalar(L"select aFlag2" + row), 7);

    // A plain shot takes no line-offset values.
    zul_trace::CLogCapture log;
    EXPECT_FALSE(shot.SetMeasuredValues(1.0, 2.0, 3.0));
    EXPECT_EQ(shot.GetHAngle(), 45.0);
    EXPECT_EQ(Asserts(log, L"DezDbxTsShots"), 1u);

    TPolarObservation p;
    shot.MakeObservation(p, true, false);
    EXPECT_NEAR(p.North(), 7.0710678, 1e-7);
}

TEST(TsShots, CurvatureAndRefractionFollowTheFlags) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    struct Case {
        uint32_t extra;
        double k; // 0 for no correction
    } cases[] = {{0, 0.0}, {1u << 23, 0.14}, {(1u << 23) | (1u << 24), 0.2}, {1u << 24, 0.0}};
    for (const auto& c : cases) {
        int hub = 0;
        TTsShotValues v = SideShot();
        v.v = 90.0;
        v.d = 2000.0;
        v.aFlag = 0x13u | c.extra;
        v.outHubKey = &hub;
        ASSERT_TRUE(occ.AddShot(v));
        CDbxTsShots_rw shot(&j.job);
        ASSERT_TRUE(shot.SeekByRawKey(hub));
        TPolarObservation plain, corrected;
        shot.MakeObservation(plain, false, false);
        shot.MakeObservation(corrected, true, false);
        const double hd = 2000.0 * std::sin(45.0 * M_PI / 180.0) / std::sin(45.0 * M_PI / 180.0);
        const double expectedUp = c.k == 0.0 ? 0.0 : (1.0 - c.k) * hd * hd / (2.0 * 6371000.0);
        EXPECT_NEAR(plain.Height(), 0.0, 1e-9);
        EXPECT_NEAR(corrected.Height(), expectedUp, 1e-9) << c.extra;
        EXPECT_NEAR(corrected.GetHorizontalDistance(), 2000.0, 1e-6);
    }
}

TEST(TsShots, ResidualsAndRefusedKeys) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    int hub = 0;
    TTsShotValues v = SideShot();
    v.outHubKey = &hub;
    ASSERT_TRUE(occ.AddShotWithResiduals(v, {0.001, -0.002, 0.003}));
    CDbxTsShots_rw shot(&j.job);
    ASSERT_TRUE(shot.SeekByRawKey(hub));
    CDbxTsShotResiduals_rw residuals(&j.job);
    ASSERT_TRUE(residuals.Seek(shot.GetKey()));
    TTsShotResiduals r;
    ASSERT_TRUE(residuals.Get(r));
    EXPECT_EQ(r.va, -0.002);
    ASSERT_TRUE(residuals.Update({0.5, 0.25, 0.125}));
    EXPECT_EQ(j.real(L"select SDResidual from tblTsShotResiduals"), 0.125);

    zul_trace::CLogCapture log;
    EXPECT_FALSE(residuals.Insert(0, r));
    EXPECT_FALSE(residuals.Seek(shot.GetKey() + 1));
    EXPECT_FALSE(shot.Insert(0, SideShot()));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsShots"), 1);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 2);

    CDbx_Itr_TsShotsByOcc_r shots(&j.job);
    EXPECT_FALSE(shots.Open(0));
    ASSERT_TRUE(shots.Open(occ.currentKey()));
    int seen = 0;
    for (; !shots.isEof(); shots.moveToNext()) seen += shots.ensureCurrentRow() ? 1 : 0;
    EXPECT_EQ(seen, 1);
}

TEST(ResectionOptions, NewRecordAndComparison) {
    TResectionOpts a;
    EXPECT_EQ(a.ResectionMethod, 2);
    EXPECT_EQ(a.DistanceAccuracy, 0.003);
    EXPECT_EQ(a.DistancePPM, 3.0);
    EXPECT_EQ(a.HorizontalAngleAccuracy, 5.0);
    EXPECT_EQ(a.VerticalAngleAccuracy, 10.0);
    EXPECT_EQ(a.EstimateScaleFactor, 0);
    for (double r : {a.StdDevNorth, a.StdDevEast, a.StdDevHeight, a.Orientation, a.ScaleFactor}) {
        EXPECT_TRUE(std::isnan(r));
        EXPECT_EQ(std::bit_cast<uint64_t>(r), ~uint64_t{0});
    }
    struct Case {
        double accuracy;
        bool equal;
    } cases[] = {{0.003, true}, {0.00300001, true}, {0.0031, false}, {0.003 + 0.9e-5, true}, {0.003 + 1.1e-5, false}};
    for (const auto& c : cases) {
        TResectionOpts b;
        b.DistanceAccuracy = c.accuracy;
        EXPECT_EQ(a == b, c.equal) << c.accuracy;
    }
    TResectionOpts b;
    b.Orientation = 0.0;
    EXPECT_FALSE(a == b);
    b.EstimateScaleFactor = 1;
    b.Orientation = a.Orientation;
    EXPECT_FALSE(a == b);
}

TEST(ResectionOptions, DefaultOptionsAreRefusedBeforeAnythingIsWritten) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(occ.StartResectionOccupation(0, TTsOccupSetup(), TResectionOpts()));
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblResectionOpts"), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsOccups"), 0);
}

TEST(ResectionOptions, StartStoresAndReusesMatchingOptions) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    ASSERT_TRUE(occ.StartResectionOccupation(0, TTsOccupSetup(), Computed()));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsOccups"), 2);
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsOccups where fkeyResectionOpts=fkeyCrdRawMeas"), 1);
    EXPECT_TRUE(j.isNull(L"select StdDevHeight from tblResectionOpts"));
    EXPECT_TRUE(j.isNull(L"select ScaleFactor from tblResectionOpts"));

    TResectionOpts near = Computed();
    near.DistancePPM += 5e-6;
    ASSERT_TRUE(occ.StartResectionOccupation(0, TTsOccupSetup(), near));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsOccups"), 2);
    TResectionOpts other = Computed();
    other.ResectionMethod = 1;
    ASSERT_TRUE(occ.StartResectionOccupation(0, TTsOccupSetup(), other));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsOccups"), 3);
    // A plain start after a resection at the same point is a new occupation.
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsOccups"), 4);

    CDbx_SkId_ResectionOpts_rwc accessor(&j.job);
    const int key = j.scalar(L"select min(keyResectionOpts) from tblResectionOpts");
    ASSERT_TRUE(accessor.Seek(key));
    TResectionOpts read;
    ASSERT_TRUE(accessor.Read(read));
    EXPECT_TRUE(read == Computed());
    EXPECT_TRUE(std::isnan(read.StdDevHeight));
    TResectionOpts results = read;
    results.ResectionMethod = 0;
    results.StdDevHeight = 0.01;
    results.Orientation = 99.0;
    ASSERT_TRUE(accessor.UpdateResults(results));
    EXPECT_EQ(j.scalar(L"select ResectionMethod from tblResectionOpts where keyResectionOpts=" + std::to_wstring(key)), 2);
    EXPECT_EQ(j.real(L"select Orientation from tblResectionOpts where keyResectionOpts=" + std::to_wstring(key)), 99.0);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(accessor.Seek(key + 1000));
    EXPECT_FALSE(accessor.Insert(0, Computed()));
    EXPECT_EQ(j.scalar(L"select count(*) from tblResectionOpts"), 2);
}

TEST(TsShots, PrismModeZeroRecordsANamedPrismOnly) {
    ObsJob j;
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    struct Case {
        const wchar_t* name; // null: no prism record
        bool tiltStored;
        size_t missing;
    } cases[] = {{nullptr, true, 0}, {L"   ", true, 0}, {L"Mini", false, 1}};
    for (const auto& c : cases) {
        CPrismInfo prism;
        if (c.name) prism.name = c.name;
        TTsShotValues v = SideShot();
        v.prismMode = 0;
        v.prism = c.name ? &prism : nullptr;
        v.hasTilt = true;
        v.tilt = false;
        int hub = 0;
        v.outHubKey = &hub;
        zul_trace::CLogCapture log;
        ASSERT_TRUE(occ.AddShot(v));
        const std::wstring row = L" from tblTsShots where fkeyCrdRawMeas=" + std::to_wstring(hub);
        EXPECT_TRUE(j.isNull(L"select fkeyPrismInfo" + row));
        EXPECT_EQ(j.isNull(L"select TiltCorrection" + row), !c.tiltStored);
        EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: prism records"), c.missing);
    }
}

TEST(TsShotKinds, ClassifiedFromTheShotAndTheOneBefore) {
    auto flags = [](int role, int method, uint32_t extra = 0) {
        return TTsShotFlags{(static_cast<uint32_t>(role) & 0xF) | ((static_cast<uint32_t>(method) & 0xF) << 12) | extra,
                            0};
    };
    const TTsShotFlags plain = flags(e_SS, e_offsetnull);
    struct Case {
        const char* what;
        TTsShotFlags shot, previous;
        int kind;
        size_t traces;
    } cases[] = {
        {"resection whatever the role", flags(e_FS, 0, 1u << 25), plain, ERawMeasShotTsResection, 0},
        {"reference line", flags(e_SS, 0, 1u << 16), plain, ERawMeasShotTsReferenceLineSetup, 0},
        {"backsight bearing", flags(e_BKB, 0), plain, ERawMeasShotTsBacksightBrgShot, 0},
        {"side shot", flags(e_SS, 0), plain, ERawMeasShotTsSideShot, 0},
        {"backsight after a side shot", flags(e_BS, 0), plain, ERawMeasShotTsSideShot, 0},
        {"backsight after a foresight", flags(e_BS, 0), flags(e_FS, 0), ERawMeasShotTsForeSight, 0},
        {"backsight after a marked shot", flags(e_BS, 0), flags(e_FS, 0, 1u << 30), ERawMeasShotTsBs, 0},
        {"backsight after a bearing shot", flags(e_BS, 0), flags(e_BKB, 0), ERawMeasShotTsBacksightBrgShot, 1},
        {"check after another check", flags(e_BSCHECK, 0), flags(e_BSCHECK, 0), ERawMeasShotTsBs, 0},
        {"unknown role", flags(6, 0), plain, 0, 1},
        {"linear after plain", flags(e_SS, e_linearoffset), plain, ERawMeasShotTsPtmOffset, 0},
        {"linear after line", flags(e_SS, e_linearoffset), flags(e_SS, e_linemeas), ERawMeasShotTsPtlOffset, 0},
        {"linear after corner", flags(e_SS, e_linearoffset), flags(e_SS, e_cornermeas), 0, 1},
        {"corner after plane", flags(e_SS, e_cornermeas), flags(e_SS, e_planemeas),
         ERawMeasShotTsPlaneAndCornerOffset, 0},
        {"hidden point", flags(e_SS, e_missingptmeas), plain, ERawMeasShotTsHiddenPtOffset, 0},
        {"horizontal-vertical", flags(e_SS, e_horvertmeas), plain, ERawMeasShotTsHaVaOffset, 0},
        {"radial", flags(e_SS, e_radialoffset), plain, 0, 1},
    };
    for (const auto& c : cases) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(ClassifyTsShot(c.shot, c.previous), c.kind) << c.what;
        EXPECT_EQ(Asserts(log, L"DezDbxTsOccups"), c.traces) << c.what;
    }
    const TTsShotFlags pair[] = {plain, flags(e_FS, 0)};
    EXPECT_EQ(ClassifyLastTsShot(pair, 1), 0);
    EXPECT_EQ(ClassifyLastTsShot(pair, 2), ERawMeasShotTsForeSight);
}

TEST(TsShotKinds, NewestOccupationKey) {
    ObsJob j;
    EXPECT_EQ(GetLastTsOccupationKey(&j.job), 0);
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), true));
    EXPECT_EQ(GetLastTsOccupationKey(&j.job), occ.currentKey());
    EXPECT_EQ(GetLastTsOccupationKey(&j.job), j.scalar(L"select max(keyTsOccupations) from tblTsOccups"));
}

TEST(TsShots, ByTargetAllShotsAndTheWalk) {
    ObsJob j;
    const auto [p1, s1] = j.addPoint(L"A");
    const auto [p2, s2] = j.addPoint(L"B");
    (void)p1, (void)p2;
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    for (int target : {s2, s1, s2}) ASSERT_TRUE(occ.AddShot(SideShot(target)));
    CDbx_SkTarget_TsShots_r byTarget(&j.job);
    ASSERT_TRUE(byTarget.Seek(s2));
    EXPECT_EQ(byTarget.row().getKeyTsShot(), j.scalar(L"select min(keyTsShot) from tblTsShots"));
    zul_trace::CLogCapture log;
    EXPECT_FALSE(byTarget.Seek(s2 + 100));

    struct Case {
        bool ascending;
        int stopAfter;
        std::vector<int> targets;
    } cases[] = {{true, 9, {s2, s1, s2}}, {false, 9, {s2, s1, s2}}, {true, 2, {s2, s1}}};
    for (const auto& c : cases) {
        CDbx_Itr_TsShots_r all(&j.job);
        EXPECT_FALSE(ForEachShot(all, [](VeltraJob*, const DezDb_tblTsShots_row&) { return true; }));
        ASSERT_TRUE(all.Open(c.ascending));
        std::vector<int> keys, targets;
        EXPECT_TRUE(ForEachShot(all, [&](VeltraJob* job, const DezDb_tblTsShots_row& row) {
            EXPECT_EQ(job, &j.job);
            keys.push_back(row.getKeyTsShot());
            int t = 0;
            zul_obs::ReadInt(row, DezDb_tblTsShots_row::colTargetStation, t);
            targets.push_back(t);
            return static_cast<int>(keys.size()) < c.stopAfter;
        }));
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(std::is_sorted(keys.begin(), keys.end()), c.ascending);
    }
}

TEST(TsShots, TargetHeightReachesThePairedGnssObservation) {
    ObsJob j;
    const auto [point, station] = j.addPoint(L"H");
    // The GNSS companion: the next station, without a name, on the same point.
    ASSERT_TRUE(j.exec(L"insert into tblStations(Name, fkeySoPoint) values ('', " + std::to_wstring(point) + L")"));
    const int companion = j.scalar(L"select max(keyStation) from tblStations");
    ASSERT_EQ(companion, station + 1);
    std::unique_ptr<zul_job::CDbQuery> insert;
    const int gnssHub = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotGnssTopo, 1.0e9, 1, 0);
    ASSERT_TRUE(j.exec(L"insert into tblAntennaModels(keyAntennaModel, RinexName) values (5, 'ANT')"));
    ASSERT_TRUE(j.exec(L"insert into tblCrdGnssRaw(fkeyRoverStation, fkeyCrdRawMeas, fkeyAntennaModel, "
                       L"TargetAntHeight) values (" +
                       std::to_wstring(companion) + L", " + std::to_wstring(gnssHub) + L", 5, 1.5)"));
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    int hub = 0;
    TTsShotValues v = SideShot(station);
    v.outHubKey = &hub;
    ASSERT_TRUE(occ.AddShot(v));
    CDbxTsShots_rw shot(&j.job);
    ASSERT_TRUE(shot.SeekByRawKey(hub));
    EXPECT_TRUE(shot.IsPairedWithGnss());
    shot.SetTargetHeight(2.25);
    EXPECT_EQ(j.real(L"select TargetAntHeight from tblCrdGnssRaw"), 2.25);

    // A companion with a name is no companion.
    ASSERT_TRUE(j.exec(L"update tblStations set Name='X' where keyStation=" + std::to_wstring(companion)));
    EXPECT_FALSE(shot.IsPairedWithGnss());
    shot.SetTargetHeight(3.0);
    EXPECT_EQ(j.real(L"select TargetAntHeight from tblCrdGnssRaw"), 2.25);
}

TEST(TsOccupations, PointsObservedFromAPointAndFromAnOccupation) {
    ObsJob j;
    const auto [o, os] = j.addPoint(L"O");
    const auto [t1, s1] = j.addPoint(L"T1");
    const auto [t2, s2] = j.addPoint(L"T2");
    const auto [t3, s3] = j.addPoint(L"T3");
    (void)os;
    // A point without occupations lists nothing and succeeds.
    std::vector<int> points{-5};
    EXPECT_TRUE(GetPointsObservedFromPoint(points, &j.job, o));
    EXPECT_EQ(points, std::vector<int>{-5});

    CDbxTsOccups_rw occ(&j.job);
    const double t = 1700000000.0;
    ASSERT_TRUE(occ.StartOccupation(o, TTsOccupSetup(), true, &t));
    const int first = occ.currentKey();
    struct Shot {
        int target;
        uint32_t flag; // role in the low four bits
    } shots[] = {{s1, 0x13}, {s2, 0x11}, {0, 0x13}, {s1, 0x13}};
    for (const auto& s : shots) {
        TTsShotValues v = SideShot(s.target);
        v.aFlag = s.flag;
        ASSERT_TRUE(occ.AddShot(v));
    }
    ASSERT_TRUE(occ.StartOccupation(o, TTsOccupSetup(), true, &t));
    ASSERT_TRUE(occ.AddShot(SideShot(s3)));
    // Another point's occupation is not listed.
    ASSERT_TRUE(occ.StartOccupation(t2, TTsOccupSetup(), true, &t));
    ASSERT_TRUE(occ.AddShot(SideShot(s3)));

    EXPECT_TRUE(GetPointsObservedFromPoint(points, &j.job, o));
    EXPECT_EQ(points, (std::vector<int>{-5, t1, t2, t1, t3}));

    struct Case {
        int role;
        std::vector<int> points;
    } cases[] = {{e_SS, {t1, t1}}, {e_BS, {t2}}, {e_FS, {}}};
    for (const auto& c : cases) {
        std::vector<int> got;
        EXPECT_TRUE(GetPointsObservedFromOccupation(got, &j.job, first, c.role)) << c.role;
        EXPECT_EQ(got, c.points) << c.role;
    }

    // A damaged file: the station of a shot is gone.
    ASSERT_TRUE(j.exec(L"drop trigger trg_BD_tblStations"));
    ASSERT_TRUE(j.exec(L"delete from tblStations where keyStation=" + std::to_wstring(s2)));
    zul_trace::CLogCapture log;
    std::vector<int> partial;
    EXPECT_FALSE(GetPointsObservedFromOccupation(partial, &j.job, first, e_BS));
    EXPECT_EQ(partial, std::vector<int>{});
    std::vector<int> all;
    EXPECT_FALSE(GetPointsObservedFromPoint(all, &j.job, o));
    EXPECT_EQ(all, std::vector<int>{t1});
    EXPECT_EQ(Asserts(log, L"DezDbxTsOccups"), 2u);
}
