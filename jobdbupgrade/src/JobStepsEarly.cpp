// Job steps of schema versions 1 and 8 (1.705.705 to 8.2.10).
#include "UpgradeDriver.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/select_cursor.h"

using zul_text::CZulString;

namespace zul_upgrade {

namespace {
constexpr const char* kSource = "job_vu_funcs";

using K = ObjectKind;

Statement Ndx(const std::string& table, const std::string& column) {
    return Index("ndx_" + table + "_" + column, table, {{column, ""}}, false);
}

// "the definition D of the new attribute value has ..."
std::string DefinitionHas(const std::string& condition) {
    return "EXISTS (SELECT 1 FROM [tblCodeAttrDef] AS D WHERE D.[keyCodeAttrDef] = new.[fkeyAttrDef] AND " + condition +
           ")";
}
std::string NotMenuItem(const std::string& def, const std::string& value) {
    return "NOT EXISTS (SELECT 1 FROM [tblCodeAttrMenuLists] AS M WHERE M.[fkeyAttrDef] = " + def +
           " AND M.[MenuItem] = " + value + ")";
}
const std::string kLastValFromNew =
    "UPDATE [tblCodeAttrDef] SET [LastVal] = new.[textValue] WHERE [keyCodeAttrDef] = new.[fkeyAttrDef]";

// ---- 1.705.705 to 1.708.716 ----

Statements S1_705_705() {
    return {DropIfExists(K::Index, "ndx_tblCrdGnssRaw_fkeyRoverStation"), Ndx("tblCrdGnssRaw", "fkeyRoverStation")};
}

Statements S1_706_707() {
    Statements s{Add("tblCodeAttrDef", "LastVal", "TEXT(80)")};
    s.push_back(Trigger("custom_on_insert_tblCodeAttrVal_update_tblCodeAttrDef", Timing::After, Event::Insert,
                        "tblCodeAttrVal", {Action{kLastValFromNew}}, true));
    return s;
}

Statements S1_706_708() {
    return {Add("tblCodeDefs", "CodeType", "INTEGER NOT NULL DEFAULT 0"),
            Add("tblCodeDefs", "AttribPrompt", "INTEGER"),
            Add("tblCodeDefs", "FillColor", "INTEGER"),
            Add("tblCodeDefs", "FillStyle", "INTEGER"),
            Add("tblCodeDefs", "Transparency", "INTEGER"),
            Add("tblLayers", "FillColor", "INTEGER"),
            Add("tblLayers", "FillStyle", "INTEGER"),
            Add("tblLayers", "Transparency", "INTEGER"),
            Add("tblLinePlotAttrs", "MarkColor", "INTEGER"),
            Add("tblLinePlotAttrs", "MarkStyleIndex", "INTEGER"),
            Add("tblLinePlotAttrs", "FillColor", "INTEGER"),
            Add("tblLinePlotAttrs", "FillStyle", "INTEGER"),
            Add("tblLinePlotAttrs", "Transparency", "INTEGER"),
            Add("tblLineProps", "isArea", "INTEGER NOT NULL DEFAULT 0")};
}

Statements S1_706_709() {
    Statements s{Ndx("tblStations", "fkeySoPoint"),
                 DropIfExists(K::Trigger, "on_update_field_tblSetOfPtsPoints_fkeySoPoint")};
    s.push_back(OnUpdateFk("tblSetOfPtsPoints", "fkeySoPoint", "tblSoPoints", "keySoPoint", false, true));
    return s;
}

Statements S1_707_710() {
    Statements s{DropIfExists(K::Trigger, "on_update_tblSWActivity"),
                 DropIfExists(K::Trigger, "on_delete_from_tblSWActivity"), DropIfExists(K::Table, "tblSWActivity")};
    s.push_back(CreateTable{"tblSWActivity",
                            {{"swid", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"application", "TEXT(255) NOT NULL DEFAULT ''"},
                             {"moduleversion", "TEXT(255) NOT NULL DEFAULT ''"},
                             {"opendate", "TEXT(50) NOT NULL DEFAULT ''"}},
                            {}});
    s.push_back(OnDeleteForbidden("tblSWActivity"));
    s.push_back(OnUpdateForbidden("tblSWActivity"));
    return s;
}

Statements S1_708_711() {
    Statements s{DropIfExists(K::Table, "tblRoadString2Alnt"), DropIfExists(K::Table, "tblRoadStrings"),
                 DropIfExists(K::Table, "tblRoadStringSet"), DropIfExists(K::View, "vuRoadStrings")};
    s.push_back(CreateTable{"tblRoadStringSet",
                            {{"keyRoadStringSet", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"Name", "TEXT(40) collate nocase not null DEFAULT ''"}},
                            {},
                            true});
    s.push_back(CreateTable{"tblRoadStrings",
                            {{"keyRoadString", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"Name", "TEXT(40) collate nocase not null DEFAULT ''"},
                             {"fkeyRoadStringSet", "INTEGER not null DEFAULT 0"},
                             {"Ordering", "REAL not null DEFAULT 100"}},
                            {"foreign key(fkeyRoadStringSet) references tblRoadStringSet(keyRoadStringSet) on update "
                             "cascade on delete cascade"},
                            true});
    s.push_back(CreateTable{
        "tblRoadString2Alnt",
        {{"fkeyRoadString", "INTEGER not null DEFAULT 0"},
         {"fkeyHal", "INTEGER not null DEFAULT 0"},
         {"fkeyVal", "INTEGER not null DEFAULT 0"}},
        {"primary key(fkeyRoadString ASC, fkeyHal ASC, fkeyVal ASC)",
         "foreign key(fkeyHal) references tblLineAlntHals(keyHal) on delete cascade on update cascade",
         "foreign key(fkeyVal) references tblLineAlntVals(keyVal) on delete cascade on update restrict",
         "foreign key(fkeyRoadString) references tblRoadStrings(keyRoadString) on delete cascade on update cascade"},
        true});
    s.push_back(Add("tblLineAlntRoads", "fkeyRdStringSet", "INTEGER REFERENCES tblRoadStringSet(keyRoadStringSet)"));
    s.push_back(Add("tblLineAlntRoads", "CorridorLeftOffset", "REAL"));
    s.push_back(Add("tblLineAlntRoads", "CorridorRightOffset", "REAL"));
    s.push_back(CreateView{
        "vuRoadStrings",
        "SELECT SSet.[keyRoadStringSet] AS [StringSetID], SSet.[Name] AS [StringSetName], S.[keyRoadString] AS "
        "[StringID], S.[Name] AS [StringName], S.[Ordering] AS [StringOrdering], A.[fkeyHal] AS [StringHal], "
        "A.[fkeyVal] AS [StringVal] FROM [tblRoadStringSet] AS SSet LEFT OUTER JOIN [tblRoadStrings] AS S ON "
        "SSet.[keyRoadStringSet] = S.[fkeyRoadStringSet] LEFT OUTER JOIN [tblRoadString2Alnt] AS A ON "
        "S.[keyRoadString] = A.[fkeyRoadString]",
        true});
    s.push_back(Index("ndx_tblVersionHistory_Major_Medium_Minor", "tblVersionHistory",
                      {{"Major", ""}, {"Medium", ""}, {"Minor", ""}}, true));
    s.push_back(Index("ndx_tblLineAlntRoads_StringSet", "tblLineAlntRoads", {{"fkeyRdStringSet", ""}}, false));
    s.push_back(Index("ndx_tblRoadStringSet_Name", "tblRoadStringSet", {{"Name", "ASC"}}, true));
    s.push_back(
        Index("ndx_tblRoadStrings_Name", "tblRoadStrings", {{"fkeyRoadStringSet", "ASC"}, {"Name", "ASC"}}, true));
    s.push_back(Index("ndx_tblRoadStrings_Ordering", "tblRoadStrings",
                      {{"fkeyRoadStringSet", "ASC"}, {"Ordering", "ASC"}}, true));
    s.push_back(Index("ndx_tblRoadStrings_StringSet", "tblRoadStrings", {{"fkeyRoadStringSet", "ASC"}}, false));
    s.push_back(Index("ndx_tblRoadString2Alnt_Hal", "tblRoadString2Alnt", {{"fkeyHal", "ASC"}}, false));
    s.push_back(Index("ndx_tblRoadString2Alnt_Val", "tblRoadString2Alnt", {{"fkeyVal", "ASC"}}, false));
    s.push_back(Index("ndx_tblRoadString2Alnt_String", "tblRoadString2Alnt", {{"fkeyRoadString", "ASC"}}, false));
    Replace(s, OnUpdateForbidden("tblVersionHistory"));
    Replace(s, OnDeleteForbidden("tblVersionHistory"));
    Replace(s, OnUpdateFk("tblLineAlntRoads", "fkeyRdStringSet", "tblRoadStringSet", "keyRoadStringSet", true));
    Replace(s, OnDeleteKeyForbide("tblLineAlntHals", "keyHal", "tblRoadString2Alnt", "fkeyHal"));
    Replace(s, OnDeleteKeyForbide("tblLineAlntVals", "keyVal", "tblRoadString2Alnt", "fkeyVal"));
    Replace(s, TrgBU("tblRoadStringSet",
                     {Fixed{{"keyRoadStringSet"}, Form::C},
                      ChildNullOnNull{"tblRoadStrings", {"fkeyRoadStringSet"}, {"keyRoadStringSet"}},
                      ChildCascade{"tblRoadStrings", {"fkeyRoadStringSet"}, {"keyRoadStringSet"}},
                      ChildRestrict{"tblLineAlntRoads", {"fkeyRdStringSet"}, {"keyRoadStringSet"}, Form::F}}));
    Replace(s, TrgBD("tblRoadStringSet",
                     {ChildCascade{"tblRoadStrings", {"fkeyRoadStringSet"}, {"keyRoadStringSet"}},
                      ChildRestrict{"tblLineAlntRoads", {"fkeyRdStringSet"}, {"keyRoadStringSet"}, Form::G}}));
    const Parent toSet{{"fkeyRoadStringSet"}, "tblRoadStringSet", {"keyRoadStringSet"}, Form::A};
    Replace(s, TrgBU("tblRoadStrings", {Fixed{{"keyRoadString"}, Form::C}, toSet,
                                        ChildCascade{"tblRoadString2Alnt", {"fkeyRoadString"}, {"keyRoadString"}},
                                        ChildNullOnNull{"tblRoadString2Alnt", {"fkeyRoadString"}, {"keyRoadString"}}}));
    Replace(s, TrgBI("tblRoadStrings", {toSet}));
    Replace(s, TrgBD("tblRoadStrings", {ChildCascade{"tblRoadString2Alnt", {"fkeyRoadString"}, {"keyRoadString"}}}));
    const std::vector<Clause> toAlignments{Parent{{"fkeyHal"}, "tblLineAlntHals", {"keyHal"}, Form::A},
                                           Parent{{"fkeyVal"}, "tblLineAlntVals", {"keyVal"}, Form::A},
                                           Parent{{"fkeyRoadString"}, "tblRoadStrings", {"keyRoadString"}, Form::A}};
    Replace(s, TrgBU("tblRoadString2Alnt", toAlignments));
    Replace(s, TrgBI("tblRoadString2Alnt", toAlignments));
    return s;
}

Statements S1_708_712() {
    Statements s;
    Replace(s, VersionInsertGuard(false));
    s.push_back(DropIfExists(K::View, "vuVersionHistory"));
    s.push_back(VersionHistoryView(true));
    return s;
}

Statements S1_708_714() {
    Statements s{DropIfExists(K::Table, "tblXSectTplatesOffsets_NEW")};
    s.push_back(CreateTable{"tblXSectTplatesOffsets_NEW",
                            {{"keyRdTplatePt", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyRdTplate",
                              "INTEGER not null DEFAULT 0 REFERENCES tblXSectTplates(keyRdTplate) ON DELETE CASCADE ON "
                              "UPDATE CASCADE"},
                             {"Name", "TEXT(80) collate nocase"},
                             {"HOffset", "REAL not null DEFAULT 0"},
                             {"VOffset", "REAL not null DEFAULT 0"},
                             {"OrderOnTheOffset", "REAL not null DEFAULT 0"},
                             {"RepresentationType", "INTEGER not null DEFAULT 0"}},
                            {}});
    s.push_back(
        RawSql{"INSERT INTO [tblXSectTplatesOffsets_NEW] ([keyRdTplatePt], [fkeyRdTplate], [Name], [HOffset], "
               "[VOffset], [OrderOnTheOffset], [RepresentationType]) SELECT X.[keyRdTplatePt], X.[fkeyRdTplate], "
               "C.[nameCode], X.[HOffset], X.[VOffset], X.[OrderOnTheOffset], X.[RepresentationType] FROM "
               "[tblXSectTplatesOffsets] AS X LEFT OUTER JOIN [tblCodeDefs] AS C ON C.[keyCodeDef] = "
               "X.[fkeyCodeDef]"});
    s.push_back(DropIfExists(K::Trigger, "on_delete_key_forbide_tblCodeDefs_tblXSectTplatesOffsets_fkeyCodeDef"));
    s.push_back(DropIfExists(K::Table, "tblXSectTplatesOffsets"));
    s.push_back(RenameTable{"tblXSectTplatesOffsets_NEW", "tblXSectTplatesOffsets"});
    s.push_back(Index("ndx_tblXSectTplatesOffsets_fkeyRdTplate_Name", "tblXSectTplatesOffsets",
                      {{"fkeyRdTplate", ""}, {"Name", ""}}, false));
    s.push_back(OnUpdateFk("tblXSectTplatesOffsets", "fkeyRdTplate", "tblXSectTplates", "keyRdTplate", false));
    return s;
}

Statements S1_708_716() {
    return {
        Add("tblCrdCalibrations", "fkeyOrigDataset", "INTEGER REFERENCES tblDatasets(keyDataset) ON UPDATE CASCADE"),
        OnUpdateFk("tblCrdCalibrations", "fkeyOrigDataset", "tblDatasets", "keyDataset", true)};
}

// ---- 8.1.1 to 8.1.4: stake reports and attribute values ----

const Parent kReportToCfg{{"fkeyCfgID", "fkeyReportType"}, "tblStkRepCfg", {"keyCfgID", "ReportType"}, Form::A};
const ChildRestrict kReportHasData{"tblStkRepCData", {"fkeyReportID"}, {"keyReportID"}, Form::F};

Statements S8_1_1() {
    Statements s{DropIfExists(K::Table, "tblStkRepCfg"), DropIfExists(K::Table, "tblStkRepCfgFmt"),
                 DropIfExists(K::Table, "tblStkReports"), DropIfExists(K::Table, "tblStkRepCData"),
                 DropIfExists(K::Table, "tblStkRepSData")};
    s.push_back(CreateTable{"tblStkRepCfg",
                            {{"keyCfgID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"ReportType", "INTEGER not null DEFAULT 0"},
                             {"Name", "TEXT(54) collate nocase not null DEFAULT ''"}},
                            {},
                            true});
    s.push_back(CreateTable{"tblStkRepCfgFmt",
                            {{"ItemID", "INTEGER not null DEFAULT 0"},
                             {"fkeyCfgID", "INTEGER not null DEFAULT 0"},
                             {"Name", "TEXT(54) collate nocase not null DEFAULT ''"},
                             {"Header", "TEXT(100) collate nocase not null DEFAULT ''"},
                             {"IsOn", "INTEGER not null DEFAULT 1 check( IsOn in (0,1) )"},
                             {"Ordering", "INTEGER not null DEFAULT 0"}},
                            {"primary key(ItemID ASC, fkeyCfgID ASC)",
                             "foreign key(fkeyCfgID) references tblStkRepCfg(keyCfgID) on update restrict on delete "
                             "cascade"},
                            true});
    s.push_back(CreateTable{"tblStkReports",
                            {{"keyReportID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyCfgID", "INTEGER not null DEFAULT 0"},
                             {"fkeyReportType", "INTEGER not null DEFAULT 0"},
                             {"Name", "TEXT(54) collate nocase not null DEFAULT ''"},
                             {"IsCurrent", "INTEGER check( IsCurrent is null or IsCurrent = 1 )"},
                             {"Reference", "INTEGER"}},
                            {"foreign key(fkeyCfgID,fkeyReportType) references tblStkRepCfg(keyCfgID,ReportType) on "
                             "update restrict on delete cascade"},
                            true});
    s.push_back(CreateTable{"tblStkRepCData",
                            {{"keyDataID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyReportID", "INTEGER not null DEFAULT 0"},
                             {"Data", "BLOB not null"},
                             {"Time", "TEXT(50) collate s2date not null DEFAULT '' check( 1 = Check_S2DATE(Time) )"}},
                            {"foreign key(fkeyReportID) references tblStkReports(keyReportID) on update restrict on "
                             "delete cascade"},
                            true});
    s.push_back(Index("ndx_tblStkRepCfg_keyCfgID_ReportType", "tblStkRepCfg",
                      {{"keyCfgID", "ASC"}, {"ReportType", "ASC"}}, true));
    s.push_back(Index("ndx_tblStkRepCfg_Name", "tblStkRepCfg", {{"Name", "ASC"}}, true));
    s.push_back(Index("ndx_tblStkRepCfgFmt_Orgering_fkeyCfgID", "tblStkRepCfgFmt",
                      {{"fkeyCfgID", "ASC"}, {"Ordering", "ASC"}}, true));
    s.push_back(
        Index("ndx_tblStkRepCfgFmt_Name_fkeyCfgID", "tblStkRepCfgFmt", {{"fkeyCfgID", "ASC"}, {"Name", "ASC"}}, true));
    s.push_back(Index("ndx_tblStkReports_Name", "tblStkReports", {{"Name", "ASC"}}, true));
    s.push_back(Index("ndx_tblStkReports_IsCurrent_fkeyReportType", "tblStkReports",
                      {{"IsCurrent", "ASC"}, {"fkeyReportType", "ASC"}}, true));
    const ChildRestrict fmtOfCfg{"tblStkRepCfgFmt", {"fkeyCfgID"}, {"keyCfgID"}, Form::F};
    const ChildRestrict reportsOfCfg{
        "tblStkReports", {"fkeyCfgID", "fkeyReportType"}, {"keyCfgID", "ReportType"}, Form::F};
    Replace(s, TrgBU("tblStkRepCfg", {Fixed{{"keyCfgID", "ReportType"}, Form::D}, fmtOfCfg, reportsOfCfg}));
    Replace(s, TrgBD("tblStkRepCfg",
                     {ChildCascade{"tblStkRepCfgFmt", {"fkeyCfgID"}, {"keyCfgID"}},
                      ChildCascade{"tblStkReports", {"fkeyCfgID", "fkeyReportType"}, {"keyCfgID", "ReportType"}}}));
    const Parent fmtToCfg{{"fkeyCfgID"}, "tblStkRepCfg", {"keyCfgID"}, Form::A};
    Replace(s, TrgBU("tblStkRepCfgFmt", {Fixed{{"ItemID", "fkeyCfgID", "Name"}, Form::D}, fmtToCfg}));
    Replace(s, TrgBI("tblStkRepCfgFmt", {fmtToCfg}));
    Replace(s, TrgBU("tblStkReports",
                     {Fixed{{"keyReportID", "fkeyCfgID", "fkeyReportType"}, Form::D}, kReportToCfg, kReportHasData}));
    Replace(s, TrgBI("tblStkReports", {kReportToCfg}));
    Replace(s, TrgBD("tblStkReports", {ChildCascade{"tblStkRepCData", {"fkeyReportID"}, {"keyReportID"}}}));
    const Parent dataToReport{{"fkeyReportID"}, "tblStkReports", {"keyReportID"}, Form::A};
    Replace(s, TrgBU("tblStkRepCData", {Fixed{{"keyDataID", "fkeyReportID"}, Form::D}, dataToReport}));
    Replace(s, TrgBI("tblStkRepCData", {dataToReport}));
    return s;
}

Statements S8_1_2() {
    Statements s{DropIfExists(K::Index, "ndx_tblStkReports_Name"),
                 Index("ndx_tblStkReports_Name_fkeyReportType", "tblStkReports",
                       {{"Name", "ASC"}, {"fkeyReportType", "ASC"}}, true)};
    Replace(s,
            TrgBU("tblStkReports", {Fixed{{"keyReportID", "fkeyReportType"}, Form::D}, kReportToCfg, kReportHasData}));
    return s;
}

// The report may not change the watched columns while it has data rows.
CreateTrigger ReportFieldsCheck(const Names& columns) {
    std::string list;
    for (const std::string& c : columns) list += (list.empty() ? "" : ", ") + c;
    return Trigger("trg_BU_tblStkReports_CheckFieldsChanges", Timing::Before, Event::Update, "tblStkReports",
                   {AbortWhen{"(" + AnyChanged(columns) +
                                  ") AND EXISTS (SELECT 1 FROM [tblStkRepCData] WHERE [fkeyReportID] = "
                                  "old.[keyReportID])",
                              "Cannot change [" + list +
                                  "] columns in [tblStakReport] where it has corresponding rows in [tblStkRepCData]"}},
                   true);
}

Statements S8_1_3() {
    Statements s;
    Replace(s, TrgBU("tblStkReports", {Fixed{{"keyReportID"}, Form::D}, kReportToCfg, kReportHasData}));
    Replace(s, ReportFieldsCheck({"fkeyCfgID", "fkeyReportType", "Name", "Reference"}));
    return s;
}

Statements S8_1_4() {
    Statements s{
        RawSql{"UPDATE [tblCodeAttrVal] SET [textValue] = IFNULL(ExecScalar('select defVal from tblCodeAttrDef where "
               "keyCodeAttrDef = ?', [fkeyAttrDef]), '0') WHERE md5([fkeyAttrDef], [fkeyPoint]) IN (SELECT "
               "md5(V.[fkeyAttrDef], V.[fkeyPoint]) FROM [tblCodeAttrVal] AS V INNER JOIN [tblCodeAttrDef] AS D ON "
               "D.[keyCodeAttrDef] = V.[fkeyAttrDef] WHERE V.[textValue] IS NULL AND D.[CanBe0] = 0)"}};
    Replace(s, After("custom_on_update_tblCodeAttrDef", Event::Update, "tblCodeAttrDef",
                     {AbortWhen{"(" +
                                    AnyChanged({"CanBe0", "fkeyCode", "typeOfVal", "defVal", "minVal", "maxVal",
                                                "MaxLength", "MaxLenOfFract", "MenuOrderType"}) +
                                    ") AND EXISTS (SELECT 1 FROM [tblCodeAttrVal] WHERE [fkeyAttrDef] = "
                                    "old.[keyCodeAttrDef])",
                                "Cannot update [CanBe0,fkeyCode,typeOfVal,defVal,minVal,maxVal,MaxLength,"
                                "MaxLenOfFract,MenuOrderType] fields when it has child row(s) in [tblCodeAttrVal]"}}));
    Replace(s, After("custom_on_update_tblCodeAttrVal", Event::Update, "tblCodeAttrVal",
                     {AbortWhen{"new.[textValue] IS NULL AND " + DefinitionHas("D.[CanBe0] = 0"),
                                "Cannot set [textValue] null value when it is disallowed"},
                      Action{kLastValFromNew + " AND new.[textValue] IS NOT old.[textValue]"}}));
    return s;
}

// ---- 8.2.1 to 8.2.10 ----

Statements S8_2_1() {
    Statements s{DropIfExists(K::Table, "tblResectionOpts")};
    s.push_back(CreateTable{"tblResectionOpts",
                            {{"keyResectionOpts", "INTEGER PRIMARY KEY not null DEFAULT 0"},
                             {"ResectionMethod", "INTEGER not null DEFAULT 0"},
                             {"DistanceAccuracy", "REAL not null DEFAULT 0"},
                             {"DistancePPM", "REAL not null DEFAULT 0"},
                             {"HorizontalAngleAccuracy", "REAL not null DEFAULT 0"},
                             {"VerticalAngleAccuracy", "REAL not null DEFAULT 0"}},
                            {},
                            true});
    s.push_back(Add("tblTsOccups", "fkeyResectionOpts",
                    "INTEGER CHECK( fkeyResectionOpts is null or fkeyResectionOpts = fkeyCrdRawMeas ) REFERENCES "
                    "tblResectionOpts(keyResectionOpts) on delete cascade on update restrict"));
    s.push_back(CheckedQuery{std::get<RawSql>(DropTriggersOf("tblTsOccups")).sql});
    Replace(s, TrgBU("tblResectionOpts", {Forbidden{Form::H}}));
    Replace(s, TrgBD("tblResectionOpts", {ChildCascade{"tblTsOccups", {"fkeyResectionOpts"}, {"keyResectionOpts"}}}));
    const std::vector<Clause> parents{Parent{{"fkeyCrdRawMeas"}, "tblCrdRawMeas", {"keyCrdRawMeas"}, Form::A},
                                      Parent{{"fkeySoPoint"}, "tblSoPoints", {"keySoPoint"}, Form::A},
                                      Parent{{"fkeyResectionOpts"}, "tblResectionOpts", {"keyResectionOpts"}, Form::A}};
    std::vector<Clause> update{Fixed{{"keyTsOccupations", "fkeyCrdRawMeas", "fkeyResectionOpts"}, Form::D}};
    update.insert(update.end(), parents.begin(), parents.end());
    update.push_back(ChildCascade{"tblTsShots", {"fkeyTsOccupations"}, {"keyTsOccupations"}});
    update.push_back(ChildNullOnNull{"tblTsShots", {"fkeyTsOccupations"}, {"keyTsOccupations"}});
    Replace(s, TrgBU("tblTsOccups", update));
    Replace(s, TrgBI("tblTsOccups", parents));
    Replace(s, TrgBD("tblTsOccups", {Forbidden{Form::I}}));
    return s;
}

Statements S8_2_2() {
    Statements s{DropIfExists(K::Table, "tblStkRepRData")};
    s.push_back(CreateTable{"tblStkRepRData",
                            {{"keyRefDataID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyDataID", "INTEGER not null DEFAULT 0"},
                             {"RefData", "BLOB not null"}},
                            {"foreign key(fkeyDataID) references tblStkRepCData(keyDataID) on delete cascade on update "
                             "restrict"},
                            true});
    Replace(s, TrgBD("tblStkRepCData", {ChildCascade{"tblStkRepRData", {"fkeyDataID"}, {"keyDataID"}}}));
    const Parent toData{{"fkeyDataID"}, "tblStkRepCData", {"keyDataID"}, Form::A};
    Replace(s, TrgBU("tblStkRepRData", {Fixed{{"keyRefDataID", "fkeyDataID"}, Form::D}, toData}));
    Replace(s, TrgBI("tblStkRepRData", {toData}));
    return s;
}

Statements S8_2_3() {
    return {DropIfExists(K::Index, "ndx_tblStkRepCfg_Name"), DropIfExists(K::Index, "ndx_tblStkRepCfg_ReportType_Name"),
            Index("ndx_tblStkRepCfg_ReportType_Name", "tblStkRepCfg", {{"ReportType", "ASC"}, {"Name", "ASC"}}, true,
                  false)};
}

// Checks (2), (3), (5), (6) of an attribute definition, with (4) when `withMenu`.
std::vector<Clause> DefinitionChecks(bool withMenu) {
    std::vector<Clause> c{
        AbortWhen{"new.[CanBe0] NOT IN (0, 1)", "[tblCodeAttrDef]: [CanBe0] is not admissible"},
        AbortWhen{"new.[CanBe0] IS NOT 1 AND trim(IFNULL(new.[defVal], '')) = ''",
                  "[tblCodeAttrDef]: DEFAULT VALUE (defVal) cannot be NULL while it is marked as REQUIRED"}};
    if (withMenu)
        c.push_back(AbortWhen{"new.[typeOfVal] = 0 AND new.[defVal] IS NOT NULL AND " +
                                  NotMenuItem("new.[keyCodeAttrDef]", "new.[defVal]"),
                              "[tblCodeAttrDef]: DEFAULT VALUE (defVal) is not admissible"});
    c.push_back(AbortWhen{"new.[typeOfVal] = 4 AND new.[defVal] IS NOT NULL AND Check_S2DATE(new.[defVal]) IS NOT 1",
                          "[tblCodeAttrDef]: DEFAULT VALUE (defVal) must be valid date"});
    c.push_back(AbortWhen{"new.[typeOfVal] = 5 AND new.[defVal] IS NOT NULL AND new.[defVal] NOT IN ('True', 'False')",
                          "[tblCodeAttrDef]: DEFAULT VALUE (defVal) is not admissible"});
    return c;
}

// Checks (1) to (4) of an attribute value, then its LastVal copy.
std::vector<Clause> ValueChecks(const std::string& lastValCondition) {
    return {
        AbortWhen{"new.[textValue] IS NULL AND " + DefinitionHas("D.[CanBe0] IS NOT 1"),
                  "[tblCodeAttrVal]: The [textValue] cannot be NULL when it is marked as REQUIRED"},
        AbortWhen{"new.[textValue] IS NOT NULL AND " +
                      DefinitionHas("D.[typeOfVal] = 0 AND " + NotMenuItem("D.[keyCodeAttrDef]", "new.[textValue]")),
                  "[tblCodeAttrVal]: Attempt to assign [textValue] with INADMISSIBLE value"},
        AbortWhen{"new.[textValue] IS NOT NULL AND Check_S2DATE(new.[textValue]) IS NOT 1 AND " +
                      DefinitionHas("D.[typeOfVal] = 4"),
                  "[tblCodeAttrVal]: Attempt to assign [textValue] with INVALID DATE"},
        AbortWhen{"new.[textValue] IS NOT NULL AND new.[textValue] NOT IN ('True', 'False') AND " +
                      DefinitionHas("D.[typeOfVal] = 5"),
                  "[tblCodeAttrVal]: Attempt to assign [textValue] with INVALID BOOL"},
        Action{kLastValFromNew + lastValCondition}};
}

// "the value is not admissible for its definition D" over the row V of tblCodeAttrVal.
const std::string kInadmissible =
    "(D.[typeOfVal] = 0 AND NOT EXISTS (SELECT 1 FROM [tblCodeAttrMenuLists] AS M WHERE M.[fkeyAttrDef] = "
    "D.[keyCodeAttrDef] AND M.[MenuItem] = [tblCodeAttrVal].[textValue])) OR (D.[typeOfVal] = 4 AND "
    "Check_S2DATE([tblCodeAttrVal].[textValue]) IS NOT 1) OR (D.[typeOfVal] = 5 AND [tblCodeAttrVal].[textValue] NOT "
    "IN ('True', 'False'))";
const std::string kFirstMenuItem =
    "(SELECT M.[MenuItem] FROM [tblCodeAttrMenuLists] AS M WHERE M.[fkeyAttrDef] = [tblCodeAttrDef].[keyCodeAttrDef] "
    "ORDER BY M.[CreationOrdNum] LIMIT 1)";
const std::string kIsMenuItem =
    "EXISTS (SELECT 1 FROM [tblCodeAttrMenuLists] AS M WHERE M.[fkeyAttrDef] = [tblCodeAttrDef].[keyCodeAttrDef] AND "
    "M.[MenuItem] = [tblCodeAttrDef].[defVal])";
const std::string kHasMenuItem =
    "EXISTS (SELECT 1 FROM [tblCodeAttrMenuLists] AS M WHERE M.[fkeyAttrDef] = [tblCodeAttrDef].[keyCodeAttrDef])";

Statements S8_2_4() {
    Statements s;
    std::vector<Clause> onUpdate{
        AbortWhen{"(" +
                      AnyChanged({"CanBe0", "fkeyCode", "typeOfVal", "minVal", "maxVal", "MaxLength", "MaxLenOfFract",
                                  "MenuOrderType"}) +
                      ") AND EXISTS (SELECT 1 FROM [tblCodeAttrVal] WHERE [fkeyAttrDef] = old.[keyCodeAttrDef])",
                  "[tblCodeAttrDef]: Cannot update [CanBe0,fkeyCode,typeOfVal,minVal,maxVal,MaxLength,MaxLenOfFract,"
                  "MenuOrderType] fields when it has child row(s) in [tblCodeAttrVal]"}};
    const std::vector<Clause> checks = DefinitionChecks(true);
    onUpdate.insert(onUpdate.end(), checks.begin(), checks.end());
    Replace(s, After("custom_on_update_tblCodeAttrDef", Event::Update, "tblCodeAttrDef", onUpdate));
    Replace(s, After("custom_on_insert_tblCodeAttrDef", Event::Insert, "tblCodeAttrDef", DefinitionChecks(false)));
    s.push_back(DropIfExists(K::Trigger, "custom_on_insert_tblCodeAttrVal_update_tblCodeAttrDef"));
    Replace(s, After("custom_on_insert_tblCodeAttrVal", Event::Insert, "tblCodeAttrVal", ValueChecks("")));
    Replace(s, After("custom_on_update_tblCodeAttrVal", Event::Update, "tblCodeAttrVal",
                     ValueChecks(" AND new.[textValue] IS NOT old.[textValue]")));
    // A required menu attribute without any item keeps its NULL default: writing NULL over
    // NULL would only trip the definition check above and fail the whole upgrade.
    s.push_back(RawSql{"UPDATE [tblCodeAttrDef] SET [defVal] = " + kFirstMenuItem +
                       " WHERE [CanBe0] IS NOT 1 AND [typeOfVal] = 0 AND [defVal] IS NULL AND " + kHasMenuItem});
    s.push_back(RawSql{"UPDATE [tblCodeAttrDef] SET [defVal] = " + kFirstMenuItem +
                       " WHERE [typeOfVal] = 0 AND [defVal] IS NOT NULL AND NOT " + kIsMenuItem});
    s.push_back(
        RawSql{"UPDATE [tblCodeAttrDef] SET [defVal] = CASE [typeOfVal] WHEN 1 THEN '-' WHEN 2 THEN '0' WHEN 3 "
               "THEN '0' WHEN 4 THEN '2010-06-30 00:00:00' WHEN 5 THEN 'False' WHEN 6 THEN '0' WHEN 7 THEN '0' "
               "WHEN 8 THEN '-' WHEN 9 THEN '-' END WHERE [defVal] IS NULL AND [CanBe0] IS NOT 1 AND "
               "[typeOfVal] BETWEEN 1 AND 9"});
    s.push_back(
        RawSql{"UPDATE [tblCodeAttrDef] SET [defVal] = CASE WHEN [typeOfVal] = 4 AND Check_S2DATE([defVal]) IS "
               "NOT 1 THEN '2010-06-30 00:00:00' WHEN [typeOfVal] = 5 AND [defVal] NOT IN ('True', 'False') "
               "THEN 'False' ELSE [defVal] END WHERE [defVal] IS NOT NULL AND [typeOfVal] IN (4, 5)"});
    s.push_back(
        RawSql{"UPDATE [tblCodeAttrVal] SET [textValue] = (SELECT D.[defVal] FROM [tblCodeAttrDef] AS D WHERE "
               "D.[keyCodeAttrDef] = [tblCodeAttrVal].[fkeyAttrDef]) WHERE [textValue] IS NOT NULL AND EXISTS "
               "(SELECT 1 FROM [tblCodeAttrDef] AS D WHERE D.[keyCodeAttrDef] = [tblCodeAttrVal].[fkeyAttrDef] "
               "AND (" +
               kInadmissible + "))"});
    s.push_back(
        RawSql{"UPDATE [tblCodeAttrVal] SET [textValue] = (SELECT D.[defVal] FROM [tblCodeAttrDef] AS D WHERE "
               "D.[keyCodeAttrDef] = [tblCodeAttrVal].[fkeyAttrDef]) WHERE [textValue] IS NULL AND EXISTS "
               "(SELECT 1 FROM [tblCodeAttrDef] AS D WHERE D.[keyCodeAttrDef] = [tblCodeAttrVal].[fkeyAttrDef] "
               "AND D.[CanBe0] IS NOT 1 AND D.[defVal] IS NOT NULL)"});
    return s;
}

Statements S8_2_6() {
    Statements s;
    const std::pair<const char*, const char*> single[] = {{"tblCrdBaseSt", "fkeySoPoint"},
                                                          {"tblCrdBaseSt", "fkeyKnownPoint"},
                                                          {"tblCrdDlShots", "fkeyStation"},
                                                          {nullptr, nullptr},
                                                          {"tblCrdFindStaInfo", "fkeySoPoint"},
                                                          {"tblCrdGnssOffset", "fkeyAzPt"},
                                                          {"tblCrdGnssOffset", "fkeyStationOrg"},
                                                          {"tblCrdGnssPtlOffset", "fkeyStation1"},
                                                          {"tblCrdGnssPtlOffset", "fkeyStation2"},
                                                          {"tblCrdPtl", "fkeyP1"},
                                                          {"tblCrdPtl", "fkeyP2"},
                                                          {"tblIdenticalPoints", "fkeyLocalStation"},
                                                          {"tblIdenticalPoints", "fkeyWgsStation"},
                                                          {"tblLineAlntHElmIps", "fkeySoPoint"},
                                                          {"tblLineAlntHals", "fkeySoPoint"},
                                                          {"tblLineAlntVals", "fkeySoPoint"},
                                                          {"tblMissingLineMeas", "fkeySecondPt"},
                                                          {"tblMissingLineMeas", "fkeyFirstPt"},
                                                          {"tblPhotoCamOriPoints", "fkeySoPoint"},
                                                          {"tblSetOfPtsPoints", "fkeySoPoint"},
                                                          {"tblTapeDimensionMeas", "fkeyTargetStation"},
                                                          {"tblTapeDimensionPts", "fkeyFirstPt"},
                                                          {"tblTapeDimensionPts", "fkeySecondPt"}};
    for (const auto& [table, column] : single) {
        if (!table) {
            s.push_back(Index("ndx_tblCrdFindStaInfo_fkeyAlignment_keyFindStaMeas", "tblCrdFindStaInfo",
                              {{"fkeyAlignment", ""}, {"keyFindStaMeas", ""}}, false));
            continue;
        }
        s.push_back(Ndx(table, column));
    }
    s.push_back(Index("ndx_tblTsOccups_fkeyCrdRawMeas", "tblTsOccups", {{"fkeyCrdRawMeas", ""}}, true));
    s.push_back(Ndx("tblTsOccups", "fkeySoPoint"));
    s.push_back(Index("ndx_tblTsShots_fkeyCrdRawMeas", "tblTsShots", {{"fkeyCrdRawMeas", ""}}, true));
    s.push_back(Ndx("tblTsShots", "fkeyTargetStation"));
    s.push_back(Index("ndx_tblXSectSurveyPts_fkeyAlignment_keyXSectSurvey", "tblXSectSurveyPts",
                      {{"fkeyAlignment", ""}, {"keyXSectSurvey", ""}}, false));
    s.push_back(Ndx("tblXSectSurveyPts", "fkeySoPoint"));
    return s;
}

Statements S8_2_7() {
    Statements s;
    Replace(s, ReportFieldsCheck({"fkeyReportType", "Reference"}));
    return s;
}

Statements S8_2_8() {
    return {RawSql{"UPDATE [tblLineAlntRoads] SET [Name] = [Name] || CAST([keyAlignment] AS TEXT) WHERE lower([Name]) "
                   "IN (SELECT lower([Name]) FROM [tblLineAlntRoads] GROUP BY lower([Name]) HAVING COUNT(*) > 1)"},
            Index("ndx_tblLineAlntRoads_Name", "tblLineAlntRoads", {{"Name", "collate nocase"}}, true)};
}

Statement RenameDuplicates(const std::string& table, const std::string& prefix, const std::string& key) {
    return RawSql{"UPDATE " + Br(table) + " SET [Name] = " + Literal(prefix) + " || CAST(" + Br(key) +
                  " AS TEXT) WHERE upper([Name]) IN (SELECT upper([Name]) FROM " + Br(table) +
                  " GROUP BY upper([Name]) HAVING COUNT(*) > 1)"};
}

Statements S8_2_9() {
    return {RenameDuplicates("tblLineAlntHals", "Hal", "keyHal"),
            RenameDuplicates("tblLineAlntVals", "Val", "keyVal"),
            RenameDuplicates("tblLineAlntXsSf", "XsSf", "keyXsSf"),
            Index("ndx_tblLineAlntHals_Name", "tblLineAlntHals", {{"Name", "collate nocase"}}, true),
            Index("ndx_tblLineAlntVals_Name", "tblLineAlntVals", {{"Name", "collate nocase"}}, true),
            Index("ndx_tblLineAlntXsSf_Name", "tblLineAlntXsSf", {{"Name", "collate nocase"}}, true)};
}

Statements S8_2_10() {
    return {
        RawSql{"UPDATE [tblDatasets] SET [DatumId] = 'S_JTSK05' WHERE [ProjectionId] IN ('Czechia-Krovak', "
               "'Czechia-CZECH_SW')"}};
}

// One text from a query on the schema; NULL gives an empty text.
bool SchemaText(SQLite::CDbConnection& connection, const std::string& sql, std::string& out) {
    out.clear();
    SQLite::CSqlSelectFoItr cursor(connection);
    if (!cursor.open(zul_text::FromUtf8(sql))) return false;
    if (cursor.isEof() || cursor.getFieldType(0) == DbCommonTypes::eNull) return true;
    CZulString text;
    if (!cursor.getFieldValue(text, 0)) return false;
    out = zul_text::ToUtf8(text).c_str();
    return true;
}

// Rebuilds a table under a new definition, keeping its own triggers and indexes.
bool RebuildTable(SQLite::CDbConnection& connection, const std::string& table, const CreateTable& fresh,
                  const std::string& copy) {
    db_handle handle = connection.Pin_DB_Handle();
    if (!handle || !connection.transaction_begin()) return false;
    const std::string owned = " FROM [sqlite_master] WHERE lower([tbl_name]) = lower(" + Literal(table) + ")";
    // Indexes of the table's own constraints have no SQL; they go and come with the table.
    std::string drops, triggers, indexes;
    bool ok =
        SchemaText(connection,
                   "SELECT group_concat(replace(CASE [type] WHEN 'trigger' THEN 'drop trigger if exists [@1];' ELSE "
                   "'drop index if exists [@1];' END, '@1', [name]), ' ')" +
                       owned + " AND ([type] = 'trigger' OR ([type] = 'index' AND [sql] IS NOT NULL))",
                   drops) &&
        SchemaText(connection, "SELECT group_concat([sql], '; ')" + owned + " AND [type] = 'trigger'", triggers) &&
        SchemaText(connection,
                   "SELECT group_concat([sql], '; ')" + owned + " AND [type] = 'index' AND [sql] IS NOT NULL", indexes);
    const std::string scripts[] = {drops, Emit(fresh) + ";",
                                   copy + " " + Emit(DropObject{ObjectKind::Table, table, false}) + "; " +
                                       Emit(RenameTable{fresh.name, table}) + ";",
                                   triggers, indexes};
    for (const std::string& script : scripts) {
        if (!ok) break;
        if (script.empty()) continue;
        ok = connection.executeSqlScript(script.c_str());
    }
    if (ok && connection.transaction_commit()) return true;
    zul_AssertFailed(kSource, __LINE__, L"");
    RollBackLevel(connection);
    return false;
}
} // namespace

bool RebuildSoPointsTable(SQLite::CDbConnection& connection) {
    const CreateTable fresh{"tblSoPoints_New",
                            {{"keySoPoint", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"Name", "TEXT(54) COLLATE PointName_CI NOT NULL DEFAULT '0'"},
                             {"Type", "INTEGER NOT NULL DEFAULT 0"},
                             {"fkeyStationDef", "INTEGER NOT NULL DEFAULT 0 REFERENCES tblStations(keyStation)"},
                             {"C1", "REAL"},
                             {"C2", "REAL"},
                             {"C3", "REAL"},
                             {"fkeyDataset", "INTEGER NOT NULL DEFAULT 0"},
                             {"StationType", "INTEGER NOT NULL DEFAULT 0"},
                             {"ExraTypeFlags", "INTEGER NOT NULL DEFAULT 0"},
                             {"fkeyLayer", "INTEGER REFERENCES tblLayers(keyLayers) ON UPDATE CASCADE"}},
                            {},
                            true};
    return RebuildTable(connection, "tblSoPoints", fresh, "insert into [tblSoPoints_New] select * from [tblSoPoints];");
}

bool RebuildStkRepCDataTable(SQLite::CDbConnection& connection) {
    const CreateTable fresh{"tblStkRepCData_New",
                            {{"keyDataID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyReportID", "INTEGER not null DEFAULT 0"},
                             {"Data", "BLOB not null"}},
                            {"foreign key(fkeyReportID) references tblStkReports(keyReportID) on update restrict on "
                             "delete cascade"},
                            true};
    return RebuildTable(connection, "tblStkRepCData", fresh,
                        "insert into [tblStkRepCData_New] select [keyDataID], [fkeyReportID], [Data] from "
                        "[tblStkRepCData];");
}

void AddEarlyJobSteps(std::vector<UpgradeStep>& steps) {
    steps.push_back(MakeStep({1, 705, 705}, S1_705_705()));
    steps.push_back(MakeStep({1, 706, 707}, S1_706_707()));
    steps.push_back(MakeStep({1, 706, 708}, S1_706_708()));
    steps.push_back(MakeStep({1, 706, 709}, S1_706_709()));
    steps.push_back(MakeStep({1, 707, 710}, S1_707_710()));
    steps.push_back(MakeStep({1, 708, 711}, S1_708_711()));
    steps.push_back(MakeStep({1, 708, 712}, S1_708_712()));
    steps.push_back(MakeStep({1, 708, 713}, {}, &RebuildSoPointsTable));
    steps.push_back(MakeStep({1, 708, 714}, S1_708_714()));
    steps.push_back(MakeStep({1, 708, 716}, S1_708_716()));
    steps.push_back(MakeStep({8, 1, 1}, S8_1_1()));
    steps.push_back(MakeStep({8, 1, 2}, S8_1_2()));
    steps.push_back(MakeStep({8, 1, 3}, S8_1_3()));
    steps.push_back(MakeStep({8, 1, 4}, S8_1_4()));
    steps.push_back(MakeStep({8, 2, 1}, S8_2_1()));
    steps.push_back(MakeStep({8, 2, 2}, S8_2_2()));
    steps.push_back(MakeStep({8, 2, 3}, S8_2_3()));
    steps.push_back(MakeStep({8, 2, 4}, S8_2_4()));
    steps.push_back(MakeStep({8, 2, 5}, {}, &RebuildStkRepCDataTable));
    steps.push_back(MakeStep({8, 2, 6}, S8_2_6()));
    steps.push_back(MakeStep({8, 2, 7}, S8_2_7()));
    steps.push_back(MakeStep({8, 2, 8}, S8_2_8()));
    steps.push_back(MakeStep({8, 2, 9}, S8_2_9()));
    steps.push_back(MakeStep({8, 2, 10}, S8_2_10()));
}

} // namespace zul_upgrade
