#include "LauncherApp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "ProgramLog.h"
#include "SplashWnd.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_trace.h"
#include "common/exit_codes.h"
#include "mfcce/mfc_dialog.h"
#include "win32ce/wce_host.h"
#include "win32ce/win32ce.h"

using zul_text::CZulString;

namespace {

constexpr UINT kMsgSecondCopy = 0xA347;
constexpr const wchar_t* kAppEventName = L"ZUL_SECOND_COPY_LOCK_";
constexpr const wchar_t* kLoaderEventName = L"ZUL_LOADER_SECOND_COPY_LOCK_";
constexpr double kStorageShareLimit = 0.2;
constexpr uint32_t kMinScrollBar = 20;
// 2013-06-01 00:00:00, taken as it stands (no time-zone shift).
constexpr int64_t kOsReferenceDate = 1370044800;

const wchar_t kMsgMemoryReset[] =
    L"Device reset is needed to guarantee correct work.  Would you like to reset right now?";
const wchar_t kMsgOldOs[] =
    L"New version of Quenby OS that improves stability is available.\nPlease contact your dealer for "
    L"details.\nThanks!";
const wchar_t kMsgScrollReset[] =
    L"A device reset is needed to improve application look and feel.\nWould you like to reset right now?\n";
const wchar_t kTerminated[] = L"VELTRA Terra was terminated.\nThe following error occurred: ";

// The display mode of the screen the window system runs on.
int LauncherDisplayMode() {
    WceDisplayProfile profile{};
    WceGetDisplayProfile(&profile);
    return profile.displayMode;
}

} // namespace

// ---- the Linux machine ----

bool CLauncherPlatform::GetMemoryDivision(uint32_t&, uint32_t&, uint32_t&) { return false; }
int CLauncherPlatform::SetMemoryDivision(uint32_t) { return -1; }

void CLauncherPlatform::ResetDevice() {
    ++m_resets;
    zul_LogW(1, L"device reset requested (0x%08X); a PC is not reset", kDeviceResetCode);
}

bool CLauncherPlatform::GetFileCreationTime(const CZulString& devicePath, int64_t& seconds) {
    std::string fs;
    if (!zul_util::MapDevicePath(devicePath, fs)) return false;
    struct statx sx {};
    if (::statx(AT_FDCWD, fs.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return false;
    // File systems without a birth time give the last change instead.
    seconds = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
    return true;
}

bool CLauncherPlatform::GetOsVersion(int&, int&) { return false; }
bool CLauncherPlatform::ReadRegistryDword(const wchar_t*, const wchar_t*, uint32_t&) { return false; }
bool CLauncherPlatform::WriteRegistryDword(const wchar_t*, const wchar_t*, uint32_t) { return false; }
bool CLauncherPlatform::ReadRegistryString(const wchar_t*, const wchar_t*, CZulString&) { return false; }

void CLauncherPlatform::Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool CLauncherPlatform::StartAndWait(const CZulString& path, const std::vector<CZulString>& arguments,
                                     const std::function<void()>& onStarted, bool& started, int& status,
                                     bool& bySignal) {
    int code = 0, signal = 0;
    zul_util::TRunOptions options;
    started = false;
    options.onStarted = [&] {
        started = true;
        if (onStarted) onStarted();
    };
    const bool ran = zul_util::RunProcess(options, path, arguments, &code, &signal);
    bySignal = signal != 0;
    status = bySignal ? signal : code;
    return ran;
}

int CLauncherPlatform::ShowMessage(const CZulString& text, unsigned style) {
    return ::MessageBox(nullptr, text.c_str(), kLauncherCaption, style);
}

// ---- controller checks ----

void AdjustMemoryDivision(CLauncherPlatform& platform) {
    uint32_t storage = 0, program = 0, pageSize = 0;
    if (!platform.GetMemoryDivision(storage, program, pageSize)) return;
    const double total = static_cast<double>(storage) + static_cast<double>(program);
    if (total <= 0 || storage / total <= kStorageShareLimit) return;
    const int result = platform.SetMemoryDivision(static_cast<uint32_t>(total * kStorageShareLimit));
    if (result != 1 && result != 2) return;
    HideSplashScreen();
    if (platform.ShowMessage(kMsgMemoryReset, kStyleQuestion) == IDYES) platform.ResetDevice();
}

void CheckOperatingSystemDate(CLauncherPlatform& platform) {
    int64_t created = 0;
    if (!platform.GetFileCreationTime(L"\\Windows\\JSHome.dll", created)) return;
    if (created < kOsReferenceDate) platform.ShowMessage(kMsgOldOs, kStyleExclamation);
}

int GetWindowsMobileVersion(CLauncherPlatform& platform) {
    int major = 0, minor = 0;
    if (!platform.GetOsVersion(major, minor) || major != 5 || minor != 2) return 0;
    CZulString aku;
    if (!platform.ReadRegistryString(L"System\\Versions", L"Aku", aku) || aku.GetLength() < 2) return 0;
    switch (aku[1]) {
    case L'1': return 61;
    case L'5': return 65;
    default: return 0;
    }
}

bool RaiseScrollBarMetric(CLauncherPlatform& platform, const wchar_t* key, const wchar_t* name) {
    uint32_t value = 0;
    if (!platform.ReadRegistryDword(key, name, value) || value >= kMinScrollBar) return false;
    return platform.WriteRegistryDword(key, name, kMinScrollBar);
}

void WidenThinScrollBars(CLauncherPlatform& platform) {
    const int version = GetWindowsMobileVersion(platform);
    if (version != 61 && version != 65) return;
    // Both metrics are always tried.
    const bool vertical = RaiseScrollBarMetric(platform, L"System\\GWE", L"cxVScr");
    const bool horizontal = RaiseScrollBarMetric(platform, L"System\\GWE", L"cyHScr");
    if ((vertical || horizontal) && platform.ShowMessage(kMsgScrollReset, kStyleQuestion) == IDYES)
        platform.ResetDevice();
}

CZulString DescribeExitCode(uint32_t code) {
    CZulString text(kTerminated);
    switch (code) {
    case 2: text += L"The application has not enough memory."; break;
    case 259: text += L"The application was not closed and still active."; break;
    default: text.AppendFormat(L"0x%08X", code);
    }
    return text;
}

// ---- the application ----

void InstallLauncherSplashHost() {
    TSplashHost host;
    host.edition = [] { return 3; };
    host.imagesFolder = [](CZulString& out) { out = GetProgramFolder() + L"/zuldata/images"; };
    host.displayMode = LauncherDisplayMode;
    host.loadPicture = SHLoadDIBitmap;
    host.noticeLine = [](CZulString& out) { out = L"VELTRA Harbor - field data exchange"; };
    host.failedCheck = [](int line, const wchar_t* what) {
        LauncherAssertFailed(".\\Splash", line, zul_text::ToUtf8(CZulString(what)).c_str());
    };
    SetSplashHost(host);
}

CLauncherApp::CLauncherApp(CLauncherPlatform* platform) : m_platform(platform) {
    if (!m_platform) {
        m_ownPlatform = std::make_unique<CLauncherPlatform>();
        m_platform = m_ownPlatform.get();
    }
    m_appEvent = std::make_unique<CEvent>(TRUE, TRUE, kAppEventName);
    m_loaderEvent = std::make_unique<CEvent>(TRUE, TRUE, kLoaderEventName);
    // The first launcher resets the loader event; every later one finds it reset.
    if (m_loaderEvent->Lock(0)) EventModify(m_loaderEvent->m_hObject, EVENT_RESET);
    else m_secondCopy = true;
    if (!m_secondCopy && !m_appEvent->Lock(0)) m_secondCopy = true;
    if (m_secondCopy) {
        if (HWND server = FindWindow(L"WCE_StatusAlarmServer", L"StatusAlarmServer"))
            ::PostMessage(server, kMsgSecondCopy, 0, 0);
    }
}

CLauncherApp::~CLauncherApp() {
    // The first launcher lets the next one run.
    if (!m_secondCopy && m_loaderEvent) EventModify(m_loaderEvent->m_hObject, EVENT_SET);
}

CZulString CLauncherApp::GetMainProgramPath() const {
    return m_mainProgramPath.IsEmpty() ? GetProgramFolder() + L"/" + m_mainProgramFile : m_mainProgramPath;
}

bool CLauncherApp::RunMainProgram(const CZulString& path, const std::vector<CZulString>& arguments,
                                  uint32_t& exitCode) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool started = false, bySignal = false;
        int status = 0;
        // The splash stays ten seconds after the start, then the wait goes on without it.
        const auto afterStart = [this] {
            ++m_starts;
            m_platform->Sleep(10000);
            HideSplashScreen();
        };
        const bool ended = m_platform->StartAndWait(path, arguments, afterStart, started, status, bySignal);
        if (!started) {
            m_platform->Sleep(1000);
            continue;
        }
        // A run that could not be waited for counts as a failed wait.
        exitCode = ended ? zul_exit::CodeFromProcessEnd(bySignal, status) : 1067;
        return true;
    }
    return false;
}

bool CLauncherApp::HandleExitCode(uint32_t code) {
    m_exitCodes.push_back(code);
    if (code == 0) return false;
    HideSplashScreen();
    if (code == zul_exit::kRestartWithSupportInfo || code == zul_exit::kRestartQuiet) {
        // Set before the question, whatever the answer.
        EventModify(m_appEvent->m_hObject, EVENT_SET);
        CZulString text(kLauncherCaption);
        text += L" will be restarted.";
        if (code == zul_exit::kRestartWithSupportInfo)
            text += L"\nPlease open About dialog and select \"Collect support info\" when application is restarted.";
        return m_platform->ShowMessage(text, kStyleErrorOkCancel) == IDOK;
    }
    m_platform->ShowMessage(DescribeExitCode(code), kStyleError);
    return false;
}

BOOL CLauncherApp::InitInstance() {
    if (m_secondCopy) return FALSE;
    AdjustMemoryDivision(*m_platform);
    CheckOperatingSystemDate(*m_platform);
    WidenThinScrollBars(*m_platform);
    for (;;) {
        ShowSplashScreen(false);
        const CZulString path = GetMainProgramPath();
        if (!zul_util::IsFileExists(path)) {
            HideSplashScreen();
            CZulString text;
            text.Format(L"Can't find %ls", path.c_str());
            m_platform->ShowMessage(text, kStyleError);
            return FALSE;
        }
        std::vector<CZulString> arguments{kLoaderArgument};
        arguments.insert(arguments.end(), m_arguments.begin(), m_arguments.end());
        uint32_t exitCode = 0;
        const bool ran = RunMainProgram(path, arguments, exitCode);
        if (!ran) {
            HideSplashScreen();
            std::string fs;
            int error = 0;
            if (zul_util::MapDevicePath(path, fs) && ::access(fs.c_str(), X_OK) != 0) error = errno;
            CZulString text(
                L"Cannot load VELTRA Terra.\nPlease try to reboot or re-install the application.\n"
                L"The following error occurred: ");
            if (error == 0) text += L"unknown error";
            else text += zul_text::FromUtf8(std::strerror(error));
            m_platform->ShowMessage(text, kStyleError);
            return FALSE;
        }
        if (!HandleExitCode(exitCode)) break;
    }
    HideSplashScreen();
    return FALSE;
}
