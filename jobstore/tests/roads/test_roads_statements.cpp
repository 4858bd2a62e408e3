// The road tables' column lists and statements, as texts and on a real new job.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/roads/RoadStatements.h"
#include "zultest/zulsql.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul_roads;
using zul_text::CZulString;
using zultest::W;

namespace {
struct OpenJob {
    VeltraJob job;
    OpenJob() { EXPECT_TRUE(job.open(W(zultest::FreshDir() / "roads.vqr").c_str())); }
    SQLite::CDbConnection& conn() { return *job.getConnection(); }
};

CZulString Text(const zul_job::CDbQuery& q) {
    CZulString s;
    return q.getSqlText(s);
}
CZulString Text(const zul_job::CDbSelectItr& q) {
    CZulString s;
    return q.getSqlText(s);
}
} // namespace

TEST(RoadTables, ColumnListsKeepTheStoredOrder) {
    EXPECT_EQ(RoadSelectList(kTblLineAlntHals),
              CZulString(L"keyHal,Name,fkeyCrdDataset,StartPosCrd1,StartPosCrd2,fkeySoPoint,IniStation,"
                         L"fkeyStationEquationSet"));
    EXPECT_EQ(RoadColumnName(kTblLineAlntHals, Hal::Name), CZulString(L"Name"));
    EXPECT_EQ(RoadColumnName(kTblLineAlntHals, Hal::fkeyStationEquationSet), CZulString(L"fkeyStationEquationSet"));
    EXPECT_EQ(RoadInsertList(kTblRoadStrings), CZulString(L"Name,fkeyRoadStringSet,Ordering"));
    EXPECT_EQ(RoadInsertList(kTblRoadString2Alnt), CZulString(L"fkeyRoadString,fkeyHal,fkeyVal"));
    EXPECT_EQ(RoadDecoratedColumnList(kTblStationEquations, L",", L"", L"=?", 1),
              CZulString(L"fkeyStationEquationSet=?,EquationName=?,OriginalStation=?,ForwardStation=?"));
    EXPECT_EQ(RoadColumnList(kTblLineAlntXsSfToTemplates, L" | "),
              CZulString(L"keyXTplToAlnt | fkeyXsSf | Chainage | IsRight | fkeyXTplate"));
    EXPECT_EQ(RoadRowRecordName(kTblStationEquationSet), CZulString(L"DezDb-tblStationEquationSet-row"));
    int tablesWithKey = 0;
    for (int t = 0; t < kRoadTableCount; ++t) tablesWithKey += RoadTableHasKey(static_cast<ERoadTable>(t));
    EXPECT_EQ(tablesWithKey, 13);
}

TEST(RoadTables, KeyReaderReportsAnUnreadableKey) {
    DbCommonTypes::CFieldValues row(8);
    row[0].setInt(42);
    EXPECT_EQ(ReadRoadRowKey(kTblLineAlntHals, row), 42);
    zul_trace::CLogCapture log;
    row[0].setNull();
    EXPECT_EQ(ReadRoadRowKey(kTblLineAlntHals, row), 0);
    row[0].setString(L"twelve");
    EXPECT_EQ(ReadRoadRowKey(kTblLineAlntVals, row), 0);
    EXPECT_EQ(log.Count(L"DezDb-tblLineAlntHals-row"), 1u);
    EXPECT_EQ(log.Count(L"DezDb-tblLineAlntVals-row"), 1u);
}

TEST(RoadTables, NullableColumnsKeepTheirDefault) {
    DbCommonTypes::CFieldValues row(3);
    row[1].setDouble(2.5);
    double value = 100.0;
    bool wasNull = false;
    EXPECT_TRUE(ReadRoadDouble(row, 0, value, true, &wasNull));
    EXPECT_TRUE(wasNull);
    EXPECT_EQ(value, 100.0);
    EXPECT_FALSE(ReadRoadDouble(row, 0, value));
    EXPECT_TRUE(ReadRoadDouble(row, 1, value, true, &wasNull));
    EXPECT_FALSE(wasNull);
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(ReadRoadDouble(row, 3, value, true));
    EXPECT_EQ(ReadRoadText(row, 0), CZulString());
    row[2].setString(L"Main");
    EXPECT_EQ(ReadRoadText(row, 2), CZulString(L"Main"));
}

TEST(RoadStatements, InsertAndSelectTexts) {
    struct TCase {
        ERoadTable table;
        const wchar_t* sql;
    };
    const TCase inserts[] = {
        {kTblLineAlntXsSf, L"INSERT INTO tblLineAlntXsSf(Name) VALUES (?);"},
        {kTblRoadStringSet, L"INSERT INTO tblRoadStringSet(Name) VALUES (?);"},
        {kTblStationEquationSet, L"INSERT INTO tblStationEquationSet(StationEquationSetName) VALUES (?);"},
        {kTblRoadStrings, L"INSERT INTO tblRoadStrings(Name,fkeyRoadStringSet,Ordering) VALUES (?,?,?);"},
        {kTblRoadString2Alnt, L"INSERT INTO tblRoadString2Alnt(fkeyRoadString,fkeyHal,fkeyVal) VALUES (?,?,?);"},
        {kTblStationEquations, L"INSERT INTO tblStationEquations(fkeyStationEquationSet,EquationName,"
                               L"OriginalStation,ForwardStation) VALUES (?,?,?,?);"},
    };
    for (const auto& c : inserts) EXPECT_EQ(RoadInsertSql(c.table), CZulString(c.sql));

    SQLite::CDbConnection closed;
    EXPECT_EQ(Text(CRoadTableQuery(closed, kTblStationEquationSet, false, false)),
              CZulString(L"SELECT keyStationEquationSet,StationEquationSetName FROM tblStationEquationSet ORDER BY "
                         L"keyStationEquationSet DESC;"));
    EXPECT_EQ(Text(CRoadTableQuery(closed, kTblStationEquationSet)),
              CZulString(L"SELECT keyStationEquationSet,StationEquationSetName FROM tblStationEquationSet ORDER BY "
                         L"keyStationEquationSet;"));
    EXPECT_EQ(Text(CRoadTableQuery(closed, kTblRoadString2Alnt, false, false, 5, 10)),
              CZulString(L"SELECT fkeyRoadString,fkeyHal,fkeyVal FROM tblRoadString2Alnt ORDER BY fkeyRoadString "
                         L"DESC,fkeyHal DESC,fkeyVal DESC LIMIT 5 OFFSET 10;"));
    EXPECT_EQ(RoadSelectSql(kTblRoadStrings, L"(fkeyRoadStringSet)=(?)", L"Ordering", false, -1, 0),
              CZulString(L"SELECT keyRoadString,Name,fkeyRoadStringSet,Ordering FROM tblRoadStrings WHERE "
                         L"(fkeyRoadStringSet)=(?) ORDER BY Ordering;"));
}

TEST(RoadStatements, DeleteTexts) {
    SQLite::CDbConnection closed;
    struct TCase {
        ERoadTable table;
        const wchar_t* key;
    };
    const TCase keys[] = {
        {kTblLineAlntHElms, L"keyAlntHe"},
        {kTblLineAlntHElmIps, L"keyAlntIp"},
        {kTblLineAlntVElms, L"keyAlntVe"},
        {kTblLineAlntVElmLSs, L"keyAlntVeLs"},
        {kTblLineAlntXsSfToTemplates, L"keyXTplToAlnt"},
        {kTblLineAlntHals, L"keyHal"},
        {kTblLineAlntVals, L"keyVal"},
        {kTblLineAlntXsSf, L"keyXsSf"},
        {kTblLineAlntRoads, L"keyAlignment"},
        {kTblRoadStrings, L"keyRoadString"},
        {kTblRoadStringSet, L"keyRoadStringSet"},
        {kTblStationEquations, L"keyStationEquation"},
        {kTblStationEquationSet, L"keyStationEquationSet"},
    };
    for (const auto& c : keys) {
        auto statement = MakeRoadDeleteByKey(closed, c.table);
        ASSERT_NE(statement, nullptr);
        EXPECT_EQ(Text(*statement),
                  L"DELETE FROM " + RoadTableDef(c.table).table + L" WHERE (" + CZulString(c.key) + L")=(?);");
    }
    EXPECT_EQ(MakeRoadDeleteByKey(closed, kTblRoadString2Alnt), nullptr);
    auto all = MakeRoadDeleteByKey(closed, kTblRoadStrings);
    all->setConditionEnabled(false);
    EXPECT_EQ(Text(*all), CZulString(L"DELETE FROM tblRoadStrings;"));

    CDbRoadTables tables(closed);
    const wchar_t* const children[kRoadChildrenCount] = {
        L"DELETE FROM tblLineAlntHElms WHERE (fkeyHal)=(?);",
        L"DELETE FROM tblLineAlntHElmIps WHERE (fkeyHal)=(?);",
        L"DELETE FROM tblLineAlntVElms WHERE (fkeyVal)=(?);",
        L"DELETE FROM tblLineAlntVElmLSs WHERE (fkeyVal)=(?);",
        L"DELETE FROM tblLineAlntXsSfToTemplates WHERE (fkeyXsSf)=(?);",
        L"DELETE FROM tblRoadStrings WHERE (fkeyRoadStringSet)=(?);",
        L"DELETE FROM tblStationEquations WHERE (fkeyStationEquationSet)=(?);",
    };
    for (int i = 0; i < kRoadChildrenCount; ++i)
        EXPECT_EQ(Text(tables.children(static_cast<ERoadChildren>(i))), CZulString(children[i]));
    EXPECT_EQ(Text(*tables.access(kTblStationEquationSet).update),
              CZulString(L"UPDATE tblStationEquationSet SET StationEquationSetName=? WHERE "
                         L"(keyStationEquationSet)=(?);"));
    EXPECT_EQ(tables.access(kTblRoadString2Alnt).update, nullptr);
}

TEST(RoadStatements, EveryTableReadsOnANewJob) {
    OpenJob j;
    CDbRoadTables tables(j.conn());
    for (int t = 0; t < kRoadTableCount; ++t) {
        SCOPED_TRACE(t);
        auto& select = *tables.access(static_cast<ERoadTable>(t)).select;
        ASSERT_TRUE(select.open());
        EXPECT_TRUE(select.isEof());
        select.close();
    }
}

TEST(RoadStatements, DeletingAnAlignmentsChildrenRunsBothElementTables) {
    OpenJob j;
    auto& conn = j.conn();
    CDbRoadTables tables(conn);
    int hals[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        DbCommonTypes::CFieldValues hal(7);
        hal.setString(0, i ? L"Hal B" : L"Hal A");
        hal[5].setDouble(0.0);
        ASSERT_TRUE(tables.access(kTblLineAlntHals).insert->insertRow(hal, &hals[i]));
        for (int e = 0; e < 2; ++e) {
            DbCommonTypes::CFieldValues element(8);
            for (int c = 0; c < 8; ++c) element[c].setDouble(0.0);
            element[0].setInt(hals[i]);
            element[3].setInt(0);
            ASSERT_TRUE(tables.access(kTblLineAlntHElms).insert->insertRow(element, nullptr));
        }
        DbCommonTypes::CFieldValues ip(10);
        for (int c = 0; c < 10; ++c) ip[c].setDouble(1.0);
        ip[0].setInt(hals[i]);
        ip[4].setInt(0);
        ip[8].setInt(0);
        ip[9].setNull();
        ASSERT_TRUE(tables.access(kTblLineAlntHElmIps).insert->insertRow(ip, nullptr));
    }
    ASSERT_NE(hals[0], hals[1]);
    EXPECT_EQ(zultest::Scalar(conn, L"SELECT COUNT(*) FROM tblLineAlntHElms"), 4);
    ASSERT_TRUE(tables.deleteHalChildren(hals[0]));
    EXPECT_EQ(zultest::Scalar(conn, L"SELECT COUNT(*) FROM tblLineAlntHElms"), 2);
    EXPECT_EQ(zultest::Scalar(conn, L"SELECT COUNT(*) FROM tblLineAlntHElmIps"), 1);
    EXPECT_EQ(zultest::Scalar(conn, L"SELECT COUNT(*) FROM tblLineAlntHElms WHERE fkeyHal=" +
                                        std::to_wstring(hals[1])),
              2);
    EXPECT_EQ(zultest::Scalar(conn, L"SELECT fkeyHal FROM tblLineAlntHElmIps"), hals[1]);
    // The alignment row itself goes by its key.
    ASSERT_TRUE(tables.access(kTblLineAlntHals).remove->executeWith(hals[0]));
    EXPECT_EQ(zultest::Scalar(conn, L"SELECT COUNT(*) FROM tblLineAlntHals"), 1);
}
