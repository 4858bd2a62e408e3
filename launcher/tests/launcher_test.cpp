#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <map>

#include "LauncherApp.h"
#include "ProgramLog.h"
#include "baseutil/zul_paths.h"
#include "common/exit_codes.h"
#include "uitest/uitest.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"

using zul_text::CZulString;

namespace {

CZulString Wide(const std::filesystem::path& p) { return zul_text::FromUtf8(p.string()); }

std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::vector<std::string> out;
    std::string all = zultest::ReadFileBytes(p), line;
    for (char c : all) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return out;
}

struct Message {
    std::wstring text;
    unsigned style;
};

// The controller and the user of one launch: sleeps are recorded, not slept; messages are
// recorded and answered from a queue (IDOK when it runs dry). Processes are real.
class ScriptedPlatform : public CLauncherPlatform {
public:
    void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
    int ShowMessage(const CZulString& text, unsigned style) override {
        messages.push_back({text.str(), style});
        if (answers.empty()) return IDOK;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool GetMemoryDivision(uint32_t& s, uint32_t& p, uint32_t& size) override {
        if (!division) return false;
        s = storage;
        p = program;
        size = 4096;
        return true;
    }
    int SetMemoryDivision(uint32_t pages) override {
        setDivision.push_back(pages);
        return setResult;
    }
    bool GetFileCreationTime(const CZulString& path, int64_t& seconds) override {
        if (!osFile || path != L"\\Windows\\JSHome.dll") return false;
        seconds = osFileTime;
        return true;
    }
    bool GetOsVersion(int& major, int& minor) override {
        major = osMajor;
        minor = osMinor;
        return true;
    }
    bool ReadRegistryDword(const wchar_t* key, const wchar_t* name, uint32_t& value) override {
        auto it = dwords.find(std::wstring(key) + L"|" + name);
        if (it == dwords.end()) return false;
        value = it->second;
        return true;
    }
    bool WriteRegistryDword(const wchar_t* key, const wchar_t* name, uint32_t value) override {
        written.push_back(name);
        dwords[std::wstring(key) + L"|" + name] = value;
        return true;
    }
    bool ReadRegistryString(const wchar_t* key, const wchar_t* name, CZulString& value) override {
        if (std::wstring(key) != L"System\\Versions" || std::wstring(name) != L"Aku" || aku.empty()) return false;
        value = aku.c_str();
        return true;
    }

    std::vector<uint32_t> sleeps;
    std::vector<Message> messages;
    std::deque<int> answers;
    bool division = false;
    uint32_t storage = 0, program = 0;
    int setResult = 0;
    std::vector<uint32_t> setDivision;
    bool osFile = false;
    int64_t osFileTime = 0;
    int osMajor = 0, osMinor = 0;
    std::map<std::wstring, uint32_t> dwords;
    std::vector<std::wstring> written;
    std::wstring aku;
};

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = zultest::FreshDir();
        WceUseVirtualClock(1000);
    }
    void TearDown() override { WceUseRealClock(); }
    // A launcher whose main program is the double, following `plan`.
    std::unique_ptr<CLauncherApp> MakeApp(const std::string& plan) {
        auto app = std::make_unique<CLauncherApp>(&m_platform);
        app->SetMainProgramPath(Wide(zultest::BinDir() / "fieldhost_double"));
        app->SetArguments({Wide(m_dir), zul_text::FromUtf8(plan)});
        return app;
    }
    std::vector<std::string> Runs() { return Lines(m_dir / "runs.txt"); }
    bool AppEventSet() {
        CEvent event(TRUE, TRUE, L"ZUL_SECOND_COPY_LOCK_");
        return event.Lock(0);
    }
    std::filesystem::path m_dir;
    ScriptedPlatform m_platform;
};

TEST(ExitCodes, StatusesCarryTheRestartCodes) {
    const struct Case {
        bool bySignal;
        int status;
        uint32_t code;
    } cases[] = {{false, 0, 0},
                 {false, 222, zul_exit::kRestartWithSupportInfo},
                 {false, 224, zul_exit::kRestartQuiet},
                 {false, 2, 2},
                 {false, 7, 7},
                 {false, 223, 223},
                 {true, 9, zul_exit::kRestartWithSupportInfo},
                 {true, 11, zul_exit::kRestartWithSupportInfo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.bySignal ? " by signal" : ""));
        EXPECT_EQ(c.code, zul_exit::CodeFromProcessEnd(c.bySignal, c.status));
        if (!c.bySignal) {
            EXPECT_EQ(c.status, zul_exit::StatusFromCode(c.code));
        }
    }
}

TEST(ExitCodes, ReportedCodesHaveTheirTexts) {
    const std::wstring head = L"VELTRA Terra was terminated.\nThe following error occurred: ";
    const struct Case {
        uint32_t code;
        std::wstring tail;
    } cases[] = {{2, L"The application has not enough memory."},
                 {259, L"The application was not closed and still active."},
                 {1067, L"0x0000042B"},
                 {7, L"0x00000007"},
                 {0xDEADBEEF, L"0xDEADBEEF"}};
    for (const Case& c : cases) EXPECT_EQ(head + c.tail, DescribeExitCode(c.code).str()) << c.code;
}

TEST_F(Launcher, ExitZeroEndsQuietlyAfterOneRun) {
    auto app = MakeApp("0");
    ASSERT_FALSE(app->IsSecondCopy());
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->GetStarts(), 1);
    EXPECT_EQ(app->GetExitCodes(), std::vector<uint32_t>{0});
    EXPECT_TRUE(m_platform.messages.empty());
    // The splash's ten seconds after the start, nothing else.
    EXPECT_EQ(m_platform.sleeps, std::vector<uint32_t>{10000});
    // The loader argument first, then the launcher's own arguments as they came.
    const std::vector<std::string> runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], "/DREVIK_LOADER " + m_dir.string() + " 0");
}

TEST_F(Launcher, ACrashAsksAndOkRestarts) {
    auto app = MakeApp("kill,0");
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->GetStarts(), 2);
    const std::vector<uint32_t> codes{zul_exit::kRestartWithSupportInfo, 0};
    EXPECT_EQ(app->GetExitCodes(), codes);
    ASSERT_EQ(m_platform.messages.size(), 1u);
    EXPECT_EQ(m_platform.messages[0].text,
              L"VELTRA Harbor will be restarted.\nPlease open About dialog and select "
              L"\"Collect support info\" when application is restarted.");
    EXPECT_EQ(m_platform.messages[0].style, kStyleErrorOkCancel);
    EXPECT_EQ(Runs().size(), 2u);
    EXPECT_EQ(m_platform.sleeps, (std::vector<uint32_t>{10000, 10000}));
}

TEST_F(Launcher, CancelOnTheRestartQuestionEndsAndLeavesTheEventSet) {
    m_platform.answers = {IDCANCEL};
    auto app = MakeApp("224");
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->GetStarts(), 1);
    ASSERT_EQ(m_platform.messages.size(), 1u);
    EXPECT_EQ(m_platform.messages[0].text, L"VELTRA Harbor will be restarted.");
    EXPECT_TRUE(AppEventSet());
}

TEST_F(Launcher, OtherCodesAreReportedAndEnd) {
    auto app = MakeApp("7,0");
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->GetStarts(), 1);
    ASSERT_EQ(m_platform.messages.size(), 1u);
    EXPECT_EQ(m_platform.messages[0].text, DescribeExitCode(7).str());
    EXPECT_EQ(m_platform.messages[0].style, kStyleError);
}

TEST_F(Launcher, TheRealRestartQuestionIsAnsweredOnScreen) {
    // The launcher's own message box, answered by the user.
    class OnScreen : public ScriptedPlatform {
        int ShowMessage(const CZulString& text, unsigned style) override {
            return CLauncherPlatform::ShowMessage(text, style);
        }
    } platform;
    CLauncherApp app(&platform);
    app.SetMainProgramPath(Wide(zultest::BinDir() / "fieldhost_double"));
    app.SetArguments({Wide(m_dir), L"kill,0"});
    zul_uitest::CUiScript script;
    script.ExpectDialogCaption(L"VELTRA Harbor").AnswerMessageBox(IDOK, L"will be restarted.");
    zul_uitest::CUiRun run(script);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(app.GetStarts(), 2);
    EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(Launcher, AMissingMainProgramIsNamed) {
    CLauncherApp app(&m_platform);
    const std::filesystem::path missing = m_dir / "fieldhost";
    app.SetMainProgramPath(Wide(missing));
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.GetStarts(), 0);
    ASSERT_EQ(m_platform.messages.size(), 1u);
    EXPECT_EQ(m_platform.messages[0].text, L"Can't find " + Wide(missing).str());
    EXPECT_TRUE(m_platform.sleeps.empty());
}

TEST_F(Launcher, AProgramThatCannotStartIsTriedThreeTimes) {
    const std::filesystem::path notRunnable = m_dir / "fieldhost";
    zultest::WriteFileBytes(notRunnable, "not a program");
    ::chmod(notRunnable.c_str(), 0644);
    CLauncherApp app(&m_platform);
    app.SetMainProgramPath(Wide(notRunnable));
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.GetStarts(), 0);
    EXPECT_EQ(m_platform.sleeps, (std::vector<uint32_t>{1000, 1000, 1000}));
    ASSERT_EQ(m_platform.messages.size(), 1u);
    EXPECT_EQ(m_platform.messages[0].text,
              L"Cannot load VELTRA Terra.\nPlease try to reboot or re-install the application.\nThe following error "
              L"occurred: Permission denied");
}

TEST_F(Launcher, ASecondLauncherEndsAtOnce) {
    auto first = MakeApp("0");
    ASSERT_FALSE(first->IsSecondCopy());
    // In this process...
    {
        CLauncherApp second(&m_platform);
        EXPECT_TRUE(second.IsSecondCopy());
        second.SetMainProgramPath(Wide(zultest::BinDir() / "fieldhost_double"));
        EXPECT_FALSE(second.InitInstance());
        EXPECT_EQ(second.GetStarts(), 0);
    }
    // ...and as a program of its own: it ends without starting anything (a start would
    // keep it ten seconds behind the splash).
    const pid_t pid = zultest::SpawnFromBin("VELTRA_VX", {m_dir.string(), "0"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(zultest::WaitChildExit(pid, 5), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "runs.txt"));
    EXPECT_TRUE(m_platform.messages.empty());
    // Once the first has gone, a launcher runs again.
    first.reset();
    CLauncherApp next(&m_platform);
    EXPECT_FALSE(next.IsSecondCopy());
}

TEST_F(Launcher, AStoppedMainProgramKeepsOthersOut) {
    // A running application holds the application event reset.
    CEvent appEvent(TRUE, TRUE, L"ZUL_SECOND_COPY_LOCK_");
    ASSERT_TRUE(EventModify(appEvent.m_hObject, EVENT_RESET));
    CLauncherApp app(&m_platform);
    EXPECT_TRUE(app.IsSecondCopy());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.GetStarts(), 0);
}

// ---- controller checks ----

TEST(ControllerChecks, MemoryDivisionShrinksStorageToOneFifth) {
    const struct Case {
        uint32_t storage, program;
        int result;
        int answer;
        std::vector<uint32_t> set;
        size_t messages;
        int resets;
    } cases[] = {
        {6000, 4000, 0, IDYES, {2000}, 0, 0}, // done at once: nothing to ask
        {6000, 4000, 1, IDYES, {2000}, 1, 1}, // needs a reboot: asked, Yes resets
        {6000, 4000, 2, IDNO, {2000}, 1, 0},  // reboot pending: asked, No goes on
        {6000, 4000, 3, IDYES, {2000}, 0, 0}, // failed: nothing more
        {2000, 8000, 1, IDYES, {}, 0, 0},     // exactly one fifth: unchanged
        {1000, 9000, 1, IDYES, {}, 0, 0},     // less: never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storage) + "/" + std::to_string(c.program) + " -> " + std::to_string(c.result));
        ScriptedPlatform p;
        p.division = true;
        p.storage = c.storage;
        p.program = c.program;
        p.setResult = c.result;
        p.answers = {c.answer};
        AdjustMemoryDivision(p);
        EXPECT_EQ(p.setDivision, c.set);
        ASSERT_EQ(p.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(p.messages[0].text,
                      L"Device reset is needed to guarantee correct work.  Would you like to reset right now?");
        }
        EXPECT_EQ(p.GetResetCount(), c.resets);
    }
    ScriptedPlatform none; // no memory division on this machine
    AdjustMemoryDivision(none);
    EXPECT_TRUE(none.setDivision.empty());
}

TEST(ControllerChecks, AnOldOperatingSystemIsOnlyReported) {
    const struct Case {
        bool file;
        int64_t time;
        size_t messages;
    } cases[] = {{false, 0, 0}, {true, 1370044799, 1}, {true, 1370044800, 0}, {true, 1500000000, 0}};
    for (const Case& c : cases) {
        ScriptedPlatform p;
        p.osFile = c.file;
        p.osFileTime = c.time;
        CheckOperatingSystemDate(p);
        ASSERT_EQ(p.messages.size(), c.messages) << c.time;
        if (c.messages) {
            EXPECT_EQ(p.messages[0].style, kStyleExclamation);
        }
    }
}

TEST(ControllerChecks, ThinScrollBarsAreWidenedOnMobile61And65) {
    const struct Case {
        int major, minor;
        std::wstring aku;
        int version;
        std::vector<std::wstring> written;
    } cases[] = {
        {5, 2, L".1.0", 61, {L"cxVScr"}},
        {5, 2, L".5.3", 65, {L"cxVScr"}},
        {5, 2, L".2.0", 0, {}},
        {6, 0, L".5.3", 0, {}},
        {5, 2, L"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zul_text::ToUtf8(CZulString(c.aku.c_str())).str());
        ScriptedPlatform p;
        p.osMajor = c.major;
        p.osMinor = c.minor;
        p.aku = c.aku;
        p.dwords[L"System\\GWE|cxVScr"] = 13;
        p.dwords[L"System\\GWE|cyHScr"] = 25;
        p.answers = {IDYES};
        EXPECT_EQ(GetWindowsMobileVersion(p), c.version);
        WidenThinScrollBars(p);
        EXPECT_EQ(p.written, c.written);
        EXPECT_EQ(p.messages.size(), c.written.size());
        EXPECT_EQ(p.GetResetCount(), c.written.empty() ? 0 : 1);
        if (!c.written.empty()) {
            EXPECT_EQ(p.dwords[L"System\\GWE|cxVScr"], 20u);
            EXPECT_EQ(p.dwords[L"System\\GWE|cyHScr"], 25u);
        }
    }
}

// ---- the launcher's log ----

TEST(LauncherLog, SequenceNumbersRunOneToTen) {
    const struct Case {
        const char* stored; // null: no sequence file
        unsigned number;
    } cases[] = {{nullptr, 1}, {"3", 4}, {"9", 10}, {"10", 1}, {"17", 1}, {"abc", 1}};
    for (const Case& c : cases) {
        const std::filesystem::path dir = zultest::FreshDir();
        if (c.stored) zultest::WriteFileBytes(dir / "VELTRA_VX.seq.ini", c.stored);
        const CZulString name = MakeSequencedFileName(Wide(dir), L"VELTRA_VX", L".log.txt", 10);
        EXPECT_EQ(name.str(), Wide(dir).str() + L"//VELTRA_VX" + std::to_wstring(c.number) + L".log.txt");
        EXPECT_EQ(zultest::ReadFileBytes(dir / "VELTRA_VX.seq.ini"), std::to_string(c.number));
    }
}

TEST(LauncherLog, LinesCarryTimeAndLevel) {
    EXPECT_EQ(FormatLogLine(61234, 7, L"DBGCHK  x @ 3"), L"00061.234 ; 7 ; DBGCHK  x @ 3\r\n");
    EXPECT_EQ(FormatLogLine(5, 12, L""), L"00000.005 ;12 ; \r\n");
}

std::vector<std::wstring> g_pieces;

TEST(LauncherLog, AFileGetsBomAndLinesAndDebuggerPieces) {
    WceUseVirtualClock(5000);
    const std::filesystem::path dir = zultest::FreshDir();
    g_pieces.clear();
    CProgramLog::SetDebugSink([](const std::wstring& piece) { g_pieces.push_back(piece); });
    {
        CProgramLog log;
        ASSERT_TRUE(log.Open(Wide(dir / "x1.log.txt")));
        WceAdvanceClock(61234);
        const std::wstring text(600 - 18, L'a');
        log.Write(7, text.c_str(), text.size());
        log.Write(2, L"not written", 11); // shares no bit with the mask
        log.Close();
    }
    CProgramLog::SetDebugSink(nullptr);
    WceUseRealClock();
    const std::string bytes = zultest::ReadFileBytes(dir / "x1.log.txt");
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    const std::string first = "00061.234 ; 7 ; " + std::string(600 - 18, 'a') + "\r\n";
    EXPECT_EQ(bytes.substr(3, first.size()), first);
    EXPECT_EQ(bytes.substr(3 + first.size()), "00061.234 ; 7 ; Logging finished\r\n");
    // Level 7 also goes to the debugger: 600 characters in pieces of 250, 250 and 100,
    // then the closing line.
    ASSERT_EQ(g_pieces.size(), 4u);
    EXPECT_EQ(g_pieces[0].size(), 250u);
    EXPECT_EQ(g_pieces[1].size(), 250u);
    EXPECT_EQ(g_pieces[2].size(), 100u);
}

TEST(LauncherLog, ParentFolderNamesAreRefused) {
    const std::filesystem::path dir = zultest::FreshDir();
    const struct Case {
        std::wstring path;
        int result;
        int error;
    } cases[] = {{Wide(dir).str() + L"/../x.txt", -1, FILE_ERROR_ACCESS},
                 {Wide(dir).str() + L"/missing/x.txt", -1, FILE_ERROR_NOT_FOUND}};
    for (const Case& c : cases) {
        bool created = true;
        int error = 0;
        EXPECT_EQ(OpenPlatformFileChecked(c.path.c_str(), FILE_CREATE_ALWAYS | FILE_ACCESS_WRITE, &created, &error),
                  c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(created);
    }
    // No disposition: nothing is opened.
    EXPECT_EQ(OpenPlatformFile(Wide(dir / "y.txt"), FILE_ACCESS_READ), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "y.txt"));
}

} // namespace
