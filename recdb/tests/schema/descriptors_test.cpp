// Every descriptor against the table its script makes; entity factories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "recdb/schema/descriptors.h"
#include "recdb_test_support.h"

using namespace zul::dbsdk;

namespace {

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Every group made, on one in-memory database shared by the tests of this file.
SqliteDatabase& fullDatabase() {
    static SqliteDatabase* db = [] {
        auto* made = new SqliteDatabase(L":memory:", true);
        made->ensureTsCameraTables();
        made->ensureOffsetTables();
        made->ensureTsScanTables();
        made->ensureGnssSessionTables();
        made->ensureLevelTables();
        made->ensureTapeDimensionTables();
        made->ensureObsNoteTables();
        made->ensureMissingLineTables();
        made->ensureMediaNoteTables();
        made->ensureRoadTables();
        made->ensureReportTables();
        made->ensureConfigTables();
        made->ensureBackgroundImageTables();
        made->ensureCadTables();
        made->ensureSymbolTables();
        made->ensureLineTypeTables();
        made->ensureAnnotationStyleTables();
        made->ensureTinSurfaceLodTables();
        return made;
    }();
    return *db;
}

std::vector<std::wstring> tableColumns(SqliteDatabase& db, const CZulString& table) {
    std::unique_ptr<SqliteTable> info(db.prepare(L"SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
    info->setString(0, table);
    std::vector<std::wstring> columns;
    for (info->step(); !info->isEnd(); info->moveNext()) columns.push_back(upper(info->getString(0).str()));
    return columns;
}

struct Described {
    std::wstring table;
    std::vector<std::wstring> enabled; // upper case
    std::vector<std::wstring> keys;
};

template <class T> Described describe() {
    T table;
    Described d{table.getName().str(), {}, {}};
    for (DbField* f = table.nextField(nullptr); f; f = table.nextField(f)) {
        if (f->isEnabled()) d.enabled.push_back(upper(f->getName()));
        if (f->isKey()) {
            EXPECT_NE(nullptr, dynamic_cast<DbIdField*>(f)) << "a key that is no id";
            d.keys.push_back(f->getName());
        }
    }
    return d;
}

std::vector<Described> allDescriptors() {
    std::vector<Described> all;
#define ZUL_DESCRIBE(Name) all.push_back(describe<Name##Table>());
    ZUL_RECDB_TABLES(ZUL_DESCRIBE)
#undef ZUL_DESCRIBE
    return all;
}

} // namespace

TEST(DescriptorsTest, EveryTableButTheLevelOfDetailOnesHasOneDescriptor) {
    const auto all = allDescriptors();
    EXPECT_EQ(132u, all.size());
    std::set<std::wstring> names;
    for (const auto& d : all) names.insert(d.table);
    EXPECT_EQ(132u, names.size());
    SqliteDatabase& db = fullDatabase();
    std::unique_ptr<SqliteTable> rs(db.prepare(L"SELECT name FROM sqlite_master WHERE type='table' AND sql NOT LIKE "
                                               L"'CREATE VIRTUAL%' AND name NOT GLOB '*_index_*'"));
    std::set<std::wstring> tables;
    for (rs->step(); !rs->isEnd(); rs->moveNext()) tables.insert(rs->getString(0).str());
    tables.erase(L"TinSurfaceLod");
    tables.erase(L"TinLodQuadTree");
    EXPECT_EQ(tables, names);
}

TEST(DescriptorsTest, EnabledFieldsAreExactlyTheTablesColumns) {
    SqliteDatabase& db = fullDatabase();
    for (const auto& d : allDescriptors()) {
        auto columns = tableColumns(db, d.table.c_str());
        auto enabled = d.enabled;
        // Shared entity classes order their fields their own way.
        std::sort(columns.begin(), columns.end());
        std::sort(enabled.begin(), enabled.end());
        EXPECT_EQ(columns, enabled) << zul_text::CZulStringA(d.table.c_str()).c_str();
    }
}

TEST(DescriptorsTest, KeyFlagsMarkThePrimaryKeysAndTheListedExtras) {
    const std::map<std::wstring, std::vector<std::wstring>> twoKeys = {
        {L"PointMediaNote", {L"Point_Id", L"MediaNote_Id"}},
        {L"TsScanPosition", {L"Position_Id", L"TsScanSession_Id"}},
        {L"TsScanInPolygonPosition", {L"Position_Id", L"TsScanInPolygon_Id"}},
        {L"RoadPosition", {L"Position_Id", L"Road_Id"}},
        {L"StakedPosition", {L"StakedPosition_Id", L"DesignPoint_Id"}},
        {L"AreaAnnotationStyle", {L"Id", L"TextStyle_Id"}},
        {L"DistanceAnnotationStyle", {L"Id", L"TextStyle_Id"}},
        {L"BearingAnnotationStyle", {L"Id", L"TextStyle_Id"}},
        {L"AngleAnnotationStyle", {L"Id", L"TextStyle_Id"}},
    };
    const std::map<std::wstring, std::wstring> otherSingleKeys = {
        {L"HorzAlignElem", L"HorzAlignElemOrder_Id"},
        {L"HorzAlignElemIp", L"HorzAlignElemOrder_Id"},
        {L"PointToLinePoint", L"Position_Id"},
    };
    for (const auto& d : allDescriptors()) {
        std::vector<std::wstring> expected;
        if (d.table == L"VersionHistory") expected = {};
        else if (auto two = twoKeys.find(d.table); two != twoKeys.end()) expected = two->second;
        else if (auto one = otherSingleKeys.find(d.table); one != otherSingleKeys.end()) expected = {one->second};
        else expected = {L"Id"};
        auto keys = d.keys;
        std::sort(keys.begin(), keys.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, keys) << zul_text::CZulStringA(d.table.c_str()).c_str();
    }
}

TEST(DescriptorsTest, EveryDescriptorSelectsFromItsTable) {
    SqliteDatabase& db = fullDatabase();
    int selected = 0;
#define ZUL_SELECT(Name)                                                                                               \
    {                                                                                                                  \
        Name##Table table;                                                                                             \
        db.selectWhere(table);                                                                                         \
        selected += table.eof() || table.getName() == L"VersionHistory";                                              \
    }
    ZUL_RECDB_TABLES(ZUL_SELECT)
    ZUL_SELECT(CadEntity_index)
    ZUL_SELECT(LineTypeEntity_index)
    ZUL_SELECT(SymbolEntity_index)
    ZUL_SELECT(TinPoint_index)
    ZUL_SELECT(TinTriangle_index)
    ZUL_SELECT(TinLine_index)
    ZUL_SELECT(TinPolygon_index)
#undef ZUL_SELECT
    EXPECT_EQ(132 + 7 - 1, selected); // ConfigGroup holds its root row
}

TEST(EntityFactoryTest, SymbolInsertsExistOnlyInTheCadDrawing) {
    const auto cad = makeCadEntityTableFactory();
    LineTypeEntityTableFactory lineType(5);
    SymbolEntityTableFactory symbol(5);
    for (int kind = 0; kind <= 7; ++kind) {
        EXPECT_TRUE(cad->supportsKind(kind)) << kind;
        EXPECT_EQ(kind != 7, lineType.supportsKind(kind)) << kind;
        EXPECT_EQ(kind != 7, symbol.supportsKind(kind)) << kind;
    }
    std::unique_ptr<SpatialSymbolInsertTable> insert(cad->createSymbolInsertTable(true));
    ASSERT_NE(nullptr, insert);
    EXPECT_EQ(L"CadSymbolInsert", insert->getName());
    EXPECT_EQ(nullptr, std::unique_ptr<SpatialSymbolInsertTable>(lineType.createSymbolInsertTable(true)));
    EXPECT_EQ(nullptr, std::unique_ptr<SpatialSymbolInsertTable>(symbol.createSymbolInsertTable(false)));
    EXPECT_EQ(L"CadEntity_index", std::unique_ptr<SpatialIndexTable>(cad->createIndexTable())->getName());
    EXPECT_EQ(L"LineTypeEntity_index", std::unique_ptr<SpatialIndexTable>(lineType.createIndexTable())->getName());
    EXPECT_EQ(L"SymbolEntity_index", std::unique_ptr<SpatialIndexTable>(symbol.createIndexTable())->getName());
}

TEST(EntityFactoryTest, ALineTypeEntityCarriesItsOwnerAndNoLayer) {
    SqliteDatabase db(L":memory:", true);
    db.ensureLineTypeTables();
    db.execute("PRAGMA foreign_keys = OFF;");
    for (uint32_t owner : {5u, 6u}) {
        LineTypeEntityTableFactory factory(owner);
        std::unique_ptr<SpatialPolygonTable> polygon(factory.createPolygonTable(true));
        polygon->Dimensions.assignInt(2u);
        polygon->Color.assignInt(0x80000002u);
        polygon->LineStyle.assignInt(0u);
        polygon->LineWidth.assignBool(1);
        polygon->PointMarkerStyle.assignInt(0u);
        polygon->PointColor.assignInt(0u);
        polygon->DataVersion.assignInt(1u);
        const uint8_t nodes[] = {1, 2, 3};
        polygon->Data.assignBlob(Blob(nodes, 3, true));
        polygon->FillColor.assignInt(0u);
        polygon->FillStyle.assignInt(0u);
        polygon->FillTransparency.assignBool(50);
        polygon->Id.assignId(owner * 10);
        recdb_test::StatementLog log(db.getHandle());
        db.insert(*polygon, 1);
        EXPECT_EQ((std::vector<std::string>{
                      "INSERT INTO LineTypePolygon ([Id],[Dimensions],[Color],[LineStyle],[LineWidth],"
                      "[PointMarkerStyle],[PointColor],[DataVersion],[Data],[FillColor],[FillStyle],"
                      "[FillTransparency],[LineType_id]) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)"}),
                  log.statements());
    }
    LineTypeEntityTableFactory factory(5);
    std::unique_ptr<SpatialPolygonTable> polygon(factory.createPolygonTable(false));
    db.selectWhere(*polygon);
    std::vector<uint32_t> ids;
    for (; !polygon->eof(); polygon->next()) ids.push_back(polygon->Id.getId());
    EXPECT_EQ((std::vector<uint32_t>{50}), ids);
    EXPECT_THROW(polygon->Layer_Id.getId(), DbException); // disabled
}

TEST(EntityFactoryTest, TextHeightIsWrittenAsARealNumber) {
    SqliteDatabase db(L":memory:", true);
    db.ensureCadTables();
    db.execute("PRAGMA foreign_keys = OFF;");
    std::unique_ptr<SpatialTextTable> text(makeCadEntityTableFactory()->createTextTable(true));
    text->Layer_Id.assignId(1);
    text->CoordinateSystem_Id.assignId(1);
    text->Dimensions.assignInt(2u);
    text->Color.assignInt(0u);
    text->North.assignDouble(1.0);
    text->East.assignDouble(2.0);
    text->Elevation.assignDouble(0.0);
    text->Rotation.assignDouble(0.0);
    text->Font.assignString(L"Sans");
    text->CharHeight.assignDouble(2.5);
    text->Flag.assignInt(0u);
    text->InsertionStyle.assignInt(0u);
    text->Text.assignString(L"Ünïcode");
    db.insert(*text, 1);
    EXPECT_EQ(1u, text->Id.getId());
    std::unique_ptr<SqliteTable> raw(db.prepare(L"SELECT typeof(CharHeight), CharHeight, Text FROM CadText"));
    raw->step();
    EXPECT_EQ(L"real", raw->getString(0));
    EXPECT_EQ(2.5, raw->getDouble(1));
    EXPECT_EQ(L"Ünïcode", raw->getString(2));
}
