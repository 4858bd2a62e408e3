#include "zultest/zultest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <chrono>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace zultest {

namespace {
fs::path MakeProcessRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zultest-XXXXXX";
    std::string buf = templ;
    if (!mkdtemp(buf.data())) {
        std::abort();
    }
    return fs::path(buf);
}
} // namespace

const fs::path& ProcessRoot() {
    static const fs::path root = MakeProcessRoot();
    return root;
}

fs::path FreshDir(const std::string& hint) {
    static std::atomic<int> counter{0};
    std::string name = hint;
    if (name.empty()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        name = info ? std::string(info->test_suite_name()) + "." + info->name() : "dir";
    }
    for (char& c : name) {
        if (c == '/' || c == ' ') c = '_';
    }
    fs::path p = ProcessRoot() / (name + "-" + std::to_string(counter++));
    fs::create_directories(p);
    return p;
}

fs::path BinDir() {
    if (const char* b = std::getenv("ZUL_BIN_DIR")) return fs::path(b);
    return fs::read_symlink("/proc/self/exe").parent_path();
}

fs::path SourceDir() {
    if (const char* s = std::getenv("ZUL_SOURCE_DIR")) return fs::path(s);
    return fs::path(ZULTEST_SOURCE_DIR);
}

void PointBaseFoldersAt(const fs::path& root) {
    const std::pair<const char*, const char*> vars[] = {
        {"ZUL_DOCUMENTS_DIR", "documents"},
        {"ZUL_PROGRAM_DATA_DIR", "programdata"},
        {"ZUL_DEFAULT_FILES_DIR", "defaultfiles"},
        {"ZUL_DEVICE_ROOT", "device"},
    };
    for (const auto& [var, sub] : vars) {
        fs::path p = root / sub;
        fs::create_directories(p);
        setenv(var, p.c_str(), 1);
    }
}

std::string ReadFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& p, const std::string& bytes) {
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool WaitUntil(const std::function<bool()>& done, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

pid_t SpawnFromBin(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string path = (BinDir() / program).string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int WaitChildExit(pid_t pid, int seconds) {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace zultest
