// The host, the frame base's hooks and the connection status bars of the title bars.
#include <algorithm>
#include <atomic>

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "commscreens_private.h"
#include "mfcce/mfc_menu.h"
#include "uikit/titlebar.h"

#define COMM_EXPORT extern "C" __attribute__((visibility("default")))

using zul_text::CZulString;

struct CommStatusBar {
    HWND frame = nullptr;
    CTitleBar* bar = nullptr;
    char letter = 0;
    zul_comm_screens::TLinkStates states;
    bool chatNote = false;
    int dots = 0;
    bool ticking = false;
    CZulString text;
};

namespace zul_comm_screens {
namespace {

// Everything below lives on the user-interface thread, except the thread id that the
// notification of other threads reads.
ICommScreensHost* g_host = nullptr;
HWND g_frame = nullptr;
std::atomic<DWORD> g_uiThread{0};
std::vector<CommStatusBar*> g_bars;
void (*g_openScreen)() = nullptr;

bool Known(const CommStatusBar* bar) { return bar && std::find(g_bars.begin(), g_bars.end(), bar) != g_bars.end(); }

bool AnyConnecting(const TLinkStates& s) {
    return IsConnecting(s.cloud) || (s.exchangeActive && IsConnecting(s.exchange));
}

// Shows the bar's text and runs its animation timer only while a link is connecting.
void Show(CommStatusBar* bar) {
    const bool connecting = AnyConnecting(bar->states);
    if (!connecting) bar->dots = 0;
    bar->text = StatusText(bar->states, bar->chatNote, bar->dots);
    if (!bar->bar->HasItem(bar->letter)) {
        bar->bar->AddButton(bar->letter, bar->text.c_str(), COMM_CMD_CONNECT, nullptr, nullptr, nullptr, true, nullptr);
        bar->bar->Layout();
    } else {
        bar->bar->SetButtonText(bar->letter, bar->text.c_str());
    }
    if (connecting != bar->ticking && IsWindow(bar->frame)) {
        if (connecting) ::SetTimer(bar->frame, COMM_TIMER_STATUS, COMM_STATUS_TICK_MS, nullptr);
        else ::KillTimer(bar->frame, COMM_TIMER_STATUS);
        bar->ticking = connecting;
    }
}

} // namespace

ICommScreensHost* Host() { return g_host; }
HWND Frame() { return g_frame; }

TLinkStates ReadHostStates() {
    TLinkStates s;
    if (!g_host) return s;
    s.cloud = g_host->GetCloudState();
    s.exchangeActive = g_host->IsExchangeActive();
    s.exchange = s.exchangeActive ? g_host->GetExchangeState() : COMM_STATE_OFFLINE;
    return s;
}

bool IsConnecting(int state) {
    return state != COMM_STATE_OFFLINE && state != COMM_STATE_ONLINE && state != COMM_STATE_FAILED;
}

CZulString StatusText(const TLinkStates& s, bool chatNote, int dots) {
    CZulString text;
    if (chatNote) return zul_text::Translate(L"New chat");
    if (IsConnecting(s.cloud) || (s.cloud != COMM_STATE_ONLINE && s.exchangeActive && IsConnecting(s.exchange))) {
        // The item is one button wide: a short word and the dots that show it is alive.
        text = zul_text::Translate(L"Wait");
        for (int i = 0; i < dots; ++i) text += L".";
        return text;
    }
    if (s.cloud == COMM_STATE_ONLINE) return zul_text::Translate(L"Online");
    if (s.exchangeActive && s.exchange == COMM_STATE_ONLINE) return zul_text::Translate(L"Files");
    if (s.cloud == COMM_STATE_FAILED) return zul_text::Translate(L"Failed");
    return zul_text::Translate(L"Offline");
}

CZulString StateText(int state) {
    switch (state) {
    case COMM_STATE_OFFLINE: return zul_text::Translate(L"Not connected");
    case COMM_STATE_STARTING: return zul_text::Translate(L"Starting internet session...");
    case COMM_STATE_LOGGING_IN: return zul_text::Translate(L"Logging in...");
    case COMM_STATE_ONLINE: return zul_text::Translate(L"Connected");
    case COMM_STATE_FAILED: return zul_text::Translate(L"Connection failed");
    default: return zul_text::Translate(L"Connecting...");
    }
}

void RefreshAll() {
    const TLinkStates s = ReadHostStates();
    for (CommStatusBar* bar : g_bars) {
        bar->states = s;
        Show(bar);
    }
    if (g_openScreen) g_openScreen();
}

void SetOpenConnectionScreen(void (*refresh)()) { g_openScreen = refresh; }

} // namespace zul_comm_screens

using namespace zul_comm_screens;

COMM_EXPORT void CommScreensSetHost(ICommScreensHost* host) { g_host = host; }

COMM_EXPORT void CommScreensNotify(WPARAM links) {
    const DWORD thread = g_uiThread.load();
    if (thread) ::PostThreadMessage(thread, COMM_MSG_LINK_CHANGED, links, 0);
}

COMM_EXPORT int CommFrameCreate(HWND frame) {
    if (!IsWindow(frame)) {
        zul_Log(1, "connection screens: no frame window to attach to");
        return -1;
    }
    g_frame = frame;
    g_uiThread.store(::GetCurrentThreadId());
    return 0;
}

COMM_EXPORT LRESULT CommFrameOnChat(HWND frame, UINT, WPARAM, LPARAM lParam) {
    // lParam 0 is a new message; anything else is the chat's own bookkeeping.
    if (lParam != 0) return 0;
    bool shown = false;
    for (CommStatusBar* bar : g_bars) {
        if (bar->frame != frame) continue;
        bar->chatNote = true;
        Show(bar);
        shown = true;
    }
    if (shown) ::SetTimer(frame, COMM_TIMER_CHAT_NOTE, COMM_CHAT_NOTE_MS, nullptr);
    return 0;
}

COMM_EXPORT BOOL CommFrameOnTimer(HWND frame, UINT_PTR id) {
    if (id != COMM_TIMER_CHAT_NOTE) return FALSE;
    ::KillTimer(frame, id);
    for (CommStatusBar* bar : g_bars) {
        if (bar->frame != frame) continue;
        bar->chatNote = false;
        Show(bar);
    }
    return TRUE;
}

COMM_EXPORT BOOL CommPreTranslateMessage(MSG* msg) {
    // Only the thread messages of CommScreensNotify are ours.
    if (!msg || msg->hwnd || msg->message != COMM_MSG_LINK_CHANGED) return FALSE;
    RefreshAll();
    return TRUE;
}

COMM_EXPORT void CommOnLinkChanged(WPARAM, LPARAM) { RefreshAll(); }

COMM_EXPORT CommStatusBar* CommStatusBarCreate(HWND frame, CTitleBar* titleBar, char letter) {
    if (!titleBar || CTitleBar::SlotFromLetter(letter) < 0) {
        zul_Log(1, "connection screens: no title-bar item for the status bar");
        return nullptr;
    }
    auto* bar = new CommStatusBar;
    bar->frame = frame;
    bar->bar = titleBar;
    bar->letter = letter;
    bar->states = ReadHostStates();
    g_bars.push_back(bar);
    Show(bar);
    return bar;
}

COMM_EXPORT void CommStatusBarDestroy(CommStatusBar* bar) {
    if (!Known(bar)) return;
    if (bar->ticking && IsWindow(bar->frame)) ::KillTimer(bar->frame, COMM_TIMER_STATUS);
    g_bars.erase(std::find(g_bars.begin(), g_bars.end(), bar));
    delete bar;
}

COMM_EXPORT void CommStatusBarSetStates(CommStatusBar* bar, int exchangeState, int cloudState) {
    if (!Known(bar)) return;
    bar->states.cloud = cloudState;
    bar->states.exchange = exchangeState;
    bar->states.exchangeActive = g_host && g_host->IsExchangeActive();
    Show(bar);
}

COMM_EXPORT void CommStatusBarOnProgress(CommStatusBar* bar, WPARAM state, LPARAM) {
    if (!Known(bar)) return;
    bar->states.cloud = static_cast<int>(state);
    Show(bar);
}

COMM_EXPORT void CommStatusBarOnExchange(CommStatusBar* bar, WPARAM state, LPARAM) {
    if (!Known(bar)) return;
    bar->states.exchangeActive = true;
    bar->states.exchange = static_cast<int>(state);
    Show(bar);
}

COMM_EXPORT void CommStatusBarOnTimer(CommStatusBar* bar) {
    if (!Known(bar)) return;
    bar->dots = (bar->dots + 1) % 4;
    Show(bar);
}

COMM_EXPORT void CommStatusBarReset(CommStatusBar* bar) {
    if (!Known(bar)) return;
    bar->bar->RemoveItem(bar->letter);
    Show(bar);
}

COMM_EXPORT HMENU CommStatusBarGetChatMenu(CommStatusBar* bar) {
    if (!Known(bar) || bar->states.cloud != COMM_STATE_ONLINE) return nullptr;
    HMENU menu = ::CreatePopupMenu();
    if (menu) ::AppendMenu(menu, MF_STRING, COMM_CMD_CHAT, zul_text::Translate(L"Open Chat").c_str());
    return menu;
}

COMM_EXPORT int CommStatusBarGetText(CommStatusBar* bar, wchar_t* text, int size) {
    if (!Known(bar) || !text || size <= 0) return 0;
    const int n = std::min(size - 1, static_cast<int>(bar->text.GetLength()));
    std::copy_n(bar->text.c_str(), n, text);
    text[n] = 0;
    return n;
}
