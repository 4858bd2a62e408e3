#include "NewJobSchema.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <span>

#include "UpgradeDriver.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/select_cursor.h"

using zul_text::CZulString;

namespace zul_upgrade {

namespace {

constexpr const char* kSource = "job_newjob_schema";

constexpr const char* kKey = "INTEGER PRIMARY KEY AUTOINCREMENT";

CreateTable Table(const std::string& name, std::vector<Column> columns, Names constraints = {}) {
    return CreateTable{name, std::move(columns), std::move(constraints)};
}

// A table whose first column is a key the database gives.
CreateTable Keyed(const std::string& name, const std::string& key, std::vector<Column> columns) {
    columns.insert(columns.begin(), Column{key, kKey});
    return Table(name, std::move(columns));
}

// Columns of one declared type.
std::vector<Column> Of(const char* type, std::initializer_list<const char*> names) {
    std::vector<Column> out;
    for (const char* n : names) out.push_back({n, type});
    return out;
}

std::vector<Column> operator+(std::vector<Column> a, const std::vector<Column>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const char* const kInt = "INTEGER";
// A key the writer gives: the id of the row this one belongs to.
const char* const kRowKey = "INTEGER PRIMARY KEY";
const char* const kReal = "REAL";

Statements VersionHistoryTable() {
    return {Table("tblVersionHistory", {{"keyVersionHistory", kKey},
                                        {"Major", "INTEGER NOT NULL DEFAULT 0"},
                                        {"Medium", "INTEGER NOT NULL DEFAULT 0"},
                                        {"Minor", "INTEGER NOT NULL DEFAULT 0"}}),
            Index("ndx_tblVersionHistory_Major_Medium_Minor", "tblVersionHistory",
                  {{"Major", ""}, {"Medium", ""}, {"Minor", ""}}, true),
            OnUpdateForbidden("tblVersionHistory"), OnDeleteForbidden("tblVersionHistory")};
}

// The job's own tables that the steps only extend or rebuild.
void CoreTables(Statements& s) {
    s.push_back(Table(
        "tblJobPrimOpts",
        {{"FieldId", "INTEGER NOT NULL PRIMARY KEY"}, {"FieldType", "INTEGER NOT NULL"}, {"binaryValue", "BLOB"}}));
    s.push_back(
        Table("tblDatasets", {{"keyDataset", kKey},
                              {"ProjectionId", "TEXT(50)"},
                              {"DatumId", "TEXT(50)"},
                              {"CsType", "INTEGER CHECK (CsType IN (0, 1, 2, 3, 4))"},
                              {"UseGeoid", "INTEGER NOT NULL DEFAULT 0 CHECK (UseGeoid IN (0, 1))"},
                              {"DatumData", "BLOB"},
                              {"ProjectionData", "BLOB"},
                              {"IsUserDatum", "INTEGER NOT NULL DEFAULT 0 CHECK (IsUserDatum IN (0, 1))"},
                              {"IsUserProjection", "INTEGER NOT NULL DEFAULT 0 CHECK (IsUserProjection IN (0, 1))"}}));
    s.push_back(
        Table("tblCrdCalibrations",
              std::vector<Column>{{"keyCalibration", kKey},
                                  {"Id", "TEXT(50)"},
                                  {"Name", "TEXT(50)"},
                                  {"Type", "INTEGER NOT NULL DEFAULT 0"}} +
                  Of("REAL NOT NULL DEFAULT 0",
                     {"P", "Q", "Ce", "Cn", "Ah", "Bh", "Ch", "L0", "B0", "H0", "Ox", "Oy", "Oh"}) +
                  std::vector<Column>{{"Placement", "INTEGER NOT NULL DEFAULT 0"},
                                      {"isConsistent", "INTEGER NOT NULL DEFAULT 0 CHECK (isConsistent IN (0, 1))"},
                                      {"fkeyOrigDataset", kInt}}));
    s.push_back(Table("tblIdenticalPoints",
                      std::vector<Column>{{"keyIp", kKey},
                                          {"fkeyCalibration", "INTEGER NOT NULL DEFAULT 0"},
                                          {"LocalName", "TEXT(50)"},
                                          {"WgsName", "TEXT(50)"}} +
                          Of("REAL NOT NULL DEFAULT 0", {"FromC1", "FromC2", "FromC3", "ToC1", "ToC2", "ToC3"}) +
                          Of(kInt, {"useH", "useV"}) + Of(kReal, {"Rx", "Ry", "Rz"}) +
                          Of(kInt, {"fkeyLocalStation", "fkeyWgsStation"}) +
                          std::vector<Column>{{"rotOnly", "INTEGER NOT NULL DEFAULT 0"}}));
    s.push_back(OnUpdateFk("tblCrdCalibrations", "fkeyOrigDataset", "tblDatasets", "keyDataset", true));
    s.push_back(After("trg_AD_tblCrdCalibrations", Event::Delete, "tblCrdCalibrations",
                      {ChildCascade{"tblIdenticalPoints", {"fkeyCalibration"}, {"keyCalibration"}}}));
}

void PointTables(Statements& s) {
    s.push_back(Table("tblSoPoints", {{"keySoPoint", kKey},
                                      {"Name", "TEXT(54) NOT NULL DEFAULT '0' UNIQUE"},
                                      {"Type", "INTEGER NOT NULL DEFAULT 0"},
                                      {"fkeyStationDef", "INTEGER NOT NULL DEFAULT 0"},
                                      {"C1", kReal},
                                      {"C2", kReal},
                                      {"C3", kReal},
                                      {"fkeyDataset", "INTEGER NOT NULL DEFAULT 0"},
                                      {"StationType", "INTEGER NOT NULL DEFAULT 0"},
                                      {"ExraTypeFlags", "INTEGER NOT NULL DEFAULT 0"},
                                      {"fkeyLayer", kInt}}));
    s.push_back(Index("ndx_tblSoPoints_fkeyLayer", "tblSoPoints", {{"fkeyLayer", ""}}, false));
    s.push_back(Index("ndx_tblSoPoints_Name", "tblSoPoints", {{"Name", ""}}, false));
    s.push_back(Table("tblStations", {{"keyStation", kKey},
                                      {"fkeySoPoint", kInt},
                                      {"Name", "TEXT(50)"},
                                      {"StationType", "INTEGER NOT NULL DEFAULT 0"},
                                      {"C1", kReal},
                                      {"C2", kReal},
                                      {"C3", kReal},
                                      {"fkeyDataset", kInt},
                                      {"Notes", "TEXT(255)"},
                                      {"DeletedFlag", "INTEGER NOT NULL DEFAULT 0"},
                                      {"SecondsFrom1970", "INTEGER NOT NULL DEFAULT 0"},
                                      {"TimeSystem", "INTEGER NOT NULL DEFAULT 0"},
                                      {"UseInWA", "INTEGER NOT NULL DEFAULT 0"},
                                      {"WaSwitchEnabed", kInt}}));
    s.push_back(TrgBD("tblSoPoints", {ChildCascade{"tblStations", {"fkeySoPoint"}, {"keySoPoint"}}}));
    s.push_back(Table("tblPointPlotAttrs", {{"fkeySoPoint", kRowKey}, {"MarkColor", kInt}, {"MarkStyleIndex", kInt}}));
    s.push_back(Keyed("tblSetOfPoints", "keySetOfPoints",
                      {{"Flags", "INTEGER NOT NULL DEFAULT 0"}, {"Name", "TEXT(50) COLLATE NOCASE"}}));
    s.push_back(Table("tblSetOfPtsPoints", {{"fkeySetOfPoints", "INTEGER NOT NULL"},
                                            {"OrderingNumber", "REAL NOT NULL DEFAULT 0"},
                                            {"fkeySoPoint", "INTEGER NOT NULL"}}));
    s.push_back(Table("tblPtsToStakedPts", Of(kInt, {"fkeyStakedStation", "fkeyDesignPoint"})));
    s.push_back(
        Table("tblPtsToRoads", Of(kInt, {"fkeyStation", "fkeyAlnt"}) + Of(kReal, {"Chainage", "Offset", "DeltaH"})));
}

void CodeAndLayerTables(Statements& s) {
    s.push_back(Table("tblCodeDefs", {{"keyCodeDef", kKey},
                                      {"nameCode", "TEXT(50) collate nocase"},
                                      {"LineColor", kInt},
                                      {"LineStyleIndex", kInt},
                                      {"LineWidth", kInt},
                                      {"MarkColor", kInt},
                                      {"MarkStyleIndex", kInt},
                                      {"fkeyLayer", kInt},
                                      {"DescName", "TEXT(255)"}}));
    s.push_back(Index("ndx_tblCodeDefs_nameCode", "tblCodeDefs", {{"nameCode", ""}}, true));
    s.push_back(Table("tblCodeAttrDef", {{"keyCodeAttrDef", kKey},
                                         {"nameAttr", "TEXT(50)"},
                                         {"fkeyCode", kInt},
                                         {"typeOfVal", kInt},
                                         {"defVal", "TEXT"},
                                         {"minVal", "TEXT"},
                                         {"maxVal", "TEXT"},
                                         {"CanBe0", kInt},
                                         {"MaxLength", kInt},
                                         {"MaxLenOfFract", kInt},
                                         {"MenuOrderType", kInt},
                                         {"LastVal", "TEXT"}}));
    s.push_back(
        Table("tblCodeAttrVal",
              {{"fkeyCodesToPoints", kInt}, {"fkeyAttrDef", kInt}, {"fkeyPoint", kInt}, {"textValue", "TEXT(255)"}}));
    s.push_back(
        Table("tblCodeAttrMenuLists", {{"CreationOrdNum", kKey}, {"fkeyAttrDef", kInt}, {"MenuItem", "TEXT(255)"}}));
    s.push_back(Keyed("tblCodesToPts", "keyCodesToPoints",
                      Of(kInt, {"fkeyPoint", "fkeyCodeDef"}) + std::vector<Column>{{"CodeString", "TEXT(255)"}} +
                          Of(kInt, {"fkeyCtrlCode1", "fkeyCtrlCode2"})));
    s.push_back(Keyed("tblCtrlCodesLib", "keyCtrlCode", {{"CtrlCode", "TEXT(50)"}}));
    s.push_back(Table("tblLayers", {{"keyLayers", kKey},
                                    {"Name", "TEXT(40)"},
                                    {"Color", "INTEGER NOT NULL DEFAULT 0"},
                                    {"LineStyleIndex", "INTEGER NOT NULL DEFAULT 0"},
                                    {"LineWidth", "INTEGER NOT NULL DEFAULT 0"},
                                    {"MarkStyleIndex", "INTEGER NOT NULL DEFAULT 0"},
                                    {"IsSwitchedOff", "INTEGER NOT NULL DEFAULT 0"},
                                    {"Description", "TEXT(255)"},
                                    {"OrderingNumber", "REAL NOT NULL DEFAULT 0"}}));
    s.push_back(Table("tblLinePlotAttrs", std::vector<Column>{{"fkeyLine", kRowKey}} +
                                              Of(kInt, {"LineColor", "LineStyleIndex", "LineWidth", "MarkColor",
                                                        "MarkStyleIndex", "FillColor", "FillStyle", "Transparency"})));
    s.push_back(Table("tblLineProps", {{"fkeyPtList", kRowKey},
                                       {"fkeyCodeDef", kInt},
                                       {"CodeString", "TEXT(255)"},
                                       {"fkeyLayer", kInt},
                                       {"isClosed", "INTEGER NOT NULL DEFAULT 0"},
                                       {"Flags", "INTEGER NOT NULL DEFAULT 0"},
                                       {"isArea", "INTEGER NOT NULL DEFAULT 0"}}));
    s.push_back(Keyed("tblCrdBgImageData", "keyImage", {{"ImageFileName", "TEXT(255)"}, {"fkeyLayer", kInt}}));
    // Taken over into imported layers by the steps; kept so deleting a layer finds its references.
    s.push_back(Keyed("tblVectorImageRefs", "keyVectorImageRef",
                      std::vector<Column>{{"FilePath", "TEXT(255)"}} + Of(kInt, {"fkeyDataset", "fkeyLayer"})));
}

void RoadTables(Statements& s) {
    s.push_back(Keyed("tblLineAlntRoads", "keyAlignment",
                      std::vector<Column>{{"Name", "TEXT(40)"}} + Of(kReal, {"IniStation", "StationingInterval"}) +
                          Of(kInt, {"fkeyHal", "fkeyVal", "fkeyXsSf", "fkeyLayer", "fkeyRdStringSet"}) +
                          Of(kReal, {"CorridorLeftOffset", "CorridorRightOffset"})));
    s.push_back(Keyed("tblLineAlntXsSf", "keyXsSf", {{"Name", "TEXT(40)"}}));
    s.push_back(Keyed("tblLineAlntHals", "keyHal",
                      std::vector<Column>{{"Name", "TEXT(40)"}, {"fkeyCrdDataset", kInt}} +
                          Of(kReal, {"StartPosCrd1", "StartPosCrd2"}) + Of(kInt, {"fkeySoPoint"}) +
                          std::vector<Column>{{"IniStation", "REAL NOT NULL DEFAULT 0"}} +
                          Of(kInt, {"fkeyStationEquationSet"})));
    s.push_back(Keyed("tblLineAlntVals", "keyVal",
                      std::vector<Column>{{"Name", "TEXT(40)"},
                                          {"fkeyCrdDataset", kInt},
                                          {"StartElevation", kReal},
                                          {"fkeySoPoint", kInt},
                                          {"IniStation", kReal},
                                          {"fkeyStationEquationSet", kInt}}));
    s.push_back(
        Keyed("tblLineAlntHElms", "keyAlntHe",
              std::vector<Column>{{"fkeyHal", "INTEGER NOT NULL"}, {"OrderingNumber", "REAL NOT NULL DEFAULT 0"}} +
                  Of(kReal, {"TurnAngleOrAzimut"}) +
                  std::vector<Column>{{"TurnAngleIsAzimut", "INTEGER NOT NULL DEFAULT 0"}} +
                  Of(kReal, {"HLength", "StartCurvature", "EndCurvature"}) + Of(kInt, {"RepresentationType"})));
    s.push_back(
        Keyed("tblLineAlntHElmIps", "keyAlntIp",
              std::vector<Column>{{"fkeyHal", "INTEGER NOT NULL"}, {"OrderingNumber", "REAL NOT NULL DEFAULT 0"}} +
                  Of(kReal, {"IpPosCrd1", "IpPosCrd2"}) + Of(kInt, {"fkeyCrdDataset"}) +
                  Of(kReal, {"SpiralL1", "Radius", "SpiralL2"}) + Of(kInt, {"RepresentationType", "fkeySoPoint"})));
    s.push_back(
        Keyed("tblLineAlntVElms", "keyAlntVe",
              std::vector<Column>{{"fkeyVal", "INTEGER NOT NULL"}, {"OrderingNumber", "REAL NOT NULL DEFAULT 0"}} +
                  Of(kReal, {"HLength", "StartGrade", "FinalGrade"}) + Of(kInt, {"RepresentationType"}) +
                  Of(kReal, {"ArcRadius"})));
    s.push_back(
        Keyed("tblLineAlntVElmLSs", "keyAlntVeLs",
              std::vector<Column>{{"fkeyVal", "INTEGER NOT NULL"}, {"OrderingNumber", "REAL NOT NULL DEFAULT 0"}} +
                  Of(kReal, {"Stationing", "HLength", "Height", "ArcRadius"}) + Of(kInt, {"LsType"})));
    s.push_back(Keyed("tblLineAlntXsSfToTemplates", "keyXTplToAlnt",
                      std::vector<Column>{{"fkeyXsSf", "INTEGER NOT NULL"},
                                          {"Chainage", "REAL NOT NULL DEFAULT 0"},
                                          {"IsRight", "INTEGER NOT NULL DEFAULT 0"},
                                          {"fkeyXTplate", kInt}}));
    s.push_back(Keyed("tblXSectTplates", "keyRdTplate",
                      std::vector<Column>{{"Name", "TEXT"}} + Of(kReal, {"CutValue", "FillValue"})));
    s.push_back(Table("tblXSectTplatesOffsets", {{"keyRdTplatePt", kKey},
                                                 {"fkeyRdTplate", kInt},
                                                 {"fkeyCodeDef", kInt},
                                                 {"HOffset", kReal},
                                                 {"VOffset", kReal},
                                                 {"OrderOnTheOffset", kReal},
                                                 {"RepresentationType", kInt}}));
    s.push_back(OnDeleteKeyForbide("tblCodeDefs", "keyCodeDef", "tblXSectTplatesOffsets", "fkeyCodeDef"));
    s.push_back(Keyed("tblXSectSurveyPts", "keyXSectSurvey",
                      std::vector<Column>{{"Chainage", kReal},
                                          {"fkeySoPoint", kInt},
                                          {"CLFlag", "INTEGER NOT NULL DEFAULT 0"},
                                          {"fkeyAlignment", kInt}}));
    s.push_back(Keyed("tblCrdFindStaInfo", "keyFindStaMeas",
                      Of(kInt, {"fkeyAlignment", "fkeySoPoint"}) + Of(kReal, {"Chainage", "Offset", "CutFill"})));
}

void ObservationTables(Statements& s) {
    s.push_back(
        Keyed("tblCrdRawMeas", "keyCrdRawMeas",
              Of("INTEGER NOT NULL DEFAULT 0", {"MeasType", "MeasExtraType", "SecondsFrom1970", "TimeSystem"}) +
                  std::vector<Column>{{"fkeyObsSession", kInt}, {"RawNote", "TEXT(255)"}, {"DepthSounder", kReal}}));
    s.push_back(Keyed("tblTsOccups", "keyTsOccupations",
                      std::vector<Column>{{"fkeySoPoint", kInt},
                                          {"InstrumentHt", kReal},
                                          {"fkeyCrdRawMeas", kInt},
                                          {"fkeyResectionOpts", kInt},
                                          {"ScaleFactor", kReal},
                                          {"ScaleFactorType", kInt},
                                          {"fkeyAngleSetClass", kInt}}));
    s.push_back(TrgBD("tblTsOccups", {ChildCascade{"tblTsShots", {"fkeyTsOccupations"}, {"keyTsOccupations"}}}));
    s.push_back(Keyed("tblTsShots", "keyTsShot",
                      Of(kInt, {"fkeyTsOccupations", "fkeyTargetStation"}) +
                          Of(kReal, {"HAngle", "VAngle", "SDistance", "TargetAntHeight"}) +
                          Of(kInt, {"aFlag", "aFlag2", "fkeyCrdRawMeas", "PrismMode", "EdmMode", "fkeyPrismInfo"}) +
                          Of(kInt, {"TiltCorrection"}) + Of(kReal, {"BC"}) + Of(kInt, {"BCSelection"})));
    s.push_back(
        Keyed("tblCrdGnssRaw", "keyCrdGnssRaw",
              std::vector<Column>{{"fkeyRoverStation", "INTEGER NOT NULL DEFAULT 0"}, {"fKeyBaseStation", kInt}} +
                  Of("REAL NOT NULL DEFAULT 0", {"DLat", "DLon", "DHgt"}) +
                  std::vector<Column>{{"fkeyAntennaModel", "INTEGER NOT NULL DEFAULT 0"},
                                      {"TargetAntHeight", "REAL NOT NULL DEFAULT 0"},
                                      {"AntennaSlant", "INTEGER NOT NULL DEFAULT 0"}} +
                  Of(kReal, {"xx", "yy", "zz"}) + Of(kInt, {"xy", "xz", "yz"}) +
                  std::vector<Column>{{"SolutionType", "INTEGER NOT NULL DEFAULT 0"},
                                      {"ObsDuration", kInt},
                                      {"fkeyCrdRawMeas", "INTEGER NOT NULL DEFAULT 0"},
                                      {"NumOfEpochs", kInt}} +
                  Of(kReal, {"HDop", "VDop"}) +
                  // The later constellations' counts come with the steps.
                  Of(kInt, {"NumOfVezSats", "NumOfGlonassSats"})));
    s.push_back(Keyed("tblCrdBaseSt", "keyCrdBaseSt",
                      Of(kInt, {"fkeySoPoint", "fkeyKnownPoint"}) + std::vector<Column>{{"Name", "TEXT(50)"}} +
                          Of(kReal, {"Lat", "Lon", "Hgt", "AntHgt"}) +
                          Of(kInt, {"fkeyCrdRawMeas", "fkeyAntennaModel", "AntennaSlant", "BaseNumId"}) +
                          Of(kReal, {"dLatOffset", "dLonOffset", "dHtOffset"}) + Of(kInt, {"fkeyGnssRawForKP"}) +
                          std::vector<Column>{{"UseRelativeAntCal", "INTEGER NOT NULL DEFAULT 0"}}));
    s.push_back(Keyed("tblCrdObsSession", "keyObsSession",
                      // The controller's equipment and the integrated flag come with the session rebuild.
                      Of(kInt, {"StartSecondsFrom1970", "EndSecondsFrom1970", "fkeyObsEquipment"}) +
                          std::vector<Column>{{"SessionName", "TEXT(50)"}} +
                          Of(kReal, {"Temperature", "Pressure", "Humidity"}) +
                          Of("TEXT(50)", {"Weather", "Wind", "SurveyorName"})));
    s.push_back(Keyed("tblObsEquipment", "keyObsEquipment",
                      std::vector<Column>{{"ObsType", kInt},
                                          {"ModelName", "TEXT(128)"},
                                          {"ModelSource", kInt},
                                          {"DeviceId", "TEXT(128)"},
                                          {"DeviceIdSource", kInt},
                                          {"SerialNum", "TEXT(128)"},
                                          {"SerialNumSource", kInt},
                                          {"FwVer", "TEXT(128)"},
                                          {"HwRev", "TEXT(128)"},
                                          {"Manufacturer", "TEXT(128)"},
                                          {"TextId", "TEXT(128)"}}));
    s.push_back(Keyed(
        "tblAntennaModels", "keyAntennaModel",
        std::vector<Column>{{"RinexName", "TEXT(64)"}, {"ShortDescription", "TEXT(64)"}, {"Description", "TEXT(255)"}} +
            Of(kReal, {"R", "CL1", "AL1", "CL2", "AL2", "E", "N"}) +
            std::vector<Column>{{"SerNum", "TEXT(64)"}, {"VertOffset", kReal}}));
    s.push_back(Table("tblCrdDLevelRuns", {{"fkeyCrdDlOccStart", kRowKey},
                                           {"Name", "TEXT(50)"},
                                           {"fkeyCrdDlOccFinish", kInt},
                                           {"Description", "TEXT(255)"}}));
    s.push_back(
        Table("tblCrdDlOccs",
              {{"fkeyCrdRawMeas", kRowKey}, {"SumOfBs", kReal}, {"SumOfFs", kReal}, {"fkeyCrdLevelRun", kInt}}));
    s.push_back(Table("tblCrdDlShots", std::vector<Column>{{"fkeyCrdRawMeas", kRowKey}} +
                                           Of(kInt, {"fkeyDlOcc", "fkeyStation"}) +
                                           Of(kReal, {"TopWire", "MidWire", "BtmWire", "Distance"}) +
                                           Of(kInt, {"NumOfMeas", "MeasMode", "ShotType"}) + Of(kReal, {"VOffset"}) +
                                           Of(kInt, {"Flags", "MeasType"})));
    s.push_back(Table("tblCrdGnssOffset", std::vector<Column>{{"fkeyStation", kRowKey}, {"fkeyStationOrg", kInt}} +
                                              Of(kReal, {"Azimuth", "VAngle", "Distance", "Slope"}) +
                                              Of(kInt, {"fkeyAzPt", "RepresentationType", "fkeyCrdRawMeas"})));
    s.push_back(Table("tblCrdGnssPtlOffset",
                      std::vector<Column>{{"fkeyStation", kRowKey}} + Of(kInt, {"fkeyStation1", "fkeyStation2"}) +
                          Of(kReal, {"CrdAlong", "CrdAcross", "CrdHgt"}) + Of(kInt, {"fkeyCrdRawMeas"})));
    s.push_back(Table("tblCrdPtl", std::vector<Column>{{"fkeyStation", kRowKey}} + Of(kInt, {"fkeyP1", "fkeyP2"}) +
                                       Of(kReal, {"CrdAlong", "CrdAcross", "CrdHgt"})));
    s.push_back(Keyed(
        "tblMissingLineMeas", "keyMissingLineMeas",
        Of(kInt, {"fkeyFirstPt", "fkeySecondPt"}) + Of(kReal, {"dHD", "dVD", "dSD"}) + Of(kInt, {"fkeyCrdRawMeas"})));
    s.push_back(Keyed("tblTapeDimensionMeas", "keyTapeDimensionMeas",
                      Of(kInt, {"fkeyTapeDimensionPts", "fkeyTargetStation"}) + Of(kReal, {"TapeMeas"}) +
                          Of(kInt, {"fkeyCrdRawMeas"})));
    s.push_back(Keyed("tblTapeDimensionPts", "keyTapeDimensionPts", Of(kInt, {"fkeyFirstPt", "fkeySecondPt"})));
    s.push_back(Keyed(
        "tblExternalNotes", "keyExternalNote",
        std::vector<Column>{
            {"Format", kInt}, {"SecondsFrom1970", kInt}, {"FileName", "TEXT(255)"}, {"ShortNotes", "TEXT(255)"}}));
    s.push_back(Table("tblPtsToExternalNotes", Of("INTEGER NOT NULL", {"fkeyPoint", "fkeyNotes"})));
}

void ImageTables(Statements& s) {
    s.push_back(Keyed("tblCrdImageData", "keyImage",
                      std::vector<Column>{{"fkeyShot", kInt}, {"ImageFileName", "TEXT(255)"}} + Of(kInt, {"Dx", "Dy"}) +
                          std::vector<Column>{{"ImageType", "INTEGER NOT NULL DEFAULT 0"}, {"fkeyCameraInfo", kInt}}));
    s.push_back(Keyed("tblCrdImageCamera", "keyCamera",
                      Of(kReal, {"ViewOffsetXInM", "ViewOffsetYInM", "ViewOffsetZInM", "ViewRotYtoZInDeg",
                                 "ViewRotZtoXInDeg", "ViewRotXtoYInDeg"}) +
                          Of(kInt, {"fkeyPhotoCamera"})));
    s.push_back(
        Keyed("tblPhotoCamera", "keyCamera",
              std::vector<Column>{{"CameraDescription", "TEXT(255)"}} +
                  Of(kReal, {"FocalLength", "PrincipalPointX", "PrincipalPointY", "ResolutionX", "ResolutionY"}) +
                  Of(kInt, {"DistortionModel"})));
    s.push_back(
        Table("tblPhotoCameraParams",
              {{"fkeyCamera", "INTEGER NOT NULL"}, {"ParameterId", "INTEGER NOT NULL"}, {"ParameterValue", kReal}}));
    s.push_back(Keyed("tblPhotoImage", "keyImage", {{"fkeyCamera", kInt}, {"ImageFileName", "TEXT(255)"}}));
    s.push_back(Table("tblPhotoCamOriPoints",
                      Of("INTEGER NOT NULL", {"fkeyPhotoImage", "fkeySoPoint"}) + Of(kReal, {"ImageX", "ImageY"})));
    s.push_back(Keyed("tblPhotoScanSession", "keyScanSession",
                      std::vector<Column>{{"SessionName", "TEXT(50)"}} +
                          Of(kInt, {"fkeyFirstScannedSt", "fkeyLastScannedSt", "ScanMode"}) +
                          Of(kReal, {"ScanningHInterval"}) + Of(kInt, {"ScanningHIntervalType"}) +
                          Of(kReal, {"ScanningVInterval"}) + Of(kInt, {"ScanningVIntervalType", "ScanMeasMode"})));
    s.push_back(Keyed("tblPhotoPolygon", "keyPhotoPolygon", Of(kInt, {"fkeyPhotoImage"})));
    s.push_back(Table("tblPhotoPolyPts", std::vector<Column>{{"fkeyPhotoPolygon", "INTEGER NOT NULL"},
                                                             {"OrderingNumber", "REAL NOT NULL DEFAULT 0"}} +
                                             Of(kReal, {"ImageX", "ImageY"})));
    s.push_back(Table("tblPhotoPolyToSessions", Of("INTEGER NOT NULL", {"fkeyScanSession", "fkeyPhotoPolygon"}) +
                                                    Of(kInt, {"fkeyFirstScannedSt", "fkeyLastScannedSt"})));
}

bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// A table's columns are written as its store uses them; the ones a step adds later are left
// to that step, which would otherwise find them already there.
void LeaveStepsTheirOwn(Statements& catalog) {
    auto remove = [&](const std::string& name) {
        std::erase_if(catalog, [&](const Statement& c) {
            const auto* t = std::get_if<CreateTrigger>(&c);
            const auto* i = std::get_if<CreateIndex>(&c);
            return (t && SameName(t->name, name)) || (i && SameName(i->name, name));
        });
    };
    std::vector<std::string> seen;
    auto firstMention = [&](const std::string& name) {
        for (const std::string& n : seen)
            if (SameName(n, name)) return false;
        seen.push_back(name);
        return true;
    };
    for (const UpgradeStep& step : JobUpgradeSteps())
        for (const Statement& s : step.statements) {
            // A trigger or index a step makes without dropping it first comes from that step;
            // one the step drops first must be there already.
            if (const auto* d = std::get_if<DropObject>(&s)) firstMention(d->name);
            if (const auto* t = std::get_if<CreateTrigger>(&s); t && firstMention(t->name)) remove(t->name);
            if (const auto* i = std::get_if<CreateIndex>(&s); i && firstMention(i->name)) remove(i->name);
            const auto* add = std::get_if<AddColumn>(&s);
            if (!add) continue;
            for (Statement& c : catalog)
                if (auto* table = std::get_if<CreateTable>(&c); table && SameName(table->name, add->table))
                    std::erase_if(table->columns,
                                  [&](const Column& col) { return SameName(col.name, add->column.name); });
        }
}

} // namespace

Statements JobCatalogBeforeFirstStep() {
    Statements s = VersionHistoryTable();
    CoreTables(s);
    PointTables(s);
    CodeAndLayerTables(s);
    RoadTables(s);
    ObservationTables(s);
    ImageTables(s);
    LeaveStepsTheirOwn(s);
    return s;
}

bool BuildJobCatalog(SQLite::CDbConnection& connection, size_t steps) {
    for (const Statement& s : JobCatalogBeforeFirstStep())
        if (!ExecuteStatement(connection, s)) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
    if (!connection.executeSqlScript(
            "INSERT INTO [tblVersionHistory] ([Major], [Medium], [Minor]) VALUES (1, 700, 700);"))
        return false;
    const auto& all = JobUpgradeSteps();
    const size_t count = std::min(steps, all.size());
    return count == 0 || RunUpgradeSteps(std::span(all.data(), count), connection, nullptr);
}

bool EmitJobCatalogScript(SQLite::CDbConnection& connection, std::string& script) {
    SQLite::CSqlSelectFoItr it(connection);
    if (!it.open(CZulString(L"SELECT [sql] FROM [sqlite_master] WHERE [sql] IS NOT NULL AND [name] NOT LIKE 'sqlite_%' "
                            L"ORDER BY CASE [type] WHEN 'table' THEN 0 WHEN 'index' THEN 1 WHEN 'view' THEN 2 ELSE 3 "
                            L"END, [rowid]")))
        return false;
    script.clear();
    for (; !it.isEof(); it.moveToNext()) {
        CZulString sql;
        if (!it.getFieldValue(sql, 0)) return false;
        script += zul_text::ToUtf8(sql).c_str();
        script += ";\n";
    }
    const DbVersion& last = JobUpgradeSteps().back().version;
    script += "INSERT INTO tblVersionHistory(Major,Medium,Minor) VALUES(" + std::to_string(last.major) + "," +
              std::to_string(last.medium) + "," + std::to_string(last.minor) + ");\n";
    return true;
}

bool WriteNewJobScript(const std::wstring& path, std::string* error) {
    SQLite::CDbConnection connection;
    if (!connection.open(L":memory:", false, false)) return false;
    std::string script;
    if (!BuildJobCatalog(connection) || !EmitJobCatalogScript(connection, script)) {
        if (error) *error = zul_text::ToUtf8(connection.getLastError()).c_str();
        return false;
    }
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out << script;
    out.close();
    return static_cast<bool>(out);
}

} // namespace zul_upgrade
