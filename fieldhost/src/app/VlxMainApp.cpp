#include "app/VlxMainApp.h"

#include <sys/sysinfo.h>

#include <exception>

#include "DrevikMenu/XmlMenu.h"
#include "MenuSel/MenuRules.h"
#include "SplashWnd.h"
#include "app/CommScreens.h"
#include "app/VlxMainFrame.h"
#include "common/exit_codes.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "communication/communication.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"
#include "corekit/zul_product.h"
#include "baseutil/zul_format.h"
#include "corekit/zul_settings_store.h"
#include "corekit/zul_settings_values.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "uikit/dlgdef.h"
#include "uikit/menuwnd.h"
#include "uikit/msgbox.h"
#include "uikit/resslots.h"
#include "uikit/keyboard.h"
#include "uikit/uisettings.h"
#include "uikit/wndfuncs.h"
#include "uikit/zulcolors.h"

using zul_text::CZulString;

namespace {
long long g_freeMemoryOverride = -1;

long long FreeMemory() {
    if (g_freeMemoryOverride >= 0) return g_freeMemoryOverride;
    struct sysinfo si {};
    if (sysinfo(&si) != 0) return static_cast<long long>(kMinimumFreeMemory);
    return static_cast<long long>(si.freeram) * si.mem_unit;
}

void Warn(const wchar_t* text, UINT type) {
    CZulString caption;
    GetProductFullName(caption);
    ShowMessageBox(nullptr, zul_text::Translate(text).c_str(), caption.c_str(), type, MsgBoxOptions());
}

bool CheckRequiredPath(const CZulString& path) {
    if (zul_util::IsDirectory(path) || zul_util::FileExists(path)) return true;
    zul_AssertFailed(".\\apputils", 745, L"required path missing");
    zul_LogW(0, L"required path missing: %s", path.c_str());
    CZulString product, text, caption;
    GetProductFullName(product);
    zul_text::TranslateFormat3(text, L"Path not found:\n{1}\n\nPlease reinstall {2}", path.c_str(), product.c_str(),
                               L"");
    zul_text::TranslateFormat3(caption, L"Error starting {1}", product.c_str(), L"", L"");
    ShowMessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR, MsgBoxOptions());
    return false;
}

bool CheckRequiredPaths() {
    CZulString antenna, devices, styles;
    GetAntennaDbPath(antenna);
    GetCustomDevicesFolder(devices);
    GetNewStylesSqlPath(styles);
    return CheckRequiredPath(antenna) && CheckRequiredPath(devices) && CheckRequiredPath(styles) &&
           CheckRequiredPath(GetDefaultMenuPath());
}

// Connection values handed to the device library at start and taken back at exit.
struct ConnectionSetting {
    int id;
    int selector;
    bool second;
};
const ConnectionSetting kConnections[] = {{2005, zul_comm::kReceiver, false},
                                          {2006, zul_comm::kTotalStation, false},
                                          {2029, zul_comm::kReceiver, true},
                                          {2030, zul_comm::kTotalStation, true}};

void RestoreUiSettings() {
    LoadUiSettings();
    ISettingsStore* store = GetSettingsStore();
    if (!store) return;
    for (const ConnectionSetting& c : kConnections) {
        int v = 0;
        store->GetInt(c.id, &v);
        zul_comm::SetStoredConnection(c.selector, c.second, v);
    }
    int scheme = 0;
    if (GetProductEdition() != 5 && store->GetInt(2026, &scheme)) SetColorScheme(scheme);
}

void SaveAppUiSettings() {
    ::SaveUiSettings(false);
    ISettingsStore* store = GetSettingsStore();
    if (!store) return;
    store->SetInt(2024, IsAutoKeyboardEnabled() ? 1 : 0, true);
    store->SetInt(2025, IsQwertyKeyboard() ? 1 : 0, true);
    store->SetInt(2028, GetPortLogging() ? 1 : 0, true);
    store->SetInt(2026, GetColorScheme(), true);
    for (const ConnectionSetting& c : kConnections)
        store->SetInt(c.id, zul_comm::GetLastConnection(c.selector, c.second), false);
    store->Flush();
}

void LogSystemReport() {
    CZulString product, version, date;
    GetProductVersion(&product, &version, &date, nullptr);
    zul_LogLineW(L"Software: %s %s %s", product.c_str(), version.c_str(), date.c_str());
    zul_LogLine("Free Memory: %lld bytes", FreeMemory());
}

void RenameOldDefaultJob() {
    CZulString data, jobs;
    GetProgramDataFolder(data);
    const CZulString marker = data + L"/instFl.txt";
    if (!zul_util::FileExists(marker)) return;
    GetJobsFolder(jobs);
    const CZulString job = jobs + L"/Default.vqr";
    if (zul_util::FileExists(job)) {
        int n = 0;
        CZulString target;
        do target = zul_text::FormatString(L"%s/Default%d%s", jobs.c_str(), n++, L".vqr");
        while (zul_util::FileExists(target));
        if (std::rename(zul_text::ToUtf8(job).c_str(), zul_text::ToUtf8(target).c_str()) != 0)
            zul_LogW(1, L"default job %s cannot be renamed", job.c_str());
        const CZulString folder = jobs + L"/Default";
        if (zul_util::IsDirectory(folder))
            std::rename(zul_text::ToUtf8(folder).c_str(),
                        zul_text::ToUtf8(target.Left(target.GetLength() - 4)).c_str());
    }
    zul_util::DeleteFile(marker);
}

} // namespace

void InstallSplashHost() {
    TSplashHost host;
    host.edition = GetProductEdition;
    host.imagesFolder = [](CZulString& out) { GetProgramImagesFolder(out); };
    host.displayMode = GetDisplayMode;
    host.loadPicture = LoadImageFile;
    host.noticeLine = [](CZulString& out) { GetNoticeLine(out); };
    host.failedCheck = [](int line, const wchar_t* what) { zul_AssertFailed(".\\Splash", line, what); };
    host.pushTopLevel = PushActiveWindow;
    host.removeTopLevel = RemoveActiveWindow;
    SetSplashHost(host);
}

namespace {

void StepProgress() {
    if (IsSplashProgressRequested()) StepSplashProgress();
}

void CreateDataFolders() {
    CZulString path, geoMarker;
    using Getter = CZulString& (*)(CZulString&);
    for (Getter folder : {GetProgramDataFolder, GetDocumentsFolder, GetDataGeoFolder, GetJobsFolder, GetIEFilesFolder,
                          GetLanguageFolder, GetGeoidsFolder, GetImagingImportFolder, GetMapCacheFolder,
                          GetImagesFolder, GetCameraFolder}) {
        folder(path);
        // A geo folder that already holds its marker file is left as it is.
        if (folder == GetDataGeoFolder && zul_util::FileExists(GetGeoMarkerIniPath(geoMarker))) continue;
        if (!zul_util::IsDirectory(path) && !zul_util::CreateDirectory(path))
            zul_LogW(2, L"folder %s cannot be made", path.c_str());
    }
}

void RemoveObsoleteProjectionFile() {
    CZulString geo;
    const CZulString file = GetInstallGeoFolder(geo) + L"projections/Australia_NZ.xml";
    if (zul_util::FileExists(file) && !zul_util::DeleteFile(file)) zul_LogW(2, L"%s cannot be deleted", file.c_str());
}

void RestoreDefaultCodeLibrary() {
    CZulString data, name;
    GetInstallDataFolder(data);
    GetDefaultCodeLibraryFileName(name);
    const CZulString target = data + L"/" + name;
    const CZulString source = target + L".orig";
    if (!zul_util::FileExists(target) && zul_util::FileExists(source) && !zul_util::CopyFile(source, target, false))
        zul_LogW(2, L"*** error in %s, line %d: %s cannot be restored", L".\\apputils", 738, target.c_str());
}

// The language file named in "lng.ini"; a name is a file of the language folder, nothing else.
bool LoadTranslationTable() {
    CZulString name, folder;
    GetLanguageName(name);
    if (name.IsEmpty()) return false;
    if (name.str().find_first_of(L"/\\") != std::wstring::npos || name == L"." || name == L"..") {
        zul_LogW(1, L"language file name %s is not a plain file name", name.c_str());
        return false;
    }
    const CZulString path = GetLanguageFolder(folder) + L"/" + name;
    if (!zul_text::LoadTranslations(path.c_str())) {
        zul_LogW(1, L"translations %s cannot be read", path.c_str());
        return false;
    }
    return true;
}

void FreeSlot(int slot) {
    HINSTANCE lib = GetResourceSlotHandle(slot);
    if (!lib) return;
    HINSTANCE old = AfxGetResourceHandle();
    AfxSetResourceHandle(lib);
    FreeResourceLibrary();
    AfxSetResourceHandle(old == lib ? nullptr : old);
    SetResourceSlotHandle(slot, nullptr);
}
} // namespace

void CVlxMainApp::SetFreeMemoryOverride(long long bytes) { g_freeMemoryOverride = bytes; }

CVlxMainApp::CVlxMainApp() {
    m_instanceEvent = std::make_unique<CEvent>(TRUE, TRUE, kSingleInstanceEventName);
    SetProductEdition(3, nullptr);
    // The first copy resets the event; every later copy finds it reset.
    if (m_instanceEvent->Lock(0)) {
        m_secondCopy = false;
        EventModify(m_instanceEvent->m_hObject, EVENT_RESET);
    } else {
        m_secondCopy = true;
    }
    if (!m_secondCopy && FreeMemory() < static_cast<long long>(kMinimumFreeMemory)) {
        Warn(L"Not enough memory. Please check memory settings in Control Panel / System", MB_ICONWARNING);
        m_secondCopy = true;
    }
}

CVlxMainApp::~CVlxMainApp() = default;

BOOL CVlxMainApp::Fail(const char* why) {
    HideSplashScreen();
    m_failure = why;
    zul_Log(0, "start-up failed: %s", why);
    return FALSE;
}

BOOL CVlxMainApp::InitInstance() {
    InstallSplashHost();
    ShowSplashScreen(true);
    if (IsSplashProgressRequested()) SetSplashProgressRange(4);
    m_programResources = AfxGetResourceHandle();
    if (!LoadResourceLibrary(L"fieldhostres.dll")) return Fail("the resource library fieldhostres cannot be loaded");
    SetResourceSlotHandle(7, AfxGetResourceHandle());
    if (!LoadResourceLibrary(L"optionsres.dll")) return Fail("the resource library optionsres cannot be loaded");
    SetResourceSlotHandle(5, AfxGetResourceHandle());
    // Back to the program's own library for the screens.
    AfxSetResourceHandle(GetResourceSlotHandle(7));
    if (m_secondCopy) {
        if (HWND server = FindStatusAlarmServerWindow()) ::PostMessage(server, kMsgSecondCopy, 0, 0);
        HideSplashScreen();
        return FALSE;
    }
    if (!CheckRequiredPaths()) return Fail("a required data path is missing");
    RestoreUiSettings();
    m_progress |= PROGRESS_UI_SETTINGS;
    StepProgress();
    LogSystemReport();
    RenameOldDefaultJob();
    m_progress |= PROGRESS_REPORT;
    ZUL_SUBSYSTEM_MISSING("file associations, Start-menu shortcut and run-time copies", ".\\apputils");
    RestoreDefaultCodeLibrary();
    CreateDataFolders();
    RemoveObsoleteProjectionFile();
    m_frame = new CVlxMainFrame();
    m_pMainWnd = m_frame;
    LoadTranslationTable();
    m_progress |= PROGRESS_TRANSLATIONS;
    StepProgress();
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    m_progress |= PROGRESS_STYLES;
    if (!styles || !styles->isOpen) {
        Warn(L"Could not create Styles database.", MB_ICONWARNING);
        delete m_frame;
        m_frame = nullptr;
        m_pMainWnd = nullptr;
        return Fail("the styles database is not open");
    }
    StepProgress();
    ZUL_SUBSYSTEM_MISSING("job-change listener", ".\\vlxMain");
    m_progress |= PROGRESS_JOB_LISTENER;
    StepProgress();
    SIZE size{};
    GetDisplaySize(size);
    if (!m_frame->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, RECT{0, 0, size.cx, size.cy})) {
        Warn(L"Failed to load main window", MB_ICONERROR);
        m_pMainWnd = nullptr;
        delete m_frame;
        m_frame = nullptr;
        return Fail("the main window cannot be made");
    }
    m_frame->ShowWindow(SW_SHOW);
    m_frame->UpdateWindow();
    if (CSplashWnd* splash = CSplashWnd::GetCurrent()) {
        m_splashSteps = 0;
        if (CProgressCtrl* bar = splash->GetProgressBar()) m_splashSteps = bar->GetPos();
    }
    HideSplashWindow();
    m_progress |= PROGRESS_SHOWN;
    m_frame->PostMessage(kMsgStartupDone, 0, 0);
    HideSplashScreen();
    return TRUE;
}

int CVlxMainApp::Run() {
    try {
        return CWinApp::Run();
    } catch (...) {
        // Never a normal end: the launcher offers the restart.
        zul_AssertFailed(".\\vlxMain", 434, L"exception escaped the message loop");
        return zul_exit::StatusFromCode(zul_exit::kRestartWithSupportInfo);
    }
}

BOOL CVlxMainApp::PreTranslateMessage(MSG* msg) {
    if (CommScreens().PreTranslate(msg)) return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

void CVlxMainApp::OnAppAbout() {
    // The About dialog is the modules library's; its privacy policy is ours (CPrivacyPolicyDlg).
    ZUL_SUBSYSTEM_MISSING("About dialog (appmodules)", ".\\vlxMain");
}

int CVlxMainApp::ExitInstance() {
    // The message loop ends with it already; once is enough.
    if (m_exited) return m_exitCode;
    m_exited = true;
    if (!m_secondCopy && (m_progress & PROGRESS_REPORT)) {
        if (m_progress & PROGRESS_JOB_LISTENER) {
            m_exitSteps.push_back("job");
            VeltraJob::destroyInstance(true); // the point cache file is saved with the job's close
        }
        if (m_progress & PROGRESS_STYLES) {
            m_exitSteps.push_back("styles");
            CDezDbxStyles::releaseInstance();
        }
        if (m_progress & PROGRESS_UI_SETTINGS) {
            m_exitSteps.push_back("ui-settings");
            SaveAppUiSettings();
        }
        if (m_progress & PROGRESS_TRANSLATIONS) {
            m_exitSteps.push_back("translations");
            zul_text::FreeTranslations();
        }
        m_exitSteps.push_back("menu-settings");
        MenuSettings::Release();
    }
    m_exitSteps.push_back("slot-7");
    FreeSlot(7);
    m_exitSteps.push_back("slot-5");
    FreeSlot(5);
    delete m_frame;
    m_frame = nullptr;
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
}

int RunVlxApp(CVlxMainApp& app) {
    // The run guard: whatever escapes the program's own handling ends it with the code the
    // launcher answers with a restart, never with a normal end.
    try {
        if (!app.InitInstance()) {
            app.ExitInstance();
            // A second copy ends quietly; a failed start-up must be seen by the launcher.
            return app.IsSecondCopy() ? 0 : 1;
        }
        const int code = app.Run();
        app.ExitInstance();
        return code;
    } catch (const std::exception& e) {
        zul_Log(0, "unhandled failure: %s", e.what());
    } catch (...) {
        zul_Log(0, "unhandled failure");
    }
    return zul_exit::StatusFromCode(zul_exit::kRestartWithSupportInfo);
}
