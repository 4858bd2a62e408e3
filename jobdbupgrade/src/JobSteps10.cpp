// Job steps 10.1.1 to 10.1.15: satellite counts, station equations, field reports, tilt
// data, quick codes in their own tables, base-station offsets and mount points, and the
// sign of the camera mounting values.
#include "UpgradeDriver.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobstore/core/DbBase.h"
#include "sqlcore/select_cursor.h"

using zul_text::CZulString;

namespace zul_upgrade {

namespace {
using K = ObjectKind;
constexpr const char* kSource = "func_10_x_x";

// Adds the column only when the table's stored SQL does not name it yet.
Statement AddMissingColumn(const std::string& column) {
    return RawSql{"SELECT Batch_Exec((SELECT " +
                  Literal("ALTER TABLE tblCrdGnssRaw ADD COLUMN " + column + " INTEGER;") +
                  " FROM [sqlite_master] WHERE upper([type]) = 'TABLE' AND [name] = 'tblCrdGnssRaw' AND [sql] NOT "
                  "LIKE " +
                  Literal("%" + column + "%") + "))"};
}

Statements S10_1_1() {
    Statements s;
    for (const char* c : {"NumOfGalileoSats", "NumOfBeidouSats", "NumOfSbasSats", "NumOfQzssSats"})
        s.push_back(AddMissingColumn(c));
    return s;
}

Statements S10_1_3() {
    Statements s;
    for (const char* t :
         {"custom_tblLineAlntHals_EquationSet", "custom_tblLineAlntVals_EquationSet",
          "on_update_fk_tblLineAlntHals_fkeyStationEquationSet", "on_update_fk_tblLineAlntVals_fkeyStationEquationSet",
          "on_update_fk_tblStationEquations_fkeyStationEquationSet",
          "on_delete_key_cascade_tblStationEquationSet_tblStationEquations_fkeyStationEquationSet",
          "custom_tblEquationSet_fkeyStationEquationSet_SetNull",
          "on_update_field_tblStationEquations_keyStationEquation",
          "on_update_field_tblStationEquationSet_keyStationEquationSet",
          "on_delete_key_forbide_tblStationEquationSet_tblLineAlntHals_fkeyStationEquationSet",
          "on_delete_key_forbide_tblStationEquationSet_tblLineAlntVals_fkeyStationEquationSet"})
        s.push_back(DropIfExists(K::Trigger, t));
    for (const char* i :
         {"ndx_tblLineAlntHals_fkeyStationEquationSet", "ndx_tblLineAlntVals_fkeyStationEquationSet",
          "ndx_fkeyStationEquationSet", "ndx_StationEquations_uniqueNameInSet", "ndx_StationEquationSet_uniqueName"})
        s.push_back(DropIfExists(K::Index, i));
    s.push_back(DropIfExists(K::Table, "tblStationEquations"));
    s.push_back(DropIfExists(K::Table, "tblStationEquationSet"));
    s.push_back(CreateTable{"tblStationEquationSet",
                            {{"keyStationEquationSet", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"StationEquationSetName", "TEXT(50) not null DEFAULT '0'"}},
                            {}});
    s.push_back(CreateTable{"tblStationEquations",
                            {{"keyStationEquation", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"fkeyStationEquationSet",
                              "INTEGER not null DEFAULT 0 REFERENCES "
                              "tblStationEquationSet(keyStationEquationSet) ON DELETE "
                              "CASCADE ON UPDATE CASCADE"},
                             {"EquationName", "TEXT(50) not null DEFAULT '0'"},
                             {"OriginalStation", "REAL not null DEFAULT 0"},
                             {"ForwardStation", "REAL not null DEFAULT 0"}},
                            {}});
    s.push_back(
        Index("ndx_tblLineAlntHals_fkeyStationEquationSet", "tblLineAlntHals", {{"fkeyStationEquationSet", ""}}, true));
    s.push_back(
        Index("ndx_tblLineAlntVals_fkeyStationEquationSet", "tblLineAlntVals", {{"fkeyStationEquationSet", ""}}, true));
    s.push_back(Index("ndx_fkeyStationEquationSet", "tblStationEquations", {{"fkeyStationEquationSet", ""}}, false));
    s.push_back(Index("ndx_StationEquations_uniqueNameInSet", "tblStationEquations",
                      {{"fkeyStationEquationSet", ""}, {"EquationName", ""}}, true));
    s.push_back(
        Index("ndx_StationEquationSet_uniqueName", "tblStationEquationSet", {{"StationEquationSetName", ""}}, true));
    for (const char* t : {"tblLineAlntHals", "tblLineAlntVals"})
        s.push_back(Before(std::string("custom_") + t + "_EquationSet", Event::Delete, t,
                           {Action{"DELETE FROM [tblStationEquationSet] WHERE [keyStationEquationSet] = "
                                   "old.[fkeyStationEquationSet]"}}));
    s.push_back(OnUpdateFk("tblLineAlntHals", "fkeyStationEquationSet", "tblStationEquationSet",
                           "keyStationEquationSet", true));
    s.push_back(OnUpdateFk("tblLineAlntVals", "fkeyStationEquationSet", "tblStationEquationSet",
                           "keyStationEquationSet", true));
    s.push_back(OnUpdateFk("tblStationEquations", "fkeyStationEquationSet", "tblStationEquationSet",
                           "keyStationEquationSet", false));
    s.push_back(OnDeleteKeyCascade("tblStationEquationSet", "keyStationEquationSet", "tblStationEquations",
                                   "fkeyStationEquationSet"));
    s.push_back(Before("custom_tblEquationSet_fkeyStationEquationSet_SetNull", Event::Delete, "tblStationEquationSet",
                       {Action{"UPDATE [tblLineAlntHals] SET [fkeyStationEquationSet] = NULL WHERE "
                               "[fkeyStationEquationSet] = old.[keyStationEquationSet]"},
                        Action{"UPDATE [tblLineAlntVals] SET [fkeyStationEquationSet] = NULL WHERE "
                               "[fkeyStationEquationSet] = old.[keyStationEquationSet]"}}));
    return s;
}

Statements S10_1_5() {
    Statements s{DropIfExists(K::Index, "ndx_tblFieldReports_Name"),
                 DropIfExists(K::Index, "ndx_tblFieldReportImages_fkeyImage"),
                 DropIfExists(K::Table, "tblFieldReports"), DropIfExists(K::Table, "tblFieldReportImages"),
                 DropIfExists(K::Table, "tblImageData")};
    for (const char* t :
         {"on_delete_key_cascade_tblFieldReports_tblFieldReportImages_fkeyFieldReport",
          "on_update_fk_tblFieldReports_fkeyDataset", "on_update_field_tblFieldReportImages_fkeyFieldReport",
          "on_update_fk_tblFieldReportImages_fkeyImage",
          "on_delete_key_cascade_tblImageData_tblFieldReportImages_fkeyImage", "custom_AD_tblFieldReportImages"})
        s.push_back(DropIfExists(K::Trigger, t));
    s.push_back(CreateTable{"tblFieldReports",
                            {{"keyReport", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"Name", "TEXT(50) not null DEFAULT '0'"},
                             {"UserTime", "REAL not null DEFAULT 0"},
                             {"C1", "REAL"},
                             {"C2", "REAL"},
                             {"C3", "REAL"},
                             {"fkeyDataset", "INTEGER REFERENCES tblDatasets(keyDataset) ON UPDATE CASCADE"},
                             {"Author", "TEXT(50)"},
                             {"JobName", "TEXT(50)"},
                             {"ProjectName", "TEXT(50)"},
                             {"Note", "TEXT(200)"}},
                            {}});
    s.push_back(CreateTable{"tblImageData",
                            {{"keyImage", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"ImageType", "INTEGER not null DEFAULT 0"},
                             {"ImageData", "BLOB"}},
                            {}});
    s.push_back(CreateTable{"tblFieldReportImages",
                            {{"fkeyFieldReport",
                              "INTEGER PRIMARY KEY not null DEFAULT 0 REFERENCES "
                              "tblFieldReports(keyReport) ON DELETE CASCADE ON UPDATE CASCADE"},
                             {"fkeyImage",
                              "INTEGER not null DEFAULT 0 REFERENCES tblImageData(keyImage) ON DELETE "
                              "CASCADE ON UPDATE CASCADE"}},
                            {}});
    s.push_back(Index("ndx_tblFieldReports_Name", "tblFieldReports", {{"Name", ""}}, true));
    s.push_back(Index("ndx_tblFieldReportImages_fkeyImage", "tblFieldReportImages", {{"fkeyImage", ""}}, true));
    s.push_back(OnDeleteKeyCascade("tblFieldReports", "keyReport", "tblFieldReportImages", "fkeyFieldReport"));
    s.push_back(OnUpdateFk("tblFieldReports", "fkeyDataset", "tblDatasets", "keyDataset", true));
    CreateTrigger once =
        Before("on_update_field_tblFieldReportImages_fkeyFieldReport", Event::Update, "tblFieldReportImages",
               {AbortWhen{"",
                          "Field [tblFieldReportImages].[fkeyFieldReport] can be set only once in "
                          "Insert"}});
    once.ofColumns = {"fkeyFieldReport"};
    s.push_back(once);
    s.push_back(OnUpdateFk("tblFieldReportImages", "fkeyImage", "tblImageData", "keyImage", false));
    s.push_back(OnDeleteKeyCascade("tblImageData", "keyImage", "tblFieldReportImages", "fkeyImage"));
    s.push_back(After("custom_AD_tblFieldReportImages", Event::Delete, "tblFieldReportImages",
                      {Action{"DELETE FROM [tblImageData] WHERE [keyImage] = old.[fkeyImage]"}}));
    return s;
}

Statements S10_1_6() {
    const Names tilt{"fkeyCrdGnssRaw", "TiltX", "SigmaX", "TiltY", "SigmaY", "Heading", "SigmaA", "Interference"};
    Statements s{DropIfExists(K::Table, "tblRawTilt"),
                 CreateTable{"tblRawTilt",
                             {{"fkeyCrdGnssRaw", "INTEGER PRIMARY KEY not null DEFAULT 0"},
                              {"TiltX", "REAL not null DEFAULT 0"},
                              {"SigmaX", "REAL not null DEFAULT 0"},
                              {"TiltY", "REAL not null DEFAULT 0"},
                              {"SigmaY", "REAL not null DEFAULT 0"},
                              {"Heading", "REAL not null DEFAULT 0"},
                              {"SigmaA", "REAL not null DEFAULT 0"},
                              {"Interference", "INTEGER not null DEFAULT 0"}},
                             {"foreign key(fkeyCrdGnssRaw) references [tblCrdGnssRaw](keyCrdGnssRaw) on update "
                              "cascade on delete cascade"}}};
    for (const char* t : {"trg_BU_tblRawTilt", "trg_BI_tblRawTilt", "trg_BD_tblRawTilt"})
        s.push_back(DropIfExists(K::Trigger, t));
    s.push_back(TrgBU("tblRawTilt", {Fixed{tilt, Form::E}}));
    s.push_back(TrgBI("tblRawTilt", {B("fkeyCrdGnssRaw", "tblCrdGnssRaw", "keyCrdGnssRaw")}));
    s.push_back(TrgBD("tblRawTilt", {Forbidden{Form::I}}));
    return s;
}

Statements S10_1_7() {
    Statements s{DropIfExists(K::Index, "ndx_tblJobQuickCodesGroups_Name"),
                 DropIfExists(K::Index, "ndx_tblJobQuickCodes_fkeyJobQuickCodesGroup"),
                 DropIfExists(K::Table, "tblJobQuickCodes"), DropIfExists(K::Table, "tblJobQuickCodesGroups")};
    for (const char* t : {"trg_BU_tblJobQuickCodes", "trg_BI_tblJobQuickCodes", "trg_BU_tblJobQuickCodesGroups",
                          "trg_BD_tblJobQuickCodesGroups"})
        s.push_back(DropIfExists(K::Trigger, t));
    s.push_back(CreateTable{
        "tblJobQuickCodesGroups",
        {{"keyQuickCodesGroup", "INTEGER not null PRIMARY KEY AUTOINCREMENT"}, {"Name", "TEXT(50) not null"}},
        {}});
    s.push_back(
        CreateTable{"tblJobQuickCodes",
                    {{"keyQuickCode", "INTEGER not null PRIMARY KEY AUTOINCREMENT"},
                     {"fkeyJobQuickCodesGroup",
                      "INTEGER not null REFERENCES "
                      "tblJobQuickCodesGroups(keyQuickCodesGroup)"},
                     {"Name", "TEXT(50) not null"},
                     {"CodeString", "TEXT(50)"},
                     {"IsActive", "INTEGER not null"}},
                    {"foreign key(fkeyJobQuickCodesGroup) references [tblJobQuickCodesGroups](keyQuickCodesGroup) "
                     "on update cascade on delete cascade"}});
    s.push_back(Index("ndx_tblJobQuickCodesGroups_Name", "tblJobQuickCodesGroups", {{"Name", ""}}, true));
    s.push_back(Index("ndx_tblJobQuickCodes_fkeyJobQuickCodesGroup", "tblJobQuickCodes",
                      {{"fkeyJobQuickCodesGroup", ""}}, false));
    s.push_back(TrgBU("tblJobQuickCodes", {Fixed{{"keyQuickCode", "fkeyJobQuickCodesGroup", "Name"}, Form::E}}));
    s.push_back(
        TrgBI("tblJobQuickCodes", {B("fkeyJobQuickCodesGroup", "tblJobQuickCodesGroups", "keyQuickCodesGroup")}));
    s.push_back(TrgBU("tblJobQuickCodesGroups", {Fixed{{"keyQuickCodesGroup"}, Form::E}}));
    s.push_back(
        TrgBD("tblJobQuickCodesGroups", {Cascade("tblJobQuickCodes", "fkeyJobQuickCodesGroup", "keyQuickCodesGroup")}));
    return s;
}

const char* const kOffsetSet = "([dLatOffset] <> 0 OR [dLonOffset] <> 0 OR [dHtOffset] <> 0)";

Statements S10_1_9() {
    Statements s{
        DropIfExists(K::Index, "ndx_tblCrdBaseSt_fkeyCrdBaseStOffset"),
        DropIfExists(K::Index, "ndx_tblMountPoints_fkeyMountPoint"),
        DropIfExists(K::Index, "ndx_tblMountPoints_Record"),
        DropIfExists(K::Table, "tblCrdBaseStOffsets"),
        DropIfExists(K::Table, "tblMountPoints"),
        CreateTable{"tblCrdBaseStOffsets",
                    {{"keyCrdBaseStOffset", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                     {"dLatOffset", "REAL not null DEFAULT 0"},
                     {"dLonOffset", "REAL not null DEFAULT 0"},
                     {"dHtOffset", "REAL not null DEFAULT 0"}},
                    {}},
        CreateTable{"tblMountPoints",
                    {{"keyMountPoint", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                     {"IpAddress", "TEXT(2000) not null DEFAULT '0'"},
                     {"IpPort", "INTEGER not null DEFAULT 0"},
                     {"MP", "TEXT(1000) collate binary not null DEFAULT '0'"}},
                    {}},
        Index("ndx_tblMountPoints_Record", "tblMountPoints", {{"IpAddress", ""}, {"IpPort", ""}, {"MP", ""}}, true)};
    s.push_back(CreateTable{
        "tblCrdBaseSt_New",
        {{"keyCrdBaseSt", "INTEGER PRIMARY KEY AUTOINCREMENT"},
         {"Name", "TEXT(50)"},
         {"Lat", "REAL"},
         {"Lon", "REAL"},
         {"Hgt", "REAL"},
         {"AntHgt", "REAL"},
         {"fkeyCrdRawMeas", "INTEGER not null DEFAULT 0"},
         {"fkeyAntennaModel", "INTEGER"},
         {"AntennaSlant", "INTEGER"},
         {"fkeySoPoint", "INTEGER"},
         {"BaseNumId", "INTEGER"},
         {"fkeyCrdBaseStOffset", "INTEGER"},
         {"fkeyGnssRawForKP", "INTEGER"},
         {"fkeyKnownPoint", "INTEGER"},
         {"UseRelativeAntCal", "INTEGER not null DEFAULT 0"},
         {"AntSource", "INTEGER not null DEFAULT 0 check( AntSource in (0, 1) )"},
         {"fkeyBaseEquipment", "INTEGER"},
         {"Decoder", "INTEGER"},
         {"fkeyMountPoint", "INTEGER"}},
        {"foreign key(fkeyAntennaModel) references [tblAntennaModels](keyAntennaModel) on update cascade on delete "
         "restrict",
         "foreign key(fkeyGnssRawForKP) references [tblCrdGnssRaw](keyCrdGnssRaw) on update restrict on delete "
         "restrict",
         "foreign key(fkeyCrdRawMeas) references [tblCrdRawMeas](keyCrdRawMeas) on update cascade on delete restrict",
         "foreign key(fkeySoPoint) references [tblSoPoints](keySoPoint) on update cascade on delete restrict",
         "foreign key(fkeyKnownPoint) references [tblSoPoints](keySoPoint) on update cascade on delete restrict",
         "foreign key(fkeyBaseEquipment) references [tblObsEquipment](keyObsEquipment) on update cascade on delete "
         "restrict",
         "foreign key(fkeyCrdBaseStOffset) references [tblCrdBaseStOffsets](keyCrdBaseStOffset) on update cascade on "
         "delete restrict",
         "foreign key(fkeyMountPoint) references [tblMountPoints](keyMountPoint) on update cascade on delete "
         "restrict"}});
    s.push_back(
        RawSql{"INSERT INTO [tblCrdBaseStOffsets] ([keyCrdBaseStOffset], [dLatOffset], [dLonOffset], "
               "[dHtOffset]) SELECT [keyCrdBaseSt], [dLatOffset], [dLonOffset], [dHtOffset] FROM "
               "[tblCrdBaseSt] WHERE " +
               std::string(kOffsetSet)});
    const Names copied{"keyCrdBaseSt",
                       "Name",
                       "Lat",
                       "Lon",
                       "Hgt",
                       "AntHgt",
                       "fkeyCrdRawMeas",
                       "fkeyAntennaModel",
                       "AntennaSlant",
                       "fkeySoPoint",
                       "BaseNumId",
                       "fkeyGnssRawForKP",
                       "fkeyKnownPoint",
                       "UseRelativeAntCal",
                       "AntSource",
                       "fkeyBaseEquipment",
                       "Decoder"};
    s.push_back(RawSql{"INSERT INTO [tblCrdBaseSt_New] (" + Columns(copied) + ", [fkeyCrdBaseStOffset]) SELECT " +
                       Columns(copied) + ", CASE WHEN " + kOffsetSet +
                       " THEN [keyCrdBaseSt] ELSE NULL END FROM [tblCrdBaseSt]"});
    s.push_back(DropObject{K::Table, "tblCrdBaseSt", false});
    s.push_back(RenameTable{"tblCrdBaseSt_New", "tblCrdBaseSt"});
    s.push_back(Index("ndx_tblCrdBaseSt_fkeyCrdRawMeas", "tblCrdBaseSt", {{"fkeyCrdRawMeas", ""}}, true, false));
    s.push_back(Index("ndx_tblCrdBaseSt_fkeyKnownPoint", "tblCrdBaseSt", {{"fkeyKnownPoint", ""}}, false, false));
    s.push_back(Index("ndx_tblCrdBaseSt_fkeySoPoint", "tblCrdBaseSt", {{"fkeySoPoint", ""}}, false, false));
    s.push_back(Index("ndx_tblCrdBaseSt_fkeyCrdBaseStOffset", "tblCrdBaseSt", {{"fkeyCrdBaseStOffset", ""}}, false));
    s.push_back(Index("ndx_tblMountPoints_fkeyMountPoint", "tblCrdBaseSt", {{"fkeyMountPoint", ""}}, false));
    s.push_back(TrgBD("tblCrdBaseSt", {Forbidden{Form::I}}));
    const std::vector<std::pair<const char*, std::pair<const char*, const char*>>> parents{
        {"fkeyAntennaModel", {"tblAntennaModels", "keyAntennaModel"}},
        {"fkeyGnssRawForKP", {"tblCrdGnssRaw", "keyCrdGnssRaw"}},
        {"fkeyCrdRawMeas", {"tblCrdRawMeas", "keyCrdRawMeas"}},
        {"fkeySoPoint", {"tblSoPoints", "keySoPoint"}},
        {"fkeyKnownPoint", {"tblSoPoints", "keySoPoint"}},
        {"fkeyBaseEquipment", {"tblObsEquipment", "keyObsEquipment"}},
        {"fkeyCrdBaseStOffset", {"tblCrdBaseStOffsets", "keyCrdBaseStOffset"}},
        {"fkeyMountPoint", {"tblMountPoints", "keyMountPoint"}}};
    std::vector<Clause> insert, update{Fixed{{"keyCrdBaseSt", "fkeyCrdRawMeas"}, Form::E}};
    for (const auto& [column, parent] : parents) {
        insert.push_back(B(column, parent.first, parent.second));
        if (std::string(column) != "fkeyCrdRawMeas") update.push_back(B(column, parent.first, parent.second, true));
    }
    s.push_back(TrgBI("tblCrdBaseSt", insert));
    s.push_back(TrgBU("tblCrdBaseSt", update));
    s.push_back(OnDeleteKeyForbide("tblMountPoints", "keyMountPoint", "tblCrdBaseSt", "fkeyMountPoint"));
    Replace(s, TrgBU("tblCrdBaseStOffsets", {Fixed{{"keyCrdBaseStOffset"}, Form::E}}));
    Replace(s, TrgBD("tblCrdBaseStOffsets", {G("tblCrdBaseSt", "fkeyCrdBaseStOffset", "keyCrdBaseStOffset")}));
    Replace(s, Before("custom_tblCrdBaseStOffsets_fkeyCrdBaseStOffset_SetNull", Event::Delete, "tblCrdBaseStOffsets",
                      {Action{"UPDATE [tblCrdBaseSt] SET [fkeyCrdBaseStOffset] = NULL WHERE [fkeyCrdBaseStOffset] = "
                              "old.[keyCrdBaseStOffset]"}}));
    return s;
}

// The records of option 3301 that have a name, in order.
struct QuickCode {
    CZulString name, code;
    int active = 0;
};

bool ReadUtf16Field(const uint8_t* field, CZulString& out) {
    size_t units = 0;
    while (units < 51 && (field[2 * units] || field[2 * units + 1])) ++units;
    if (units > 50) units = 50;
    return zul_text::FromUtf16LeBytes(field, 2 * units, out);
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool ReadQuickCodes(SQLite::CDbConnection& connection, std::vector<QuickCode>& codes) {
    std::vector<uint8_t> value;
    bool found = false;
    if (!ReadJobOption(connection, 3301, value, found)) return false;
    if (value.empty()) return true;
    if (value.size() < 8 || Le32(value.data()) != 100 || Le32(value.data() + 4) != 206) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    const size_t count = (value.size() - 8) / 206;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = value.data() + 8 + 206 * i;
        if (!record[0] && !record[1]) continue;
        QuickCode q;
        if (!ReadUtf16Field(record, q.name) || !ReadUtf16Field(record + 102, q.code)) return false;
        q.active = record[204];
        codes.push_back(std::move(q));
    }
    return true;
}

bool WriteQuickCodes(SQLite::CDbConnection& connection, const std::vector<QuickCode>& codes) {
    const CZulString group = zul_text::Translate(L"My Quick Codes");
    SQLite::CSqlStatementBase insertGroup(connection), insertCode(connection), dropOption(connection),
        addOption(connection);
    if (!insertGroup.prepare(CZulString(L"INSERT INTO [tblJobQuickCodesGroups] ([Name]) VALUES (?)")) ||
        !insertGroup.bindParameter(0, group) || !RunOnce(insertGroup))
        return false;
    const int key = LastInsertedRow(connection);
    if (!key) return false;
    if (!insertCode.prepare(CZulString(L"INSERT INTO [tblJobQuickCodes] ([fkeyJobQuickCodesGroup], [Name], "
                                       L"[CodeString], [IsActive]) VALUES (?, ?, ?, ?)")))
        return false;
    for (const QuickCode& q : codes)
        if (!insertCode.bindParameter(0, key) || !insertCode.bindParameter(1, q.name) ||
            !insertCode.bindParameter(2, q.code) || !insertCode.bindParameter(3, q.active) || !RunOnce(insertCode))
            return false;
    const std::vector<uint8_t> name = zul_text::ToUtf16LeBytes(group);
    if (name.size() / 2 >= 512 ||
        !dropOption.prepare(CZulString(L"DELETE FROM [tblJobPrimOpts] WHERE [FieldId] = ?")) ||
        !dropOption.bindParameter(0, 4134) || !RunOnce(dropOption) ||
        !addOption.prepare(
            CZulString(L"INSERT INTO [tblJobPrimOpts] ([FieldId], [FieldType], [binaryValue]) VALUES (?, ?, ?)")) ||
        !addOption.bindParameter(0, 4134) || !addOption.bindParameter(1, 2) ||
        !addOption.bindParameter(2, BlobDataAdapter(name.data(), static_cast<int>(name.size()))) ||
        !RunOnce(addOption)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    return true;
}
} // namespace

bool MoveQuickCodesToTables(SQLite::CDbConnection& connection) {
    db_handle handle = connection.Pin_DB_Handle();
    if (!handle) return false;
    std::vector<QuickCode> codes;
    if (!ReadQuickCodes(connection, codes)) return false;
    if (codes.empty()) return true;
    if (!connection.transaction_begin()) return false;
    if (!WriteQuickCodes(connection, codes)) {
        RollBackLevel(connection);
        return false;
    }
    return connection.transaction_commit();
}

void AddJobSteps10(std::vector<UpgradeStep>& steps) {
    steps.push_back(MakeStep({10, 1, 1}, S10_1_1()));
    steps.push_back(MakeStep({10, 1, 2}, {Add("tblLineAlntHals", "fkeyStationEquationSet",
                                              "INTEGER REFERENCES tblStationEquationSet(keyStationEquationSet)"),
                                          Add("tblLineAlntVals", "fkeyStationEquationSet",
                                              "INTEGER REFERENCES tblStationEquationSet(keyStationEquationSet)")}));
    steps.push_back(MakeStep({10, 1, 3}, S10_1_3()));
    steps.push_back(MakeStep({10, 1, 5}, S10_1_5()));
    steps.push_back(MakeStep({10, 1, 6}, S10_1_6()));
    steps.push_back(MakeStep({10, 1, 7}, S10_1_7()));
    steps.push_back(MakeStep({10, 1, 8}, {}, &MoveQuickCodesToTables));
    steps.push_back(MakeStep({10, 1, 9}, S10_1_9()));
    steps.push_back(MakeStep({10, 1, 10}, {Add("tblRawTilt", "Flag", "INTEGER not null DEFAULT 0")}));
    steps.push_back(MakeStep({10, 1, 11}, {Add("tblAntennaModels", "vertOffset", "REAL not null DEFAULT 0")}));
    steps.push_back(MakeStep({10, 1, 12}, {DropIfExists(K::Trigger, "custom_tblLineAlntHals_EquationSet"),
                                           DropIfExists(K::Trigger, "custom_tblLineAlntVals_EquationSet")}));
    steps.push_back(MakeStep({10, 1, 13}, {DropIfExists(K::Index, "ndx_tblLineAlntHals_fkeyStationEquationSet"),
                                           DropIfExists(K::Index, "ndx_tblLineAlntVals_fkeyStationEquationSet")}));
    steps.push_back(MakeStep({10, 1, 14}, {Add("tblCrdBaseSt", "PhysNumId", "INTEGER")}));
    steps.push_back(
        MakeStep({10, 1, 15}, {RawSql{"UPDATE [tblCrdImageCamera] SET [ViewOffsetYInM] = -[ViewOffsetYInM], "
                                      "[ViewOffsetZInM] = -[ViewOffsetZInM], [ViewRotXtoYInDeg] = "
                                      "-[ViewRotXtoYInDeg]"}}));
}

} // namespace zul_upgrade
