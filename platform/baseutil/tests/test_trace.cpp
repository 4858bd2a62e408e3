// Program log: capture, file sink, guard lines and robustness.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

namespace {

// Points the log at a file of the test's own folder for the test's lifetime.
class ScopedLogFile {
public:
    explicit ScopedLogFile(const std::filesystem::path& file) { zul_trace::SetLogFile(file.wstring()); }
    ~ScopedLogFile() { zul_trace::SetLogFile(L""); }
};

std::string ReadLog(const std::filesystem::path& p) {
    return std::filesystem::exists(p) ? zultest::ReadFileBytes(p) : std::string();
}

} // namespace

TEST(Trace, CaptureSeesAssertionsWithSourceLineAndMessage) {
    zul_trace::CLogCapture capture;
    zul_AssertFailed("SettingsStore", 131, L"id out of range");
    zul_AssertFailed("/src/db_regist.cpp", 77, "narrow message");
    zul_AssertFailed("stream_packer", 12);
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(L"SettingsStore"), std::wstring::npos);
    EXPECT_NE(lines[0].find(L"131"), std::wstring::npos);
    EXPECT_NE(lines[0].find(L"id out of range"), std::wstring::npos);
    // The folder part of a source path is dropped.
    EXPECT_NE(lines[1].find(L"db_regist.cpp, line 77: narrow message"), std::wstring::npos);
    EXPECT_EQ(lines[1].find(L"/src/"), std::wstring::npos);
    EXPECT_NE(lines[2].find(L"stream_packer, line 12"), std::wstring::npos);
    EXPECT_EQ(capture.Count(L"ASSERTION FAILED"), 3u);
}

TEST(Trace, MissingSubsystemNamesTheSubsystemAndTheCaller) {
    zul_trace::CLogCapture capture;
    zul_SubsystemMissing("layers", "/src/core/JobStores.cpp", 40);
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], L"SUBSYSTEM NOT BUILT: layers (JobStores.cpp, line 40)");
}

TEST(Trace, CaptureEndsWithItsLifetime) {
    {
        zul_trace::CLogCapture capture;
        zul_LogLine("inside");
        EXPECT_EQ(capture.Count(L"inside"), 1u);
        capture.Clear();
        EXPECT_TRUE(capture.Lines().empty());
    }
    zul_trace::CLogCapture later;
    zul_LogLine("after");
    EXPECT_EQ(later.Count(L"inside"), 0u);
    EXPECT_EQ(later.Count(L"after"), 1u);
}

TEST(Trace, GuardLineHasTheAgreedForm) {
    zul_trace::CLogCapture capture;
    const void* lParam = nullptr;
    int line = __LINE__ + 1;
    EXPECT_FALSE(ZUL_GUARD(lParam));
    std::wstring expected = L"[test_trace.cpp @ " + std::to_wstring(line) + L"] GUARD ERROR: (lParam) is null.";
    auto lines = capture.Lines();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], expected);
    int value = 1;
    EXPECT_TRUE(ZUL_GUARD(&value));
    EXPECT_EQ(capture.Lines().size(), lines.size());
}

TEST(Trace, FormatsFollowTheWideAndNarrowRules) {
    zul_trace::CLogCapture capture;
    zul_LogW(2, L"{DB:\"%ls\"} REG-NUM: %u; %S", L"job.db", 7u, "RW");
    zul_Log(4, "%s=%d %S", "narrow", -5, L"wide");
    zul_LogLineW(L"fn = %ls", L"/x/\u00e9t\u00e9.db");
    zul_LogString(1, zul_text::CZulString(L"Database is not open."));
    zul_TraceW(L"spiral %d", 3);
    zul_Trace("line\r\n");
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], L"[2] {DB:\"job.db\"} REG-NUM: 7; RW");
    EXPECT_EQ(lines[1], L"[4] narrow=-5 wide");
    EXPECT_EQ(lines[2], L"fn = /x/\u00e9t\u00e9.db");
    EXPECT_EQ(lines[3], L"[1] Database is not open.");
    EXPECT_EQ(lines[4], L"spiral 3");
    EXPECT_EQ(lines[5], L"line"); // trailing line end dropped
}

TEST(Trace, FileSinkAppendsOneTimeStampedUtf8LinePerCall) {
    auto dir = zultest::FreshDir();
    auto file = dir / "log.txt";
    ScopedLogFile scoped(file);
    zul_LogLineW(L"first \u00e9");
    zul_LogLine("two\nparts");
    std::string text = ReadLog(file);
    // "YYYY-MM-DD HH:MM:SS.mmm " then the text, one line each.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    auto first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first.size(), 24u + std::string("first \xc3\xa9").size());
    EXPECT_EQ(first.substr(24), "first \xc3\xa9");
    EXPECT_EQ(first[4], '-');
    EXPECT_EQ(first[13], ':');
    EXPECT_NE(text.find("two parts\n"), std::string::npos);
}

TEST(Trace, DefaultFileIsInTheProgramDataFolder) {
    // The test main names a log file; without it the program data folder holds the log.
    const char* env = std::getenv("ZUL_LOG_FILE");
    std::string saved = env ? env : "";
    unsetenv("ZUL_LOG_FILE");
    auto expected = zul_util::GetProgramDataDir() + L"/zul.log";
    EXPECT_EQ(zul_trace::GetLogFile(), expected.str());
    zul_util::CreateDirectory(zul_util::GetProgramDataDir());
    zul_LogLine("default sink line");
    EXPECT_NE(ReadLog(expected.str()).find("default sink line"), std::string::npos);
    if (!saved.empty()) setenv("ZUL_LOG_FILE", saved.c_str(), 1);
}

TEST(Trace, MissingFolderLosesTheLineButNotTheProgram) {
    auto dir = zultest::FreshDir();
    ScopedLogFile scoped(dir / "no" / "such" / "folder" / "log.txt");
    zul_trace::CLogCapture capture;
    zul_AssertFailed("x", 1, L"still goes on");
    zul_LogLineW(nullptr);
    zul_LogW(1, nullptr);
    EXPECT_EQ(capture.Count(L"still goes on"), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(Trace, ConcurrentWritersNeverInterleaveLines) {
    auto dir = zultest::FreshDir();
    auto file = dir / "log.txt";
    ScopedLogFile scoped(file);
    constexpr int kThreads = 8, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) zul_Log(3, "thread %d line %d end", t, i);
        });
    for (auto& th : threads) th.join();
    std::string text = ReadLog(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kThreads * kLines);
    size_t pos = 0;
    int good = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        if (line.find("[3] thread ") == 24 && line.size() > 4 && line.compare(line.size() - 4, 4, " end") == 0) ++good;
        pos = end + 1;
    }
    EXPECT_EQ(good, kThreads * kLines);
}

TEST(Trace, ReadyLinesAreWrittenVerbatim) {
    zul_trace::CLogCapture capture;
    zul_LogLineW(zul_text::CZulString(L"100% of %s %d done"));
    zul_LogLine(zul_text::CZulStringA("50%s"));
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"100% of %s %d done");
    EXPECT_EQ(lines[1], L"50%s");
}

TEST(Trace, LoggingFromInsideTheSinkDoesNotDeadlock) {
    std::vector<std::wstring> seen;
    zul_trace::SetCapture([&](const std::wstring& line) {
        seen.push_back(line);
        zul_LogLine("nested"); // dropped: the sink is busy on this thread
    });
    zul_LogLine("outer");
    zul_trace::ClearCapture();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], L"outer");
}

TEST(Trace, StderrFromTheEnvironmentUntilSetExplicitly) {
    auto wrote = [](const char* env) {
        if (env) setenv("ZUL_LOG_STDERR", env, 1);
        else unsetenv("ZUL_LOG_STDERR");
        testing::internal::CaptureStderr();
        zul_LogLine("to stderr");
        return testing::internal::GetCapturedStderr().find("to stderr") != std::string::npos;
    };
    const char* old = std::getenv("ZUL_LOG_STDERR");
    std::string saved = old ? old : "";
    // Nothing in this test program sets it explicitly before this point.
    EXPECT_TRUE(wrote("1"));
    EXPECT_FALSE(wrote("0"));
    EXPECT_FALSE(wrote(nullptr));
    zul_trace::SetLogToStderr(true);
    EXPECT_TRUE(wrote("0"));
    zul_trace::SetLogToStderr(false);
    EXPECT_FALSE(wrote("1"));
    if (old) setenv("ZUL_LOG_STDERR", saved.c_str(), 1);
    else unsetenv("ZUL_LOG_STDERR");
}
