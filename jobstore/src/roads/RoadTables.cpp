#include "jobstore/roads/RoadTables.h"

#include "baseutil/zul_trace.h"

namespace zul_roads {
namespace {
constexpr const char* kSource = "RoadTables";

const zul_job::CDbTableDef kTables[kRoadTableCount] = {
    {L"tblLineAlntHals",
     {L"keyHal", L"Name", L"fkeyCrdDataset", L"StartPosCrd1", L"StartPosCrd2", L"fkeySoPoint", L"IniStation",
      L"fkeyStationEquationSet"},
     false},
    {L"tblLineAlntVals",
     {L"keyVal", L"Name", L"fkeyCrdDataset", L"StartElevation", L"fkeySoPoint", L"IniStation",
      L"fkeyStationEquationSet"},
     false},
    {L"tblLineAlntHElms",
     {L"keyAlntHe", L"fkeyHal", L"OrderingNumber", L"TurnAngleOrAzimut", L"TurnAngleIsAzimut", L"HLength",
      L"StartCurvature", L"EndCurvature", L"RepresentationType"},
     false},
    {L"tblLineAlntHElmIps",
     {L"keyAlntIp", L"fkeyHal", L"OrderingNumber", L"IpPosCrd1", L"IpPosCrd2", L"fkeyCrdDataset", L"SpiralL1",
      L"Radius", L"SpiralL2", L"RepresentationType", L"fkeySoPoint"},
     false},
    {L"tblLineAlntVElms",
     {L"keyAlntVe", L"fkeyVal", L"OrderingNumber", L"HLength", L"StartGrade", L"FinalGrade", L"RepresentationType",
      L"ArcRadius"},
     false},
    {L"tblLineAlntVElmLSs",
     {L"keyAlntVeLs", L"fkeyVal", L"OrderingNumber", L"Stationing", L"HLength", L"Height", L"ArcRadius",
      L"LsType"},
     false},
    {L"tblLineAlntXsSf", {L"keyXsSf", L"Name"}, false},
    {L"tblLineAlntXsSfToTemplates", {L"keyXTplToAlnt", L"fkeyXsSf", L"Chainage", L"IsRight", L"fkeyXTplate"}, false},
    {L"tblLineAlntRoads",
     {L"keyAlignment", L"Name", L"IniStation", L"StationingInterval", L"fkeyHal", L"fkeyVal", L"fkeyXsSf",
      L"fkeyLayer", L"fkeyRdStringSet", L"CorridorLeftOffset", L"CorridorRightOffset"},
     false},
    {L"tblRoadStringSet", {L"keyRoadStringSet", L"Name"}, false},
    {L"tblRoadStrings", {L"keyRoadString", L"Name", L"fkeyRoadStringSet", L"Ordering"}, false},
    // No key column: every column is inserted.
    {L"tblRoadString2Alnt", {L"fkeyRoadString", L"fkeyHal", L"fkeyVal"}, true},
    {L"tblStationEquationSet", {L"keyStationEquationSet", L"StationEquationSetName"}, false},
    {L"tblStationEquations",
     {L"keyStationEquation", L"fkeyStationEquationSet", L"EquationName", L"OriginalStation", L"ForwardStation"},
     false},
};

bool IsTable(ERoadTable table) { return table >= 0 && table < kRoadTableCount; }

// A NULL that the column does not allow fails; one it allows leaves the target alone.
template <class T, class Read>
bool ReadColumn(const DbCommonTypes::CFieldValues& row, int position, T& out, bool nullable, bool* wasNull,
                Read&& read) {
    if (wasNull) *wasNull = false;
    if (position < 0 || position >= row.count()) return false;
    if (row[position].isNull()) {
        if (wasNull) *wasNull = true;
        return nullable;
    }
    T value{};
    bool isNull = false;
    if (!read(value, isNull) || isNull) return false;
    out = value;
    return true;
}
} // namespace

const zul_job::CDbTableDef& RoadTableDef(ERoadTable table) {
    if (!IsTable(table)) {
        zul_AssertFailed(kSource, __LINE__);
        return kTables[0];
    }
    return kTables[table];
}

bool RoadTableHasKey(ERoadTable table) { return IsTable(table) && !kTables[table].insertKey; }

CZulString RoadColumnName(ERoadTable table, int position) {
    const auto& columns = RoadTableDef(table).columns;
    if (position < 0 || position >= static_cast<int>(columns.size())) {
        zul_AssertFailed(kSource, __LINE__);
        return CZulString();
    }
    return columns[static_cast<size_t>(position)];
}

CZulString RoadDecoratedColumnList(ERoadTable table, const wchar_t* separator, const wchar_t* prefix,
                                   const wchar_t* suffix, int first) {
    const auto& columns = RoadTableDef(table).columns;
    CZulString out;
    for (int i = first; i < static_cast<int>(columns.size()); ++i) {
        if (i > first) out += separator;
        out += prefix;
        out += columns[static_cast<size_t>(i)];
        out += suffix;
    }
    return out;
}

CZulString RoadColumnList(ERoadTable table, const wchar_t* separator, int first) {
    return RoadDecoratedColumnList(table, separator, L"", L"", first);
}

CZulString RoadSelectList(ERoadTable table) { return RoadColumnList(table, L","); }

CZulString RoadInsertList(ERoadTable table) { return RoadColumnList(table, L",", RoadTableHasKey(table) ? 1 : 0); }

CZulString RoadRowRecordName(ERoadTable table) { return L"DezDb-" + RoadTableDef(table).table + L"-row"; }

int ReadRoadRowKey(ERoadTable table, const DbCommonTypes::CFieldValues& row) {
    int key = 0;
    if (!RoadTableHasKey(table) || !ReadRoadInt(row, 0, key)) {
        zul_AssertFailed(kSource, __LINE__, RoadRowRecordName(table).c_str());
        return 0;
    }
    return key;
}

bool ReadRoadInt(const DbCommonTypes::CFieldValues& row, int position, int& out, bool nullable, bool* wasNull) {
    return ReadColumn(row, position, out, nullable, wasNull,
                      [&](int& v, bool& isNull) { return row.getNullableValue(position, v, isNull); });
}

bool ReadRoadDouble(const DbCommonTypes::CFieldValues& row, int position, double& out, bool nullable,
                    bool* wasNull) {
    return ReadColumn(row, position, out, nullable, wasNull,
                      [&](double& v, bool& isNull) { return row.getNullableValue(position, v, isNull); });
}

bool ReadRoadBool(const DbCommonTypes::CFieldValues& row, int position, bool& out, bool nullable, bool* wasNull) {
    return ReadColumn(row, position, out, nullable, wasNull,
                      [&](bool& v, bool& isNull) { return row.getNullableBool(position, v, isNull); });
}

CZulString ReadRoadText(const DbCommonTypes::CFieldValues& row, int position) {
    CZulString text;
    bool isNull = false;
    if (position < 0 || position >= row.count() || !row.getNullableValue(position, text, isNull) || isNull)
        return CZulString();
    return text;
}

void SetRoadIdOrNull(DbCommonTypes::CFieldValue& value, int id) {
    if (id != 0)
        value.setInt(id);
    else
        value.setNull();
}

} // namespace zul_roads
