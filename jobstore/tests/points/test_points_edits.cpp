// Point edits: the nested change scope, inserts with their first station, delete or hide
// with restore, and the point's own plot attributes.
#include <gtest/gtest.h>

#include <utility>

#include "jobstore/core/JobMsgs.h"
#include "jobstore/points/DezDbxSoPoint.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointEdits.h"
#include "jobstore/points/PointNames.h"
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
