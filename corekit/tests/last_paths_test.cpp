#include "corekit/zul_last_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "baseutil/zul_file.h"
#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "corekit/zul_folders.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
namespace fs = std::filesystem;

namespace {

CZulString Wide(const fs::path& p) { return zul_text::FromUtf8(p.string()); }

CZulString LastPathsFile() {
    CZulString folder;
    return GetFileSettingsFolder(folder) + L"/LastSelectedFilePaths.ini";
}

// Fresh base folders, so every test starts without a last-paths file.
class LastPaths : public ::testing::Test {
protected:
    void SetUp() override {
        zultest::PointBaseFoldersAt(zultest::FreshDir());
        ResetFolderCaches();
        m_data = zultest::FreshDir("data");
    }
    // A chosen file in a folder that exists.
    CZulString ChosenFile(const std::string& folder) {
        fs::create_directories(m_data / folder);
        return Wide(m_data / folder / "chosen.txt");
    }
    CZulString Folder(const std::string& folder) { return Wide(m_data / folder) + L"/"; }
    fs::path m_data;
};

using Getter = CZulString& (*)(CZulString&);
using Setter = bool (*)(const CZulString&);

} // namespace

TEST_F(LastPaths, EachKindFallsBackToItsDefaultFolder) {
    struct Case {
        const wchar_t* key;
        Getter get;
        Getter byDefault;
    };
    const Case cases[] = {
        {L"NimbrelDownloadPath", GetLastNimbrelDownloadPath, nullptr},
        {L"NimbrelUploadPath", GetLastNimbrelUploadPath, nullptr},
        {L"CodeLibrary", GetLastCodeLibraryPath, GetInstallDataFolder},
        {L"Geoid", GetLastGeoidPath, GetDefaultFilesFolder},
        {L"BackgroundImages", GetLastSelectedBackgroundImagesPath, GetLastBackgroundImagesFolder},
        {L"BIMs", GetLastSelectedBimsPath, nullptr},
        {L"DTM", GetLastDtmPath, GetDtmFolder},
        {L"VQO3000", GetLastVqo3000Path, GetPhotogrammetryImportFolder},
        {L"Image", GetLastImagePath, GetImagesFolder},
        {L"CameraData", GetLastCameraDataPath, GetCameraFolder},
        {L"VLXImportWizardRecentPath", GetVlxImportWizardRecentPath, nullptr},
    };
    // A stored folder that no longer exists counts as none.
    zul_util::IniTree tree;
    for (const auto& c : cases) zul_util::SetIniText(tree, L"LAST_SELECTED_FILE_PATH", c.key, Folder("gone"));
    CZulString settings;
    ASSERT_TRUE(zul_util::CreateDirectory(GetFileSettingsFolder(settings)));
    ASSERT_TRUE(zul_util::WriteIniFile(LastPathsFile(), tree));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.key));
        CZulString got(L"junk"), expected;
        if (c.byDefault) c.byDefault(expected);
        EXPECT_EQ(c.get(got), expected);
    }
}

TEST_F(LastPaths, SettersStoreTheFolderOfTheChosenFile) {
    struct Case {
        Getter get;
        Setter set;
        const char* folder;
    };
    const Case cases[] = {
        {GetLastNimbrelDownloadPath, SetLastNimbrelDownloadPath, "down"},
        {GetLastNimbrelUploadPath, SetLastNimbrelUploadPath, "up"},
        {GetLastCodeLibraryPath, SetLastCodeLibraryPath, "codes"},
        {GetLastGeoidPath, SetLastGeoidPath, "geoids"},
        {GetLastSelectedBackgroundImagesPath, SetLastBackgroundImagesPath, "backgrounds"},
        {GetLastSelectedBimsPath, SetLastBimsPath, "bims"},
        {GetLastDtmPath, SetLastDtmPath, "dtm"},
        {GetLastVqo3000Path, SetLastVqo3000Path, "vqo"},
        {GetLastImagePath, SetLastImagePath, "images"},
        {GetLastCameraDataPath, SetLastCameraDataPath, "camera"},
    };
    // The first setter creates the file-settings folder and a file with its one key.
    CZulString settings;
    fs::remove_all(fs::path(GetFileSettingsFolder(settings).c_str()));
    ASSERT_TRUE(SetLastDtmPath(ChosenFile("dtm")));
    zul_util::IniTree tree;
    ASSERT_TRUE(zul_util::ReadIniFile(LastPathsFile(), tree));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.begin()->second.keys.size(), 1u);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_TRUE(c.set(ChosenFile(c.folder)));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        CZulString got;
        EXPECT_EQ(c.get(got), Folder(c.folder));
    }
}

TEST_F(LastPaths, ImportExportFolderComesBackWithoutTrailingSeparator) {
    CZulString got, ieFiles;
    EXPECT_EQ(GetLastImportExportPath(got), GetIEFilesFolder(ieFiles));
    ASSERT_TRUE(SetLastImportExportPath(ChosenFile("exchange")));
    EXPECT_EQ(GetLastImportExportPath(got), Wide(m_data / "exchange"));
    CZulString other;
    ASSERT_TRUE(SetLastImagePath(ChosenFile("exchange")));
    EXPECT_EQ(GetLastImagePath(other), Wide(m_data / "exchange") + L"/");
}

TEST_F(LastPaths, ImportWizardKeepsTheTypeNameOnlyWhenGiven) {
    CZulString name(L"junk");
    EXPECT_EQ(GetVlxImportWizardRecentTypeName(name), L"");
    ASSERT_TRUE(SetVlxImportWizardRecent(ChosenFile("wizard"), L"LandXML"));
    EXPECT_EQ(GetVlxImportWizardRecentTypeName(name), L"LandXML");
    ASSERT_TRUE(SetVlxImportWizardRecent(ChosenFile("wizard2"), L""));
    EXPECT_EQ(GetVlxImportWizardRecentTypeName(name), L"LandXML");
    CZulString folder;
    EXPECT_EQ(GetVlxImportWizardRecentPath(folder), Folder("wizard2"));
    // The type name is read without the folder test.
    fs::remove_all(m_data / "wizard2");
    EXPECT_EQ(GetVlxImportWizardRecentPath(folder), L"");
    EXPECT_EQ(GetVlxImportWizardRecentTypeName(name), L"LandXML");
}

TEST_F(LastPaths, AFailedWriteKeepsEveryStoredFolder) {
    ASSERT_TRUE(SetLastGeoidPath(ChosenFile("geoids")));
    ASSERT_TRUE(SetLastImagePath(ChosenFile("images")));
    const std::string before = zultest::ReadFileBytes(fs::path(LastPathsFile().c_str()));
    zul_util::SetAtomicWriteHook([](const CZulString&) { return false; });
    EXPECT_FALSE(SetLastDtmPath(ChosenFile("dtm")));
    zul_util::SetAtomicWriteHook(nullptr);
    EXPECT_EQ(zultest::ReadFileBytes(fs::path(LastPathsFile().c_str())), before);
    CZulString got;
    EXPECT_EQ(GetLastGeoidPath(got), Folder("geoids"));
    EXPECT_EQ(GetLastImagePath(got), Folder("images"));
    CZulString dtm;
    EXPECT_EQ(GetLastDtmPath(got), GetDtmFolder(dtm));
}

TEST(FileKinds, KindFromName) {
    struct Case {
        const wchar_t* name;
        int kind;
    };
    const Case cases[] = {
        {L"Styles.tsstyles", 1},
        {L"Road.zod", 2},
        {L"Road.vqr", 4},
        {L"Road.zod.bak", 10},
        {L"Road.VQR.Bak", 12},
        {L"  /jobs/my.folder/Road . vqr  ", 4},
        {L"/jobs/a.vqr/Road", 0},
        {L"C:\\jobs\\x.zod\\Road.vqr", 4},
        {L"Styles.tsstyles.bak", 0},
        {L"Road.bak", 0},
        {L"Road.bak.vqr", 4}, // the walk ends at the backup word
        {L"Road.txt.vqr", 4},
        {L"Road.vqr.txt", 0},
        {L"Road.zod.vqr", 0},
        {L".vqr", 0},
        {L"vqr", 0},
        {L"   ", 0},
        {L"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetFileKindFromName(c.name), c.kind) << c.name;
    EXPECT_TRUE(IsJobFileName(L"a.zod"));
    EXPECT_TRUE(IsJobFileName(L"a.vqr"));
    EXPECT_FALSE(IsJobFileName(L"a.vqr.bak"));
    EXPECT_TRUE(IsStylesFileName(L"x.TSSTYLES"));
    EXPECT_FALSE(IsStylesFileName(L"x.zod"));
}

TEST(FileKinds, BackupNames) {
    struct Case {
        const wchar_t* name;
        bool ok;
        const wchar_t* original;
    };
    const Case cases[] = {
        {L"/jobs/Backups/Road!2024-3-15!.vqr.bak", true, L"Road.vqr"},
        {L"Road!2024-03-05!.zod.bak", true, L"Road.zod"},
        {L"Road!2024-0-5!.zod.bak", false, nullptr},
        {L"!2024-3-5!Road.zod.bak", false, nullptr},
        {L"Road!2024-3-5.zod.bak", false, nullptr},
        {L"Road!2024-3-5!.ZOD.BAK", false, nullptr},
        {L"Road!2024-3-5!.vqr", false, nullptr},
        {L"Road.vqr.bak", false, nullptr},
        {L"", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.name));
        CZulString original(L"untouched");
        EXPECT_EQ(ParseBackupFileName(c.name, &original), c.ok);
        EXPECT_EQ(original, c.ok ? c.original : L"untouched");
    }
    EXPECT_TRUE(ParseBackupFileName(L"Road!2024-3-5!.vqr.bak", nullptr));
    EXPECT_FALSE(ParseBackupFileName(nullptr, nullptr));
}

TEST(FileKinds, ControlCodes) {
    for (const wchar_t* code : {L"AS", L"AE", L"C", L"R", L"BEG", L"END"})
        EXPECT_TRUE(IsStandardControlCode(code)) << code;
    for (const wchar_t* code : {L"as", L"BEGIN", L"c", L"", L" AS"}) EXPECT_FALSE(IsStandardControlCode(code)) << code;
    EXPECT_FALSE(IsStandardControlCode(nullptr));
    EXPECT_TRUE(IsControlCodeC(L"C"));
    EXPECT_TRUE(IsControlCodeC(L"c"));
    EXPECT_FALSE(IsControlCodeC(L""));
    EXPECT_FALSE(IsControlCodeC(L"CC"));
}

TEST_F(LastPaths, ABadLineCostsOnlyItself) {
    const CZulString images = ChosenFile("images");
    ASSERT_TRUE(SetLastImagePath(images));
    std::string text = zultest::ReadFileBytes(fs::path(LastPathsFile().c_str()));
    zultest::WriteFileBytes(fs::path(LastPathsFile().c_str()), text + "a line without equals sign\n");
    CZulString got;
    EXPECT_EQ(GetLastImagePath(got), Folder("images"));
    ASSERT_TRUE(SetLastBimsPath(ChosenFile("bims")));
    EXPECT_EQ(GetLastImagePath(got), Folder("images"));
    EXPECT_EQ(GetLastSelectedBimsPath(got), Folder("bims"));
}
