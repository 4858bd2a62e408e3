#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/InterfaceManager.h"
#include "app_fixture.h"
#include "cloud_double.h"
#include "commscreens/commscreens.h"
#include "jobstore/serializer/SecretText.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "uitest/uitest.h"
#include "zultest/zultest.h"

namespace {

std::wstring TextOf(HWND window) {
    wchar_t text[128] = {};
    if (window) GetWindowText(window, text, 128);
    return text;
}

std::wstring ItemText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

class ConnectionScreens : public MenuUi {
protected:
    void SetUp() override {
        MenuUi::SetUp();
        SetCloudBridge(&m_bridge);
        m_updates = zultest::FreshDir("updates");
        setenv("ZUL_UPDATE_FOLDER", m_updates.string().c_str(), 1);
        CDezDbxStyles* styles = CDezDbxStyles::instance();
        ASSERT_TRUE(styles && styles->isOpen);
        m_kept = styles->getCurrentStyle();
        Pump(); // start-up finished
    }
    void TearDown() override {
        CDezDbxStyles::instance()->setCurrentStyle(m_kept);
        unsetenv("ZUL_UPDATE_FOLDER");
        SetCloudBridge(nullptr);
        MenuUi::TearDown();
    }
    CTitleBar& Bar() { return Frame().GetInterfaceManager().GetTitleBar(); }
    std::wstring StatusText() { return TextOf(Bar().GetButtonWindow(TITLE_ITEM_STATUS)); }
    void Offer(const std::string& text) { zultest::WriteFileBytes(m_updates / "update.txt", text); }
    StylePreferences Style() { return CDezDbxStyles::instance()->getCurrentStyle(); }
    void SetStyle(const StylePreferences& style) { ASSERT_TRUE(CDezDbxStyles::instance()->setCurrentStyle(style)); }
    void TapStatusBar() {
        RECT r{};
        GetWindowRect(Bar().GetButtonWindow(TITLE_ITEM_STATUS), &r);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        WcePostMouse(WM_LBUTTONDOWN, x, y);
        WcePostMouse(WM_LBUTTONUP, x, y);
        Pump();
    }
    static std::filesystem::path PngFolder() {
        const std::filesystem::path png = zultest::BinDir().parent_path() / "test-output" / "fieldhost";
        std::filesystem::create_directories(png);
        return png;
    }
    // The chats submenu of the title-bar menu, null when there is none.
    HMENU ChatsMenu() {
        Frame().GetInterfaceManager().BuildTitleMenu();
        HMENU menu = Bar().GetButtonMenu(TITLE_ITEM_MENU);
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (HMENU sub = GetSubMenu(menu, i)) return sub;
        return nullptr;
    }
    CScriptedBridge m_bridge;
    std::filesystem::path m_updates;
    StylePreferences m_kept;
};

TEST_F(ConnectionScreens, TheStatusBarShowsTheConnectionProgress) {
    ASSERT_TRUE(Bar().HasItem(TITLE_ITEM_STATUS));
    EXPECT_TRUE(Bar().IsItemVisible(TITLE_ITEM_STATUS));
    EXPECT_EQ(StatusText(), L"Offline");
    const struct Case {
        WPARAM state;
        const wchar_t* text;
    } cases[] = {{COMM_STATE_STARTING, L"Wait"},         {COMM_STATE_LOGGING_IN, L"Wait"},
                 {COMM_STATE_ONLINE, L"Online"},       {COMM_STATE_FAILED, L"Failed"},
                 {COMM_STATE_OFFLINE, L"Offline"}};
    for (const Case& c : cases) {
        Frame().SendMessage(kMsgConnectionProgress, c.state, 0);
        EXPECT_EQ(StatusText(), c.text) << c.state;
    }
    // While connecting the status bar's own timer animates the text, and stops once settled.
    Frame().SendMessage(kMsgConnectionProgress, COMM_STATE_CONNECTING, 0);
    WceAdvanceClock(COMM_STATUS_TICK_MS);
    Pump();
    EXPECT_EQ(StatusText(), L"Wait.");
    WceAdvanceClock(COMM_STATUS_TICK_MS);
    Pump();
    EXPECT_EQ(StatusText(), L"Wait..");
    Frame().SendMessage(kMsgConnectionProgress, COMM_STATE_ONLINE, 0);
    WceAdvanceClock(COMM_STATUS_TICK_MS * 3);
    Pump();
    EXPECT_EQ(StatusText(), L"Online");
    // The file exchange's progress shows while the cloud service is down.
    Frame().SendMessage(kMsgConnectionProgress, COMM_STATE_OFFLINE, 0);
    Frame().SendMessage(kMsgExchangeProgress, COMM_STATE_ONLINE, 0);
    EXPECT_EQ(StatusText(), L"Files");
    const std::filesystem::path png = PngFolder() / "status-bar.png";
    std::filesystem::remove(png);
    ASSERT_TRUE(RenderToPng(Frame().GetSafeHwnd(), png.wstring().c_str()));
    EXPECT_EQ(zultest::ReadFileBytes(png).substr(1, 3), "PNG");
}

TEST_F(ConnectionScreens, TheLibraryReadsTheStatesAgainWhenTheLinksChange) {
    m_bridge.cloudState = COMM_STATE_ONLINE;
    // Neither bit 0 nor bit 2, or a non-zero lParam: not a change of the links.
    Frame().SendMessage(COMM_MSG_LINK_CHANGED, 2, 0);
    EXPECT_EQ(StatusText(), L"Offline");
    Frame().SendMessage(COMM_MSG_LINK_CHANGED, COMM_LINK_CLOUD, 1);
    EXPECT_EQ(StatusText(), L"Offline");
    Frame().SendMessage(COMM_MSG_LINK_CHANGED, COMM_LINK_EXCHANGE, 0);
    EXPECT_EQ(StatusText(), L"Online");
    // Another thread's notice arrives as a thread message that the application hands over.
    m_bridge.cloudState = COMM_STATE_FAILED;
    zul_util::ZulModule library = zul_util::LoadLibraryHandle(L"commscreens.dll");
    auto notify = reinterpret_cast<CommScreensNotifyFn>(zul_util::GetLibraryProc(library, "CommScreensNotify"));
    ASSERT_NE(notify, nullptr);
    std::thread([&] { notify(COMM_LINK_CLOUD); }).join();
    MSG msg;
    int consumed = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (m_app->PreTranslateMessage(&msg)) {
            ++consumed;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(StatusText(), L"Failed");
    zul_util::FreeLibraryHandle(library);
}

TEST_F(ConnectionScreens, TappingTheStatusBarOpensTheConnectionScreen) {
    StylePreferences style = Style();
    style.cloud.cloudLogin = L"";
    SetStyle(style);
    const std::filesystem::path png = PngFolder() / "connection-screen.png";
    std::filesystem::remove(png);
    zul_uitest::CUiScript script;
    script.ExpectDialog(IDD_COMM_CONNECTION)
        .Check("states",
               [](HWND d) {
                   return ItemText(d, IDC_COMM_CLOUD_STATE) == L"Not connected" &&
                          ItemText(d, IDC_COMM_EXCHANGE_STATE) == L"Not in use" &&
                          IsWindowEnabled(GetDlgItem(d, IDC_COMM_CONNECT)) &&
                          !IsWindowEnabled(GetDlgItem(d, IDC_COMM_DISCONNECT));
               })
        .SavePng(png.wstring())
        // Without an account nobody can log in.
        .Tap(IDC_COMM_CONNECT)
        .AnswerMessageBox(IDOK, L"No Nimbrel login is set up.")
        .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
    {
        zul_uitest::CUiRun run(script);
        TapStatusBar();
        EXPECT_TRUE(run.Finish());
    }
    EXPECT_TRUE(m_bridge.logins.empty());
    EXPECT_EQ(Frame().GetReceivedCommands(), std::vector<int>{COMM_CMD_CONNECT});
    EXPECT_EQ(zultest::ReadFileBytes(png).substr(1, 3), "PNG");
}

TEST_F(ConnectionScreens, TheConnectionScreenConnectsAndDisconnects) {
    StylePreferences style = Style();
    style.cloud.cloudLogin = L"surveyor";
    ASSERT_TRUE(zul_serializer::ProtectSecret(L"cloud-secret", style.cloud.cloudPassword));
    SetStyle(style);
    m_bridge.exchangeActive = true;
    m_bridge.exchangeState = COMM_STATE_ONLINE;
    const int stops = m_bridge.stops;
    zul_uitest::CUiScript script;
    script.ExpectDialog(IDD_COMM_CONNECTION)
        .Check("exchange", [](HWND d) { return ItemText(d, IDC_COMM_EXCHANGE_STATE) == L"Connected"; })
        .Tap(IDC_COMM_CONNECT)
        .Check("logged in",
               [&](HWND d) {
                   // The bridge reports its progress; the screen follows the link changes.
                   m_bridge.cloudState = COMM_STATE_ONLINE;
                   Frame().SendMessage(COMM_MSG_LINK_CHANGED, COMM_LINK_CLOUD, 0);
                   return m_bridge.logins.size() == 1 && ItemText(d, IDC_COMM_CLOUD_STATE) == L"Connected" &&
                          IsWindowEnabled(GetDlgItem(d, IDC_COMM_DISCONNECT)) &&
                          !IsWindowEnabled(GetDlgItem(d, IDC_COMM_CONNECT));
               })
        .Tap(IDC_COMM_DISCONNECT)
        .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
    {
        zul_uitest::CUiRun run(script);
        Frame().SendMessage(WM_COMMAND, COMM_CMD_CONNECT, 0);
        EXPECT_TRUE(run.Finish());
    }
    ASSERT_EQ(m_bridge.logins.size(), 1u);
    EXPECT_EQ(m_bridge.logins[0], L"surveyor");
    EXPECT_EQ(m_bridge.stops, stops + 1);
    // The screen's change reached the status bar through the frame.
    Pump();
    EXPECT_EQ(StatusText(), L"Online");
}

TEST_F(ConnectionScreens, TheSoftwareUpdateScreenShowsWhatIsOffered) {
    const struct Case {
        const char* offer; // null: no file
        const wchar_t* available;
        const wchar_t* notes;
    } cases[] = {
        {nullptr, L"No update is offered.", L""},
        {"0.1\nold notes\n", L"The software is up to date.", L""},
        {"99.2.1\r\nFaster imports.", L"Version 99.2.1 is available.", L"Faster imports."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer ? c.offer : "none");
        std::filesystem::remove(m_updates / "update.txt");
        if (c.offer) Offer(c.offer);
        zul_uitest::CUiScript script;
        script.ExpectDialog(IDD_COMM_UPDATE)
            .Check("texts",
                   [&](HWND d) {
                       return ItemText(d, IDC_COMM_INSTALLED).rfind(L"Installed version: ", 0) == 0 &&
                              ItemText(d, IDC_COMM_AVAILABLE) == c.available && ItemText(d, IDC_COMM_NOTES) == c.notes;
                   })
            .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
        zul_uitest::CUiRun run(script);
        Frame().SendMessage(WM_COMMAND, 34746, 0);
        EXPECT_TRUE(run.Finish());
    }
    // Check Now looks again and keeps the time of the look.
    StylePreferences style = Style();
    style.block_4011.f64_4012 = 0;
    SetStyle(style);
    std::filesystem::remove(m_updates / "update.txt");
    zul_uitest::CUiScript script;
    script.ExpectDialog(IDD_COMM_UPDATE)
        .Check("nothing", [](HWND d) { return ItemText(d, IDC_COMM_AVAILABLE) == L"No update is offered."; })
        .Check("offer", [&](HWND) {
            Offer("99.3\n");
            return true;
        })
        .Tap(IDC_COMM_CHECK_NOW)
        .Check("found", [](HWND d) { return ItemText(d, IDC_COMM_AVAILABLE) == L"Version 99.3 is available."; })
        .SavePng((PngFolder() / "software-update.png").wstring())
        .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
    const double before = static_cast<double>(std::time(nullptr));
    {
        zul_uitest::CUiRun run(script);
        Frame().SendMessage(WM_COMMAND, 34746, 0);
        EXPECT_TRUE(run.Finish());
    }
    EXPECT_GE(Style().block_4011.f64_4012, before);
}

TEST_F(ConnectionScreens, TheUpdateCheckRunsOncePerWeek) {
    Offer("99.0\nA new release.");
    const struct Case {
        double age; // seconds since the stored check
        bool checks;
    } cases[] = {{604800.0, false}, {1000.0, false}, {-3600.0, false}, {604802.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        StylePreferences style = Style();
        const double stored = static_cast<double>(std::time(nullptr)) - c.age;
        style.block_4011.f64_4012 = stored;
        SetStyle(style);
        if (c.checks) {
            // The found update is offered once the frame gets round to it; No leaves it.
            zul_uitest::CUiScript script;
            script.AnswerMessageBox(IDNO, L"Software update 99.0 is available. Show it now?");
            zul_uitest::CUiRun run(script);
            Frame().WeeklyCheck();
            Pump();
            EXPECT_TRUE(run.Finish());
            EXPECT_GT(Style().block_4011.f64_4012, stored);
        } else {
            Frame().WeeklyCheck();
            Pump();
            EXPECT_EQ(Style().block_4011.f64_4012, stored);
        }
    }
    // Yes opens the update screen.
    zul_uitest::CUiScript script;
    script.AnswerMessageBox(IDYES, L"Software update 99.0")
        .ExpectDialog(IDD_COMM_UPDATE)
        .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
    zul_uitest::CUiRun run(script);
    Frame().SendMessage(COMM_MSG_UPDATE_FOUND, 0, 0);
    EXPECT_TRUE(run.Finish());
}

TEST_F(ConnectionScreens, ChatMessagesSoundAsTheStyleAsksAndShowOnTheStatusBar) {
    const struct Case {
        bool flag;
        bool waiting;
        LPARAM lParam;
        UINT message;
        bool sound;
    } cases[] = {{true, true, 0, kMsgChat, true},    {true, true, 0, kMsgChat2, true},
                 {false, true, 0, kMsgChat, false},  {true, false, 0, kMsgChat, false},
                 {true, true, 1, kMsgChat, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.flag) + std::to_string(c.waiting) +
                     std::to_string(c.lParam));
        StylePreferences style = Style();
        style.cloud.b_3016 = c.flag;
        SetStyle(style);
        m_bridge.newChats = c.waiting;
        const DWORD sounds = WceSoundCount();
        Frame().SendMessage(c.message, 0, c.lParam);
        EXPECT_EQ(WceSoundCount(), sounds + (c.sound ? 1 : 0));
        if (c.sound) {
            wchar_t file[260] = {};
            WceLastSound(file, 260);
            EXPECT_EQ(std::filesystem::path(file).filename(), "notify.wav");
        }
        // A new message shows on the status bar for a while.
        EXPECT_EQ(StatusText(), c.lParam == 0 ? L"New chat" : L"Offline");
        WceAdvanceClock(COMM_CHAT_NOTE_MS);
        Pump();
        EXPECT_EQ(StatusText(), L"Offline");
    }
    EXPECT_EQ(Frame().SendMessage(kMsgBridgeAnswered, 0, 0), 0);
}

TEST_F(ConnectionScreens, TheChatsMenuComesWithTheConnection) {
    EXPECT_EQ(ChatsMenu(), nullptr);
    Frame().SendMessage(kMsgConnectionProgress, COMM_STATE_ONLINE, 0);
    HMENU chats = ChatsMenu();
    ASSERT_NE(chats, nullptr);
    ASSERT_EQ(GetMenuItemCount(chats), 1);
    EXPECT_EQ(GetMenuItemID(chats, 0), COMM_CMD_CHAT);
    // Rebuilt again, the menu holds one chats entry, never a second.
    ChatsMenu();
    HMENU menu = Bar().GetButtonMenu(TITLE_ITEM_MENU);
    int submenus = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) submenus += GetSubMenu(menu, i) ? 1 : 0;
    EXPECT_EQ(submenus, 1);
    Frame().SendMessage(kMsgConnectionProgress, COMM_STATE_OFFLINE, 0);
    EXPECT_EQ(ChatsMenu(), nullptr);
}

TEST_F(ConnectionScreens, TheStatusBarIsMadeAgainAfterATurn) {
    // The turn reads the bridge's state again.
    m_bridge.cloudState = COMM_STATE_ONLINE;
    Frame().SendMessage(kMsgConnectionProgress, COMM_STATE_ONLINE, 0);
    RECT r{};
    GetClientRect(Frame().GetSafeHwnd(), &r);
    Frame().SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.bottom, r.right));
    ASSERT_TRUE(Bar().HasItem(TITLE_ITEM_STATUS));
    EXPECT_EQ(Bar().GetButtonCommand(TITLE_ITEM_STATUS), COMM_CMD_CONNECT);
    EXPECT_EQ(StatusText(), L"Online");
}

// Each display mode has its own layout of the screens, every control inside the screen.
class ConnectionScreensWide : public ConnectionScreens,
                              public ::testing::WithParamInterface<std::pair<WceProfileId, int>> {
protected:
    WceProfileId Profile() const override { return GetParam().first; }
};

TEST_P(ConnectionScreensWide, EveryControlLiesInsideTheScreen) {
    const auto inside = [](HWND d, std::initializer_list<int> ids) {
        RECT screen{};
        GetWindowRect(d, &screen);
        for (int id : ids) {
            RECT r{};
            if (!GetWindowRect(GetDlgItem(d, id), &r) || r.left < screen.left || r.right > screen.right ||
                r.top < screen.top || r.bottom > screen.bottom || r.right <= r.left || r.bottom <= r.top)
                return false;
        }
        return true;
    };
    const int offset = GetParam().second;
    zul_uitest::CUiScript script;
    script.ExpectDialog(IDD_COMM_CONNECTION + offset)
        .Check("inside",
               [&](HWND d) {
                   return inside(d, {IDC_COMM_CLOUD_STATE, IDC_COMM_EXCHANGE_STATE, IDC_COMM_CONNECT,
                                     IDC_COMM_DISCONNECT});
               })
        .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); })
        .ExpectDialog(IDD_COMM_UPDATE + offset)
        .Check("inside",
               [&](HWND d) { return inside(d, {IDC_COMM_INSTALLED, IDC_COMM_AVAILABLE, IDC_COMM_NOTES, IDC_COMM_CHECK_NOW}); })
        .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
    zul_uitest::CUiRun run(script);
    Frame().SendMessage(WM_COMMAND, COMM_CMD_CONNECT, 0);
    Frame().SendMessage(WM_COMMAND, 34746, 0);
    EXPECT_TRUE(run.Finish());
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ConnectionScreensWide,
                         ::testing::Values(std::pair{WCE_PROFILE_VGA_PORTRAIT, 0}, std::pair{WCE_PROFILE_VGA_WIDE, 1},
                                           std::pair{WCE_PROFILE_QVGA, 2}, std::pair{WCE_PROFILE_WSVGA, 3}));

} // namespace
