// Measurement lists of an occupation: pattern codes, loading from stored shots, the
// backsight circle lookup and the averaging of angle sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../observations/obs_test_env.h"
#include "jobstore/observations/TsOccups.h"
#include "jobstore/recompute/MeasContainer.h"

namespace {
enum EFace { BF1, BF2, FF1, FF2 };

CJobMeasRequest Meas(EFace f, double ha = 0.0, int32_t point = 0) {
    CJobMeasRequest m;
    m.SetBacksight(f == BF1 || f == BF2);
    m.SetHorizontalAngle(ha);
    m.SetZenithAngle(f == BF2 || f == FF2 ? 270.0 : 90.0);
    m.SetSlopeDistance(10.0);
    m.SetPointId(point);
    return m;
}

TMeasList List(std::initializer_list<EFace> faces) {
    TMeasList list;
    for (EFace f : faces) list.push_back(Meas(f));
    return list;
}
} // namespace

TEST(MeasSetPattern, CodesOfFacesAndBacksights) {
    struct Case {
        std::vector<EFace> faces;
        int32_t code;
    } cases[] = {
        {{}, 8},
        {{BF1}, 0},
        {{FF1}, 5},
        {{BF1, BF2}, 2},
        {{BF1, FF1, FF1}, 6},
        {{BF1, FF1, FF2}, 1},
        {{BF1, FF1, BF2}, 0},
        {{FF1, FF2, BF1}, 3},
        {{FF1, FF2}, 5},
        {{FF1, FF1, BF1, BF2}, 4},
        {{FF1, FF1}, 7},
        {{BF1, FF1, FF1, FF1}, 6},
        {{FF1, BF1, FF2}, 5},
        {{FF1, FF1, BF1}, 7},
        {{FF1, BF1, FF1, FF2}, 5},
    };
    for (const Case& c : cases) {
        TMeasList list;
        for (EFace f : c.faces) list.push_back(Meas(f));
        int32_t code = 8;
        zul_trace::CLogCapture log;
        EXPECT_TRUE(GetMeasSetPattern(list, code));
        EXPECT_EQ(code, c.code) << "case with " << c.faces.size() << " records, first " << (c.faces.empty() ? -1 : c.faces[0]);
        EXPECT_EQ(log.Count(L"MeasContainer"), 0u);
    }
    // A list that starts in face 2 is reported and keeps the code it had.
    int32_t code = 8;
    zul_trace::CLogCapture log;
    EXPECT_TRUE(GetMeasSetPattern(List({FF2, FF1}), code));
    EXPECT_EQ(code, 8);
    EXPECT_EQ(log.Count(L"MeasContainer"), 1u);
    // A single record in face 2 is reported too, and classified like any single record.
    EXPECT_TRUE(GetMeasSetPattern(List({BF2}), code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.Count(L"MeasContainer"), 2u);
}

TEST(AngleSets, FacesAcrossNorthAverageToNorth) {
    TMeasList list{Meas(FF1, 359.99, 4), Meas(FF2, 180.01, 4)};
    std::vector<TSetResidual> residuals;
    std::vector<TSetAverage> averages;
    AverageMeasSet(list, 5, 0.0, residuals, averages, false);
    ASSERT_EQ(averages.size(), 1u);
    const double ha = averages[0].HA;
    EXPECT_TRUE(ha < 1e-9 || ha > 360.0 - 1e-9) << ha;
    EXPECT_GE(ha, 0.0);
    EXPECT_LT(ha, 360.0);
    EXPECT_EQ(averages[0].haCount, 2);
    EXPECT_NEAR(averages[0].VA, 90.0, 1e-12);
    ASSERT_EQ(residuals.size(), 2u);
    EXPECT_NEAR(residuals[0].HA, 0.01, 1e-9);
    EXPECT_NEAR(residuals[1].HA, -0.01, 1e-9);
}

TEST(AngleSets, TargetsBacksightsAndWhatTakesNoPart) {
    CJobMeasRequest distanceOnly = Meas(FF1, 10.0, 7);
    distanceOnly.ClearAngles();
    distanceOnly.SetDistanceOnly(true);
    CJobMeasRequest ignored = Meas(FF1, 50.0, 7);
    ignored.SetIgnored(true);
    CJobMeasRequest byStation = Meas(FF1, 30.0);
    byStation.SetTargetStationId(12);
    CJobMeasRequest bs2 = Meas(BF2, 180.0, 99);
    bs2.SetSlopeDistance(12.0);
    TMeasList list{Meas(BF1, 0.0, 3), Meas(FF1, 20.0, 7), byStation, distanceOnly, ignored, bs2,
                   Meas(FF1, 20.2, 7), Meas(FF1, 5.0)};
    std::vector<TSetResidual> residuals;
    std::vector<TSetAverage> averages;
    AverageMeasSet(list, 8, 0.0, residuals, averages, false);
    // Targets in order of first appearance: the backsights (two points, one entry), point 7,
    // station 12, then the target without ids.
    ASSERT_EQ(averages.size(), 4u);
    EXPECT_EQ(averages[0].backsight, 1);
    EXPECT_EQ(averages[0].pointId, 3);
    EXPECT_EQ(averages[0].haCount, 2);
    EXPECT_NEAR(averages[0].HA, 0.0, 1e-12);
    EXPECT_NEAR(averages[0].SD, 11.0, 1e-12);
    EXPECT_EQ(averages[1].pointId, 7);
    EXPECT_EQ(averages[1].haCount, 2) << "the ignored and the distance-only shots take no part";
    EXPECT_EQ(averages[1].sdCount, 2);
    EXPECT_NEAR(averages[1].HA, 20.1, 1e-9);
    EXPECT_EQ(averages[2].stationId, 12);
    EXPECT_EQ(averages[3].pointId, 0);
    EXPECT_EQ(averages[3].stationId, 0);
    // One residual per measurement that is not distance-only; the ignored one is all zero.
    ASSERT_EQ(residuals.size(), 7u);
    EXPECT_NEAR(residuals[1].HA, 0.1, 1e-9);
    EXPECT_EQ(residuals[3].HA, 0.0);
    EXPECT_EQ(residuals[3].VA, 0.0);
    EXPECT_EQ(residuals[3].SD, 0.0);
    EXPECT_NEAR(residuals[4].SD, -1.0, 1e-12);

    AverageMeasSet({}, 8, 0.0, residuals, averages, true);
    EXPECT_TRUE(residuals.empty());
    EXPECT_TRUE(averages.empty());
}

TEST(AngleSets, CorrectionsFollowTheBacksightOfEachRepetition) {
    // Two repetitions; the circle was set to 0 on the backsight, then the instrument was
    // turned and the backsight read 10 in the second repetition.
    CJobMeasRequest bs1 = Meas(BF1, 0.0, 1), fs1 = Meas(FF1, 40.0, 2);
    CJobMeasRequest bs2 = Meas(BF1, 10.0, 1), fs2 = Meas(FF1, 50.0, 2);
    const TMeasList list{bs1, fs1, bs2, fs2};
    int32_t code = 8;
    GetMeasSetPattern(list, code);
    EXPECT_EQ(code, 6);
    std::vector<double> corrections;
    ComputeSetCorrections(list, code, corrections);
    EXPECT_EQ(corrections, (std::vector<double>{0.0, 0.0, 0.0, 10.0}));
    std::vector<TSetResidual> residuals;
    std::vector<TSetAverage> averages;
    AverageMeasSet(list, code, 0.0, residuals, averages, true);
    ASSERT_EQ(averages.size(), 2u);
    EXPECT_NEAR(averages[1].HA, 40.0, 1e-12);
    EXPECT_NEAR(residuals[3].HA, 0.0, 1e-12);
    // Off, the reference direction and the circles change nothing.
    TMeasList circles = list;
    for (CJobMeasRequest& m : circles) m.SetBacksightCircle(33.0);
    std::vector<TSetAverage> plain, withReference;
    AverageMeasSet(list, code, 0.0, residuals, plain, false);
    AverageMeasSet(circles, code, 77.0, residuals, withReference, false);
    EXPECT_NEAR(plain[1].HA, 45.0, 1e-12);
    EXPECT_EQ(plain[1].HA, withReference[1].HA);
}

TEST(AngleSets, FaceTwoForesightsTakeTheFaceTwoBacksightAfterThem) {
    // Pattern 1: BF1, FF1, FF2, BF2; the face-2 backsight was read 10 off its circle.
    const TMeasList list{Meas(BF1, 0.0, 1), Meas(FF1, 40.0, 2), Meas(FF2, 220.0, 2), Meas(BF2, 190.0, 1)};
    int32_t code = 8;
    GetMeasSetPattern(list, code);
    ASSERT_EQ(code, 1);
    std::vector<double> corrections;
    ComputeSetCorrections(list, code, corrections);
    EXPECT_EQ(corrections, (std::vector<double>{0.0, 0.0, 10.0, 0.0}));
    std::vector<TSetResidual> residuals;
    std::vector<TSetAverage> averages;
    AverageMeasSet(list, code, 0.0, residuals, averages, true);
    ASSERT_EQ(averages.size(), 2u);
    EXPECT_NEAR(averages[1].HA, 35.0, 1e-12);
    EXPECT_NEAR(residuals[1].HA, -5.0, 1e-12);
    EXPECT_NEAR(residuals[2].HA, 5.0, 1e-12);
}

TEST(ShotFlags, RawKindOfAShot) {
    struct Case {
        uint32_t flag, previous;
        int kind;
    } cases[] = {
        {0x02000003u, 0u, ERawMeasShotTsResection},
        {0x00010003u, 0u, ERawMeasShotTsReferenceLineSetup},
        {0x00u, 0u, ERawMeasShotTsBacksightBrgShot},
        {0x01u, 0x40000002u, ERawMeasShotTsBs},
        {0x01u, 0x02u, ERawMeasShotTsForeSight},
        {0x04u, 0x03u, ERawMeasShotTsSideShot},
        {0x01u, 0x01u, ERawMeasShotTsBs},
        {0x02u, 0u, ERawMeasShotTsForeSight},
        {0x03u, 0u, ERawMeasShotTsSideShot},
        {0x1003u, 0x03u, ERawMeasShotTsPtmOffset},
        {0x1003u, 0x6003u, ERawMeasShotTsPtlOffset},
        {0x4003u, 0u, ERawMeasShotTs2PtHaDOffset},
        {0x5003u, 0u, ERawMeasShotTsHaVaOffset},
        {0x9003u, 0u, ERawMeasShotTsHaVaOffset},
        {0x6003u, 0u, ERawMeasShotTs2LinesOffset},
        {0x8003u, 0x6003u, ERawMeasShotTsLineAndCornerOffset},
        {0x8003u, 0x7003u, ERawMeasShotTsPlaneAndCornerOffset},
        {0xA003u, 0u, ERawMeasShotTsHiddenPtOffset},
    };
    for (const Case& c : cases) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(MapShotFlagsToRawMeasKind(c.flag, 0, c.previous, 0), c.kind) << std::hex << c.flag;
        EXPECT_EQ(log.Count(L"MeasContainer"), 0u) << std::hex << c.flag;
    }
    struct Bad {
        uint32_t flag, previous;
        int kind;
    } bad[] = {{0x01u, 0x00u, ERawMeasShotTsBacksightBrgShot}, {0x1003u, 0x2003u, 0}, {0x7003u, 0u, 0}, {0x05u, 0u, 0}};
    for (const Bad& c : bad) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(MapShotFlagsToRawMeasKind(c.flag, 0, c.previous, 0), c.kind) << std::hex << c.flag;
        EXPECT_EQ(log.Count(L"MeasContainer"), 1u) << std::hex << c.flag;
    }
}

namespace {
struct ShotJob : ObsJob {
    CDbxTsOccups_rw occ{&job};
    std::vector<int> hubs;
    ShotJob() { EXPECT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false)); }
    int add(uint32_t flag, double h, double v, double d, int target = 0, int kind = ERawMeasShotTsSideShot,
            zul_core::nullable<double> bc = {}) {
        TTsShotValues s;
        s.targetStation = target;
        s.h = h;
        s.v = v;
        s.d = d;
        s.targetHeight = 1.25;
        s.aFlag = flag;
        s.kind = kind;
        s.bc = bc;
        s.time = 1700000000.0 + hubs.size();
        int hub = 0;
        s.outHubKey = &hub;
        EXPECT_TRUE(occ.AddShot(s));
        hubs.push_back(hub);
        return hub;
    }
    bool load(int hub, CJobMeasRequest& out, bool skip = false) {
        CDbxTsShots_rw shot(&job);
        EXPECT_TRUE(shot.SeekByRawKey(hub));
        return LoadJobMeasFromShot(&job, shot.row(), out, skip);
    }
};
} // namespace

TEST(MeasFromShot, RecordsOfStoredShots) {
    ShotJob j;
    const auto [point, station] = j.addPoint(L"T1");
    // Data type 6 (distance only) although the row holds angles; HA not used (bit 17).
    const int sd = j.add(0x00020063u, 12.0, 80.0, 25.0, station);
    CJobMeasRequest m;
    ASSERT_TRUE(j.load(sd, m));
    EXPECT_FALSE(m.HasHorizontalAngle());
    EXPECT_FALSE(m.HasZenithAngle());
    EXPECT_TRUE(m.HasSlopeDistance());
    EXPECT_TRUE(m.IsDistanceOnly());
    EXPECT_EQ(m.GetSlopeDistance(), 25.0);
    EXPECT_EQ(m.GetPointId(), point);
    EXPECT_EQ(m.GetTargetStationId(), station);
    EXPECT_EQ(m.GetPointName(), L"T1");
    EXPECT_EQ(m.GetTargetHeight(), 1.25);
    EXPECT_EQ(m.GetUseFlags(), CJobMeasRequest::kTakesPart | CJobMeasRequest::kUseVerticalAngle |
                                   CJobMeasRequest::kUseDistance);
    EXPECT_FALSE(m.GetBacksight());

    // A backsight that closes a measurement, flag-2 field 0: skipped when asked.
    const int closing = j.add(0x40000011u, 0.0, 90.0, 30.0, station, ERawMeasShotTsBs);
    CJobMeasRequest b;
    EXPECT_FALSE(j.load(closing, b, true));
    CJobMeasRequest b2;
    ASSERT_TRUE(j.load(closing, b2, false));
    EXPECT_TRUE(b2.GetBacksight());
    EXPECT_TRUE(b2.HasHorizontalAngle() && b2.HasZenithAngle() && b2.HasSlopeDistance());
    // An ignored shot to a station without a point: id 0 and no name.
    ASSERT_TRUE(j.exec(L"insert into tblStations(Name) values ('lone')"));
    const int lone = j.scalar(L"select max(keyStation) from tblStations");
    const int ignored = j.add(0x80000013u, 5.0, 90.0, 7.0, lone);
    CJobMeasRequest i;
    ASSERT_TRUE(j.load(ignored, i));
    EXPECT_TRUE(i.IsIgnored());
    EXPECT_EQ(i.GetTargetStationId(), lone);
    EXPECT_EQ(i.GetPointId(), 0);
    EXPECT_TRUE(i.GetPointName().IsEmpty());
}

TEST(MeasFromShot, BacksightCircleFromTheBearingBacksightBefore) {
    ShotJob j;
    const auto [p, bsStation] = j.addPoint(L"BS");
    (void)p;
    // Bearing backsight (kind 0, data type 5) read in face 2; the backsight shot after it
    // gives the zenith angle that reduces it.
    j.add(0x0050u, 190.0, 45.0, 0.0, 0, ERawMeasShotTsBacksightBrgShot);
    j.add(0x0011u, 190.0, 270.0, 30.0, bsStation, ERawMeasShotTsBs);
    const int fs = j.add(0x0313u, 77.0, 90.0, 12.0, 0, ERawMeasShotTsSideShot);
    double circle = -1.0;
    ASSERT_TRUE(FindBacksightCircle(&j.job, fs, circle));
    EXPECT_NEAR(circle, 10.0, 1e-12);
    double two = -1.0;
    ASSERT_TRUE(FindBacksightCircleTwoPass(&j.job, fs, two));
    EXPECT_NEAR(two, 10.0, 1e-12);
    CJobMeasRequest m;
    ASSERT_TRUE(j.load(fs, m));
    EXPECT_NEAR(m.GetBacksightCircle(), 10.0, 1e-12);

    // A BC stored with the shot wins; the two-pass lookup finds a later marked one first.
    const int withBc = j.add(0x40000313u, 78.0, 90.0, 12.0, 0, ERawMeasShotTsSideShot, 123.0);
    ASSERT_TRUE(FindBacksightCircle(&j.job, withBc, circle));
    EXPECT_EQ(circle, 123.0);
    ASSERT_TRUE(FindBacksightCircleTwoPass(&j.job, fs, two));
    EXPECT_EQ(two, 123.0);
    // Nothing before the first record.
    ShotJob empty;
    const int lone = empty.add(0x0313u, 1.0, 90.0, 1.0);
    circle = -1.0;
    EXPECT_FALSE(FindBacksightCircle(&empty.job, lone, circle));
    EXPECT_EQ(circle, -1.0);
}
