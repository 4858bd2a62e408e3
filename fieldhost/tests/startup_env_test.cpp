#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "MenuSel/MenuRules.h"
#include "app/VlxMainApp.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"
#include "corekit/zul_settings_store.h"
#include "corekit/zul_settings_values.h"
#include "uikit/keyboard.h"
#include "uikit/resslots.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"

namespace {

std::filesystem::path PathOf(zul_text::CZulString& (*getter)(zul_text::CZulString&)) {
    zul_text::CZulString p;
    getter(p);
    return zul_text::ToUtf8(p).str();
}

int Stored(int id) {
    int v = 0;
    return GetSettingsStore()->GetInt(id, &v) ? v : -99;
}

// The start-up in this process with a language chosen in "lng.ini" of the program data.
class StartupEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        WceUseVirtualClock(1000);
        ASSERT_TRUE(WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT));
        ASSERT_TRUE(zul_ui::StartFramework());
        m_languageFile = PathOf(GetLanguageFolder) / ("fh-test-" + std::to_string(getpid()) + ".txt");
        std::filesystem::create_directories(m_languageFile.parent_path());
        zultest::WriteFileBytes(m_languageFile, "Exit now?\tJetzt beenden?\n");
    }
    void TearDown() override {
        std::filesystem::remove(m_languageFile);
        WceUseRealClock();
    }
    void ChooseLanguage(const std::string& name) {
        const std::filesystem::path data = PathOf(GetProgramDataFolder);
        std::filesystem::create_directories(data);
        zultest::WriteFileBytes(data / "lng.ini", name + "\r\n");
    }
    std::filesystem::path m_languageFile;
};

TEST_F(StartupEnvironment, FoldersTranslationsAndSettingsAreSetUpAndUndone) {
    ChooseLanguage(m_languageFile.filename().string());
    zul_text::FreeTranslations();
    CVlxMainApp app;
    ASSERT_TRUE(app.InitInstance()) << app.GetFailure();

    using Getter = zul_text::CZulString& (*)(zul_text::CZulString&);
    for (Getter g : {GetProgramDataFolder, GetDocumentsFolder, GetDataGeoFolder, GetJobsFolder, GetIEFilesFolder,
                     GetLanguageFolder, GetGeoidsFolder, GetImagingImportFolder, GetMapCacheFolder, GetImagesFolder,
                     GetCameraFolder})
        EXPECT_TRUE(std::filesystem::is_directory(PathOf(g))) << PathOf(g);

    EXPECT_EQ(zul_text::GetTranslationCount(), 1u);
    EXPECT_EQ(std::wstring(zul_text::Translate(L"Exit now?").c_str()), L"Jetzt beenden?");

    // What the user changed is written back at exit, then the table goes.
    SetQwertyKeyboard(false);
    SetAutoKeyboardEnabled(true);
    SetPortLogging(1);
    app.ExitInstance();
    EXPECT_EQ(Stored(2025), 0);
    EXPECT_EQ(Stored(2024), 1);
    EXPECT_EQ(Stored(2028), 1);
    EXPECT_EQ(Stored(2), GetMenuType());
    EXPECT_EQ(zul_text::GetTranslationCount(), 0u);
    EXPECT_EQ(std::wstring(zul_text::Translate(L"Exit now?").c_str()), L"Exit now?");
}

TEST_F(StartupEnvironment, ALanguageNameWithAFolderPartIsNotFollowed) {
    // The same file, reached through a folder part: not a plain name, so nothing loads.
    ChooseLanguage("../Lng/" + m_languageFile.filename().string());
    zul_text::FreeTranslations();
    CVlxMainApp app;
    ASSERT_TRUE(app.InitInstance()) << app.GetFailure();
    EXPECT_EQ(zul_text::GetTranslationCount(), 0u);
    app.ExitInstance();
}

TEST_F(StartupEnvironment, StoredKeyboardSettingsAreReadAtStart) {
    ChooseLanguage("");
    GetSettingsStore()->SetInt(2025, 0, false);
    GetSettingsStore()->SetInt(2024, 1, false);
    SetQwertyKeyboard(true);
    CVlxMainApp app;
    ASSERT_TRUE(app.InitInstance()) << app.GetFailure();
    EXPECT_FALSE(IsQwertyKeyboard());
    EXPECT_TRUE(IsAutoKeyboardEnabled());
    app.ExitInstance();
}

} // namespace
