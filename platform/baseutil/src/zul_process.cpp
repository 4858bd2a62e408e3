#include "baseutil/zul_process.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

extern char** environ;

namespace zul_util {

namespace {

// The file-system path of a program: a path mapped like every other path (device paths
// under the device root), a bare name from the program folder (never a search path).
bool ResolveProgram(const CZulString& program, std::string& fsPath) {
    if (program.IsEmpty()) return false;
    if (program.FindOneOf(L"/\\") >= 0) return MapDevicePath(program, fsPath);
    fsPath = zul_text::ToUtf8(JoinPath(GetExeDir(), program)).str();
    return true;
}

void LogNotStarted(const CZulString& program, const char* why) {
    CZulString line(L"Cannot start program ");
    line += program;
    line += L": ";
    line += zul_text::FromUtf8(why);
    zul_LogLineW(line);
}

int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return ZUL_PROCESS_NOT_STARTED;
}

// Starts the program; 0 on failure (logged).
pid_t Spawn(const TRunOptions& options, const CZulString& program, const std::vector<CZulString>& arguments) {
    std::string fsPath;
    if (!ResolveProgram(program, fsPath)) {
        LogNotStarted(program, "not a usable path");
        return 0;
    }
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(fsPath);
    for (const CZulString& a : arguments) args.push_back(zul_text::ToUtf8(a).str());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string workDir;
    if (!options.workingDir.IsEmpty()) {
        if (!MapDevicePath(options.workingDir, workDir)) {
            posix_spawn_file_actions_destroy(&actions);
            LogNotStarted(program, "unusable working folder");
            return 0;
        }
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    }
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, fsPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        LogNotStarted(program, std::strerror(rc));
        return 0;
    }
    return pid;
}

// Waits for the child; false when the timeout passed first.
bool WaitChild(pid_t pid, uint32_t timeoutMs, int& status) {
    if (timeoutMs == ZUL_WAIT_FOREVER) {
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return false;
        }
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
}

} // namespace

std::vector<CZulString> SplitCommandLine(const CZulString& commandLine) {
    std::vector<CZulString> out;
    const std::wstring& s = commandLine.str();
    size_t i = 0;
    for (;;) {
        while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
        if (i >= s.size()) break;
        std::wstring arg;
        bool quoted = false;
        while (i < s.size() && (quoted || (s[i] != L' ' && s[i] != L'\t'))) {
            if (s[i] == L'\\') {
                size_t n = 0;
                while (i < s.size() && s[i] == L'\\') {
                    ++n;
                    ++i;
                }
                if (i < s.size() && s[i] == L'"') {
                    arg.append(n / 2, L'\\');
                    if (n % 2) {
                        arg += L'"';
                        ++i;
                    }
                } else {
                    arg.append(n, L'\\');
                }
            } else if (s[i] == L'"') {
                if (quoted && i + 1 < s.size() && s[i + 1] == L'"') {
                    arg += L'"'; // "" inside quotes is a literal quote
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += s[i++];
            }
        }
        out.emplace_back(arg);
    }
    return out;
}

bool RunProcess(const TRunOptions& options, const CZulString& program, const std::vector<CZulString>& arguments,
                int* exitCode, int* endSignal) {
    if (endSignal) *endSignal = 0;
    const pid_t pid = Spawn(options, program, arguments);
    if (pid == 0) {
        if (exitCode) *exitCode = ZUL_PROCESS_NOT_STARTED;
        return false;
    }
    if (options.onStarted) options.onStarted();
    if (!options.wait) {
        // Nobody waits for it, so a helper reaps it when it ends.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
        return true;
    }
    int status = 0;
    if (!WaitChild(pid, options.timeoutMs, status)) {
        ::kill(pid, SIGKILL);
        WaitChild(pid, ZUL_WAIT_FOREVER, status);
        CZulString line(L"Program ");
        line += program;
        line += L" did not end in time and was stopped";
        zul_LogLineW(line);
        if (exitCode) *exitCode = ZUL_PROCESS_TIMED_OUT;
        return false;
    }
    if (exitCode) *exitCode = DecodeStatus(status);
    if (endSignal && WIFSIGNALED(status)) *endSignal = WTERMSIG(status);
    return true;
}

bool RunProcess(const TRunOptions& options, const CZulString& program, const CZulString& commandLine, int* exitCode) {
    return RunProcess(options, program, SplitCommandLine(commandLine), exitCode);
}

int LaunchProcess(const CZulString& program, const std::vector<CZulString>& arguments) {
    int code = ZUL_PROCESS_NOT_STARTED;
    RunProcess(TRunOptions{}, program, arguments, &code);
    return code;
}

int LaunchProcess(const CZulString& program, const CZulString& commandLine) {
    return LaunchProcess(program, SplitCommandLine(commandLine));
}

// ---- Memory ----

namespace {

bool ReadNumber(const char* path, uint64_t& value) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word.empty() || word[0] < '0' || word[0] > '9') return false;
    value = std::stoull(word);
    return true;
}

} // namespace

uint64_t GetFreeMemory() {
    uint64_t available = 0;
    bool known = false;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kb = 0;
    std::string unit;
    while (meminfo >> key >> kb) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:") {
            available = kb * 1024;
            known = true;
            break;
        }
    }
    if (!known) {
        struct sysinfo info {};
        if (::sysinfo(&info) == 0) {
            available = (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
        }
    }
    uint64_t limit = 0;
    uint64_t used = 0;
    if (ReadNumber("/sys/fs/cgroup/memory.max", limit) && ReadNumber("/sys/fs/cgroup/memory.current", used)) {
        const uint64_t left = limit > used ? limit - used : 0;
        if (left < available) available = left;
    }
    return available;
}

bool CheckFreeMemory(uint64_t bytes) {
    constexpr uint64_t kReserve = 4ull * 1024 * 1024;
    const uint64_t free = GetFreeMemory();
    return free >= kReserve && bytes <= free - kReserve;
}

// ---- Message service ----

namespace {

class CHeadlessMessageService final : public IZulMessageService {
public:
    int Error(const wchar_t* text) override { return Answer(EMessageKind::Error, L"error", text, 0); }
    int Ask(const wchar_t* text, unsigned flags) override {
        return Answer(EMessageKind::Ask, L"question", text, flags);
    }
    int Inform(const wchar_t* text) override { return Answer(EMessageKind::Inform, L"information", text, 0); }
    int Warn(const wchar_t* text) override { return Answer(EMessageKind::Warn, L"warning", text, 0); }

    void SetProvider(MessageAnswerProvider provider) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_provider = std::move(provider);
    }

private:
    int Answer(EMessageKind kind, const wchar_t* kindName, const wchar_t* text, unsigned flags) {
        CZulString line(L"Message (");
        line += kindName;
        line += L"): ";
        line += text ? text : L"";
        zul_LogLineW(line);
        MessageAnswerProvider provider;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            provider = m_provider;
        }
        if (provider) return provider(kind, text ? text : L"", flags);
        return kind == EMessageKind::Ask ? ZUL_IDNO : ZUL_IDOK;
    }

    std::mutex m_mutex;
    MessageAnswerProvider m_provider;
};

CHeadlessMessageService& Headless() {
    static CHeadlessMessageService service;
    return service;
}

std::atomic<IZulMessageService*> g_service{nullptr};
// A worker's own service: it answers that thread's messages only.
thread_local IZulMessageService* t_service = nullptr;

} // namespace

IZulMessageService* GetMessageService() {
    if (t_service) return t_service;
    IZulMessageService* s = g_service.load();
    return s ? s : &Headless();
}

IZulMessageService* SetThreadMessageService(IZulMessageService* service) {
    IZulMessageService* old = t_service;
    t_service = service;
    return old;
}

IZulMessageService* SetMessageService(IZulMessageService* service) { return g_service.exchange(service); }

void SetMessageAnswerProvider(MessageAnswerProvider provider) { Headless().SetProvider(std::move(provider)); }

} // namespace zul_util

// ---- Named threads ----

struct CZulThread {
    std::mutex mutex;
    std::condition_variable changed;
    zul_text::CZulString name;
    ZulThreadProc proc = nullptr;
    void* argument = nullptr;
    bool suspended = false;
    bool started = false; // tid known
    bool finished = false;
    uint32_t exitCode = ZUL_THREAD_STILL_ACTIVE;
    pid_t tid = 0;
    int priority = 3;
    std::shared_ptr<CZulThread> self; // the handle's reference
};

namespace {

std::mutex g_threadsMutex;
std::set<std::shared_ptr<CZulThread>>& RunningThreads() {
    static std::set<std::shared_ptr<CZulThread>> threads;
    return threads;
}

void* ThreadMain(void* raw) {
    std::shared_ptr<CZulThread> t(*static_cast<std::shared_ptr<CZulThread>*>(raw));
    delete static_cast<std::shared_ptr<CZulThread>*>(raw);
    const std::string narrowName = zul_text::ToUtf8(t->name).str().substr(0, 15);
    pthread_setname_np(pthread_self(), narrowName.c_str());
    {
        std::unique_lock<std::mutex> lock(t->mutex);
        t->tid = ::gettid();
        t->started = true;
        t->changed.notify_all();
        t->changed.wait(lock, [&] { return !t->suspended; });
    }
    const uint32_t code = t->proc(t->argument);
    {
        std::lock_guard<std::mutex> lock(t->mutex);
        t->exitCode = code;
        t->finished = true;
        t->changed.notify_all();
    }
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    RunningThreads().erase(t);
    return nullptr;
}

} // namespace

ZulThreadHandle zul_CreateThread(const char* sourceName, int line, const wchar_t* threadName, ZulThreadProc proc,
                                 void* argument, uint32_t flags, size_t stackSize, uint32_t* threadId) {
    if (!proc) {
        zul_AssertFailed(sourceName ? sourceName : "zul_process", line, L"thread without a procedure");
        return nullptr;
    }
    auto t = std::make_shared<CZulThread>();
    t->name = threadName ? threadName : L"";
    t->proc = proc;
    t->argument = argument;
    t->suspended = (flags & ZUL_CREATE_SUSPENDED) != 0;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0) {
        const size_t minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
        pthread_attr_setstacksize(&attr, stackSize < minimum ? minimum : stackSize);
    }
    {
        std::lock_guard<std::mutex> lock(g_threadsMutex);
        RunningThreads().insert(t);
    }
    auto* startRef = new std::shared_ptr<CZulThread>(t);
    pthread_t pt;
    const int rc = pthread_create(&pt, &attr, ThreadMain, startRef);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete startRef;
        {
            std::lock_guard<std::mutex> lock(g_threadsMutex);
            RunningThreads().erase(t);
        }
        zul_text::CZulString msg(L"Cannot create thread ");
        msg += t->name;
        msg += L": ";
        msg += zul_text::FromUtf8(std::strerror(rc));
        zul_AssertFailed(sourceName ? sourceName : "zul_process", line, msg.c_str());
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(t->mutex);
    t->changed.wait(lock, [&] { return t->started; });
    if (threadId) *threadId = static_cast<uint32_t>(t->tid);
    t->self = t;
    return t.get();
}

ZulThreadHandle zul_CreateThread(const char* sourceName, int line, const char* threadName, ZulThreadProc proc,
                                 void* argument, uint32_t flags, size_t stackSize, uint32_t* threadId) {
    const zul_text::CZulString wide = zul_text::FromUtf8(threadName ? threadName : "");
    return zul_CreateThread(sourceName, line, wide.c_str(), proc, argument, flags, stackSize, threadId);
}

bool zul_ResumeThread(ZulThreadHandle thread) {
    if (!thread) return false;
    std::lock_guard<std::mutex> lock(thread->mutex);
    if (!thread->suspended) return false;
    thread->suspended = false;
    thread->changed.notify_all();
    return true;
}

bool zul_SetThreadPriority(ZulThreadHandle thread, int priority) {
    if (!thread || priority < 0 || priority > 7) return false;
    std::lock_guard<std::mutex> lock(thread->mutex);
    if (thread->finished) return false;
    const int nice = priority == 7 ? 19 : (priority - 3) * 5;
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(thread->tid), nice) != 0) return false;
    thread->priority = priority;
    return true;
}

int zul_GetThreadPriority(ZulThreadHandle thread) {
    if (!thread) return 3;
    std::lock_guard<std::mutex> lock(thread->mutex);
    return thread->priority;
}

bool zul_WaitForThread(ZulThreadHandle thread, uint32_t timeoutMs) {
    if (!thread) return false;
    std::unique_lock<std::mutex> lock(thread->mutex);
    if (timeoutMs == zul_util::ZUL_WAIT_FOREVER) {
        thread->changed.wait(lock, [&] { return thread->finished; });
        return true;
    }
    return thread->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return thread->finished; });
}

uint32_t zul_GetExitCodeThread(ZulThreadHandle thread) {
    if (!thread) return ZUL_THREAD_STILL_ACTIVE;
    std::lock_guard<std::mutex> lock(thread->mutex);
    return thread->exitCode;
}

uint32_t zul_GetThreadId(ZulThreadHandle thread) {
    if (!thread) return 0;
    std::lock_guard<std::mutex> lock(thread->mutex);
    return static_cast<uint32_t>(thread->tid);
}

void zul_CloseThreadHandle(ZulThreadHandle thread) {
    if (!thread) return;
    std::shared_ptr<CZulThread> keep;
    {
        std::lock_guard<std::mutex> lock(thread->mutex);
        // A suspended thread nobody can resume any more would never end.
        thread->suspended = false;
        thread->changed.notify_all();
        keep = std::move(thread->self);
    }
}

std::vector<zul_text::CZulString> zul_GetRunningThreadNames() {
    std::vector<zul_text::CZulString> names;
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    for (const auto& t : RunningThreads()) {
        std::lock_guard<std::mutex> tl(t->mutex);
        if (!t->finished) names.push_back(t->name);
    }
    return names;
}
