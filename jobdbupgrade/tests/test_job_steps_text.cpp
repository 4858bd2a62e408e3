// The statements of the job steps of versions 1 and 8, as the emitter writes them. Table,
// index, column and view statements are compared whole; triggers up to their body, data
// statements by their start (their effect is tested on data elsewhere).
#include <gtest/gtest.h>

#include "UpgradeTestDb.h"

using namespace upgrade_test;
using namespace zul_upgrade;

namespace {

struct Expected {
    std::string version;
    std::vector<std::string> starts;
};

class Texts {
public:
    Texts& add(const std::string& text) {
        m_all.push_back(text);
        return *this;
    }
    Texts& trg(const std::string& name, const std::string& head, bool ifNotExists = false) {
        return add(std::string("CREATE TRIGGER ") + (ifNotExists ? "IF NOT EXISTS " : "") + "[" + name + "] " + head +
                   " FOR EACH ROW BEGIN ");
    }
    Texts& rep(const std::string& name, const std::string& head, bool ifNotExists = false) {
        add("DROP TRIGGER IF EXISTS [" + name + "]");
        return trg(name, head, ifNotExists);
    }
    Texts& ndx(const std::string& name, const std::string& table, const std::string& columns, bool unique = false) {
        return add(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS [" + name + "] ON [" +
                   table + "] (" + columns + ")");
    }
    Texts& col(const std::string& table, const std::string& column) {
        return add("ALTER TABLE [" + table + "] ADD COLUMN " + column);
    }
    std::vector<std::string> done() { return std::move(m_all); }

private:
    std::vector<std::string> m_all;
};

std::vector<Expected> AllSteps() {
    std::vector<Expected> e;
    e.push_back({"1.705.705", Texts()
                                  .add("DROP INDEX IF EXISTS [ndx_tblCrdGnssRaw_fkeyRoverStation]")
                                  .ndx("ndx_tblCrdGnssRaw_fkeyRoverStation", "tblCrdGnssRaw", "[fkeyRoverStation]")
                                  .done()});
    e.push_back({"1.706.707", Texts()
                                  .col("tblCodeAttrDef", "[LastVal] TEXT(80)")
                                  .trg("custom_on_insert_tblCodeAttrVal_update_tblCodeAttrDef",
                                       "AFTER INSERT ON [tblCodeAttrVal]", true)
                                  .done()});
    e.push_back({"1.706.708", Texts()
                                  .col("tblCodeDefs", "[CodeType] INTEGER NOT NULL DEFAULT 0")
                                  .col("tblCodeDefs", "[AttribPrompt] INTEGER")
                                  .col("tblCodeDefs", "[FillColor] INTEGER")
                                  .col("tblCodeDefs", "[FillStyle] INTEGER")
                                  .col("tblCodeDefs", "[Transparency] INTEGER")
                                  .col("tblLayers", "[FillColor] INTEGER")
                                  .col("tblLayers", "[FillStyle] INTEGER")
                                  .col("tblLayers", "[Transparency] INTEGER")
                                  .col("tblLinePlotAttrs", "[MarkColor] INTEGER")
                                  .col("tblLinePlotAttrs", "[MarkStyleIndex] INTEGER")
                                  .col("tblLinePlotAttrs", "[FillColor] INTEGER")
                                  .col("tblLinePlotAttrs", "[FillStyle] INTEGER")
                                  .col("tblLinePlotAttrs", "[Transparency] INTEGER")
                                  .col("tblLineProps", "[isArea] INTEGER NOT NULL DEFAULT 0")
                                  .done()});
    e.push_back({"1.706.709", Texts()
                                  .ndx("ndx_tblStations_fkeySoPoint", "tblStations", "[fkeySoPoint]")
                                  .add("DROP TRIGGER IF EXISTS [on_update_field_tblSetOfPtsPoints_fkeySoPoint]")
                                  .trg("on_update_fk_tblSetOfPtsPoints_fkeySoPoint",
                                       "BEFORE UPDATE OF [fkeySoPoint] ON [tblSetOfPtsPoints]", true)
                                  .done()});
    e.push_back({"1.707.710",
                 Texts()
                     .add("DROP TRIGGER IF EXISTS [on_update_tblSWActivity]")
                     .add("DROP TRIGGER IF EXISTS [on_delete_from_tblSWActivity]")
                     .add("DROP TABLE IF EXISTS [tblSWActivity]")
                     .add("CREATE TABLE [tblSWActivity] ([swid] INTEGER PRIMARY KEY AUTOINCREMENT, [application] "
                          "TEXT(255) NOT NULL DEFAULT '', [moduleversion] TEXT(255) NOT NULL DEFAULT '', [opendate] "
                          "TEXT(50) NOT NULL DEFAULT '')")
                     .trg("on_delete_from_tblSWActivity", "BEFORE DELETE ON [tblSWActivity]")
                     .trg("on_update_tblSWActivity", "BEFORE UPDATE ON [tblSWActivity]")
                     .done()});
    e.push_back(
        {"1.708.711",
         Texts()
             .add("DROP TABLE IF EXISTS [tblRoadString2Alnt]")
             .add("DROP TABLE IF EXISTS [tblRoadStrings]")
             .add("DROP TABLE IF EXISTS [tblRoadStringSet]")
             .add("DROP VIEW IF EXISTS [vuRoadStrings]")
             .add("CREATE TABLE IF NOT EXISTS [tblRoadStringSet] ([keyRoadStringSet] INTEGER PRIMARY KEY "
                  "AUTOINCREMENT, [Name] TEXT(40) collate nocase not null DEFAULT '')")
             .add("CREATE TABLE IF NOT EXISTS [tblRoadStrings] ([keyRoadString] INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "[Name] TEXT(40) collate nocase not null DEFAULT '', [fkeyRoadStringSet] INTEGER not null DEFAULT 0, "
                  "[Ordering] REAL not null DEFAULT 100, foreign key(fkeyRoadStringSet) references "
                  "tblRoadStringSet(keyRoadStringSet) on update cascade on delete cascade)")
             .add("CREATE TABLE IF NOT EXISTS [tblRoadString2Alnt] ([fkeyRoadString] INTEGER not null DEFAULT 0, "
                  "[fkeyHal] INTEGER not null DEFAULT 0, [fkeyVal] INTEGER not null DEFAULT 0, primary "
                  "key(fkeyRoadString ASC, fkeyHal ASC, fkeyVal ASC), foreign key(fkeyHal) references "
                  "tblLineAlntHals(keyHal) on delete cascade on update cascade, foreign key(fkeyVal) references "
                  "tblLineAlntVals(keyVal) on delete cascade on update restrict, foreign key(fkeyRoadString) "
                  "references tblRoadStrings(keyRoadString) on delete cascade on update cascade)")
             .col("tblLineAlntRoads", "[fkeyRdStringSet] INTEGER REFERENCES tblRoadStringSet(keyRoadStringSet)")
             .col("tblLineAlntRoads", "[CorridorLeftOffset] REAL")
             .col("tblLineAlntRoads", "[CorridorRightOffset] REAL")
             .add("CREATE VIEW IF NOT EXISTS [vuRoadStrings] AS SELECT SSet.[keyRoadStringSet] AS [StringSetID], "
                  "SSet.[Name] AS [StringSetName], S.[keyRoadString] AS [StringID], S.[Name] AS [StringName], "
                  "S.[Ordering] AS [StringOrdering], A.[fkeyHal] AS [StringHal], A.[fkeyVal] AS [StringVal] FROM "
                  "[tblRoadStringSet] AS SSet LEFT OUTER JOIN [tblRoadStrings] AS S ON SSet.[keyRoadStringSet] = "
                  "S.[fkeyRoadStringSet] LEFT OUTER JOIN [tblRoadString2Alnt] AS A ON S.[keyRoadString] = "
                  "A.[fkeyRoadString]")
             .ndx("ndx_tblVersionHistory_Major_Medium_Minor", "tblVersionHistory", "[Major], [Medium], [Minor]", true)
             .ndx("ndx_tblLineAlntRoads_StringSet", "tblLineAlntRoads", "[fkeyRdStringSet]")
             .ndx("ndx_tblRoadStringSet_Name", "tblRoadStringSet", "[Name] ASC", true)
             .ndx("ndx_tblRoadStrings_Name", "tblRoadStrings", "[fkeyRoadStringSet] ASC, [Name] ASC", true)
             .ndx("ndx_tblRoadStrings_Ordering", "tblRoadStrings", "[fkeyRoadStringSet] ASC, [Ordering] ASC", true)
             .ndx("ndx_tblRoadStrings_StringSet", "tblRoadStrings", "[fkeyRoadStringSet] ASC")
             .ndx("ndx_tblRoadString2Alnt_Hal", "tblRoadString2Alnt", "[fkeyHal] ASC")
             .ndx("ndx_tblRoadString2Alnt_Val", "tblRoadString2Alnt", "[fkeyVal] ASC")
             .ndx("ndx_tblRoadString2Alnt_String", "tblRoadString2Alnt", "[fkeyRoadString] ASC")
             .rep("on_update_tblVersionHistory", "BEFORE UPDATE ON [tblVersionHistory]")
             .rep("on_delete_from_tblVersionHistory", "BEFORE DELETE ON [tblVersionHistory]")
             .rep("on_update_fk_tblLineAlntRoads_fkeyRdStringSet",
                  "BEFORE UPDATE OF [fkeyRdStringSet] ON [tblLineAlntRoads]")
             .rep("on_delete_key_forbide_tblLineAlntHals_tblRoadString2Alnt_fkeyHal",
                  "BEFORE DELETE ON [tblLineAlntHals]")
             .rep("on_delete_key_forbide_tblLineAlntVals_tblRoadString2Alnt_fkeyVal",
                  "BEFORE DELETE ON [tblLineAlntVals]")
             .rep("trg_BU_tblRoadStringSet", "BEFORE UPDATE ON [tblRoadStringSet]")
             .rep("trg_BD_tblRoadStringSet", "BEFORE DELETE ON [tblRoadStringSet]")
             .rep("trg_BU_tblRoadStrings", "BEFORE UPDATE ON [tblRoadStrings]")
             .rep("trg_BI_tblRoadStrings", "BEFORE INSERT ON [tblRoadStrings]")
             .rep("trg_BD_tblRoadStrings", "BEFORE DELETE ON [tblRoadStrings]")
             .rep("trg_BU_tblRoadString2Alnt", "BEFORE UPDATE ON [tblRoadString2Alnt]")
             .rep("trg_BI_tblRoadString2Alnt", "BEFORE INSERT ON [tblRoadString2Alnt]")
             .done()});
    e.push_back({"1.708.712", Texts()
                                  .rep("on_insert_into_tblVersionHistory", "BEFORE INSERT ON [tblVersionHistory]")
                                  .add("DROP VIEW IF EXISTS [vuVersionHistory]")
                                  .add("CREATE VIEW IF NOT EXISTS [vuVersionHistory] AS SELECT [keyVersionHistory], "
                                       "[Major], [Medium], [Minor] FROM [tblVersionHistory] ORDER BY [Major] DESC, "
                                       "[Medium] DESC, [Minor] DESC LIMIT 1")
                                  .done()});
    e.push_back({"1.708.713", {}});
    e.push_back(
        {"1.708.714",
         Texts()
             .add("DROP TABLE IF EXISTS [tblXSectTplatesOffsets_NEW]")
             .add(
                 "CREATE TABLE [tblXSectTplatesOffsets_NEW] ([keyRdTplatePt] INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "[fkeyRdTplate] INTEGER not null DEFAULT 0 REFERENCES tblXSectTplates(keyRdTplate) ON DELETE CASCADE "
                 "ON UPDATE CASCADE, [Name] TEXT(80) collate nocase, [HOffset] REAL not null DEFAULT 0, [VOffset] REAL "
                 "not null DEFAULT 0, [OrderOnTheOffset] REAL not null DEFAULT 0, [RepresentationType] INTEGER not "
                 "null DEFAULT 0)")
             .add("INSERT INTO [tblXSectTplatesOffsets_NEW] ")
             .add("DROP TRIGGER IF EXISTS [on_delete_key_forbide_tblCodeDefs_tblXSectTplatesOffsets_fkeyCodeDef]")
             .add("DROP TABLE IF EXISTS [tblXSectTplatesOffsets]")
             .add("ALTER TABLE [tblXSectTplatesOffsets_NEW] RENAME TO [tblXSectTplatesOffsets]")
             .ndx("ndx_tblXSectTplatesOffsets_fkeyRdTplate_Name", "tblXSectTplatesOffsets", "[fkeyRdTplate], [Name]")
             .trg("on_update_fk_tblXSectTplatesOffsets_fkeyRdTplate",
                  "BEFORE UPDATE OF [fkeyRdTplate] ON [tblXSectTplatesOffsets]")
             .done()});
    e.push_back({"1.708.716", Texts()
                                  .col("tblCrdCalibrations",
                                       "[fkeyOrigDataset] INTEGER REFERENCES tblDatasets(keyDataset) ON UPDATE CASCADE")
                                  .trg("on_update_fk_tblCrdCalibrations_fkeyOrigDataset",
                                       "BEFORE UPDATE OF [fkeyOrigDataset] ON [tblCrdCalibrations]")
                                  .done()});
    e.push_back(
        {"8.1.1",
         Texts()
             .add("DROP TABLE IF EXISTS [tblStkRepCfg]")
             .add("DROP TABLE IF EXISTS [tblStkRepCfgFmt]")
             .add("DROP TABLE IF EXISTS [tblStkReports]")
             .add("DROP TABLE IF EXISTS [tblStkRepCData]")
             .add("DROP TABLE IF EXISTS [tblStkRepSData]")
             .add("CREATE TABLE IF NOT EXISTS [tblStkRepCfg] ([keyCfgID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "[ReportType] INTEGER not null DEFAULT 0, [Name] TEXT(54) collate nocase not null DEFAULT '')")
             .add("CREATE TABLE IF NOT EXISTS [tblStkRepCfgFmt] ([ItemID] INTEGER not null DEFAULT 0, [fkeyCfgID] "
                  "INTEGER not null DEFAULT 0, [Name] TEXT(54) collate nocase not null DEFAULT '', [Header] TEXT(100) "
                  "collate nocase not null DEFAULT '', [IsOn] INTEGER not null DEFAULT 1 check( IsOn in (0,1) ), "
                  "[Ordering] INTEGER not null DEFAULT 0, primary key(ItemID ASC, fkeyCfgID ASC), foreign "
                  "key(fkeyCfgID) references tblStkRepCfg(keyCfgID) on update restrict on delete cascade)")
             .add("CREATE TABLE IF NOT EXISTS [tblStkReports] ([keyReportID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "[fkeyCfgID] INTEGER not null DEFAULT 0, [fkeyReportType] INTEGER not null DEFAULT 0, [Name] "
                  "TEXT(54) collate nocase not null DEFAULT '', [IsCurrent] INTEGER check( IsCurrent is null or "
                  "IsCurrent = 1 ), [Reference] INTEGER, foreign key(fkeyCfgID,fkeyReportType) references "
                  "tblStkRepCfg(keyCfgID,ReportType) on update restrict on delete cascade)")
             .add("CREATE TABLE IF NOT EXISTS [tblStkRepCData] ([keyDataID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "[fkeyReportID] INTEGER not null DEFAULT 0, [Data] BLOB not null, [Time] TEXT(50) collate s2date not "
                  "null DEFAULT '' check( 1 = Check_S2DATE(Time) ), foreign key(fkeyReportID) references "
                  "tblStkReports(keyReportID) on update restrict on delete cascade)")
             .ndx("ndx_tblStkRepCfg_keyCfgID_ReportType", "tblStkRepCfg", "[keyCfgID] ASC, [ReportType] ASC", true)
             .ndx("ndx_tblStkRepCfg_Name", "tblStkRepCfg", "[Name] ASC", true)
             .ndx("ndx_tblStkRepCfgFmt_Orgering_fkeyCfgID", "tblStkRepCfgFmt", "[fkeyCfgID] ASC, [Ordering] ASC", true)
             .ndx("ndx_tblStkRepCfgFmt_Name_fkeyCfgID", "tblStkRepCfgFmt", "[fkeyCfgID] ASC, [Name] ASC", true)
             .ndx("ndx_tblStkReports_Name", "tblStkReports", "[Name] ASC", true)
             .ndx("ndx_tblStkReports_IsCurrent_fkeyReportType", "tblStkReports",
                  "[IsCurrent] ASC, [fkeyReportType] ASC", true)
             .rep("trg_BU_tblStkRepCfg", "BEFORE UPDATE ON [tblStkRepCfg]")
             .rep("trg_BD_tblStkRepCfg", "BEFORE DELETE ON [tblStkRepCfg]")
             .rep("trg_BU_tblStkRepCfgFmt", "BEFORE UPDATE ON [tblStkRepCfgFmt]")
             .rep("trg_BI_tblStkRepCfgFmt", "BEFORE INSERT ON [tblStkRepCfgFmt]")
             .rep("trg_BU_tblStkReports", "BEFORE UPDATE ON [tblStkReports]")
             .rep("trg_BI_tblStkReports", "BEFORE INSERT ON [tblStkReports]")
             .rep("trg_BD_tblStkReports", "BEFORE DELETE ON [tblStkReports]")
             .rep("trg_BU_tblStkRepCData", "BEFORE UPDATE ON [tblStkRepCData]")
             .rep("trg_BI_tblStkRepCData", "BEFORE INSERT ON [tblStkRepCData]")
             .done()});
    e.push_back({"8.1.2", Texts()
                              .add("DROP INDEX IF EXISTS [ndx_tblStkReports_Name]")
                              .ndx("ndx_tblStkReports_Name_fkeyReportType", "tblStkReports",
                                   "[Name] ASC, [fkeyReportType] ASC", true)
                              .rep("trg_BU_tblStkReports", "BEFORE UPDATE ON [tblStkReports]")
                              .done()});
    e.push_back({"8.1.3", Texts()
                              .rep("trg_BU_tblStkReports", "BEFORE UPDATE ON [tblStkReports]")
                              .rep("trg_BU_tblStkReports_CheckFieldsChanges", "BEFORE UPDATE ON [tblStkReports]", true)
                              .done()});
    e.push_back({"8.1.4", Texts()
                              .add("UPDATE [tblCodeAttrVal] SET [textValue] = IFNULL(ExecScalar('select defVal from "
                                   "tblCodeAttrDef where keyCodeAttrDef = ?', [fkeyAttrDef]), '0') WHERE "
                                   "md5([fkeyAttrDef], [fkeyPoint]) IN ")
                              .rep("custom_on_update_tblCodeAttrDef", "AFTER UPDATE ON [tblCodeAttrDef]")
                              .rep("custom_on_update_tblCodeAttrVal", "AFTER UPDATE ON [tblCodeAttrVal]")
                              .done()});
    e.push_back(
        {"8.2.1",
         Texts()
             .add("DROP TABLE IF EXISTS [tblResectionOpts]")
             .add("CREATE TABLE IF NOT EXISTS [tblResectionOpts] ([keyResectionOpts] INTEGER PRIMARY KEY not null "
                  "DEFAULT 0, [ResectionMethod] INTEGER not null DEFAULT 0, [DistanceAccuracy] REAL not null DEFAULT "
                  "0, [DistancePPM] REAL not null DEFAULT 0, [HorizontalAngleAccuracy] REAL not null DEFAULT 0, "
                  "[VerticalAngleAccuracy] REAL not null DEFAULT 0)")
             .col("tblTsOccups",
                  "[fkeyResectionOpts] INTEGER CHECK( fkeyResectionOpts is null or fkeyResectionOpts = "
                  "fkeyCrdRawMeas ) REFERENCES tblResectionOpts(keyResectionOpts) on delete cascade on "
                  "update restrict")
             .add("SELECT Batch_Exec((SELECT group_concat(replace('drop trigger if exists [@1]', '@1', [name]), '; ') "
                  "FROM [sqlite_master] WHERE [type] = 'trigger' AND lower([tbl_name]) = lower('tblTsOccups')))")
             .rep("trg_BU_tblResectionOpts", "BEFORE UPDATE ON [tblResectionOpts]")
             .rep("trg_BD_tblResectionOpts", "BEFORE DELETE ON [tblResectionOpts]")
             .rep("trg_BU_tblTsOccups", "BEFORE UPDATE ON [tblTsOccups]")
             .rep("trg_BI_tblTsOccups", "BEFORE INSERT ON [tblTsOccups]")
             .rep("trg_BD_tblTsOccups", "BEFORE DELETE ON [tblTsOccups]")
             .done()});
    e.push_back({"8.2.2", Texts()
                              .add("DROP TABLE IF EXISTS [tblStkRepRData]")
                              .add("CREATE TABLE IF NOT EXISTS [tblStkRepRData] ([keyRefDataID] INTEGER PRIMARY KEY "
                                   "AUTOINCREMENT, [fkeyDataID] INTEGER not null DEFAULT 0, [RefData] BLOB not null, "
                                   "foreign key(fkeyDataID) references tblStkRepCData(keyDataID) on delete cascade on "
                                   "update restrict)")
                              .rep("trg_BD_tblStkRepCData", "BEFORE DELETE ON [tblStkRepCData]")
                              .rep("trg_BU_tblStkRepRData", "BEFORE UPDATE ON [tblStkRepRData]")
                              .rep("trg_BI_tblStkRepRData", "BEFORE INSERT ON [tblStkRepRData]")
                              .done()});
    e.push_back({"8.2.3", Texts()
                              .add("DROP INDEX IF EXISTS [ndx_tblStkRepCfg_Name]")
                              .add("DROP INDEX IF EXISTS [ndx_tblStkRepCfg_ReportType_Name]")
                              .add("CREATE UNIQUE INDEX [ndx_tblStkRepCfg_ReportType_Name] ON [tblStkRepCfg] "
                                   "([ReportType] ASC, [Name] ASC)")
                              .done()});
    e.push_back(
        {"8.2.4", Texts()
                      .rep("custom_on_update_tblCodeAttrDef", "AFTER UPDATE ON [tblCodeAttrDef]")
                      .rep("custom_on_insert_tblCodeAttrDef", "AFTER INSERT ON [tblCodeAttrDef]")
                      .add("DROP TRIGGER IF EXISTS [custom_on_insert_tblCodeAttrVal_update_tblCodeAttrDef]")
                      .rep("custom_on_insert_tblCodeAttrVal", "AFTER INSERT ON [tblCodeAttrVal]")
                      .rep("custom_on_update_tblCodeAttrVal", "AFTER UPDATE ON [tblCodeAttrVal]")
                      .add("UPDATE [tblCodeAttrDef] SET [defVal] = (SELECT M.[MenuItem] FROM ")
                      .add("UPDATE [tblCodeAttrDef] SET [defVal] = (SELECT M.[MenuItem] FROM ")
                      .add("UPDATE [tblCodeAttrDef] SET [defVal] = CASE [typeOfVal] WHEN 1 THEN '-' WHEN 2 "
                           "THEN '0' WHEN 3 THEN '0' WHEN 4 THEN '2010-06-30 00:00:00' WHEN 5 THEN 'False' WHEN "
                           "6 THEN '0' WHEN 7 THEN '0' WHEN 8 THEN '-' WHEN 9 THEN '-' END ")
                      .add("UPDATE [tblCodeAttrDef] SET [defVal] = CASE WHEN [typeOfVal] = 4 ")
                      .add("UPDATE [tblCodeAttrVal] SET [textValue] = (SELECT D.[defVal] FROM ")
                      .add("UPDATE [tblCodeAttrVal] SET [textValue] = (SELECT D.[defVal] FROM ")
                      .done()});
    e.push_back({"8.2.5", {}});
    Texts indexes;
    for (const std::string& name : ForeignKeyIndexes()) {
        // "ndx_<table>_<column>[_<column>]"; table names hold no underscore
        const size_t tableEnd = name.find('_', 4);
        const std::string table = name.substr(4, tableEnd - 4);
        std::string cols, rest = name.substr(tableEnd + 1);
        for (size_t us; (us = rest.find('_')) != std::string::npos; rest = rest.substr(us + 1))
            cols += "[" + rest.substr(0, us) + "], ";
        cols += "[" + rest + "]";
        indexes.ndx(name, table, cols, rest == "fkeyCrdRawMeas");
    }
    e.push_back({"8.2.6", indexes.done()});
    e.push_back(
        {"8.2.7",
         Texts().rep("trg_BU_tblStkReports_CheckFieldsChanges", "BEFORE UPDATE ON [tblStkReports]", true).done()});
    e.push_back({"8.2.8", Texts()
                              .add("UPDATE [tblLineAlntRoads] SET [Name] = [Name] || CAST([keyAlignment] AS TEXT) ")
                              .ndx("ndx_tblLineAlntRoads_Name", "tblLineAlntRoads", "[Name] collate nocase", true)
                              .done()});
    e.push_back({"8.2.9", Texts()
                              .add("UPDATE [tblLineAlntHals] SET [Name] = 'Hal' || CAST([keyHal] AS TEXT) ")
                              .add("UPDATE [tblLineAlntVals] SET [Name] = 'Val' || CAST([keyVal] AS TEXT) ")
                              .add("UPDATE [tblLineAlntXsSf] SET [Name] = 'XsSf' || CAST([keyXsSf] AS TEXT) ")
                              .ndx("ndx_tblLineAlntHals_Name", "tblLineAlntHals", "[Name] collate nocase", true)
                              .ndx("ndx_tblLineAlntVals_Name", "tblLineAlntVals", "[Name] collate nocase", true)
                              .ndx("ndx_tblLineAlntXsSf_Name", "tblLineAlntXsSf", "[Name] collate nocase", true)
                              .done()});
    e.push_back({"8.2.10",
                 {"UPDATE [tblDatasets] SET [DatumId] = 'S_JTSK05' WHERE [ProjectionId] IN "
                  "('Czechia-Krovak', 'Czechia-CZECH_SW')"}});
    return e;
}

TEST(JobStepText, EveryStatementOfTheEarlyStepsIsWrittenAsTheStepSays) {
    const std::vector<Expected> expected = AllSteps();
    const auto& steps = JobUpgradeSteps();
    ASSERT_EQ(expected.size(), 24u);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].version);
        const UpgradeStep& step = steps[i];
        EXPECT_EQ(V(step.version), expected[i].version);
        ASSERT_EQ(step.scripts.size(), expected[i].starts.size());
        for (size_t k = 0; k < step.scripts.size(); ++k) {
            const std::string& text = step.scripts[k].text;
            const std::string& want = expected[i].starts[k];
            const bool trigger = want.rfind("CREATE TRIGGER", 0) == 0;
            const bool whole = !trigger && want.back() != ' ';
            if (whole) {
                EXPECT_EQ(text, want + ";") << "statement " << k + 1;
            } else {
                EXPECT_EQ(text.substr(0, want.size()), want) << "statement " << k + 1;
            }
            if (trigger) {
                EXPECT_EQ(text.substr(text.size() - 6), "; END;") << "statement " << k + 1;
            }
            EXPECT_EQ(step.scripts[k].checked, text.rfind("SELECT Batch_Exec", 0) == 0);
        }
    }
    EXPECT_EQ(steps[7].conversion, &RebuildSoPointsTable);
    EXPECT_EQ(steps[18].conversion, &RebuildStkRepCDataTable);
}

} // namespace
