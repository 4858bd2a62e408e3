#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/VlxMainApp.h"
#include "corekit/zul_edition.h"
#include "win32ce/wce_api.h"
#include "zultest/zultest.h"

extern char** environ;

namespace {

pid_t Start() { return zultest::SpawnFromBin("fieldhost"); }

// Whether a running copy holds the lock: the event is then reset.
bool LockHeld() {
    HANDLE e = CreateEvent(nullptr, TRUE, TRUE, kSingleInstanceEventName);
    const bool held = WaitForSingleObject(e, 0) != WAIT_OBJECT_0;
    CloseHandle(e);
    return held;
}

bool WaitFor(const std::function<bool()>& done, int seconds) { return zultest::WaitUntil(done, seconds); }
int WaitExit(pid_t pid, int seconds) { return zultest::WaitChildExit(pid, seconds); }

TEST(SingleInstance, SecondCopyEndsAndTheLockDiesWithItsHolder) {
    ASSERT_FALSE(LockHeld());
    const pid_t first = Start();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitFor(LockHeld, 20)) << "the first copy never took the lock";
    const pid_t second = Start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second, 20), 0);
    // The first copy runs on.
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
    kill(first, SIGKILL);
    EXPECT_EQ(WaitExit(first, 20), 128 + SIGKILL);
    // A copy that died leaves no lock behind.
    EXPECT_FALSE(LockHeld());
    const pid_t third = Start();
    ASSERT_TRUE(WaitFor(LockHeld, 20)) << "a new copy could not start after the holder died";
    kill(third, SIGKILL);
    WaitExit(third, 20);
}

TEST(SingleInstance, SecondCopyTellsTheStatusAlarmServerOfAnotherProgramAndEnds) {
    ASSERT_FALSE(LockHeld());
    const pid_t first = Start();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitFor(LockHeld, 20)) << "the first copy never took the lock";
    // Another program of the device owns the server window; it ends with the wParam of
    // 0xA347 when that reaches it, with 99 when nothing came.
    const pid_t server = zultest::SpawnFromBin("wce_window_helper", {"StatusAlarmServer", "WCE_StatusAlarmServer"});
    ASSERT_GT(server, 0);
    ASSERT_TRUE(WaitFor([] { return FindStatusAlarmServerWindow() != nullptr; }, 20));
    const pid_t second = Start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second, 20), 0);
    EXPECT_EQ(WaitExit(server, 20), 0);
    // The first copy runs on.
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
    kill(first, SIGKILL);
    EXPECT_EQ(WaitExit(first, 20), 128 + SIGKILL);
}

TEST(SingleInstance, FailedStartEndsWithNonZeroCode) {
    // Without its data files the program cannot start; the launcher must see that.
    const std::string path = (zultest::BinDir() / "fieldhost").string();
    const std::string copy = (std::filesystem::temp_directory_path() / ("fh-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(path, copy + "/fieldhost", std::filesystem::copy_options::overwrite_existing);
    for (auto& f : std::filesystem::directory_iterator(zultest::BinDir()))
        if (f.path().extension() == ".so" && f.path().filename().string().rfind("fieldhostres", 0) != 0)
            std::filesystem::copy_file(f.path(), copy + "/" + f.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    const std::string exe = copy + "/fieldhost";
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
    EXPECT_EQ(WaitExit(pid, 20), 1);
    std::filesystem::remove_all(copy);
}

} // namespace
