// Job steps 9.7.0 to 9.8.1: background layers and the move of vector image references
// into them, identical points, two-distance offsets between stations, point-to-line
// triggers, prism offsets in tenths, layer avoidance and surface levels.
#include <map>
#include <optional>

#include "UpgradeDriver.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/select_cursor.h"

using zul_text::CZulString;

namespace zul_upgrade {

namespace {
using K = ObjectKind;
constexpr const char* kSource = "func_9_x_x";

CreateTrigger BackgroundLayerInUse(bool onlyWithLayer) {
    return Before(
        "custom_BD_tblImportedLayers", Event::Delete, "tblImportedLayers",
        {AbortWhen{"old.[isRoot] IS NULL" + std::string(onlyWithLayer ? " AND old.[fkeyLayers] IS NOT NULL" : "") +
                       " AND EXISTS (SELECT 1 FROM [vuImportedLayers] WHERE [FileId] = "
                       "old.[keyImportedLayers] AND [FileSwitchedOn] = 1)",
                   "Cannot delete a background layer while it selected for drawing on map"}});
}

Statements S9_7_0() {
    Statements s{DropIfExists(K::View, "vuImportedLayers"), DropIfExists(K::View, "vuImportedLayers"),
                 ImportedLayersView(1)};
    Replace(s, BackgroundLayerInUse(false));
    return s;
}

Statements S9_7_1() {
    Statements s;
    Replace(s, BackgroundLayerInUse(true));
    s.push_back(Add("tblImportedLayers", "fkeyDataset", "INTEGER"));
    s.push_back(DropIfExists(K::Index, "ndx_tblImportedLayers_fkeyLayers"));
    s.push_back(DropIfExists(K::View, "vuImportedLayers"));
    s.push_back(ImportedLayersView(2));
    for (const Statement& d : MakeDummyTable()) s.push_back(d);
    const Parent toDataset = B("fkeyDataset", "tblDatasets", "keyDataset");
    const CreateTrigger probe{"", Timing::Before, Event::Insert, {}, "tblImportedLayers", {toDataset}};
    auto clauseText = [&](const CreateTrigger& t) {
        const std::string all = Emit(t);
        const size_t begin = all.find(" BEGIN ") + 7;
        return all.substr(begin, all.size() - 3 - begin); // the clause with its "; "
    };
    ExtendTrigger(s, "trg_BI_tblImportedLayers", clauseText(probe), true);
    CreateTrigger probeUpdate = probe;
    probeUpdate.event = Event::Update;
    probeUpdate.clauses = {B("fkeyDataset", "tblDatasets", "keyDataset", true)};
    ExtendTrigger(s, "trg_BU_tblImportedLayers", clauseText(probeUpdate), true);
    s.push_back(DropIfExists(K::Table, "tmpDummy123456"));
    Replace(s, After("custom_AD_tblImportedLayers", Event::Delete, "tblImportedLayers",
                     {Action{"DELETE FROM [tblImportedLayers] WHERE old.[ParentKey] IS NOT NULL AND "
                             "[keyImportedLayers] = old.[ParentKey] AND [isRoot] = 1 AND NOT EXISTS (SELECT 1 FROM "
                             "[tblImportedLayers] WHERE [ParentKey] = old.[ParentKey])"}}));
    s.push_back(DropIfExists(K::Trigger, "on_update_fk_tblVectorImageRefs_fkeyDataset"));
    s.push_back(DropIfExists(K::Trigger, "on_update_fk_tblVectorImageRefs_fkeyLayer"));
    Replace(s, TrgBU("tblVectorImageRefs", {Forbidden{Form::H}}));
    Replace(s, TrgBI("tblVectorImageRefs", {Forbidden{Form::J}}));
    Replace(s, TrgBD("tblLayers", LayerDeleteClauses(true)));
    return s;
}

Statements S9_7_3() {
    Statements s;
    Replace(s, TrgBD("tblSoPoints", PointChildren(true, false)));
    s.push_back(DropObject{K::Table, "tblCrdTwoDistOffset", false});
    s.push_back(CreateTable{
        "tblCrdTwoDistOffset",
        {{"keyTargetStation", "INTEGER PRIMARY KEY not null DEFAULT 0"},
         {"fkeyRefStation1", "INTEGER not null DEFAULT 0"},
         {"fkeyRefStation2", "INTEGER not null DEFAULT 0"},
         {"Distance1", "REAL not null DEFAULT 0 check( Distance1 > 0 )"},
         {"Distance2", "REAL not null DEFAULT 0 check( Distance2 > 0 )"},
         {"Right", "INTEGER not null DEFAULT 0 check( Right in (0, 1) )"},
         {"fkeyCrdRawMeas", "INTEGER not null DEFAULT 0"}},
        {"check(not(fkeyRefStation1 = fkeyRefStation2))",
         "check(keyTargetStation not in (fkeyRefStation1, fkeyRefStation2))",
         "foreign key(keyTargetStation) references [tblStations](keyStation) on update restrict on delete cascade",
         "foreign key(fkeyRefStation1) references [tblStations](keyStation) on update restrict on delete cascade",
         "foreign key(fkeyRefStation2) references [tblStations](keyStation) on update restrict on delete cascade",
         "foreign key(fkeyCrdRawMeas) references [tblCrdRawMeas](keyCrdRawMeas) on update restrict on delete "
         "cascade"}});
    s.push_back(Index("ndx_tblCrdTwoDistOffset_fkeyCrdRawMeas", "tblCrdTwoDistOffset", {{"fkeyCrdRawMeas", ""}}, true));
    Replace(s, TrgBD("tblStations", StationChildren(true)));
    Replace(s, TrgBU("tblCrdTwoDistOffset", {Fixed{{"keyTargetStation", "fkeyCrdRawMeas"}, Form::E},
                                             B("fkeyRefStation1", "tblStations", "keyStation", true),
                                             B("fkeyRefStation2", "tblStations", "keyStation", true)}));
    Replace(s, TrgBI("tblCrdTwoDistOffset", {B("keyTargetStation", "tblStations", "keyStation"),
                                             B("fkeyRefStation1", "tblStations", "keyStation"),
                                             B("fkeyRefStation2", "tblStations", "keyStation"),
                                             B("fkeyCrdRawMeas", "tblCrdRawMeas", "keyCrdRawMeas")}));
    Replace(s, TrgBD("tblCrdTwoDistOffset", {Forbidden{Form::I}}));
    return s;
}

Statements S9_7_5() {
    Statements s{DropIfExists(K::Trigger, "on_update_field_tblCrdPtl_fkeyStation"),
                 DropIfExists(K::Trigger, "on_update_fk_tblCrdPtl_fkeyP1"),
                 DropIfExists(K::Trigger, "on_update_fk_tblCrdPtl_fkeyP2")};
    Replace(s, TrgBU("tblCrdPtl", {Fixed{{"fkeyStation"}, Form::E}, B("fkeyP1", "tblSoPoints", "keySoPoint", true),
                                   B("fkeyP2", "tblSoPoints", "keySoPoint", true)}));
    Replace(s, TrgBI("tblCrdPtl", {B("fkeyP1", "tblSoPoints", "keySoPoint"), B("fkeyP2", "tblSoPoints", "keySoPoint"),
                                   B("fkeyStation", "tblStations", "keyStation")}));
    Replace(s, TrgBD("tblSoPoints", PointChildren(true, true)));
    return s;
}

Statements S9_7_7() {
    return {DropIfExists(K::Index, "ndx_tblCrdPrismData_Name_Offset"),
            DropIfExists(K::Trigger, "trg_BU_tblTsPrismInfo"),
            DropIfExists(K::Trigger, "trg_BD_tblTsPrismInfo"),
            RenameTable{"tblTsPrismInfo", "tblTsPrismInfo_old"},
            CreateTable{"tblTsPrismInfo",
                        {{"keyPrismInfo", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                         {"Name", "TEXT(255) collate nocase not null DEFAULT '0'"},
                         {"Offset10", "INTEGER not null DEFAULT 0"},
                         {"Pemora360Prism", "INTEGER not null DEFAULT 0"},
                         {"EnableHybridPositioning", "INTEGER not null DEFAULT 0"},
                         {"PrismToARP", "REAL not null DEFAULT 0"}},
                        {}},
            RawSql{"INSERT INTO [tblTsPrismInfo] ([keyPrismInfo], [Name], [Offset10], [Pemora360Prism], "
                   "[EnableHybridPositioning], [PrismToARP]) SELECT [keyPrismInfo], [Name], [Offset] * 10, "
                   "[Pemora360Prism], [EnableHybridPositioning], [PrismToARP] FROM [tblTsPrismInfo_old]"},
            DropObject{K::Table, "tblTsPrismInfo_old", false},
            Index("ndx_tblCrdPrismData_Name_Offset", "tblTsPrismInfo", {{"Name", ""}, {"Offset10", ""}}, true),
            TrgBU("tblTsPrismInfo", {Forbidden{Form::H}}),
            TrgBD("tblTsPrismInfo", {Forbidden{Form::I}})};
}

Statements S9_7_8() {
    return {DropIfExists(K::Table, "tblLayerAvoidance"),
            CreateTable{"tblLayerAvoidance",
                        {{"fkeyLayer",
                          "INTEGER PRIMARY KEY not null DEFAULT 0 REFERENCES tblLayers(keyLayers) ON "
                          "DELETE CASCADE ON UPDATE CASCADE"},
                         {"Proximity", "REAL not null DEFAULT 0.0"},
                         {"AvoidanceMode", "INTEGER not null DEFAULT 0"},
                         {"SurfaceMode", "INTEGER not null DEFAULT 0"}},
                        {}}};
}

Statements S9_8_1() {
    return {DropIfExists(K::Table, "tblDtmSurfaceLevels"),
            CreateTable{"tblDtmSurfaceLevels",
                        {{"SurfaceName", "TEXT(80) PRIMARY KEY not null DEFAULT ''"},
                         {"fkeyLayer", "INTEGER not null DEFAULT 0"}},
                        {"foreign key(fkeyLayer) references [tblLayers](keyLayers) on update cascade on delete "
                         "cascade"}}};
}

// Names compared without regard to case, as the layer tree compares them.
struct NoCase {
    bool operator()(const CZulString& a, const CZulString& b) const {
        return a.CompareNoCase(static_cast<const wchar_t*>(b)) < 0;
    }
};

struct VectorFile {
    int ref = 0, dataset = 0, layer = 0;
    std::optional<int> existing;
};
struct VectorFolder {
    std::optional<int> existing;
    std::map<CZulString, VectorFile, NoCase> files;
};

bool ReadInt(const SQLite::CSqlSelectFoItr& cursor, int column, int& out) {
    return cursor.getFieldType(column) == DbCommonTypes::eInteger && cursor.getFieldValue(out, column);
}
bool ReadText(const SQLite::CSqlSelectFoItr& cursor, int column, CZulString& out) {
    return cursor.getFieldType(column) == DbCommonTypes::eString && cursor.getFieldValue(out, column);
}

bool CollectVectorImageRefs(SQLite::CDbConnection& connection, std::map<CZulString, VectorFolder, NoCase>& folders) {
    SQLite::CSqlSelectFoItr cursor(connection);
    if (!cursor.open(CZulString(L"select keyVectorImageRef, trim(FilePath) as Name, fkeyDataset, fkeyLayer from "
                                L"[tblVectorImageRefs]")))
        return false;
    for (; !cursor.isEof(); cursor.moveToNext()) {
        VectorFile file;
        CZulString path;
        if (!ReadInt(cursor, 0, file.ref) || !ReadText(cursor, 1, path) || !ReadInt(cursor, 2, file.dataset) ||
            !ReadInt(cursor, 3, file.layer))
            return false;
        path.Replace(L"\\", L"/");
        const int slash = path.ReverseFind(L'/');
        if (slash < 0) return false;
        VectorFolder& folder = folders[path.Left(slash)];
        if (!folder.files.emplace(path.Mid(slash + 1), file).second) zul_AssertFailed(kSource, __LINE__, L"");
    }
    return true;
}

bool MatchExistingLayers(SQLite::CDbConnection& connection, std::map<CZulString, VectorFolder, NoCase>& folders) {
    SQLite::CSqlSelectFoItr cursor(connection);
    if (!cursor.open(CZulString(L"select FolderId, FolderName, FileName, FileId from [vuImportedLayers]")))
        return false;
    for (; !cursor.isEof(); cursor.moveToNext()) {
        int folderId = 0;
        CZulString folderName, fileName;
        if (!ReadInt(cursor, 0, folderId) || !ReadText(cursor, 1, folderName) || !ReadText(cursor, 2, fileName))
            return false;
        const auto folder = folders.find(folderName);
        if (folder == folders.end()) continue;
        if (folder->second.existing && *folder->second.existing != folderId) zul_AssertFailed(kSource, __LINE__, L"");
        folder->second.existing = folderId;
        const auto file = folder->second.files.find(fileName);
        int fileId = 0;
        if (file != folder->second.files.end() && ReadInt(cursor, 3, fileId)) file->second.existing = fileId;
    }
    return true;
}

bool WriteImportedLayers(SQLite::CDbConnection& connection, std::map<CZulString, VectorFolder, NoCase>& folders) {
    SQLite::CSqlStatementBase insert(connection), update(connection), remove(connection);
    if (!insert.prepare(CZulString(L"insert into [tblImportedLayers](ParentKey, isRoot, Name, SwitchedOn, fkeyLayers, "
                                   L"fkeyDataset) values (?, ?, ?, ?, ?, ?)")) ||
        !update.prepare(CZulString(L"update [tblImportedLayers] set fkeyDataset = ? where keyImportedLayers = ?")) ||
        !remove.prepare(CZulString(L"delete from [tblVectorImageRefs] where keyVectorImageRef = ?")))
        return false;
    for (auto& [name, folder] : folders) {
        if (!folder.existing) {
            if (!insert.bindParameterNull(0) || !insert.bindParameter(1, 1) || !insert.bindParameter(2, name) ||
                !insert.bindParameter(3, 1) || !insert.bindParameterNull(4) || !insert.bindParameterNull(5) ||
                !RunOnce(insert))
                return false;
            folder.existing = LastInsertedRow(connection);
        }
        for (auto& [fileName, file] : folder.files) {
            if (file.existing) {
                if (!update.bindParameter(0, file.dataset) || !update.bindParameter(1, *file.existing) ||
                    !RunOnce(update))
                    return false;
            } else if (!insert.bindParameter(0, *folder.existing) || !insert.bindParameterNull(1) ||
                       !insert.bindParameter(2, fileName) || !insert.bindParameter(3, 1) ||
                       !insert.bindParameter(4, file.layer) || !insert.bindParameter(5, file.dataset) ||
                       !RunOnce(insert)) {
                return false;
            }
            if (!remove.bindParameter(0, file.ref) || !RunOnce(remove)) return false;
        }
    }
    return true;
}
} // namespace

// Runs a prepared statement once with its bindings; it must finish in one step.
bool RunOnce(SQLite::CSqlStatementBase& statement) {
    bool row = false;
    const bool ok = statement.doStep(row) && !row;
    statement.close();
    return ok;
}

int LastInsertedRow(SQLite::CDbConnection& connection) {
    SQLite::CSqlSelectFoItr cursor(connection);
    int key = 0;
    if (!cursor.open(CZulString(L"SELECT last_insert_rowid()")) || cursor.isEof() || !cursor.getFieldValue(key, 0))
        return 0;
    return key;
}

bool MoveVectorImageRefsToImportedLayers(SQLite::CDbConnection& connection) {
    db_handle handle = connection.Pin_DB_Handle();
    if (!handle) return false;
    std::map<CZulString, VectorFolder, NoCase> folders;
    const bool ok =
        CollectVectorImageRefs(connection, folders) &&
        (folders.empty() || (MatchExistingLayers(connection, folders) && WriteImportedLayers(connection, folders)));
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"");
    return ok;
}

void AddJobSteps9c(std::vector<UpgradeStep>& steps) {
    steps.push_back(MakeStep({9, 7, 0}, S9_7_0()));
    steps.push_back(MakeStep({9, 7, 1}, S9_7_1(), &MoveVectorImageRefsToImportedLayers));
    steps.push_back(MakeStep({9, 7, 2}, {Add("tblIdenticalPoints", "rotOnly", "INTEGER not null DEFAULT 0")}));
    steps.push_back(MakeStep({9, 7, 3}, S9_7_3()));
    steps.push_back(MakeStep({9, 7, 4}, {Add("tblTsShots", "aFlag2", "INTEGER not null DEFAULT 0")}));
    steps.push_back(MakeStep({9, 7, 5}, S9_7_5()));
    steps.push_back(MakeStep({9, 7, 6}, {DropIfExists(K::Index, "ndx_tblStkRepCfgFmt_Name_fkeyCfgID")}));
    steps.push_back(MakeStep({9, 7, 7}, S9_7_7()));
    steps.push_back(MakeStep({9, 7, 8}, S9_7_8()));
    steps.push_back(MakeStep({9, 8, 1}, S9_8_1()));
}

} // namespace zul_upgrade
