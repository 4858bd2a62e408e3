// VELTRA_VX: refuses a second copy, checks the controller once, shows the splash, starts
// fieldhost with "/DREVIK_LOADER" and its own arguments, waits for it and offers a restart
// after an abnormal end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"
#include "mfcce/mfc_app.h"

// What the launcher asks of the controller and the process system. The Linux machine has
// no memory division, scroll-bar registry or device reset: those report "not offered",
// and a reset is only recorded. Tests put a scripted controller in its place.
class CLauncherPlatform {
public:
    virtual ~CLauncherPlatform() = default;
    // Storage pages, program pages and page size; false when not offered.
    virtual bool GetMemoryDivision(uint32_t& storagePages, uint32_t& programPages, uint32_t& pageSize);
    // 0 done, 1 reboot needed, 2 reboot pending, 3 failed; -1 not offered.
    virtual int SetMemoryDivision(uint32_t storagePages);
    // Recorded (count and log line); a PC is never reset by the launcher.
    virtual void ResetDevice();
    // Creation time of a device file in seconds since 1970; false when it cannot be read.
    virtual bool GetFileCreationTime(const zul_text::CZulString& devicePath, int64_t& seconds);
    // Major and minor version of the controller's operating system; false when unknown.
    virtual bool GetOsVersion(int& major, int& minor);
    // Registry of the controller (HKEY_LOCAL_MACHINE); false when the key or value is missing.
    virtual bool ReadRegistryDword(const wchar_t* key, const wchar_t* name, uint32_t& value);
    virtual bool WriteRegistryDword(const wchar_t* key, const wchar_t* name, uint32_t value);
    virtual bool ReadRegistryString(const wchar_t* key, const wchar_t* name, zul_text::CZulString& value);
    virtual void Sleep(uint32_t milliseconds);
    // The main program's run: started from an argument vector (never through a shell),
    // `onStarted` called once it runs, then waited for. False when it did not end normally
    // or could not be waited for; `started` false when it could not be started.
    // `bySignal`: a signal ended it, and `status` is the signal's number.
    virtual bool StartAndWait(const zul_text::CZulString& path, const std::vector<zul_text::CZulString>& arguments,
                              const std::function<void()>& onStarted, bool& started, int& status, bool& bySignal);
    // The message boxes of the launcher (caption "VELTRA Harbor"); the answer.
    virtual int ShowMessage(const zul_text::CZulString& text, unsigned style);

    int GetResetCount() const { return m_resets; }

private:
    int m_resets = 0;
};

constexpr unsigned kStyleError = 0x40010;
constexpr unsigned kStyleErrorOkCancel = 0x40011;
constexpr unsigned kStyleQuestion = 0x40024;
constexpr unsigned kStyleExclamation = 0x40030;
constexpr uint32_t kDeviceResetCode = 0x0101003C;
constexpr const wchar_t* kLauncherCaption = L"VELTRA Harbor";
constexpr const wchar_t* kLoaderArgument = L"/DREVIK_LOADER";

// The controller checks, once per launch.
void AdjustMemoryDivision(CLauncherPlatform& platform);
void CheckOperatingSystemDate(CLauncherPlatform& platform);
void WidenThinScrollBars(CLauncherPlatform& platform);
int GetWindowsMobileVersion(CLauncherPlatform& platform);
bool RaiseScrollBarMetric(CLauncherPlatform& platform, const wchar_t* key, const wchar_t* name);

// The text of an exit code that is reported, not restarted.
zul_text::CZulString DescribeExitCode(uint32_t code);

class CLauncherApp : public CWinApp {
public:
    // `platform` null: the Linux machine's.
    explicit CLauncherApp(CLauncherPlatform* platform = nullptr);
    ~CLauncherApp() override;

    BOOL InitInstance() override;
    bool RunMainProgram(const zul_text::CZulString& path, const std::vector<zul_text::CZulString>& arguments,
                        uint32_t& exitCode);

    bool IsSecondCopy() const { return m_secondCopy; }
    // The launcher's own arguments, handed on after "/DREVIK_LOADER".
    void SetArguments(std::vector<zul_text::CZulString> arguments) { m_arguments = std::move(arguments); }
    // The main program; "fieldhost" in the program folder unless set.
    void SetMainProgramPath(const zul_text::CZulString& path) { m_mainProgramPath = path; }
    zul_text::CZulString GetMainProgramPath() const;
    // Starts of the main program made so far.
    int GetStarts() const { return m_starts; }
    // Exit codes read, in order.
    const std::vector<uint32_t>& GetExitCodes() const { return m_exitCodes; }

private:
    // True when the launcher should start the main program again.
    bool HandleExitCode(uint32_t code);

    std::unique_ptr<CLauncherPlatform> m_ownPlatform;
    CLauncherPlatform* m_platform;
    std::unique_ptr<CEvent> m_appEvent;
    std::unique_ptr<CEvent> m_loaderEvent;
    bool m_secondCopy = false;
    zul_text::CZulString m_mainProgramFile = L"fieldhost";
    zul_text::CZulString m_mainProgramPath;
    std::vector<zul_text::CZulString> m_arguments;
    int m_starts = 0;
    std::vector<uint32_t> m_exitCodes;
};

// Lets the shared splash find the launcher's pictures and report its failed checks.
void InstallLauncherSplashHost();
