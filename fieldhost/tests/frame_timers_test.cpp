#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/Battery.h"
#include "app_fixture.h"
#include "baseutil/zul_trace.h"
#include "cloud_double.h"
#include "common/exit_codes.h"
#include "jobstore/serializer/SecretText.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "uikit/waitcursor.h"
#include "zultest/zultest.h"

namespace {

// A port on 127.0.0.1 that accepts connections while the object lives.
class CListeningPort {
public:
    CListeningPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(m_fd, 16) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~CListeningPort() { Close(); }
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

class FrameTimers : public MenuUi {
protected:
    void SetUp() override {
        MenuUi::SetUp();
        SetCloudBridge(&m_bridge);
        SetPositionDriver(&m_driver);
        m_driver.fix.validFields = kVezValidUtcTime | kVezValidLatitude | kVezValidLongitude;
        m_driver.fix.utcTime = SYSTEMTIME{2026, 12, 5, 18, 1, 30, 0, 0};
        m_driver.fix.latitude = 60.25;
        m_driver.fix.longitude = 24.5;
        Pump(); // start-up finished
    }
    void TearDown() override {
        unsetenv("ZUL_NEWS_FEED_URL");
        SetPositionDriver(nullptr);
        SetCloudBridge(nullptr);
        MenuUi::TearDown();
    }
    void UseFeedPort(int port) {
        const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/feed/rss.xml";
        setenv("ZUL_NEWS_FEED_URL", url.c_str(), 1);
    }
    void OpenVez() {
        m_bridge.signedIn = m_bridge.granted[kModulePositions] = true;
        Frame().SendMessage(kMsgConnectionProgress, 1, 0);
        ASSERT_EQ(Frame().GetVezHandle(), m_driver.openHandle);
    }
    CScriptedBridge m_bridge;
    CScriptedDriver m_driver;
};

TEST_F(FrameTimers, TheNewsTimerIsArmedAtStartAndChecksAtMostEverySixHours) {
    CListeningPort feed;
    ASSERT_GT(feed.Port(), 0);
    UseFeedPort(feed.Port());
    CScreensDouble screens;
    EXPECT_EQ(Frame().GetNewsTimerPeriod(), kNewsFirstProbeMs);
    // The armed timer fires on its own.
    WceAdvanceClock(kNewsFirstProbeMs);
    Pump();
    EXPECT_EQ(Frame().GetNewsProbes(), 1);
    EXPECT_EQ(Frame().GetNewsTimerPeriod(), kNewsPeriodMs);
    EXPECT_EQ(screens.Calls().find("RefreshNews_Explicit"), 0u);
    // However often the timer comes, the next check waits its six hours.
    WceAdvanceClock(kNewsPeriodMs - 1);
    Frame().OnTimerTick(TIMER_NEWS);
    EXPECT_EQ(Frame().GetNewsProbes(), 1);
    WceAdvanceClock(1);
    Frame().OnTimerTick(TIMER_NEWS);
    EXPECT_EQ(Frame().GetNewsProbes(), 2);
    const std::string calls = screens.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 2);
}

TEST_F(FrameTimers, AnUnreachableFeedWaitsItsFullPeriodToo) {
    CListeningPort closed;
    const int port = closed.Port();
    closed.Close();
    UseFeedPort(port);
    Frame().OnTimerTick(TIMER_NEWS);
    EXPECT_EQ(Frame().GetNewsProbes(), 1);
    EXPECT_EQ(Frame().GetNewsTimerPeriod(), kNewsFirstProbeMs);
    WceAdvanceClock(kNewsFirstProbeMs);
    Frame().OnTimerTick(TIMER_NEWS);
    EXPECT_EQ(Frame().GetNewsProbes(), 1);
}

TEST_F(FrameTimers, PositionsGoAtMostEveryTenMinutesWithAFreshFix) {
    OpenVez();
    ASSERT_EQ(m_bridge.devices.size(), 1u);
    EXPECT_EQ(m_bridge.devices[0].texts[4], L"VEZ Receiver");
    EXPECT_TRUE(Frame().IsPositionTimerArmed());
    Frame().OnTimerTick(TIMER_POSITION);
    ASSERT_EQ(m_bridge.positions.size(), 1u);
    EXPECT_EQ(m_bridge.positions[0].lat, 60.25);
    EXPECT_EQ(m_bridge.positions[0].lon, 24.5);
    EXPECT_EQ(m_bridge.positions[0].ms, 1797557400000);
    EXPECT_EQ(m_driver.maxAges, std::vector<uint32_t>{kPositionMaxAgeMs});
    // Two ticks 599,999 ms apart send one report.
    WceAdvanceClock(kPositionPeriodMs - 1);
    Frame().OnTimerTick(TIMER_POSITION);
    EXPECT_EQ(m_bridge.positions.size(), 1u);
    WceAdvanceClock(1);
    Frame().OnTimerTick(TIMER_POSITION);
    EXPECT_EQ(m_bridge.positions.size(), 2u);
    // A fix older than a minute is not sent, and the next tick tries again.
    m_driver.ageMs = kPositionMaxAgeMs + 1;
    WceAdvanceClock(kPositionPeriodMs);
    Frame().OnTimerTick(TIMER_POSITION);
    EXPECT_EQ(m_bridge.positions.size(), 2u);
    m_driver.ageMs = kPositionMaxAgeMs;
    WceAdvanceClock(kPositionTimerMs);
    Frame().OnTimerTick(TIMER_POSITION);
    EXPECT_EQ(m_bridge.positions.size(), 3u);
}

TEST_F(FrameTimers, PositionsGoOnlyWhileModuleOneIsGrantedAndOutsideChinaMode) {
    OpenVez();
    const struct Case {
        bool granted;
        bool china;
        uint32_t valid;
        size_t sent;
    } cases[] = {{true, false, kVezValidUtcTime, 1},
                 {false, false, 7, 0},
                 {true, true, 7, 0},
                 {true, false, 0, 0},
                 {true, false, kVezValidLongitude, 1}};
    size_t total = 0;
    for (const Case& c : cases) {
        m_bridge.granted[kModulePositions] = c.granted;
        m_bridge.chinaMode = c.china;
        m_driver.fix.validFields = c.valid;
        WceAdvanceClock(kPositionPeriodMs);
        Frame().OnTimerTick(TIMER_POSITION);
        total += c.sent;
        EXPECT_EQ(m_bridge.positions.size(), total) << c.granted << c.china << c.valid;
    }
    // Only the closing states close the device.
    Frame().SendMessage(kMsgConnectionProgress, 1, 0);
    EXPECT_EQ(Frame().GetVezHandle(), m_driver.openHandle);
    Frame().SendMessage(kMsgConnectionProgress, 7, 0);
    EXPECT_EQ(Frame().GetVezHandle(), 0u);
    EXPECT_EQ(m_driver.closed, std::vector<uintptr_t>{m_driver.openHandle});
    EXPECT_FALSE(Frame().IsPositionTimerArmed());
}

TEST_F(FrameTimers, WithoutModuleOneTheDeviceStaysClosed) {
    m_bridge.signedIn = true;
    Frame().SendMessage(kMsgConnectionProgress, 1, 0);
    EXPECT_EQ(Frame().GetVezHandle(), 0u);
    EXPECT_TRUE(m_bridge.devices.empty());
    Frame().OnTimerTick(TIMER_POSITION);
    EXPECT_TRUE(m_driver.maxAges.empty());
}

TEST_F(FrameTimers, TheStyleDecidesTheLoginsAtStart) {
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    ASSERT_TRUE(styles && styles->isOpen);
    const StylePreferences kept = styles->getCurrentStyle();
    StylePreferences style = kept;
    style.cloud.cloudLogin = L"surveyor";
    ASSERT_TRUE(zul_serializer::ProtectSecret(L"cloud-secret", style.cloud.cloudPassword));
    style.exchange.exchangeLogin = L"crew";
    ASSERT_TRUE(zul_serializer::ProtectSecret(L"files-secret", style.exchange.exchangePassword));
    const struct Case {
        bool cloud, exchange, exchangeReady;
        size_t logins, exchangeLogins;
    } cases[] = {
        {false, false, true, 0, 0}, {true, false, true, 1, 0}, {false, true, true, 0, 1}, {true, true, false, 1, 0}};
    for (const Case& c : cases) {
        style.cloud.cloudConnectOnStartup = c.cloud;
        style.exchange.exchangeConnectOnStartup = c.exchange;
        ASSERT_TRUE(styles->setCurrentStyle(style));
        m_bridge.logins.clear();
        m_bridge.exchangeLogins.clear();
        m_bridge.exchangeReady = c.exchangeReady;
        Frame().ConnectAtStart();
        ASSERT_EQ(m_bridge.logins.size(), c.logins);
        ASSERT_EQ(m_bridge.exchangeLogins.size(), c.exchangeLogins);
        if (c.logins) {
            EXPECT_EQ(m_bridge.logins[0], L"surveyor");
        }
        if (c.exchangeLogins) {
            EXPECT_EQ(m_bridge.exchangeLogins[0], L"crew/files-secret");
        }
    }
    styles->setCurrentStyle(kept);
    // Closing the window releases the file-exchange service and stops the cloud link.
    const int stops = m_bridge.stops;
    Frame().SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(m_bridge.exchangeReleases, 1);
    EXPECT_EQ(m_bridge.stops, stops + 1);
}

TEST_F(FrameTimers, TheWaitCursorRunsFromStartUpToCloseOnItsHeartbeat) {
    EXPECT_TRUE(IsWaitCursorThreadRunning());
    const int beats = GetWaitCursorHeartbeats();
    WceAdvanceClock(kWaitCursorTickMs - 1);
    Pump();
    EXPECT_EQ(GetWaitCursorHeartbeats(), beats);
    WceAdvanceClock(1);
    Pump();
    EXPECT_EQ(GetWaitCursorHeartbeats(), beats + 1);
    WceAdvanceClock(kWaitCursorTickMs);
    Pump();
    EXPECT_EQ(GetWaitCursorHeartbeats(), beats + 2);
    // Closing the window stops the thread and its heartbeat.
    Frame().SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWaitCursorThreadRunning());
    WceAdvanceClock(kWaitCursorTickMs);
    Pump();
    EXPECT_EQ(GetWaitCursorHeartbeats(), beats + 2);
}

TEST(Battery, LevelsAndPictures) {
    const struct Case {
        bool read;
        int percent;
        uint8_t flag;
        bool ac;
        int level;
    } cases[] = {{true, 80, 0, false, 3321},   {true, 79, 0, false, 3320},    {true, 60, 0, false, 3320},
                 {true, 40, 0, false, 3319},   {true, 20, 0, false, 3318},    {true, 19, 0, false, 3317},
                 {false, 90, 0, false, 3317},  {true, 255, 1, false, 3321},   {true, 255, 8, false, 3321},
                 {true, 255, 9, false, 3321},  {true, 255, 2, false, 3319},   {true, 255, 4, false, 3318},
                 {true, 255, 128, true, 3321}, {true, 255, 128, false, 3317}, {true, 255, 0, true, 3317}};
    for (const Case& c : cases) {
        PowerStatus s;
        s.percent = static_cast<uint8_t>(c.percent);
        s.batteryFlag = c.flag;
        s.acOnline = c.ac;
        EXPECT_EQ(BatteryLevel(c.read, s), c.level) << c.percent << " " << int(c.flag);
    }
    EXPECT_EQ(BatteryBitmapId(3321, 0), 5321);
    EXPECT_EQ(BatteryBitmapId(3321, 3), 5321);
    EXPECT_EQ(BatteryBitmapId(3321, 1), 3316);
    EXPECT_EQ(BatteryBitmapId(3321, 2), 3321);
}

TEST(Battery, PowerSuppliesAreRead) {
    const std::filesystem::path root = zultest::FreshDir();
    const auto write = [&](const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root / file).parent_path());
        zultest::WriteFileBytes(root / file, text + "\n");
    };
    SetPowerSupplyFolder(zul_text::FromUtf8(root.string()));
    PowerStatus s;
    ASSERT_TRUE(ReadPowerStatus(s));
    EXPECT_EQ(s.batteryFlag, BATTERY_FLAG_NO_BATTERY);
    EXPECT_EQ(s.percent, BATTERY_PERCENT_UNKNOWN);
    EXPECT_FALSE(s.acOnline);
    write("AC/type", "Mains");
    write("AC/online", "1");
    write("BAT0/type", "Battery");
    write("BAT0/capacity", "57");
    write("BAT0/capacity_level", "Normal");
    write("BAT0/status", "Charging");
    ASSERT_TRUE(ReadPowerStatus(s));
    EXPECT_TRUE(s.acOnline);
    EXPECT_EQ(s.percent, 57);
    EXPECT_EQ(s.batteryFlag, BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING);
    EXPECT_EQ(BatteryLevel(true, s), 3319);
    SetPowerSupplyFolder(zul_text::FromUtf8((root / "missing").string()));
    EXPECT_FALSE(ReadPowerStatus(s));
    SetPowerSupplyFolder(L"");
}

TEST(PositionTime, UtcFieldsGiveSecondsSince1970) {
    const struct Case {
        SYSTEMTIME t;
        bool ok;
        int64_t seconds;
    } cases[] = {{{1970, 1, 4, 1, 0, 0, 0, 0}, true, 0},
                 {{2000, 2, 2, 29, 12, 0, 0, 0}, true, 951825600},
                 {{2026, 12, 5, 18, 1, 30, 0, 0}, true, 1797557400},
                 {{2026, 13, 0, 1, 0, 0, 0, 0}, false, 0},
                 {{2026, 1, 0, 32, 0, 0, 0, 0}, false, 0}};
    for (const Case& c : cases) {
        int64_t s = 0;
        EXPECT_EQ(SystemTimeToUnixSeconds(c.t, s), c.ok) << c.t.wYear << "-" << c.t.wMonth;
        if (c.ok) {
            EXPECT_EQ(s, c.seconds);
        }
    }
}

// Whatever escapes the start-up or the message loop ends the program with the status the
// launcher answers with a restart.
class CFailingApp : public CVlxMainApp {
public:
    BOOL InitInstance() override { throw std::runtime_error("broken start-up"); }
};

TEST(RunGuard, AnEscapedFailureEndsWithTheRestartStatus) {
    CFailingApp app;
    zul_trace::CLogCapture log;
    EXPECT_EQ(RunVlxApp(app), zul_exit::kStatusRestartWithSupportInfo);
    EXPECT_EQ(zul_exit::CodeFromProcessEnd(false, RunVlxApp(app)), zul_exit::kRestartWithSupportInfo);
    EXPECT_EQ(log.Count(L"unhandled failure: broken start-up"), 2u);
}

} // namespace
