// Each early job step run on a database built at its start version, and the schema it
// leaves: columns in order, and the indexes, triggers, tables and views it makes or removes.
#include <gtest/gtest.h>

#include "UpgradeTestDb.h"

using namespace upgrade_test;
using namespace zul_upgrade;

namespace {

using Strings = std::vector<std::string>;

struct StepSchema {
    std::string version;
    std::vector<std::pair<std::string, Strings>> columns; // table or view: its columns in order
    Strings present;                                      // names in sqlite_master
    Strings gone;
};

std::vector<StepSchema> AllSteps() {
    const Strings attrDef{"keyCodeAttrDef", "nameAttr", "fkeyCode",  "typeOfVal",     "defVal",        "minVal",
                          "maxVal",         "CanBe0",   "MaxLength", "MaxLenOfFract", "MenuOrderType", "LastVal"};
    const Strings soPoints{"keySoPoint", "Name",        "Type",        "fkeyStationDef", "C1",       "C2",
                           "C3",         "fkeyDataset", "StationType", "ExraTypeFlags",  "fkeyLayer"};
    return {
        {"1.705.705", {}, {"ndx_tblCrdGnssRaw_fkeyRoverStation"}, {}},
        {"1.706.707", {{"tblCodeAttrDef", attrDef}}, {"custom_on_insert_tblCodeAttrVal_update_tblCodeAttrDef"}, {}},
        {"1.706.708",
         {{"tblCodeDefs",
           {"keyCodeDef", "nameCode", "LineColor", "LineStyleIndex", "LineWidth", "MarkColor", "MarkStyleIndex",
            "fkeyLayer", "DescName", "CodeType", "AttribPrompt", "FillColor", "FillStyle", "Transparency"}},
          {"tblLayers",
           {"keyLayers", "Name", "Color", "LineStyleIndex", "LineWidth", "MarkStyleIndex", "IsSwitchedOff",
            "Description", "OrderingNumber", "FillColor", "FillStyle", "Transparency"}},
          {"tblLinePlotAttrs",
           {"keyLinePlotAttrs", "LineColor", "MarkColor", "MarkStyleIndex", "FillColor", "FillStyle", "Transparency"}},
          {"tblLineProps", {"keyLineProps", "LineColor", "fkeyCodeDef", "fkeyLayer", "isArea"}}},
         {},
         {}},
        {"1.706.709",
         {},
         {"ndx_tblStations_fkeySoPoint", "on_update_fk_tblSetOfPtsPoints_fkeySoPoint"},
         {"on_update_field_tblSetOfPtsPoints_fkeySoPoint"}},
        {"1.707.710",
         {{"tblSWActivity", {"swid", "application", "moduleversion", "opendate"}}},
         {"on_delete_from_tblSWActivity", "on_update_tblSWActivity"},
         {}},
        {"1.708.711",
         {{"tblRoadStringSet", {"keyRoadStringSet", "Name"}},
          {"tblRoadStrings", {"keyRoadString", "Name", "fkeyRoadStringSet", "Ordering"}},
          {"tblRoadString2Alnt", {"fkeyRoadString", "fkeyHal", "fkeyVal"}},
          {"tblLineAlntRoads",
           {"keyAlignment", "Name", "fkeyLayer", "fkeyRdStringSet", "CorridorLeftOffset", "CorridorRightOffset"}},
          {"vuRoadStrings",
           {"StringSetID", "StringSetName", "StringID", "StringName", "StringOrdering", "StringHal", "StringVal"}}},
         {"ndx_tblVersionHistory_Major_Medium_Minor",
          "ndx_tblLineAlntRoads_StringSet",
          "ndx_tblRoadStringSet_Name",
          "ndx_tblRoadStrings_Name",
          "ndx_tblRoadStrings_Ordering",
          "ndx_tblRoadStrings_StringSet",
          "ndx_tblRoadString2Alnt_Hal",
          "ndx_tblRoadString2Alnt_Val",
          "ndx_tblRoadString2Alnt_String",
          "on_update_tblVersionHistory",
          "on_delete_from_tblVersionHistory",
          "on_update_fk_tblLineAlntRoads_fkeyRdStringSet",
          "on_delete_key_forbide_tblLineAlntHals_tblRoadString2Alnt_fkeyHal",
          "on_delete_key_forbide_tblLineAlntVals_tblRoadString2Alnt_fkeyVal",
          "trg_BU_tblRoadStringSet",
          "trg_BD_tblRoadStringSet",
          "trg_BU_tblRoadStrings",
          "trg_BI_tblRoadStrings",
          "trg_BD_tblRoadStrings",
          "trg_BU_tblRoadString2Alnt",
          "trg_BI_tblRoadString2Alnt"},
         {}},
        {"1.708.712",
         {{"vuVersionHistory", {"keyVersionHistory", "Major", "Medium", "Minor"}}},
         {"on_insert_into_tblVersionHistory"},
         {}},
        {"1.708.713",
         {{"tblSoPoints", soPoints}},
         {"ndx_tblSoPoints_fkeyLayer", "trg_BD_tblSoPoints"},
         {"tblSoPoints_New"}},
        {"1.708.714",
         {{"tblXSectTplatesOffsets",
           {"keyRdTplatePt", "fkeyRdTplate", "Name", "HOffset", "VOffset", "OrderOnTheOffset", "RepresentationType"}}},
         {"ndx_tblXSectTplatesOffsets_fkeyRdTplate_Name", "on_update_fk_tblXSectTplatesOffsets_fkeyRdTplate"},
         {"on_delete_key_forbide_tblCodeDefs_tblXSectTplatesOffsets_fkeyCodeDef", "tblXSectTplatesOffsets_NEW"}},
        {"1.708.716",
         {{"tblCrdCalibrations", {"keyCrdCalibration", "fkeyOrigDataset"}}},
         {"on_update_fk_tblCrdCalibrations_fkeyOrigDataset"},
         {}},
        {"8.1.1",
         {{"tblStkRepCfg", {"keyCfgID", "ReportType", "Name"}},
          {"tblStkRepCfgFmt", {"ItemID", "fkeyCfgID", "Name", "Header", "IsOn", "Ordering"}},
          {"tblStkReports", {"keyReportID", "fkeyCfgID", "fkeyReportType", "Name", "IsCurrent", "Reference"}},
          {"tblStkRepCData", {"keyDataID", "fkeyReportID", "Data", "Time"}}},
         {"ndx_tblStkRepCfg_keyCfgID_ReportType", "ndx_tblStkRepCfg_Name", "ndx_tblStkRepCfgFmt_Orgering_fkeyCfgID",
          "ndx_tblStkRepCfgFmt_Name_fkeyCfgID", "ndx_tblStkReports_Name", "ndx_tblStkReports_IsCurrent_fkeyReportType",
          "trg_BU_tblStkRepCfg", "trg_BD_tblStkRepCfg", "trg_BU_tblStkRepCfgFmt", "trg_BI_tblStkRepCfgFmt",
          "trg_BU_tblStkReports", "trg_BI_tblStkReports", "trg_BD_tblStkReports", "trg_BU_tblStkRepCData",
          "trg_BI_tblStkRepCData"},
         {"tblStkRepSData"}},
        {"8.1.2", {}, {"ndx_tblStkReports_Name_fkeyReportType", "trg_BU_tblStkReports"}, {"ndx_tblStkReports_Name"}},
        {"8.1.3", {}, {"trg_BU_tblStkReports_CheckFieldsChanges"}, {}},
        {"8.1.4", {}, {"custom_on_update_tblCodeAttrDef", "custom_on_update_tblCodeAttrVal"}, {}},
        {"8.2.1",
         {{"tblResectionOpts",
           {"keyResectionOpts", "ResectionMethod", "DistanceAccuracy", "DistancePPM", "HorizontalAngleAccuracy",
            "VerticalAngleAccuracy"}},
          {"tblTsOccups", {"keyTsOccupations", "fkeyCrdRawMeas", "fkeySoPoint", "InstrumentHt", "fkeyResectionOpts"}}},
         {"trg_BU_tblResectionOpts", "trg_BD_tblResectionOpts", "trg_BU_tblTsOccups", "trg_BI_tblTsOccups",
          "trg_BD_tblTsOccups"},
         {"custom_check_tblTsOccups"}},
        {"8.2.2",
         {{"tblStkRepRData", {"keyRefDataID", "fkeyDataID", "RefData"}}},
         {"trg_BD_tblStkRepCData", "trg_BU_tblStkRepRData", "trg_BI_tblStkRepRData"},
         {}},
        {"8.2.3", {}, {"ndx_tblStkRepCfg_ReportType_Name"}, {"ndx_tblStkRepCfg_Name"}},
        {"8.2.4",
         {},
         {"custom_on_update_tblCodeAttrDef", "custom_on_insert_tblCodeAttrDef", "custom_on_insert_tblCodeAttrVal",
          "custom_on_update_tblCodeAttrVal"},
         {"custom_on_insert_tblCodeAttrVal_update_tblCodeAttrDef"}},
        {"8.2.5",
         {{"tblStkRepCData", {"keyDataID", "fkeyReportID", "Data"}}},
         {"trg_BU_tblStkRepCData", "trg_BI_tblStkRepCData", "trg_BD_tblStkRepCData"},
         {"tblStkRepCData_New"}},
        {"8.2.6", {}, ForeignKeyIndexes(), {}},
        {"8.2.7", {}, {"trg_BU_tblStkReports_CheckFieldsChanges"}, {}},
        {"8.2.8", {}, {"ndx_tblLineAlntRoads_Name"}, {}},
        {"8.2.9", {}, {"ndx_tblLineAlntHals_Name", "ndx_tblLineAlntVals_Name", "ndx_tblLineAlntXsSf_Name"}, {}},
        {"8.2.10", {}, {}, {}},
    };
}

bool InSchema(SQLite::CDbConnection& c, const std::string& name) {
    return Int(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = " + Literal(name)) == 1;
}

TEST(JobStepSchema, EachEarlyStepRunsOnItsStartVersionAndLeavesItsSchema) {
    const std::vector<StepSchema> all = AllSteps();
    const auto& steps = JobUpgradeSteps();
    ASSERT_EQ(all.size(), 24u);
    for (size_t i = 0; i < all.size(); ++i) {
        const StepSchema& want = all[i];
        SCOPED_TRACE(want.version);
        ASSERT_EQ(V(steps[i].version), want.version);
        TestDb db;
        ASSERT_NO_FATAL_FAILURE(BuildJobAtStep(db.c, i));
        DbVersion reached{};
        ASSERT_TRUE(RunUpgradeSteps(std::span(&steps[i], 1), db.c, &reached));
        EXPECT_EQ(V(reached), want.version);
        EXPECT_EQ(Versions(db.c).back(), want.version);
        for (const auto& [table, columns] : want.columns) EXPECT_EQ(ColumnsOf(db.c, table), columns) << table;
        for (const std::string& name : want.present) EXPECT_TRUE(InSchema(db.c, name)) << name;
        for (const std::string& name : want.gone) EXPECT_FALSE(InSchema(db.c, name)) << name;
    }
}

TEST(JobStepSchema, TheStepsTogetherLeaveTheVersionHistoryGuarded) {
    TestDb db;
    BuildJobAtStep(db.c, JobUpgradeSteps().size() - 67);
    EXPECT_EQ(Versions(db.c).back(), "8.2.10");
    EXPECT_EQ(Text(db.c, "SELECT Major || '.' || Medium || '.' || Minor FROM vuVersionHistory"), "8.2.10");
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblVersionHistory SET Minor = 11 WHERE Major = 8"),
              "Records update is not allowed on table [tblVersionHistory]");
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (8, 2, 9)"),
              "[tblVersionHistory]: Try to insert an incorrect DB-version");
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (8, 2, 10)"),
              "[tblVersionHistory]: Try to insert an incorrect DB-version");
    EXPECT_EQ(ErrorOf(db.c, "DELETE FROM tblVersionHistory"),
              "Records removal is not allowed on table [tblVersionHistory]");
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (8, 3, 0)"), "");
    EXPECT_EQ(Int(db.c, "SELECT Medium FROM vuVersionHistory"), 3);
}

} // namespace
