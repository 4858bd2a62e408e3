// Kernel objects: events, mutexes, semaphores, threads, waits, and resource libraries
// opened as data files.
#include "wce_test_support.h"

#include <filesystem>

#include "baseutil/zul_paths.h"
#include "zultest/zultest.h"

using namespace wcetest;

namespace {

class Kernel : public WceTest {};

TEST_F(Kernel, EventsManualAutoNamedAndModified) {
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0); // stays signalled
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT)); // taken by the first wait
    // Named: a second creation opens the same event, as the single-copy check relies on.
    HANDLE first = CreateEvent(nullptr, TRUE, TRUE, L"VELTRA_TEST_SECOND_COPY_LOCK");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(EventModify(first, EVENT_RESET));
    HANDLE second = CreateEvent(nullptr, TRUE, TRUE, L"VELTRA_TEST_SECOND_COPY_LOCK");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_NE(second, first);
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT)); // initial state ignored
    EventModify(second, EVENT_SET);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(EventModify(first, 99));
    // A name in use by another kind of object gives nothing.
    EXPECT_EQ(CreateMutex(nullptr, FALSE, L"VELTRA_TEST_SECOND_COPY_LOCK"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // When the last handle closes the name is free again.
    CloseHandle(first);
    CloseHandle(second);
    HANDLE fresh = CreateEvent(nullptr, TRUE, FALSE, L"VELTRA_TEST_SECOND_COPY_LOCK");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFFFFF1))));
    for (HANDLE h : {manual, automatic, fresh}) EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(manual)); // closed handles stay invalid
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
}

struct MutexUse {
    HANDLE mutex = nullptr;
    HANDLE taken = nullptr;
    HANDLE leave = nullptr;
};

DWORD WINAPI TakeAndLeave(LPVOID p) {
    auto* u = static_cast<MutexUse*>(p);
    DWORD r = WaitForSingleObject(u->mutex, 5000);
    SetEvent(u->taken);
    WaitForSingleObject(u->leave, 5000);
    return r; // ends holding the mutex
}

TEST_F(Kernel, MutexOwnershipRecursionAndAbandonment) {
    MutexUse u;
    u.mutex = CreateMutex(nullptr, TRUE, nullptr);
    u.taken = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    u.leave = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(u.mutex, 0), WAIT_OBJECT_0); // the owner may take it again
    HANDLE t = CreateThread(nullptr, 0, TakeAndLeave, &u, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(u.taken, 50), static_cast<DWORD>(WAIT_TIMEOUT)); // still ours
    EXPECT_TRUE(ReleaseMutex(u.mutex));
    EXPECT_EQ(WaitForSingleObject(u.taken, 50), static_cast<DWORD>(WAIT_TIMEOUT)); // one release is not enough
    EXPECT_TRUE(ReleaseMutex(u.mutex));
    ASSERT_TRUE(WaitBounded(u.taken));
    EXPECT_FALSE(ReleaseMutex(u.mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    SetEvent(u.leave);
    ASSERT_TRUE(WaitBounded(t));
    EXPECT_EQ(WaitForSingleObject(u.mutex, 1000), static_cast<DWORD>(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(u.mutex));
    EXPECT_EQ(WaitForSingleObject(u.mutex, 0), WAIT_OBJECT_0);
    ReleaseMutex(u.mutex);
    for (HANDLE h : {u.mutex, u.taken, u.leave, t}) CloseHandle(h);
}

TEST_F(Kernel, SemaphoresAndWaitingForAnyOfSeveral) {
    HANDLE sem = CreateSemaphore(nullptr, 1, 2, nullptr);
    HANDLE ev = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE both[2] = {ev, sem};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), static_cast<DWORD>(WAIT_TIMEOUT));
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(sem, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(sem, 1, nullptr)); // above the maximum
    SetEvent(ev);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0); // the lowest index wins
    EXPECT_EQ(CreateSemaphore(nullptr, 3, 2, nullptr), nullptr);
    CloseHandle(sem);
    CloseHandle(ev);
}

DWORD WINAPI Report(LPVOID p) {
    static_cast<std::atomic<int>*>(p)->fetch_add(1);
    return 1234;
}

TEST_F(Kernel, ThreadsStartSuspendedAndReportTheirExitCode) {
    std::atomic<int> ran{0};
    DWORD tid = 0;
    HANDLE t = CreateThread(nullptr, 0, Report, &ran, CREATE_SUSPENDED, &tid);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(tid, 0u);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_EQ(WaitForSingleObject(t, 30), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ran.load(), 0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(ResumeThread(t), 1u);
    ASSERT_TRUE(WaitBounded(t));
    EXPECT_EQ(ran.load(), 1);
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 1234u);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0); // a thread handle stays signalled
    CloseHandle(t);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST_F(Kernel, ResourceLibrariesOpenAsDataFilesByNameWithoutCase) {
    auto dir = zultest::FreshDir("reslib");
    zultest::WriteFileBytes(dir / "KernTestRes.DLL", std::string("RESOURCE-BYTES\0\x01", 16));
    zultest::WriteFileBytes(dir / "optionsres.so", "OPTIONS");
    ASSERT_TRUE(WceAddModuleFolder(dir.wstring().c_str()));
    HMODULE a = LoadLibraryEx(L"kerntestres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(a, nullptr);
    size_t size = 0;
    const unsigned char* bytes = WceGetDataModuleBytes(a, &size);
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 14), "RESOURCE-BYTES");
    EXPECT_EQ(LoadLibraryEx(L"KERNTESTRES.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), a); // same library, counted
    wchar_t path[512];
    ASSERT_GT(GetModuleFileName(a, path, 512), 0u);
    EXPECT_EQ(std::filesystem::path(path).filename(), "KernTestRes.DLL");
    EXPECT_EQ(GetModuleHandle(L"kerntestres.dll"), a);
    // A device path lives under the device root, matched without case.
    std::filesystem::path device(zul_util::GetDeviceRoot().str());
    std::filesystem::create_directories(device / "Windows");
    zultest::WriteFileBytes(device / "Windows" / "Beep.DLL", "TONE");
    HMODULE beep = LoadLibraryEx(L"\\Windows\\beep.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(WceGetDataModuleBytes(beep, &size)[0], 'T');
    EXPECT_EQ(LoadLibraryEx(L"\\Windows\\kerntestres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE),
              nullptr); // a path is not searched
    EXPECT_TRUE(FreeLibrary(beep));
    // The device name of a library finds its Linux file.
    HMODULE b = LoadLibraryEx(L"OptionsRes.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(b, nullptr);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryEx(L"missingres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_FALSE(FreeLibrary(a)); // freed as often as loaded
    EXPECT_EQ(WceGetDataModuleBytes(a, &size), nullptr);
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_GT(GetModuleFileName(nullptr, path, 512), 0u); // the program itself
    WceClearModuleFolders();
    EXPECT_EQ(LoadLibraryEx(L"kerntestres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
}

TEST_F(Kernel, CriticalSectionsAndInterlockedCounters) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    LONG counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 1000; ++k) {
                EnterCriticalSection(&cs);
                EnterCriticalSection(&cs); // recursive
                InterlockedIncrement(&counter);
                LeaveCriticalSection(&cs);
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 4000);
    EXPECT_EQ(InterlockedCompareExchange(&counter, 5, 4000), 4000);
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(InterlockedExchange(&counter, 9), 5);
    DeleteCriticalSection(&cs);
    EXPECT_EQ(MulDiv(137, 14, 8), 240);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3); // halves round away from zero
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

} // namespace

#include "baseutil/zul_process.h"

namespace {

// Runs the helper process on the same device (it inherits the device root) and gives its code.
int Helper(const wchar_t* name, const wchar_t* action = nullptr) {
    zul_util::TRunOptions options;
    options.timeoutMs = 10000;
    std::vector<zul_text::CZulString> args{name};
    if (action) args.emplace_back(action);
    int code = -100;
    if (!zul_util::RunProcess(options, L"wce_named_helper", args, &code)) {
        ADD_FAILURE() << "helper did not run to its end, code " << code;
        return -1;
    }
    return code;
}

TEST_F(Kernel, NamedEventsAreSharedWithOtherProcessesOfTheDevice) {
    const wchar_t* name = L"VELTRA_HARBOR_SECOND_COPY_LOCK";
    // Nobody holds it: the helper makes it afresh, signalled.
    EXPECT_EQ(Helper(name), 2);
    // The first copy opens it and resets it, as the single-copy check does.
    HANDLE first = CreateEvent(nullptr, TRUE, TRUE, name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EventModify(first, EVENT_RESET);
    // A second program finds it, not signalled.
    EXPECT_EQ(Helper(name), 1);
    // Signalled from the other process, seen here by a waiting thread.
    EXPECT_EQ(Helper(name, L"set"), 1);
    EXPECT_EQ(WaitForSingleObject(first, 2000), WAIT_OBJECT_0);
    EXPECT_EQ(Helper(name, L"reset"), 3);
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Once the last holder closed it, the next program starts afresh.
    CloseHandle(first);
    EXPECT_EQ(Helper(name), 2);
    // Unnamed events stay in this process.
    HANDLE local = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(Helper(L"some other name"), 2);
    CloseHandle(local);
}

} // namespace
