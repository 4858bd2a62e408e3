// Point edits: the nested change scope, inserts with their first station, delete or hide
// with restore, and the point's own plot attributes.
#include <gtest/gtest.h>

#include <utility>

#include "jobstore/core/JobMsgs.h"
#include "jobstore/points/DezDbxSoPoint.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointEquipment.h"
#include "jobstore/points/PointEdits.h"
#include "jobstore/points/PointNames.h"
#include "jobstore/points/StationAverage.h"
#include "baseutil/zul_trace.h"
#include "points_test_job.h"

namespace {
// Records (kind, after) of every job message; refuses the "before" of one kind when asked.
class MessageLog : public CJobMsgListener {
public:
    explicit MessageLog(VeltraJob* job, int refuseKind = -1) : CJobMsgListener(job), m_refuse(refuseKind) {}
    int onMessage(TJobMsg* msg, IJobMsgSender*, uintptr_t) override {
        if (msg->isCancelled()) return JOB_MSG_NOT_HANDLED;
        messages.emplace_back(msg->kind, msg->isDone());
        return msg->kind == m_refuse && !msg->isDone() ? JOB_MSG_REFUSED : JOB_MSG_NOT_HANDLED;
    }
    std::vector<std::pair<int, bool>> messages;

private:
    int m_refuse;
};

class PointEdits : public OpenJobTest {
protected:
    int queryInt(const CZulString& sql) {
        zul_job::CDbSelectStatement select(*job->getConnection());
        DbCommonTypes::CFieldValues row(1);
        EXPECT_TRUE(select.prepare(sql)) << PrintText(sql);
        if (!select.fetchOne(&row) || row[0].isNull()) return -1;
        return row[0].getInt();
    }
    CZulString queryText(const CZulString& sql) {
        zul_job::CDbSelectStatement select(*job->getConnection());
        DbCommonTypes::CFieldValues row(1);
        EXPECT_TRUE(select.prepare(sql)) << PrintText(sql);
        CZulString text;
        bool isNull = true;
        if (!select.fetchOne(&row) || !row.getNullableValue(0, text, isNull) || isNull) return L"<none>";
        return text;
    }
    int pointCount() { return queryInt(L"SELECT count(*) FROM tblSoPoints"); }
    TCoords coords(double a, double b, double c) {
        TCoords t;
        t.c[0] = a;
        t.c[1] = b;
        t.c[2] = c;
        t.flags = 7;
        return t;
    }
    int systemId() { return job->getDatasets()->getDefaultSystemId(); }
};

CZulString Sql(const wchar_t* format, int value) {
    CZulString s;
    s.Format(format, value);
    return s;
}
} // namespace

TEST_F(PointEdits, AddNewPointSetsTheAverageSwitchesAndTheLastMeasuredPointByType) {
    struct Case {
        int type;
        int averageFlags; // UseInWA and WaSwitchEnabed
        bool becomesLastMeasured;
    } cases[] = {{EPntTypeBaseStation, 1, true}, {EPntTypeLinePosition, 0, false}, {EPntTypeTopoPoint, 1, true},
                 {EPntTypeManuallyTyped, 0, false}};
    int expectedLast = 0;
    int n = 0;
    for (const Case& c : cases) {
        const CZulString name = Sql(L"N%d", ++n);
        CDbx_PointSf_rwdc point(job);
        ASSERT_TRUE(point.AddNamedPoint(name, coords(10.0 * n, 20.0, 3.0), systemId(), c.type, L"note", 0)) << c.type;
        const int id = point.GetRowId();
        const int station = point.GetStationDefId();
        ASSERT_GT(id, 0);
        ASSERT_GT(station, 0);
        if (c.becomesLastMeasured) expectedLast = id;
        EXPECT_EQ(GetLastMeasuredPoint(job), expectedLast) << c.type;
        EXPECT_EQ(queryInt(Sql(L"SELECT Type FROM tblSoPoints WHERE keySoPoint=%d", id)), 1 << c.type);
        EXPECT_EQ(queryInt(Sql(L"SELECT StationType FROM tblSoPoints WHERE keySoPoint=%d", id)), c.type);
        EXPECT_EQ(queryInt(Sql(L"SELECT fkeyStationDef FROM tblSoPoints WHERE keySoPoint=%d", id)), station);
        EXPECT_EQ(queryInt(Sql(L"SELECT UseInWA FROM tblStations WHERE keyStation=%d", station)), c.averageFlags);
        EXPECT_EQ(queryInt(Sql(L"SELECT WaSwitchEnabed FROM tblStations WHERE keyStation=%d", station)),
                  c.averageFlags);
        EXPECT_EQ(queryInt(Sql(L"SELECT fkeySoPoint FROM tblStations WHERE keyStation=%d", station)), id)
            << "the station belongs to its point";
        EXPECT_EQ(queryText(Sql(L"SELECT Notes FROM tblStations WHERE keyStation=%d", station)), CZulString(L"note"));
        EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), name);
    }
    EXPECT_EQ(pointCount(), 4);
    EXPECT_EQ(queryInt(L"SELECT count(*) FROM tblStations"), 4);
}

TEST_F(PointEdits, AddNamedPointRefusesBadNamesAndWritesNothing) {
    for (const wchar_t* bad : {L"", L"   ", L"!hidden", L"A234567890123456789012345678901234567890123456789012345"}) {
        CDbx_PointSf_rwdc point(job);
        EXPECT_FALSE(point.AddNamedPoint(bad, coords(1, 2, 3), systemId(), EPntTypeTopoPoint, L"", 0))
            << PrintText(bad);
    }
    EXPECT_EQ(pointCount(), 0);
    EXPECT_EQ(queryInt(L"SELECT count(*) FROM tblStations"), 0);
}

TEST_F(PointEdits, DeleteRemovesFreePointsAndHidesProtectedOnes) {
    struct Case {
        int type;
        bool removed;
    } cases[] = {{EPntTypeBaseStation, true}, {EPntTypeTopoPoint, false}, {EPntTypeAutoTopoPoint, false},
                 {EPntTypeSideshot, false}, {EPntTypeManuallyTyped, true}};
    int n = 0;
    for (const Case& c : cases) {
        const CZulString name = Sql(L"D%d", ++n);
        const int id = addPoint(name.c_str(), c.type);
        CDbx_SkId_PointSf_rwdc point(job);
        ASSERT_TRUE(point.Seek(id, false));
        ASSERT_TRUE(point.DeleteCurrent()) << c.type;
        const int rows = queryInt(Sql(L"SELECT count(*) FROM tblSoPoints WHERE keySoPoint=%d", id));
        EXPECT_EQ(rows, c.removed ? 0 : 1) << c.type;
        if (c.removed) continue;
        EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), L"!000" + name);
        EXPECT_EQ(queryInt(Sql(L"SELECT min(DeletedFlag) FROM tblStations WHERE fkeySoPoint=%d", id)), 1);
        EXPECT_FALSE(CDbx_SkId_PointSf_rwdc(job).Seek(id, false)) << "cursors skip hidden points";
    }
}

TEST_F(PointEdits, HiddenPointIsRestoredUnderAFreeName) {
    const int id = addPoint(L"P5", EPntTypeTopoPoint);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    ASSERT_TRUE(point.DeleteCurrent());
    ASSERT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(L"!000P5"));

    // Restored while the name is free: the former name comes back with live stations.
    MessageLog log(job);
    CDbx_SkId_PointSf_rwdc hidden(job);
    ASSERT_TRUE(hidden.Seek(id, true));
    EXPECT_FALSE(CDbx_SkId_PointSf_rwdc(job).IsUnhiddenNameTaken(id));
    ASSERT_TRUE(hidden.Restore());
    EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(L"P5"));
    EXPECT_EQ(queryInt(Sql(L"SELECT max(DeletedFlag) FROM tblStations WHERE fkeySoPoint=%d", id)), 0);
    EXPECT_EQ(log.messages, (std::vector<std::pair<int, bool>>{{JM_POINT_ADDED, true}}));

    // Hidden again, its name taken meanwhile: the restore picks the next free name and
    // neither point loses its row.
    ASSERT_TRUE(hidden.Seek(id, false));
    ASSERT_TRUE(hidden.DeleteCurrent());
    const int taker = addPoint(L"P5", EPntTypeTopoPoint);
    addPoint(L"P6", EPntTypeTopoPoint);
    EXPECT_TRUE(CDbx_SkId_PointSf_rwdc(job).IsUnhiddenNameTaken(id));
    ASSERT_TRUE(hidden.Seek(id, true));
    ASSERT_TRUE(hidden.Restore());
    EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(L"P7"));
    EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", taker)), CZulString(L"P5"));
    EXPECT_EQ(pointCount(), 3);
}

TEST_F(PointEdits, HideSkipsTakenHiddenNamesAndLeavesPointLists) {
    const int id = addPoint(L"Q1", EPntTypeTopoPoint);
    // Hidden names of earlier deletes of another "Q1", counters 000 to 00Z and 010.
    std::vector<CZulString> taken;
    CZulString name = L"Q1";
    for (int i = 0; i < 37; ++i) {
        ASSERT_TRUE(MakeDeletedPointName(name));
        taken.push_back(name);
        addPoint(name.c_str(), EPntTypeTopoPoint);
    }
    ASSERT_EQ(taken.back(), CZulString(L"!010Q1"));
    exec(L"INSERT INTO tblSetOfPoints(keySetOfPoints,Flags,Name) VALUES (1,0,'L')");
    exec(Sql(L"INSERT INTO tblSetOfPtsPoints(fkeySetOfPoints,OrderingNumber,fkeySoPoint) VALUES (1,1,%d)", id));
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    ASSERT_TRUE(point.DeleteCurrent());
    EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(L"!011Q1"));
    EXPECT_EQ(queryInt(Sql(L"SELECT count(*) FROM tblSetOfPtsPoints WHERE fkeySoPoint=%d", id)), 0);
}

TEST_F(PointEdits, RefusedDeleteChangesNothing) {
    const int id = addPoint(L"R1", EPntTypeTopoPoint);
    MessageLog refuse(job, JM_POINT_DELETED);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    EXPECT_FALSE(point.DeleteCurrent());
    EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(L"R1"));
    EXPECT_EQ(queryInt(Sql(L"SELECT max(DeletedFlag) FROM tblStations WHERE fkeySoPoint=%d", id)), 0);
}

TEST_F(PointEdits, NestedScopesWriteOnceWithOnePairOfMessages) {
    const int id = addPoint(L"S1", EPntTypeTopoPoint);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    MessageLog log(job);
    {
        CPointEditScope outer(&point);
        {
            CPointEditScope inner(&point);
            point.row()[PtExtraTypeFlags].setInt(8);
            EXPECT_TRUE(inner.Commit(true));
            EXPECT_FALSE(inner.Commit(true)) << "a second commit fails";
            EXPECT_EQ(queryInt(Sql(L"SELECT ExraTypeFlags FROM tblSoPoints WHERE keySoPoint=%d", id)), 0)
                << "the inner commit writes nothing";
            EXPECT_TRUE(log.messages.empty());
        }
        EXPECT_EQ(CPointEditScope::Depth(), 1);
        EXPECT_TRUE(outer.Commit(true));
    }
    EXPECT_EQ(CPointEditScope::Depth(), 0);
    EXPECT_EQ(queryInt(Sql(L"SELECT ExraTypeFlags FROM tblSoPoints WHERE keySoPoint=%d", id)), 8);
    EXPECT_EQ(log.messages, (std::vector<std::pair<int, bool>>{{JM_POINT_CHANGED, false}, {JM_POINT_CHANGED, true}}));

    // An uncommitted scope gives its count back; a refused "before" writes nothing.
    { CPointEditScope dropped(&point); }
    EXPECT_EQ(CPointEditScope::Depth(), 0);
    MessageLog refuse(job, JM_POINT_CHANGED);
    CPointEditScope scope(&point);
    point.row()[PtExtraTypeFlags].setInt(16);
    EXPECT_FALSE(scope.Commit(true));
    EXPECT_EQ(queryInt(Sql(L"SELECT ExraTypeFlags FROM tblSoPoints WHERE keySoPoint=%d", id)), 8);
}

TEST_F(PointEdits, SetCoordsWritesPointAndStationInOneChange) {
    const int id = addPoint(L"C1", EPntTypeTopoPoint);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    zul::csx::CUserCoords present;
    ASSERT_TRUE(point.GetCoords(present));
    zul::csx::CUserCoords moved = present;
    moved[0] += 0.5;
    MessageLog log(job);
    ASSERT_TRUE(point.SetCoords(moved, true));
    const int station = point.GetStationDefId();
    CZulString sql;
    sql.Format(L"SELECT C1=%.9f FROM tblSoPoints WHERE keySoPoint=%d", moved[0], id);
    EXPECT_EQ(queryInt(sql), 1);
    sql.Format(L"SELECT C1=%.9f FROM tblStations WHERE keyStation=%d", moved[0], station);
    EXPECT_EQ(queryInt(sql), 1);
    EXPECT_EQ(log.messages, (std::vector<std::pair<int, bool>>{{JM_POINT_COORDS_CHANGED, false},
                                                               {JM_POINT_CHANGED, false},
                                                               {JM_POINT_CHANGED, true},
                                                               {JM_POINT_COORDS_CHANGED, true}}));
}

TEST_F(PointEdits, PlotAttributesAreUpsertedAndDeleted) {
    const int id = addPoint(L"A1", EPntTypeTopoPoint);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    struct Step {
        std::pair<int, int> set;
        bool stored;
        std::pair<int, int> read;
    } steps[] = {{{5, 2}, true, {5, 2}},   {{7, -1}, true, {7, -1}},  {{7, -1}, true, {7, -1}},
                 {{-1, 3}, true, {-1, 3}}, {{-1, -1}, false, {0, 0}}, {{4, 4}, true, {4, 4}}};
    for (const Step& s : steps) {
        ASSERT_TRUE(point.SetPlotAttrs(&s.set)) << s.set.first << "," << s.set.second;
        std::pair<int, int> read{0, 0};
        EXPECT_EQ(point.GetPlotAttrs(read), s.stored);
        EXPECT_EQ(read, s.read);
        EXPECT_EQ(queryInt(Sql(L"SELECT count(*) FROM tblPointPlotAttrs WHERE fkeySoPoint=%d", id)), s.stored ? 1 : 0);
    }
    EXPECT_EQ(queryInt(Sql(L"SELECT MarkColor IS NULL FROM tblPointPlotAttrs WHERE fkeySoPoint=%d", id)), 0);
    ASSERT_TRUE(point.SetPlotAttrs(nullptr));
    EXPECT_EQ(queryInt(L"SELECT count(*) FROM tblPointPlotAttrs"), 0);
}

TEST_F(PointEdits, RenameValidatesAndAlwaysWritesAValidName) {
    const int id = addPoint(L"OLD", EPntTypeTopoPoint);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    struct Case {
        const wchar_t* name;
        bool ok;
        const wchar_t* stored;
        size_t messages;
    } cases[] = {{L"A!B", false, L"OLD", 0}, {L"", false, L"OLD", 0}, {L"OLD", true, L"OLD", 2},
                 {L"  new  name ", true, L"new name", 2}};
    for (const Case& c : cases) {
        MessageLog log(job);
        EXPECT_EQ(point.Rename(c.name), c.ok) << PrintText(c.name);
        EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(c.stored));
        const size_t pointMessages = std::count_if(log.messages.begin(), log.messages.end(),
                                                   [](const std::pair<int, bool>& m) { return m.first == JM_POINT_CHANGED; });
        EXPECT_EQ(pointMessages, c.messages) << PrintText(c.name);
    }
}

TEST_F(PointEdits, TypeFlagsLayerAndNotes) {
    const int id = addPoint(L"T1", EPntTypeTopoPoint);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    {
        MessageLog log(job);
        EXPECT_TRUE(point.SetTypeFlag(EPntTypeTopoPoint, true)) << "already set";
        EXPECT_TRUE(point.SetTypeFlag(EPntTypeControlPoint, false)) << "already clear";
        EXPECT_TRUE(log.messages.empty());
    }
    ASSERT_TRUE(point.SetTypeFlag(EPntTypeControlPoint, true));
    EXPECT_EQ(queryInt(Sql(L"SELECT ExraTypeFlags FROM tblSoPoints WHERE keySoPoint=%d", id)), 4);
    // Clearing the defining station's own type turns station and point into type 16.
    ASSERT_TRUE(point.SetTypeFlag(EPntTypeTopoPoint, false));
    EXPECT_EQ(queryInt(Sql(L"SELECT Type FROM tblSoPoints WHERE keySoPoint=%d", id)), 1 << EPntTypeManuallyTyped);
    EXPECT_EQ(queryInt(Sql(L"SELECT StationType FROM tblSoPoints WHERE keySoPoint=%d", id)), EPntTypeManuallyTyped);
    EXPECT_EQ(queryInt(Sql(L"SELECT StationType FROM tblStations WHERE fkeySoPoint=%d", id)), EPntTypeManuallyTyped);

    exec(L"INSERT INTO tblLayers(keyLayers,Name,Color,LineStyleIndex,LineWidth,MarkStyleIndex,IsSwitchedOff,OrderingNumber) "
         L"VALUES (77,'L77',0,0,0,0,0,77)");
    ASSERT_TRUE(point.SetLayer(77));
    EXPECT_EQ(queryInt(Sql(L"SELECT fkeyLayer FROM tblSoPoints WHERE keySoPoint=%d", id)), 77);
    ASSERT_TRUE(point.SetLayer(0));
    EXPECT_EQ(queryInt(Sql(L"SELECT fkeyLayer IS NULL FROM tblSoPoints WHERE keySoPoint=%d", id)), 1);

    ASSERT_TRUE(point.SetNotes(L"kerb"));
    EXPECT_EQ(queryText(Sql(L"SELECT Notes FROM tblStations WHERE fkeySoPoint=%d", id)), CZulString(L"kerb"));
    ASSERT_TRUE(point.SetNotes(L""));
    EXPECT_EQ(queryText(Sql(L"SELECT Notes FROM tblStations WHERE fkeySoPoint=%d", id)), CZulString(L"<none>"));
}

TEST_F(PointEdits, AddMeasurementKeepsTypeAsUnionOfStations) {
    const int id = addPoint(L"M1", EPntTypeTopoPoint);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    const int defining = point.GetStationDefId();
    zul::csx::CUserCoords present;
    ASSERT_TRUE(point.GetCoords(present));

    TPointMeasRecord extra;
    extra.coords = present;
    extra.coords[0] += 5.0;
    extra.stationType = EPntTypeSideshot;
    extra.StampNow();
    const int second = point.AddMeasurement(extra, false);
    ASSERT_GT(second, defining);
    EXPECT_EQ(queryInt(Sql(L"SELECT fkeyStationDef FROM tblSoPoints WHERE keySoPoint=%d", id)), defining);
    EXPECT_EQ(queryInt(Sql(L"SELECT Type FROM tblSoPoints WHERE keySoPoint=%d", id)),
              (1 << EPntTypeTopoPoint) | (1 << EPntTypeSideshot));
    EXPECT_EQ(queryInt(Sql(L"SELECT C1=1.0 FROM tblSoPoints WHERE keySoPoint=%d", id)), 1) << "coordinates kept";

    TPointMeasRecord defines = extra;
    defines.stationType = EPntTypeBaseStation;
    defines.isDefining = true;
    const int third = point.AddMeasurement(defines, false);
    ASSERT_GT(third, second);
    EXPECT_EQ(queryInt(Sql(L"SELECT fkeyStationDef FROM tblSoPoints WHERE keySoPoint=%d", id)), third);
    EXPECT_EQ(queryInt(Sql(L"SELECT StationType FROM tblSoPoints WHERE keySoPoint=%d", id)), EPntTypeBaseStation);
    EXPECT_EQ(queryInt(Sql(L"SELECT C1=6.0 FROM tblSoPoints WHERE keySoPoint=%d", id)), 1);

    std::vector<TPointMeasRecord> records;
    ASSERT_TRUE(point.GetMeasurementRecords(records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const TPointMeasRecord& r) { return r.isDefining; }), 1);
    EXPECT_TRUE(records[2].isDefining);
    EXPECT_EQ(records[1].stationType, EPntTypeSideshot);
}

TEST_F(PointEdits, NameRangeLeavesHiddenAndLinePositionPointsOut) {
    CZulString first = L"x", last = L"y";
    int count = -1;
    ASSERT_TRUE(GetPointNameRange(job, &first, &last, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first, CZulString());
    EXPECT_EQ(last, CZulString());

    addPoint(L"B2", EPntTypeTopoPoint);
    addPoint(L"a1", EPntTypeTopoPoint);
    addPoint(L"C10", EPntTypeBaseStation);
    addPoint(L"C9", EPntTypeBaseStation);
    addPoint(L"!000ZZ", EPntTypeTopoPoint);
    addPoint(L"ZZ", EPntTypeLinePosition);
    ASSERT_TRUE(GetPointNameRange(job, &first, &last, &count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(first, CZulString(L"a1"));
    EXPECT_EQ(last, CZulString(L"C10")) << "digit runs compare by value";
    CZulString onlyLast;
    ASSERT_TRUE(GetPointNameRange(job, nullptr, &onlyLast, nullptr));
    EXPECT_EQ(onlyLast, CZulString(L"C10"));
    EXPECT_FALSE(IsMeasuredPoint(1, job)) << "a point without an observation";
    EXPECT_FALSE(IsMeasuredPoint(999, job));
}

TEST_F(PointEdits, ReplaceOverwriteAndAutomaticNames) {
    const int id = addPoint(L"R1", EPntTypeTopoPoint);
    exec(Sql(L"INSERT INTO tblStations(StationType,C1,C2,C3,fkeyDataset,fkeySoPoint) SELECT 8,0,0,0,fkeyDataset,%d "
             L"FROM tblSoPoints LIMIT 1",
             id));
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    zul::csx::CUserCoords at;
    ASSERT_TRUE(point.GetCoords(at));
    at[0] += 3.0;
    const int key = point.ReplaceByMeasurement(at, EPntTypeBaseStation, true, true, L"again");
    ASSERT_GT(key, 0);
    EXPECT_EQ(queryInt(Sql(L"SELECT count(*) FROM tblStations WHERE fkeySoPoint=%d AND DeletedFlag=0", id)), 1);
    EXPECT_EQ(queryInt(Sql(L"SELECT count(*) FROM tblStations WHERE fkeySoPoint=%d AND DeletedFlag=1", id)), 2);
    EXPECT_EQ(queryInt(Sql(L"SELECT fkeyStationDef FROM tblSoPoints WHERE keySoPoint=%d", id)), key);
    EXPECT_EQ(queryInt(Sql(L"SELECT C1=4.0 FROM tblSoPoints WHERE keySoPoint=%d", id)), 1);

    ASSERT_TRUE(point.Overwrite(L"R2", TCoords(), job->getDatasets()->getDefaultSystemId(), EPntTypeSideshot, L""));
    EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(L"R2"));
    EXPECT_EQ(queryInt(Sql(L"SELECT Type FROM tblSoPoints WHERE keySoPoint=%d", id)), 1 << EPntTypeSideshot);
    EXPECT_EQ(queryInt(Sql(L"SELECT count(*) FROM tblStations WHERE fkeySoPoint=%d AND DeletedFlag=0", id)), 1);
    EXPECT_FALSE(point.Overwrite(L"bad!", TCoords(), job->getDatasets()->getDefaultSystemId(), 5, L""));
    EXPECT_FALSE(point.Overwrite(L"R3", TCoords(), 9999, 5, L"")) << "unknown system";
    EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(L"R2"));

    // Automatic names count on while a generator lives elsewhere; the first starts above the largest key.
    CFixedPointNameGenerator keepAlive(L"x", L"x");
    CDbx_PointSf_rwdc a(job), b(job);
    ASSERT_TRUE(a.AddAutoNamedPoint(at, EPntTypeManuallyTyped));
    ASSERT_TRUE(b.AddAutoNamedPoint(at, EPntTypeManuallyTyped));
    CZulString expected;
    expected.Format(L"#%09d", id + 1);
    EXPECT_EQ(a.GetRowName(), expected);
    expected.Format(L"#%09d", id + 2);
    EXPECT_EQ(b.GetRowName(), expected);

    const int free = CDbx_PointSf_rwdc(job).InsertFreeStation(at, EPntTypeBaseStation, L"S", L"");
    ASSERT_GT(free, 0);
    EXPECT_EQ(queryInt(Sql(L"SELECT fkeySoPoint IS NULL FROM tblStations WHERE keyStation=%d", free)), 1);
}

namespace {
// Observations that give every station the same full precision while installed; the ids
// asked for are kept.
class InstalledPrecisions {
public:
    InstalledPrecisions() {
        SetStationPrecisionReader([this](VeltraJob*, int stationId, double precision[6], int& kind) {
            asked.push_back(stationId);
            const double values[6] = {1e-4, 1e-4, 4e-4, 0.0, 0.0, 0.0};
            std::copy(values, values + 6, precision);
            kind = 1;
            return true;
        });
    }
    ~InstalledPrecisions() { SetStationPrecisionReader(nullptr); }
    std::vector<int> asked;
};

class WeightedAverage : public PointEdits {
protected:
    zul::csx::CUserCoords at(double lat, double lon, double h) {
        return zul::csx::CUserCoords(coords(lat, lon, h), job->getDatasets()->getCsById(systemId()));
    }
    // A topo point with two more averaged stations, a line position and a deleted station;
    // the station ids in insertion order.
    std::vector<int> makePoint(CDbx_SkId_PointSf_rwdc& point) {
        CDbx_PointSf_rwdc made(job);
        EXPECT_TRUE(made.AddNamedPoint(L"WA1", coords(60.0, 24.0, 10.0), systemId(), EPntTypeTopoPoint, L"", 0));
        EXPECT_TRUE(point.Seek(made.GetRowId(), false));
        std::vector<int> ids = {point.GetStationDefId()};
        ids.push_back(point.AddMeasurementToPoint(at(60.0002, 24.0002, 12.0), EPntTypeBaseStation, false, true, true,
                                                  L"", L""));
        ids.push_back(point.AddMeasurementToPoint(at(60.0004, 24.0004, 14.0), EPntTypeLinePosition, false, true, true,
                                                  L"", L""));
        ids.push_back(point.AddMeasurementToPoint(at(60.0006, 24.0006, 16.0), EPntTypeSideshot, false, true, true,
                                                  L"", L""));
        // Deleted as an overwrite deletes: the point's type is the union of its live stations.
        exec(Sql(L"UPDATE tblStations SET DeletedFlag=1 WHERE keyStation=%d", ids.back()));
        exec(Sql(L"UPDATE tblSoPoints SET Type=Type&~256 WHERE keySoPoint=%d", point.GetRowId()));
        EXPECT_TRUE(point.Seek(point.GetRowId(), false));
        for (int id : ids) EXPECT_GT(id, 0);
        return ids;
    }
    TCoords pointCoords(int id) {
        zul_job::CDbSelectStatement select(*job->getConnection());
        DbCommonTypes::CFieldValues row(3);
        EXPECT_TRUE(select.prepare(Sql(L"SELECT C1,C2,C3 FROM tblSoPoints WHERE keySoPoint=%d", id)));
        EXPECT_TRUE(select.fetchOne(&row));
        return coords(row[0].getDouble(), row[1].getDouble(), row[2].getDouble());
    }
};
} // namespace

TEST_F(PointEdits, VisitStationsWalksInOrderAndStopsWhenAVisitFails) {
    struct Recorder : IStationVisitor {
        int stopAfter = 100, began = 0;
        std::vector<int> visited;
        std::vector<bool> ended;
        void begin(int pointId) override { began = pointId; }
        bool visit(const CDbx_Station& station) override {
            visited.push_back(station.GetId());
            return static_cast<int>(visited.size()) < stopAfter;
        }
        void end(bool result) override { ended.push_back(result); }
    };
    const int id = addPoint(L"V1", EPntTypeTopoPoint);
    CDbx_SkId_PointSf_rwdc point(job);
    ASSERT_TRUE(point.Seek(id, false));
    const int first = point.GetStationDefId();
    const int second = addStation(EPntTypeSideshot), third = addStation(EPntTypeSideshot);
    exec(Sql(L"UPDATE tblStations SET fkeySoPoint=%d", id));

    Recorder all;
    EXPECT_TRUE(point.VisitStations(all));
    EXPECT_EQ(all.began, id);
    EXPECT_EQ(all.visited, (std::vector<int>{first, second, third}));
    EXPECT_EQ(all.ended, std::vector<bool>{true});

    Recorder stopped;
    stopped.stopAfter = 2;
    EXPECT_FALSE(point.VisitStations(stopped));
    EXPECT_EQ(stopped.visited, (std::vector<int>{first, second}));
    EXPECT_EQ(stopped.ended, std::vector<bool>{false});

    CDbx_PointSf_rwdc bare(job);
    bare.row() = DbCommonTypes::CFieldValues(PtColumnCount);
    bare.row()[PtKey].setInt(id + 100);
    Recorder none;
    EXPECT_TRUE(bare.VisitStations(none)) << "a point without stations";
    EXPECT_TRUE(none.visited.empty());
    EXPECT_EQ(none.ended, std::vector<bool>{true});
}

TEST_F(WeightedAverage, ListWithoutObservationReaderSwitchesNothing) {
    CDbx_SkId_PointSf_rwdc point(job);
    const std::vector<int> ids = makePoint(point);
    zul_trace::CLogCapture log;
    std::vector<TStationForAverage> list(5);
    ASSERT_TRUE(point.GetWeightedAverageList(list));
    ASSERT_EQ(list.size(), 3u) << "the deleted station is left out, the list emptied first";
    for (const TStationForAverage& e : list) {
        EXPECT_FALSE(e.canSwitch) << e.station.stationId;
        EXPECT_FALSE(e.useInWA) << e.station.stationId;
    }
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: weighted-average observations"), 2u)
        << "asked only for the two averaged station types";
    EXPECT_EQ(CountSwitchableAverageStations(list), 0);
}

TEST_F(WeightedAverage, ListTakesPrecisionsOfAveragedStationTypesOnly) {
    CDbx_SkId_PointSf_rwdc point(job);
    const std::vector<int> ids = makePoint(point);
    InstalledPrecisions precisions;
    std::vector<TStationForAverage> list;
    ASSERT_TRUE(point.GetWeightedAverageList(list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(precisions.asked, (std::vector<int>{ids[0], ids[1]}));
    struct Expected {
        int type;
        bool use;
    } expected[] = {{EPntTypeTopoPoint, true}, {EPntTypeBaseStation, true}, {EPntTypeLinePosition, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].station.stationId, ids[i]) << i;
        EXPECT_EQ(list[i].station.stationType, expected[i].type) << i;
        EXPECT_EQ(list[i].canSwitch, expected[i].use) << i;
        EXPECT_EQ(list[i].useInWA, expected[i].use) << i;
    }
    EXPECT_EQ(list[1].precision[2], 4e-4);
    EXPECT_EQ(list[1].precisionKind, 1);
    EXPECT_NEAR(list[1].station.coords.coords().c[2], 12.0, 1e-9);
}

TEST_F(WeightedAverage, SetUseWritesTheChoicesAndMovesThePointToTheAverage) {
    CDbx_SkId_PointSf_rwdc point(job);
    const std::vector<int> ids = makePoint(point);
    InstalledPrecisions precisions;
    ASSERT_TRUE(point.RecomputeWeightedAverage());
    const TCoords both = pointCoords(point.GetRowId());
    EXPECT_NEAR(both.c[0], 60.0001, 1e-7);
    EXPECT_NEAR(both.c[1], 24.0001, 1e-7);
    EXPECT_NEAR(both.c[2], 11.0, 1e-3);

    std::vector<TStationForAverage> list;
    ASSERT_TRUE(point.GetWeightedAverageList(list));
    list[0].useInWA = false;
    // A station that cannot switch keeps its choice whatever the caller says.
    list[2].useInWA = true;
    list[2].canSwitch = true;
    ASSERT_TRUE(point.SetWeightedAverageUse(list));
    EXPECT_EQ(queryInt(Sql(L"SELECT UseInWA FROM tblStations WHERE keyStation=%d", ids[0])), 0);
    EXPECT_EQ(queryInt(Sql(L"SELECT UseInWA FROM tblStations WHERE keyStation=%d", ids[1])), 1);
    EXPECT_EQ(queryInt(Sql(L"SELECT UseInWA FROM tblStations WHERE keyStation=%d", ids[2])), 1)
        << "the line position's stored value is not touched";
    const TCoords second = pointCoords(point.GetRowId());
    EXPECT_NEAR(second.c[0], 60.0002, 1e-7);
    EXPECT_NEAR(second.c[1], 24.0002, 1e-7);
    EXPECT_NEAR(second.c[2], 12.0, 1e-3) << "only the base station is averaged now";
}

TEST_F(WeightedAverage, SetUseRefusesAListThatDoesNotMatchAndChangesNothing) {
    CDbx_SkId_PointSf_rwdc point(job);
    const std::vector<int> ids = makePoint(point);
    InstalledPrecisions precisions;
    std::vector<TStationForAverage> list;
    ASSERT_TRUE(point.GetWeightedAverageList(list));
    const TCoords before = pointCoords(point.GetRowId());
    std::vector<TStationForAverage> shorter(list.begin(), list.end() - 1);
    shorter[0].useInWA = false;
    EXPECT_FALSE(point.SetWeightedAverageUse(shorter));
    std::vector<TStationForAverage> foreign = list;
    foreign[1].useInWA = false;
    foreign[1].station.stationId = 9999;
    foreign[0].useInWA = false;
    EXPECT_FALSE(point.SetWeightedAverageUse(foreign));
    EXPECT_EQ(queryInt(L"SELECT min(UseInWA) FROM tblStations WHERE DeletedFlag=0 AND StationType<>18"), 1)
        << "the first choice written was rolled back with the failed second";
    const TCoords after = pointCoords(point.GetRowId());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after.c[i], before.c[i]) << i;
    EXPECT_EQ(point.GetRowId(), queryInt(L"SELECT keySoPoint FROM tblSoPoints"));
}

TEST_F(WeightedAverage, SetStationCoordsMovesOnlyStationsOfThePoint) {
    CDbx_SkId_PointSf_rwdc point(job);
    const std::vector<int> ids = makePoint(point);
    const int foreign = addStation(EPntTypeTopoPoint, 5.0, 6.0, 7.0);
    ASSERT_TRUE(point.SetStationCoords(at(61.0, 25.0, 30.0), ids[1]));
    EXPECT_EQ(queryInt(Sql(L"SELECT C1=61.0 AND C3=30.0 FROM tblStations WHERE keyStation=%d", ids[1])), 1);
    EXPECT_EQ(pointCoords(point.GetRowId()).c[0], 60.0) << "another station leaves the point where it is";

    ASSERT_TRUE(point.SetStationCoords(at(62.0, 26.0, 40.0), ids[0]));
    EXPECT_EQ(queryInt(Sql(L"SELECT C1=62.0 AND C3=40.0 FROM tblStations WHERE keyStation=%d", ids[0])), 1);
    EXPECT_EQ(pointCoords(point.GetRowId()).c[0], 62.0) << "the defining station moves the point";

    EXPECT_FALSE(point.SetStationCoords(at(63.0, 27.0, 50.0), foreign));
    EXPECT_EQ(queryInt(Sql(L"SELECT C1=5.0 FROM tblStations WHERE keyStation=%d", foreign)), 1);
    EXPECT_FALSE(point.SetStationCoords(at(63.0, 27.0, 50.0), 9999));
}

TEST_F(WeightedAverage, CopyTakesTheLiveStationsTypesAndPlotAttributes) {
    CDbx_SkId_PointSf_rwdc source(job);
    const std::vector<int> ids = makePoint(source);
    const std::pair<int, int> marks{3, 4};
    ASSERT_TRUE(source.SetPlotAttrs(&marks));
    const int stationsBefore = queryInt(L"SELECT count(*) FROM tblStations");
    MessageLog log(job);

    CDbx_PointSf_rwdc copy(job);
    const int sourceId = source.GetRowId();
    ASSERT_TRUE(copy.CopyFrom(source, L"WA2", 0, 0));
    const int id = copy.GetRowId();
    ASSERT_GT(id, sourceId);
    EXPECT_EQ(source.GetRowId(), sourceId);
    EXPECT_EQ(queryText(Sql(L"SELECT Name FROM tblSoPoints WHERE keySoPoint=%d", id)), CZulString(L"WA2"));
    EXPECT_EQ(queryInt(Sql(L"SELECT count(*) FROM tblStations WHERE fkeySoPoint=%d", id)), 3)
        << "the deleted station of the source stays behind";
    EXPECT_EQ(queryInt(L"SELECT count(*) FROM tblStations"), stationsBefore + 3);
    EXPECT_EQ(queryInt(Sql(L"SELECT Type FROM tblSoPoints WHERE keySoPoint=%d", id)),
              (1 << EPntTypeTopoPoint) | (1 << EPntTypeBaseStation) | (1 << EPntTypeLinePosition));
    const int defining = queryInt(Sql(L"SELECT fkeyStationDef FROM tblSoPoints WHERE keySoPoint=%d", id));
    EXPECT_EQ(queryInt(Sql(L"SELECT fkeySoPoint FROM tblStations WHERE keyStation=%d", defining)), id);
    EXPECT_EQ(queryInt(Sql(L"SELECT MarkColor*10+MarkStyleIndex FROM tblPointPlotAttrs WHERE fkeySoPoint=%d", id)),
              34);
    const std::vector<std::pair<int, bool>> added = {{JM_POINT_ADDED, true}};
    std::vector<std::pair<int, bool>> seen;
    for (const auto& m : log.messages)
        if (m.first == JM_POINT_ADDED || m.first == JM_POINT_CHANGED) seen.push_back(m);
    EXPECT_EQ(seen, added) << "one point-added message, the inner changes held back";

    CDbx_PointSf_rwdc retyped(job);
    ASSERT_TRUE(retyped.CopyFrom(source, L"WA3", EPntTypeCogoPoint, 0));
    EXPECT_EQ(queryInt(Sql(L"SELECT Type FROM tblSoPoints WHERE keySoPoint=%d", retyped.GetRowId())),
              (1 << EPntTypeCogoPoint) | (1 << EPntTypeBaseStation) | (1 << EPntTypeLinePosition));
}

TEST_F(WeightedAverage, FailedCopyInsertsNothing) {
    CDbx_SkId_PointSf_rwdc source(job);
    makePoint(source);
    const int points = pointCount(), stations = queryInt(L"SELECT count(*) FROM tblStations");
    CDbx_PointSf_rwdc sameName(job);
    EXPECT_FALSE(sameName.CopyFrom(source, L"", 0, 0)) << "the source's own name is taken";
    CDbx_PointSf_rwdc badName(job);
    EXPECT_FALSE(badName.CopyFrom(source, L"!hidden", 0, 0));
    exec(Sql(L"UPDATE tblStations SET DeletedFlag=1 WHERE keyStation=%d", source.GetStationDefId()));
    CDbx_PointSf_rwdc noDefining(job);
    EXPECT_FALSE(noDefining.CopyFrom(source, L"", 0, 0));
    EXPECT_EQ(pointCount(), points);
    EXPECT_EQ(queryInt(L"SELECT count(*) FROM tblStations"), stations);
}

TEST_F(PointEdits, EquipmentOfTheDefiningStationFromBothViews) {
    const int id = addPoint(L"E1", EPntTypeTopoPoint);
    const int plain = addPoint(L"E2", EPntTypeTopoPoint);
    const int station = queryInt(Sql(L"SELECT fkeyStationDef FROM tblSoPoints WHERE keySoPoint=%d", id));
    exec(L"INSERT INTO tblObsEquipment(keyObsEquipment,ObsType,ModelName,DeviceId,SerialNum,SerialNumSource,FwVer,"
         L"Manufacturer) VALUES (7,2,'TS-1','D-1','S-1',1,'F-1','Maker')");
    exec(L"INSERT INTO tblObsEquipment(keyObsEquipment,ObsType,ModelName) VALUES (8,100,'Pad')");
    exec(L"INSERT INTO tblCrdObsSession(keyObsSession,fkeyObsEquipment,fkeyCrtlEquipment,Integrated) "
         L"VALUES (5,7,8,1)");
    exec(L"INSERT INTO tblCrdRawMeas(keyCrdRawMeas,fkeyObsSession) VALUES (11,5)");
    exec(Sql(L"INSERT INTO tblTsShots(fkeyTargetStation,fkeyCrdRawMeas) VALUES (%d,11)", station));

    TPointRawDataEquipment equipment;
    ASSERT_TRUE(GetPointEquipment(equipment, id, job, false));
    EXPECT_EQ(equipment.pointId, id);
    EXPECT_EQ(equipment.stationId, station);
    EXPECT_EQ(equipment.measId, 11);
    EXPECT_EQ(equipment.sessionId, 5);
    EXPECT_EQ(equipment.obsEquipmentId, 7);
    EXPECT_EQ(equipment.ObsType, 2);
    EXPECT_EQ(equipment.ModelName.ValueOr(L"-"), CZulString(L"TS-1"));
    EXPECT_EQ(equipment.DeviceId.ValueOr(L"-"), CZulString(L"D-1"));
    EXPECT_EQ(equipment.SerialNum.ValueOr(L"-"), CZulString(L"S-1"));
    EXPECT_EQ(equipment.SerialNumSource, 1);
    EXPECT_EQ(equipment.FwVer.ValueOr(L"-"), CZulString(L"F-1"));
    EXPECT_FALSE(equipment.HwRev.HasValue()) << "a null text stays empty";
    EXPECT_EQ(equipment.Manufacturer.ValueOr(L"-"), CZulString(L"Maker"));
    EXPECT_FALSE(equipment.integrated);
    EXPECT_FALSE(equipment.IsIncomplete());

    TPointRawDataEquipment controller;
    ASSERT_TRUE(GetPointEquipment(controller, id, job, true));
    EXPECT_EQ(controller.obsEquipmentId, 8);
    EXPECT_EQ(controller.ObsType, 100);
    EXPECT_EQ(controller.ModelName.ValueOr(L"-"), CZulString(L"Pad"));
    EXPECT_FALSE(controller.SerialNum.HasValue());
    EXPECT_TRUE(controller.integrated);
    EXPECT_EQ(controller.sessionId, 5);

    // A point without equipment resets the record; so does one whose defining station has none.
    for (bool viaOtherStation : {false, true}) {
        if (viaOtherStation) {
            const int other = addStation(EPntTypeTopoPoint);
            CZulString sql;
            sql.Format(L"UPDATE tblStations SET fkeySoPoint=%d WHERE keyStation=%d", id, other);
            exec(sql);
            sql.Format(L"UPDATE tblSoPoints SET fkeyStationDef=%d WHERE keySoPoint=%d", other, id);
            exec(sql);
        }
        TPointRawDataEquipment reset = equipment;
        ASSERT_TRUE(GetPointEquipment(reset, viaOtherStation ? id : plain, job, false));
        EXPECT_EQ(reset.pointId, 0);
        EXPECT_EQ(reset.obsEquipmentId, 0);
        EXPECT_FALSE(reset.ModelName.HasValue());
        EXPECT_TRUE(reset.IsIncomplete());
    }
}
