#include "jobexchange/IECommonDefinitions.h"
#include "jobexchange/IEJobStruct.h"
#include "jx_test_env.h"

namespace {

constexpr const wchar_t* kSec = TIECommonDefinitions::kSection;

class CommonDefinitionsTest : public FreshFoldersTest {};

TEST_F(CommonDefinitionsTest, LoadWithoutFileKeepsConstructedValues) {
    TIECommonDefinitions definitions;
    EXPECT_FALSE(definitions.LoadPermanentSettings());
    EXPECT_EQ(definitions.dataType, 22);
    EXPECT_EQ(definitions.formatIndex, 0);
    EXPECT_TRUE(definitions.exportAreasAsLines);
    EXPECT_TRUE(definitions.includePTL);
    EXPECT_TRUE(definitions.ptlCoords);
    EXPECT_TRUE(definitions.asynchronous);
}

TEST_F(CommonDefinitionsTest, OnlyLowerCaseBooleanTextsAreAccepted) {
    zul_util::IniTree tree;
    zul_util::SetIniText(tree, kSec, L"ExportAreasAsLines", L"yes");
    zul_util::SetIniText(tree, kSec, L"IncludePTL", L"false");
    zul_util::SetIniText(tree, kSec, L"PTLCoords", L"True");
    zul_util::SetIniText(tree, kSec, L"DataType", L"points");
    zul_util::SetIniText(tree, kSec, L"DistUnits", L"2");
    zul_util::SetIniText(tree, kSec, L"WithType", L" 1");
    WriteSettings(tree);

    TIECommonDefinitions definitions;
    definitions.exportAreasAsLines = false;
    definitions.ptlCoords = false;
    definitions.dataType = 3;
    definitions.runSettings.withType = false;
    ASSERT_TRUE(definitions.LoadPermanentSettings());
    EXPECT_TRUE(definitions.exportAreasAsLines);
    EXPECT_FALSE(definitions.includePTL);
    EXPECT_TRUE(definitions.ptlCoords);
    EXPECT_EQ(definitions.dataType, 22);
    EXPECT_EQ(definitions.runSettings.distUnits, 2);
    EXPECT_TRUE(definitions.runSettings.withType);
}

TEST_F(CommonDefinitionsTest, StoreWritesEveryKeyAndKeepsTheRunOptions) {
    TIEJobStruct options;
    options.pointsType = 1;
    ASSERT_TRUE(options.StorePermanentSettings());

    TIECommonDefinitions definitions;
    definitions.formatIndex = 17;
    definitions.exportAreasAsLines = false;
    definitions.runSettings.hPrecision = 4;
    definitions.runSettings.combineToOnePDF = true;
    ASSERT_TRUE(definitions.StorePermanentSettings());

    const zul_util::IniTree tree = ReadSettings();
    EXPECT_EQ(tree.at(kSec).keys.size(), 27u + 13u);
    EXPECT_EQ(Value(tree, kSec, L"PointsType"), L"1");
    EXPECT_EQ(Value(tree, kSec, L"FormatIndex"), L"17");
    EXPECT_EQ(Value(tree, kSec, L"ExportAreasAsLines"), L"0");
    EXPECT_EQ(Value(tree, kSec, L"H_CoordinatePrecision"), L"4");
    EXPECT_EQ(Value(tree, kSec, L"CombineToOnePDF"), L"1");
    EXPECT_EQ(Value(tree, kSec, L"FSAttributesUsing"), L"2");
    EXPECT_EQ(Value(tree, kSec, L"LoadAsBackgroundImage"), L"1");

    TIECommonDefinitions loaded;
    ASSERT_TRUE(loaded.LoadPermanentSettings());
    EXPECT_EQ(loaded.formatIndex, 17);
    EXPECT_FALSE(loaded.exportAreasAsLines);
    EXPECT_EQ(loaded.runSettings.hPrecision, 4);
    EXPECT_TRUE(loaded.runSettings.combineToOnePDF);
}

TEST_F(CommonDefinitionsTest, CopiesOwnTheirValues) {
    TIECommonDefinitions a;
    a.fileName = L"/tmp/x.txt";
    a.runSettings.AddDataType(IEDT_POINTS);
    TIECommonDefinitions b(a);
    a.fileName = L"changed";
    a.runSettings.ClearDataTypes();
    EXPECT_EQ(b.fileName, L"/tmp/x.txt");
    EXPECT_TRUE(b.runSettings.HasDataType(IEDT_POINTS));
    b = b;
    EXPECT_EQ(b.fileName, L"/tmp/x.txt");
}

} // namespace
