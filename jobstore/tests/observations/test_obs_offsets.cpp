// Offsets: azimuth-distance, point-to-line, laser and two-distance.
#include <cmath>

#include <functional>

#include "jobstore/observations/Offsets.h"
#include "jobstore/observations/TsShots.h"
#include "jobstore/points/PointCursors.h"
#include "obs_test_env.h"

using zul_text::CZulString;

namespace {
TAadOffset Aad(double azimuth, double zenith, double distance, bool slope, int representation) {
    TAadOffset r;
    r.azimuth = azimuth;
    r.zenith = zenith;
    r.distance = distance;
    r.slope = slope;
    r.representation = representation;
    return r;
}

zul::csx::CCsPtr Local() { return zul::csx::CLocalDef().Make(); }

CPointCoords Origin(const zul::csx::CCs& cs) {
    TCoords c;
    c.c[0] = 1000.0;
    c.c[1] = 2000.0;
    c.c[2] = 50.0;
    return CPointCoords(c, &cs);
}

int HubRows(ObsJob& j, int kind) {
    return j.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType=" + std::to_wstring(kind));
}
} // namespace

TEST(AadOffsets, AddReadUpdateAndTheStoredVerticalAngle) {
    ObsJob j;
    const auto [p1, s1] = j.addPoint(L"O1");
    const auto [p2, s2] = j.addPoint(L"T1");
    (void)p1, (void)p2;
    CDbxAadOffset_rw store(&j.job);
    ASSERT_TRUE(store.Add(s2, s1, Aad(123.0, 60.0, 12.5, true, 0)));
    EXPECT_EQ(j.real(L"select VAngle from tblCrdGnssOffset"), 30.0);
    EXPECT_TRUE(j.isNull(L"select fkeyAzPt from tblCrdGnssOffset"));
    const int hub = j.scalar(L"select fkeyCrdRawMeas from tblCrdGnssOffset");
    EXPECT_EQ(HubRows(j, ERawMeasShotAzDOffset), 1);

    CDbxAadOffset_r reader(&j.job);
    ASSERT_TRUE(reader.SeekByRawKey(hub));
    TAadOffset r;
    ASSERT_TRUE(reader.GetRecord(r));
    EXPECT_EQ(r.zenith, 60.0);
    EXPECT_EQ(r.azimuth, 123.0);
    EXPECT_TRUE(r.slope);
    EXPECT_EQ(r.representation, 0);

    // Oriented by a point: the azimuth column holds 0.
    r.azimuthPoint = p1;
    r.azimuth = 77.0;
    ASSERT_TRUE(reader.SetRecord(r));
    ASSERT_TRUE(reader.Update());
    EXPECT_EQ(j.real(L"select Azimuth from tblCrdGnssOffset"), 0.0);
    ASSERT_TRUE(reader.SeekByRawKey(hub));
    TAadOffset back;
    ASSERT_TRUE(reader.GetRecord(back));
    EXPECT_EQ(back.azimuthPoint, p1);
    zul_trace::CLogCapture log;
    EXPECT_EQ(back.GetAzimuth(), 0.0);
    EXPECT_EQ(Asserts(log, L"DezDbxOffsets"), 1u);

    // An update that reaches no row is no success.
    reader.row()[8].setInt(hub + 100);
    EXPECT_FALSE(reader.Update());
    EXPECT_FALSE(store.Add(0, s1, r));
    EXPECT_EQ(HubRows(j, ERawMeasShotAzDOffset), 1);
}

TEST(AadOffsets, SavePointModesThatWriteNothing) {
    ObsJob j;
    CDbxAadOffset_rw store(&j.job);
    struct Case {
        int mode;
        size_t traces;
    } cases[] = {{3, 0}, {7, 1}, {-1, 1}};
    for (const auto& c : cases) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(store.SavePoint(c.mode, 1, Aad(0, 90, 5, false, 0), L"P", 0, L"", 0), 0);
        EXPECT_EQ(Asserts(log, L"DezDbxOffsets"), c.traces) << c.mode;
    }
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);
}

TEST(AadOffsets, ConvertValuesStopsAtOnceOrRefusesAVerticalSight) {
    ObsJob j;
    auto cs = Local();
    const CPointCoords origin = Origin(*cs);
    struct Case {
        const char* what;
        double d, u, w;
        int rep;
        bool ok;
        double zenith, distance;
        bool slope;
    } cases[] = {
        {"rep 2 nothing", 0.0, 0.0, 0.0, 2, true, 0.0, 0.0, true},
        {"rep 0 no distance", 0.0, 37.0, 0.0, 0, true, 37.0, 0.0, true},
        {"rep 0 straight up", 10.0, 0.0, 0.0, 0, false, 0, 0, false},
        {"rep 0 straight down", 10.0, 180.0, 0.0, 0, false, 0, 0, false},
        {"rep 1 straight up", 10.0, 90.0, 0.0, 1, false, 0, 0, false},
        {"rep 3", 10.0, 45.0, 0.0, 3, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        TAadOffset out;
        out.azimuth = -1.0;
        const bool ok = ConvertAadOffsetValues(0, 33.0, c.d, c.u, c.w, c.rep, &j.job, origin, *cs, *cs, out);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (!ok) {
            EXPECT_EQ(out.azimuth, -1.0) << c.what;
            continue;
        }
        EXPECT_EQ(out.zenith, c.zenith) << c.what;
        EXPECT_EQ(out.distance, c.distance) << c.what;
        EXPECT_EQ(out.slope, c.slope) << c.what;
        EXPECT_EQ(out.azimuth, 33.0) << c.what;
    }
}

TEST(AadOffsets, ConvertInTheSameSystemKeepsTheValues) {
    ObsJob j;
    auto cs = Local();
    const CPointCoords origin = Origin(*cs);
    struct Case {
        TAadOffset in;
        double distance; // horizontal, as the result holds it
        double zenith;
    } cases[] = {
        {Aad(40.0, 80.0, 20.0, false, 0), 20.0, 80.0},
        // A slope distance comes back as its horizontal part, with the same zenith angle.
        {Aad(40.0, 80.0, 20.0, true, 0), 20.0 * std::sin(80.0 * M_PI / 180.0), 80.0},
        {Aad(200.0, 95.0, 8.0, false, 1), 8.0, 95.0},
    };
    for (const auto& c : cases) {
        TAadOffset r = c.in;
        ASSERT_TRUE(ConvertAadOffset(&j.job, origin, *cs, *cs, r));
        EXPECT_NEAR(r.azimuth, c.in.azimuth, 1e-9);
        EXPECT_NEAR(r.distance, c.distance, 1e-9);
        EXPECT_NEAR(r.zenith, c.zenith, 1e-9);
        EXPECT_FALSE(r.slope);
    }
    // Height difference 1.5 straight up: the target is computed and comes back as a height.
    TAadOffset up;
    ASSERT_TRUE(ConvertAadOffsetValues(0, 10.0, 0.0, 0.0, 1.5, 2, &j.job, origin, *cs, *cs, up));
    EXPECT_EQ(up.representation, 2);
    EXPECT_NEAR(up.distance, 1.5, 1e-9);
    EXPECT_EQ(up.zenith, 0.0);
    EXPECT_TRUE(up.slope);
}

TEST(PtlOffsets, AddRefusesMissingStationsAndReadsANullHeightAsZero) {
    ObsJob j;
    const auto [pa, a] = j.addPoint(L"A");
    const auto [pb, b] = j.addPoint(L"B");
    const auto [pc, c] = j.addPoint(L"C");
    (void)pa, (void)pb, (void)pc;
    CDbxPtlOffset_rw store(&j.job);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(store.Add(c, a, 0, 1.0, 2.0, 3.0));
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);
    ASSERT_TRUE(store.Add(c, a, b, 1.0, 2.0, 3.0));
    EXPECT_EQ(HubRows(j, ERawMeasShotPtlOffset), 1);
    ASSERT_TRUE(j.exec(L"update tblCrdGnssPtlOffset set CrdHgt=null"));
    CDbxPtlOffset_r reader(&j.job);
    ASSERT_TRUE(reader.SeekByRawKey(j.scalar(L"select fkeyCrdRawMeas from tblCrdGnssPtlOffset")));
    TPtlOffsets o;
    ASSERT_TRUE(reader.GetOffsets(o));
    EXPECT_EQ(o.along, 1.0);
    EXPECT_EQ(o.across, 2.0);
    EXPECT_EQ(o.height, 0.0);
    EXPECT_EQ(reader.GetLineStation2Key(), b);
}

TEST(LaserOffsets, AddOrientationsAndSetters) {
    ObsJob j;
    const auto [occ, occStation] = j.addPoint(L"OCC");
    const auto [az, azStation] = j.addPoint(L"AZ");
    const auto [t1, target1] = j.addPoint(L"T1");
    const auto [t2, target2] = j.addPoint(L"T2");
    (void)occStation, (void)azStation, (void)t1, (void)t2;
    CDbxLaserOffset_rwc store(&j.job);

    TLaserOffset none;
    none.occupiedPoint = occ;
    none.targetStation = target1;
    none.slopeDistance = 5.0;
    zul_trace::CLogCapture log;
    EXPECT_EQ(store.Add(none), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdLaserOffset"), 0);

    TLaserOffset both = none;
    both.azimuthPoint = az;
    both.azimuth = 45.0;
    const int key = store.Add(both);
    ASSERT_GT(key, 0);
    EXPECT_TRUE(j.isNull(L"select Azimuth from tblCrdLaserOffset"));
    EXPECT_TRUE(j.isNull(L"select HA from tblCrdLaserOffset"));
    EXPECT_EQ(HubRows(j, ERawMeasShotLaserOffset), 1);

    ASSERT_TRUE(store.Seek(key));
    TLaserOffset read;
    ASSERT_TRUE(store.GetRecord(read));
    EXPECT_TRUE(read.loaded);
    EXPECT_EQ(read.azimuthPoint.Value(), az);
    EXPECT_FALSE(read.azimuth.HasValue());
    EXPECT_FALSE(read.horizontalAngle.HasValue());
    EXPECT_FALSE(read.bsSlopeDistance.HasValue());

    ASSERT_TRUE(store.SetAzimuth(12.0));
    EXPECT_TRUE(j.isNull(L"select fkeyAzPt from tblCrdLaserOffset"));
    ASSERT_TRUE(store.GetRecord(read));
    EXPECT_EQ(read.azimuth.Value(), 12.0);
    EXPECT_FALSE(read.azimuthPoint.HasValue());
    ASSERT_TRUE(store.SetInstrumentHeight(1.75));
    EXPECT_EQ(j.real(L"select HI from tblCrdLaserOffset"), 1.75);

    // An azimuth point equal to the occupied point is refused by the table: memory keeps
    // what the table keeps.
    EXPECT_FALSE(store.SetAzimuthPoint(occ));
    ASSERT_TRUE(store.GetRecord(read));
    EXPECT_EQ(read.azimuth.Value(), 12.0);
    EXPECT_FALSE(read.azimuthPoint.HasValue());
    EXPECT_FALSE(store.Seek(key + 1));

    // A second laser row for the same target is refused and leaves no hub row.
    TLaserOffset again = both;
    EXPECT_EQ(store.Add(again), 0);
    EXPECT_EQ(HubRows(j, ERawMeasShotLaserOffset), 1);
    again.targetStation = target2;
    EXPECT_GT(store.Add(again), key);
}

TEST(TwoDistOffsets, CreateLoadUpdateAndRefusals) {
    ObsJob j;
    const auto [p1, r1] = j.addPoint(L"R1");
    const auto [p2, r2] = j.addPoint(L"R2");
    const auto [p3, t] = j.addPoint(L"T");
    const auto [p4, t2] = j.addPoint(L"T2");
    (void)p1, (void)p2, (void)p3, (void)p4;
    CDbxTwoDistOffset_r offset(&j.job);
    ASSERT_TRUE(offset.create(t, r1, r2, 10.0, 12.0, false));
    EXPECT_EQ(j.scalar(L"select Right from tblCrdTwoDistOffset"), 0);
    EXPECT_EQ(offset.getTargetStation(), t);
    const int hub = offset.getRawMeasKey();
    EXPECT_EQ(HubRows(j, ERawMeasShotTwoDistOffset), 1);

    zul_trace::CLogCapture log;
    CDbxTwoDistOffset_r duplicate(&j.job);
    EXPECT_FALSE(duplicate.create(t, r1, r2, 3.0, 4.0, true));
    EXPECT_EQ(HubRows(j, ERawMeasShotTwoDistOffset), 1);
    struct Refused {
        int ref1, ref2;
        double d1, d2;
    } refused[] = {{r1, r1, 1.0, 1.0}, {r1, r2, 0.0, 1.0}, {r1, r2, 1.0, -2.0}, {t2, r2, 1.0, 1.0}};
    for (const auto& c : refused) {
        CDbxTwoDistOffset_r o(&j.job);
        EXPECT_FALSE(o.create(t2, c.ref1, c.ref2, c.d1, c.d2, true));
    }
    EXPECT_EQ(HubRows(j, ERawMeasShotTwoDistOffset), 1);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdTwoDistOffset"), 1);

    ASSERT_TRUE(j.exec(L"update tblCrdTwoDistOffset set Right=1"));
    CDbxTwoDistOffset_r loaded(&j.job);
    ASSERT_TRUE(loaded.loadByRawMeas(hub));
    EXPECT_TRUE(loaded.isRight());
    EXPECT_EQ(loaded.getDistance2(), 12.0);
    EXPECT_FALSE(loaded.loadByRawMeas(hub + 50));
    EXPECT_EQ(loaded.getDistance2(), 12.0);

    loaded.setDistance1(11.0);
    loaded.setRefStation1(r2);
    loaded.setRefStation2(r1);
    ASSERT_TRUE(loaded.update());
    CDbxTwoDistOffset_r byKey(&j.job);
    ASSERT_TRUE(byKey.loadByKey(t));
    EXPECT_EQ(byKey.getDistance1(), 11.0);
    EXPECT_EQ(byKey.getRefStation1(), r2);
    EXPECT_EQ(byKey.getRawMeasKey(), hub);
    EXPECT_FALSE(byKey.loadByKey(t2));
}

// An edit written back to a row that is not stored changes nothing and is reported as
// failed by every store.
TEST(ObservationEdits, UpdatesThatReachNoRowFail) {
    ObsJob j;
    const auto [pa, a] = j.addPoint(L"A");
    const auto [pb, b] = j.addPoint(L"B");
    const auto [pc, c] = j.addPoint(L"C");
    (void)pa, (void)pb, (void)pc;
    CDbxTsShots_rw shot(&j.job);
    shot.row()[DezDb_tblTsShots_row::colRawMeas].setInt(500);
    CDbxPtlOffset_r ptl(&j.job);
    ptl.row()[6].setInt(500);
    CDbxTwoDistOffset_r twoDist(&j.job);
    twoDist.setTargetStation(c);
    twoDist.setRefStation1(a);
    twoDist.setRefStation2(b);
    twoDist.setDistance1(1.0);
    twoDist.setDistance2(1.0);
    twoDist.setRight(true);
    struct Case {
        const char* what;
        std::function<bool()> update;
    } cases[] = {
        {"shot", [&] { return shot.Update(); }},
        {"point-to-line offset", [&] { return ptl.Update(); }},
        {"two-distance offset", [&] { return twoDist.update(); }},
    };
    zul_trace::CLogCapture log;
    for (const auto& k : cases) EXPECT_FALSE(k.update()) << k.what;
    EXPECT_EQ(log.Count(L"ASSERTION FAILED"), 3u);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);
}

namespace {
// A point with its defining station, both at (c1, c2, 10) in the job's default system.
std::pair<int, int> PointAt(ObsJob& j, const std::wstring& name, double c1, double c2) {
    const int system = j.job.getDatasets()->getDefaultSystemId();
    zul_text::CZulString values;
    values.Format(L"%.9f, %.9f, 10.0, %d", c1, c2, system);
    const std::wstring v(values.c_str());
    EXPECT_TRUE(j.exec(L"insert into tblStations(Name, C1, C2, C3, fkeyDataset) values ('" + name + L"', " + v + L")"));
    const int station = j.scalar(L"select max(keyStation) from tblStations");
    EXPECT_TRUE(j.exec(L"insert into tblSoPoints(Name, fkeyStationDef, C1, C2, C3, fkeyDataset) values ('" + name +
                       L"', " + std::to_wstring(station) + L", " + v + L")"));
    const int key = j.scalar(L"select max(keySoPoint) from tblSoPoints");
    EXPECT_TRUE(j.exec(L"update tblStations set fkeySoPoint=" + std::to_wstring(key) + L" where keyStation=" +
                       std::to_wstring(station)));
    return {key, station};
}
} // namespace

TEST(AadOffsets, AzimuthPointGivesTheDirectionThroughThePointCursor) {
    ObsJob j;
    ASSERT_NE(j.job.getDatasets()->getDefaultSystemId(), 0);
    const auto [o, os] = PointAt(j, L"O", 0.0, 0.0);
    const auto [n, ns] = PointAt(j, L"N", 0.001, 0.0);
    const auto [e, es] = PointAt(j, L"E", 0.0, 0.001);
    (void)os, (void)ns, (void)es;
    CDbx_SkId_PointSf_rwdc* cursor = j.job.getPointCursorById();
    ASSERT_NE(cursor, nullptr);
    CPointCoords origin;
    ASSERT_TRUE(cursor->Seek(o, true));
    ASSERT_TRUE(cursor->GetCoords(origin));

    struct Case {
        int point;
        double north, east;
    } cases[] = {{n, 10.0, 0.0}, {e, 0.0, 10.0}};
    for (const auto& c : cases) {
        TAadOffset r = Aad(250.0, 90.0, 10.0, false, 0);
        r.azimuthPoint = c.point;
        TPolarObservation observation;
        ASSERT_TRUE(MakeAadObservation(observation, r, origin, &j.job)) << c.point;
        EXPECT_NEAR(observation.North(), c.north, 1e-6) << c.point;
        EXPECT_NEAR(observation.East(), c.east, 1e-6) << c.point;
    }
    zul_trace::CLogCapture log;
    TAadOffset missing = Aad(0.0, 90.0, 10.0, false, 0);
    missing.azimuthPoint = e + 100;
    TPolarObservation observation;
    EXPECT_FALSE(MakeAadObservation(observation, missing, origin, &j.job));
    EXPECT_EQ(Asserts(log, L"DezDbxOffsets"), 1u);
}

TEST(AadOffsets, SavePointRefusalsLeaveTheJobAsItWas) {
    ObsJob j;
    const auto [o, os] = PointAt(j, L"O", 0.0, 0.0);
    const auto [p, ps] = PointAt(j, L"12", 0.001, 0.001);
    (void)o, (void)ps;
    ASSERT_TRUE(j.exec(L"insert into tblStations(Name) values ('bare')"));
    const int bare = j.scalar(L"select max(keyStation) from tblStations");
    CDbxAadOffset_rw store(&j.job);
    struct Case {
        const char* what;
        int mode;
        int origin;
        const wchar_t* name;
        size_t traces;
    } cases[] = {
        {"origin station unknown", 0, bare + 50, L"Q", 0},
        {"origin without a position", 0, bare, L"Q", 1},
        {"another station of a missing point", 1, os, L"Q", 1},
    };
    for (const auto& c : cases) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(store.SavePoint(c.mode, c.origin, Aad(45.0, 90.0, 5.0, false, 0), c.name, 0, L"", 0), 0) << c.what;
        EXPECT_EQ(Asserts(log, L"DezDbxOffsets"), c.traces) << c.what;
        // Nothing is written, and a point meant to be replaced is still there.
        EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0) << c.what;
        EXPECT_EQ(j.scalar(L"select count(*) from tblSoPoints"), 2) << c.what;
        EXPECT_EQ(j.scalar(L"select keySoPoint from tblSoPoints where Name='12'"), p) << c.what;
    }
}

TEST(AadOffsets, SavePointCreatesExtendsOrReplacesTheNamedPoint) {
    ObsJob j;
    const auto [o, os] = PointAt(j, L"O", 0.0, 0.0);
    const auto [p, ps] = PointAt(j, L"12", 0.001, 0.001);
    (void)o, (void)ps;
    CDbxAadOffset_rw store(&j.job);
    const TAadOffset north = Aad(0.0, 90.0, 5.0, false, 0);

    // A new point carries the offset on its defining station.
    const int q = store.SavePoint(0, os, north, L"77", 2, L"TREE", 0);
    ASSERT_NE(q, 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblSoPoints"), 3);
    const int qStation = j.scalar(L"select fkeyStationDef from tblSoPoints where keySoPoint=" + std::to_wstring(q));
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 1);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdGnssOffset where fkeyStation=" + std::to_wstring(qStation)),
              1);

    // Another station of an existing point.
    EXPECT_EQ(store.SavePoint(1, os, north, L"12", 2, L"", 0), p);
    EXPECT_EQ(j.scalar(L"select count(*) from tblStations where fkeySoPoint=" + std::to_wstring(p)), 2);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 2);

    // Replacing: the old point goes (deleted or hidden), a new one takes its name.
    const int replaced = store.SavePoint(2, os, north, L"12", 2, L"", 0);
    ASSERT_NE(replaced, 0);
    EXPECT_NE(replaced, p);
    EXPECT_EQ(j.scalar(L"select keySoPoint from tblSoPoints where Name='12'"), replaced);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 3);
}
