#include "corekit/zul_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "baseutil/zul_paths.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_edition.h"
#include "zultest/zultest.h"

using zul_text::CZulString;

namespace {

std::wstring W(const CZulString& s) { return s.c_str(); }
std::wstring Docs() { return zul_util::GetDocumentsDir().c_str(); }
std::wstring Prog() { return zul_util::GetExeDir().c_str(); }
std::wstring Data() { return zul_util::GetProgramDataDir().c_str(); }

} // namespace

TEST(Folders, PathsUnderTheBaseFolders) {
    using Getter = CZulString& (*)(CZulString&);
    struct Case {
        Getter get;
        std::wstring want;
    };
    const Case cases[] = {
        {GetJobsFolder, Docs() + L"/Jobs"},
        {GetDefaultJobPath, Docs() + L"/Jobs/Default.vqr"},
        {GetQuilmarTarvoFolder, Docs() + L"/Quilmar/Tarvo"},
        {GetInstallDataPath, Prog() + L"/zuldata"},
        {GetNewJobSqlPath, Prog() + L"/zuldata/drevik-newjob.sql"},
        {GetRpcLogPath, Prog() + L"/zuldata/NimbrelRPC/rpcLog.txt"},
        {GetInstallGeoFolder, Prog() + L"/geo/"},
        {GetStylesFilePath, Data() + L"/Styles.tsstyles"},
        {GetServersFolder, Data() + L"/Servers"}, // a slash, never a backslash
        {GetIESettingsIniPath, Data() + L"/FileSettings/IESettings.ini"},
        {GetGeoMarkerIniPath, Data() + L"/geo/_apl2_.ini"},
        {GetMapCacheFolder, Data() + L"/mapcache"},
        {GetSettingsFilePath, Data() + L"/vdh_field/VELTRA_Terra.ini"},
        {GetPhotogrammetryImportFolder, Data() + L"/vdh_field/IEFiles/VQO3000"},
        {GetStylesFileName, L"Styles.tsstyles"},
        {Get3DDataSubfolder, L"/zuldata/3D/"},
    };
    for (const auto& c : cases) {
        CZulString out(L"junk");
        EXPECT_EQ(W(c.get(out)), c.want);
        EXPECT_EQ(W(out), c.want);
    }
}

TEST(Folders, SettingsAndImportFoldersAreCreated) {
    CZulString out;
    EXPECT_EQ(W(GetFieldSettingsFolder(out)), Data() + L"/vdh_field");
    EXPECT_TRUE(zul_util::IsDirectory(out));
    EXPECT_EQ(W(GetIEFilesFolder(out)), Docs() + L"/IEFiles");
    EXPECT_TRUE(zul_util::IsDirectory(out));
    // The other getters only name their folders.
    EXPECT_FALSE(zul_util::IsDirectory(GetImagesFolder(out)));
}

TEST(Folders, JobCompanionsAndBackups) {
    CZulString out;
    EXPECT_EQ(W(GetJobBackupsFolder(out, L"/Storage/Jobs/Site1.vqr")), L"/Storage/Jobs/Site1/Backups");
    EXPECT_EQ(W(GetJobPhotoImagesFolder(out, L"/Storage/Jobs/Site1")), L"/Storage/Jobs/Site1/PHOTO_IMAGES");
    EXPECT_EQ(W(GetJobHistoryPath(out, L"/j")), L"/j/jobhistory.xml");
    EXPECT_EQ(W(RemoveFileExtension(out, L"/a/b.vqr")), L"/a/b");
    EXPECT_TRUE(IsTabValuesFile(L"/a/values.TSV"));
    EXPECT_FALSE(IsTabValuesFile(L"/a/values.tsx"));
}

TEST(Folders, FileKindExtensions) {
    struct Case {
        int kind;
        const wchar_t* ext;
        const wchar_t* job;
        const wchar_t* backup;
        const wchar_t* name;
    };
    const Case cases[] = {
        {0, L"", L"", L".bak", L""},
        {1, L".tsstyles", L"", L"", L"tsstyles"},
        {2, L".zod", L".zod", L".zod.bak", L"zod"},
        {3, L"", L"", L"", L""},
        {4, L".vqr", L".vqr", L".vqr.bak", L"vqr"},
        {8, L".bak", L"", L".bak", L""},
        {12, L".vqr.bak", L"", L".vqr.bak", L"vqr"},
        {16, L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        CZulString out;
        EXPECT_EQ(W(GetFileKindExtension(out, c.kind)), c.ext) << c.kind;
        EXPECT_EQ(W(GetJobFileExtension(out, c.kind)), c.job) << c.kind;
        EXPECT_EQ(W(GetBackupFileExtension(out, c.kind)), c.backup) << c.kind;
        EXPECT_EQ(W(GetFileKindExtensionName(out, c.kind)), c.name) << c.kind;
    }
}

TEST(Folders, NamesFollowTheEdition) {
    struct Case {
        int edition;
        const wchar_t* full;
        const wchar_t* name;
        const wchar_t* shortcut;
    };
    const Case cases[] = {
        {0, L"Veltra Terra", L"Veltra Terra", L"Veltra Terra.lnk"},
        {2, L"Veltra Terra Plan", L"Veltra Terra Plan", L"Veltra Terra Plan.lnk"},
        {3, L"Veltra VX", L"VX", L"Veltra VX.lnk"},
        {5, L"Veltra VX Farm", L"VX Farm", L"Veltra VX Farm.lnk"},
        {6, L"Veltra Terra Mapper", L"Veltra Terra Mapper", L"Veltra Terra.lnk"},
        {7, L"Veltra Installer", L"Veltra Installer", L"Veltra Terra.lnk"},
    };
    for (const auto& c : cases) {
        SetProductEdition(c.edition, nullptr);
        CZulString out;
        EXPECT_EQ(W(GetProductFullName(out)), c.full);
        EXPECT_EQ(W(GetProductName(out)), c.name);
        EXPECT_EQ(W(GetShortcutFileName(out)), c.shortcut);
        EXPECT_EQ(W(GetDefaultCodeLibraryFileName(out)),
                  c.edition == 6 ? L"VELTRADefCodeLibGIS.xml" : L"VELTRADefCodeLib.xml");
    }
    SetProductEdition(0, nullptr);
}

TEST(Folders, ProgramImagesOverrideAndHelpPages) {
    CZulString out;
    SetProgramImagesFolder(L"/elsewhere/images");
    EXPECT_EQ(W(GetProgramImagesFolder(out)), L"/elsewhere/images");
    SetProgramImagesFolder(L"");
    EXPECT_EQ(W(GetProgramImagesFolder(out)), Prog() + L"/zuldata/images");
    const CZulString* help = GetHelpFileNames();
    EXPECT_EQ(W(help[1]), L"vdhMain.htm");
    EXPECT_EQ(W(help[7]), L"traverse_calc.htm");
    EXPECT_EQ(help, GetHelpFileNames());
}

TEST(Folders, LanguageNameFromLngIni) {
    const std::filesystem::path file = std::filesystem::path(Data()) / "lng.ini";
    struct Case {
        std::string bytes;
        std::wstring name;
    };
    const Case cases[] = {
        {"Deutsch\r\n", L"Deutsch"},
        {std::string("\xFF\xFE", 2) + std::string("F\0r\0a\0n\0\xE7\0a\0i\0s\0\r\0\n\0", 18), L"Fran\u00E7ais"},
        {std::string(600, 'x'), std::wstring(259, L'x')},
        {std::string("\xFF\xFE", 2) + std::string(600, 'y'), std::wstring(128, L'\u7979')},
    };
    for (const auto& c : cases) {
        zultest::WriteFileBytes(file, c.bytes);
        CZulString out;
        EXPECT_EQ(W(GetLanguageName(out)), c.name);
    }
    std::filesystem::remove(file);
    CZulString out(L"junk");
    EXPECT_EQ(W(GetLanguageName(out)), L"");
}

TEST(Folders, MapCacheOnTheStorageCardOfType5Controllers) {
    struct Case {
        const char* what;
        bool type5;
        bool card;
        bool onCard;
    };
    const Case cases[] = {
        {"type 5 with a card", true, true, true},
        {"type 5 without a card", true, false, false},
        {"other controller with a card", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto root = zultest::FreshDir("device");
        setenv("ZUL_DEVICE_ROOT", root.c_str(), 1);
        if (c.type5) zultest::WriteFileBytes(root / "Windows" / "tarq236_camMenuExt.dll", "x");
        if (c.card) std::filesystem::create_directories(root / "Storage Card");
        ResetControllerDetection();
        ResetFolderCaches();
        CZulString out;
        GetMapCacheFolder(out);
        if (c.onCard) {
            EXPECT_EQ(W(out), L"/Storage Card/KW_Map_Cache");
            EXPECT_TRUE(std::filesystem::is_directory(root / "Storage Card" / "KW_Map_Cache"));
        } else {
            EXPECT_EQ(W(out), Data() + L"/mapcache");
        }
    }
    ResetControllerDetection();
    ResetFolderCaches();
}
