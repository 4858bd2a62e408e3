// Job steps 9.0.1 to 9.4.4: prism data and shot residuals, resection options, points and
// stations linked both ways, codes with DTM flags, GNSS raw data, laser offsets,
// ellipsoids, name repairs, activity and raw-note columns, RINEX antenna names.
#include <cstring>

#include "UpgradeDriver.h"
#include "baseutil/zul_trace.h"
#include "jobstore/core/DbBase.h"
#include "sqlcore/select_cursor.h"

using zul_text::CZulString;

namespace zul_upgrade {

namespace {
using K = ObjectKind;

const char* const kCrLfTab = "' ' || char(13, 10, 9)";

// The drop text of every trigger of the named tables, kept in a connection variable.
Statement StoreTriggerDrops(const std::string& var, const std::string& tables) {
    return SetVar(var, "(SELECT group_concat(replace('drop trigger [@1];', '@1', [name]), " + std::string(kCrLfTab) +
                           ") FROM [sqlite_master] WHERE [type] = 'trigger' AND [tbl_name] IN (" + tables + "))");
}

// Drops the triggers of one table through `drop-sql`, as the rebuild steps do.
void DropTriggersThroughVar(Statements& s, const std::string& table) {
    s.push_back(StoreTriggerDrops("drop-sql", Literal(table)));
    s.push_back(RunVar("drop-sql"));
    s.push_back(ClearVar("drop-sql"));
}

Statements S9_0_1() {
    Statements s{DropTriggersOf("tblTsShots"), DropTriggersOf("tblCrdRawMeas"),
                 DropIfExists(K::Table, "tblTsPrismInfo")};
    s.push_back(CreateTable{"tblTsPrismInfo",
                            {{"keyPrismInfo", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"Name", "TEXT(255) collate nocase not null"},
                             {"Offset", "INTEGER not null"}},
                            {},
                            true});
    s.push_back(Index("ndx_tblCrdPrismData_Name_Offset", "tblTsPrismInfo", {{"Name", ""}, {"Offset", ""}}, true));
    s.push_back(Add("tblTsShots", "fkeyPrismInfo",
                    "INTEGER REFERENCES tblTsPrismInfo(keyPrismInfo) on update restrict on delete restrict"));
    s.push_back(Add("tblTsShots", "PrismMode", "INTEGER"));
    s.push_back(Add("tblTsShots", "EdmMode", "INTEGER"));
    s.push_back(Add("tblTsOccups", "Temperature", "REAL"));
    s.push_back(Add("tblTsOccups", "Pressure", "REAL"));
    s.push_back(Add("tblTsOccups", "PPM", "REAL"));
    const Parent toSession = B("fkeyObsSession", "tblCrdObsSession", "keyObsSession");
    Replace(s, TrgBU("tblCrdRawMeas", {Fixed{{"keyCrdRawMeas"}, Form::E},
                                       B("fkeyObsSession", "tblCrdObsSession", "keyObsSession", true)}));
    Replace(s, TrgBI("tblCrdRawMeas", {toSession}));
    Replace(s, TrgBD("tblCrdRawMeas", {Forbidden{Form::I}}));
    Replace(s,
            TrgBU("tblTsShots", {Fixed{{"keyTsShot", "fkeyTsOccupations", "fkeyCrdRawMeas", "fkeyPrismInfo"}, Form::E},
                                 B("fkeyTargetStation", "tblStations", "keyStation", true)}));
    Replace(s, TrgBI("tblTsShots", {B("fkeyCrdRawMeas", "tblCrdRawMeas", "keyCrdRawMeas"),
                                    B("fkeyTargetStation", "tblStations", "keyStation"),
                                    B("fkeyTsOccupations", "tblTsOccups", "keyTsOccupations"),
                                    B("fkeyPrismInfo", "tblTsPrismInfo", "keyPrismInfo")}));
    Replace(s, TrgBD("tblTsShots", {Forbidden{Form::I}}));
    Replace(s, TrgBU("tblTsPrismInfo", {Forbidden{Form::H}}));
    Replace(s, TrgBD("tblTsPrismInfo", {Forbidden{Form::I}}));
    return s;
}

Statements S9_0_2() {
    Statements s{DropTriggersOf("tblResectionOpts"),
                 Add("tblResectionOpts", "EstimateScaleFactor", "INTEGER not null DEFAULT 0"),
                 Add("tblResectionOpts", "StdDevEast", "REAL not null DEFAULT 0"),
                 Add("tblResectionOpts", "StdDevNorth", "REAL not null DEFAULT 0"),
                 Add("tblResectionOpts", "StdDevHeight", "REAL"),
                 Add("tblResectionOpts", "Orientation", "REAL not null DEFAULT 0"),
                 Add("tblResectionOpts", "ScaleFactor", "REAL")};
    Replace(
        s, TrgBU("tblResectionOpts", {Fixed{{"keyResectionOpts", "ResectionMethod", "DistanceAccuracy", "DistancePPM",
                                             "HorizontalAngleAccuracy", "VerticalAngleAccuracy", "EstimateScaleFactor"},
                                            Form::E}}));
    Replace(s, TrgBD("tblResectionOpts", {G("tblTsOccups", "fkeyResectionOpts", "keyResectionOpts")}));
    s.push_back(DropIfExists(K::Table, "tblTsShotResiduals"));
    s.push_back(CreateTable{"tblTsShotResiduals",
                            {{"fkeyTsShot", "INTEGER PRIMARY KEY not null DEFAULT 0"},
                             {"HAResidual", "REAL not null DEFAULT 0"},
                             {"VAResidual", "REAL not null DEFAULT 0"},
                             {"SDResidual", "REAL not null DEFAULT 0"}},
                            {"foreign key(fkeyTsShot) references [tblTsShots](keyTsShot) on update cascade on delete "
                             "cascade"}});
    Replace(s, TrgBU("tblTsShotResiduals", {Forbidden{Form::H}}));
    Replace(s, TrgBI("tblTsShotResiduals", {B("fkeyTsShot", "tblTsShots", "keyTsShot")}));
    Replace(s, TrgBD("tblTsShotResiduals", {Forbidden{Form::I}}));
    return s;
}

Statements S9_0_3() {
    Statements s;
    Replace(s, TrgBU("tblTsShotResiduals", {B("fkeyTsShot", "tblTsShots", "keyTsShot", true)}));
    return s;
}

CreateTable SoPointsTable() {
    return {"tblSoPoints",
            {{"keySoPoint", "INTEGER PRIMARY KEY AUTOINCREMENT"},
             {"Name", "TEXT(54) collate PointName_CI not null DEFAULT '0'"},
             {"Type", "INTEGER not null DEFAULT 0"},
             {"fkeyStationDef", "INTEGER not null DEFAULT 0"},
             {"C1", "REAL"},
             {"C2", "REAL"},
             {"C3", "REAL"},
             {"fkeyDataset", "INTEGER not null DEFAULT 0"},
             {"StationType", "INTEGER not null DEFAULT 0"},
             {"ExraTypeFlags", "INTEGER not null DEFAULT 0"},
             {"fkeyLayer", "INTEGER"}},
            {"check( ExecScalar('select 1 from tblStations where keyStation = ? and (fkeySoPoint is null or "
             "fkeySoPoint = ?)', fkeyStationDef, keySoPoint) is not null )",
             "foreign key(fkeyLayer) references [tblLayers](keyLayers) on update cascade on delete restrict",
             "foreign key(fkeyStationDef) references [tblStations](keyStation) on update restrict on delete restrict",
             "foreign key(fkeyDataset) references [tblDatasets](keyDataset) on update cascade on delete restrict"}};
}

CreateTable StationsTable() {
    return {"tblStations",
            {{"keyStation", "INTEGER PRIMARY KEY AUTOINCREMENT"},
             {"fkeySoPoint", "INTEGER"},
             {"Name", "TEXT(50)"},
             {"StationType", "INTEGER not null DEFAULT 0"},
             {"C1", "REAL"},
             {"C2", "REAL"},
             {"C3", "REAL"},
             {"fkeyDataset", "INTEGER"},
             {"Notes", "TEXT(128)"},
             {"DeletedFlag", "INTEGER not null DEFAULT 0"},
             {"SecondsFrom1970", "REAL not null DEFAULT 0"},
             {"TimeSystem", "INTEGER not null DEFAULT 0"},
             {"UseInWA", "INTEGER not null DEFAULT 0"},
             {"WaSwitchEnabed", "INTEGER"}},
            {"check( coalesce( case when fkeySoPoint is null then 0 else ExecScalar( 'select count(1) where not "
             "exists( select 1 from tblSoPoints where keySoPoint = ? ) or exists( select 1 from tblSoPoints where "
             "fkeyStationDef = ? and not(keySoPoint = ?) )', fkeySoPoint, keyStation, fkeySoPoint ) end, 1 ) = 0 )",
             "foreign key(fkeyDataset) references [tblDatasets](keyDataset) on update cascade on delete restrict",
             "foreign key(fkeySoPoint) references [tblSoPoints](keySoPoint) on update restrict on delete no action"}};
}

Statements S9_1_3() {
    Statements s{StoreTriggerDrops("drop-sql", "'tblSoPoints', 'tblStations'"),
                 RunVar("drop-sql"),
                 DropObject{K::Index, "ndx_tblSoPoints_Name", false},
                 DropObject{K::Index, "ndx_tblStations_fkeySoPoint", false},
                 RenameTable{"tblSoPoints", "tblSoPoints_Old"},
                 RenameTable{"tblStations", "tblStations_Old"},
                 ClearVar("drop-sql"),
                 SoPointsTable(),
                 Index("ndx_tblSoPoints_fkeyStationDef", "tblSoPoints", {{"fkeyStationDef", ""}}, true, false),
                 Index("ndx_tblSoPoints_Name", "tblSoPoints", {{"Name", ""}}, true, false),
                 StationsTable(),
                 Index("ndx_tblStations_fkeySoPoint", "tblStations", {{"fkeySoPoint", ""}}, false, false)};
    Replace(s, After("trg_AI_tblSoPoints", Event::Insert, "tblSoPoints",
                     {Action{"UPDATE [tblStations] SET [fkeySoPoint] = new.[keySoPoint] WHERE [keyStation] = "
                             "new.[fkeyStationDef]"}}));
    s.push_back(CopyColumns("tblStations", "tblStations_Old",
                            {"keyStation", "Name", "StationType", "C1", "C2", "C3", "fkeyDataset", "Notes",
                             "DeletedFlag", "SecondsFrom1970", "TimeSystem", "UseInWA", "WaSwitchEnabed"}));
    s.push_back(CopyColumns("tblSoPoints", "tblSoPoints_Old",
                            {"keySoPoint", "Name", "Type", "fkeyStationDef", "C1", "C2", "C3", "fkeyDataset",
                             "StationType", "ExraTypeFlags", "fkeyLayer"}));
    s.push_back(
        RawSql{"SELECT count(EXECSQL('update [tblStations] set fkeySoPoint = ? where keyStation = ? and "
               "fkeySoPoint is null', [fkeySoPoint], [keyStation])) FROM [tblStations_Old]"});
    s.push_back(DropObject{K::Table, "tblSoPoints_Old", false});
    s.push_back(DropObject{K::Table, "tblStations_Old", false});
    Replace(s, TrgBU("tblSoPoints", {Fixed{{"keySoPoint"}, Form::E}, B("fkeyLayer", "tblLayers", "keyLayers", true),
                                     B("fkeyStationDef", "tblStations", "keyStation", true),
                                     B("fkeyDataset", "tblDatasets", "keyDataset", true)}));
    Replace(s, TrgBI("tblSoPoints",
                     {B("fkeyLayer", "tblLayers", "keyLayers"), B("fkeyStationDef", "tblStations", "keyStation"),
                      B("fkeyDataset", "tblDatasets", "keyDataset")}));
    Replace(s, TrgBD("tblSoPoints", PointChildren(false, false)));
    Replace(s, After("trg_AD_tblSoPoints", Event::Delete, "tblSoPoints",
                     {Action{"DELETE FROM [tblStations] WHERE [fkeySoPoint] = old.[keySoPoint]"}}));
    Replace(s,
            TrgBU("tblStations", {Fixed{{"keyStation"}, Form::E}, B("fkeyDataset", "tblDatasets", "keyDataset", true),
                                  B("fkeySoPoint", "tblSoPoints", "keySoPoint", true)}));
    Replace(s, TrgBI("tblStations",
                     {B("fkeyDataset", "tblDatasets", "keyDataset"), B("fkeySoPoint", "tblSoPoints", "keySoPoint")}));
    Replace(s, TrgBD("tblStations", StationChildren(false)));
    Replace(s, After("trg_AU_tblStations", Event::Update, "tblStations",
                     {AbortWhen{"new.[fkeySoPoint] IS NULL AND EXISTS (SELECT 1 FROM [tblSoPoints] WHERE "
                                "[fkeyStationDef] = new.[keyStation])",
                                "[tblStations]: CANNOT BREAK LINK BETWEEN DEFAULT STATION AND ITS POINT"}}));
    return s;
}

const Names kCodeColumns{"keyCodeDef",   "nameCode",       "LineColor", "LineStyleIndex", "LineWidth",
                         "MarkColor",    "MarkStyleIndex", "fkeyLayer", "DescName",       "CodeType",
                         "AttribPrompt", "FillColor",      "FillStyle", "Transparency"};

CreateTable CodeDefsTable(bool dtmCheck) {
    CreateTable t{"tblCodeDefs",
                  {{"keyCodeDef", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                   {"nameCode", "TEXT(50) collate nocase not null DEFAULT '0'"},
                   {"LineColor", "INTEGER"},
                   {"LineStyleIndex", "INTEGER"},
                   {"LineWidth", "INTEGER"},
                   {"MarkColor", "INTEGER"},
                   {"MarkStyleIndex", "INTEGER"},
                   {"fkeyLayer", "INTEGER"},
                   {"DescName", "TEXT(255)"},
                   {"CodeType", "INTEGER not null DEFAULT 0"},
                   {"AttribPrompt", "INTEGER"},
                   {"FillColor", "INTEGER"},
                   {"FillStyle", "INTEGER"},
                   {"Transparency", "INTEGER"},
                   {"DtmFlags", "INTEGER not null DEFAULT 0"}},
                  {}};
    if (dtmCheck) t.constraints.push_back("check( ( 3 = DtmFlags and CodeType in (1, 2) ) or ( DtmFlags in (0, 1) ) )");
    t.constraints.push_back(
        "foreign key(fkeyLayer) references [tblLayers](keyLayers) on update cascade on delete "
        "restrict");
    return t;
}

Statements S9_1_4() {
    Statements s;
    DropTriggersThroughVar(s, "tblCodeDefs");
    s.push_back(DropObject{K::Index, "ndx_tblCodeDefs_nameCode", false});
    s.push_back(RenameTable{"tblCodeDefs", "tblCodeDefs_Old"});
    s.push_back(CodeDefsTable(true));
    s.push_back(Index("ndx_tblCodeDefs_nameCode", "tblCodeDefs", {{"nameCode", ""}}, true, false));
    const std::string cols = Columns(kCodeColumns);
    s.push_back(RawSql{"INSERT OR IGNORE INTO [tblCodeDefs] (" + cols + ") SELECT " + cols +
                       " FROM [tblCodeDefs_Old] ORDER BY [keyCodeDef]"});
    Names renamed = kCodeColumns;
    renamed[1] = "nameCode] || [keyCodeDef";
    s.push_back(RawSql{"INSERT INTO [tblCodeDefs] (" + cols + ") SELECT " + Columns(renamed) +
                       " FROM [tblCodeDefs_Old] WHERE [keyCodeDef] NOT IN (SELECT [keyCodeDef] FROM [tblCodeDefs]) "
                       "AND [nameCode] NOT LIKE '{%}' ORDER BY [keyCodeDef]"});
    s.push_back(DropObject{K::Table, "tblCodeDefs_Old", false});
    Replace(s, TrgBU("tblCodeDefs", {Fixed{{"keyCodeDef"}, Form::E}, B("fkeyLayer", "tblLayers", "keyLayers", true)}));
    Replace(s, TrgBI("tblCodeDefs", {B("fkeyLayer", "tblLayers", "keyLayers")}));
    Replace(s, TrgBD("tblCodeDefs", {Cascade("tblCodeAttrDef", "fkeyCode", "keyCodeDef"),
                                     G("tblCodesToPts", "fkeyCodeDef", "keyCodeDef"),
                                     G("tblLineProps", "fkeyCodeDef", "keyCodeDef")}));
    return s;
}

Statements S9_1_5() {
    Statements s;
    DropTriggersThroughVar(s, "tblCrdGnssRaw");
    s.push_back(DropIfExists(K::Index, "ndx_tblCrdGnssRaw_fkeyRoverStation"));
    s.push_back(DropIfExists(K::Index, "ndx_tblCrdGnssRaw_fkeyCrdRawMeas"));
    s.push_back(RenameTable{"tblCrdGnssRaw", "tblCrdGnssRawOld"});
    s.push_back(CreateTable{
        "tblCrdGnssRaw",
        {{"keyCrdGnssRaw", "INTEGER PRIMARY KEY AUTOINCREMENT"},
         {"fkeyRoverStation", "INTEGER not null DEFAULT 0"},
         {"fKeyBaseStation", "INTEGER"},
         {"DLat", "REAL not null DEFAULT 0"},
         {"DLon", "REAL not null DEFAULT 0"},
         {"DHgt", "REAL not null DEFAULT 0"},
         {"fkeyAntennaModel", "INTEGER not null DEFAULT 0"},
         {"TargetAntHeight", "REAL not null DEFAULT 0"},
         {"AntennaSlant", "INTEGER not null DEFAULT 0"},
         {"xx", "REAL"},
         {"yy", "REAL"},
         {"zz", "REAL"},
         {"xy", "INTEGER"},
         {"xz", "INTEGER"},
         {"yz", "INTEGER"},
         {"SolutionType", "INTEGER not null DEFAULT 0"},
         {"ObsDuration", "INTEGER"},
         {"fkeyCrdRawMeas", "INTEGER not null DEFAULT 0"},
         {"NumOfEpochs", "INTEGER"},
         {"HDop", "REAL"},
         {"VDop", "REAL"},
         {"NumOfVezSats", "INTEGER"},
         {"NumOfGlonassSats", "INTEGER"}},
        {"foreign key(fkeyAntennaModel) references [tblAntennaModels](keyAntennaModel) on update cascade on delete "
         "restrict",
         "foreign key(fKeyBaseStation) references [tblCrdBaseSt](keyCrdBaseSt) on update cascade on delete restrict",
         "foreign key(fkeyCrdRawMeas) references [tblCrdRawMeas](keyCrdRawMeas) on update cascade on delete restrict",
         "foreign key(fkeyRoverStation) references [tblStations](keyStation) on update cascade on delete restrict"}});
    s.push_back(Index("ndx_tblCrdGnssRaw_fkeyRoverStation", "tblCrdGnssRaw", {{"fkeyRoverStation", ""}}, false, false));
    s.push_back(Index("ndx_tblCrdGnssRaw_fkeyCrdRawMeas", "tblCrdGnssRaw", {{"fkeyCrdRawMeas", ""}}, true, false));
    s.push_back(RawSql{"INSERT INTO [tblCrdGnssRaw] SELECT * FROM [tblCrdGnssRawOld]"});
    s.push_back(DropObject{K::Table, "tblCrdGnssRawOld", false});
    Replace(s, TrgBU("tblCrdGnssRaw", {Fixed{{"keyCrdGnssRaw", "fkeyRoverStation", "fKeyBaseStation", "DLat", "DLon",
                                              "DHgt", "fkeyCrdRawMeas"},
                                             Form::E},
                                       B("fkeyAntennaModel", "tblAntennaModels", "keyAntennaModel", true)}));
    Replace(s, TrgBI("tblCrdGnssRaw", {B("fkeyAntennaModel", "tblAntennaModels", "keyAntennaModel"),
                                       B("fKeyBaseStation", "tblCrdBaseSt", "keyCrdBaseSt"),
                                       B("fkeyCrdRawMeas", "tblCrdRawMeas", "keyCrdRawMeas"),
                                       B("fkeyRoverStation", "tblStations", "keyStation")}));
    Replace(s, TrgBD("tblCrdGnssRaw", {Forbidden{Form::I}}));
    return s;
}

Statements S9_1_6() {
    return {Add("tblTsShots", "TiltCorrection", "INTEGER check( TiltCorrection is null or TiltCorrection in (0, 1) )")};
}

Statements S9_2_7() {
    Statements s{CreateTable{
        "tblCrdLaserOffset",
        {{"keyCrdLaserOffset", "INTEGER PRIMARY KEY not null DEFAULT 0"},
         {"fkeyOccPt", "INTEGER not null DEFAULT 0"},
         {"fkeyTargetStation", "INTEGER not null DEFAULT 0"},
         {"fkeyAzPt", "INTEGER"},
         {"Azimuth", "REAL"},
         {"HI", "REAL not null DEFAULT 0"},
         {"HA", "REAL"},
         {"VA", "REAL not null DEFAULT 0"},
         {"SD", "REAL not null DEFAULT 0"}},
        {"check( null2mask(fkeyAzPt, Azimuth) in (1,2) )", "check( fkeyAzPt is null or fkeyAzPt <> fkeyOccPt )",
         "foreign key(keyCrdLaserOffset) references [tblCrdRawMeas](keyCrdRawMeas) on update cascade on delete "
         "restrict",
         "foreign key(fkeyOccPt) references [tblSoPoints](keySoPoint) on update cascade on delete restrict",
         "foreign key(fkeyAzPt) references [tblSoPoints](keySoPoint) on update cascade on delete restrict",
         "foreign key(fkeyTargetStation) references [tblStations](keyStation) on update cascade on delete restrict"}}};
    s.push_back(Index("ndx_tblCrdLaserOffset_fkeyOccPt", "tblCrdLaserOffset", {{"fkeyOccPt", ""}}, false));
    s.push_back(
        Index("ndx_tblCrdLaserOffset_fkeyTargetStation", "tblCrdLaserOffset", {{"fkeyTargetStation", ""}}, true));
    s.push_back(Index("ndx_tblCrdLaserOffset_fkeyAzPt", "tblCrdLaserOffset", {{"fkeyAzPt", ""}}, false));
    // Hashed: step 9.3.1 adds its new columns by editing this trigger's text.
    Replace(
        s, TrgBU("tblCrdLaserOffset",
                 {Fixed{{"keyCrdLaserOffset", "fkeyOccPt", "fkeyTargetStation", "HI", "HA", "VA", "SD"}, Form::E, true},
                  B("fkeyAzPt", "tblSoPoints", "keySoPoint", true)}));
    Replace(
        s, TrgBI("tblCrdLaserOffset",
                 {B("keyCrdLaserOffset", "tblCrdRawMeas", "keyCrdRawMeas"), B("fkeyOccPt", "tblSoPoints", "keySoPoint"),
                  B("fkeyAzPt", "tblSoPoints", "keySoPoint"), B("fkeyTargetStation", "tblStations", "keyStation")}));
    Replace(s, TrgBD("tblCrdLaserOffset", {Forbidden{Form::I}}));
    Replace(s, Before("trg_BD_tblStations_forbid_tblCrdLaserOffset", Event::Delete, "tblStations",
                      {G("tblCrdLaserOffset", "fkeyTargetStation", "keyStation")}));
    Replace(s, Before("trg_BD_tblSoPoints_forbid_tblCrdLaserOffset", Event::Delete, "tblSoPoints",
                      {G("tblCrdLaserOffset", "fkeyOccPt", "keySoPoint"),
                       G("tblCrdLaserOffset", "fkeyAzPt", "keySoPoint")}));
    return s;
}

Statements S9_3_0() {
    Statements s{DropIfExists(K::Table, "tblEllipsoids"),
                 CreateTable{"tblEllipsoids",
                             {{"keyEllipsoid", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                              {"Name", "TEXT(50) collate nocase not null DEFAULT ''"},
                              {"Data", "BLOB not null"},
                              {"IsUserEllipsoid", "INTEGER not null DEFAULT 0 check( IsUserEllipsoid in (0, 1) )"}},
                             {}},
                 Index("ndx_tblEllipsoids_Name", "tblEllipsoids", {{"Name", ""}}, true)};
    Replace(s, TrgBU("tblEllipsoids", {Fixed{{"keyEllipsoid"}, Form::E}}));
    return s;
}

Statements S9_3_1() {
    const std::string v = Var("trg_BU_tblCrdLaserOffset");
    return {Add("tblCrdLaserOffset", "BSVA", "REAL null"),
            Add("tblCrdLaserOffset", "BSHA", "REAL null"),
            Add("tblCrdLaserOffset", "BSSD", "REAL null"),
            SetVar("trg_BU_tblCrdLaserOffset",
                   "(SELECT [sql] FROM [sqlite_master] WHERE [type] = 'trigger' AND [tbl_name] = 'tblCrdLaserOffset' "
                   "AND [name] LIKE 'trg_BU%')"),
            RawSql{"SELECT Batch_Exec((SELECT 'drop trigger [' || [name] || '];' FROM [sqlite_master] WHERE [type] = "
                   "'trigger' AND [tbl_name] = 'tblCrdLaserOffset' AND [name] LIKE 'trg_BU%'))"},
            SetVar("trg_BU_tblCrdLaserOffset", "replace(" + v + ", ', [SD]', ', [SD], [BSVA], [BSHA], [BSSD]')"),
            SetVar("trg_BU_tblCrdLaserOffset",
                   "replace(" + v + ", 'OLD.[SD]', 'OLD.[SD], OLD.[BSVA], OLD.[BSHA], OLD.[BSSD]')"),
            SetVar("trg_BU_tblCrdLaserOffset",
                   "replace(" + v + ", 'NEW.[SD]', 'NEW.[SD], NEW.[BSVA], NEW.[BSHA], NEW.[BSSD]')"),
            RunVar("trg_BU_tblCrdLaserOffset"),
            ClearVar("trg_BU_tblCrdLaserOffset")};
}

Statements S9_3_2() {
    Statements s{StoreTriggerDrops("drop-trig", Literal("tblCodeDefs")),
                 SetVar("crea-trig", "(SELECT group_concat([sql] || ';', " + std::string(kCrLfTab) +
                                         ") FROM [sqlite_master] WHERE [type] = 'trigger' AND [tbl_name] = "
                                         "'tblCodeDefs')"),
                 RunVar("drop-trig"),
                 ClearVar("drop-trig"),
                 DropObject{K::Index, "ndx_tblCodeDefs_nameCode", false},
                 RenameTable{"tblCodeDefs", "tblCodeDefs_Old"},
                 CodeDefsTable(false),
                 Index("ndx_tblCodeDefs_nameCode", "tblCodeDefs", {{"nameCode", ""}}, true, false),
                 RunVar("crea-trig"),
                 ClearVar("crea-trig"),
                 CopyColumns("tblCodeDefs", "tblCodeDefs_Old", kCodeColumns),
                 DropObject{K::Table, "tblCodeDefs_Old", false}};
    return s;
}

// Every point of a group of equal names but the first gets the hash text of its key, so
// the unique name index can be rebuilt however many points share a name.
Statements S9_3_3() {
    return {RawSql{"UPDATE [tblSoPoints] SET [Name] = hex(md5([keySoPoint])) WHERE [keySoPoint] IN (SELECT "
                   "P.[keySoPoint] FROM [tblSoPoints] AS P NOT INDEXED WHERE EXISTS (SELECT 1 FROM [tblSoPoints] AS Q "
                   "NOT INDEXED WHERE Q.[Name] = P.[Name] AND Q.[keySoPoint] < P.[keySoPoint]))"},
            RawSql{"REINDEX [tblSoPoints]"}};
}

Statements S9_3_4() {
    Statements s;
    Replace(
        s,
        TrgBU("tblCrdLaserOffset",
              {Fixed{{"keyCrdLaserOffset", "fkeyTargetStation", "HA", "VA", "SD", "BSVA", "BSHA", "BSSD"}, Form::E},
               B("fkeyOccPt", "tblSoPoints", "keySoPoint", true), B("fkeyAzPt", "tblSoPoints", "keySoPoint", true)}));
    return s;
}

// A point-list entry held twice keeps its first row.
Statements S9_3_6() {
    return {DropIfExists(K::Index, "ndx_tblSetOfPtsPoints_fkeySoPoint"),
            RawSql{"DELETE FROM [tblSetOfPtsPoints] WHERE rowid NOT IN (SELECT min(rowid) FROM [tblSetOfPtsPoints] "
                   "GROUP BY [fkeySetOfPoints], [fkeySoPoint])"},
            Index("ndx_tblSetOfPtsPoints_fkeySoPoint_fkeySetOfPoints", "tblSetOfPtsPoints",
                  {{"fkeySoPoint", ""}, {"fkeySetOfPoints", ""}}, true)};
}

Statements S9_3_9() {
    Statements s;
    Replace(s,
            After("trg_AU_tblSoPoints", Event::Update, "tblSoPoints",
                  {Action{"SELECT RAISE(IGNORE) WHERE new.[keySoPoint] = old.[keySoPoint] AND (md5(0, "
                          "new.[Name]) = md5ci(0, old.[Name]) OR new.[Name] LIKE '!%')"},
                   Action{"UPDATE [tblStations] SET [Name] = new.[Name] WHERE [keyStation] = new.[fkeyStationDef]"}}));
    return s;
}

const std::string kPaddedRinex = "substr(new.[RinexName] || '                ', 1, 16) || 'NONE'";

Statements S9_4_2() {
    const std::string set = "UPDATE [tblAntennaModels] SET [RinexName] = " + kPaddedRinex +
                            " WHERE [keyAntennaModel] = new.[keyAntennaModel]";
    Statements s;
    Replace(s, After("custom_AI_tblAntennaModels", Event::Insert, "tblAntennaModels",
                     {Action{set + " AND length(new.[RinexName]) < 16 AND upper(new.[RinexName]) <> 'UNKNOWN'"}}));
    Replace(s, After("custom_AU_tblAntennaModels", Event::Update, "tblAntennaModels",
                     {Action{"SELECT RAISE(IGNORE) WHERE new.[RinexName] IS old.[RinexName] OR "
                             "length(new.[RinexName]) >= 16 OR upper(new.[RinexName]) = 'UNKNOWN'"},
                      Action{set}}));
    return s;
}

Statements S9_4_3() {
    Statements s{Add("tblCrdRawMeas", "RawNote", "TEXT(256)")};
    Replace(s, TrgBU("tblCrdRawMeas",
                     {Fixed{{"keyCrdRawMeas", "MeasType", "MeasExtraType", "SecondsFrom1970", "TimeSystem"}, Form::E},
                      B("fkeyObsSession", "tblCrdObsSession", "keyObsSession", true)}));
    return s;
}
} // namespace

Parent B(const std::string& column, const std::string& table, const std::string& key, bool onChange) {
    return Parent{{column}, table, {key}, Form::B, onChange};
}
ChildRestrict G(const std::string& table, const std::string& column, const std::string& key) {
    return ChildRestrict{table, {column}, {key}, Form::G};
}
ChildCascade Cascade(const std::string& table, const std::string& column, const std::string& key) {
    return ChildCascade{table, {column}, {key}};
}

std::string Columns(const Names& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + Br(n);
    return out;
}

// INSERT INTO to (cols) SELECT cols FROM from
Statement CopyColumns(const std::string& to, const std::string& from, const Names& columns) {
    return RawSql{"INSERT INTO " + Br(to) + " (" + Columns(columns) + ") SELECT " + Columns(columns) + " FROM " +
                  Br(from)};
}

std::vector<Clause> PointChildren(bool withLaser, bool pointLinesCascade) {
    std::vector<Clause> c{
        Cascade("tblCodeAttrVal", "fkeyPoint", "keySoPoint"), Cascade("tblCodesToPts", "fkeyPoint", "keySoPoint"),
        G("tblCrdBaseSt", "fkeySoPoint", "keySoPoint"),       G("tblCrdBaseSt", "fkeyKnownPoint", "keySoPoint"),
        G("tblCrdFindStaInfo", "fkeySoPoint", "keySoPoint"),  G("tblCrdGnssOffset", "fkeyAzPt", "keySoPoint")};
    for (const char* col : {"fkeyP1", "fkeyP2"}) {
        if (pointLinesCascade) c.push_back(Cascade("tblCrdPtl", col, "keySoPoint"));
        else c.push_back(G("tblCrdPtl", col, "keySoPoint"));
    }
    for (const Clause& k : std::initializer_list<Clause>{
             G("tblLineAlntHals", "fkeySoPoint", "keySoPoint"), G("tblLineAlntHElmIps", "fkeySoPoint", "keySoPoint"),
             G("tblLineAlntVals", "fkeySoPoint", "keySoPoint"), G("tblMissingLineMeas", "fkeyFirstPt", "keySoPoint"),
             G("tblMissingLineMeas", "fkeySecondPt", "keySoPoint"),
             Cascade("tblPhotoCamOriPoints", "fkeySoPoint", "keySoPoint"),
             Cascade("tblPointPlotAttrs", "fkeySoPoint", "keySoPoint"),
             Cascade("tblPtsToExternalNotes", "fkeyPoint", "keySoPoint"),
             G("tblPtsToStakedPts", "fkeyDesignPoint", "keySoPoint"),
             Cascade("tblSetOfPtsPoints", "fkeySoPoint", "keySoPoint"),
             G("tblTapeDimensionPts", "fkeyFirstPt", "keySoPoint"),
             G("tblTapeDimensionPts", "fkeySecondPt", "keySoPoint"), G("tblTsOccups", "fkeySoPoint", "keySoPoint")})
        c.push_back(k);
    if (withLaser) {
        c.push_back(G("tblCrdLaserOffset", "fkeyOccPt", "keySoPoint"));
        c.push_back(G("tblCrdLaserOffset", "fkeyAzPt", "keySoPoint"));
    }
    c.push_back(G("tblXSectSurveyPts", "fkeySoPoint", "keySoPoint"));
    return c;
}

std::vector<Clause> StationChildren(bool withOffsets) {
    std::vector<Clause> c{G("tblCrdDlShots", "fkeyStation", "keyStation"),
                          G("tblCrdGnssOffset", "fkeyStation", "keyStation"),
                          G("tblCrdGnssOffset", "fkeyStationOrg", "keyStation"),
                          G("tblCrdGnssPtlOffset", "fkeyStation", "keyStation"),
                          G("tblCrdGnssPtlOffset", "fkeyStation1", "keyStation"),
                          G("tblCrdGnssPtlOffset", "fkeyStation2", "keyStation"),
                          G("tblCrdGnssRaw", "fkeyRoverStation", "keyStation"),
                          Cascade("tblCrdPtl", "fkeyStation", "keyStation"),
                          G("tblIdenticalPoints", "fkeyLocalStation", "keyStation"),
                          G("tblIdenticalPoints", "fkeyWgsStation", "keyStation"),
                          G("tblPtsToRoads", "fkeyStation", "keyStation"),
                          Cascade("tblPtsToStakedPts", "fkeyStakedStation", "keyStation"),
                          G("tblSoPoints", "fkeyStationDef", "keyStation"),
                          G("tblTapeDimensionMeas", "fkeyTargetStation", "keyStation")};
    if (withOffsets) {
        c.push_back(G("tblCrdLaserOffset", "fkeyTargetStation", "keyStation"));
        c.push_back(Cascade("tblCrdTwoDistOffset", "keyTargetStation", "keyStation"));
        c.push_back(Cascade("tblCrdTwoDistOffset", "fkeyRefStation1", "keyStation"));
        c.push_back(Cascade("tblCrdTwoDistOffset", "fkeyRefStation2", "keyStation"));
    }
    c.push_back(G("tblTsShots", "fkeyTargetStation", "keyStation"));
    return c;
}

bool ConvertOptionsV944(SQLite::CDbConnection& connection) {
    db_handle handle = connection.Pin_DB_Handle();
    if (!handle) return false;
    std::vector<uint8_t> value;
    bool found = false;
    if (!ReadJobOption(connection, 262, value, found)) return true;
    if (!found || value.size() < 8) return true;
    double x = 0;
    std::memcpy(&x, value.data(), 8); // little-endian on every target we build for
    std::vector<uint8_t> ignored;
    bool has137 = false;
    if (!ReadJobOption(connection, 137, ignored, has137) || !has137) return true;
    const double product = x * 1000.0;
    const int flag = product > -0.001 && product < 0.001 ? 1 : 0;
    const uint8_t bytes[4] = {static_cast<uint8_t>(flag), 0, 0, 0};
    static const CZulString updateSql = [] {
        CZulString s;
        return zul_job::BuildUpdateSql(s, L"tblJobPrimOpts", L"binaryValue=?", L"(FieldId)=(?)");
    }();
    SQLite::CSqlStatementBase update(connection);
    bool row = false;
    if (!update.prepare(updateSql) || !update.bindParameter(0, BlobDataAdapter(bytes, 4)) ||
        !update.bindParameter(1, 137) || !update.doStep(row))
        zul_AssertFailed("job_vu_funcs", __LINE__, L"");
    return true;
}

bool ReadJobOption(SQLite::CDbConnection& connection, int fieldId, std::vector<uint8_t>& value, bool& found) {
    static const CZulString sql = [] {
        CZulString s;
        return zul_job::BuildSelectSql(s, L"FieldId,FieldType,binaryValue", L"tblJobPrimOpts", L"(FieldId)=(?)",
                                       CZulString(), false, -1, 0);
    }();
    value.clear();
    found = false;
    SQLite::CSqlSelectFoItr cursor(connection);
    if (!cursor.prepare(sql) || !cursor.bindParameter(0, fieldId) || !cursor.open()) return false;
    if (cursor.isEof()) return true;
    found = true;
    if (cursor.getFieldType(2) == DbCommonTypes::eNull) return true;
    BlobDataAdapter blob;
    if (!cursor.getFieldValue(blob, 2)) return false;
    const auto* p = static_cast<const uint8_t*>(blob.data());
    if (p && blob.size() > 0) value.assign(p, p + blob.size());
    return true;
}

void AddJobSteps9a(std::vector<UpgradeStep>& steps) {
    steps.push_back(MakeStep({9, 0, 1}, S9_0_1()));
    steps.push_back(MakeStep({9, 0, 2}, S9_0_2()));
    steps.push_back(MakeStep({9, 0, 3}, S9_0_3()));
    steps.push_back(MakeStep({9, 1, 3}, S9_1_3()));
    steps.push_back(MakeStep({9, 1, 4}, S9_1_4()));
    steps.push_back(MakeStep({9, 1, 5}, S9_1_5()));
    steps.push_back(MakeStep({9, 1, 6}, S9_1_6()));
    steps.push_back(MakeStep({9, 2, 7}, S9_2_7()));
    steps.push_back(MakeStep({9, 3, 0}, S9_3_0()));
    steps.push_back(MakeStep({9, 3, 1}, S9_3_1()));
    steps.push_back(MakeStep({9, 3, 2}, S9_3_2()));
    steps.push_back(MakeStep({9, 3, 3}, S9_3_3()));
    steps.push_back(MakeStep({9, 3, 4}, S9_3_4()));
    steps.push_back(MakeStep({9, 3, 5}, {Add("tblTsOccups", "ScaleFactor", "REAL")}));
    steps.push_back(MakeStep({9, 3, 6}, S9_3_6()));
    steps.push_back(MakeStep({9, 3, 7}, {Add("tblTsPrismInfo", "Pemora360Prism", "INTEGER not null DEFAULT 0")}));
    steps.push_back(MakeStep({9, 3, 8}, {Add("tblTsOccups", "ScaleFactorType", "INTEGER not null DEFAULT 0")}));
    steps.push_back(MakeStep({9, 3, 9}, S9_3_9()));
    steps.push_back(MakeStep({9, 4, 0}, {Add("tblSWActivity", "AppSN", "TEXT(255)")}));
    steps.push_back(MakeStep({9, 4, 1}, {Add("tblSWActivity", "AppVer", "TEXT(255)")}));
    steps.push_back(MakeStep({9, 4, 2}, S9_4_2()));
    steps.push_back(MakeStep({9, 4, 3}, S9_4_3()));
    steps.push_back(MakeStep({9, 4, 4}, {}, &ConvertOptionsV944));
}

} // namespace zul_upgrade
