// Point and station rows: readers and writers, station cursors and counts, the compare
// tolerances, a coordinate change below display precision and the last measured point.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/core/JobMsgs.h"
#include "jobstore/points/DezDbxSoPoint.h"
#include "jobstore/points/PointStatements.h"
#include "points_test_job.h"

using Stations = OpenJobTest;
using PointRecords = OpenJobTest;

namespace {
std::vector<int> Walk(CDbx_StationCursorBase& cursor) {
    std::vector<int> ids;
    for (; !cursor.isEof(); cursor.moveToNext())
        if (cursor.ensureCurrentRow()) ids.push_back(cursor.GetId());
    return ids;
}

// Counts the job messages that reach it; refuses none.
class MessageCounter : public CJobMsgListener {
public:
    explicit MessageCounter(VeltraJob* job) : CJobMsgListener(job) {}
    int onMessage(TJobMsg* msg, IJobMsgSender*, uintptr_t) override {
        kinds.push_back(msg->kind);
        return JOB_MSG_NOT_HANDLED;
    }
    std::vector<int> kinds;
};
} // namespace

TEST_F(Stations, SeekAndUpdateByIdWriteTheNineEditableColumnsOnly) {
    const int point = addPoint(L"P1", EPntTypeTopoPoint);
    CDbx_SkId_Station_rw station(job);
    zul_trace::CLogCapture log;
    for (int id : {0, 999}) {
        EXPECT_FALSE(station.Seek(id)) << id;
        EXPECT_EQ(station.lastId(), 0) << id;
        EXPECT_TRUE(station.row()[StKey].isNull()) << "the row stays as it was";
    }
    EXPECT_FALSE(station.Update());
    EXPECT_EQ(log.Count(L"DezDbxStation"), 1u) << "only the update without a seek is reported";

    exec(L"UPDATE tblStations SET Notes='a'||char(13)||char(10)||'b', SecondsFrom1970=100 WHERE keyStation=1");
    ASSERT_TRUE(station.Seek(1));
    EXPECT_EQ(station.GetPointId(), point);
    CZulString notes;
    ASSERT_TRUE(station.GetNotes(notes));
    EXPECT_EQ(notes, CZulString(L"ab"));
    EXPECT_FALSE(station.GetWaSwitchEnabled()) << "null reads false";
    int type = -1;
    ASSERT_TRUE(station.GetStationType(type));
    EXPECT_EQ(type, EPntTypeTopoPoint);

    // Partial coordinates, notes emptied, and columns the update does not write.
    TCoords coords;
    coords.c[0] = 5.0;
    coords.c[1] = 6.0;
    coords.flags = 3;
    EXPECT_FALSE(station.SetRowCoords(coords, 0)) << "no system: nothing written";
    EXPECT_TRUE(station.row()[StC1].getDouble() == 1.0);
    ASSERT_TRUE(station.SetRowCoords(coords, job->getDatasets()->getDefaultSystemId()));
    ASSERT_TRUE(station.SetNotes(CZulString()));
    station.row()[StDeleted].setInt(1);
    station.row()[StSeconds].setDouble(5.0);
    ASSERT_TRUE(station.Update());

    CDbx_SkId_Station again(job);
    ASSERT_TRUE(again.Seek(1));
    TCoords read;
    ASSERT_TRUE(again.GetRowCoords(read));
    EXPECT_EQ(read.flags, 3u);
    EXPECT_EQ(read.c[2], 0.0);
    EXPECT_TRUE(again.row()[StNotes].isNull());
    ASSERT_TRUE(again.GetNotes(notes));
    EXPECT_TRUE(notes.IsEmpty());
    EXPECT_FALSE(again.IsDeleted()) << "the deleted flag is not written by the update";
    double seconds = 0.0;
    int system = -1;
    again.GetTime(seconds, system);
    EXPECT_EQ(seconds, 100.0);
    EXPECT_EQ(system, 0);

    // An id that names no station: succeeds, changes nothing, keeps the id.
    EXPECT_TRUE(station.UpdateById(4242));
    EXPECT_EQ(station.lastId(), 4242);
}

TEST_F(Stations, ForwardCursorsYieldTheirStationsInIdOrder) {
    const int point = addPoint(L"P1", EPntTypeTopoPoint); // its station is 1
    for (int key : {12, 5, 9}) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblStations(keyStation, fkeySoPoint, StationType) VALUES (%d, %d, %d)", key, point,
                   key == 9 ? 19 : 15);
        exec(sql);
    }
    for (int key : {3, 8, 11, 20, 21}) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblStations(keyStation, StationType) VALUES (%d, 19)", key);
        exec(sql);
    }

    CDbx_Itr_StationsByPoint_r byPoint(job);
    EXPECT_FALSE(byPoint.Open(0));
    EXPECT_EQ(byPoint.pointId(), 0);
    ASSERT_TRUE(byPoint.Open(point));
    EXPECT_EQ(Walk(byPoint), (std::vector<int>{1, 5, 9, 12}));
    ASSERT_TRUE(byPoint.Open(point)) << "opens again on the same query";
    EXPECT_EQ(Walk(byPoint).size(), 4u);

    CDbx_Itr_StationsAfterId_r none(job, 0);
    EXPECT_FALSE(none.Open());
    CDbx_Itr_StationsAfterId_r after(job, 7);
    ASSERT_TRUE(after.Open());
    EXPECT_EQ(Walk(after), (std::vector<int>{8, 9, 11, 12, 20, 21}));

    struct Range {
        int first, last, type;
        bool opens;
        std::vector<int> ids;
    } ranges[] = {{8, 20, 19, true, {8, 9, 11, 20}},
                  {10, 20, 19, true, {11, 20}},
                  {1, 21, 15, true, {5, 12}},
                  {10, 20, 0, false, {}},
                  {10, 0, 19, false, {}},
                  {0, 20, 19, false, {}}};
    for (const Range& r : ranges) {
        CDbx_Itr_StationsByIdRange_r range(job, r.first, r.last, r.type);
        ASSERT_EQ(range.Open(), r.opens) << r.first << "-" << r.last << " type " << r.type;
        if (r.opens) {
            EXPECT_EQ(Walk(range), r.ids) << r.first << "-" << r.last;
        }
    }

    CDbx_Itr_CheckStations_r checks(job);
    ASSERT_TRUE(checks.Open());
    EXPECT_EQ(Walk(checks), (std::vector<int>{5, 12}));
    CDbx_Itr_Stations_r all(job);
    ASSERT_TRUE(all.Open());
    EXPECT_EQ(Walk(all).size(), 9u);
}

TEST_F(Stations, StakeAndCheckCountsSkipDeletedStationsWhenAsked) {
    const int point = addPoint(L"P1", EPntTypeStakePoint); // station 1, type 13
    for (const wchar_t* values : {L"2, %d, 15, 0", L"3, %d, 15, 1", L"4, %d, 5, 0"}) {
        CZulString row, sql;
        row.Format(values, point);
        sql.Format(L"INSERT INTO tblStations(keyStation, fkeySoPoint, StationType, DeletedFlag) VALUES (%ls)",
                   row.c_str());
        exec(sql);
    }
    struct Case {
        bool skipDeleted;
        int stake, check, sum;
        std::vector<int> ids;
    } cases[] = {{true, 1, 1, 2, {2}}, {false, 1, 2, 3, {2, 3}}};
    for (const Case& c : cases) {
        int stake = -1, check = -1;
        std::vector<int> ids;
        EXPECT_EQ(CountStakeAndCheckStations(job, point, stake, check, c.skipDeleted, &ids), c.sum);
        EXPECT_EQ(stake, c.stake);
        EXPECT_EQ(check, c.check);
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(CountStationsOfPoint(job, point), 4) << "deleted stations count too";
    EXPECT_EQ(CountStationsOfPoint(job, point + 1), 0);
}

TEST(StationTypes, GroupsOfTheStationTypes) {
    const int expected[28] = {0, 1, 1, 1, 2, 2, 2, 4, 3, 3, 3, 3, 3, 4, 4, 4, 1, 3, 1, 3, 3, 3, 3, 3, 3, 3, 2, 2};
    for (unsigned type = 0; type < 28; ++type) EXPECT_EQ(GetStationTypeGroup(type), expected[type]) << type;
    zul_trace::CLogCapture log;
    EXPECT_EQ(GetStationTypeGroup(28), 0);
    EXPECT_EQ(log.Count(L"DezDbxStation"), 1u);

    int measured = 0;
    for (int type = 0; type < 28; ++type) measured += IsMeasuredStationType(type) ? 1 : 0;
    EXPECT_EQ(measured, 21);
    for (int type : {0, 1, 2, 3, 16, 18, 25, 28, -1}) EXPECT_FALSE(IsMeasuredStationType(type)) << type;
}

namespace {
void LoadPoint(VeltraJob* job, int id, CDbx_PointSf_rwdc& point) {
    zul_job::CDbSelectStatement select(*job->getConnection(), zul_job::CDbCondition::equals(L"keySoPoint"));
    ASSERT_TRUE(select.prepare(zul_points::PointSelectSql(select.condition()->render(), false, -1, 0)));
    ASSERT_TRUE(select.bindId(id));
    ASSERT_TRUE(select.fetchOne(&point.row()));
}
} // namespace

TEST_F(PointRecords, RowReadersGiveCoordinatesWithTheirPresenceAndSystem) {
    const int id = addPoint(L" P7 ", EPntTypeDesignPoint);
    exec(L"UPDATE tblSoPoints SET C3=NULL, ExraTypeFlags=4 WHERE keySoPoint=" + CZulString(std::to_wstring(id).c_str()));
    CDbx_PointSf_rwdc point(job);
    LoadPoint(job, id, point);
    EXPECT_EQ(point.GetRowId(), id);
    EXPECT_EQ(point.GetRowName(), CZulString(L"P7"));
    EXPECT_FALSE(point.IsDeletedRow());
    EXPECT_EQ(point.GetLayerId(), 0);
    EXPECT_TRUE(point.IsControlPoint()) << "type bit 1 with the extra bit 2";
    EXPECT_EQ(point.GetEffectiveStationType(), EPntTypeControlPoint);

    zul::csx::CUserCoords coords;
    int system = 0;
    ASSERT_TRUE(point.GetCoords(coords, &system));
    EXPECT_EQ(system, job->getDatasets()->getDefaultSystemId());
    EXPECT_EQ(coords.getCs(), job->getDatasets()->getCsById(system));
    EXPECT_EQ(coords.flags(), 3u);
    EXPECT_EQ(coords[0], 1.0);
    EXPECT_EQ(coords[2], 0.0);

    // All three missing, and a system the job does not know.
    TCoords none;
    none.flags = 0;
    ASSERT_TRUE(point.SetRowCoords(none, 9999));
    for (int col = PtC1; col <= PtC3; ++col) EXPECT_TRUE(point.row()[col].isNull()) << col;
    zul::csx::CUserCoords unknown;
    EXPECT_FALSE(point.GetCoords(unknown));
    EXPECT_EQ(unknown.flags(), 0u);
    TCoords raw;
    int dataset = -1;
    point.GetRowCoords(raw, dataset);
    EXPECT_EQ(raw.flags, 0u);
    EXPECT_EQ(dataset, 9999);

    // Writing with a system finds (or adds) its id.
    ASSERT_TRUE(point.SetRowCoordsWithSystem(coords));
    EXPECT_EQ(point.GetDatasetId(), system);

    auto stations = point.OpenStationCursor();
    ASSERT_NE(stations, nullptr);
    EXPECT_EQ(Walk(*stations).size(), 1u);

    TPointMeasRecord record;
    EXPECT_EQ(record.time, -2147483648.0);
    EXPECT_EQ(record.coords.flags(), 7u);
    ASSERT_TRUE(stations->Open(id));
    ASSERT_TRUE(stations->ensureCurrentRow());
    zul_trace::CLogCapture log; // the new station's weighted-average switch is null
    EXPECT_TRUE(record.ReadFromStationRow(*stations));
    EXPECT_EQ(record.stationType, EPntTypeDesignPoint);
    EXPECT_EQ(record.coords.flags(), 7u);
    EXPECT_FALSE(record.waSwitchEnabled);
    record.StampNow();
    EXPECT_GT(record.time, 1.6e9);
}

TEST_F(PointRecords, TolerancesAreHalfAUnitOfTheLastShownDecimal) {
    struct Case {
        int decimals;
        double horizontal, vertical;
    } cases[] = {{3, 0.0005, 0.0005}, {-1, 5.0, 5.0}, {0, 0.5, 0.5}, {5, 0.000005, 0.000005}};
    for (const Case& c : cases) {
        setUnits(0, c.decimals);
        double h = 0.0, v = 0.0;
        GetPointCompareTolerances(false, h, v);
        EXPECT_NEAR(h, c.horizontal, c.horizontal * 1e-12) << c.decimals;
        EXPECT_NEAR(v, c.vertical, c.vertical * 1e-12) << c.decimals;
    }
    struct Geo {
        int format, decimals;
        double horizontal;
    } geo[] = {{0, 2, 5.0 / 3600.0 * 0.001}, {1, 4, 5.0 / 60.0 * 0.00001}, {2, 8, 5.0 * 1e-9}};
    for (const Geo& g : geo) {
        IntBlock15 units = props().getOptions().units;
        units.latLonFormat = g.format;
        units.latLonPrecision = g.decimals;
        ASSERT_TRUE(props().setUnits(units));
        double h = 0.0, v = 0.0;
        GetPointCompareTolerances(true, h, v);
        EXPECT_NEAR(h, g.horizontal, g.horizontal * 1e-9) << g.format;
    }
}

TEST_F(PointRecords, SetCoordsBelowDisplayPrecisionWritesNothingAndSendsNothing) {
    setUnits(0, 3);
    const int id = addPoint(L"P1", EPntTypeTopoPoint);
    // A point of the job's local (plane) system.
    const int local = job->getDatasets()->getLocalSystemId();
    ASSERT_NE(local, 0);
    CZulString sql;
    sql.Format(L"UPDATE tblSoPoints SET fkeyDataset=%d WHERE keySoPoint=%d", local, id);
    exec(sql);
    CDbx_PointSf_rwdc point(job);
    LoadPoint(job, id, point);
    zul::csx::CUserCoords coords;
    ASSERT_TRUE(point.GetCoords(coords));
    ASSERT_FALSE(coords.getCs()->IsGeographic());

    MessageCounter messages(job);
    zul::csx::CUserCoords nudged = coords;
    nudged[0] += 0.0004;
    nudged[2] -= 0.0004;
    EXPECT_TRUE(point.SetCoords(nudged, true));
    EXPECT_TRUE(messages.kinds.empty());
    CDbx_PointSf_rwdc stored(job);
    LoadPoint(job, id, stored);
    EXPECT_EQ(stored.row()[PtC1].getDouble(), 1.0);
    EXPECT_EQ(stored.row()[PtC3].getDouble(), 3.0);
    ASSERT_TRUE(point.SendPointChangeMessage());
    EXPECT_EQ(messages.kinds, std::vector<int>{JM_POINT_CHANGED}) << "the counter does hear the point's messages";

    TPointCoordsChange small(point, nudged.coords(), point.GetDatasetId());
    EXPECT_TRUE(IsCoordChangeNegligible(small));
    struct Change {
        int component;
        double by;
        uint32_t flags;
    } changes[] = {{0, 0.0006, 7}, {2, 0.0006, 7}, {1, 0.0, 3}};
    for (const Change& c : changes) {
        TCoords moved = coords.coords();
        moved.c[c.component] += c.by;
        moved.flags = c.flags;
        TPointCoordsChange change(point, moved, point.GetDatasetId());
        EXPECT_FALSE(IsCoordChangeNegligible(change)) << c.component << " " << c.flags;
    }
}

TEST_F(PointRecords, TheLastMeasuredPointLivesWithTheConnection) {
    EXPECT_EQ(GetLastMeasuredPoint(nullptr), 0);
    ASSERT_TRUE(SetLastMeasuredPoint(17, nullptr));
    EXPECT_EQ(GetLastMeasuredPoint(job), 17);
    ASSERT_TRUE(SetLastMeasuredPoint(0, job));
    EXPECT_EQ(GetLastMeasuredPoint(nullptr), 0);
    ASSERT_TRUE(SetLastMeasuredPoint(23, job));
    job->close();
    EXPECT_FALSE(SetLastMeasuredPoint(5, nullptr)) << "no open job";
    ASSERT_TRUE(job->open(zultest::W(zultest::FreshDir() / "Other.vqr").c_str()));
    EXPECT_EQ(GetLastMeasuredPoint(nullptr), 0) << "a fresh connection knows none";
}
