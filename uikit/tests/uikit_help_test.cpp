#include <gtest/gtest.h>

#include <filesystem>

#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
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

TEST_F(Help, AnArchiveIsReportedUnlessItsSizeWasUnpackedBefore) {
    zultest::WriteFileBytes(m_dir / "Help" / "pages.zip", "PK\x05\x06 not really");
    {
        zul_trace::CLogCapture log;
        CZulString folder;
        EXPECT_TRUE(PrepareHelp(folder));
        EXPECT_TRUE(PrepareHelp(folder));
        EXPECT_EQ(log.Count(L"help archive unpacking"), 1u);
        ShowHelpTopic(L"a.htm");
        EXPECT_EQ(Url(), Folder() + "a.htm");
    }
    // The archive stays where it was.
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Help" / "pages.zip"));
    // One of the size unpacked before counts as unpacked.
    SetHelpFolderOverride(Wide(m_dir / "Help"));
    CZulString settings;
    GetFieldSettingsFolder(settings);
    zultest::WriteFileBytes(zul_text::ToUtf8(settings).str() + "/help.ini", "[Help]\nzip_size=15\n");
    zul_trace::CLogCapture log;
    CZulString folder;
    EXPECT_TRUE(PrepareHelp(folder));
    EXPECT_EQ(log.Count(L"help archive unpacking"), 0u);
}

} // namespace
