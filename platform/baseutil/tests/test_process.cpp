#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
using namespace zul_util;

namespace {

CZulString Wide(const std::filesystem::path& p) { return zul_text::FromUtf8(p.string()); }

// Waits up to two seconds for a condition; no test may hang.
template <class F>
bool Eventually(F condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

} // namespace

TEST(Process, ExitCodesComeBack) {
    struct Case {
        const wchar_t* script;
        int code;
    } cases[] = {{L"exit 0", 0}, {L"exit 7", 7}, {L"exit 255", 255}, {L"kill -9 $$", 128 + 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(zul_text::ToUtf8(CZulString(c.script)).str());
        EXPECT_EQ(c.code, LaunchProcess(L"/bin/sh", std::vector<CZulString>{L"-c", c.script}));
    }
    // The device's one-line form.
    EXPECT_EQ(3, LaunchProcess(L"/bin/sh", CZulString(L"-c \"exit 3\"")));
    int code = -5;
    EXPECT_TRUE(RunProcess(TRunOptions{}, L"/bin/sh", std::vector<CZulString>{L"-c", L"exit 4"}, &code));
    EXPECT_EQ(4, code);
}

// A status of 137 and a kill by signal 9 read alike as codes; the signal number tells them apart.
TEST(Process, EndSignalTellsAKillFromAnExitStatus) {
    const struct Case {
        const wchar_t* script;
        int code;
        int signal;
    } cases[] = {{L"exit 137", 137, 0}, {L"kill -9 $$", 137, 9}, {L"kill -TERM $$", 128 + 15, 15}, {L"exit 0", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(zul_text::ToUtf8(CZulString(c.script)).str());
        int code = -5, signal = -5;
        EXPECT_TRUE(RunProcess(TRunOptions{}, L"/bin/sh", std::vector<CZulString>{L"-c", c.script}, &code, &signal));
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.signal, signal);
    }
}

TEST(Process, OnStartedRunsOnlyForAProgramThatStarted) {
    const auto dir = zultest::FreshDir();
    int calls = 0;
    TRunOptions options;
    options.onStarted = [&] { ++calls; };
    int code = -5;
    EXPECT_TRUE(RunProcess(options, L"/bin/sh", std::vector<CZulString>{L"-c", L"exit 3"}, &code));
    EXPECT_EQ(3, code);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(RunProcess(options, Wide(dir / "missing"), std::vector<CZulString>{}, &code));
    EXPECT_EQ(ZUL_PROCESS_NOT_STARTED, code);
    EXPECT_EQ(1, calls);
}

TEST(Process, ArgumentsArriveVerbatim) {
    const auto dir = zultest::FreshDir();
    const std::vector<CZulString> tricky = {
        L"two words",       L"\"double\" 'single'", L"$HOME `id` $(id)", L"semi;colon && pipe | amp &", L"",
        L"back\\slash\\\"", L"new\nline",           L"star * ? [a]",     L"\u00E4\u20AC\U0001F600",     L"-c"};
    std::vector<CZulString> args = {L"-c", L"for a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > \"$0\"",
                                    Wide(dir / "out.txt")};
    args.insert(args.end(), tricky.begin(), tricky.end());
    ASSERT_EQ(0, LaunchProcess(L"/bin/sh", args));
    std::string expected;
    for (const CZulString& a : tricky) expected += zul_text::ToUtf8(a).str() + "\n--\n";
    EXPECT_EQ(expected, zultest::ReadFileBytes(dir / "out.txt"));
}

TEST(Process, CommandLinesSplitLikeTheDevice) {
    struct Case {
        const wchar_t* line;
        std::vector<CZulString> args;
    } cases[] = {
        {L"/1", {L"/1"}},
        {L"  a   b  ", {L"a", L"b"}},
        {L"\"C:\\My Pictures\\x\"/", {L"C:\\My Pictures\\x/"}},
        {L"\"\"", {L""}},
        {L"a\\\"b", {L"a\"b"}},
        {L"a\\\\\"b c\"", {L"a\\b c"}},
        {L"a\\b \\\\server", {L"a\\b", L"\\\\server"}},
        {L"\"say \"\"hi\"\"\"", {L"say \"hi\""}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zul_text::ToUtf8(CZulString(c.line)).str());
        EXPECT_EQ(c.args, SplitCommandLine(c.line));
    }
}

TEST(Process, ProgramsComeOnlyFromGivenPathsOrTheProgramFolder) {
    zul_trace::CLogCapture capture;
    // "sh" is on the search path, but a bare name means the program folder.
    EXPECT_EQ(ZUL_PROCESS_NOT_STARTED, LaunchProcess(L"sh", std::vector<CZulString>{L"-c", L"exit 0"}));
    EXPECT_EQ(1u, capture.Count(L"Cannot start program sh"));
    capture.Clear();
    const auto missing = zultest::FreshDir() / "nothing";
    int code = 0;
    EXPECT_FALSE(RunProcess(TRunOptions{}, Wide(missing), std::vector<CZulString>{}, &code));
    EXPECT_EQ(ZUL_PROCESS_NOT_STARTED, code);
    EXPECT_EQ(1u, capture.Lines().size());

    // A helper placed in the program folder is found by its bare name.
    const auto helper = zultest::BinDir() / "zulprocesstest_helper.sh";
    {
        std::ofstream out(helper);
        out << "#!/bin/sh\nexit 42\n";
    }
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    EXPECT_EQ(42, LaunchProcess(L"zulprocesstest_helper.sh", std::vector<CZulString>{}));
    std::filesystem::remove(helper);

    // A device path lies under the device root.
    const std::filesystem::path root(zul_text::ToUtf8(GetDeviceRoot()).str());
    const auto tool = root / "SystemCF" / "Utilities" / "zulpack.sh";
    std::filesystem::create_directories(tool.parent_path());
    {
        std::ofstream out(tool);
        out << "#!/bin/sh\n[ \"$#\" = 1 ] && [ \"$1\" = /1 ] && exit 11\nexit 12\n";
    }
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    EXPECT_EQ(11, LaunchProcess(L"/SystemCF/Utilities/zulpack.sh", CZulString(L"/1")));
    EXPECT_EQ(12, LaunchProcess(L"\\SystemCF\\Utilities\\zulpack.sh", CZulString(L"/0")));
}

TEST(Process, WaitOptions) {
    const auto dir = zultest::FreshDir();
    // Without waiting the call returns while the program still runs.
    TRunOptions noWait;
    noWait.wait = false;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunProcess(noWait, L"/bin/sh",
                           std::vector<CZulString>{L"-c", L"sleep 0.3; echo done > \"$0\"", Wide(dir / "late.txt")}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_FALSE(std::filesystem::exists(dir / "late.txt"));
    EXPECT_TRUE(Eventually([&] { return zultest::ReadFileBytes(dir / "late.txt") == "done\n"; }));

    // A program that outlives the timeout is stopped.
    zul_trace::CLogCapture capture;
    TRunOptions bounded;
    bounded.timeoutMs = 200;
    int code = 0;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunProcess(bounded, L"/bin/sh", std::vector<CZulString>{L"-c", L"sleep 30"}, &code));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(ZUL_PROCESS_TIMED_OUT, code);
    EXPECT_EQ(1u, capture.Count(L"did not end in time"));

    // The working folder.
    TRunOptions inDir;
    inDir.workingDir = Wide(dir);
    ASSERT_TRUE(RunProcess(inDir, L"/bin/sh", std::vector<CZulString>{L"-c", L"pwd > here.txt"}, &code));
    EXPECT_EQ(0, code);
    EXPECT_EQ(std::filesystem::canonical(dir).string() + "\n", zultest::ReadFileBytes(dir / "here.txt"));
}

namespace {

struct ThreadProbe {
    std::atomic<bool> ran{false};
    std::atomic<bool> release{false};
    char name[32] = {};
};

uint32_t ProbeProc(void* arg) {
    auto* probe = static_cast<ThreadProbe*>(arg);
    pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
    probe->ran = true;
    for (int i = 0; i < 1000 && !probe->release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 17;
}

} // namespace

TEST(Threads, NamedThreadRunsAndReportsItsResult) {
    ThreadProbe probe;
    probe.release = true;
    uint32_t id = 0;
    ZulThreadHandle t = zul_CreateThread(__FILE__, __LINE__, L"ExportFunction", ProbeProc, &probe, 0, 0, &id);
    ASSERT_NE(nullptr, t);
    EXPECT_NE(0u, id);
    EXPECT_EQ(id, zul_GetThreadId(t));
    ASSERT_TRUE(zul_WaitForThread(t, 5000));
    EXPECT_TRUE(probe.ran);
    EXPECT_STREQ("ExportFunction", probe.name);
    EXPECT_EQ(17u, zul_GetExitCodeThread(t));
    zul_CloseThreadHandle(t);
}

TEST(Threads, SuspendedThreadWaitsForResume) {
    ThreadProbe probe;
    ZulThreadHandle t = zul_CreateThread(__FILE__, __LINE__, "threadFunctionProgress", ProbeProc, &probe,
                                         ZUL_CREATE_SUSPENDED, 256 * 1024);
    ASSERT_NE(nullptr, t);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(probe.ran);
    EXPECT_EQ(ZUL_THREAD_STILL_ACTIVE, zul_GetExitCodeThread(t));
    EXPECT_FALSE(zul_WaitForThread(t, 10));

    // Below normal on the device's scale is a lower scheduling priority here.
    EXPECT_TRUE(zul_SetThreadPriority(t, 4));
    EXPECT_EQ(4, zul_GetThreadPriority(t));
    errno = 0;
    EXPECT_EQ(5, ::getpriority(PRIO_PROCESS, static_cast<id_t>(zul_GetThreadId(t))));
    EXPECT_FALSE(zul_SetThreadPriority(t, 8));

    EXPECT_TRUE(zul_ResumeThread(t));
    EXPECT_FALSE(zul_ResumeThread(t));
    ASSERT_TRUE(Eventually([&] { return probe.ran.load(); }));
    const auto names = zul_GetRunningThreadNames();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), CZulString(L"threadFunctionProgress")));
    probe.release = true;
    ASSERT_TRUE(zul_WaitForThread(t, 5000));
    EXPECT_EQ(17u, zul_GetExitCodeThread(t));
    ASSERT_TRUE(Eventually([&] {
        const auto now = zul_GetRunningThreadNames();
        return std::find(now.begin(), now.end(), CZulString(L"threadFunctionProgress")) == now.end();
    }));
    zul_CloseThreadHandle(t);
}

TEST(Threads, ClosingTheHandleOfASuspendedThreadLetsItFinish) {
    auto probe = std::make_shared<ThreadProbe>();
    probe->release = true;
    ZulThreadHandle t = zul_CreateThread(__FILE__, __LINE__, L"Orphan", ProbeProc, probe.get(), ZUL_CREATE_SUSPENDED);
    ASSERT_NE(nullptr, t);
    zul_CloseThreadHandle(t);
    EXPECT_TRUE(Eventually([&] { return probe->ran.load(); }));
    EXPECT_TRUE(Eventually([&] {
        const auto now = zul_GetRunningThreadNames();
        return std::find(now.begin(), now.end(), CZulString(L"Orphan")) == now.end();
    }));

    zul_trace::CLogCapture capture;
    EXPECT_EQ(nullptr, zul_CreateThread(__FILE__, __LINE__, L"NoProc", nullptr, nullptr));
    EXPECT_EQ(1u, capture.Lines().size());
}

TEST(Memory, FreeMemoryIsPlausible) {
    const uint64_t free = GetFreeMemory();
    EXPECT_GT(free, 0x600000u);
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t totalKb = 0;
    meminfo >> key >> totalKb;
    ASSERT_EQ("MemTotal:", key);
    EXPECT_LE(free, totalKb * 1024);
    EXPECT_TRUE(CheckFreeMemory(0));
    EXPECT_TRUE(CheckFreeMemory(21600));
    EXPECT_FALSE(CheckFreeMemory(totalKb * 1024 + 1));
    EXPECT_FALSE(CheckFreeMemory(UINT64_MAX));
}

namespace {

class CRecordingService : public IZulMessageService {
public:
    int Error(const wchar_t*) override { return ++calls, 101; }
    int Ask(const wchar_t*, unsigned flags) override { return ++calls, static_cast<int>(200 + flags); }
    int Inform(const wchar_t*) override { return ++calls, 103; }
    int Warn(const wchar_t*) override { return ++calls, 104; }
    int calls = 0;
};

} // namespace

TEST(MessageService, HeadlessAnswersAndInjectedAnswers) {
    SetMessageService(nullptr);
    SetMessageAnswerProvider(nullptr);
    IZulMessageService* headless = GetMessageService();
    ASSERT_NE(nullptr, headless);
    {
        zul_trace::CLogCapture capture;
        EXPECT_EQ(ZUL_IDOK, headless->Error(L"Can't open the job!"));
        EXPECT_EQ(ZUL_IDNO, headless->Ask(L"File x already exists. Overwrite?", 0));
        EXPECT_EQ(ZUL_IDNO, headless->Ask(L"Delete all?", ZUL_ASK_ALL_BUTTONS));
        EXPECT_EQ(ZUL_IDOK, headless->Inform(L"done"));
        EXPECT_EQ(ZUL_IDOK, headless->Warn(L"careful"));
        EXPECT_EQ(1u, capture.Count(L"Message (error): Can't open the job!"));
        EXPECT_EQ(1u, capture.Count(L"Message (question): File x already exists. Overwrite?"));
        EXPECT_EQ(5u, capture.Lines().size());
    }

    std::vector<std::wstring> asked;
    SetMessageAnswerProvider([&](EMessageKind kind, const wchar_t* text, unsigned flags) {
        asked.push_back(text);
        if (kind == EMessageKind::Ask) return (flags & ZUL_ASK_ALL_BUTTONS) ? ZUL_IDYESTOALL : ZUL_IDYES;
        return ZUL_IDCANCEL;
    });
    EXPECT_EQ(ZUL_IDYES, GetMessageService()->Ask(L"q1"));
    EXPECT_EQ(ZUL_IDYESTOALL, GetMessageService()->Ask(L"q2", ZUL_ASK_ALL_BUTTONS));
    EXPECT_EQ(ZUL_IDCANCEL, GetMessageService()->Error(L"e"));
    EXPECT_EQ((std::vector<std::wstring>{L"q1", L"q2", L"e"}), asked);
    SetMessageAnswerProvider(nullptr);

    CRecordingService mine;
    EXPECT_EQ(nullptr, SetMessageService(&mine));
    EXPECT_EQ(&mine, GetMessageService());
    EXPECT_EQ(201, GetMessageService()->Ask(L"x", 1));
    EXPECT_EQ(104, GetMessageService()->Warn(L"x"));
    EXPECT_EQ(2, mine.calls);
    EXPECT_EQ(&mine, SetMessageService(nullptr));
    EXPECT_EQ(headless, GetMessageService());
}

// A worker's own service answers only that worker; the other threads keep the process's one.
TEST(MessageService, ThreadServiceAnswersItsOwnThreadOnly) {
    CRecordingService process, worker;
    SetMessageService(&process);
    int workerAnswer = 0, workerAfter = 0;
    std::atomic<bool> installed{false}, asked{false};
    std::thread t([&] {
        EXPECT_EQ(nullptr, SetThreadMessageService(&worker));
        installed = true;
        workerAnswer = GetMessageService()->Ask(L"worker", 0);
        while (!asked) std::this_thread::yield();
        EXPECT_EQ(&worker, SetThreadMessageService(nullptr));
        workerAfter = GetMessageService()->Warn(L"after");
    });
    while (!installed) std::this_thread::yield();
    const int mainAnswer = GetMessageService()->Ask(L"main", 1);
    asked = true;
    t.join();
    EXPECT_EQ(200, workerAnswer);
    EXPECT_EQ(201, mainAnswer);
    EXPECT_EQ(104, workerAfter);
    EXPECT_EQ(1, worker.calls);
    EXPECT_EQ(2, process.calls);
    SetMessageService(nullptr);
}
