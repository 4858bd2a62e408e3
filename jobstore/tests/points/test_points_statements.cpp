// The statements of the point and station tables: their texts, and every one of them run
// against a new job.
#include <gtest/gtest.h>

#include "jobstore/points/PointNames.h"
#include "jobstore/points/PointStatements.h"
#include "jobstore/points/PointTables.h"
#include "points_test_job.h"

using namespace zul_points;

TEST(PointStatementTexts, TheConditionSwitchesLeaveOutTheirTests) {
    const wchar_t* const hidden = L"(Name) NOT LIKE ('!%')";
    const wchar_t* const t7And27 = L"((StationType)<>(7))AND((StationType)<>(27))";
    const wchar_t* const t19 = L"(StationType)<>(19)";
    const wchar_t* const t25And18 = L"((StationType)<>(25))AND((StationType)<>(18))";
    struct Case {
        bool include7And27, include19, includeHidden;
        CZulString text;
    } cases[] = {
        {false, false, false,
         CZulString(L"(") + hidden + L")AND(((" + t7And27 + L")AND(" + t19 + L"))AND(" + t25And18 + L"))"},
        {true, false, false, CZulString(L"(") + hidden + L")AND((" + t19 + L")AND(" + t25And18 + L"))"},
        {false, true, false, CZulString(L"(") + hidden + L")AND((" + t7And27 + L")AND(" + t25And18 + L"))"},
        {false, false, true, CZulString(L"((") + t7And27 + L")AND(" + t19 + L"))AND(" + t25And18 + L")"},
        {true, true, true, t25And18},
    };
    for (const Case& c : cases) {
        TPointQueryCond cond;
        cond.setInclude7And27(c.include7And27);
        cond.setInclude19(c.include19);
        cond.setIncludeHidden(c.includeHidden);
        EXPECT_EQ(cond.text(), c.text) << c.include7And27 << c.include19 << c.includeHidden;
    }
}

TEST(PointStatementTexts, StatementsAreBuiltFromTheColumnLists) {
    const CZulString row = L"keySoPoint,Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType,ExraTypeFlags,fkeyLayer";
    TPointQueryCond cond;
    struct Case {
        CZulString sql, expected;
    } cases[] = {
        {PointUpdateSql(), L"UPDATE tblSoPoints SET Name=?,Type=?,fkeyStationDef=?,C1=?,C2=?,C3=?,fkeyDataset=?,"
                           L"StationType=?,ExraTypeFlags=?,fkeyLayer=? WHERE (keySoPoint)=(?);"},
        {PointInsertSql(), L"INSERT INTO tblSoPoints(Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType,"
                           L"ExraTypeFlags,fkeyLayer) VALUES (?,?,?,?,?,?,?,?,?,?);"},
        {PointSelectSql(L"(Name)=(?)", false, -1, 0), L"SELECT " + row + L" FROM tblSoPoints WHERE (Name)=(?);"},
        {PointDeleteSql(), L"DELETE FROM tblSoPoints WHERE (keySoPoint)=(?);"},
        {StationStateSql(), L"UPDATE tblStations SET DeletedFlag=? WHERE (fkeySoPoint)=(?);"},
        {StationReassignSql(), L"UPDATE tblStations SET fkeySoPoint=? WHERE (keyStation)=(?);"},
        {StationDeleteSql(), L"DELETE FROM tblStations WHERE (keyStation)=(?);"},
        {PointListMembershipDeleteSql(), L"DELETE FROM tblSetOfPtsPoints WHERE (fkeySoPoint)=(?);"},
        {PointCountSql(cond), L"SELECT keySoPoint FROM tblSoPoints WHERE " + cond.text() + L";"},
        {FirstNameSql(cond), L"SELECT Name FROM tblSoPoints WHERE " + cond.text() + L" ORDER BY Name;"},
        {LastNameSql(cond), L"SELECT Name FROM tblSoPoints WHERE " + cond.text() + L" ORDER BY Name DESC;"},
        {MeasuredPointSql(), L"SELECT PointId,StationId,StationType,MeasId FROM vuMeasuredPoints WHERE (PointId)=(?);"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.sql, c.expected);
    EXPECT_EQ(&PointInsertSql(), &PointInsertSql()) << "made once";
}

using PointStatementsOnAJob = OpenJobTest;

namespace {
// Runs a select with integer parameters; the rows as texts of their first column.
std::vector<CZulString> SelectFirstColumn(SQLite::CDbConnection& c, const CZulString& sql, std::vector<int> params) {
    std::vector<CZulString> out;
    zul_job::CDbSelectStatement select(c);
    EXPECT_TRUE(select.prepare(sql)) << OpenJobTest::PrintText(sql);
    for (size_t i = 0; i < params.size(); ++i) EXPECT_TRUE(select.bindInt(static_cast<int>(i), params[i]));
    auto& itr = select.iterator();
    if (!itr.open()) return out;
    for (; !itr.isEof(); itr.moveToNext()) {
        DbCommonTypes::CFieldValues row;
        EXPECT_TRUE(itr.load_row(row));
        bool isNull = false;
        CZulString text;
        row.getNullableValue(0, text, isNull);
        out.push_back(isNull ? CZulString(L"NULL") : text);
    }
    itr.close();
    return out;
}
} // namespace

TEST_F(PointStatementsOnAJob, EveryStatementRunsOnTheTablesOfANewJob) {
    SQLite::CDbConnection& c = *job->getConnection();
    const int ds = job->getDatasets()->getDefaultSystemId();
    const int p1 = addPoint(L"B2", EPntTypeDesignPoint);
    const int auto7 = addPoint(L"A7", EPntTypeAutoTopoPoint);
    const int hidden = addPoint(L"!000C", EPntTypeTopoPoint);

    // Insert: a new point on a free station; the station then belongs to it.
    const int station = addStation(EPntTypeTopoPoint);
    {
        zul_job::CDbStatement insert(c);
        ASSERT_TRUE(insert.prepare(PointInsertSql()));
        DbCommonTypes::CFieldValues row(PtColumnCount);
        ASSERT_TRUE(SetRowPointName(row, L"A1"));
        const int values[] = {PtType, 1 << EPntTypeTopoPoint, PtStationDef, station, PtDataset, ds,
                              PtStationType, EPntTypeTopoPoint, PtExtraTypeFlags, 0};
        for (int i = 0; i < 10; i += 2) row[values[i]].setInt(values[i + 1]);
        for (int col = PtC1; col <= PtC3; ++col) row[col].setDouble(10.0 * col);
        for (int col = 1; col < PtColumnCount; ++col) ASSERT_TRUE(zul_job::BindFieldValue(row[col], col - 1, insert));
        ASSERT_TRUE(insert.step()) << PrintText(c.getLastError());
    }
    const int p2 = c.getLastCreatedRowId();
    EXPECT_EQ(SelectFirstColumn(c, L"SELECT fkeySoPoint FROM tblStations WHERE keyStation=?", {station}),
              std::vector<CZulString>{std::to_wstring(p2).c_str()});

    // Update by key: the name and the layer-less row come back as written.
    {
        zul_job::CDbStatement update(c);
        ASSERT_TRUE(update.prepare(PointUpdateSql()));
        const CZulString values[] = {L"A1b"};
        ASSERT_TRUE(update.bindText(0, values[0]));
        const int ints[] = {1 << EPntTypeTopoPoint, station};
        ASSERT_TRUE(update.bindInt(1, ints[0]) && update.bindInt(2, ints[1]));
        ASSERT_TRUE(update.bindDouble(3, 1.5) && update.bindNull(4) && update.bindDouble(5, 3.5));
        ASSERT_TRUE(update.bindInt(6, ds) && update.bindInt(7, EPntTypeTopoPoint) && update.bindInt(8, 4));
        ASSERT_TRUE(update.bindNull(9) && update.bindInt(10, p2));
        ASSERT_TRUE(update.step()) << PrintText(c.getLastError());
    }
    {
        zul_job::CDbSelectStatement select(c, zul_job::CDbCondition::equals(L"keySoPoint"));
        ASSERT_TRUE(select.prepare(PointSelectSql(select.condition()->render(), false, -1, 0)));
        ASSERT_TRUE(select.bindId(p2));
        DbCommonTypes::CFieldValues row(PtColumnCount);
        ASSERT_TRUE(select.fetchOne(&row));
        EXPECT_EQ(row[PtName].getString(), CZulString(L"A1b"));
        EXPECT_TRUE(row[PtC2].isNull());
        EXPECT_EQ(row[PtExtraTypeFlags].getInt(), 4);
    }

    // Count, first and last names under the point condition.
    TPointQueryCond cond;
    EXPECT_EQ(SelectFirstColumn(c, PointCountSql(cond), {}).size(), 2u) << "B2 and A1b; A7 and !000C left out";
    EXPECT_EQ(SelectFirstColumn(c, FirstNameSql(cond), {}), (std::vector<CZulString>{L"A1b", L"B2"}));
    EXPECT_EQ(SelectFirstColumn(c, LastNameSql(cond), {}), (std::vector<CZulString>{L"B2", L"A1b"}));
    cond.setInclude7And27(true);
    cond.setIncludeHidden(true);
    EXPECT_EQ(SelectFirstColumn(c, FirstNameSql(cond), {}),
              (std::vector<CZulString>{L"!000C", L"A1b", L"A7", L"B2"}));

    // Station state: marks the point's stations deleted and back; a point without
    // stations changes nothing and still succeeds.
    ASSERT_TRUE(SetStationsDeleted(job, p1, 1));
    EXPECT_EQ(SelectFirstColumn(c, L"SELECT DeletedFlag FROM tblStations WHERE fkeySoPoint=?", {p1}),
              std::vector<CZulString>{L"1"});
    ASSERT_TRUE(SetStationsDeleted(job, p1, 0));
    EXPECT_EQ(SelectFirstColumn(c, L"SELECT DeletedFlag FROM tblStations WHERE fkeySoPoint=?", {p1}),
              std::vector<CZulString>{L"0"});
    EXPECT_TRUE(SetStationsDeleted(job, 999, 1));

    // Re-assign a free station to a point, then delete it.
    const int loose = addStation(EPntTypeTopoPoint);
    ASSERT_TRUE(RunPointStatement(c, StationReassignSql(), {p1, loose}));
    EXPECT_EQ(SelectFirstColumn(c, L"SELECT fkeySoPoint FROM tblStations WHERE keyStation=?", {loose}),
              std::vector<CZulString>{std::to_wstring(p1).c_str()});
    ASSERT_TRUE(RunPointStatement(c, StationDeleteSql(), {loose}));
    EXPECT_TRUE(SelectFirstColumn(c, L"SELECT keyStation FROM tblStations WHERE keyStation=?", {loose}).empty());

    // Point-list memberships of a point go, the other point's stay.
    exec(L"INSERT INTO tblSetOfPoints(Name) VALUES ('List')");
    const int list = c.getLastCreatedRowId();
    for (int p : {p1, auto7}) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblSetOfPtsPoints(fkeySetOfPoints, fkeySoPoint) VALUES (%d, %d)", list, p);
        exec(sql);
    }
    ASSERT_TRUE(RunPointStatement(c, PointListMembershipDeleteSql(), {p1}));
    EXPECT_EQ(SelectFirstColumn(c, L"SELECT fkeySoPoint FROM tblSetOfPtsPoints", {}),
              std::vector<CZulString>{std::to_wstring(auto7).c_str()});

    // The measured-point view has no measurement of a design point.
    EXPECT_TRUE(SelectFirstColumn(c, MeasuredPointSql(), {p1}).empty());

    // Delete by key takes the point and its stations.
    ASSERT_TRUE(RunPointStatement(c, PointDeleteSql(), {hidden}));
    EXPECT_TRUE(SelectFirstColumn(c, L"SELECT keySoPoint FROM tblSoPoints WHERE keySoPoint=?", {hidden}).empty());
    EXPECT_TRUE(SelectFirstColumn(c, L"SELECT keyStation FROM tblStations WHERE fkeySoPoint=?", {hidden}).empty());
}

TEST_F(PointStatementsOnAJob, ThePointTableIsWalkedByNameOrIdAndSearchedByName) {
    addPoint(L"P10");
    addPoint(L"p2");
    addPoint(L"A7", EPntTypeAutoTopoPoint);
    addPoint(L"!000P1");
    struct Case {
        bool byName, include7And27, includeHidden;
        std::vector<CZulString> names;
    } cases[] = {
        {true, false, false, {L"p2", L"P10"}},
        {false, false, false, {L"P10", L"p2"}},
        {true, true, false, {L"A7", L"p2", L"P10"}},
        {false, true, true, {L"P10", L"p2", L"A7", L"!000P1"}},
    };
    for (const Case& c : cases) {
        CDbx_Tbl_PointSf walk(job, c.byName);
        walk.include7And27 = c.include7And27;
        walk.includeHidden = c.includeHidden;
        ASSERT_TRUE(walk.open());
        ASSERT_EQ(walk.getRecordCount(), static_cast<int>(c.names.size()));
        for (int i = 0; i < walk.getRecordCount(); ++i) {
            ASSERT_TRUE(walk.moveTo(i));
            ASSERT_NE(walk.currentRow(), nullptr);
            EXPECT_EQ((*walk.currentRow())[PtName].getString(), c.names[static_cast<size_t>(i)]) << i;
        }
    }

    CDbx_Tbl_PointSf walk(job, true);
    EXPECT_TRUE(FindFirstPointByName(walk, L" P10 ", true));
    EXPECT_EQ((*walk.currentRow())[PtName].getString(), CZulString(L"P10"));
    EXPECT_TRUE(FindFirstPointByName(walk, L"p", false));
    EXPECT_EQ((*walk.currentRow())[PtName].getString(), CZulString(L"p2"));
    EXPECT_FALSE(FindNextPointByName(walk, L"p", false)) << "the prefix search keeps letter case";
    EXPECT_TRUE(FindFirstPointByName(walk, L"P", false));
    EXPECT_EQ((*walk.currentRow())[PtName].getString(), CZulString(L"P10"));
    addPoint(L"P11");
    addPoint(L"P3");
    ASSERT_TRUE(walk.open());
    std::vector<CZulString> found;
    for (bool hit = FindFirstPointByName(walk, L"P1", false); hit; hit = FindNextPointByName(walk, L"P1", false))
        found.push_back((*walk.currentRow())[PtName].getString());
    EXPECT_EQ(found, (std::vector<CZulString>{L"P10", L"P11"})) << "each match once, in name order";
    EXPECT_FALSE(FindFirstPointByName(walk, L"Q1", true));
    EXPECT_FALSE(FindFirstPointByName(walk, L"P,1", true)) << "an invalid name is not searched";
}
