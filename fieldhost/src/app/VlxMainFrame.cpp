#include "app/VlxMainFrame.h"

#include <cstdlib>
#include <ctime>

#include "MenuSel/MenuPassword.h"
#include "app/Battery.h"
#include "app/CloudBridge.h"
#include "app/PositionDriver.h"
#include "app/VlxMainApp.h"
#include "baseutil/zul_trace.h"
#include "communication/communication.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/serializer/SecretText.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "uikit/dlgdef.h"
#include "uikit/keyboard.h"
#include "uikit/sounds.h"
#include "uikit/waitcursor.h"
#include "win32ce/wce_gdi.h"

using zul_text::CZulString;

namespace {

// Nobody serves this address until a deployment names its feed.
constexpr const wchar_t* kDefaultNewsFeedUrl = L"http://news.veltra-harbor.invalid/feed/rss.xml";
constexpr int kNewsProbeTimeoutMs = 3000;

// Host and port of an "http://host[:port]/..." address; false when it names no host.
bool SplitUrl(const CZulString& url, std::string& host, int& port) {
    std::string s = zul_text::ToUtf8(url).str();
    const size_t scheme = s.find("://");
    if (scheme != std::string::npos) s = s.substr(scheme + 3);
    s = s.substr(0, s.find_first_of("/?#"));
    port = 80;
    const size_t colon = s.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = s.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        port = std::stoi(digits);
        s = s.substr(0, colon);
    }
    host = s;
    return !host.empty() && port > 0 && port < 65536;
}

} // namespace

CZulString GetNewsFeedUrl() {
    const char* url = std::getenv("ZUL_NEWS_FEED_URL");
    return url && *url ? zul_text::FromUtf8(url) : CZulString(kDefaultNewsFeedUrl);
}

CVlxMainFrame::CVlxMainFrame()
    : DrevikMenu(this), m_commandTarget(this), m_interface(std::make_unique<CInterfaceManager>(this)) {}

CVlxMainFrame::~CVlxMainFrame() {
    CloseVez();
    GetCloudBridge()->StopTcpClient();
    // Before the title bar it lives in goes with the base.
    CommScreens().DestroyStatusBar(m_statusBar);
    m_statusBar = nullptr;
}

bool ChatSoundWanted(const PreferencesRecord& style) { return style.cloud.b_3016; }

CommStatusBar* CVlxMainFrame::GetStatusBar() {
    if (!m_statusBar && GetSafeHwnd())
        m_statusBar = CommScreens().CreateStatusBar(GetSafeHwnd(), &GetTitleBar(), TITLE_ITEM_STATUS);
    return m_statusBar;
}

void CVlxMainFrame::WeeklyCheck() {
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    if (!styles || !styles->isOpen) return;
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) {
        zul_AssertFailed(".\\MainFrm", 494, L"the time cannot be read");
        return;
    }
    if (static_cast<double>(now) - styles->getCurrentStyle().block_4011.f64_4012 > kWeeklyCheckSeconds)
        CommScreens().WeeklyCheck(GetSafeHwnd());
}

void CVlxMainFrame::SetProductTitle() {
    CZulString title;
    if (GetDisplayMode() != 0) GetProductFullName(title);
    else GetProductName(title);
    SetWindowText(title.c_str());
}

int CVlxMainFrame::OnCreateFrame() {
    // The connection screens' part of the frame comes first, as a base class's would.
    if (CommScreens().FrameCreate(GetSafeHwnd()) != 0) return -1;
    SetProductTitle();
    m_interface->OnFrameCreated();
    // The menus below the title bar.
    SetTitleBarHeight(CTitleBar::GetHeight());
    Rebuild();
    m_interface->UpdateButtons();
    if (GetProductEdition() == 3) GetCloudBridge()->InitializeExchange(GetSafeHwnd());
    ConnectAtStart();
    WeeklyCheck();
    return 0;
}

void CVlxMainFrame::ConnectAtStart() {
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    if (!styles || !styles->isOpen) return;
    const StylePreferences& style = styles->getCurrentStyle();
    ICloudBridge* bridge = GetCloudBridge();
    if (style.cloud.cloudConnectOnStartup) CloudLoginFromStyle(style);
    if (style.exchange.exchangeConnectOnStartup && bridge->InitializeExchange(GetSafeHwnd()))
        bridge->ExchangeLogin(style.exchange.exchangeLogin,
                              zul_serializer::UnprotectSecret(style.exchange.exchangePassword));
}

void CVlxMainFrame::OnStartupDone() {
    // The wait cursor's own thread, kept alive by timer 11's heartbeat.
    LoadWaitCursorFrames(0);
    StartWaitCursorThread();
    SetTimer(TIMER_WAIT_CURSOR, kWaitCursorTickMs, nullptr);
    // The news timer is armed here; its own handler lengthens it after the first good probe.
    m_newsPeriod = kNewsFirstProbeMs;
    SetTimer(TIMER_NEWS, kNewsFirstProbeMs, nullptr);
    RefreshCaption();
    // Without a display a person asks for a picture of the menus instead: taken once the
    // start-up has finished, then the program ends normally.
    const char* picture = std::getenv("ZUL_SCREENSHOT");
    if (picture && *picture) {
        UpdateWindow();
        const CZulString path = zul_text::FromUtf8(picture);
        if (RenderToPng(GetSafeHwnd(), path.c_str())) zul_LogW(0, L"screenshot written to %s", path.c_str());
        else zul_LogW(0, L"screenshot %s cannot be written", path.c_str());
        PostMessage(WM_COMMAND, kCmdAppExit, 0);
    }
}

void CVlxMainFrame::RefreshCaption() {
    VeltraJob* job = VeltraJob::instance();
    if (job && job->isOpen()) {
        CZulString name;
        job->getJobName(name);
        SetWindowText(name.c_str());
    }
    m_interface->UpdateButtons();
    Invalidate(TRUE);
}

void CVlxMainFrame::UpdateBattery() {
    PowerStatus status;
    const bool read = ReadPowerStatus(status);
    m_batteryBitmap = BatteryBitmapId(BatteryLevel(read, status), GetDisplayMode());
    m_interface->SetBatteryBitmap(m_batteryBitmap);
}

void CVlxMainFrame::CheckNews() {
    const uint32_t now = GetTickCount();
    if (m_newsChecked && now - m_lastNewsCheck < kNewsPeriodMs) return;
    ++m_newsProbes;
    std::string host;
    int port = 80;
    const CZulString url = GetNewsFeedUrl();
    if (SplitUrl(url, host, port) && zul_comm::CheckHostReachable(host.c_str(), port, kNewsProbeTimeoutMs)) {
        if (m_newsPeriod != kNewsPeriodMs) {
            m_newsPeriod = kNewsPeriodMs;
            SetTimer(TIMER_NEWS, kNewsPeriodMs, nullptr);
        }
        HWND main = GetSafeHwnd();
        CallScreenEntry<void>(L"newsfeed.dll", L"RefreshNews_Explicit", nullptr, main);
    } else {
        zul_LogW(2, L"news feed %s is not reachable", url.c_str());
    }
    // Also after a failed probe: the next one waits its full period.
    m_lastNewsCheck = now;
    m_newsChecked = true;
}

void CVlxMainFrame::ReportPosition() {
    if (!m_vez) return;
    const uint32_t now = GetTickCount();
    // The spacing counts from the last report that went out.
    if (m_positionSent && now - m_lastPositionSent < kPositionPeriodMs) return;
    ICloudBridge* bridge = GetCloudBridge();
    if (!bridge->ModuleAvailable(kModulePositions) || bridge->InChinaMode()) return;
    VezPosition position;
    const int result = GetPositionDriver()->GetPosition(m_vez, position, kPositionMaxAgeMs, 0);
    const uint32_t valid = position.validFields & (kVezValidUtcTime | kVezValidLatitude | kVezValidLongitude);
    int64_t seconds = 0;
    if (result == 0 && valid && SystemTimeToUnixSeconds(position.utcTime, seconds)) {
        m_lastPositionSent = now;
        m_positionSent = true;
        bridge->SendPosition(position.latitude, position.longitude, seconds * 1000);
        zul_Log(2, "VEZGetPosition sent: lat = %f, lon = %f, utc = %ds.", position.latitude, position.longitude,
                static_cast<int>(seconds));
    } else {
        zul_Log(2, "VEZGetPosition not sent: ret = %d, fields = %d.", result, static_cast<int>(position.validFields));
    }
}

void CVlxMainFrame::CloseVez() {
    if (!m_vez) return;
    if (m_positionTimer && GetSafeHwnd()) KillTimer(TIMER_POSITION);
    m_positionTimer = false;
    zul_Log(2, "VEZCloseDevice handle = %d.", static_cast<int>(m_vez));
    // A close that fails keeps the handle for the next closing state.
    if (GetPositionDriver()->Close(m_vez)) m_vez = 0;
}

void CVlxMainFrame::OnConnectionProgress(WPARAM state) {
    if (m_vez) {
        if (state == 0 || state == 7) CloseVez();
        return;
    }
    ICloudBridge* bridge = GetCloudBridge();
    if (!bridge->ModuleAvailable(kModulePositions)) return;
    m_vez = GetPositionDriver()->Open();
    if (m_vez) {
        VezDeviceRecord device;
        device.texts[0] = L"N/A";
        device.texts[2] = device.texts[3] = L"NMEA";
        device.texts[4] = L"VEZ Receiver";
        bridge->AnnounceDevice(device);
        SetTimer(TIMER_POSITION, kPositionTimerMs, nullptr);
        m_positionTimer = true;
    }
    zul_Log(2, "VEZOpenDevice handle = %d.", static_cast<int>(m_vez));
}

void CVlxMainFrame::OnChat(UINT message, WPARAM wParam, LPARAM lParam) {
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    // lParam 0 is a new message; the style's chat-sound flag asks for the sound.
    if (lParam == 0 && styles && styles->isOpen && ChatSoundWanted(styles->getCurrentStyle()) &&
        GetCloudBridge()->HasNewChatMessages())
        PlaySoundById(kChatSound);
    CommScreens().FrameOnChat(GetSafeHwnd(), message, wParam, lParam);
}

void CVlxMainFrame::OnSizeChanged(int width, int height) {
    // A turn of the controller between portrait and landscape changes the display mode.
    const bool turned = m_lastWidth && (m_lastWidth < m_lastHeight) != (width < height);
    m_lastWidth = width;
    m_lastHeight = height;
    if (turned) {
        ++m_displayChanges;
        SetProductTitle();
        m_interface->BuildTitleMenu();
        m_interface->SetTitleBarBitmaps();
        UpdateBattery();
        CommScreens().ResetStatusBar(m_statusBar);
        RefreshCaption();
    }
    Refresh(true);
}

void CVlxMainFrame::OnTimerTick(UINT_PTR id) {
    switch (id) {
    case TIMER_BATTERY: UpdateBattery(); break;
    case TIMER_STATUS_BAR: CommScreens().OnStatusTimer(m_statusBar); break;
    case TIMER_WAIT_CURSOR: WaitCursorHeartbeat(); break;
    case TIMER_NEWS: CheckNews(); break;
    case TIMER_POSITION: ReportPosition(); break;
    default: CommScreens().FrameOnTimer(GetSafeHwnd(), id); break;
    }
}

void CVlxMainFrame::OnCloseFrame() {
    GetCloudBridge()->StopTcpClient();
    KillTimer(TIMER_BATTERY);
    CloseVez();
    GetCloudBridge()->ReleaseExchange();
    StopWaitCursor();
    KillTimer(TIMER_NEWS);
    m_newsPeriod = 0;
}

void CVlxMainFrame::StopWaitCursor() {
    if (GetSafeHwnd()) KillTimer(TIMER_WAIT_CURSOR);
    StopWaitCursorThread();
}

bool CVlxMainFrame::OnFrameCommand(UINT command) {
    switch (command) {
    case kCmdAppExit: DestroyWindow(); return true;
    case CMD_BACK:
        if (GetMainMenu()) GetMainMenu()->OnKey(VK_ESCAPE, true);
        return true;
    case CMD_CLOSE_ALL:
    case CMD_CLOSE_ALL_2:
        Rebuild();
        RefreshCaption();
        return true;
    case kCmdMenuChanged: m_interface->UpdateButtons(); return true;
    case CMD_TITLE_MENU:
        // The entries as they are now: the chats come and go with the connection.
        m_interface->BuildTitleMenu();
        m_interface->GetTitleBar().OpenMenu(TITLE_ITEM_MENU);
        return true;
    case CMD_KEYBOARD:
        SetAutoKeyboardEnabled(!IsAutoKeyboardEnabled());
        m_interface->BuildTitleMenu();
        return true;
    case CMD_ABOUT:
        if (CVlxMainApp* app = dynamic_cast<CVlxMainApp*>(AfxGetApp())) app->OnAppAbout();
        else ZUL_SUBSYSTEM_MISSING("About dialog (appmodules)", ".\\vlxMain");
        return true;
    default: return false;
    }
}

LRESULT CVlxMainFrame::GuardedWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT r = CFrameWndBase::GuardedWindowProc(message, wParam, lParam);
        if (r == -1) return r;
        return OnCreateFrame();
    }
    case WM_COMMAND: {
        const UINT command = LOWORD(wParam);
        m_commands.push_back(static_cast<int>(command));
        if (m_commandTarget.OnCommand(command) || OnFrameCommand(command)) return 0;
        zul_Log(2, "command %u has no handler", command);
        return 0;
    }
    case WM_HELP: PostMessage(WM_COMMAND, CMD_HELP, 0); return 0;
    case WM_TIMER: OnTimerTick(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(GetSafeHwnd(), &ps);
        m_interface->Paint(dc);
        EndPaint(GetSafeHwnd(), &ps);
        return 0;
    }
    case WM_ACTIVATE:
        m_interface->Activate(LOWORD(wParam) != WA_INACTIVE);
        if (LOWORD(wParam) == WA_INACTIVE) {
            KillTimer(TIMER_BATTERY);
        } else {
            UpdateBattery();
            SetTimer(TIMER_BATTERY, kBatteryPeriodMs, nullptr);
        }
        break;
    case WM_KEYDOWN:
    case WM_KEYUP: OnKey(static_cast<UINT>(wParam), message == WM_KEYDOWN); return 0;
    case kMsgStartupDone: OnStartupDone(); return 0;
    case kMsgConnectionProgress:
        OnConnectionProgress(wParam);
        // Whatever the position device did, the status bar shows the new state.
        CommScreens().OnProgress(m_statusBar, wParam, lParam);
        return 0;
    case kMsgChat:
    case kMsgChat2: OnChat(message, wParam, lParam); return 0;
    case kMsgBridgeAnswered: return 0;
    case kMsgExchangeProgress: CommScreens().OnExchange(m_statusBar, wParam, lParam); return 0;
    case COMM_MSG_LINK_CHANGED:
        if (lParam == 0 && (wParam & (COMM_LINK_CLOUD | COMM_LINK_EXCHANGE))) CommScreens().OnLinkChanged(wParam, lParam);
        return 0;
    case COMM_MSG_UPDATE_FOUND: CommScreens().OnUpdateFound(GetSafeHwnd(), wParam, lParam); return 0;
    case kMsgMenuChange:
        if (lParam == 0 && wParam != 0) {
            // The menu configuration ended: the menus as the file now holds them.
            Rebuild();
            RefreshCaption();
        } else {
            Refresh(lParam != 0);
            RefreshCaption();
        }
        return 0;
    case kMsgBringToFront:
        if (IsWindow(reinterpret_cast<HWND>(lParam))) SetForegroundWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_SIZE: {
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // The same size again changes nothing.
        if (width == m_lastWidth && height == m_lastHeight) return 0;
        const LRESULT r = CFrameWndBase::GuardedWindowProc(message, wParam, lParam);
        OnSizeChanged(width, height);
        return r;
    }
    case WM_CLOSE: OnCloseFrame(); break;
    case WM_DESTROY:
        // Also when the window goes without being closed first.
        StopWaitCursor();
        PostQuitMessage(0);
        break;
    default: break;
    }
    return CFrameWndBase::GuardedWindowProc(message, wParam, lParam);
}

void CVlxMainFrame::PostNcDestroy() {
    // The application object owns the frame object; only the window is gone.
}
