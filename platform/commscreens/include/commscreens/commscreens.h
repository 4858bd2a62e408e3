// The connection screens: the connection status bar of a frame's title bar, the connection
// and software-update screens, the weekly update check and the frame hooks that go with
// them. Programs load the library by name ("commscreens.dll") and look the entries up by
// the names below; the typedefs are the entries' types.
#pragma once

#include "baseutil/zul_string.h"
#include "win32ce/win32ce.h"

class CTitleBar;

// States of a connection as the status bar and the connection screen show them. The cloud
// bridge reports the same numbers with its progress notification.
enum : int {
    COMM_STATE_OFFLINE = 0,
    COMM_STATE_STARTING = 1, // starting the internet session
    COMM_STATE_CONNECTING = 2,
    COMM_STATE_LOGGING_IN = 3,
    COMM_STATE_ONLINE = 4,
    COMM_STATE_FAILED = 7,
};

// Messages the library posts to the frame, which hands them back (wParam: COMM_LINK_* bits).
constexpr UINT COMM_MSG_LINK_CHANGED = 0xA395;
constexpr UINT COMM_MSG_UPDATE_FOUND = 0xA396;
constexpr WPARAM COMM_LINK_CLOUD = 0x1;
constexpr WPARAM COMM_LINK_EXCHANGE = 0x4;

// Timers the library runs on the frame window: the status bar's (the frame hands timer 6
// to CommStatusBarOnTimer) and the frame base's own (handed to CommFrameOnTimer).
constexpr UINT_PTR COMM_TIMER_STATUS = 6;
constexpr UINT_PTR COMM_TIMER_CHAT_NOTE = 7;
constexpr UINT COMM_STATUS_TICK_MS = 500;
constexpr UINT COMM_CHAT_NOTE_MS = 3000;

// Commands the library's windows send to the frame: the status bar opens the connection
// screen, the chats menu the chat screen.
constexpr UINT COMM_CMD_CONNECT = 34458;
constexpr UINT COMM_CMD_CHAT = 40022;

// What the screens ask of the program that shows them; called on the user-interface thread.
class ICommScreensHost {
public:
    virtual ~ICommScreensHost() = default;
    virtual int GetCloudState() = 0;
    virtual bool IsExchangeActive() = 0;
    virtual int GetExchangeState() = 0;
    // Starts the cloud login with the account the program keeps; false when it cannot.
    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    // The installed version as the program shows it ("3.2 (build 140)").
    virtual zul_text::CZulString GetInstalledVersion() = 0;
    // The time of the last update check, seconds since 1970, kept in the program's settings.
    virtual void StoreUpdateCheckTime(double seconds) = 0;
};

struct CommStatusBar;

extern "C" {
// The host (null: none; the screens then show every link offline and cannot connect).
typedef void (*CommScreensSetHostFn)(ICommScreensHost* host);
// Safe from any thread: the link states changed; the user-interface thread refreshes the
// status bars when its message loop offers the message to CommPreTranslateMessage.
typedef void (*CommScreensNotifyFn)(WPARAM links);

// Frame base: the creation step (0, -1 when `frame` is no window), chat notifications,
// the frame base's own timers (TRUE when the id was one of them).
typedef int (*CommFrameCreateFn)(HWND frame);
typedef LRESULT (*CommFrameOnChatFn)(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
typedef BOOL (*CommFrameOnTimerFn)(HWND frame, UINT_PTR id);
// TRUE when the message was the library's and is consumed.
typedef BOOL (*CommPreTranslateMessageFn)(MSG* msg);

// The status bar in title-bar item `letter` of `frame`.
typedef CommStatusBar* (*CommStatusBarCreateFn)(HWND frame, CTitleBar* bar, char letter);
typedef void (*CommStatusBarDestroyFn)(CommStatusBar* bar);
typedef void (*CommStatusBarSetStatesFn)(CommStatusBar* bar, int exchangeState, int cloudState);
// The cloud bridge's connection progress (wParam the state) and the file exchange's.
typedef void (*CommStatusBarOnProgressFn)(CommStatusBar* bar, WPARAM wParam, LPARAM lParam);
typedef void (*CommStatusBarOnExchangeFn)(CommStatusBar* bar, WPARAM wParam, LPARAM lParam);
typedef void (*CommStatusBarOnTimerFn)(CommStatusBar* bar);
// After a display-mode change: the item made afresh for the new layout.
typedef void (*CommStatusBarResetFn)(CommStatusBar* bar);
// A new popup menu of chat entries, owned by the caller; null while no chat can be opened.
typedef HMENU (*CommStatusBarGetChatMenuFn)(CommStatusBar* bar);
// The text the status bar shows.
typedef int (*CommStatusBarGetTextFn)(CommStatusBar* bar, wchar_t* text, int size);

// The screens, modal over `parent`; their modal result.
typedef int (*CommShowConnectionScreenFn)(HWND parent);
typedef int (*CommShowSoftwareUpdateFn)(HWND parent);
// The weekly check: looks for an update, stores the check time and, when one is newer than
// the installed version, posts COMM_MSG_UPDATE_FOUND to `frame`. The deployment offers an
// update as "update.txt" in the folder ZUL_UPDATE_FOLDER names, else in "Updates" of the
// program data folder: its first line is the version, the rest the notes (UTF-8).
typedef void (*CommWeeklyCheckFn)(HWND frame);
// COMM_MSG_LINK_CHANGED and COMM_MSG_UPDATE_FOUND handed back by the frame.
typedef void (*CommOnLinkChangedFn)(WPARAM wParam, LPARAM lParam);
typedef void (*CommOnUpdateFoundFn)(HWND frame, WPARAM wParam, LPARAM lParam);
}

// Template and control ids of the screens.
enum : int {
    IDD_COMM_CONNECTION = 16100,
    IDD_COMM_UPDATE = 16120,
    IDC_COMM_CLOUD_STATE = 16111,
    IDC_COMM_EXCHANGE_STATE = 16113,
    IDC_COMM_CONNECT = 16114,
    IDC_COMM_DISCONNECT = 16115,
    IDC_COMM_INSTALLED = 16130,
    IDC_COMM_AVAILABLE = 16131,
    IDC_COMM_NOTES = 16132,
    IDC_COMM_CHECK_NOW = 16133,
};
