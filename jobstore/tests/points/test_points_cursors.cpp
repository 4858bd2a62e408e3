// Seeking points by id and name, walking them, and what a point reads from its stations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "jobstore/points/PointCursors.h"
#include "points_test_job.h"

namespace {
class PointCursorTest : public OpenJobTest {
protected:
    std::vector<CZulString> walk(bool byName, bool hidden, bool t18, bool t19, bool t7And27) {
        CDbx_Itr_PointSf it(job, byName, hidden);
        it.includeType18 = t18;
        it.includeType19 = t19;
        it.include7And27 = t7And27;
        std::vector<CZulString> names;
        EXPECT_TRUE(it.Open());
        for (bool ok = it.SkipToMatch(); ok; ok = it.MoveToNextMatch()) names.push_back(it.point().GetRowName());
        return names;
    }
    int addStationWithId(int id, int pointId, int type) {
        CZulString sql;
        sql.Format(
            L"INSERT INTO tblStations(keyStation, fkeySoPoint, StationType, C1, C2, C3, fkeyDataset) "
            L"VALUES (%d, %ls, %d, 1.0, 2.0, 3.0, %d)",
            id, pointId ? std::to_wstring(pointId).c_str() : L"NULL", type, job->getDatasets()->getDefaultSystemId());
        exec(sql);
        return id;
    }
    // A point "P1" defined by the station, owning every station that has no point yet.
    int addPointOn(int station) {
        CZulString sql;
        sql.Format(
            L"INSERT INTO tblSoPoints(Name, Type, fkeyStationDef, fkeyDataset, StationType) "
            L"VALUES ('P1', 32, %d, %d, 5)",
            station, job->getDatasets()->getDefaultSystemId());
        exec(sql);
        const int point = job->getConnection()->getLastCreatedRowId();
        sql.Format(L"UPDATE tblStations SET fkeySoPoint = %d WHERE fkeySoPoint IS NULL", point);
        exec(sql);
        return point;
    }
};
} // namespace

TEST_F(PointCursorTest, SeekByIdHandsOutHiddenPointsOnlyWhenAsked) {
    const int shown = addPoint(L"P1");
    const int hidden = addPoint(L"!000P2");
    CDbx_SkId_PointSf_rwdc cursor(job);
    struct Case {
        int id;
        bool acceptHidden, found;
        int keptId;
        const wchar_t* rowName;
    } cases[] = {
        {shown, false, true, shown, L"P1"},
        {hidden, false, false, hidden, L"!000P2"}, // the row stays loaded, the id kept
        {hidden, true, true, hidden, L"!000P2"},
        {9999, true, false, 0, L"!000P2"}, // not found: the previous row stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursor.Seek(c.id, c.acceptHidden), c.found) << c.id;
        EXPECT_EQ(cursor.lastId(), c.keptId) << c.id;
        EXPECT_EQ(cursor.GetRowName(), CZulString(c.rowName)) << c.id;
    }
}

TEST_F(PointCursorTest, SeekByNameNormalisesChecksAndIgnoresLetterCase) {
    const int id = addPoint(L"Corner 12");
    addPoint(L"!000Gone");
    addPoint(L"123");
    CDbx_SkName_PointSf_rwdc cursor(job);
    const CZulString name54(std::wstring(54, L'A').c_str()), name55(std::wstring(55, L'A').c_str());
    addPoint(name54.c_str());
    struct Case {
        CZulString name;
        int mode;
        bool found;
        const wchar_t* kept;
    } cases[] = {
        {L"  corner\t 12 ", 0, true, L"corner 12"},
        {L"CORNER  12", 0, true, L"CORNER 12"},
        {L"Corner 13", 0, false, L""},
        {L"!000Gone", 0, false, L""}, // "!" cannot be typed: nothing asked
        {L"123", 1, true, L"123"},
        {L"Corner 12", 1, false, L"123"}, // letters in the numeric mode: nothing asked, name kept
        {name55, 0, false, L"123"},
        {name54, 0, true, name54.c_str()},
        {L"Corner 12", 7, false, name54.c_str()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursor.Seek(c.name, c.mode), c.found) << PrintText(c.name);
        EXPECT_EQ(cursor.lastName(), CZulString(c.kept)) << PrintText(c.name);
    }
    ASSERT_TRUE(cursor.Seek(L"corner 12", 0));
    EXPECT_EQ(cursor.GetRowId(), id);
}

TEST_F(PointCursorTest, HiddenNamesCannotBeSoughtByName) {
    addPoint(L"!00012");
    CDbx_SkName_PointSf_rwdc cursor(job);
    for (int mode : {0, 1}) EXPECT_FALSE(cursor.Seek(L"!00012", mode)) << mode;
    CDbx_SkId_PointSf_rwdc byId(job);
    EXPECT_TRUE(byId.Seek(job->getConnection()->getLastCreatedRowId(), true)) << "the id still finds it";
}

TEST_F(PointCursorTest, TheTableRefusesANameThatDiffersOnlyInCase) {
    addPoint(L"PT1");
    auto tryAdd = [this](const wchar_t* name) {
        zul_text::CZulString sql;
        sql.Format(L"INSERT INTO tblSoPoints(Name, fkeyStationDef, fkeyDataset) VALUES ('%ls', %d, %d)", name,
                   addStation(5), job->getDatasets()->getDefaultSystemId());
        return job->getConnection()->execute_query(sql);
    };
    EXPECT_FALSE(tryAdd(L"pt1")) << "pt1 and PT1 are one name";
    EXPECT_TRUE(tryAdd(L"PT01")) << "PT01 is another name: " << PrintText(job->getConnection()->getLastError());
}

TEST_F(PointCursorTest, WalkOrdersByKeyOrByPointName) {
    addPoint(L"B", 5, 12);
    addPoint(L"A", 5, 5);
    addPoint(L"C", 5, 9);
    EXPECT_EQ(walk(false, false, false, true, true), (std::vector<CZulString>{L"A", L"C", L"B"}));
    exec(L"DELETE FROM tblSoPoints");
    for (const wchar_t* name : {L"P10", L"PT1", L"p2", L"PT01", L"P1a"}) addPoint(name, 5);
    EXPECT_EQ(walk(true, false, false, true, true), (std::vector<CZulString>{L"P1a", L"p2", L"P10", L"PT01", L"PT1"}));
}

TEST_F(PointCursorTest, WalkLeavesOutTheKindsNotAskedForAndAlwaysType25) {
    addPoint(L"Topo", 5);
    addPoint(L"Auto", 7);
    addPoint(L"AutoL", 27);
    addPoint(L"Line", 18);
    addPoint(L"Scan", 19);
    addPoint(L"Elev", 25);
    addPoint(L"!000Old", 5);
    struct Case {
        bool hidden, t18, t19, t7And27;
        std::vector<CZulString> names;
    } cases[] = {
        {false, false, false, false, {L"Topo"}},
        {true, true, true, true, {L"Topo", L"Auto", L"AutoL", L"Line", L"Scan", L"!000Old"}},
        {false, false, true, true, {L"Topo", L"Auto", L"AutoL", L"Scan"}}, // the constructor's defaults
        {true, false, false, false, {L"Topo", L"!000Old"}},
        {false, true, false, false, {L"Topo", L"Line"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(false, c.hidden, c.t18, c.t19, c.t7And27), c.names) << c.hidden << c.t18 << c.t19 << c.t7And27;
}

TEST_F(PointCursorTest, WalkOverAnEmptyTableOpensAndFindsNothing) {
    CDbx_Itr_PointSf it(job, true, false);
    EXPECT_TRUE(it.Open());
    EXPECT_FALSE(it.SkipToMatch());
    EXPECT_TRUE(it.isEof());
}

TEST_F(PointCursorTest, RowCallbackIsCalledAndItsAbsenceFails) {
    addPoint(L"P1", 5);
    struct Count : IPointRowCallback {
        int calls = 0;
        bool onPointRow(CDbx_PointSf_rwdc& point, CDbx_Itr_PointSf&) override {
            ++calls;
            return point.GetRowName() == CZulString(L"P1");
        }
    } count;
    CDbx_Itr_PointSf it(job, false, false);
    ASSERT_TRUE(it.Open());
    EXPECT_FALSE(it.CallRowCallback());
    it.callback = &count;
    EXPECT_TRUE(it.CallRowCallback());
    EXPECT_EQ(count.calls, 1);
}

TEST_F(PointCursorTest, StationListPutsTheDefiningStationFirstAndTheOthersById) {
    for (int id : {9, 5, 7}) addStationWithId(id, 0, 5);
    const int point = addPointOn(5);
    struct Case {
        int defining;
        std::vector<int> ids;
    } cases[] = {{5, {5, 7, 9}}, {9, {9, 5, 7}}, {7, {7, 5, 9}}};
    CDbx_SkId_PointSf_rwdc cursor(job);
    for (const Case& c : cases) {
        CZulString sql;
        sql.Format(L"UPDATE tblSoPoints SET fkeyStationDef = %d WHERE keySoPoint = %d", c.defining, point);
        exec(sql);
        ASSERT_TRUE(cursor.Seek(point, false));
        std::vector<TStationCoordsRec> list;
        ASSERT_TRUE(cursor.GetStationCoordsList(list));
        std::vector<int> ids;
        for (const auto& rec : list) ids.push_back(rec.stationId);
        EXPECT_EQ(ids, c.ids) << c.defining;
    }
}

TEST_F(PointCursorTest, StationTypeMaskHoldsTheLiveStationsOnly) {
    addStationWithId(21, 0, 1);
    addStationWithId(22, 0, 15);
    addStationWithId(23, 0, 8);
    const int point = addPointOn(21);
    exec(L"UPDATE tblStations SET DeletedFlag = 1 WHERE keyStation = 23");
    CDbx_SkId_PointSf_rwdc cursor(job);
    ASSERT_TRUE(cursor.Seek(point, false));
    uint32_t mask = 0;
    ASSERT_TRUE(cursor.GetStationTypeMask(mask, 0));
    EXPECT_EQ(mask, (1u << 1) | (1u << 15));
    ASSERT_TRUE(cursor.GetStationTypeMask(mask, 22));
    EXPECT_EQ(mask, 1u << 1);
}

TEST_F(PointCursorTest, TheJobHandsOutItsSharedCursorsAndCountsPoints) {
    CDbx_SkId_PointSf_rwdc* points = job->getPointCursorById();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(job->getPointCursorById(), points) << "one shared cursor";
    ASSERT_NE(job->getStationCursorById(), nullptr);
    EXPECT_EQ(job->getStationCursorById(), job->getStationCursorById());
    const int id = addPoint(L"P1", 5);
    addPoint(L"Auto", 7);
    addPoint(L"Elev", 25);
    addPoint(L"!000Old", 5);
    EXPECT_TRUE(points->Seek(id, false));
    EXPECT_EQ(job->countPoints(), 2) << "type 25 and hidden points are not counted";
}

TEST_F(PointCursorTest, CoordinatesFromTheStationThatFitsTheSystem) {
    std::unique_ptr<zul::csx::CCs> grid(zul::csx::FindCs(2, L"WGS84", L"UTM32N"));
    ASSERT_NE(grid, nullptr);
    const int gridIndex = job->getDatasets()->addCs(*grid);
    ASSERT_GE(gridIndex, 0);
    const int gridId = job->getDatasets()->getEntryAt(gridIndex)->id;
    const int wgsId = job->getDatasets()->getDefaultSystemId();
    auto stationIn = [&](int id, int type, int dataset, double c1, double c2) {
        CZulString sql;
        sql.Format(
            L"INSERT INTO tblStations(keyStation, StationType, C1, C2, C3, fkeyDataset) "
            L"VALUES (%d, %d, %.6f, %.6f, 100.0, %d)",
            id, type, c1, c2, dataset);
        exec(sql);
    };
    struct Case {
        std::vector<std::vector<int>> stations; // id, type, dataset (0 WGS84, 1 grid); the first defines
        int target;                             // 0 WGS84, 1 grid
        bool avoidGroup3, ok;
        int stationId;
        bool fallback;
    } cases[] = {
        {{{31, 5, 0}}, 0, false, true, 31, false},
        {{{41, 5, 0}, {42, 5, 1}}, 1, false, true, 42, false}, // the defining one is not equal in mode 0
        {{{51, 8, 1}}, 1, true, true, 51, true},               // only a group-3 station: its fallback
        {{{61, 8, 1}, {62, 5, 0}}, 1, true, true, 62, false},  // a non-group-3 station converts in mode 2
    };
    int pointNumber = 0;
    for (const Case& c : cases) {
        for (const auto& s : c.stations)
            if (s[2] == 1) stationIn(s[0], s[1], gridId, 5300000.0, 500000.0);
            else stationIn(s[0], s[1], wgsId, 47.8, 9.0);
        CZulString sql;
        sql.Format(
            L"INSERT INTO tblSoPoints(Name, Type, fkeyStationDef, fkeyDataset, StationType) "
            L"VALUES ('Q%d', 32, %d, %d, 5)",
            ++pointNumber, c.stations.front()[0], wgsId);
        exec(sql);
        const int point = job->getConnection()->getLastCreatedRowId();
        sql.Format(L"UPDATE tblStations SET fkeySoPoint = %d WHERE fkeySoPoint IS NULL", point);
        exec(sql);
        CDbx_SkId_PointSf_rwdc cursor(job);
        ASSERT_TRUE(cursor.Seek(point, false));
        zul::csx::CUserCoords coords;
        int stationId = 0;
        bool fallback = false;
        EXPECT_EQ(
            cursor.GetCoordsFromStations(coords, c.target ? gridId : wgsId, stationId, c.avoidGroup3, true, fallback),
            c.ok)
            << pointNumber;
        EXPECT_EQ(stationId, c.stationId) << pointNumber;
        EXPECT_EQ(fallback, c.fallback) << pointNumber;
    }
    // A system the job does not know: no answer, reported.
    CDbx_SkId_PointSf_rwdc cursor(job);
    ASSERT_TRUE(cursor.Seek(job->getConnection()->getLastCreatedRowId(), false));
    zul::csx::CUserCoords coords;
    int stationId = 0;
    bool fallback = false;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(cursor.GetCoordsFromStations(coords, 987654, stationId, false, true, fallback));
    EXPECT_EQ(stationId, 0);
    EXPECT_EQ(log.Count(L"DezDbxSoPoint"), 1u);
}

TEST_F(PointCursorTest, LoadStationReadsTheDefiningStation) {
    const int point = addPoint(L"P1", 5);
    CDbx_SkId_PointSf_rwdc cursor(job);
    ASSERT_TRUE(cursor.Seek(point, false));
    EXPECT_EQ(cursor.station().row().count(), StColumnCount);
    ASSERT_TRUE(cursor.LoadStation());
    EXPECT_EQ(cursor.station().GetId(), cursor.GetStationDefId());
    int type = 0;
    EXPECT_TRUE(cursor.station().GetStationType(type));
    EXPECT_EQ(type, 5);
    // A row whose defining station is gone: the row of a point that is not in the table.
    cursor.row()[PtStationDef].setInt(424242);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(cursor.LoadStation());
    EXPECT_EQ(log.Count(L"DezDbxSoPoint"), 1u);
    cursor.ReleaseStatementGroups();
    EXPECT_EQ(cursor.station().row()[StKey].isNull(), true) << "empty after the release";
}
