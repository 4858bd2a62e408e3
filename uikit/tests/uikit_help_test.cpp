#include <gtest/gtest.h>

#include <filesystem>

#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobarchive/VQDLoader.h"
#include "uikit/help.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"

using zul_text::CZulString;

namespace {

CZulString Wide(const std::filesystem::path& p) { return zul_text::FromUtf8(p.string()); }

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        // The browser wait sleeps on the virtual clock.
        WceUseVirtualClock(1000);
        m_dir = zultest::FreshDir();
        std::filesystem::create_directories(m_dir / "Help");
        SetHelpFolderOverride(Wide(m_dir / "Help"));
    }
    void TearDown() override {
        SetHelpFolderOverride(L"");
        WceUseRealClock();
    }
    std::string Folder() { return "file://" + (m_dir / "Help").string() + "/"; }
    std::string Url() { return zul_text::ToUtf8(GetLastHelpUrl()).str(); }
    std::filesystem::path m_dir;
};

TEST_F(Help, TopicsOpenAsPagesOfTheHelpFolder) {
    ShowHelpTopic(L"vdhCogo.htm#FeetInchesCalculator");
    EXPECT_EQ(Url(), Folder() + "vdhCogo.htm#FeetInchesCalculator");
    // A map written after the first topic is not looked for again in this process.
    zultest::WriteFileBytes(m_dir / "Help" / "Help.map", "vdhcogo.htm#feetinchescalculator=cogo.htm#fic\n");
    ShowHelpTopic(L"vdhCogo.htm#FeetInchesCalculator");
    EXPECT_EQ(Url(), Folder() + "vdhCogo.htm#FeetInchesCalculator");
}

TEST_F(Help, TheMapTurnsLowerCaseTopicsIntoPages) {
    zultest::WriteFileBytes(m_dir / "Help" / "Help.map",
                            "vdhcogo.htm#feetinchescalculator = cogo.htm#fic\r\nbroken line\nvdhmenu.htm=menu.htm\n");
    const struct Case {
        const wchar_t* topic;
        std::string page;
    } cases[] = {{L"vdhCogo.htm#FeetInchesCalculator", "cogo.htm#fic"},
                 {L"VDHMENU.HTM", "menu.htm"},
                 {L"vdhOther.htm#Kept", "vdhOther.htm#Kept"},
                 {L"", ""}};
    for (const Case& c : cases) {
        ShowHelpTopic(c.topic);
        EXPECT_EQ(Url(), Folder() + c.page);
    }
}

// A help archive of the pages (name in the archive -> content).
void MakeHelpArchive(const std::filesystem::path& zip, const std::vector<std::pair<const wchar_t*, std::string>>& pages) {
    CVQDHolder<IVQDCreator> creator;
    ASSERT_TRUE(creator.LoadCreator(L""));
    ASSERT_TRUE(creator->Create(Wide(zip).c_str()));
    const std::filesystem::path src = zip.parent_path().parent_path() / "page-source";
    for (const auto& [name, bytes] : pages) {
        zultest::WriteFileBytes(src, bytes);
        ASSERT_TRUE(creator->AddFile(Wide(src).c_str(), CVQDBase::FT_OTHER, name));
    }
    ASSERT_TRUE(creator->ClosePlainZip());
    std::filesystem::remove(src);
}

std::filesystem::path HelpIni() {
    CZulString settings;
    GetFieldSettingsFolder(settings);
    return std::filesystem::path(zul_text::ToUtf8(settings).str()) / "help.ini";
}

TEST_F(Help, AnArchiveIsUnpackedOnceThenRemovedAndItsSizeKept) {
    std::filesystem::remove(HelpIni());
    const std::filesystem::path zip = m_dir / "Help" / "pages.zip";
    MakeHelpArchive(zip, {{L"a.htm", "<a/>"}, {L"sub\\b.htm", "<b/>"}});
    const auto size = std::filesystem::file_size(zip);
    CZulString folder;
    EXPECT_TRUE(PrepareHelp(folder));
    EXPECT_EQ(zultest::ReadFileBytes(m_dir / "Help" / "a.htm"), "<a/>");
    EXPECT_EQ(zultest::ReadFileBytes(m_dir / "Help" / "sub" / "b.htm"), "<b/>");
    EXPECT_FALSE(std::filesystem::exists(zip));
    EXPECT_EQ(zultest::ReadFileBytes(HelpIni()).find("zip_size=" + std::to_string(size)) != std::string::npos, true)
        << zultest::ReadFileBytes(HelpIni());
    ShowHelpTopic(L"a.htm");
    EXPECT_EQ(Url(), Folder() + "a.htm");
}

TEST_F(Help, AnArchiveOfTheRememberedSizeIsNotUnpackedAgain) {
    const std::filesystem::path zip = m_dir / "Help" / "pages.zip";
    MakeHelpArchive(zip, {{L"a.htm", "<a/>"}});
    zultest::WriteFileBytes(HelpIni(),
                            "[Help]\nzip_size=" + std::to_string(std::filesystem::file_size(zip)) + "\n");
    CZulString folder;
    EXPECT_TRUE(PrepareHelp(folder));
    EXPECT_TRUE(std::filesystem::exists(zip));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Help" / "a.htm"));
}

TEST_F(Help, AnArchiveThatDoesNotUnpackShowsNothingAndStays) {
    std::filesystem::remove(HelpIni());
    const struct Case {
        const char* what;
        bool real;
    } cases[] = {{"not an archive", false}, {"entry leading out of the folder", true}};
    for (const Case& c : cases) {
        SetHelpFolderOverride(Wide(m_dir / "Help"));
        const std::filesystem::path zip = m_dir / "Help" / "pages.zip";
        if (c.real) MakeHelpArchive(zip, {{L"a.htm", "<a/>"}, {L"UP/evil.htm", "x"}});
        else zultest::WriteFileBytes(zip, "PK\x05\x06 not really");
        if (c.real) {
            // The writer drops leading separators; an attacker's tool does not.
            std::string bytes = zultest::ReadFileBytes(zip);
            for (size_t at = bytes.find("UP"); at != std::string::npos; at = bytes.find("UP", at + 2))
                bytes.replace(at, 2, "..");
            zultest::WriteFileBytes(zip, bytes);
        }
        CZulString folder;
        EXPECT_FALSE(PrepareHelp(folder)) << c.what;
        // The next call tries again, and fails again.
        EXPECT_FALSE(PrepareHelp(folder)) << c.what;
        ShowHelpTopic(L"a.htm");
        EXPECT_EQ(Url(), "") << c.what;
        EXPECT_TRUE(std::filesystem::exists(zip)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(HelpIni())) << c.what;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "evil.htm")) << c.what;
        std::filesystem::remove(zip);
    }
}

} // namespace
