// Processes, named threads, free memory and the message service of the base utilities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "baseutil/zul_string.h"

namespace zul_util {

using zul_text::CZulString;

// ---- Processes ----
// Programs are started with an argument vector (posix_spawn), never through a shell: each
// argument reaches the program exactly as given. A program named without a folder is taken
// from the program folder; a device path ("\Windows\x.exe") is mapped like any other path.

constexpr uint32_t ZUL_WAIT_FOREVER = 0xFFFFFFFFu;

struct TRunOptions {
    bool wait = true;                      // return only after the program ended
    uint32_t timeoutMs = ZUL_WAIT_FOREVER; // with wait: stop waiting (and end the program) after this
    CZulString workingDir;                 // empty: the caller's working folder
    std::function<void()> onStarted;       // runs once the program has started, before the wait
};

// Exit code of a program that could not be started, or that did not end in time.
constexpr int ZUL_PROCESS_NOT_STARTED = -1;
constexpr int ZUL_PROCESS_TIMED_OUT = -2;

// Starts the program and waits for it; its exit code (128 + signal number when a signal
// ended it), or ZUL_PROCESS_NOT_STARTED with one log line.
int LaunchProcess(const CZulString& program, const std::vector<CZulString>& arguments);
// The same with one command line in the device's form: split by SplitCommandLine.
int LaunchProcess(const CZulString& program, const CZulString& commandLine);

// True when the program ran: started, and with wait ended within the timeout (otherwise it
// is killed and the result is false). `exitCode` receives the code when it is known;
// `endSignal` the number of the signal that ended the program, 0 when it exited.
bool RunProcess(const TRunOptions& options, const CZulString& program, const std::vector<CZulString>& arguments,
                int* exitCode = nullptr, int* endSignal = nullptr);
bool RunProcess(const TRunOptions& options, const CZulString& program, const CZulString& commandLine,
                int* exitCode = nullptr);

// Splits a device command line into arguments: blanks separate, double quotes group (a quote
// inside a word does too: "a b"/ is one argument a b/), 2n backslashes before a quote give n
// backslashes and a grouping quote, 2n+1 give n and a literal quote; other backslashes stay.
std::vector<CZulString> SplitCommandLine(const CZulString& commandLine);

// ---- Memory ----
// Bytes the program can still allocate: the system's available memory, bounded by the
// memory limit of the program's control group when there is one.
uint64_t GetFreeMemory();
// Whether `bytes` can be allocated and still leave a reserve of 4 MiB.
bool CheckFreeMemory(uint64_t bytes);

// ---- Message service ----
// Answers, as the device's message boxes give them.
constexpr int ZUL_IDOK = 1;
constexpr int ZUL_IDCANCEL = 2;
constexpr int ZUL_IDYES = 6;
constexpr int ZUL_IDNO = 7;
constexpr int ZUL_IDYESTOALL = 24;
constexpr int ZUL_IDNOTOALL = 25;
// Ask flags: bit 0 offers "Yes to All" and "No to All"; bits 16-17 pick the default button.
constexpr unsigned ZUL_ASK_ALL_BUTTONS = 0x1;

// The four operations, in slot order. The user-interface library installs its boxes; until
// it does, the headless service answers (see SetMessageAnswerProvider).
class IZulMessageService {
public:
    virtual ~IZulMessageService() = default;
    virtual int Error(const wchar_t* text) = 0;
    virtual int Ask(const wchar_t* text, unsigned flags = 0) = 0;
    virtual int Inform(const wchar_t* text) = 0;
    virtual int Warn(const wchar_t* text) = 0;
};

// The service in force; never null.
IZulMessageService* GetMessageService();
// Installs a service (null puts the headless one back) and returns the one it replaces
// (null when that was the headless one).
IZulMessageService* SetMessageService(IZulMessageService* service);
// Installs a service for the calling thread only, ahead of the process's one (null removes
// it), and returns the thread's previous one. A worker that must answer its own questions
// uses this, so that questions on other threads still reach the user.
IZulMessageService* SetThreadMessageService(IZulMessageService* service);

// The headless service writes each message as a log line ("Message (error): text") and
// answers through the provider: error, inform and warn with ZUL_IDOK, ask with ZUL_IDNO when
// no provider is set, so that nothing is overwritten or deleted unasked.
enum class EMessageKind { Error, Ask, Inform, Warn };
using MessageAnswerProvider = std::function<int(EMessageKind kind, const wchar_t* text, unsigned flags)>;
void SetMessageAnswerProvider(MessageAnswerProvider provider);

} // namespace zul_util

// ---- Named threads ----
// Threads made through zul_CreateThread are tracked by name until they end.

struct CZulThread;
using ZulThreadHandle = CZulThread*;
using ZulThreadProc = uint32_t (*)(void* argument);

constexpr uint32_t ZUL_CREATE_SUSPENDED = 0x4;
constexpr uint32_t ZUL_STACK_SIZE_IS_A_RESERVATION = 0x10000;
constexpr uint32_t ZUL_THREAD_STILL_ACTIVE = 259;

// Starts `proc(argument)` on a new thread named `threadName` (the source name and line say
// who made it). Flag ZUL_CREATE_SUSPENDED: the thread waits for zul_ResumeThread. A stack
// size of 0 takes the default. Null, with a trace line, when the thread cannot be made.
// The handle stays valid until zul_CloseThreadHandle, also after the thread ended.
ZulThreadHandle zul_CreateThread(const char* sourceName, int line, const wchar_t* threadName, ZulThreadProc proc,
                                 void* argument, uint32_t flags = 0, size_t stackSize = 0,
                                 uint32_t* threadId = nullptr);
ZulThreadHandle zul_CreateThread(const char* sourceName, int line, const char* threadName, ZulThreadProc proc,
                                 void* argument, uint32_t flags = 0, size_t stackSize = 0,
                                 uint32_t* threadId = nullptr);
// Lets a suspended thread run; false when it was not suspended.
bool zul_ResumeThread(ZulThreadHandle thread);
// Priority on the device's scale 0 (time-critical) .. 3 (normal) .. 7 (idle); applied to the
// thread as its scheduling niceness. False when the system refuses it.
bool zul_SetThreadPriority(ZulThreadHandle thread, int priority);
int zul_GetThreadPriority(ZulThreadHandle thread);
// True when the thread has ended within the timeout (ZUL_WAIT_FOREVER: no limit).
bool zul_WaitForThread(ZulThreadHandle thread, uint32_t timeoutMs);
// The procedure's result, or ZUL_THREAD_STILL_ACTIVE while it runs.
uint32_t zul_GetExitCodeThread(ZulThreadHandle thread);
uint32_t zul_GetThreadId(ZulThreadHandle thread);
// Gives the handle back; a thread still running goes on and cleans up after itself. A
// thread still suspended is let run first.
void zul_CloseThreadHandle(ZulThreadHandle thread);
// Names of the tracked threads that are running now.
std::vector<zul_text::CZulString> zul_GetRunningThreadNames();
