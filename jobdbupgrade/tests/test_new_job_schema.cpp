// The new job's schema: replayed from the starting catalog through every step, written as a
// script, and the same as an old job's once that is upgraded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "NewJobSchema.h"
#include "UpgradeTestDb.h"
#include "zultest/zultest.h"

using namespace zul_upgrade;
using namespace upgrade_test;
using zul_text::CZulString;

namespace {

// The tables the job's stores name, and the activity log the SQL layer fills.
const std::vector<std::string> kJobTables{"tblVersionHistory",
                                          "tblJobPrimOpts",
                                          "tblDatasets",
                                          "tblEllipsoids",
                                          "tblSoPoints",
                                          "tblStations",
                                          "tblPointPlotAttrs",
                                          "tblSetOfPoints",
                                          "tblSetOfPtsPoints",
                                          "tblPtsToStakedPts",
                                          "tblCrdCalibrations",
                                          "tblIdenticalPoints",
                                          "tblCodeDefs",
                                          "tblCodeAttrDef",
                                          "tblCodeAttrMenuLists",
                                          "tblCodeAttrVal",
                                          "tblCodesToPts",
                                          "tblCtrlCodesLib",
                                          "tblJobQuickCodes",
                                          "tblJobQuickCodesGroups",
                                          "tblLayers",
                                          "tblImportedLayers",
                                          "tblLayerAvoidance",
                                          "tblLineProps",
                                          "tblLinePlotAttrs",
                                          "tblCrdBgImageData",
                                          "tblDtmSurfaceLevels",
                                          "tblTsOccups",
                                          "tblTsShots",
                                          "tblTsShotResiduals",
                                          "tblTsAngleSetClasses",
                                          "tblResectionOpts",
                                          "tblTsPrismInfo",
                                          "tblCrdRawMeas",
                                          "tblCrdGnssOffset",
                                          "tblCrdGnssPtlOffset",
                                          "tblCrdLaserOffset",
                                          "tblCrdTwoDistOffset",
                                          "tblCrdPtl",
                                          "tblTapeDimensionMeas",
                                          "tblTapeDimensionPts",
                                          "tblExternalNotes",
                                          "tblPtsToExternalNotes",
                                          "tblCrdDLevelRuns",
                                          "tblCrdDlOccs",
                                          "tblCrdDlShots",
                                          "tblCrdGnssRaw",
                                          "tblRawTilt",
                                          "tblCrdBaseSt",
                                          "tblCrdBaseStOffsets",
                                          "tblMountPoints",
                                          "tblAntennaModels",
                                          "tblCrdObsSession",
                                          "tblObsSessionVez",
                                          "tblObsSessionTs",
                                          "tblObsEquipment",
                                          "tblMissingLineMeas",
                                          "tblLineAlntRoads",
                                          "tblLineAlntHals",
                                          "tblLineAlntHElms",
                                          "tblLineAlntHElmIps",
                                          "tblLineAlntVals",
                                          "tblLineAlntVElms",
                                          "tblLineAlntVElmLSs",
                                          "tblLineAlntXsSf",
                                          "tblLineAlntXsSfToTemplates",
                                          "tblStationEquationSet",
                                          "tblStationEquations",
                                          "tblRoadStringSet",
                                          "tblRoadStrings",
                                          "tblRoadString2Alnt",
                                          "tblXSectTplates",
                                          "tblXSectTplatesOffsets",
                                          "tblXSectSurveyPts",
                                          "tblPtsToRoads",
                                          "tblCrdFindStaInfo",
                                          "tblStkReports",
                                          "tblStkRepCData",
                                          "tblStkRepCfg",
                                          "tblStkRepCfgFmt",
                                          "tblFieldReports",
                                          "tblFieldReportImages",
                                          "tblImageData",
                                          "tblCrdImageData",
                                          "tblCrdImageCamera",
                                          "tblPhotoCamera",
                                          "tblPhotoCameraParams",
                                          "tblPhotoCamOriPoints",
                                          "tblPhotoImage",
                                          "tblPhotoScanSession",
                                          "tblPhotoPolygon",
                                          "tblPhotoPolyPts",
                                          "tblPhotoPolyToSessions",
                                          "tblSWActivity"};

std::vector<std::string> Missing(SQLite::CDbConnection& c, const std::vector<std::string>& names,
                                 const std::string& type) {
    std::vector<std::string> out;
    for (const std::string& n : names)
        if (!Exists(c, type, n)) out.push_back(n);
    return out;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Columns with their declared types and constraints, indexes with their columns, triggers by name.
std::string Shape(SQLite::CDbConnection& c) {
    std::string out;
    for (const std::string& table : Rows(c,
                                         "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                         "'sqlite_%' ORDER BY name")) {
        out += table + ":";
        for (const std::string& col :
             Rows(c,
                  "SELECT name || ' ' || type || ' ' || [notnull] || ' ' || IFNULL(dflt_value, '-') || ' ' || pk "
                  "FROM pragma_table_info(" +
                      Literal(table) + ") ORDER BY cid"))
            out += " [" + col + "]";
        out += "\n";
        for (const std::string& index : IndexesOf(c, table)) {
            out += "  index " + index + ":";
            for (const std::string& col :
                 Rows(c, "SELECT name FROM pragma_index_info(" + Literal(index) + ") ORDER BY seqno"))
                out += " " + col;
            out += "\n";
        }
        for (const std::string& trigger : TriggersOf(c, table)) out += "  trigger " + trigger + "\n";
    }
    for (const std::string& view : Rows(c, "SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"))
        out += "view " + view + "\n";
    return out;
}

class NewJobSchema : public ::testing::Test {
protected:
    TestDb replayed{"replayed.db"};
    void SetUp() override { ASSERT_TRUE(BuildJobCatalog(replayed.c)); }
};

} // namespace

TEST_F(NewJobSchema, EveryStoreTableAndViewAtTheLastVersion) {
    EXPECT_EQ(Missing(replayed.c, kJobTables, "table"), std::vector<std::string>{});
    EXPECT_EQ(Missing(replayed.c,
                      {"vuVersionHistory", "vuMeasuredPoints", "vuPoints2Controller", "vuPoints2Equipment",
                       "vuImportedLayers"},
                      "view"),
              std::vector<std::string>{});
    // The store tables, the activity log, and the two that deleting a stake report or a layer reaches.
    EXPECT_EQ(Missing(replayed.c, {"tblStkRepRData", "tblVectorImageRefs"}, "table"), std::vector<std::string>{});
    EXPECT_EQ(Int(replayed.c, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"),
              96);
    // The five the stores name, and the road strings' view the road steps make for every old job.
    EXPECT_EQ(Int(replayed.c, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'"), 6);
    EXPECT_TRUE(Exists(replayed.c, "view", "vuRoadStrings"));
    EXPECT_EQ(Text(replayed.c, "SELECT Major || '.' || Medium || '.' || Minor FROM vuVersionHistory"), "10.1.15");
    EXPECT_EQ(ColumnsOf(replayed.c, "tblVectorImageRefs"),
              (std::vector<std::string>{"keyVectorImageRef", "FilePath", "fkeyDataset", "fkeyLayer"}));
}

TEST_F(NewJobSchema, TheScriptMakesTheSameSchemaWithOnlyTheLastVersionRow) {
    std::string script;
    ASSERT_TRUE(EmitJobCatalogScript(replayed.c, script));
    EXPECT_NE(script.find("INSERT INTO tblVersionHistory(Major,Medium,Minor) VALUES(10,1,15);\n"), std::string::npos);
    TestDb fresh{"fresh.db"};
    ASSERT_TRUE(Exec(fresh.c, script)) << zul_text::ToUtf8(fresh.c.getLastError()).c_str();
    EXPECT_EQ(Shape(fresh.c), Shape(replayed.c));
    EXPECT_EQ(Versions(fresh.c), std::vector<std::string>{"10.1.15"});
    // The guards hold in the new job: no going back, no edits of the history.
    ExpectRefused(
        fresh.c,
        {{"INSERT INTO tblVersionHistory(Major,Medium,Minor) VALUES(10,1,14)",
          "[tblVersionHistory]: Try to insert an incorrect DB-version"},
         {"DELETE FROM tblVersionHistory", "Records removal is not allowed on table [tblVersionHistory]"},
         {"UPDATE tblVersionHistory SET Minor = 16", "Records update is not allowed on table [tblVersionHistory]"}});
}

TEST_F(NewJobSchema, TheWrittenScriptIsTheInstalledOne) {
    const fs::path written = zultest::FreshDir() / "newjob.sql";
    ASSERT_TRUE(WriteNewJobScript(written.wstring()));
    std::string script;
    ASSERT_TRUE(EmitJobCatalogScript(replayed.c, script));
    EXPECT_EQ(ReadFile(written), script);
    EXPECT_EQ(ReadFile(zultest::BinDir() / "zuldata" / "drevik-newjob.sql"), script);
}

// Old jobs at three versions, upgraded, have the new job's tables, columns, indexes and triggers.
TEST(NewJobRoundTrip, UpgradedJobsMatchANewJob) {
    TestDb fresh{"new.job"};
    ASSERT_TRUE(
        fresh.c.executeSqlFile(CZulString((zultest::BinDir() / "zuldata" / "drevik-newjob.sql").wstring().c_str())));
    const std::string expected = Shape(fresh.c);
    for (const char* version : {"9.3.2", "9.8.1", "10.1.7"}) {
        SCOPED_TRACE(version);
        TestDb old{std::string("old-") + version + ".job"};
        ASSERT_TRUE(BuildJobCatalog(old.c, IndexOf(version) + 1));
        ASSERT_EQ(Text(old.c, "SELECT Major || '.' || Medium || '.' || Minor FROM vuVersionHistory"), version);
        DbVersion reached{};
        ASSERT_EQ(UpgradeJobDB_Explicit(old.c, &reached), 1);
        EXPECT_EQ(V(reached), "10.1.15");
        EXPECT_EQ(Shape(old.c), expected);
    }
}
