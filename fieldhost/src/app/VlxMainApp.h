// The data-exchange program's application object: one running copy, its start-up steps
// and, at exit, the undoing of exactly the steps that were completed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfcce/mfc_app.h"

class CVlxMainFrame;

constexpr UINT kMsgStartupDone = 0xA367;
constexpr UINT kMsgSecondCopy = 0xA347;
constexpr const wchar_t* kSingleInstanceEventName = L"VELTRA_HARBOR_SECOND_COPY_LOCK";
constexpr unsigned long kMinimumFreeMemory = 0x600000;

// Progress flags of the start-up, undone at exit.
enum : unsigned {
    PROGRESS_REPORT = 0x01,
    PROGRESS_UI_SETTINGS = 0x02,
    PROGRESS_TRANSLATIONS = 0x10,
    PROGRESS_STYLES = 0x20,
    PROGRESS_JOB_LISTENER = 0x40,
    PROGRESS_SHOWN = 0x80,
};

class CVlxMainApp : public CWinApp {
public:
    CVlxMainApp();
    ~CVlxMainApp() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    // The connection screens see every message first.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The About command (57664).
    void OnAppAbout();

    bool IsSecondCopy() const { return m_secondCopy; }
    unsigned GetProgress() const { return m_progress; }
    // What the exit did, in order (for the log and the tests).
    const std::vector<std::string>& GetExitSteps() const { return m_exitSteps; }
    // Why the start-up failed; empty after a good start or for a second copy.
    const std::string& GetFailure() const { return m_failure; }
    CVlxMainFrame* GetFrame() const { return m_frame; }
    // Steps the splash's progress bar had taken when the frame came up; -1 when no splash
    // was up then.
    int GetSplashStepsAtShow() const { return m_splashSteps; }

    // Free program memory as the start-up sees it; tests replace it.
    static void SetFreeMemoryOverride(long long bytes);

private:
    BOOL Fail(const char* why);

    HINSTANCE m_programResources = nullptr;
    unsigned m_progress = 0;
    std::unique_ptr<CEvent> m_instanceEvent;
    bool m_secondCopy = false;
    std::vector<std::string> m_exitSteps;
    std::string m_failure;
    CVlxMainFrame* m_frame = nullptr;
    bool m_exited = false;
    int m_splashSteps = -1;
};

// Lets the shared splash find this program's pictures, fonts and windows.
void InstallSplashHost();

// The whole life of the program: start-up, message loop, exit. The result is the process
// exit code: 0 after a normal run or for a second copy, 1 when the start-up failed, and the
// status of 0xBADE0000 (restart) when a failure escaped.
int RunVlxApp(CVlxMainApp& app);
