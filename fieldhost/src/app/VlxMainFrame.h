// The main window: hosts the icon menus below the title bar, hands their commands to the
// command handlers, and runs the battery, news and position-report timers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrevikMenu/DrevikMenu.h"
#include "app/AppCommands.h"
#include "app/CommScreens.h"
#include "jobstore/serializer/PreferencesRecord.h"
#include "app/InterfaceManager.h"
#include "mfcce/mfc_app.h"
#include "uikit/framebase.h"

constexpr UINT kMsgMenuChange = 0xA356;
constexpr UINT kMsgBringToFront = 0xA362;
constexpr UINT kMsgConnectionProgress = 0xA39E;
constexpr UINT kMsgChat = 0xA39F;
constexpr UINT kMsgChat2 = 0xA3C4;
constexpr UINT kMsgBridgeAnswered = 0xA3A3;
constexpr UINT kMsgExchangeProgress = 0xA3BB;

enum : UINT_PTR {
    TIMER_BATTERY = 1,
    TIMER_CLOUD_LOGIN = 3,
    TIMER_EXCHANGE_LOGIN = 4,
    TIMER_STATUS_BAR = 6,
    TIMER_WAIT_CURSOR = 11,
    TIMER_NEWS = 12,
    TIMER_POSITION = 13,
};

constexpr UINT kBatteryPeriodMs = 5000;
// The first probe of the news feed's host a minute after start-up; after the first
// successful one the check runs every six hours, and never more often.
constexpr UINT kNewsFirstProbeMs = 60000;
constexpr UINT kNewsPeriodMs = 21600000;
constexpr UINT kPositionTimerMs = 60000;
constexpr UINT kPositionPeriodMs = 600000;
constexpr UINT kPositionMaxAgeMs = 60000;
constexpr UINT kWaitCursorTickMs = 1500;
// The update check runs when more than a week has passed since the last one.
constexpr double kWeeklyCheckSeconds = 604800.0;

// The sound of a new chat message ("notify.wav").
constexpr int kChatSound = 12;
// The style's chat-sound switch: field 3016 of its cloud-service block.
bool ChatSoundWanted(const PreferencesRecord& style);

// The news feed of the deployment: ZUL_NEWS_FEED_URL, else the built-in address.
zul_text::CZulString GetNewsFeedUrl();

class CVlxMainFrame : public CFrameWndBase, public DrevikMenu {
public:
    CVlxMainFrame();
    ~CVlxMainFrame() override;
    // Commands that reached the frame, in order.
    const std::vector<int>& GetReceivedCommands() const { return m_commands; }

    // The open job's name as the title, the product name while none is open.
    void RefreshCaption();
    // The logins the current survey style asks for at start: the cloud service and, when
    // the file-exchange service can be prepared, that one too.
    void ConnectAtStart();
    // The timer handler, as the window's WM_TIMER runs it.
    void OnTimerTick(UINT_PTR id);

    int GetBatteryBitmapId() const { return m_batteryBitmap; }
    // Period of the news timer, 0 while it is not armed.
    UINT GetNewsTimerPeriod() const { return m_newsPeriod; }
    int GetNewsProbes() const { return m_newsProbes; }
    uintptr_t GetVezHandle() const { return m_vez; }
    bool IsPositionTimerArmed() const { return m_positionTimer; }
    CInterfaceManager& GetInterfaceManager() { return *m_interface; }
    // The connection status bar in title-bar item 87, made on first use; null without the
    // connection-screen library.
    CommStatusBar* GetStatusBar();
    // Runs the update check when the style's last one is more than a week old.
    void WeeklyCheck();
    // Orientation changes handled since the window was made.
    int GetDisplayChanges() const { return m_displayChanges; }

protected:
    LRESULT GuardedWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    int OnCreateFrame();
    void OnStartupDone();
    void UpdateBattery();
    void CheckNews();
    void ReportPosition();
    void OnConnectionProgress(WPARAM state);
    void OnChat(UINT message, WPARAM wParam, LPARAM lParam);
    void CloseVez();
    void OnCloseFrame();
    void StopWaitCursor();
    void OnSizeChanged(int width, int height);
    void SetProductTitle();
    bool OnFrameCommand(UINT command);

    std::vector<int> m_commands;
    CAppCommands m_commandTarget;
    std::unique_ptr<CInterfaceManager> m_interface;
    int m_batteryBitmap = 0;
    uint32_t m_lastNewsCheck = 0;
    bool m_newsChecked = false;
    UINT m_newsPeriod = 0;
    int m_newsProbes = 0;
    uintptr_t m_vez = 0;
    uint32_t m_lastPositionSent = 0;
    bool m_positionSent = false;
    bool m_positionTimer = false;
    int m_lastWidth = 0, m_lastHeight = 0;
    int m_displayChanges = 0;
    CommStatusBar* m_statusBar = nullptr;
};
