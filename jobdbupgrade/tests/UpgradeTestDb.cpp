#include "UpgradeTestDb.h"

#include <gtest/gtest.h>

#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
using namespace zul_upgrade;

namespace upgrade_test {

TestDb::TestDb(const std::string& name) : path(zultest::FreshDir() / name) {
    EXPECT_TRUE(c.open(path.wstring().c_str(), false, false));
}

TestDb::~TestDb() {
    if (c.isOpen()) c.close();
}

bool Exec(SQLite::CDbConnection& c, const std::string& script) { return c.executeSqlScript(script.c_str()); }

void MustExec(SQLite::CDbConnection& c, const Statements& statements) {
    for (const Statement& s : statements) ASSERT_TRUE(Exec(c, Emit(s) + ";")) << Emit(s);
}

std::string ErrorOf(SQLite::CDbConnection& c, const std::string& sql) {
    if (c.execute_query(zul_text::FromUtf8(sql))) return {};
    return zul_text::ToUtf8(c.getLastError()).c_str();
}

std::vector<std::string> Rows(SQLite::CDbConnection& c, const std::string& sql) {
    std::vector<std::string> out;
    SQLite::CSqlSelectFoItr it(c);
    EXPECT_TRUE(it.open(zul_text::FromUtf8(sql))) << sql << "\n" << zul_text::ToUtf8(c.getLastError()).c_str();
    for (; it.isOpen() && !it.isEof(); it.moveToNext()) {
        if (it.getFieldType(0) == DbCommonTypes::eNull) {
            out.push_back("<null>");
            continue;
        }
        CZulString v;
        EXPECT_TRUE(it.getFieldValue(v, 0));
        out.push_back(zul_text::ToUtf8(v).c_str());
    }
    return out;
}

std::string Text(SQLite::CDbConnection& c, const std::string& sql) {
    const std::vector<std::string> rows = Rows(c, sql);
    return rows.empty() ? "<none>" : rows.front();
}

long long Int(SQLite::CDbConnection& c, const std::string& sql) {
    const std::string t = Text(c, sql);
    try {
        return std::stoll(t);
    } catch (...) {
        ADD_FAILURE() << sql << " gave " << t;
        return -999;
    }
}

std::vector<std::string> ColumnsOf(SQLite::CDbConnection& c, const std::string& table) {
    return Rows(c, "SELECT name FROM pragma_table_info(" + Literal(table) + ") ORDER BY cid");
}

std::vector<std::string> IndexesOf(SQLite::CDbConnection& c, const std::string& table) {
    return Rows(c, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = " +
                       Literal(table) + " ORDER BY name");
}

std::vector<std::string> TriggersOf(SQLite::CDbConnection& c, const std::string& table) {
    return Rows(
        c, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = " + Literal(table) + " ORDER BY name");
}

bool Exists(SQLite::CDbConnection& c, const std::string& type, const std::string& name) {
    return Int(c, "SELECT COUNT(*) FROM sqlite_master WHERE type = " + Literal(type) +
                      " AND name = " + Literal(name)) == 1;
}

std::vector<std::string> Versions(SQLite::CDbConnection& c) {
    return Rows(c, "SELECT Major || '.' || Medium || '.' || Minor FROM tblVersionHistory ORDER BY keyVersionHistory");
}

std::string Dump(SQLite::CDbConnection& c) {
    std::string out;
    for (const std::string& row : Rows(c,
                                       "SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_master "
                                       "ORDER BY type, name"))
        out += row + "\n";
    for (const std::string& table :
         Rows(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")) {
        // One column at a time: the SQL layer refuses very long statement texts.
        for (const std::string& col : ColumnsOf(c, table)) {
            out += table + "." + col + ":";
            for (const std::string& v : Rows(c, "SELECT quote(" + Br(col) + ") FROM " + Br(table) + " ORDER BY rowid"))
                out += " " + v;
            out += "\n";
        }
    }
    return out;
}

const std::vector<std::string>& ForeignKeyIndexes() {
    static const std::vector<std::string> names{"ndx_tblCrdBaseSt_fkeySoPoint",
                                                "ndx_tblCrdBaseSt_fkeyKnownPoint",
                                                "ndx_tblCrdDlShots_fkeyStation",
                                                "ndx_tblCrdFindStaInfo_fkeyAlignment_keyFindStaMeas",
                                                "ndx_tblCrdFindStaInfo_fkeySoPoint",
                                                "ndx_tblCrdGnssOffset_fkeyAzPt",
                                                "ndx_tblCrdGnssOffset_fkeyStationOrg",
                                                "ndx_tblCrdGnssPtlOffset_fkeyStation1",
                                                "ndx_tblCrdGnssPtlOffset_fkeyStation2",
                                                "ndx_tblCrdPtl_fkeyP1",
                                                "ndx_tblCrdPtl_fkeyP2",
                                                "ndx_tblIdenticalPoints_fkeyLocalStation",
                                                "ndx_tblIdenticalPoints_fkeyWgsStation",
                                                "ndx_tblLineAlntHElmIps_fkeySoPoint",
                                                "ndx_tblLineAlntHals_fkeySoPoint",
                                                "ndx_tblLineAlntVals_fkeySoPoint",
                                                "ndx_tblMissingLineMeas_fkeySecondPt",
                                                "ndx_tblMissingLineMeas_fkeyFirstPt",
                                                "ndx_tblPhotoCamOriPoints_fkeySoPoint",
                                                "ndx_tblSetOfPtsPoints_fkeySoPoint",
                                                "ndx_tblTapeDimensionMeas_fkeyTargetStation",
                                                "ndx_tblTapeDimensionPts_fkeyFirstPt",
                                                "ndx_tblTapeDimensionPts_fkeySecondPt",
                                                "ndx_tblTsOccups_fkeyCrdRawMeas",
                                                "ndx_tblTsOccups_fkeySoPoint",
                                                "ndx_tblTsShots_fkeyCrdRawMeas",
                                                "ndx_tblTsShots_fkeyTargetStation",
                                                "ndx_tblXSectSurveyPts_fkeyAlignment_keyXSectSurvey",
                                                "ndx_tblXSectSurveyPts_fkeySoPoint"};
    return names;
}

void ExpectRefused(SQLite::CDbConnection& c, const std::vector<Refusal>& refusals) {
    for (const Refusal& r : refusals) EXPECT_EQ(ErrorOf(c, r.sql), r.message) << r.sql;
}

size_t IndexOf(const std::string& version) {
    const auto& steps = JobUpgradeSteps();
    for (size_t i = 0; i < steps.size(); ++i)
        if (V(steps[i].version) == version) return i;
    ADD_FAILURE() << "no step " << version;
    return 0;
}

bool JobStepTest::runSteps(const std::string& first, const std::string& last) {
    const auto& steps = JobUpgradeSteps();
    const size_t from = IndexOf(first), to = IndexOf(last);
    return RunUpgradeSteps(std::span(&steps[from], to - from + 1), db.c, nullptr);
}

std::string V(const DbVersion& v) {
    return std::to_string(v.major) + "." + std::to_string(v.medium) + "." + std::to_string(v.minor);
}

Statements VersionHistory() {
    return {CreateTable{"tblVersionHistory",
                        {{"keyVersionHistory", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                         {"Major", "INTEGER NOT NULL DEFAULT 0"},
                         {"Medium", "INTEGER NOT NULL DEFAULT 0"},
                         {"Minor", "INTEGER NOT NULL DEFAULT 0"}},
                        {}},
            OnUpdateForbidden("tblVersionHistory"), OnDeleteForbidden("tblVersionHistory")};
}

void SetVersion(SQLite::CDbConnection& c, const DbVersion& v) {
    ASSERT_TRUE(Exec(c, "INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (" + std::to_string(v.major) +
                            ", " + std::to_string(v.medium) + ", " + std::to_string(v.minor) + ");"));
}

namespace {
CreateTable Keyed(const std::string& name, const std::string& key, std::vector<std::string> columns) {
    CreateTable t{name, {{key, "INTEGER PRIMARY KEY AUTOINCREMENT"}}, {}};
    for (const std::string& col : columns) t.columns.push_back({col, "INTEGER"});
    return t;
}

// The 23 columns the GNSS raw data rebuild copies by position.
CreateTable GnssRaw() {
    return Keyed("tblCrdGnssRaw", "keyCrdGnssRaw",
                 {"fkeyRoverStation",
                  "fKeyBaseStation",
                  "DLat",
                  "DLon",
                  "DHgt",
                  "fkeyAntennaModel",
                  "TargetAntHeight",
                  "AntennaSlant",
                  "xx",
                  "yy",
                  "zz",
                  "xy",
                  "xz",
                  "yz",
                  "SolutionType",
                  "ObsDuration",
                  "fkeyCrdRawMeas",
                  "NumOfEpochs",
                  "HDop",
                  "VDop",
                  "NumOfVezSats",
                  "NumOfGlonassSats"});
}
} // namespace

Statements JobSchemaBeforeFirstStep() {
    Statements s = VersionHistory();
    s.push_back(CreateTable{
        "tblJobPrimOpts", {{"FieldId", "INTEGER PRIMARY KEY"}, {"FieldType", "INTEGER"}, {"binaryValue", "BLOB"}}, {}});
    s.push_back(GnssRaw());
    CreateTable codes = Keyed("tblCodeDefs", "keyCodeDef",
                              {"LineColor", "LineStyleIndex", "LineWidth", "MarkColor", "MarkStyleIndex", "fkeyLayer"});
    codes.columns.insert(codes.columns.begin() + 1, {"nameCode", "TEXT(50) collate nocase"});
    codes.columns.push_back({"DescName", "TEXT(255)"});
    s.push_back(codes);
    s.push_back(Index("ndx_tblCodeDefs_nameCode", "tblCodeDefs", {{"nameCode", ""}}, true));
    s.push_back(CreateTable{"tblCodeAttrDef",
                            {{"keyCodeAttrDef", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"nameAttr", "TEXT(50)"},
                             {"fkeyCode", "INTEGER"},
                             {"typeOfVal", "INTEGER"},
                             {"defVal", "TEXT"},
                             {"minVal", "TEXT"},
                             {"maxVal", "TEXT"},
                             {"CanBe0", "INTEGER"},
                             {"MaxLength", "INTEGER"},
                             {"MaxLenOfFract", "INTEGER"},
                             {"MenuOrderType", "INTEGER"}},
                            {}});
    s.push_back(CreateTable{"tblCodeAttrVal",
                            {{"keyCodeAttrVal", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyAttrDef", "INTEGER"},
                             {"fkeyPoint", "INTEGER"},
                             {"textValue", "TEXT"},
                             {"fkeyCodesToPoints", "INTEGER"}},
                            {}});
    s.push_back(CreateTable{"tblCodeAttrMenuLists",
                            {{"CreationOrdNum", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyAttrDef", "INTEGER"},
                             {"MenuItem", "TEXT(255)"}},
                            {}});
    CreateTable layers =
        Keyed("tblLayers", "keyLayers", {"Color", "LineStyleIndex", "LineWidth", "MarkStyleIndex", "IsSwitchedOff"});
    layers.columns.insert(layers.columns.begin() + 1, {"Name", "TEXT(40)"});
    layers.columns.push_back({"Description", "TEXT(255)"});
    layers.columns.push_back({"OrderingNumber", "REAL NOT NULL DEFAULT 0"});
    for (size_t i = 2; i <= 6; ++i) layers.columns[i].definition = "INTEGER NOT NULL DEFAULT 0";
    s.push_back(layers);
    s.push_back(Keyed("tblLinePlotAttrs", "keyLinePlotAttrs", {"LineColor"}));
    s.push_back(Keyed("tblLineProps", "keyLineProps", {"LineColor", "fkeyCodeDef", "fkeyLayer"}));
    s.push_back(Keyed("tblPointPlotAttrs", "keyPointPlotAttrs", {"fkeySoPoint"}));
    s.push_back(Keyed("tblPtsToExternalNotes", "keyPtsToExternalNotes", {"fkeyPoint"}));
    s.push_back(Keyed("tblPtsToStakedPts", "keyPtsToStakedPts", {"fkeyDesignPoint", "fkeyStakedStation"}));
    s.push_back(Keyed("tblPtsToRoads", "keyPtsToRoads", {"fkeyStation"}));
    s.push_back(Keyed("tblCrdBgImageData", "keyCrdBgImageData", {"fkeyLayer"}));
    CreateTable stations = Keyed("tblStations", "keyStation",
                                 {"fkeySoPoint", "StationType", "C1", "C2", "C3", "fkeyDataset", "Notes", "DeletedFlag",
                                  "SecondsFrom1970", "TimeSystem", "UseInWA", "WaSwitchEnabed"});
    stations.columns.insert(stations.columns.begin() + 2, {"Name", "TEXT(50)"});
    for (Column& col : stations.columns)
        if (col.name == "StationType" || col.name == "DeletedFlag" || col.name == "SecondsFrom1970" ||
            col.name == "TimeSystem" || col.name == "UseInWA")
            col.definition = "INTEGER NOT NULL DEFAULT 0";
    s.push_back(stations);
    s.push_back(Keyed("tblSetOfPtsPoints", "keySetOfPtsPoints", {"fkeySoPoint", "fkeySetOfPoints"}));
    s.push_back(Trigger("on_update_field_tblSetOfPtsPoints_fkeySoPoint", Timing::Before, Event::Update,
                        "tblSetOfPtsPoints", {AbortWhen{"new.[fkeySoPoint] < 0", "old check"}}));
    s.push_back(CreateTable{"tblSoPoints",
                            {{"keySoPoint", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"Name", "TEXT(54) NOT NULL DEFAULT '0' UNIQUE"},
                             {"Type", "INTEGER NOT NULL DEFAULT 0"},
                             {"fkeyStationDef", "INTEGER NOT NULL DEFAULT 0"},
                             {"C1", "REAL"},
                             {"C2", "REAL"},
                             {"C3", "REAL"},
                             {"fkeyDataset", "INTEGER NOT NULL DEFAULT 0"},
                             {"StationType", "INTEGER NOT NULL DEFAULT 0"},
                             {"ExraTypeFlags", "INTEGER NOT NULL DEFAULT 0"},
                             {"fkeyLayer", "INTEGER"}},
                            {}});
    s.push_back(Index("ndx_tblSoPoints_fkeyLayer", "tblSoPoints", {{"fkeyLayer", ""}}, false));
    s.push_back(Index("ndx_tblSoPoints_Name", "tblSoPoints", {{"Name", ""}}, false));
    s.push_back(TrgBD("tblSoPoints", {ChildCascade{"tblStations", {"fkeySoPoint"}, {"keySoPoint"}}}));
    for (const char* t : {"tblLineAlntRoads", "tblLineAlntXsSf"}) {
        const bool roads = std::string(t) == "tblLineAlntRoads";
        CreateTable table = Keyed(t, roads ? "keyAlignment" : "keyXsSf", {});
        table.columns.push_back({"Name", "TEXT(40)"});
        if (roads) table.columns.push_back({"fkeyLayer", "INTEGER"});
        s.push_back(table);
    }
    for (const auto& [t, key] : {std::pair{"tblLineAlntHals", "keyHal"}, std::pair{"tblLineAlntVals", "keyVal"}}) {
        CreateTable table = Keyed(t, key, {"fkeySoPoint"});
        table.columns.push_back({"Name", "TEXT(40)"});
        s.push_back(table);
    }
    s.push_back(Keyed("tblXSectTplates", "keyRdTplate", {}));
    s.push_back(CreateTable{"tblXSectTplatesOffsets",
                            {{"keyRdTplatePt", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyRdTplate", "INTEGER"},
                             {"fkeyCodeDef", "INTEGER"},
                             {"HOffset", "REAL"},
                             {"VOffset", "REAL"},
                             {"OrderOnTheOffset", "REAL"},
                             {"RepresentationType", "INTEGER"}},
                            {}});
    s.push_back(OnDeleteKeyForbide("tblCodeDefs", "keyCodeDef", "tblXSectTplatesOffsets", "fkeyCodeDef"));
    s.push_back(Keyed("tblCrdCalibrations", "keyCrdCalibration", {}));
    s.push_back(CreateTable{
        "tblDatasets",
        {{"keyDataset", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"ProjectionId", "TEXT(50)"}, {"DatumId", "TEXT(50)"}},
        {}});
    s.push_back(Keyed("tblCrdRawMeas", "keyCrdRawMeas",
                      {"fkeyObsSession", "MeasType", "MeasExtraType", "SecondsFrom1970", "TimeSystem"}));
    s.push_back(Keyed("tblTsOccups", "keyTsOccupations", {"fkeyCrdRawMeas", "fkeySoPoint", "InstrumentHt"}));
    s.push_back(TrgBD("tblTsOccups", {ChildCascade{"tblTsShots", {"fkeyTsOccupations"}, {"keyTsOccupations"}}}));
    s.push_back(Trigger("custom_check_tblTsOccups", Timing::After, Event::Insert, "tblTsOccups",
                        {AbortWhen{"new.[fkeySoPoint] < 0", "old check"}}));
    s.push_back(Keyed("tblStkRepSData", "keySData", {}));
    s.push_back(Keyed("tblTsShots", "keyTsShot", {"fkeyTsOccupations", "fkeyCrdRawMeas", "fkeyTargetStation"}));
    s.push_back(Keyed(
        "tblCrdBaseSt", "keyCrdBaseSt",
        {"fkeySoPoint", "fkeyKnownPoint", "Name", "Lat", "Lon", "Hgt", "AntHgt", "fkeyCrdRawMeas", "fkeyAntennaModel",
         "AntennaSlant", "BaseNumId", "dLatOffset", "dLonOffset", "dHtOffset", "fkeyGnssRawForKP"}));
    std::get<CreateTable>(s.back()).columns.push_back({"UseRelativeAntCal", "INTEGER NOT NULL DEFAULT 0"});
    s.push_back(
        Keyed("tblCrdObsSession", "keyObsSession", {"StartSecondsFrom1970", "EndSecondsFrom1970", "fkeyObsEquipment"}));
    CreateTable equipment = Keyed("tblObsEquipment", "keyObsEquipment", {"ObsType"});
    equipment.columns.push_back({"TextId", "TEXT(128)"});
    s.push_back(equipment);
    CreateTable antennas = Keyed("tblAntennaModels", "keyAntennaModel", {});
    antennas.columns.push_back({"RinexName", "TEXT(64)"});
    s.push_back(antennas);
    s.push_back(
        Keyed("tblCodesToPts", "keyCodesToPoints", {"fkeyPoint", "fkeyCodeDef", "fkeyCtrlCode1", "fkeyCtrlCode2"}));
    CreateTable ctrl = Keyed("tblCtrlCodesLib", "keyCtrlCode", {});
    ctrl.columns.push_back({"CtrlCode", "TEXT(50)"});
    s.push_back(ctrl);
    CreateTable refs = Keyed("tblVectorImageRefs", "keyVectorImageRef", {"fkeyDataset", "fkeyLayer"});
    refs.columns.insert(refs.columns.begin() + 1, {"FilePath", "TEXT(255)"});
    s.push_back(refs);
    s.push_back(CreateTable{"tblCrdImageCamera",
                            {{"keyCamera", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"ViewOffsetYInM", "REAL"},
                             {"ViewOffsetZInM", "REAL"},
                             {"ViewRotXtoYInDeg", "REAL"}},
                            {}});
    s.push_back(Keyed("tblCrdDlShots", "keyCrdDlShots", {"fkeyStation", "fkeyCrdRawMeas"}));
    s.push_back(Keyed("tblCrdFindStaInfo", "keyFindStaMeas", {"fkeyAlignment", "fkeySoPoint"}));
    s.push_back(
        Keyed("tblCrdGnssOffset", "keyCrdGnssOffset", {"fkeyAzPt", "fkeyStationOrg", "fkeyStation", "fkeyCrdRawMeas"}));
    s.push_back(Keyed("tblCrdGnssPtlOffset", "keyCrdGnssPtlOffset",
                      {"fkeyStation1", "fkeyStation2", "fkeyStation", "fkeyCrdRawMeas"}));
    s.push_back(Keyed("tblCrdPtl", "keyCrdPtl", {"fkeyP1", "fkeyP2", "fkeyStation"}));
    s.push_back(Keyed("tblIdenticalPoints", "keyIdenticalPoints", {"fkeyLocalStation", "fkeyWgsStation"}));
    s.push_back(Keyed("tblLineAlntHElmIps", "keyHElmIp", {"fkeySoPoint"}));
    s.push_back(Keyed("tblMissingLineMeas", "keyMissingLineMeas", {"fkeyFirstPt", "fkeySecondPt"}));
    s.push_back(Keyed("tblPhotoCamOriPoints", "keyPhotoCamOriPoint", {"fkeySoPoint"}));
    s.push_back(Keyed("tblTapeDimensionMeas", "keyTapeDimensionMeas", {"fkeyTargetStation", "fkeyCrdRawMeas"}));
    s.push_back(Keyed("tblTapeDimensionPts", "keyTapeDimensionPts", {"fkeyFirstPt", "fkeySecondPt"}));
    s.push_back(Keyed("tblXSectSurveyPts", "keyXSectSurvey", {"fkeyAlignment", "fkeySoPoint"}));
    s.push_back(Keyed("tblSWActivity", "swid", {"opened"}));
    s.push_back(OnUpdateForbidden("tblSWActivity"));
    return s;
}

Statements StylesSchemaBeforeFirstStep() {
    return {CreateTable{"tblStyles",
                        {{"ObjId", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                         {"Name", "TEXT(255) COLLATE NOCASE NOT NULL DEFAULT ''"},
                         {"StyleType", "INTEGER NOT NULL DEFAULT 14"}},
                        {}},
            Index("ndx_tblStyles_Name", "tblStyles", {{"Name", ""}}, true),
            CreateTable{"tblStyleFields",
                        {{"ObjId", "INTEGER NOT NULL"},
                         {"FieldId", "INTEGER NOT NULL"},
                         {"FieldType", "INTEGER NOT NULL DEFAULT 0"},
                         {"binaryValue", "BLOB"}},
                        {"PRIMARY KEY ([ObjId], [FieldId])"}}};
}

void BuildJobAtStep(SQLite::CDbConnection& c, size_t index) {
    ASSERT_NO_FATAL_FAILURE(MustExec(c, JobSchemaBeforeFirstStep()));
    ASSERT_NO_FATAL_FAILURE(SetVersion(c, {1, 700, 700}));
    if (index == 0) return;
    const auto& steps = JobUpgradeSteps();
    ASSERT_LE(index, steps.size());
    DbVersion reached{};
    ASSERT_TRUE(RunUpgradeSteps(std::span(steps.data(), index), c, &reached));
    ASSERT_EQ(V(reached), V(steps[index - 1].version));
}

} // namespace upgrade_test
