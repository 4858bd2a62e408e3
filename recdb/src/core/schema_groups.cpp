// Schema groups made the first time their records are needed.
#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "schema_scripts.h"

namespace zul::dbsdk {

namespace {

// The table whose presence stands for its whole group.
const wchar_t* const kKeyTables[schema::kGroupCount] = {
    L"AreaAnnotationStyle", L"BackgroundImage", L"CadEntityOrder", L"ConfigGroup", L"CoordinateSystem",
    L"AttributeDef", L"GnssSession", L"Camera", L"Layer", L"LevelRun", L"ObsEquipment", L"MediaNote",
    L"MissingLineMeasurement", L"ObsNote", L"LaserOffset", L"Point", L"Report", L"Road", L"TextStyle",
    L"SymbolEntityOrder", L"LineTypeEntityOrder", L"TapeDimension", L"TinSurface", L"TinSurfaceLod", L"TsSession",
    L"TsCamera", L"TsAngleOffset", L"TsScanSession",
};

constexpr int kPointGroup = 15;
constexpr int kCodeGroup = 5;
constexpr int kCoordinateSystemGroup = 4;

} // namespace

void SqliteDatabase::ensureTable(int, CZulString keyTable, const char* script, Transaction& transaction) {
    if (tableExists(keyTable)) return;
    if (!transaction) transaction = beginTransaction(nullptr);
    execute(script);
}

void SqliteDatabase::ensureTableGroup(int group, Transaction& transaction) {
    if (group < 0 || group >= schema::kGroupCount)
        throw SqliteException(L"Unknown schema group " + CZulString(std::to_wstring(group).c_str()) + L".");
    if (group == kPointGroup || group == kCoordinateSystemGroup) {
        // Points, codes and coordinate systems refer to one another: always made together.
        for (int unit : {kPointGroup, kCodeGroup, kCoordinateSystemGroup})
            ensureTable(unit, kKeyTables[unit], schema::kGroupScripts[unit], transaction);
        return;
    }
    ensureTable(group, kKeyTables[group], schema::kGroupScripts[group], transaction);
}

void SqliteDatabase::ensureGroups(std::initializer_list<int> groups) {
    // Released uncommitted when a step raises: every group made so far goes with it.
    Transaction transaction;
    for (int group : groups) ensureTableGroup(group, transaction);
    if (transaction) transaction->commit();
}

void SqliteDatabase::ensureReportTables() { ensureGroups({16}); }
void SqliteDatabase::ensureMediaNoteTables() { ensureGroups({8, 4, 11}); }
void SqliteDatabase::ensurePointTables() { ensureGroups({8, 4}); }
void SqliteDatabase::ensureLayerTables() { ensureGroups({8}); }
void SqliteDatabase::ensureCoordinateSystemTables() { ensureGroups({4}); }
void SqliteDatabase::ensureConfigTables() { ensureGroups({3}); }
void SqliteDatabase::ensureRoadTables() { ensureGroups({8, 4, 17}); }
void SqliteDatabase::ensureObservationTables() { ensureGroups({8, 4, 10}); }
void SqliteDatabase::ensureTapeDimensionTables() { ensureGroups({8, 4, 10, 21}); }
void SqliteDatabase::ensureTsSessionTables() { ensureGroups({8, 4, 10, 24}); }
void SqliteDatabase::ensureGnssSessionTables() { ensureGroups({8, 4, 10, 6}); }
void SqliteDatabase::ensureObsNoteTables() { ensureGroups({8, 4, 10, 13}); }
void SqliteDatabase::ensureOffsetTables() { ensureGroups({8, 4, 10, 24, 14, 26}); }
void SqliteDatabase::ensureCameraTables() { ensureGroups({8, 4, 7}); }
void SqliteDatabase::ensureTsCameraTables() { ensureGroups({8, 4, 7, 8, 4, 10, 24, 25}); }
void SqliteDatabase::ensureBackgroundImageTables() { ensureGroups({8, 1}); }
void SqliteDatabase::ensureCadTables() { ensureGroups({8, 4, 5, 2}); }
void SqliteDatabase::ensureSymbolTables() { ensureGroups({5, 19}); }
void SqliteDatabase::ensureLineTypeTables() { ensureGroups({5, 20}); }
void SqliteDatabase::ensureCodeTables() { ensureGroups({8, 4, 5}); }
void SqliteDatabase::ensureTsScanTables() { ensureGroups({8, 4, 7, 27}); }
void SqliteDatabase::ensureMissingLineTables() { ensureGroups({8, 4, 10, 12}); }
void SqliteDatabase::ensureLevelTables() { ensureGroups({8, 4, 10, 9}); }
void SqliteDatabase::ensureTextStyleTables() { ensureGroups({18}); }
void SqliteDatabase::ensureAnnotationStyleTables() { ensureGroups({18, 0}); }
void SqliteDatabase::ensureTinSurfaceTables() { ensureGroups({4, 22}); }
void SqliteDatabase::ensureTinSurfaceLodTables() { ensureGroups({4, 22, 23}); }

} // namespace zul::dbsdk
