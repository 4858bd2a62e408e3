// The frame with the real cloud bridge library, its client talking to the HTTPS peer.
#include <gtest/gtest.h>

#include <fstream>

#include "app_fixture.h"
#include "cloud_double.h"
#include "cloudrpc/cloudrpc.h"
#include "nimbrel_script.h"
#include "uitest/uitest.h"
#include "zultest/zultest.h"

using namespace std::chrono_literals;
using zul_text::CZulString;

namespace {

class CloudFrame : public MenuUi {
protected:
    void SetUp() override {
        MenuUi::SetUp();
        SetCloudBridge(nullptr); // the library itself
        SetPositionDriver(&m_driver);
        m_driver.fix.validFields = kVezValidUtcTime | kVezValidLatitude | kVezValidLongitude;
        m_driver.fix.utcTime = SYSTEMTIME{2026, 12, 5, 18, 1, 30, 0, 0};
        m_driver.fix.latitude = 60.25;
        m_driver.fix.longitude = 24.5;
        m_dir = zultest::FreshDir("cloud");
        m_certs = cloudpeer::makeCertificates(m_dir, "authority");
        m_peer = std::make_unique<cloudpeer::HttpsPeer>(m_certs, 60s);
        std::ofstream(m_dir / "NimbrelRPC.xml") << "<root><VXSDK><RootURL>" << m_peer->root()
                                                << "</RootURL></VXSDK><CAFile>" << m_certs.caFile
                                                << "</CAFile></root>";
        ASSERT_TRUE(ReloadRpcConfig(CZulString(m_dir.wstring())));
        cloudtest::scriptAccount(*m_peer);
        m_peer->rescript("/restws/admin/roles/selectGrants/en/7",
                         cloudtest::jsonReply(200, R"([{"name":"DataManagerWidget","enable":true,"visible":true},)"
                                                   R"({"name":"DeviceManagerWidget","enable":true,"visible":true}])"));
        Pump();
    }
    void TearDown() override {
        m_peer->releaseHeld();
        NimbrelConnectionStopTCPClient();
        SetPositionDriver(nullptr);
        MenuUi::TearDown();
        m_peer->stop();
    }
    void LogIn() {
        GetCloudBridge()->Login(L"ann", cloudtest::kPassword);
        ASSERT_TRUE(zultest::WaitUntil([] { return NimbrelIsSigned(); }, 20));
        EXPECT_EQ(GetCloudBridge()->ConnectionState(), COMM_STATE_ONLINE);
    }
    std::vector<cloudpeer::RecordedRequest> RequestsTo(const std::string& target) {
        std::vector<cloudpeer::RecordedRequest> out;
        for (const auto& r : m_peer->requests())
            if (r.target == target) out.push_back(r);
        return out;
    }
    void Send(UINT command) { Frame().SendMessage(WM_COMMAND, command, 0); }

    CScriptedDriver m_driver;
    std::filesystem::path m_dir;
    cloudpeer::TestCertificates m_certs;
    std::unique_ptr<cloudpeer::HttpsPeer> m_peer;
};

} // namespace

TEST_F(CloudFrame, TheDeviceAndItsPositionsReachTheService) {
    EXPECT_FALSE(GetCloudBridge()->IsSigned());
    LogIn();
    EXPECT_TRUE(GetCloudBridge()->ModuleAvailable(kModulePositions));
    EXPECT_FALSE(GetCloudBridge()->InChinaMode());
    m_peer->script("/restws/asset/attachLocalizationDevice", cloudtest::jsonReply(200, ""));
    m_peer->script("/restws/asset/deviceCurrentPos", cloudtest::jsonReply(200, ""));
    Frame().SendMessage(kMsgConnectionProgress, 1, 0);
    ASSERT_EQ(Frame().GetVezHandle(), m_driver.openHandle);
    ASSERT_TRUE(zultest::WaitUntil([&] { return RequestsTo("/restws/asset/attachLocalizationDevice").size() == 1; }, 10));
    EXPECT_NE(RequestsTo("/restws/asset/attachLocalizationDevice")[0].body.find("\"deviceType\":\"VEZ Receiver\""),
              std::string::npos);
    Frame().OnTimerTick(TIMER_POSITION);
    ASSERT_TRUE(zultest::WaitUntil([&] { return RequestsTo("/restws/asset/deviceCurrentPos").size() == 1; }, 10));
    EXPECT_EQ(RequestsTo("/restws/asset/deviceCurrentPos")[0].body,
              R"({"latitude":60.25,"longitude":24.5,"timestamp":1797557400000})");
    // Ten minutes later the next report goes; not before.
    WceAdvanceClock(kPositionPeriodMs - 1);
    Frame().OnTimerTick(TIMER_POSITION);
    WceAdvanceClock(1);
    Frame().OnTimerTick(TIMER_POSITION);
    ASSERT_TRUE(zultest::WaitUntil([&] { return RequestsTo("/restws/asset/deviceCurrentPos").size() == 2; }, 10));
    EXPECT_EQ(RequestsTo("/restws/asset/deviceCurrentPos").size(), 2u);
}

TEST_F(CloudFrame, CloudCommandsAskTheLibraryBeforeTheirScreens) {
    CScreensDouble screens;
    {
        zul_uitest::CUiScript script;
        script.AnswerMessageBox(IDOK, L"Please Login to Nimbrel first.");
        zul_uitest::CUiRun run(script);
        Send(34657);
        EXPECT_TRUE(run.Finish());
        EXPECT_EQ(screens.Calls(), "");
    }
    LogIn();
    screens.Reset(1);
    Send(34657);
    std::string calls = screens.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1);
    {
        zul_uitest::CUiScript script;
        script.AnswerMessageBox(IDOK, L"Please connect to an Nimbrel project.");
        zul_uitest::CUiRun run(script);
        Send(40109);
        EXPECT_TRUE(run.Finish());
    }
    m_peer->script("/restws/asset/connectToProject", cloudtest::jsonReply(200, ""));
    ASSERT_TRUE(GetNimbrelProjectsInterface()->connectToProject(11));
    EXPECT_TRUE(GetCloudBridge()->ProjectConnected());
    screens.Reset(1);
    Send(40109);
    calls = screens.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1);
    // Closing the connection stops the client: nothing is signed in any more.
    GetCloudBridge()->StopTcpClient();
    EXPECT_FALSE(GetCloudBridge()->IsSigned());
    EXPECT_EQ(GetCloudBridge()->ConnectionState(), COMM_STATE_OFFLINE);
    EXPECT_EQ(RequestsTo("/restws/logout/").size(), 1u);
}
