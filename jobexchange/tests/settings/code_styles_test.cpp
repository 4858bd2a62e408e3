#include "baseutil/zul_paths.h"
#include "jobexchange/IECodeStyles.h"
#include "jx_test_env.h"

namespace {

using zul_text::CZulString;

std::vector<int> Ids(const TIECodeStyle& style) {
    std::vector<int> ids;
    for (const TIECustomColumn& c : style.columns) ids.push_back(c.id);
    return ids;
}

class CodeStylesTest : public FreshFoldersTest {
protected:
    void SetUp() override {
        FreshFoldersTest::SetUp();
        getIEStylesMap().clear();
    }
    void TearDown() override { getIEStylesMap().clear(); }
    static CZulString StylesPath() {
        CZulString folder;
        return GetFileSettingsFolder(folder) + L"/IECodeStyles.ini";
    }
    void writeStyles(const zul_util::IniTree& tree) {
        CZulString folder;
        zul_util::CreateDirectory(GetFileSettingsFolder(folder));
        ASSERT_TRUE(zul_util::WriteIniFile(StylesPath(), tree));
    }
};

TEST_F(CodeStylesTest, WithoutAFileThePresetsComeAndOrvaneIsActive) {
    auto active = std::make_unique<TIECodeStyle>();
    active->name = L"Old";
    loadStylesFromFile(active, nullptr);
    ASSERT_EQ(getIEStylesMap().size(), 4u);
    EXPECT_EQ(active->name, L"Orvane");
    EXPECT_EQ(Ids(*active), (std::vector<int>{61, 70, 69, 72, 71, 66, 65, 64, 63, 62, 68, 67}));
    EXPECT_EQ(active->separators[3], L"|");
    const TIECodeStyle& geopak = getIEStylesMap().at(L"GeoPAK");
    EXPECT_EQ(geopak.separators[3], L"\\");
    EXPECT_EQ(geopak.controlCodes[5], L"EL*");
}

TEST_F(CodeStylesTest, SavedStylesLoadBack) {
    TIECodeStyle mine;
    mine.name = L"Mine";
    mine.columns = {{61, 0, 0}, {62, 0, 0}, {67, 0, 0}};
    mine.separators[0] = L";";
    mine.controlCodes[4] = L"BEGIN";
    getIEStylesMap()[mine.name] = mine;
    TIECodeStyle other = mine;
    other.name = L"Other";
    getIEStylesMap()[other.name] = other;
    std::unique_ptr<TIECodeStyle> active;
    ASSERT_TRUE(saveStylesToFile(L"Mine", &active));
    ASSERT_TRUE(active);
    EXPECT_EQ(active->name, L"Mine");

    zul_util::IniTree tree;
    ASSERT_TRUE(zul_util::ReadIniFile(StylesPath(), tree));
    EXPECT_EQ(Value(tree, L"CODE_STYLE_NAMES", L"Names"), L"Mine|Other");
    EXPECT_EQ(Value(tree, L"CODE_STYLE_NAMES", L"Active"), L"Mine");
    EXPECT_EQ(Value(tree, L"CODE_STYLE_Mine", L"Style"), L"Code,Code Separator,Note");
    EXPECT_EQ(Value(tree, L"CODE_STYLE_Mine", L"Separator0"), L";");
    EXPECT_EQ(Value(tree, L"CODE_STYLE_Mine", L"ControlCode4"), L"BEGIN");
    EXPECT_EQ(tree.size(), 3u);

    getIEStylesMap().clear();
    std::unique_ptr<TIECodeStyle> loaded;
    loadStylesFromFile(loaded, nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, L"Mine");
    EXPECT_EQ(Ids(*loaded), (std::vector<int>{61, 62, 67}));
    EXPECT_EQ(loaded->controlCodes[4], L"BEGIN");
    EXPECT_EQ(getIEStylesMap().size(), 2u);
}

TEST_F(CodeStylesTest, FileRulesForNamesColumnsAndControlCodes) {
    zul_util::IniTree tree;
    zul_util::SetIniText(tree, L"CODE_STYLE_NAMES", L"Names", L"A|Empty|B");
    zul_util::SetIniText(tree, L"CODE_STYLE_NAMES", L"Active", L"Missing");
    zul_util::SetIniText(tree, L"CODE_STYLE_A", L"Style", L"Code,Name,Notes,Note");
    zul_util::SetIniText(tree, L"CODE_STYLE_A", L"NumberOfSeparators", L"7");
    zul_util::SetIniText(tree, L"CODE_STYLE_A", L"ControlCode0", L"IGNORED");
    zul_util::SetIniText(tree, L"CODE_STYLE_Empty", L"Style", L"");
    zul_util::SetIniText(tree, L"CODE_STYLE_B", L"Style", L"Code");
    zul_util::SetIniText(tree, L"CODE_STYLE_B", L"NumberOfControlCodes", L"6");
    zul_util::SetIniText(tree, L"CODE_STYLE_B", L"ControlCode5", L"E");
    writeStyles(tree);

    std::unique_ptr<TIECodeStyle> active;
    loadStylesFromFile(active, nullptr);
    ASSERT_EQ(getIEStylesMap().size(), 2u);
    const TIECodeStyle& a = getIEStylesMap().at(L"A");
    EXPECT_EQ(Ids(a), (std::vector<int>{61, 67})); // titles of other column groups are dropped
    const wchar_t* const defaults[] = {L"AS", L"AE", L"R", L"C", L"", L""};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.controlCodes[i], defaults[i]) << i;
    EXPECT_EQ(getIEStylesMap().at(L"B").controlCodes[5], L"E");
    ASSERT_TRUE(active);
    EXPECT_EQ(active->name, L"A"); // the first style when the active one is missing

    zul_util::IniTree none;
    zul_util::SetIniText(none, L"CODE_STYLE_NAMES", L"Names", L"");
    writeStyles(none);
    getIEStylesMap().clear();
    std::unique_ptr<TIECodeStyle> stays;
    loadStylesFromFile(stays, nullptr);
    EXPECT_FALSE(stays);
    EXPECT_TRUE(getIEStylesMap().empty());
}

TEST_F(CodeStylesTest, DrawingSettingsRoundTripBesideOtherSections) {
    zul_util::IniTree tree;
    zul_util::SetIniText(tree, L"IE_PERMANENT_COMMON_SETTINGS", L"DataType", L"3");
    WriteSettings(tree);
    TIESettings settings;
    ASSERT_TRUE(saveAutodeskSettingsToFile(settings)); // no record: the file stays as it was
    EXPECT_EQ(ReadSettings().size(), 1u);

    settings.autodeskSettings = std::make_unique<TIEAutodeskSettings>();
    settings.autodeskSettings->pointStyle = 4;
    settings.autodeskSettings->use3D = false;
    settings.autodeskSettings->textFontHeight = 2.5;
    settings.autodeskSettings->importTextObjects = true;
    ASSERT_TRUE(saveAutodeskSettingsToFile(settings));
    const zul_util::IniTree stored = ReadSettings();
    EXPECT_EQ(Value(stored, L"AUTODESK_SETTINGS", L"TextFontHeight"), L"2.5");
    EXPECT_EQ(Value(stored, L"AUTODESK_SETTINGS", L"ImportTextObjects"), L"1");
    EXPECT_EQ(Value(stored, L"AUTODESK_SETTINGS", L"Use3D"), L"0");
    EXPECT_EQ(Value(stored, L"IE_PERMANENT_COMMON_SETTINGS", L"DataType"), L"3");

    TIESettings loaded;
    loadAutodeskSettingsFromFile(loaded, nullptr);
    ASSERT_TRUE(loaded.autodeskSettings);
    EXPECT_EQ(loaded.autodeskSettings->pointStyle, 4);
    EXPECT_FALSE(loaded.autodeskSettings->use3D);
    EXPECT_DOUBLE_EQ(loaded.autodeskSettings->textFontHeight, 2.5);
    EXPECT_TRUE(loaded.autodeskSettings->importTextObjects);
}

TEST_F(CodeStylesTest, UnreadableDrawingSettingsChangeNothing) {
    TIESettings settings;
    loadAutodeskSettingsFromFile(settings, (zultest::W(root / "missing.ini")).c_str());
    EXPECT_FALSE(settings.autodeskSettings);
}

TEST_F(CodeStylesTest, DwgExportOptionsAreWrittenOnlyWhenTheyChange) {
    const CZulString path = zul_util::GetExeDir() + L"/IEDWGSettings.ini";
    zul_util::DeleteFile(path);
    IESetupDWGExportOptions(2.0f, true);
    zul_util::IniTree first;
    ASSERT_TRUE(zul_util::ReadIniFile(path, first));
    EXPECT_EQ(Value(first, L"AUTODESK_SETTINGS", L"Use3D"), L"0");
    EXPECT_EQ(Value(first, L"AUTODESK_SETTINGS", L"TextFontHeight"), L"2");
    // The same values again: the file is left alone (a marker key survives).
    zul_util::SetIniText(first, L"AUTODESK_SETTINGS", L"Marker", L"x");
    ASSERT_TRUE(zul_util::WriteIniFile(path, first));
    IESetupDWGExportOptions(2.0f, true);
    zul_util::IniTree second;
    ASSERT_TRUE(zul_util::ReadIniFile(path, second));
    EXPECT_EQ(Value(second, L"AUTODESK_SETTINGS", L"Marker"), L"x");
    IESetupDWGExportOptions(0.0005f, false);
    zul_util::IniTree third;
    ASSERT_TRUE(zul_util::ReadIniFile(path, third));
    EXPECT_EQ(Value(third, L"AUTODESK_SETTINGS", L"TextFontHeight"), L"0");
    EXPECT_EQ(Value(third, L"AUTODESK_SETTINGS", L"Use3D"), L"1");
    zul_util::DeleteFile(path);
}

} // namespace
