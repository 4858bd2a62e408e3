// Schema groups made on demand: order, one transaction, probes only once made, rollback.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "recdb_test_support.h"
#include "zultest/zultest.h"

using namespace zul::dbsdk;
using recdb_test::StatementLog;

namespace {

const char* const kProbe = "select count(*) from sqlite_master";

// The tables of each group's script, in script order.
const std::vector<std::string> kLayerTables = {"Layer"};
const std::vector<std::string> kPointTables = {"Point",        "PointCode",     "PointCodeAttr",  "Position",
                                               "Ptroster",     "PtrosterPoint", "StakedPosition", "PointToLinePoint",
                                               "LineString",   "LineStringPoint"};
const std::vector<std::string> kCodeTables = {"AttributeDef", "AttrDefMenuItem", "CodeDef",
                                              "CodeDefAttribute", "CodeString", "ControlCode"};
const std::vector<std::string> kCoordinateSystemTables = {"CoordinateSystem", "Datum",      "GridToGround", "Localization",
                                                          "LocalizationPoint", "Projection", "Ellipsoid"};
const std::vector<std::string> kTinTables = {"TinSurface", "TinSurfaceLevel", "TinPoint",
                                             "TinTriangle", "TinLine",         "TinPolygon"};

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The tables a logged run created, by their CREATE TABLE statements (R-tree shadow tables,
// which the module creates with quoted names, left out).
std::vector<std::string> createdTables(const std::vector<std::string>& statements) {
    std::vector<std::string> tables;
    const std::string prefix = "CREATE TABLE ";
    for (const std::string& s : statements) {
        if (s.rfind(prefix, 0) != 0 || s[prefix.size()] == '"') continue;
        tables.push_back(s.substr(prefix.size(), s.find(' ', prefix.size()) - prefix.size()));
    }
    return tables;
}

size_t count(const std::vector<std::string>& statements, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& s : statements) n += s.rfind(prefix, 0) == 0;
    return n;
}

int scalar(SqliteDatabase& db, const wchar_t* sql) {
    std::unique_ptr<SqliteTable> rs(db.prepare(sql));
    rs->step();
    return rs->getInt(0);
}

class SchemaGroupsTest : public ::testing::Test {
protected:
    SchemaGroupsTest() : file(zultest::FreshDir() / "job.db") {}
    std::filesystem::path file;
};

} // namespace

TEST_F(SchemaGroupsTest, TinSurfaceGroupsAreMadeInOrderInOneSavepointAndThenOnlyProbed) {
    SqliteDatabase db(file.wstring().c_str(), true);
    StatementLog log(db.getHandle());
    db.ensureTinSurfaceTables();
    const auto& statements = log.statements();
    EXPECT_EQ(4u, count(statements, kProbe));
    std::vector<std::string> made;
    for (const std::string& s : statements)
        if (s.rfind(kProbe, 0) != 0) made.push_back(s);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ("SAVEPOINT Trans_0;", made.front());
    EXPECT_EQ("RELEASE SAVEPOINT Trans_0;", made.back());
    EXPECT_EQ(1u, count(statements, "SAVEPOINT"));
    EXPECT_EQ(1u, count(statements, "RELEASE"));
    EXPECT_EQ(concat({kPointTables, kCodeTables, kCoordinateSystemTables, kTinTables}), createdTables(statements));

    log.clear();
    db.ensureTinSurfaceTables();
    ASSERT_EQ(4u, log.statements().size());
    EXPECT_EQ(4u, count(log.statements(), kProbe));
}

TEST_F(SchemaGroupsTest, OnlyTheMissingGroupsOfARequestAreMade) {
    {
        SqliteDatabase db(file.wstring().c_str(), true);
        db.execute("CREATE TABLE Layer (Id INTEGER PRIMARY KEY); CREATE TABLE Point (Id INTEGER PRIMARY KEY);");
    }
    SqliteDatabase db(file.wstring().c_str(), false);
    StatementLog log(db.getHandle());
    db.ensurePointTables();
    EXPECT_EQ(concat({kCodeTables, kCoordinateSystemTables}), createdTables(log.statements()));
}

TEST_F(SchemaGroupsTest, ARequestThatMakesNothingBeginsNoTransaction) {
    SqliteDatabase db(file.wstring().c_str(), true);
    db.ensureLayerTables();
    StatementLog log(db.getHandle());
    db.ensureLayerTables();
    EXPECT_EQ((std::vector<std::string>{std::string(kProbe) + " where type='table' and name=?;"}), log.statements());
}

TEST_F(SchemaGroupsTest, ACadRequestProbesCodesASecondTime) {
    SqliteDatabase db(file.wstring().c_str(), true);
    StatementLog log(db.getHandle());
    db.ensureCadTables();
    // Layer, the unit of three, AttributeDef again, CadEntityOrder.
    EXPECT_EQ(6u, count(log.statements(), kProbe));
    EXPECT_TRUE(db.tableExists(L"CadSymbolInsert"));
}

TEST_F(SchemaGroupsTest, AFailingLastScriptTakesTheEarlierGroupsOfItsRequestAlong) {
    struct Case {
        const char* request;
        std::function<void(SqliteDatabase&)> run;
        const char* stray; // a table of the last group, made ahead without its key table
        std::vector<const wchar_t*> gone;
    };
    const Case cases[] = {
        {"tin surfaces", [](SqliteDatabase& db) { db.ensureTinSurfaceTables(); },
         "CREATE TABLE TinSurfaceLevel (Id INTEGER PRIMARY KEY);",
         {L"Point", L"AttributeDef", L"CoordinateSystem", L"TinSurface"}},
        // All six groups of the offsets go in one transaction.
        {"offsets", [](SqliteDatabase& db) { db.ensureOffsetTables(); },
         "CREATE TABLE TsCornerOffset (Id INTEGER PRIMARY KEY);",
         {L"Layer", L"Point", L"AttributeDef", L"CoordinateSystem", L"ObsEquipment", L"TsSession", L"LaserOffset",
          L"TsAngleOffset"}},
    };
    for (const Case& c : cases) {
        const auto path = zultest::FreshDir(c.request) / "job.db";
        SqliteDatabase db(path.wstring().c_str(), true);
        db.execute(c.stray);
        try {
            c.run(db);
            ADD_FAILURE() << c.request;
        } catch (const SqliteException& e) {
            EXPECT_NE(-1, e.getMessage().Find(L"already exists")) << c.request;
        }
        for (const wchar_t* table : c.gone) EXPECT_FALSE(db.tableExists(table)) << c.request;
        EXPECT_EQ(0, scalar(db, L"SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT IN "
                                L"('VersionHistory','AccessLog','TinSurfaceLevel','TsCornerOffset')"))
            << c.request;
    }
}

TEST_F(SchemaGroupsTest, ARequestInsideACallersTransactionGoesWithIt) {
    SqliteDatabase db(file.wstring().c_str(), true);
    {
        Transaction outer = db.beginTransaction();
        db.ensureLayerTables();
        EXPECT_TRUE(db.tableExists(L"Layer"));
        outer->rollback();
    }
    EXPECT_FALSE(db.tableExists(L"Layer"));
}

TEST_F(SchemaGroupsTest, EveryGroupMadeGivesTheWholeSchema) {
    SqliteDatabase db(file.wstring().c_str(), true);
    const std::function<void()> requests[] = {
        [&] { db.ensureReportTables(); },          [&] { db.ensureMediaNoteTables(); },
        [&] { db.ensurePointTables(); },           [&] { db.ensureLayerTables(); },
        [&] { db.ensureCoordinateSystemTables(); }, [&] { db.ensureConfigTables(); },
        [&] { db.ensureRoadTables(); },            [&] { db.ensureObservationTables(); },
        [&] { db.ensureTapeDimensionTables(); },   [&] { db.ensureTsSessionTables(); },
        [&] { db.ensureGnssSessionTables(); },     [&] { db.ensureObsNoteTables(); },
        [&] { db.ensureOffsetTables(); },          [&] { db.ensureCameraTables(); },
        [&] { db.ensureTsCameraTables(); },        [&] { db.ensureBackgroundImageTables(); },
        [&] { db.ensureCadTables(); },             [&] { db.ensureSymbolTables(); },
        [&] { db.ensureLineTypeTables(); },        [&] { db.ensureCodeTables(); },
        [&] { db.ensureTsScanTables(); },          [&] { db.ensureMissingLineTables(); },
        [&] { db.ensureLevelTables(); },           [&] { db.ensureTextStyleTables(); },
        [&] { db.ensureAnnotationStyleTables(); }, [&] { db.ensureTinSurfaceTables(); },
        [&] { db.ensureTinSurfaceLodTables(); },
    };
    for (const auto& request : requests) request();
    EXPECT_EQ(134, scalar(db, L"SELECT count(*) FROM sqlite_master WHERE type='table' AND sql NOT LIKE 'CREATE "
                              L"VIRTUAL%' AND name NOT GLOB '*_index_*'"));
    EXPECT_EQ(22, scalar(db, L"SELECT count(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));
    EXPECT_EQ(7, scalar(db, L"SELECT count(*) FROM sqlite_master WHERE sql LIKE 'CREATE VIRTUAL TABLE % USING "
                            L"rtree(%'"));
    EXPECT_EQ(4, scalar(db, L"SELECT count(*) FROM sqlite_master WHERE type='trigger'"));
    EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM ConfigGroup"));
    EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM ConfigGroup WHERE Id=0 AND ConfigGroup_Id IS NULL AND Name=''"));
    EXPECT_EQ(0, scalar(db, L"SELECT count(*) FROM pragma_foreign_key_check"));
}

TEST_F(SchemaGroupsTest, TheScriptsKeepTheirConstraints) {
    SqliteDatabase db(file.wstring().c_str(), true);
    db.ensureConfigTables();
    db.execute("INSERT INTO ConfigGroup (Id, ConfigGroup_Id, Name) VALUES (1, 0, 'a');");
    const char* const refused[] = {
        "INSERT INTO ConfigGroup (ConfigGroup_Id, Name) VALUES (0, '')",    // empty name
        "INSERT INTO ConfigGroup (Id, ConfigGroup_Id, Name) VALUES (5, 5, 'x')", // its own parent
        "INSERT INTO ConfigGroup (ConfigGroup_Id, Name) VALUES (0, 'a')",   // a sibling of the same name
        "INSERT INTO ConfigGroup (ConfigGroup_Id, Name) VALUES (99, 'b')",  // no such parent
    };
    for (const char* sql : refused) EXPECT_THROW(db.execute(sql), SqliteException) << sql;
    EXPECT_EQ(2, scalar(db, L"SELECT count(*) FROM ConfigGroup"));
}

TEST_F(SchemaGroupsTest, AGroupNumberOutsideTheSchemaRaisesAndBeginsNothing) {
    SqliteDatabase db(file.wstring().c_str(), true);
    for (int group : {-1, 28}) {
        Transaction transaction;
        EXPECT_THROW(db.ensureTableGroup(group, transaction), SqliteException) << group;
        EXPECT_FALSE(transaction) << group;
    }
}
