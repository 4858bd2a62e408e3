// What the early job steps do to the rows of a job, and the guards they leave behind.
#include <gtest/gtest.h>

#include "UpgradeTestDb.h"
#include "baseutil/zul_trace.h"

using namespace upgrade_test;
using namespace zul_upgrade;

namespace {

using Strings = std::vector<std::string>;

class EarlyStep : public JobStepTest {
protected:
    void upgraded() { ASSERT_NO_FATAL_FAILURE(BuildJobAtStep(db.c, IndexOf("8.2.10") + 1)); }
};

TEST_F(EarlyStep, RoadNamesThatDifferOnlyInCaseGetTheirKeys) {
    step("8.2.8", "INSERT INTO tblLineAlntRoads (keyAlignment, Name) VALUES (3, 'North'), (7, 'north'), (9, 'South');");
    EXPECT_EQ(Rows(db.c, "SELECT Name FROM tblLineAlntRoads ORDER BY keyAlignment"),
              (Strings{"North3", "north7", "South"}));
    EXPECT_NE(ErrorOf(db.c, "INSERT INTO tblLineAlntRoads (Name) VALUES ('SOUTH')"), "") << "names are unique now";
}

TEST_F(EarlyStep, AlignmentNamesUsedTwiceAreRenamedByTheirKeys) {
    step("8.2.9",
         "INSERT INTO tblLineAlntHals (keyHal, Name) VALUES (1, 'A'), (2, 'a'), (3, 'B');"
         "INSERT INTO tblLineAlntVals (keyVal, Name) VALUES (4, 'v'), (5, 'V');"
         "INSERT INTO tblLineAlntXsSf (keyXsSf, Name) VALUES (6, 'x'), (8, 'X'), (9, 'y');");
    EXPECT_EQ(Rows(db.c, "SELECT Name FROM tblLineAlntHals ORDER BY keyHal"), (Strings{"Hal1", "Hal2", "B"}));
    EXPECT_EQ(Rows(db.c, "SELECT Name FROM tblLineAlntVals ORDER BY keyVal"), (Strings{"Val4", "Val5"}));
    EXPECT_EQ(Rows(db.c, "SELECT Name FROM tblLineAlntXsSf ORDER BY keyXsSf"), (Strings{"XsSf6", "XsSf8", "y"}));
}

TEST_F(EarlyStep, OnlyTheCzechProjectionsGetTheNewDatum) {
    step("8.2.10",
         "INSERT INTO tblDatasets (keyDataset, ProjectionId, DatumId) VALUES (1, 'Czechia-Krovak', 'S_JTSK'), "
         "(2, 'Czechia-CZECH_SW', NULL), (3, 'UTM', 'WGS84');");
    EXPECT_EQ(Rows(db.c, "SELECT DatumId FROM tblDatasets ORDER BY keyDataset"),
              (Strings{"S_JTSK05", "S_JTSK05", "WGS84"}));
}

TEST_F(EarlyStep, TemplateOffsetsTakeTheirCodesNameAndKeepThoseWithoutACode) {
    step("1.708.714",
         "INSERT INTO tblCodeDefs (keyCodeDef, nameCode) VALUES (5, 'EP');"
         "INSERT INTO tblXSectTplatesOffsets VALUES (1, 2, 5, 1.5, -0.5, 3, 1), (2, 2, 99, 2.5, 0, 4, 0);");
    EXPECT_EQ(Rows(db.c,
                   "SELECT keyRdTplatePt || ':' || fkeyRdTplate || ':' || quote(Name) || ':' || HOffset || ':' || "
                   "VOffset || ':' || OrderOnTheOffset || ':' || RepresentationType FROM tblXSectTplatesOffsets "
                   "ORDER BY 1"),
              (Strings{"1:2:'EP':1.5:-0.5:3.0:1", "2:2:NULL:2.5:0.0:4.0:0"}));
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblXSectTplatesOffsets SET fkeyRdTplate = 77"),
              "update violates foreign key constraint for [tblXSectTplatesOffsets].[fkeyRdTplate]");
}

TEST_F(EarlyStep, ThePointTableIsRebuiltWithThePointNameOrderKeepingRowsTriggersAndIndexes) {
    at("1.708.713");
    // The old table's UNIQUE name has an index of its own, which cannot be dropped by name.
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'sqlite_autoindex_tblSoPoints%'"), 1);
    fill(
        "INSERT INTO tblSoPoints (keySoPoint, Name, C1) VALUES (4, 'P10', 1.0), (9, 'P9', 2.0);"
        "INSERT INTO tblStations (keyStation, fkeySoPoint) VALUES (1, 4);");
    ASSERT_TRUE(run("1.708.713"));
    EXPECT_EQ(Rows(db.c, "SELECT keySoPoint || ':' || Name || ':' || C1 FROM tblSoPoints ORDER BY keySoPoint"),
              (Strings{"4:P10:1.0", "9:P9:2.0"}));
    EXPECT_NE(Text(db.c, "SELECT sql FROM sqlite_master WHERE name = 'tblSoPoints'").find("COLLATE PointName_CI"),
              std::string::npos);
    EXPECT_EQ(IndexesOf(db.c, "tblSoPoints"), (Strings{"ndx_tblSoPoints_Name", "ndx_tblSoPoints_fkeyLayer"}));
    fill("DELETE FROM tblSoPoints WHERE keySoPoint = 4;");
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblStations"), 0) << "the kept delete trigger still cascades";
}

TEST_F(EarlyStep, APointTableWithoutTriggersOrIndexesIsRebuiltAllTheSame) {
    step("1.708.713",
         "DROP TRIGGER trg_BD_tblSoPoints; DROP INDEX ndx_tblSoPoints_fkeyLayer;"
         "INSERT INTO tblSoPoints (keySoPoint, Name) VALUES (2, 'A');");
    EXPECT_EQ(ColumnsOf(db.c, "tblSoPoints").size(), 11u);
    EXPECT_EQ(Text(db.c, "SELECT Name FROM tblSoPoints"), "A");
    EXPECT_TRUE(TriggersOf(db.c, "tblSoPoints").empty());
    EXPECT_FALSE(db.c.isInTransaction());
}

TEST_F(EarlyStep, StakeReportDataLosesItsTimeColumnAndKeepsItsRowsAndGuards) {
    step("8.2.5",
         "INSERT INTO tblStkRepCfg (keyCfgID, ReportType, Name) VALUES (1, 2, 'cfg');"
         "INSERT INTO tblStkReports (keyReportID, fkeyCfgID, fkeyReportType, Name) VALUES (3, 1, 2, 'r');"
         "INSERT INTO tblStkRepCData (keyDataID, fkeyReportID, Data, Time) VALUES (5, 3, x'0102', '2011-01-01 "
         "10:00:00');");
    EXPECT_EQ(Rows(db.c, "SELECT keyDataID || ':' || fkeyReportID || ':' || hex(Data) FROM tblStkRepCData"),
              (Strings{"5:3:0102"}));
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblStkRepCData (fkeyReportID, Data) VALUES (44, x'00')"),
              "R.I. VIOLATION BETWEEN CHLID [tblStkRepCData] AND PARENT [tblStkReports]");
}

TEST_F(EarlyStep, MissingRequiredValuesTakeTheirDefaultOrZero) {
    step("8.1.4",
         "INSERT INTO tblCodeAttrDef (keyCodeAttrDef, typeOfVal, defVal, CanBe0) VALUES (1, 1, 'dflt', 0), "
         "(2, 1, NULL, 0), (3, 1, 'x', 1);"
         "INSERT INTO tblCodeAttrVal (fkeyAttrDef, fkeyPoint, textValue) VALUES (1, 10, NULL), (2, 10, NULL), "
         "(3, 10, NULL), (1, 11, 'kept');");
    EXPECT_EQ(Rows(db.c, "SELECT quote(textValue) FROM tblCodeAttrVal ORDER BY keyCodeAttrVal"),
              (Strings{"'dflt'", "'0'", "NULL", "'kept'"}));
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblCodeAttrVal SET textValue = NULL WHERE fkeyAttrDef = 1"),
              "Cannot set [textValue] null value when it is disallowed");
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblCodeAttrDef SET defVal = 'new' WHERE keyCodeAttrDef = 1"),
              "Cannot update [CanBe0,fkeyCode,typeOfVal,defVal,minVal,maxVal,MaxLength,MaxLenOfFract,MenuOrderType] "
              "fields when it has child row(s) in [tblCodeAttrVal]");
}

TEST_F(EarlyStep, RequiredAttributesGetAdmissibleDefaultsAndValues) {
    step("8.2.4",
         "INSERT INTO tblCodeAttrDef (keyCodeAttrDef, typeOfVal, defVal, CanBe0) VALUES (1, 4, NULL, 0), "
         "(2, 0, NULL, 0), (3, 5, 'yes', 1), (4, 0, 'gone', 1), (5, 2, NULL, 0), (6, 0, NULL, 0);"
         "INSERT INTO tblCodeAttrMenuLists (fkeyAttrDef, MenuItem) VALUES (2, 'first'), (2, 'second'), (4, 'm');"
         "INSERT INTO tblCodeAttrVal (fkeyAttrDef, fkeyPoint, textValue) VALUES (1, 1, 'not a date'), "
         "(1, 2, '2012-01-02 03:04:05'), (2, 1, 'second'), (2, 2, 'other'), (3, 1, 'maybe'), (5, 1, NULL);");
    EXPECT_EQ(Rows(db.c, "SELECT quote(defVal) FROM tblCodeAttrDef ORDER BY keyCodeAttrDef"),
              (Strings{"'2010-06-30 00:00:00'", "'first'", "'False'", "'m'", "'0'", "NULL"}));
    EXPECT_EQ(Rows(db.c, "SELECT quote(textValue) FROM tblCodeAttrVal ORDER BY keyCodeAttrVal"),
              (Strings{"'2010-06-30 00:00:00'", "'2012-01-02 03:04:05'", "'second'", "'first'", "'False'", "'0'"}));

    ExpectRefused(
        db.c, {
                  {"INSERT INTO tblCodeAttrVal (fkeyAttrDef, textValue) VALUES (1, NULL)",
                   "[tblCodeAttrVal]: The [textValue] cannot be NULL when it is marked as REQUIRED"},
                  {"INSERT INTO tblCodeAttrVal (fkeyAttrDef, textValue) VALUES (2, 'third')",
                   "[tblCodeAttrVal]: Attempt to assign [textValue] with INADMISSIBLE value"},
                  {"INSERT INTO tblCodeAttrVal (fkeyAttrDef, textValue) VALUES (1, '31.02.')",
                   "[tblCodeAttrVal]: Attempt to assign [textValue] with INVALID DATE"},
                  {"UPDATE tblCodeAttrVal SET textValue = 'true' WHERE fkeyAttrDef = 3",
                   "[tblCodeAttrVal]: Attempt to assign [textValue] with INVALID BOOL"},
                  {"INSERT INTO tblCodeAttrDef (typeOfVal, defVal, CanBe0) VALUES (1, 'a', 2)",
                   "[tblCodeAttrDef]: [CanBe0] is not admissible"},
                  {"INSERT INTO tblCodeAttrDef (typeOfVal, defVal, CanBe0) VALUES (1, '  ', 0)",
                   "[tblCodeAttrDef]: DEFAULT VALUE (defVal) cannot be NULL while it is marked as REQUIRED"},
                  {"INSERT INTO tblCodeAttrDef (typeOfVal, defVal, CanBe0) VALUES (4, 'soon', 1)",
                   "[tblCodeAttrDef]: DEFAULT VALUE (defVal) must be valid date"},
                  {"UPDATE tblCodeAttrDef SET defVal = 'third' WHERE keyCodeAttrDef = 2",
                   "[tblCodeAttrDef]: DEFAULT VALUE (defVal) is not admissible"},
                  {"UPDATE tblCodeAttrDef SET typeOfVal = 1 WHERE keyCodeAttrDef = 2",
                   "[tblCodeAttrDef]: Cannot update [CanBe0,fkeyCode,typeOfVal,minVal,maxVal,MaxLength,MaxLenOfFract,"
                   "MenuOrderType] fields when it has child row(s) in [tblCodeAttrVal]"},
              });
    fill("INSERT INTO tblCodeAttrVal (fkeyAttrDef, textValue) VALUES (2, 'second');");
    EXPECT_EQ(Text(db.c, "SELECT LastVal FROM tblCodeAttrDef WHERE keyCodeAttrDef = 2"), "second");
    fill("UPDATE tblCodeAttrDef SET defVal = 'second' WHERE keyCodeAttrDef = 2;");
}

// A trigger whose name the drop text cannot hold: the old upgrade went on without
// dropping the table's triggers; now the step fails and the job stays as it was.
TEST_F(EarlyStep, ATriggerThatCannotBeDroppedFailsTheResectionStep) {
    at("8.2.1");
    fill("CREATE TRIGGER \"odd]name\" AFTER UPDATE ON tblTsOccups BEGIN SELECT 1; END;");
    const std::string before = Dump(db.c);
    zul_trace::CLogCapture log;
    DbVersion reached{};
    const auto& steps = JobUpgradeSteps();
    EXPECT_FALSE(RunUpgradeSteps(std::span(&steps[IndexOf("8.2.1")], 1), db.c, &reached));
    EXPECT_EQ(V(reached), "8.1.4");
    EXPECT_EQ(Dump(db.c), before);
}

TEST_F(EarlyStep, TheResectionStepReplacesEveryTriggerOfTheOccupations) {
    at("8.2.1");
    ASSERT_TRUE(run("8.2.1"));
    EXPECT_EQ(TriggersOf(db.c, "tblTsOccups"),
              (Strings{"trg_BD_tblTsOccups", "trg_BI_tblTsOccups", "trg_BU_tblTsOccups"}));
    fill(
        "INSERT INTO tblCrdRawMeas (keyCrdRawMeas) VALUES (1);"
        "INSERT INTO tblResectionOpts (keyResectionOpts) VALUES (1);"
        "INSERT INTO tblTsOccups (keyTsOccupations, fkeyCrdRawMeas, fkeyResectionOpts) VALUES (1, 1, 1);"
        "INSERT INTO tblTsShots (fkeyTsOccupations) VALUES (1);");
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblResectionOpts SET ResectionMethod = 2"),
              "THE UPDATE OPERATION ON [tblResectionOpts] IS RESTRICTED");
    EXPECT_EQ(ErrorOf(db.c, "DELETE FROM tblTsOccups"), "THE DELETE OPERATION ON [tblTsOccups] IS RESTRICTED");
    EXPECT_EQ(
        ErrorOf(db.c, "UPDATE tblTsOccups SET fkeyResectionOpts = NULL"),
        "[tblTsOccups]: CANNOT UPDATE RESTRICTED FIELD(S) [keyTsOccupations],[fkeyCrdRawMeas],[fkeyResectionOpts]");
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblTsOccups (fkeyCrdRawMeas) VALUES (8)"),
              "R.I. VIOLATION BETWEEN CHLID [tblTsOccups] AND PARENT [tblCrdRawMeas]");
    fill("INSERT INTO tblCrdRawMeas (keyCrdRawMeas) VALUES (2);");
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblTsOccups (fkeyCrdRawMeas, fkeyResectionOpts) VALUES (2, 1)"),
              "CHECK constraint failed: fkeyResectionOpts is null or fkeyResectionOpts = fkeyCrdRawMeas");
    EXPECT_EQ(ErrorOf(db.c, "DELETE FROM tblResectionOpts"), "THE DELETE OPERATION ON [tblTsOccups] IS RESTRICTED")
        << "the cascade reaches occupations, which are never deleted";
}

TEST_F(EarlyStep, RoadStringSetsCascadeAndRefuseWhatTheyShould) {
    upgraded();
    fill(
        "INSERT INTO tblLineAlntHals (keyHal, Name) VALUES (1, 'H');"
        "INSERT INTO tblLineAlntVals (keyVal, Name) VALUES (1, 'V');"
        "INSERT INTO tblRoadStringSet (keyRoadStringSet, Name) VALUES (1, 'set'), (2, 'used');"
        "INSERT INTO tblRoadStrings (keyRoadString, Name, fkeyRoadStringSet) VALUES (10, 's', 1);"
        "INSERT INTO tblRoadString2Alnt VALUES (10, 1, 1);"
        "INSERT INTO tblLineAlntRoads (keyAlignment, Name, fkeyRdStringSet) VALUES (1, 'road', 2);");
    ExpectRefused(db.c,
                  {
                      {"INSERT INTO tblRoadStrings (Name, fkeyRoadStringSet) VALUES ('t', 9)",
                       "R.I. VIOLATION BETWEEN CHLID [tblRoadStrings] AND PARENT [tblRoadStringSet]"},
                      {"UPDATE tblRoadStringSet SET keyRoadStringSet = 5 WHERE keyRoadStringSet = 1",
                       "[tblRoadStringSet]: CANNOT UPDATE RESTRICTED FIELDS"},
                      {"DELETE FROM tblRoadStringSet WHERE keyRoadStringSet = 2",
                       "THE CASCADE DELETE OF CHILD [tblLineAlntRoads] FROM PARENT [tblRoadStringSet] IS RESTRICTED"},
                      {"DELETE FROM tblLineAlntHals",
                       "delete on table [tblLineAlntHals] violates foreign key constraint for "
                       "[tblRoadString2Alnt].[fkeyHal]"},
                      {"DELETE FROM tblLineAlntVals",
                       "delete on table [tblLineAlntVals] violates foreign key constraint for "
                       "[tblRoadString2Alnt].[fkeyVal]"},
                      {"UPDATE tblLineAlntRoads SET fkeyRdStringSet = 7",
                       "update violates foreign key constraint for [tblLineAlntRoads].[fkeyRdStringSet]"},
                      {"UPDATE tblSWActivity SET application = 'x'", ""},
                  });
    fill("UPDATE tblLineAlntRoads SET fkeyRdStringSet = NULL;");
    EXPECT_EQ(Rows(db.c,
                   "SELECT StringSetName || ':' || StringName || ':' || StringHal FROM vuRoadStrings WHERE "
                   "StringID IS NOT NULL"),
              (Strings{"set:s:1"}));
    fill("DELETE FROM tblRoadStringSet WHERE keyRoadStringSet = 1;");
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblRoadStrings") + Int(db.c, "SELECT COUNT(*) FROM tblRoadString2Alnt"),
              0);
}

TEST_F(EarlyStep, StakeReportsKeepTheirConfigurationAndData) {
    upgraded();
    fill(
        "INSERT INTO tblStkRepCfg (keyCfgID, ReportType, Name) VALUES (1, 2, 'cfg');"
        "INSERT INTO tblStkRepCfgFmt (ItemID, fkeyCfgID, Name) VALUES (1, 1, 'a');"
        "INSERT INTO tblStkReports (keyReportID, fkeyCfgID, fkeyReportType, Name) VALUES (3, 1, 2, 'r');"
        "INSERT INTO tblStkRepCData (keyDataID, fkeyReportID, Data) VALUES (5, 3, x'01');"
        "INSERT INTO tblStkRepRData (fkeyDataID, RefData) VALUES (5, x'02');");
    ExpectRefused(
        db.c,
        {
            {"UPDATE tblStkRepCfg SET ReportType = 4",
             "[tblStkRepCfg]: CANNOT UPDATE RESTRICTED FIELD(S) [keyCfgID],[ReportType]"},
            {"UPDATE tblStkReports SET Reference = 4",
             "Cannot change [fkeyReportType, Reference] columns in [tblStakReport] where it has corresponding rows in "
             "[tblStkRepCData]"},
            {"UPDATE tblStkReports SET keyReportID = 4",
             "[tblStkReports]: CANNOT UPDATE RESTRICTED FIELD(S) [keyReportID]"},
            {"INSERT INTO tblStkReports (fkeyCfgID, fkeyReportType, Name) VALUES (1, 3, 'x')",
             "R.I. VIOLATION BETWEEN CHLID [tblStkReports] AND PARENT [tblStkRepCfg]"},
            {"UPDATE tblStkRepRData SET fkeyDataID = 6",
             "[tblStkRepRData]: CANNOT UPDATE RESTRICTED FIELD(S) [keyRefDataID],[fkeyDataID]"},
        });
    fill("UPDATE tblStkReports SET Name = 'renamed';");
    fill("DELETE FROM tblStkRepCfg;");
    EXPECT_EQ(Int(db.c,
                  "SELECT (SELECT COUNT(*) FROM tblStkRepCfgFmt) + (SELECT COUNT(*) FROM tblStkReports) + "
                  "(SELECT COUNT(*) FROM tblStkRepCData) + (SELECT COUNT(*) FROM tblStkRepRData)"),
              0);
}

} // namespace
