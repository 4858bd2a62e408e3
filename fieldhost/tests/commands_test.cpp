#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/AppCommands.h"
#include "app/PrivacyPolicyDlg.h"
#include "app_fixture.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "cloud_double.h"
#include "corekit/zul_folders.h"
#include "uikit/help.h"
#include "uitest/uitest.h"
#include "zultest/zultest.h"

using zul_text::CZulString;

namespace {

class Commands : public MenuUi {
protected:
    void SetUp() override {
        MenuUi::SetUp();
        SetCloudBridge(&m_bridge);
        m_helpDir = zultest::FreshDir("help");
        SetHelpFolderOverride(zul_text::FromUtf8(m_helpDir.string()));
    }
    void TearDown() override {
        SetHelpFolderOverride(L"");
        SetCloudBridge(nullptr);
        MenuUi::TearDown();
    }
    void GrantAll() {
        m_bridge.signedIn = m_bridge.project = true;
        m_bridge.granted[0] = m_bridge.granted[1] = m_bridge.granted[2] = true;
    }
    void Send(UINT command) { Frame().SendMessage(WM_COMMAND, command, 0); }
    // One line of the double's record for an entry called with the main window.
    std::string Line(const char* entry, const char* more = "") {
        char line[200];
        std::snprintf(line, sizeof line, "%s(%p%s)\n", entry, static_cast<void*>(Frame().GetSafeHwnd()), more);
        return line;
    }
    CScriptedBridge m_bridge;
    std::filesystem::path m_helpDir;
};

struct EntryCase {
    UINT command;
    const char* entry;
    const char* more;
    const wchar_t* library;
};
const EntryCase kEntries[] = {
    {34566, "DisplayGlobalSettings_Explicit", "", L"appmodules.dll"},
    {34656, "ShowNimbrelConnectionOptions_ExplicitLoading", ", 1, 0", L"cloudui.dll"},
    {34657, "ShowNimbrelExport_ExplicitLoading", "", L"cloudui.dll"},
    {34688, "ShowNimbrelImport_ExplicitLoading", "", L"cloudui.dll"},
    {34743, "ShowQuilmarExport_ExplicitLoading", "", L"cloudui.dll"},
    {40022, "ShowNimbrelConnectionChat_ExplicitLoading", "", L"cloudui.dll"},
    {40102, "ShowNews_Explicit", "", L"newsfeed.dll"},
    {40109, "ShowNimbrelTasks_ExplicitLoading", "", L"cloudui.dll"},
    {40110, "ShowNimbrelTimecard_ExplicitLoading", ", 0", L"cloudui.dll"},
};

TEST_F(Commands, EveryLibraryCommandReachesItsEntryPoint) {
    CScreensDouble screens;
    ASSERT_TRUE(screens.Loaded());
    GrantAll();
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.entry);
        screens.Reset(1);
        Send(c.command);
        EXPECT_EQ(screens.Calls(), Line(c.entry, c.more));
    }
    // The exchange wizard is a linked library: its first page opens over the frame.
    screens.Reset(1);
    zul_uitest::CUiScript script;
    script.ExpectDialog(16502);
    script.Check("over the frame", [this](HWND d) { return ::GetParent(d) == Frame().GetSafeHwnd(); });
    script.Key(VK_ESCAPE);
    zul_uitest::CUiRun run(script);
    Send(40048);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(screens.Calls(), "");
}

TEST_F(Commands, WithoutTheLibrariesEachCommandLogsTheMissingOneAndDoesNothingElse) {
    GrantAll();
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.entry);
        zul_trace::CLogCapture log;
        Send(c.command);
        const std::wstring missing = std::wstring(L"Cannot load library ") + c.library;
        EXPECT_EQ(log.Count(missing), 1u);
        EXPECT_EQ(log.Count(L"library"), 1u);
    }
    EXPECT_TRUE(IsWindow(Frame().GetSafeHwnd()));
}

TEST_F(Commands, CloudCommandsWarnBeforeTheirScreens) {
    CScreensDouble screens;
    const struct Case {
        UINT command;
        bool signedIn;
        bool granted;
        bool project;
        const wchar_t* warning; // null: the screen opens
    } cases[] = {
        {34657, false, false, false, L"Please Login to Nimbrel first."},
        {34657, true, false, false, L"You are limited to use this Nimbrel functionality."},
        {34657, true, true, false, nullptr},
        {34688, false, true, true, L"Please Login to Nimbrel first."},
        {34688, true, false, true, L"You are limited to use this Nimbrel functionality."},
        {40048, false, true, true, L"Please Login to Nimbrel first."},
        {40048, true, false, true, L"You are limited to use this Nimbrel functionality."},
        {40109, false, true, true, L"Please Login to Nimbrel first."},
        {40109, true, false, true, L"You are limited to use this Nimbrel functionality."},
        {40109, true, true, false, L"Please connect to an Nimbrel project."},
        {40110, true, true, false, L"Please connect to an Nimbrel project."},
        {40110, true, true, true, nullptr},
        // No check before chat, the file-exchange upload and the connection options.
        {40022, false, false, false, nullptr},
        {34743, false, false, false, nullptr},
        {34656, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.warning ? " warns" : " opens"));
        m_bridge.signedIn = c.signedIn;
        m_bridge.granted[0] = m_bridge.granted[2] = c.granted;
        m_bridge.project = c.project;
        screens.Reset(1);
        if (c.warning) {
            zul_uitest::CUiScript script;
            script.AnswerMessageBox(IDOK, c.warning);
            zul_uitest::CUiRun run(script);
            Send(c.command);
            EXPECT_TRUE(run.Finish());
            EXPECT_EQ(screens.Calls(), "");
        } else {
            Send(c.command);
            const std::string calls = screens.Calls();
            EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1);
        }
    }
}

TEST_F(Commands, HelpOpensTheTopicOfTheMenuShown) {
    const std::string folder = "file://" + m_helpDir.string() + "/";
    Send(50000);
    EXPECT_EQ(zul_text::ToUtf8(GetLastHelpUrl()).str(), folder + "Veltra.htm#Main_Contents");
    DrevikAbstractMenu* main = Manager().GetMainMenu();
    TapCell(main, CellOf(main, L"menu_apps"));
    ASSERT_NE(Manager().GetCurrentMenu(), main);
    // The help request of the window system comes as the same command.
    Frame().SendMessage(WM_HELP, 0, 0);
    Pump();
    EXPECT_EQ(zul_text::ToUtf8(GetLastHelpUrl()).str(), folder + "vdhAppsMenu.htm#AppsMenu");
}

TEST_F(Commands, ExitNowAsksAndYesPostsOneExit) {
    {
        zul_uitest::CUiScript no;
        no.AnswerMessageBox(IDNO, L"Exit now?");
        zul_uitest::CUiRun run(no);
        Send(34417);
        EXPECT_TRUE(run.Finish());
    }
    Pump();
    EXPECT_EQ(Frame().GetReceivedCommands(), std::vector<int>{34417});
    {
        zul_uitest::CUiScript yes;
        yes.AnswerMessageBox(IDYES, L"Exit now?");
        zul_uitest::CUiRun run(yes);
        Send(34417);
        EXPECT_TRUE(run.Finish());
    }
    const HWND frame = Frame().GetSafeHwnd();
    Pump();
    const std::vector<int> expected{34417, 34417, 57665};
    EXPECT_EQ(Frame().GetReceivedCommands(), expected);
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(Commands, TheInboxFolderIsMadeOnFirstUse) {
    CZulString folder;
    GetQuilmarTarvoFolder(folder);
    folder += L"/Inbox";
    ASSERT_FALSE(zul_util::IsDirectory(folder));
    zul_trace::CLogCapture log;
    Send(40034);
    EXPECT_TRUE(zul_util::IsDirectory(folder));
    // No explorer on this machine: the start is refused with one line, never handed to a shell.
    EXPECT_EQ(log.Count(L"Cannot start program " + CAppCommands::GetExplorerProgram().str()), 1u);
}

TEST_F(Commands, ThePrivacyPolicyIsDecodedWhateverItsEncoding) {
    const struct Case {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"Plain text", L"Plain text"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", L"Caf\u00E9 \u20AC"}, // UTF-8
        {"\xEF\xBB\xBF\xC3\xBC", L"\u00FC"},               // UTF-8 with its mark
        {"Caf\xE9 \x80 \x93", L"Caf\u00E9 \u20AC \u201C"}, // Windows-1252
        {"\xC3", L"\u00C3"},                               // cut UTF-8: Windows-1252
        {"\xC0\xAF", L"\u00C0\u00AF"},                     // overlong: not UTF-8
        {"\xED\xA0\x80", L"\u00ED\u00A0\u20AC"},           // a surrogate: not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(DecodePolicyText(c.bytes).str(), c.text) << c.bytes;
    EXPECT_EQ(ReadPrivacyPolicy(L"/nonexistent/OrvanePrivacyPolicy.txt").str(), L"");
}

TEST_F(Commands, ThePrivacyPolicyDialogShowsTheText) {
    const std::filesystem::path file = zultest::FreshDir() / "OrvanePrivacyPolicy.txt";
    zultest::WriteFileBytes(file,
                            "Donn\xC3\xA9"
                            "es \xE2\x80\x93 privacy");
    CPrivacyPolicyDlg dialog(&Frame(), zul_text::FromUtf8(file.string()));
    zul_uitest::CUiScript script;
    script.ExpectDialog(14918)
        .Check("text",
               [](HWND d) {
                   wchar_t text[64] = {};
                   GetDlgItemText(d, IDC_PRIVACY_TEXT, text, 64);
                   return std::wstring(text) == L"Donn\u00E9es \u2013 privacy";
               })
        .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
    zul_uitest::CUiRun run(script);
    dialog.DoModal();
    EXPECT_TRUE(run.Finish());
}

} // namespace
