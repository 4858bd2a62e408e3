#include "jobexchange/IEJobStruct.h"
#include "jx_test_env.h"

namespace {

constexpr const wchar_t* kSec = TIEJobStruct::kSection;

class JobStructTest : public FreshFoldersTest {};

TEST_F(JobStructTest, FreshOptionsStoreTheirDefaults) {
    TIEJobStruct options;
    ASSERT_TRUE(options.StorePermanentSettings());
    const zul_util::IniTree tree = ReadSettings();
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        {L"UsedPointsTypes", L"4"}, {L"PointsType", L"0"},     {L"Units", L"0"},         {L"FilterPointsTypes", L"0"},
        {L"Filters", L"0"},         {L"PointsRange", L"0"},    {L"PointCodes", L"0"},    {L"PointLayers", L"0"},
        {L"FilterDelimiter", L"44"}, {L"PtIDsRange", L""},     {L"CodesRange", L""},     {L"LayersRange", L""},
        {L"UseHAVASD", L"1"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Value(tree, kSec, key), value) << std::wstring(key);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.at(kSec).keys.size(), std::size(expected));
}

TEST_F(JobStructTest, RangesRoundTripWithTheirDelimiter) {
    TIEJobStruct options;
    options.filterDelimiter = u';';
    options.ptIDsRange = {L"1-10", L"P7"};
    options.codesRange = {L"TREE", L"FENCE,OLD"};
    options.layersRange = {L"0"};
    options.pointsRange = true;
    options.usedPointsTypes = 0x2006;
    ASSERT_TRUE(options.StorePermanentSettings());
    const zul_util::IniTree tree = ReadSettings();
    EXPECT_EQ(Value(tree, kSec, L"FilterDelimiter"), L"59");
    EXPECT_EQ(Value(tree, kSec, L"PtIDsRange"), L"1-10;P7");
    EXPECT_EQ(Value(tree, kSec, L"CodesRange"), L"TREE;FENCE,OLD");

    TIEJobStruct loaded;
    ASSERT_TRUE(loaded.LoadPermanentSettings());
    EXPECT_EQ(loaded.filterDelimiter, u';');
    EXPECT_EQ(loaded.ptIDsRange, options.ptIDsRange);
    EXPECT_EQ(loaded.codesRange, options.codesRange);
    EXPECT_EQ(loaded.layersRange, options.layersRange);
    EXPECT_TRUE(loaded.pointsRange);
    EXPECT_EQ(loaded.usedPointsTypes, 0x2006u);
}

TEST_F(JobStructTest, MissingKeysTakeTheirStepDefaults) {
    zul_util::IniTree tree;
    zul_util::SetIniText(tree, kSec, L"PointsRange", L"yes");
    zul_util::SetIniText(tree, kSec, L"PointCodes", L"Yes");
    zul_util::SetIniText(tree, kSec, L"UseHAVASD", L"0");
    WriteSettings(tree);

    TIEJobStruct options;
    options.usedPointsTypes = 77;
    options.useFilters = true;
    options.pointCodes = true;
    ASSERT_TRUE(options.LoadPermanentSettings());
    EXPECT_EQ(options.usedPointsTypes, 77u); // absent: keeps the current mask
    EXPECT_FALSE(options.useFilters);        // absent: false, not the previous value
    EXPECT_TRUE(options.pointsRange);
    EXPECT_FALSE(options.pointCodes); // "Yes" is not an accepted text
    EXPECT_FALSE(options.useHAVASD);

    zul_util::IniTree noHavasd;
    zul_util::SetIniText(noHavasd, kSec, L"PointsType", L"x");
    WriteSettings(noHavasd);
    ASSERT_TRUE(options.LoadPermanentSettings());
    EXPECT_TRUE(options.useHAVASD);
    EXPECT_EQ(options.pointsType, 0);
}

TEST_F(JobStructTest, LoadWithoutFileChangesNothing) {
    TIEJobStruct options;
    options.pointsType = 3;
    EXPECT_FALSE(options.LoadPermanentSettings());
    EXPECT_EQ(options.pointsType, 3);
}

TEST_F(JobStructTest, StoreKeepsOtherKeysAndSections) {
    zul_util::IniTree tree;
    zul_util::SetIniText(tree, kSec, L"DataType", L"5");
    zul_util::SetIniText(tree, L"AUTODESK_SETTINGS", L"PointStyle", L"3");
    WriteSettings(tree);
    TIEJobStruct options;
    options.pointsType = 2;
    ASSERT_TRUE(options.StorePermanentSettings());
    const zul_util::IniTree stored = ReadSettings();
    EXPECT_EQ(Value(stored, kSec, L"DataType"), L"5");
    EXPECT_EQ(Value(stored, L"AUTODESK_SETTINGS", L"PointStyle"), L"3");
    EXPECT_EQ(Value(stored, kSec, L"PointsType"), L"2");
}

// A store that cannot be written must not lose the settings stored before.
TEST_F(JobStructTest, FailedStoreKeepsTheLastStoredFile) {
    TIEJobStruct first;
    first.pointsType = 2;
    ASSERT_TRUE(first.StorePermanentSettings());
    const std::string before = zultest::ReadFileBytes(SettingsPath().c_str());

    TIEJobStruct broken;
    broken.ptIDsRange = {L"line\nbreak"}; // no settings file can hold a line break in a value
    EXPECT_FALSE(broken.StorePermanentSettings());
    EXPECT_EQ(zultest::ReadFileBytes(SettingsPath().c_str()), before);
}

TEST(JobStructTypes, ImportOperations) {
    for (int op = -1; op <= 16; ++op) {
        const bool expected = op == 1 || op == 3 || op == 5 || op == 7 || op == 10 || op == 12 || op == 14;
        EXPECT_EQ(TIEJobStruct::IsImport(static_cast<EIEOperationType>(op)), expected) << op;
    }
}

TEST(JobStructTypes, ResetKeepsSelectionsAndRestoresFlags) {
    TIEJobStruct options;
    options.operationType = IE_OP_IMPORT;
    options.entryFlag = 1;
    options.transferRoads = true;
    options.useHAVASD = false;
    options.ptIDsRange = {L"1"};
    options.SetSelection(TIEJobExportList::ROADS,
                         TIEJobExportList::Create(TIEJobExportList::ROADS, false, {L"Main", L"Side"}));
    options.Reset();
    EXPECT_FALSE(options.transferRoads);
    EXPECT_TRUE(options.useHAVASD);
    EXPECT_TRUE(options.ptIDsRange.empty());
    EXPECT_EQ(options.operationType, IE_OP_IMPORT);
    EXPECT_EQ(options.entryFlag, 1);
    EXPECT_EQ(options.GetSelection(TIEJobExportList::ROADS), (std::vector<CZulString>{L"Main", L"Side"}));
    EXPECT_TRUE(options.GetSelection(TIEJobExportList::SURFACES).empty());
}

} // namespace
