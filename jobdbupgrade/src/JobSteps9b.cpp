// Job steps 9.5.0 to 9.6.9: equipment and sessions, control codes, the point-equipment
// views, stake-report formats, occupations, angle-set classes, layers, imported layers,
// two-distance offsets and attribute range checks.
#include "UpgradeDriver.h"

namespace zul_upgrade {

namespace {
using K = ObjectKind;

// The default station's (or any station's) first measurement key.
std::string MeasId(const std::string& station) {
    const char* const sources[] = {"[fkeyCrdRawMeas] FROM [tblTsShots] WHERE [fkeyTargetStation]",
                                   "[fkeyCrdRawMeas] FROM [tblCrdGnssRaw] WHERE [fkeyRoverStation]",
                                   "[fkeyCrdRawMeas] FROM [tblCrdGnssOffset] WHERE [fkeyStation]",
                                   "[fkeyCrdRawMeas] FROM [tblCrdGnssPtlOffset] WHERE [fkeyStation]",
                                   "[keyCrdLaserOffset] FROM [tblCrdLaserOffset] WHERE [fkeyTargetStation]",
                                   "[fkeyCrdRawMeas] FROM [tblCrdDlShots] WHERE [fkeyStation]",
                                   "[fkeyCrdRawMeas] FROM [tblTapeDimensionMeas] WHERE [fkeyTargetStation]"};
    std::string out = "coalesce(";
    for (const char* source : sources)
        out += std::string(source == sources[0] ? "" : ", ") + "(SELECT " + source + " = " + station + " LIMIT 1)";
    return out + ")";
}

// Points with their stations and the equipment that measured them. Step 9.5.4 extends
// the text of the equipment view by replacing "ses.keyObsSession," and "as Manufacturer".
std::string PointsToEquipment(const std::string& equipmentKey, bool controller) {
    const std::string integrated = controller ? "ses.Integrated, " : "";
    const std::string equipmentId = controller ? ", E.keyObsEquipment as ObsEquipmentId" : "";
    const std::string equipmentCol = controller ? "eq.keyObsEquipment, " : "";
    return "SELECT M.[PointId] AS [PointId], M.[StationId] AS [StationId], M.[DefStation] AS [DefStation], "
           "M.[StationType] AS [StationType], M.[MeasId] AS [MeasId], E.keyObsSession AS SessionId, E.ObsType AS "
           "ObsType, " +
           std::string(controller ? "E.Integrated AS Integrated, " : "") +
           "E.ModelName AS ModelName, E.ModelSource AS ModelSource, E.DeviceId AS DeviceId, E.DeviceIdSource AS "
           "DeviceIdSource, E.SerialNum AS SerialNum, E.SerialNumSource AS SerialNumSource, E.FwVer AS FwVer, "
           "E.HwRev AS HwRev, E.Manufacturer as Manufacturer" +
           equipmentId +
           " FROM (SELECT pt.[keySoPoint] AS [PointId], st.[keyStation] AS [StationId], CASE WHEN "
           "pt.[fkeyStationDef] = st.[keyStation] THEN 1 ELSE 0 END AS [DefStation], st.[StationType] AS "
           "[StationType], " +
           MeasId("st.[keyStation]") +
           " AS [MeasId] FROM [tblSoPoints] AS pt INNER JOIN [tblStations] AS st ON st.[fkeySoPoint] = "
           "pt.[keySoPoint]) AS M INNER JOIN (SELECT raw.keyCrdRawMeas, ses.keyObsSession, " +
           equipmentCol + integrated +
           "eq.ObsType, eq.ModelName, eq.ModelSource, eq.DeviceId, eq.DeviceIdSource, eq.SerialNum, "
           "eq.SerialNumSource, eq.FwVer, eq.HwRev, eq.Manufacturer FROM [tblCrdRawMeas] AS raw INNER JOIN "
           "[tblCrdObsSession] AS ses ON raw.[fkeyObsSession] = ses.[keyObsSession] INNER JOIN [tblObsEquipment] AS "
           "eq ON ses." +
           Br(equipmentKey) + " = eq.[keyObsEquipment]) AS E ON E.keyCrdRawMeas = M.[MeasId]";
}

Statements S9_5_0() {
    Statements s{Add("tblAntennaModels", "SerNum", "TEXT(128) null"),
                 Add("tblCrdBaseSt", "AntSource", "INTEGER not null DEFAULT 0 check( AntSource in (0, 1) )"),
                 Add("tblCrdBaseSt", "fkeyBaseEquipment",
                     "INTEGER REFERENCES tblObsEquipment(keyObsEquipment) ON "
                     "UPDATE CASCADE"),
                 Add("tblCrdBaseSt", "Decoder", "INTEGER null"),
                 RawSql{DropTriggersQuery("lower([type]) = 'trigger' AND lower([tbl_name]) = lower('tblCrdBaseSt')",
                                          "drop trigger if exists [@1];", "char(13, 10, 9)")}};
    const std::vector<Clause> parents{
        B("fkeyAntennaModel", "tblAntennaModels", "keyAntennaModel"),
        B("fkeyGnssRawForKP", "tblCrdGnssRaw", "keyCrdGnssRaw"), B("fkeySoPoint", "tblSoPoints", "keySoPoint"),
        B("fkeyKnownPoint", "tblSoPoints", "keySoPoint"), B("fkeyBaseEquipment", "tblObsEquipment", "keyObsEquipment")};
    std::vector<Clause> update{Fixed{{"keyCrdBaseSt", "fkeyCrdRawMeas"}, Form::E}};
    for (const Clause& c : parents) {
        Parent p = std::get<Parent>(c);
        p.onChange = true;
        update.push_back(p);
    }
    Replace(s, TrgBU("tblCrdBaseSt", update));
    std::vector<Clause> insert = parents;
    insert.insert(insert.begin() + 2, B("fkeyCrdRawMeas", "tblCrdRawMeas", "keyCrdRawMeas"));
    Replace(s, TrgBI("tblCrdBaseSt", insert));
    Replace(s, TrgBD("tblCrdBaseSt", {Forbidden{Form::I}}));
    for (const auto& [column, definition] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ModelName", "TEXT(128)"},
             {"ModelSource", "INTEGER not null DEFAULT 0 check( ModelSource in (0, 1) )"},
             {"DeviceId", "TEXT(128)"},
             {"DeviceIdSource", "INTEGER not null DEFAULT 0 check( DeviceIdSource in (0, 1) )"},
             {"SerialNum", "TEXT(128)"},
             {"SerialNumSource", "INTEGER not null DEFAULT 0 check( SerialNumSource in (0, 1) )"},
             {"FwVer", "TEXT(128) null"},
             {"HwRev", "TEXT(128) null"}})
        s.push_back(Add("tblObsEquipment", column, definition));
    s.push_back(Add("tblCrdObsSession", "SessionName", "TEXT(128) null"));
    s.push_back(Add("tblCrdObsSession", "Temperature", "REAL null"));
    s.push_back(Add("tblCrdObsSession", "Pressure", "REAL null"));
    s.push_back(Add("tblCrdObsSession", "Humidity", "REAL null"));
    s.push_back(CreateTable{"tblObsSessionVez",
                            {{"fkeyCrdObsSession", "INTEGER PRIMARY KEY not null DEFAULT 0"},
                             {"SurveyType", "INTEGER not null DEFAULT 0"},
                             {"CorrectionsType", "INTEGER not null DEFAULT 0"},
                             {"EpochInterval", "INTEGER"},
                             {"ElevMask", "REAL not null DEFAULT 0"},
                             {"PdopMask", "REAL not null DEFAULT 0"},
                             {"PpMinSVs", "INTEGER"},
                             {"MeasFreq", "INTEGER not null DEFAULT 0"}},
                            {}});
    Replace(s, TrgBU("tblObsSessionVez", {Fixed{{"fkeyCrdObsSession", "SurveyType", "CorrectionsType", "EpochInterval",
                                                 "ElevMask", "PdopMask", "PpMinSVs", "MeasFreq"},
                                                Form::E}}));
    Replace(s, TrgBD("tblObsSessionVez", {Forbidden{Form::I}}));
    s.push_back(RawSql{"UPDATE [tblObsEquipment] SET [DeviceId] = [TextId], [DeviceIdSource] = 0 WHERE [ObsType] = 1"});
    s.push_back(RawSql{"UPDATE [tblObsEquipment] SET [ModelName] = [TextId], [ModelSource] = 1 WHERE [ObsType] = 2"});
    return s;
}

Statements S9_5_2() {
    Statements s{DropTriggersOf("tblCtrlCodesLib"), DropTriggersOf("tblCodesToPts")};
    for (const char* col : {"fkeyCtrlCode1", "fkeyCtrlCode2"})
        s.push_back(RawSql{"UPDATE [tblCodesToPts] SET " + Br(col) + " = NULL WHERE " + Br(col) +
                           " NOT IN (SELECT [keyCtrlCode] FROM [tblCtrlCodesLib])"});
    Replace(s, TrgBU("tblCodesToPts", {Fixed{{"keyCodesToPoints", "fkeyPoint", "fkeyCodeDef"}, Form::E},
                                       B("fkeyCtrlCode1", "tblCtrlCodesLib", "keyCtrlCode", true),
                                       B("fkeyCtrlCode2", "tblCtrlCodesLib", "keyCtrlCode", true)}));
    Replace(s,
            TrgBI("tblCodesToPts",
                  {B("fkeyCodeDef", "tblCodeDefs", "keyCodeDef"), B("fkeyCtrlCode1", "tblCtrlCodesLib", "keyCtrlCode"),
                   B("fkeyCtrlCode2", "tblCtrlCodesLib", "keyCtrlCode"), B("fkeyPoint", "tblSoPoints", "keySoPoint")}));
    Replace(s, TrgBD("tblCodesToPts", {Cascade("tblCodeAttrVal", "fkeyCodesToPoints", "keyCodesToPoints")}));
    Replace(s, TrgBU("tblCtrlCodesLib", {Fixed{{"keyCtrlCode", "CtrlCode"}, Form::E}}));
    Replace(s, TrgBD("tblCtrlCodesLib", {Forbidden{Form::I}}));
    return s;
}

Statements S9_5_3() {
    Statements s{DropIfExists(K::Trigger, "on_update_field_tblCrdObsSession_fkeyObsEquipment"),
                 DropIfExists(K::Trigger, "on_delete_from_tblCrdObsSession")};
    Replace(s, TrgBU("tblCrdObsSession", {Fixed{{"keyObsSession", "fkeyObsEquipment"}, Form::E}}));
    Replace(s, TrgBI("tblCrdObsSession", {B("fkeyObsEquipment", "tblObsEquipment", "keyObsEquipment")}));
    Replace(s, TrgBD("tblCrdObsSession", {Forbidden{Form::I}}));
    s.push_back(DropIfExists(K::Index, "ndx_tblCrdObsSession_SessionName"));
    s.push_back(
        Index("ndx_tblCrdObsSession_SessionName", "tblCrdObsSession", {{"SessionName", "collate nocase"}}, true));
    Replace(s, TrgBI("tblObsSessionVez", {B("fkeyCrdObsSession", "tblCrdObsSession", "keyObsSession")}));
    s.push_back(DropIfExists(K::View, "vuPoints2Equipment"));
    s.push_back(CreateView{"vuPoints2Equipment", PointsToEquipment("fkeyObsEquipment", false)});
    return s;
}

Statements S9_5_4() {
    return {SetVar("sql", "replace(replace(" + StoredSql("view", "vuPoints2Equipment") +
                              ", 'ses.keyObsSession,', 'ses.keyObsSession, eq.keyObsEquipment,'), 'as Manufacturer', "
                              "'as Manufacturer, E.keyObsEquipment as ObsEquipmentId')"),
            DropIfExists(K::View, "vuPoints2Equipment"), RunVar("sql"), ClearVar("sql"),
            Add("tblCrdRawMeas", "DepthSounder", "REAL")};
}

Statements S9_5_5() {
    return {DropIfExists(K::View, "vuMeasuredPoints"),
            CreateView{"vuMeasuredPoints",
                       "SELECT M.[PointId] AS [PointId], M.[StationId] AS [StationId], M.[StationType] AS "
                       "[StationType], M.[MeasId] AS [MeasId] FROM (SELECT pt.[keySoPoint] AS [PointId], "
                       "pt.[fkeyStationDef] AS [StationId], st.[StationType] AS [StationType], " +
                           MeasId("st.[keyStation]") +
                           " AS [MeasId] FROM [tblSoPoints] AS pt INNER JOIN [tblStations] AS st ON st.[keyStation] = "
                           "pt.[fkeyStationDef]) AS M WHERE M.[MeasId] IS NOT NULL"}};
}

// The stored SQL of a table's indexes (with SQL) and, with `triggers`, of its triggers,
// each followed by "; ".
Statement SaveObjectsOf(const std::string& table, bool triggers) {
    return SetVar("sql", "(SELECT group_concat([sql] || '; ', '') FROM [sqlite_master] WHERE [tbl_name] = " +
                             Literal(table) + " AND (([type] = 'index' AND [sql] IS NOT NULL)" +
                             (triggers ? " OR [type] = 'trigger'" : "") + "))");
}

// Builds `fresh` under the name T_New, copies, drops T, renames and re-creates the saved objects.
void Rebuild(Statements& s, const std::string& table, CreateTable fresh, const std::string& copy, bool triggers) {
    s.push_back(SaveObjectsOf(table, triggers));
    fresh.name = table + "_New";
    s.push_back(fresh);
    s.push_back(RawSql{copy});
    s.push_back(DropObject{K::Table, table, false});
    s.push_back(RenameTable{table + "_New", table});
    s.push_back(RunVar("sql"));
    s.push_back(ClearVar("sql"));
}

Statements S9_5_6() {
    Statements s;
    Rebuild(s, "tblStkRepCfgFmt",
            CreateTable{"",
                        {{"ItemID", "INTEGER not null DEFAULT 0"},
                         {"fkeyCfgID", "INTEGER not null DEFAULT 0"},
                         {"Name", "TEXT(54) collate nocase not null DEFAULT ''"},
                         {"Header", "TEXT(100) collate nocase"},
                         {"IsOn", "INTEGER not null DEFAULT 1 check( IsOn in (0,1) )"},
                         {"Ordering", "INTEGER not null DEFAULT 0"}},
                        {"primary key(ItemID ASC, fkeyCfgID ASC)",
                         "foreign key(fkeyCfgID) references [tblStkRepCfg](keyCfgID) on update restrict on delete "
                         "cascade"}},
            "INSERT INTO [tblStkRepCfgFmt_New] SELECT * FROM [tblStkRepCfgFmt]", true);
    return s;
}

const Names kAngleSetValues{"HAngleCount",           "VAngleCount",
                            "DistanceCount",         "ReadingDistanceCount",
                            "HAngleTolerance",       "DoubleHAngleTolerance",
                            "HAngleSetsTolerance",   "VAngleCorrection",
                            "DistanceSetsTolerance", "DistanceEachSetsTolerance"};

Statements S9_5_8() {
    Statements s{CreateTable{"tblTsAngleSetClasses",
                             {{"keyAngleSetClass", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                              {"Name", "TEXT(255) collate nocase not null DEFAULT '0'"},
                              {"EnableEdit", "INTEGER not null DEFAULT 0"},
                              {"HAngleCount", "REAL not null DEFAULT 0 check( HAngleCount >= 0 )"},
                              {"VAngleCount", "REAL not null DEFAULT 0 check( VAngleCount >= 0 )"},
                              {"DistanceCount", "REAL not null DEFAULT 0 check( DistanceCount >= 0 )"},
                              {"ReadingDistanceCount",
                               "REAL check( ReadingDistanceCount is null or ReadingDistanceCount >= 0 )"},
                              {"HAngleTolerance", "REAL"},
                              {"DoubleHAngleTolerance", "REAL"},
                              {"HAngleSetsTolerance", "REAL"},
                              {"VAngleCorrection", "REAL"},
                              {"DistanceSetsTolerance", "REAL"},
                              {"DistanceEachSetsTolerance", "REAL"}},
                             {}},
                 Index("ndx_tblTsAngleSetClasses_Name", "tblTsAngleSetClasses", {{"Name", ""}}, true, false),
                 Add("tblTsOccups", "fkeyAngleSetClass", "INTEGER")};
    Replace(s, TrgBU("tblTsAngleSetClasses", {Fixed{{"keyAngleSetClass", "EnableEdit"}, Form::E}}));
    Replace(s, TrgBD("tblTsAngleSetClasses", {G("tblTsOccups", "fkeyAngleSetClass", "keyAngleSetClass")}));
    const std::string readOnly = "[tblTsAngleSetClasses]: CANNOT UPDATE READONLY RECORD";
    Replace(s, After("custom_AU_tblTsAngleSetClasses", Event::Update, "tblTsAngleSetClasses",
                     {AbortWhen{"old.[EnableEdit] = 0 AND new.[Name] <> old.[Name]", readOnly},
                      AbortWhen{"(old.[EnableEdit] = 0 OR EXISTS (SELECT 1 FROM [tblTsOccups] WHERE "
                                "[fkeyAngleSetClass] = old.[keyAngleSetClass])) AND (" +
                                    AnyChanged(kAngleSetValues) + ")",
                                readOnly}}));
    s.push_back(After("custom_AU_tblTsOccups_On_tblTsAngleSetClasses", Event::Update, "tblTsOccups",
                      {B("fkeyAngleSetClass", "tblTsAngleSetClasses", "keyAngleSetClass", true)}));
    s.push_back(After("custom_AI_tblTsOccups_On_tblTsAngleSetClasses", Event::Insert, "tblTsOccups",
                      {B("fkeyAngleSetClass", "tblTsAngleSetClasses", "keyAngleSetClass")}));
    return s;
}

Statements S9_5_9() {
    Statements s{CreateTable{
        "tblObsSessionTs",
        {{"fkeyCrdObsSession", "INTEGER PRIMARY KEY not null DEFAULT 0"}, {"PPM", "REAL not null default 0"}},
        {"foreign key(fkeyCrdObsSession) references [tblCrdObsSession](keyObsSession) on update "
         "cascade on delete restrict"}}};
    Replace(s, TrgBU("tblObsSessionTs", {Fixed{{"fkeyCrdObsSession"}, Form::E}}));
    Replace(s, TrgBI("tblObsSessionTs", {B("fkeyCrdObsSession", "tblCrdObsSession", "keyObsSession")}));
    Replace(s, TrgBD("tblObsSessionTs", {Forbidden{Form::I}}));
    const Names kept{"keyTsOccupations",  "fkeySoPoint", "InstrumentHt",    "fkeyCrdRawMeas",
                     "fkeyResectionOpts", "ScaleFactor", "ScaleFactorType", "fkeyAngleSetClass"};
    Rebuild(s, "tblTsOccups",
            CreateTable{"",
                        {{"keyTsOccupations", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                         {"fkeySoPoint", "INTEGER"},
                         {"InstrumentHt", "REAL"},
                         {"fkeyCrdRawMeas", "INTEGER not null DEFAULT 0"},
                         {"fkeyResectionOpts",
                          "INTEGER check( fkeyResectionOpts is null or fkeyResectionOpts = "
                          "fkeyCrdRawMeas )"},
                         {"ScaleFactor", "REAL"},
                         {"ScaleFactorType", "INTEGER not null DEFAULT 0"},
                         {"fkeyAngleSetClass", "INTEGER"}},
                        {"foreign key(fkeyCrdRawMeas) references [tblCrdRawMeas](keyCrdRawMeas) on update cascade on "
                         "delete restrict",
                         "foreign key(fkeySoPoint) references [tblSoPoints](keySoPoint) on update cascade on delete "
                         "restrict",
                         "foreign key(fkeyResectionOpts) references [tblResectionOpts](keyResectionOpts) on update "
                         "restrict on delete restrict",
                         "foreign key(fkeyAngleSetClass) references [tblTsAngleSetClasses](keyAngleSetClass) on update "
                         "cascade on delete restrict"}},
            std::get<RawSql>(CopyColumns("tblTsOccups_New", "tblTsOccups", kept)).sql, true);
    s.push_back(Add("tblCrdObsSession", "Weather", "TEXT(32) collate nocase null"));
    s.push_back(Add("tblCrdObsSession", "Wind", "TEXT(32) collate nocase null"));
    s.push_back(Add("tblCrdObsSession", "SurveyorName", "TEXT(255) collate nocase null"));
    for (const auto& [table, other] :
         {std::pair{"tblObsSessionVez", "tblObsSessionTs"}, std::pair{"tblObsSessionTs", "tblObsSessionVez"}})
        Replace(s, After(std::string("custom_AI_") + table, Event::Insert, table,
                         {AbortWhen{"EXISTS (SELECT 1 FROM " + Br(other) +
                                        " WHERE [fkeyCrdObsSession] = new.[fkeyCrdObsSession])",
                                    Br(table) + ": CANNOT INSERT BECAUSE SUCH RECORD IS EXIST IN " + Br(other)}}));
    return s;
}

const Names kLayerColumns{"keyLayers",      "Name",           "Color",         "LineStyleIndex",
                          "LineWidth",      "MarkStyleIndex", "IsSwitchedOff", "Description",
                          "OrderingNumber", "FillColor",      "FillStyle",     "Transparency"};

std::vector<Clause> LayerChildren(bool imported, bool vectorRefsCascade) {
    std::vector<Clause> c{G("tblCodeDefs", "fkeyLayer", "keyLayers"),
                          Cascade("tblCrdBgImageData", "fkeyLayer", "keyLayers")};
    if (imported) c.push_back(Cascade("tblImportedLayers", "fkeyLayers", "keyLayers"));
    c.push_back(G("tblLineAlntRoads", "fkeyLayer", "keyLayers"));
    c.push_back(G("tblLineProps", "fkeyLayer", "keyLayers"));
    c.push_back(G("tblSoPoints", "fkeyLayer", "keyLayers"));
    if (vectorRefsCascade) c.push_back(Cascade("tblVectorImageRefs", "fkeyLayer", "keyLayers"));
    else c.push_back(G("tblVectorImageRefs", "fkeyLayer", "keyLayers"));
    return c;
}

Statements S9_6_0() {
    Statements s{CreateTable{"tblLayers_New",
                             {{"keyLayers", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                              {"Name", "TEXT(40) collate nocase not null DEFAULT '0'"},
                              {"Color", "INTEGER not null DEFAULT 0"},
                              {"LineStyleIndex", "INTEGER not null DEFAULT 0"},
                              {"LineWidth", "INTEGER not null DEFAULT 0"},
                              {"MarkStyleIndex", "INTEGER not null DEFAULT 0"},
                              {"IsSwitchedOff", "INTEGER not null DEFAULT 0"},
                              {"Description", "TEXT(255)"},
                              {"OrderingNumber", "REAL not null DEFAULT 0"},
                              {"FillColor", "INTEGER"},
                              {"FillStyle", "INTEGER"},
                              {"Transparency", "INTEGER"}},
                             {}},
                 Index("ndx_tblLayers_Name", "tblLayers_New", {{"Name", ""}}, true, false),
                 RawSql{"INSERT OR IGNORE INTO [tblLayers_New] SELECT * FROM [tblLayers] ORDER BY [keyLayers]"}};
    Names renamed = kLayerColumns;
    renamed[1] = "'Layer-' || [Name] || [keyLayers]";
    std::string select;
    for (size_t i = 0; i < renamed.size(); ++i) select += (i ? ", " : "") + (i == 1 ? renamed[i] : Br(renamed[i]));
    s.push_back(RawSql{"INSERT INTO [tblLayers_New] (" + Columns(kLayerColumns) + ") SELECT " + select +
                       " FROM [tblLayers] WHERE [keyLayers] NOT IN (SELECT [keyLayers] FROM [tblLayers_New]) ORDER BY "
                       "[keyLayers]"});
    s.push_back(
        RawSql{"SELECT count(EXECSQL('update tblLayers_New set OrderingNumber = (select "
               "coalesce(max(OrderingNumber), 0) + 1 from tblLayers_New) where keyLayers = ?', [keyLayers])) "
               "FROM [tblLayers] WHERE [OrderingNumber] IN (SELECT [OrderingNumber] FROM [tblLayers] GROUP BY "
               "[OrderingNumber] HAVING COUNT(*) > 1)"});
    s.push_back(Index("ndx_tblLayers_OrderingNumber", "tblLayers_New", {{"OrderingNumber", ""}}, true, false));
    s.push_back(DropObject{K::Table, "tblLayers", false});
    s.push_back(RenameTable{"tblLayers_New", "tblLayers"});
    Replace(s, TrgBU("tblLayers", {Fixed{{"keyLayers"}, Form::E}}));
    Replace(s, TrgBD("tblLayers", LayerChildren(false, false)));
    return s;
}

Statements S9_6_2() {
    Statements s{SaveObjectsOf("tblCrdObsSession", false),
                 CreateTable{"tblCrdObsSession_New",
                             {{"keyObsSession", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                              {"StartSecondsFrom1970", "REAL not null DEFAULT 0"},
                              {"EndSecondsFrom1970", "REAL"},
                              {"fkeyObsEquipment", "INTEGER"},
                              {"fkeyCrtlEquipment", "INTEGER"},
                              {"Integrated", "INTEGER"},
                              {"SessionName", "TEXT(128) collate nocase"},
                              {"Temperature", "REAL"},
                              {"Pressure", "REAL"},
                              {"Humidity", "REAL"},
                              {"Weather", "TEXT(32) collate nocase"},
                              {"Wind", "TEXT(32) collate nocase"},
                              {"SurveyorName", "TEXT(255) collate nocase"}},
                             {"check(0 != null2mask(fkeyObsEquipment, fkeyCrtlEquipment) or fkeyObsEquipment != "
                              "fkeyCrtlEquipment)",
                              "foreign key(fkeyObsEquipment) references [tblObsEquipment](keyObsEquipment) on update "
                              "cascade on delete restrict",
                              "foreign key(fkeyCrtlEquipment) references [tblObsEquipment](keyObsEquipment) on update "
                              "cascade on delete restrict"}},
                 RawSql{"INSERT INTO [tblCrdObsSession_New] ([keyObsSession], [StartSecondsFrom1970], "
                        "[EndSecondsFrom1970], [fkeyObsEquipment], [SessionName], [Temperature], [Pressure], "
                        "[Humidity], [Weather], [Wind], [SurveyorName]) SELECT * FROM [tblCrdObsSession]"},
                 DropObject{K::Table, "tblCrdObsSession", false},
                 RenameTable{"tblCrdObsSession_New", "tblCrdObsSession"},
                 RunVar("sql"),
                 ClearVar("sql")};
    Replace(s, TrgBU("tblCrdObsSession", {Fixed{{"keyObsSession", "fkeyObsEquipment", "fkeyCrtlEquipment"}, Form::E}}));
    Replace(s, TrgBI("tblCrdObsSession", {B("fkeyObsEquipment", "tblObsEquipment", "keyObsEquipment"),
                                          B("fkeyCrtlEquipment", "tblObsEquipment", "keyObsEquipment")}));
    Replace(s, TrgBD("tblCrdObsSession", {Forbidden{Form::I}}));
    return s;
}

CreateTable ImportedLayersTable(bool withLayers) {
    CreateTable t{"tblImportedLayers",
                  {{"keyImportedLayers", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                   {"ParentKey", "INTEGER"},
                   {"isRoot", "INTEGER check( isRoot is null or isRoot == 1 )"},
                   {"Name", "TEXT(255) collate nocase not null DEFAULT 0"},
                   {"SwitchedOn", "INTEGER not null DEFAULT 1 check( SwitchedOn in (0,1) )"}},
                  {"check(null2mask(ParentKey, isRoot) in (1,2))"}};
    if (withLayers) {
        t.columns.push_back({"fkeyLayers", "INTEGER"});
        t.constraints.push_back("check(null2mask(ParentKey, fkeyLayers) in (0,3))");
    }
    t.constraints.push_back(
        "foreign key(ParentKey) references [tblImportedLayers](keyImportedLayers) on update "
        "cascade on delete cascade");
    if (withLayers)
        t.constraints.push_back(
            "foreign key(fkeyLayers) references [tblLayers](keyLayers) on update cascade on delete "
            "cascade");
    return t;
}

void ImportedLayers(Statements& s, bool withLayers) {
    s.push_back(DropIfExists(K::Table, "tblImportedLayers"));
    s.push_back(ImportedLayersTable(withLayers));
    s.push_back(
        Index("ndx_tblImportedLayers_ParentKey_Name", "tblImportedLayers", {{"ParentKey", ""}, {"Name", ""}}, true));
    s.push_back(Index("ndx_tblImportedLayers_Name_IsRoot", "tblImportedLayers", {{"Name", ""}, {"IsRoot", ""}}, true));
    s.push_back(Index("ndx_tblImportedLayers_IsRoot", "tblImportedLayers", {{"IsRoot", ""}}, false));
    s.push_back(Index("ndx_tblImportedLayers_ParentKey", "tblImportedLayers", {{"ParentKey", ""}}, false));
    if (withLayers)
        s.push_back(Index("ndx_tblImportedLayers_fkeyLayers", "tblImportedLayers", {{"fkeyLayers", ""}}, true));
    Names fixed{"keyImportedLayers", "ParentKey", "isRoot"};
    std::vector<Clause> insert{B("ParentKey", "tblImportedLayers", "keyImportedLayers")};
    if (withLayers) {
        fixed.push_back("fkeyLayers");
        insert.push_back(B("fkeyLayers", "tblLayers", "keyLayers"));
    }
    Replace(s, TrgBU("tblImportedLayers", {Fixed{fixed, Form::E}}));
    Replace(s, TrgBI("tblImportedLayers", insert));
    Replace(s, TrgBD("tblImportedLayers", {Cascade("tblImportedLayers", "ParentKey", "keyImportedLayers")}));
}

Statements S9_6_4() {
    Statements s;
    ImportedLayers(s, false);
    s.push_back(DropIfExists(K::View, "vuImportedLayers"));
    s.push_back(ImportedLayersView(0));
    return s;
}

Statements S9_6_5() {
    Statements s;
    ImportedLayers(s, true);
    Replace(s, TrgBD("tblLayers", LayerChildren(true, false)));
    return s;
}

Statements S9_6_8() {
    Statements s{CreateTable{"tblCrdTwoDistOffset",
                             {{"keyTargetStation", "INTEGER PRIMARY KEY not null DEFAULT 0"},
                              {"fkeyPoint1", "INTEGER not null DEFAULT 0"},
                              {"fkeyPoint2", "INTEGER not null DEFAULT 0"},
                              {"Distance1", "REAL not null DEFAULT 0 check( Distance1 > 0 )"},
                              {"Distance2", "REAL not null DEFAULT 0 check( Distance2 > 0 )"},
                              {"Right", "INTEGER not null DEFAULT 0 check( Right in (0, 1) )"}},
                             {"check(not(fkeyPoint1 = fkeyPoint2))",
                              "foreign key(keyTargetStation) references [tblStations](keyStation) on update restrict "
                              "on delete cascade",
                              "foreign key(fkeyPoint1) references [tblSoPoints](keySoPoint) on update cascade on "
                              "delete cascade",
                              "foreign key(fkeyPoint2) references [tblSoPoints](keySoPoint) on update cascade on "
                              "delete cascade"}}};
    Replace(s, TrgBU("tblCrdTwoDistOffset",
                     {Fixed{{"keyTargetStation"}, Form::E}, B("fkeyPoint1", "tblSoPoints", "keySoPoint", true),
                      B("fkeyPoint2", "tblSoPoints", "keySoPoint", true)}));
    Replace(s, TrgBI("tblCrdTwoDistOffset",
                     {B("keyTargetStation", "tblStations", "keyStation"), B("fkeyPoint1", "tblSoPoints", "keySoPoint"),
                      B("fkeyPoint2", "tblSoPoints", "keySoPoint")}));
    ExtendTrigger(s, "trg_BD_tblSoPoints",
                  "DELETE FROM [tblCrdTwoDistOffset] WHERE [fkeyPoint1] = old.[keySoPoint]; DELETE FROM "
                  "[tblCrdTwoDistOffset] WHERE [fkeyPoint2] = old.[keySoPoint];",
                  false);
    ExtendTrigger(s, "trg_BD_tblStations",
                  "DELETE FROM [tblCrdTwoDistOffset] WHERE [keyTargetStation] = old.[keyStation];", false);
    return s;
}

// A value outside its definition's range, compared as integers for type 2, else as reals.
std::string OutOfRange(const std::string& value, const std::string& def) {
    auto as = [&](const char* type) {
        auto v = [&](const std::string& x) { return "CAST(" + x + " AS " + type + ")"; };
        return "((" + def + "[minVal] IS NOT NULL AND " + v(value) + " < " + v(def + "[minVal]") + ") OR (" + def +
               "[maxVal] IS NOT NULL AND " + v(value) + " > " + v(def + "[maxVal]") + "))";
    };
    return "(CASE WHEN " + def + "[typeOfVal] = 2 THEN " + as("INTEGER") + " ELSE " + as("REAL") + " END)";
}

const char* const kRangeDefinition = "[typeOfVal] IN (2, 3) AND NOT ([minVal] IS NULL AND [maxVal] IS NULL)";

Statements S9_6_9() {
    Statements s = MakeDummyTable();
    s.push_back(SetVar("sql", "trim(" + StoredSql("trigger", "custom_on_update_tblCodeAttrDef") + ")"));
    s.push_back(DropObject{K::Trigger, "custom_on_update_tblCodeAttrDef", false});
    s.push_back(RawSql{"UPDATE [tblCodeAttrDef] SET [minVal] = NULL, [maxVal] = NULL WHERE " +
                       std::string(kRangeDefinition) +
                       " AND EXISTS (SELECT 1 FROM [tblCodeAttrVal] AS V WHERE V.[fkeyAttrDef] = "
                       "[tblCodeAttrDef].[keyCodeAttrDef] AND V.[textValue] IS NOT NULL AND " +
                       OutOfRange("V.[textValue]", "[tblCodeAttrDef].") + ")"});
    s.push_back(RunVar("sql", true));
    const std::string range =
        "SELECT RAISE(ABORT, '[tblCodeAttrVal]: The [textValue] is out of MIN-MAX range') WHERE EXISTS (SELECT 1 "
        "FROM [tblCodeAttrVal] AS V INNER JOIN [tblCodeAttrDef] AS D ON D.[keyCodeAttrDef] = V.[fkeyAttrDef] WHERE "
        "V.[fkeyAttrDef] = new.[fkeyAttrDef] AND V.[fkeyCodesToPoints] = new.[fkeyCodesToPoints] AND V.[textValue] "
        "IS NOT NULL AND D.[typeOfVal] IN (2, 3) AND NOT (D.[minVal] IS NULL AND D.[maxVal] IS NULL) AND " +
        OutOfRange("V.[textValue]", "D.") + ");";
    s.push_back(SetVar("text", Literal(range)));
    for (const char* var : {"sql1", "sql2"}) {
        const std::string trigger =
            std::string(var) == "sql1" ? "custom_on_insert_tblCodeAttrVal" : "custom_on_update_tblCodeAttrVal";
        s.push_back(SetVar(var, "trim(" + StoredSql("trigger", trigger) + ")"));
        s.push_back(SetVar(var, "'    ' || substr(" + Var(var) + ", 1, length(" + Var(var) + ") - 3) || " +
                                    Var("text") + " || ' END;'"));
    }
    s.push_back(DropObject{K::Trigger, "custom_on_update_tblCodeAttrVal", false});
    s.push_back(DropObject{K::Trigger, "custom_on_insert_tblCodeAttrVal", false});
    s.push_back(RunVar("sql1", true));
    s.push_back(RunVar("sql2", true));
    s.push_back(DropIfExists(K::Table, "tmpDummy123456"));
    for (const char* var : {"sql", "sql1", "sql2", "text"}) s.push_back(ClearVar(var));
    return s;
}
} // namespace

CreateView ImportedLayersView(int stage) {
    const bool own = stage >= 1;
    std::string select =
        "SELECT Folder.[keyImportedLayers] AS [FolderId], Folder.[Name] AS [FolderName], Folder.[SwitchedOn] AS "
        "[FolderSwitchedOn], Files." +
        std::string(own ? "[keyImportedLayers]" : "[ParentKey]") +
        " AS [FileId], Files.[Name] AS [FileName], CASE WHEN Folder.[SwitchedOn] = 1 THEN Files.[SwitchedOn] WHEN "
        "Files.[SwitchedOn] IS NULL THEN NULL ELSE 0 END AS [FileSwitchedOn]";
    if (own) select += ", Files.[fkeyLayers] AS [LayerId]";
    if (stage >= 2) select += ", Files.[fkeyDataset] AS [DatasetId]";
    select += " FROM [tblImportedLayers] AS Folder " + std::string(stage >= 2 ? "INNER JOIN" : "LEFT OUTER JOIN") +
              " [tblImportedLayers] AS Files ON Files.[ParentKey] = Folder.[keyImportedLayers] WHERE Folder.[isRoot] "
              "= 1";
    return CreateView{"vuImportedLayers", select};
}

std::vector<Clause> LayerDeleteClauses(bool vectorRefsCascade) { return LayerChildren(true, vectorRefsCascade); }

void AddJobSteps9b(std::vector<UpgradeStep>& steps) {
    steps.push_back(MakeStep({9, 5, 0}, S9_5_0()));
    steps.push_back(MakeStep({9, 5, 1}, {Add("tblObsEquipment", "Manufacturer", "TEXT(128) null")}));
    steps.push_back(MakeStep({9, 5, 2}, S9_5_2()));
    steps.push_back(MakeStep({9, 5, 3}, S9_5_3()));
    steps.push_back(MakeStep({9, 5, 4}, S9_5_4()));
    steps.push_back(MakeStep({9, 5, 5}, S9_5_5()));
    steps.push_back(MakeStep({9, 5, 6}, S9_5_6()));
    steps.push_back(
        MakeStep({9, 5, 7}, {Add("tblTsOccups", "Weather", "text[32]"), Add("tblTsOccups", "Wind", "text[32]")}));
    steps.push_back(MakeStep({9, 5, 8}, S9_5_8()));
    steps.push_back(MakeStep({9, 5, 9}, S9_5_9()));
    steps.push_back(MakeStep({9, 6, 0}, S9_6_0()));
    steps.push_back(MakeStep({9, 6, 1}, {Add("tblTsShots", "BC", "real")}));
    steps.push_back(MakeStep({9, 6, 2}, S9_6_2()));
    steps.push_back(
        MakeStep({9, 6, 3}, {DropIfExists(K::View, "vuPoints2Controller"),
                             CreateView{"vuPoints2Controller", PointsToEquipment("fkeyCrtlEquipment", true)}}));
    steps.push_back(MakeStep({9, 6, 4}, S9_6_4()));
    steps.push_back(MakeStep({9, 6, 5}, S9_6_5()));
    steps.push_back(MakeStep({9, 6, 6}, {Add("tblTsPrismInfo", "EnableHybridPositioning", "INTEGER not null DEFAULT 0"),
                                         Add("tblTsPrismInfo", "PrismToARP", "REAL not null DEFAULT 0")}));
    steps.push_back(MakeStep({9, 6, 7}, {Add("tblTsShots", "BCSelection", "INTEGER null")}));
    steps.push_back(MakeStep({9, 6, 8}, S9_6_8()));
    steps.push_back(MakeStep({9, 6, 9}, S9_6_9()));
}

} // namespace zul_upgrade
