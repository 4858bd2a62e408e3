// Each job step from 9.0.1 on, run on a job at its start version: the objects it leaves
// and removes, and the texts of the statements later steps edit.
#include <gtest/gtest.h>

#include "UpgradeTestDb.h"

using namespace upgrade_test;
using namespace zul_upgrade;

namespace {

using Strings = std::vector<std::string>;

struct StepObjects {
    std::string version;
    Strings present; // names in sqlite_master
    Strings gone;
};

std::vector<StepObjects> AllSteps() {
    return {
        {"9.0.1",
         {"tblTsPrismInfo", "ndx_tblCrdPrismData_Name_Offset", "trg_BU_tblCrdRawMeas", "trg_BI_tblCrdRawMeas",
          "trg_BD_tblCrdRawMeas", "trg_BU_tblTsShots", "trg_BI_tblTsShots", "trg_BD_tblTsShots",
          "trg_BU_tblTsPrismInfo", "trg_BD_tblTsPrismInfo"},
         {}},
        {"9.0.2",
         {"tblTsShotResiduals", "trg_BU_tblResectionOpts", "trg_BD_tblResectionOpts", "trg_BU_tblTsShotResiduals",
          "trg_BI_tblTsShotResiduals", "trg_BD_tblTsShotResiduals"},
         {}},
        {"9.0.3", {"trg_BU_tblTsShotResiduals"}, {}},
        {"9.1.3",
         {"ndx_tblSoPoints_fkeyStationDef", "ndx_tblSoPoints_Name", "ndx_tblStations_fkeySoPoint", "trg_AI_tblSoPoints",
          "trg_BU_tblSoPoints", "trg_BI_tblSoPoints", "trg_BD_tblSoPoints", "trg_AD_tblSoPoints", "trg_BU_tblStations",
          "trg_BI_tblStations", "trg_BD_tblStations", "trg_AU_tblStations"},
         {"tblSoPoints_Old", "tblStations_Old", "ndx_tblSoPoints_fkeyLayer"}},
        {"9.1.4",
         {"ndx_tblCodeDefs_nameCode", "trg_BU_tblCodeDefs", "trg_BI_tblCodeDefs", "trg_BD_tblCodeDefs"},
         {"tblCodeDefs_Old", "on_delete_key_forbide_tblCodeDefs_tblXSectTplatesOffsets_fkeyCodeDef"}},
        {"9.1.5",
         {"ndx_tblCrdGnssRaw_fkeyRoverStation", "ndx_tblCrdGnssRaw_fkeyCrdRawMeas", "trg_BU_tblCrdGnssRaw",
          "trg_BI_tblCrdGnssRaw", "trg_BD_tblCrdGnssRaw"},
         {"tblCrdGnssRawOld"}},
        {"9.1.6", {}, {}},
        {"9.2.7",
         {"tblCrdLaserOffset", "ndx_tblCrdLaserOffset_fkeyOccPt", "ndx_tblCrdLaserOffset_fkeyTargetStation",
          "ndx_tblCrdLaserOffset_fkeyAzPt", "trg_BU_tblCrdLaserOffset", "trg_BI_tblCrdLaserOffset",
          "trg_BD_tblCrdLaserOffset", "trg_BD_tblStations_forbid_tblCrdLaserOffset",
          "trg_BD_tblSoPoints_forbid_tblCrdLaserOffset"},
         {}},
        {"9.3.0", {"tblEllipsoids", "ndx_tblEllipsoids_Name", "trg_BU_tblEllipsoids"}, {}},
        {"9.3.1", {"trg_BU_tblCrdLaserOffset"}, {}},
        {"9.3.2",
         {"ndx_tblCodeDefs_nameCode", "trg_BU_tblCodeDefs", "trg_BI_tblCodeDefs", "trg_BD_tblCodeDefs"},
         {"tblCodeDefs_Old"}},
        {"9.3.3", {"ndx_tblSoPoints_Name"}, {}},
        {"9.3.4", {"trg_BU_tblCrdLaserOffset"}, {}},
        {"9.3.5", {}, {}},
        {"9.3.6", {"ndx_tblSetOfPtsPoints_fkeySoPoint_fkeySetOfPoints"}, {"ndx_tblSetOfPtsPoints_fkeySoPoint"}},
        {"9.3.7", {}, {}},
        {"9.3.8", {}, {}},
        {"9.3.9", {"trg_AU_tblSoPoints"}, {}},
        {"9.4.0", {}, {}},
        {"9.4.1", {}, {}},
        {"9.4.2", {"custom_AI_tblAntennaModels", "custom_AU_tblAntennaModels"}, {}},
        {"9.4.3", {"trg_BU_tblCrdRawMeas"}, {}},
        {"9.4.4", {}, {}},
        {"9.5.0",
         {"tblObsSessionVez", "trg_BU_tblCrdBaseSt", "trg_BI_tblCrdBaseSt", "trg_BD_tblCrdBaseSt",
          "trg_BU_tblObsSessionVez", "trg_BD_tblObsSessionVez"},
         {}},
        {"9.5.1", {}, {}},
        {"9.5.2",
         {"trg_BU_tblCodesToPts", "trg_BI_tblCodesToPts", "trg_BD_tblCodesToPts", "trg_BU_tblCtrlCodesLib",
          "trg_BD_tblCtrlCodesLib"},
         {}},
        {"9.5.3",
         {"trg_BU_tblCrdObsSession", "trg_BI_tblCrdObsSession", "trg_BD_tblCrdObsSession",
          "ndx_tblCrdObsSession_SessionName", "trg_BI_tblObsSessionVez", "vuPoints2Equipment"},
         {}},
        {"9.5.4", {"vuPoints2Equipment"}, {}},
        {"9.5.5", {"vuMeasuredPoints"}, {}},
        {"9.5.6",
         {"ndx_tblStkRepCfgFmt_Orgering_fkeyCfgID", "ndx_tblStkRepCfgFmt_Name_fkeyCfgID", "trg_BU_tblStkRepCfgFmt",
          "trg_BI_tblStkRepCfgFmt"},
         {"tblStkRepCfgFmt_New"}},
        {"9.5.7", {}, {}},
        {"9.5.8",
         {"tblTsAngleSetClasses", "ndx_tblTsAngleSetClasses_Name", "trg_BU_tblTsAngleSetClasses",
          "trg_BD_tblTsAngleSetClasses", "custom_AU_tblTsAngleSetClasses",
          "custom_AU_tblTsOccups_On_tblTsAngleSetClasses", "custom_AI_tblTsOccups_On_tblTsAngleSetClasses"},
         {}},
        {"9.5.9",
         {"tblObsSessionTs", "trg_BU_tblObsSessionTs", "trg_BI_tblObsSessionTs", "trg_BD_tblObsSessionTs",
          "ndx_tblTsOccups_fkeyCrdRawMeas", "ndx_tblTsOccups_fkeySoPoint", "trg_BU_tblTsOccups",
          "custom_AU_tblTsOccups_On_tblTsAngleSetClasses", "custom_AI_tblObsSessionVez", "custom_AI_tblObsSessionTs"},
         {"tblTsOccups_New"}},
        {"9.6.0",
         {"ndx_tblLayers_Name", "ndx_tblLayers_OrderingNumber", "trg_BU_tblLayers", "trg_BD_tblLayers"},
         {"tblLayers_New"}},
        {"9.6.1", {}, {}},
        {"9.6.2",
         {"ndx_tblCrdObsSession_SessionName", "trg_BU_tblCrdObsSession", "trg_BI_tblCrdObsSession",
          "trg_BD_tblCrdObsSession"},
         {"tblCrdObsSession_New"}},
        {"9.6.3", {"vuPoints2Controller"}, {}},
        {"9.6.4",
         {"tblImportedLayers", "ndx_tblImportedLayers_ParentKey_Name", "ndx_tblImportedLayers_Name_IsRoot",
          "ndx_tblImportedLayers_IsRoot", "ndx_tblImportedLayers_ParentKey", "trg_BU_tblImportedLayers",
          "trg_BI_tblImportedLayers", "trg_BD_tblImportedLayers", "vuImportedLayers"},
         {}},
        {"9.6.5", {"ndx_tblImportedLayers_fkeyLayers", "trg_BD_tblLayers"}, {}},
        {"9.6.6", {}, {}},
        {"9.6.7", {}, {}},
        {"9.6.8",
         {"tblCrdTwoDistOffset", "trg_BU_tblCrdTwoDistOffset", "trg_BI_tblCrdTwoDistOffset", "trg_BD_tblSoPoints",
          "trg_BD_tblStations"},
         {}},
        {"9.6.9",
         {"custom_on_update_tblCodeAttrDef", "custom_on_insert_tblCodeAttrVal", "custom_on_update_tblCodeAttrVal"},
         {"tmpDummy123456"}},
        {"9.7.0", {"vuImportedLayers", "custom_BD_tblImportedLayers"}, {}},
        {"9.7.1",
         {"custom_BD_tblImportedLayers", "vuImportedLayers", "trg_BI_tblImportedLayers", "trg_BU_tblImportedLayers",
          "custom_AD_tblImportedLayers", "trg_BU_tblVectorImageRefs", "trg_BI_tblVectorImageRefs", "trg_BD_tblLayers"},
         {"ndx_tblImportedLayers_fkeyLayers", "tmpDummy123456"}},
        {"9.7.2", {}, {}},
        {"9.7.3",
         {"trg_BD_tblSoPoints", "ndx_tblCrdTwoDistOffset_fkeyCrdRawMeas", "trg_BD_tblStations",
          "trg_BU_tblCrdTwoDistOffset", "trg_BI_tblCrdTwoDistOffset", "trg_BD_tblCrdTwoDistOffset"},
         {}},
        {"9.7.4", {}, {}},
        {"9.7.5", {"trg_BU_tblCrdPtl", "trg_BI_tblCrdPtl", "trg_BD_tblSoPoints"}, {}},
        {"9.7.6", {}, {"ndx_tblStkRepCfgFmt_Name_fkeyCfgID"}},
        {"9.7.7",
         {"ndx_tblCrdPrismData_Name_Offset", "trg_BU_tblTsPrismInfo", "trg_BD_tblTsPrismInfo"},
         {"tblTsPrismInfo_old"}},
        {"9.7.8", {"tblLayerAvoidance"}, {}},
        {"9.8.1", {"tblDtmSurfaceLevels"}, {}},
        {"10.1.1", {}, {}},
        {"10.1.2", {}, {}},
        {"10.1.3",
         {"tblStationEquationSet", "tblStationEquations", "ndx_tblLineAlntHals_fkeyStationEquationSet",
          "ndx_tblLineAlntVals_fkeyStationEquationSet", "ndx_fkeyStationEquationSet",
          "ndx_StationEquations_uniqueNameInSet", "ndx_StationEquationSet_uniqueName",
          "custom_tblLineAlntHals_EquationSet", "custom_tblLineAlntVals_EquationSet",
          "on_update_fk_tblLineAlntHals_fkeyStationEquationSet", "on_update_fk_tblLineAlntVals_fkeyStationEquationSet",
          "on_update_fk_tblStationEquations_fkeyStationEquationSet",
          "on_delete_key_cascade_tblStationEquationSet_tblStationEquations_fkeyStationEquationSet",
          "custom_tblEquationSet_fkeyStationEquationSet_SetNull"},
         {}},
        {"10.1.5",
         {"tblFieldReports", "tblImageData", "tblFieldReportImages", "ndx_tblFieldReports_Name",
          "ndx_tblFieldReportImages_fkeyImage",
          "on_delete_key_cascade_tblFieldReports_tblFieldReportImages_fkeyFieldReport",
          "on_update_fk_tblFieldReports_fkeyDataset", "on_update_field_tblFieldReportImages_fkeyFieldReport",
          "on_update_fk_tblFieldReportImages_fkeyImage",
          "on_delete_key_cascade_tblImageData_tblFieldReportImages_fkeyImage", "custom_AD_tblFieldReportImages"},
         {}},
        {"10.1.6", {"tblRawTilt", "trg_BU_tblRawTilt", "trg_BI_tblRawTilt", "trg_BD_tblRawTilt"}, {}},
        {"10.1.7",
         {"tblJobQuickCodesGroups", "tblJobQuickCodes", "ndx_tblJobQuickCodesGroups_Name",
          "ndx_tblJobQuickCodes_fkeyJobQuickCodesGroup", "trg_BU_tblJobQuickCodes", "trg_BI_tblJobQuickCodes",
          "trg_BU_tblJobQuickCodesGroups", "trg_BD_tblJobQuickCodesGroups"},
         {}},
        {"10.1.8", {}, {}},
        {"10.1.9",
         {"tblCrdBaseStOffsets", "tblMountPoints", "ndx_tblMountPoints_Record", "ndx_tblCrdBaseSt_fkeyCrdRawMeas",
          "ndx_tblCrdBaseSt_fkeyKnownPoint", "ndx_tblCrdBaseSt_fkeySoPoint", "ndx_tblCrdBaseSt_fkeyCrdBaseStOffset",
          "ndx_tblMountPoints_fkeyMountPoint", "trg_BD_tblCrdBaseSt", "trg_BI_tblCrdBaseSt", "trg_BU_tblCrdBaseSt",
          "on_delete_key_forbide_tblMountPoints_tblCrdBaseSt_fkeyMountPoint", "trg_BU_tblCrdBaseStOffsets",
          "trg_BD_tblCrdBaseStOffsets", "custom_tblCrdBaseStOffsets_fkeyCrdBaseStOffset_SetNull"},
         {"tblCrdBaseSt_New"}},
        {"10.1.10", {}, {}},
        {"10.1.11", {}, {}},
        {"10.1.12", {}, {"custom_tblLineAlntHals_EquationSet", "custom_tblLineAlntVals_EquationSet"}},
        {"10.1.13", {}, {"ndx_tblLineAlntHals_fkeyStationEquationSet", "ndx_tblLineAlntVals_fkeyStationEquationSet"}},
        {"10.1.14", {}, {}},
        {"10.1.15", {}, {}},
    };
}

TEST(JobStepSchema, EachLaterStepRunsOnItsStartVersionAndLeavesItsObjects) {
    const std::vector<StepObjects> all = AllSteps();
    const auto& steps = JobUpgradeSteps();
    ASSERT_EQ(all.size(), steps.size() - IndexOf("9.0.1"));
    // One job taken through every step in turn, each step checked where it ends.
    TestDb db;
    ASSERT_NO_FATAL_FAILURE(BuildJobAtStep(db.c, IndexOf("9.0.1")));
    for (size_t i = 0; i < all.size(); ++i) {
        const StepObjects& want = all[i];
        SCOPED_TRACE(want.version);
        const size_t index = IndexOf("9.0.1") + i;
        ASSERT_EQ(V(steps[index].version), want.version);
        DbVersion reached{};
        ASSERT_TRUE(RunUpgradeSteps(std::span(&steps[index], 1), db.c, &reached));
        EXPECT_EQ(V(reached), want.version);
        for (const std::string& name : want.present)
            EXPECT_TRUE(Int(db.c,
                            "SELECT COUNT(*) FROM sqlite_master WHERE "
                            "name = " +
                                Literal(name)) == 1)
                << name;
        for (const std::string& name : want.gone)
            EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM sqlite_master WHERE name = " + Literal(name)), 0) << name;
    }
    EXPECT_EQ(Versions(db.c).back(), "10.1.15");
}

TEST(JobStepSchema, ConversionRoutinesSitOnTheirSteps) {
    const auto& steps = JobUpgradeSteps();
    const std::pair<const char*, Conversion> expected[] = {{"9.4.4", &ConvertOptionsV944},
                                                           {"9.7.1", &MoveVectorImageRefsToImportedLayers},
                                                           {"10.1.8", &MoveQuickCodesToTables}};
    size_t withConversion = 0;
    for (size_t i = IndexOf("9.0.1"); i < steps.size(); ++i) withConversion += steps[i].conversion != nullptr;
    EXPECT_EQ(withConversion, 3u);
    for (const auto& [version, conversion] : expected) EXPECT_EQ(steps[IndexOf(version)].conversion, conversion);
    EXPECT_TRUE(steps[IndexOf("9.4.4")].scripts.empty());
    EXPECT_TRUE(steps[IndexOf("10.1.8")].scripts.empty());
}

// Texts later steps edit by replacing parts of them, and the statements that carry out the
// generated texts.
TEST(JobStepText, TextsThatLaterStepsEditHoldTheEditedParts) {
    const auto& steps = JobUpgradeSteps();
    auto scriptOf = [&](const std::string& version, const std::string& start) {
        for (const StepScript& s : steps[IndexOf(version)].scripts)
            if (s.text.rfind(start, 0) == 0) return s.text;
        ADD_FAILURE() << version << ": " << start;
        return std::string();
    };
    const std::string laser = scriptOf("9.2.7", "CREATE TRIGGER [trg_BU_tblCrdLaserOffset]");
    EXPECT_NE(laser.find("[HA], [VA], [SD]') WHERE md5(0, OLD.[keyCrdLaserOffset], OLD.[fkeyOccPt], "
                         "OLD.[fkeyTargetStation], OLD.[HI], OLD.[HA], OLD.[VA], OLD.[SD]) <> md5(0, "
                         "NEW.[keyCrdLaserOffset], NEW.[fkeyOccPt], NEW.[fkeyTargetStation], NEW.[HI], NEW.[HA], "
                         "NEW.[VA], NEW.[SD]);"),
              std::string::npos)
        << laser;
    const std::string view = scriptOf("9.5.3", "CREATE VIEW [vuPoints2Equipment]");
    EXPECT_EQ(view.find("ses.keyObsSession,"), view.rfind("ses.keyObsSession,"));
    EXPECT_NE(view.find("E.Manufacturer as Manufacturer FROM"), std::string::npos);
    EXPECT_EQ(view.find("as Manufacturer"), view.rfind("as Manufacturer"));
    EXPECT_EQ(scriptOf("9.1.3", "SELECT sqlvar('drop-sql'"),
              "SELECT sqlvar('drop-sql', (SELECT group_concat(replace('drop trigger [@1];', '@1', [name]), ' ' || "
              "char(13, 10, 9)) FROM [sqlite_master] WHERE [type] = 'trigger' AND [tbl_name] IN ('tblSoPoints', "
              "'tblStations')));");
    EXPECT_EQ(scriptOf("9.0.1", "SELECT Batch_Exec"),
              "SELECT Batch_Exec((SELECT group_concat(replace('drop trigger if exists [@1]', '@1', [name]), '; ') "
              "FROM [sqlite_master] WHERE [type] = 'trigger' AND lower([tbl_name]) = lower('tblTsShots')));");
    EXPECT_EQ(scriptOf("9.6.9", "INSERT INTO [tmpDummy123456]"),
              "INSERT INTO [tmpDummy123456] ([id]) SELECT NULL WHERE Batch_Exec(sqlvar('sql')) <> 0;");
    EXPECT_EQ(scriptOf("10.1.1", "SELECT Batch_Exec"),
              "SELECT Batch_Exec((SELECT 'ALTER TABLE tblCrdGnssRaw ADD COLUMN NumOfGalileoSats INTEGER;' FROM "
              "[sqlite_master] WHERE upper([type]) = 'TABLE' AND [name] = 'tblCrdGnssRaw' AND [sql] NOT LIKE "
              "'%NumOfGalileoSats%'));");
    EXPECT_EQ(scriptOf("9.7.7", "INSERT INTO [tblTsPrismInfo]"),
              "INSERT INTO [tblTsPrismInfo] ([keyPrismInfo], [Name], [Offset10], [Pemora360Prism], "
              "[EnableHybridPositioning], [PrismToARP]) SELECT [keyPrismInfo], [Name], [Offset] * 10, "
              "[Pemora360Prism], [EnableHybridPositioning], [PrismToARP] FROM [tblTsPrismInfo_old];");
}

} // namespace
