// The session object, its services and its push channel against the HTTPS peer.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>

#include "baseutil/zul_trace.h"
#include "cloud_test_support.h"
#include "cloudsdk/veltra_sdk.h"
#include "nimbrel_script.h"
#include "zultest/zultest.h"

using cloudpeer::HttpsPeer;
using cloudpeer::RecordedRequest;
using cloudpeer::Reply;
using cloudtest::jsonReply;
using namespace std::chrono_literals;
using zul_text::CZulString;
using Clock = std::chrono::steady_clock;

namespace {

// Every state, result and log line of a session, with the time each log line came.
class SessionRecorder : public cloudtest::Recorder, public vxsdk::api::IProjectChangeNotification {
public:
    // The virtual base is built here, so every kind of both parts is named here.
    SessionRecorder() : ISubscriable({0, 1, 2, 1002, 1004, 2002}) {}
    void onNotification(const zul::cloud::LogMessage& r) override {
        Recorder::onNotification(r);
        std::lock_guard guard(m_timesLock);
        m_times.emplace_back(zul_text::ToUtf8(r.text).str(), Clock::now());
    }
    void onNotification(const vxsdk::api::NimbrelProjectEvent& e) override {
        std::lock_guard guard(m_timesLock);
        events.push_back(e);
    }
    using Recorder::onNotification;
    // When each log line that contains `needle` came.
    std::vector<Clock::time_point> timesOf(const std::string& needle) {
        std::lock_guard guard(m_timesLock);
        std::vector<Clock::time_point> out;
        for (const auto& [line, at] : m_times)
            if (line.find(needle) != std::string::npos) out.push_back(at);
        return out;
    }
    std::vector<vxsdk::api::NimbrelProjectEvent> projectEvents() {
        std::lock_guard guard(m_timesLock);
        return events;
    }
    bool hasState(int code) {
        for (const auto& s : get(states))
            if (s.code == code) return true;
        return false;
    }

private:
    std::mutex m_timesLock;
    std::vector<std::pair<std::string, Clock::time_point>> m_times;
    std::vector<vxsdk::api::NimbrelProjectEvent> events;
};

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zultest::FreshDir();
        certs = cloudpeer::makeCertificates(dir, "authority");
        peer = std::make_unique<HttpsPeer>(certs, 60s);
        ASSERT_TRUE(NimbrelConnectionCreate(&connection, peer->root().c_str()));
        NimbrelConnectionTrust(connection, certs.caFile);
        connection->subscribe(&recorder);
    }
    void TearDown() override {
        peer->releaseHeld();
        EXPECT_TRUE(NimbrelConnectionDestroy(&connection));
        peer->stop();
    }
    vxsdk::CVeltraSDK& sdk() { return dynamic_cast<vxsdk::CVeltraSDK&>(*connection); }
    int state() {
        vxsdk::api::ConnectionState s;
        connection->getConnectionState(s);
        return s.code;
    }
    CZulString stateText() {
        vxsdk::api::ConnectionState s;
        connection->getConnectionState(s);
        return s.text;
    }
    // Logs ann in and waits for the login's result.
    bool logIn() {
        const uint32_t id = connection->login(L"ann", cloudtest::kPassword, vxsdk::api::FIELD, 5);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(zultest::WaitUntil([&] { return !recorder.get(recorder.results).empty(); }, 20));
        const auto results = recorder.get(recorder.results);
        return !results.empty() && results.back().commandId == id && results.back().success;
    }
    std::vector<RecordedRequest> requestsTo(const std::string& target) {
        std::vector<RecordedRequest> out;
        for (const auto& r : peer->requests())
            if (r.target == target) out.push_back(r);
        return out;
    }
    zul::cloud::ErrorItem newestError() {
        const auto list = connection->getErrors();
        return list.empty() ? zul::cloud::ErrorItem() : list.front();
    }

    std::filesystem::path dir;
    cloudpeer::TestCertificates certs;
    std::unique_ptr<HttpsPeer> peer;
    vxsdk::api::INimbrelConnection* connection = nullptr;
    SessionRecorder recorder;
};

} // namespace

// --- session --------------------------------------------------------------------------------

TEST_F(Session, LogsInListsProjectsAndFilesAndLogsOut) {
    cloudtest::scriptAccount(*peer);
    zul_trace::CLogCapture capture;
    ASSERT_TRUE(logIn());
    EXPECT_EQ(state(), 4);
    EXPECT_TRUE(connection->isLoggedIn());
    EXPECT_EQ(connection->getUserLogin(), L"ann");
    EXPECT_TRUE(connection->isModuleGranted(vxsdk::api::ModuleProjects));
    EXPECT_FALSE(connection->isModuleGranted(vxsdk::api::ModuleDevices));

    std::vector<vxsdk::api::NimbrelProject> projects;
    connection->getProjects(projects);
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].name, L"Approach");
    EXPECT_EQ(projects[1].name, L"Bridge");
    EXPECT_EQ(projects[1].inboxId, 11u);
    EXPECT_EQ(connection->getCompanyId(), 3u);
    const vxsdk::api::NimbrelResource file = connection->getFile(30);
    EXPECT_FALSE(file.empty);
    EXPECT_EQ(file.name, L"plan.pdf");
    EXPECT_EQ(file.parentId, 20u);
    EXPECT_EQ(file.rights, 5);

    const std::vector<int> expected = {1, 2, 2, 3, 4};
    std::vector<int> seen;
    for (const auto& s : recorder.get(recorder.states)) seen.push_back(s.code);
    EXPECT_EQ(seen, expected);

    EXPECT_TRUE(connection->logout());
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(stateText(), L"Disconnected.");
    EXPECT_FALSE(connection->isLoggedIn());
    EXPECT_EQ(connection->getUserLogin(), L"");
    EXPECT_TRUE(connection->getTree().empty);
    EXPECT_EQ(requestsTo("/restws/logout/").size(), 1u);

    // Neither the password nor its Base64 form reaches a log line.
    const std::string password = zul_text::ToUtf8(CZulString(cloudtest::kPassword)).str();
    for (const std::string& line : recorder.logLines()) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find("Basic "), std::string::npos) << line;
    }
    for (const std::wstring& line : capture.Lines()) {
        EXPECT_EQ(line.find(cloudtest::kPassword), std::wstring::npos);
        EXPECT_EQ(line.find(L"Basic "), std::wstring::npos);
    }
}

TEST_F(Session, FailedProjectListEndsTheLoginAndTagsItsError) {
    cloudtest::scriptAccount(*peer);
    peer->rescript("/restws/project/projectForUserList/ann", jsonReply(500, R"({"message":"down","code":500})"));
    const uint32_t id = connection->login(L"ann", cloudtest::kPassword, vxsdk::api::FIELD, 0);
    ASSERT_TRUE(zultest::WaitUntil([&] { return !recorder.get(recorder.results).empty(); }, 20));
    EXPECT_FALSE(recorder.get(recorder.results).back().success);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(stateText(), L"Login failed.");
    EXPECT_TRUE(recorder.hasState(7));
    EXPECT_EQ(requestsTo("/restws/logout/").size(), 1u);
    EXPECT_TRUE(connection->getTree().empty);
    EXPECT_EQ(connection->takeError(id).text, L"down");
}

TEST_F(Session, ExportsAnswerAsTheirContractSays) {
    EXPECT_FALSE(NimbrelConnectionCreate(nullptr, "https://x"));
    vxsdk::api::INimbrelConnection* none = nullptr;
    EXPECT_TRUE(NimbrelConnectionDestroy(&none));
    EXPECT_FALSE(NimbrelConnectionDestroy(nullptr));
    const std::pair<int, bool> versions[] = {{2, false}, {3, true}, {6, true}, {7, false}};
    for (auto [v, ok] : versions) EXPECT_EQ(NimbrelApiVersionSupported(v), ok) << v;
    // Not logged in: logout answers true and changes nothing.
    EXPECT_TRUE(connection->logout());
    EXPECT_EQ(peer->requestCount(), 0u);
}

TEST_F(Session, ASecondLoginOnlyReportsSuccessAndOneLoginRunsAtATime) {
    cloudtest::scriptAccount(*peer);
    Reply slow = jsonReply(200, R"({"id":7})");
    slow.hold = 30s;
    peer->rescript("/restws/login/ann", slow);
    const uint32_t first = connection->login(L"ann", cloudtest::kPassword, vxsdk::api::FIELD, 0);
    ASSERT_TRUE(zultest::WaitUntil([&] { return !requestsTo("/restws/login/ann").empty(); }, 10));
    EXPECT_TRUE(connection->isLoginInProgress());
    EXPECT_EQ(connection->login(L"ann", cloudtest::kPassword, vxsdk::api::FIELD, 0), 0u);
    peer->releaseHeld();
    ASSERT_TRUE(zultest::WaitUntil([&] { return recorder.get(recorder.results).size() == 1; }, 20));
    EXPECT_EQ(recorder.get(recorder.results)[0].commandId, first);
    const size_t states = recorder.get(recorder.states).size();
    const uint32_t again = connection->login(L"ann", cloudtest::kPassword, vxsdk::api::FIELD, 9);
    EXPECT_NE(again, first);
    ASSERT_TRUE(zultest::WaitUntil([&] { return recorder.get(recorder.results).size() == 2; }, 20));
    const auto result = recorder.get(recorder.results)[1];
    EXPECT_EQ(result.commandId, again);
    EXPECT_EQ(result.context, 9u);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(recorder.get(recorder.states).size(), states);
    EXPECT_EQ(requestsTo("/restws/login/ann").size(), 1u);
    EXPECT_EQ(requestsTo("/restws/loginData/ann").size(), 1u);
}

TEST_F(Session, LogoutWithoutTheServerStillEndsTheSession) {
    cloudtest::scriptAccount(*peer);
    peer->rescript("/restws/logout/", jsonReply(201, ""));
    ASSERT_TRUE(logIn());
    EXPECT_FALSE(connection->logout());
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(connection->getUserLogin(), L"");
    EXPECT_FALSE(connection->isLoggedIn());
}

// --- projects ---------------------------------------------------------------------------------

TEST_F(Session, ConnectThatLosesTheSessionMidwayConnectsNothing) {
    cloudtest::scriptAccount(*peer);
    ASSERT_TRUE(logIn());
    Reply slow = jsonReply(200, "");
    slow.hold = 30s;
    peer->script("/restws/asset/connectToProject", slow);
    auto connecting = std::async(std::launch::async, [&] { return connection->connectToProject(11); });
    ASSERT_TRUE(zultest::WaitUntil([&] { return !requestsTo("/restws/asset/connectToProject").empty(); }, 10));
    EXPECT_EQ(state(), 5);
    EXPECT_TRUE(connection->logout());
    peer->releaseHeld();
    EXPECT_FALSE(connecting.get());
    EXPECT_EQ(connection->getConnectedProjectId(), 0u);
    EXPECT_FALSE(connection->isConnectedToProject());
    EXPECT_EQ(state(), 0);
}

TEST_F(Session, ConnectingRaisesTheConnectionAndState6) {
    cloudtest::scriptAccount(*peer);
    ASSERT_TRUE(logIn());
    peer->script("/restws/asset/connectToProject", jsonReply(200, ""));
    EXPECT_TRUE(connection->connectToProject(11));
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(connection->getConnectedProjectId(), 11u);
    const auto events = recorder.projectEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 6u);
    EXPECT_EQ(events[0].projectId, 11u);
    EXPECT_EQ(events[0].itemId, 7u);
    EXPECT_EQ(requestsTo("/restws/asset/connectToProject")[0].body, R"({"projectId":11.0})");
    // A refused connect puts back the state shown before and keeps the project.
    peer->rescript("/restws/asset/connectToProject", jsonReply(403, "{}"));
    EXPECT_FALSE(connection->connectToProject(9));
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(connection->getConnectedProjectId(), 11u);
}

TEST_F(Session, ProjectReadersDoNotWaitForAListLoad) {
    cloudtest::scriptAccount(*peer);
    ASSERT_TRUE(logIn());
    Reply slow = jsonReply(200, R"([{"projectId":40,"projectName":"Culvert"}])");
    slow.hold = 30s;
    peer->rescript("/restws/project/projectForUserList/ann", slow);
    auto loading = std::async(std::launch::async, [&] { return sdk().loadProjects(); });
    ASSERT_TRUE(zultest::WaitUntil(
        [&] { return requestsTo("/restws/project/projectForUserList/ann").size() == 2; }, 10));
    auto reading = std::async(std::launch::async, [&] {
        std::vector<vxsdk::api::NimbrelProject> list;
        connection->getProjects(list);
        return list.size();
    });
    ASSERT_EQ(reading.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reading.get(), 2u);
    EXPECT_EQ(connection->getUserInfo().userId, 7u);
    peer->releaseHeld();
    EXPECT_TRUE(loading.get());
    std::vector<vxsdk::api::NimbrelProject> list;
    connection->getProjects(list);
    EXPECT_EQ(list.size(), 3u);
}

// --- redlines -------------------------------------------------------------------------------

TEST_F(Session, RedlinesLoadWithTheProjectAndFollowTheirEvents) {
    cloudtest::scriptAccount(*peer);
    peer->script("/restws/admin/projectRedline/details/project/en/11",
                 jsonReply(200, R"([{"id":5,"project":11,"name":"Kerb","creation_user":7,"creation_time":99,)"
                                R"("geometry":[{"geometry_type":"ST_Circle","text":"no","point":[)"
                                R"({"point_x":1,"point_y":2,"radius":3},{"point_x":4,"point_y":5,"radius":6}]},)"
                                R"({"geometry_type":"ST_Curve","point":[{"point_x":7,"point_y":8}]}]}])"));
    peer->script("/restws/asset/connectToProject", jsonReply(200, ""));
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(connection->connectToProject(11));
    vxsdk::api::NimbrelProjectRedline kerb;
    ASSERT_TRUE(connection->getProjectRedline(5, kerb));
    EXPECT_EQ(kerb.name, L"Kerb");
    EXPECT_EQ(kerb.creationTime, 99);
    ASSERT_EQ(kerb.geometry.size(), 2u);
    EXPECT_EQ(kerb.geometry[0].type, vxsdk::api::GeometryCircle);
    EXPECT_EQ(kerb.geometry[0].text, L"");
    EXPECT_EQ(kerb.geometry[0].radius, 6.0f);
    EXPECT_EQ(kerb.geometry[0].points, (std::vector<std::pair<float, float>>{{2.0f, 1.0f}, {5.0f, 4.0f}}));
    EXPECT_EQ(kerb.geometry[1].type, vxsdk::api::GeometryNone);
    EXPECT_EQ(kerb.geometry[1].points.size(), 1u);
    // Connecting to the same project again asks nothing new about its redlines.
    peer->script("/restws/asset/connectToProject", jsonReply(200, ""));
    EXPECT_TRUE(connection->connectToProject(11));
    EXPECT_EQ(requestsTo("/restws/admin/projectRedline/details/project/en/11").size(), 2u);

    // A pushed change refreshes one redline: 6 is new, 5 is gone (the reply names another).
    peer->script("/restws/admin/projectRedline/selectDetails/en/6",
                 jsonReply(200, R"({"id":6,"project":11,"name":"Ditch","geometry":[]})"));
    peer->script("/restws/admin/projectRedline/selectDetails/en/5", jsonReply(200, R"({"id":7})"));
    vxsdk::json::Document added;
    vxsdk::json::parseJson(added, std::string(R"({"projectRedlineUpdated":6})"));
    sdk().dispatch(L"projectRedlineUpdated", added);
    ASSERT_TRUE(zultest::WaitUntil([&] { return recorder.projectEvents().size() == 3; }, 10));
    vxsdk::json::Document gone;
    vxsdk::json::parseJson(gone, std::string(R"({"projectRedlineUpdated":5})"));
    sdk().dispatch(L"projectRedlineUpdated", gone);
    ASSERT_TRUE(zultest::WaitUntil([&] { return recorder.projectEvents().size() == 4; }, 10));
    const auto events = recorder.projectEvents();
    EXPECT_EQ(events[2].type, 10u);
    EXPECT_EQ(events[2].itemId, 6u);
    EXPECT_EQ(events[3].type, 8u);
    EXPECT_EQ(events[3].projectId, 11u);
    std::map<uint64_t, vxsdk::api::NimbrelProjectRedline> all;
    connection->getProjectRedlines(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->second.name, L"Ditch");
}

TEST_F(Session, RedlinesAreSavedWithANewIdAndDeletedById) {
    cloudtest::scriptAccount(*peer);
    peer->script("/restws/admin/projectRedline/nextval", jsonReply(200, R"({"id":41})"));
    peer->script("/restws/admin/projectRedline/save", jsonReply(200, ""));
    peer->script("/restws/admin/projectRedline/delete", jsonReply(200, ""));
    ASSERT_TRUE(logIn());
    vxsdk::api::NimbrelProjectRedline r;
    r.project = 11;
    r.name = L"Pole";
    r.geometry.push_back({vxsdk::api::GeometryPoint, L"P1", 0, {{10.0f, 20.0f}}});
    r.geometry.push_back({vxsdk::api::GeometryCircle, L"x", 2.5f, {{1.0f, 2.0f}}});
    r.geometry.push_back({static_cast<vxsdk::api::NimbrelRedlineGeometryType>(5), L"", 0, {}});
    EXPECT_TRUE(connection->saveProjectRedline(r));
    const auto saved = requestsTo("/restws/admin/projectRedline/save");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].method, "PUT");
    EXPECT_EQ(saved[0].body,
              R"({"name":"Pole","id":41.0,"project":11.0,"geometry":[)"
              R"({"geometry_type":"ST_Point","text":"P1","point":[{"point_x":20.0,"point_y":10.0}]},)"
              R"({"geometry_type":"ST_Circle","point":[{"point_x":2.0,"point_y":1.0,"radius":2.5}]},)"
              R"({"geometry_type":"","point":[]}]})");
    EXPECT_TRUE(connection->deleteProjectRedline(41));
    EXPECT_EQ(requestsTo("/restws/admin/projectRedline/delete")[0].body, R"({"id":41.0})");
    // Without a new id nothing is saved.
    peer->rescript("/restws/admin/projectRedline/nextval", jsonReply(200, R"({"id":0})"));
    EXPECT_FALSE(connection->saveProjectRedline(r));
    EXPECT_EQ(requestsTo("/restws/admin/projectRedline/save").size(), 1u);
}

// --- file store -------------------------------------------------------------------------------

TEST(Resources, TypeFollowsTheFirstCharacterAndTheLength) {
    const std::pair<const wchar_t*, vxsdk::api::EResourceType> cases[] = {
        {L"Files", vxsdk::api::Folder}, {L"Folder", vxsdk::api::Folder}, {L"File", vxsdk::api::File},
        {L"", vxsdk::api::Unknown},     {L"Company", vxsdk::api::Company}, {L"Project", vxsdk::api::Project},
        {L"User", vxsdk::api::User},    {L"x", vxsdk::api::Unknown}};
    for (auto [text, type] : cases) EXPECT_EQ(vxsdk::resourceTypeOf(text), type) << zul_text::ToUtf8(text).str();
    EXPECT_EQ(vxsdk::api::Folder, 3);
    EXPECT_EQ(vxsdk::api::File, 4);
    EXPECT_EQ(vxsdk::api::Unknown, 5);
}

TEST_F(Session, UploadWithoutTargetsSendsNothing) {
    const std::filesystem::path local = dir / "job.vqd";
    zultest::WriteFileBytes(local, "packed");
    EXPECT_FALSE(connection->uploadFile(CZulString(local.wstring()), {}));
    EXPECT_EQ(peer->requestCount(), 0u);
    EXPECT_TRUE(recorder.get(recorder.progress).empty());
}

TEST_F(Session, RecyclingAnUnknownFileReportsFileNotFound) {
    cloudtest::scriptAccount(*peer);
    ASSERT_TRUE(logIn());
    const size_t before = peer->requestCount();
    for (uint64_t id : {uint64_t(99), uint64_t(20)}) {
        EXPECT_FALSE(connection->recycleFile(id));
        const zul::cloud::ErrorItem e = newestError();
        EXPECT_EQ(e.text, L"File not found.");
        EXPECT_EQ(e.code, 404);
    }
    EXPECT_FALSE(connection->deleteFile(99));
    EXPECT_EQ(peer->requestCount(), before);
    peer->script("/restws/resource/recycleFile", jsonReply(200, ""));
    EXPECT_TRUE(connection->recycleFile(30));
    const auto sent = requestsTo("/restws/resource/recycleFile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"id":30.0,"name":"plan.pdf","resourceType":"File","dimension":4.0,)"
                            R"("resourcePath":"/acme/Bridge/Docs","userIdOwner":0.0,"creationTime":0,)"
                            R"("modificationTime":0})");
}

TEST_F(Session, FailedDownloadKeepsTheOldFile) {
    cloudtest::scriptAccount(*peer);
    ASSERT_TRUE(logIn());
    const std::filesystem::path local = dir / "plan.pdf";
    zultest::WriteFileBytes(local, "old plan");
    peer->script("/restws/resource/downloadFile/?id=30", jsonReply(500, "broken"));
    EXPECT_FALSE(connection->downloadFile(30, CZulString(local.wstring()), true));
    EXPECT_EQ(zultest::ReadFileBytes(local), "old plan");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2); // the file and the CA
    Reply good = jsonReply(200, "new plan");
    good.contentType = "application/octet-stream";
    peer->rescript("/restws/resource/downloadFile/?id=30", good);
    EXPECT_TRUE(connection->downloadFile(30, CZulString(local.wstring()), true));
    EXPECT_EQ(zultest::ReadFileBytes(local), "new plan");
    const auto progress = recorder.get(recorder.progress);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().state, 3);
}

TEST_F(Session, UploadSendsThePathsOfTheTargets) {
    cloudtest::scriptAccount(*peer);
    ASSERT_TRUE(logIn());
    peer->script("/restws/resource/upload/", jsonReply(200, ""));
    const std::filesystem::path local = dir / "job.vqd";
    zultest::WriteFileBytes(local, "packed job");
    EXPECT_TRUE(connection->uploadFile(CZulString(local.wstring()), {12, 11, 20}));
    const auto sent = requestsTo("/restws/resource/upload/");
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> paths;
    for (const auto& part : sent[0].parts)
        if (part.name == "path") paths.push_back(part.data);
    // A folder is no container: its empty path is a form field without value, which is not sent.
    EXPECT_EQ(paths, (std::vector<std::string>{"/acme/Bridge", "/acme/ann"}));
    const auto progress = recorder.get(recorder.progress);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front().state, 0);
    EXPECT_EQ(progress.back().state, 3);
}

// --- push channel ---------------------------------------------------------------------------

namespace {

// The members of a JSON object, in their order on the wire.
std::vector<std::string> memberNames(const std::string& body) {
    vxsdk::json::Document doc;
    std::vector<std::string> names;
    if (!vxsdk::json::parseJson(doc, body) || !doc.IsObject()) return names;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
        names.push_back(zul_text::ToUtf8(CZulString(it->name.GetString())).str());
    return names;
}

} // namespace

TEST_F(Session, PushHandshakeSubscribeAndConnectMessages) {
    cloudtest::scriptAccount(*peer);
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(zultest::WaitUntil([&] { return !requestsTo("/cometd/connect").empty(); }, 10));
    const RecordedRequest handshake = requestsTo("/cometd/handshake").at(0);
    EXPECT_EQ(memberNames(handshake.body),
              (std::vector<std::string>{"id", "minimumVersion", "version", "supportedConnectionTypes", "advice",
                                        "channel"}));
    EXPECT_NE(handshake.body.find(R"("minimumVersion":0.9,"version":0.9,)"
                                  R"("supportedConnectionTypes":["long-polling"],)"
                                  R"("advice":{"timeout":60000,"interval":0},"channel":"/meta/handshake"})"),
              std::string::npos)
        << handshake.body;
    EXPECT_EQ(handshake.header("content-type"), "application/json;charset=UTF-8");
    const RecordedRequest subscribe = requestsTo("/cometd").at(0);
    EXPECT_EQ(memberNames(subscribe.body), (std::vector<std::string>{"id", "clientId", "subscription", "channel"}));
    EXPECT_NE(subscribe.body.find(R"("clientId":"c-1","subscription":"/notification/ann/**")"), std::string::npos);
    const RecordedRequest connect = requestsTo("/cometd/connect").at(0);
    EXPECT_EQ(memberNames(connect.body), (std::vector<std::string>{"id", "connectionType", "clientId", "channel"}));
}

// The first push message of a process carries id 2; run in a fresh process by the test below.
TEST_F(Session, DISABLED_FreshProcessFirstPushIdIsTwo) {
    cloudtest::scriptAccount(*peer);
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(zultest::WaitUntil([&] { return !requestsTo("/cometd/connect").empty(); }, 10));
    const auto order = [&](const std::string& target) {
        vxsdk::json::Document doc;
        vxsdk::json::parseJson(doc, requestsTo(target).at(0).body);
        return doc[L"id"].GetInt64();
    };
    EXPECT_EQ(order("/cometd/handshake"), 2);
    EXPECT_EQ(order("/cometd"), 3);
    EXPECT_EQ(order("/cometd/connect"), 4);
}

TEST(Push, FirstMessageOfAProcessHasIdTwo) {
    const pid_t child = zultest::SpawnFromBin(
        "cloudsdk_tests", {"--gtest_filter=Session.DISABLED_FreshProcessFirstPushIdIsTwo", "--gtest_also_run_disabled_tests"});
    ASSERT_GT(child, 0);
    EXPECT_EQ(zultest::WaitChildExit(child, 60), 0);
}

TEST_F(Session, PushedEventsReachTheirServices) {
    cloudtest::scriptAccount(*peer);
    Reply event = jsonReply(200, R"([{"channel":"/notification/ann/newProject","data":{"projectId":40,)"
                                 R"("projectName":"Culvert","projectCreationUserId":5}},)"
                                 R"({"channel":"deletedProject","data":{"deletedProject":9}},)"
                                 R"({"successful":true}])");
    peer->rescript("/cometd/connect", event);
    Reply quiet = jsonReply(200, R"([{"successful":true}])");
    quiet.hold = 30s;
    peer->script("/cometd/connect", quiet);
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(zultest::WaitUntil([&] { return recorder.projectEvents().size() == 2; }, 10));
    const auto events = recorder.projectEvents();
    EXPECT_EQ(events[0].type, 0u);
    EXPECT_EQ(events[0].projectId, 40u);
    EXPECT_EQ(events[1].type, 1u);
    EXPECT_EQ(events[1].projectId, 9u);
    std::vector<vxsdk::api::NimbrelProject> list;
    connection->getProjects(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, L"Bridge");
    EXPECT_EQ(list[1].name, L"Culvert");
}

TEST_F(Session, TerminateAdviceEndsTheSession) {
    cloudtest::scriptAccount(*peer);
    peer->rescript("/cometd/connect", jsonReply(200, R"([{"successful":true,"advice":{"reconnect":"none"}}])"));
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(zultest::WaitUntil([&] { return state() == 7; }, 10));
    EXPECT_EQ(stateText(), L"Connection failed.");
    const zul::cloud::ErrorItem e = newestError();
    EXPECT_EQ(e.code, -3);
    EXPECT_EQ(e.text, L"Server has terminated the user session. Please repeat login to Nimbrel.");
    EXPECT_EQ(recorder.timesOf("BayeuxClientThread: terminate advice received.").size(), 1u);
    EXPECT_EQ(requestsTo("/cometd/connect").size(), 1u);
    EXPECT_FALSE(connection->isLoggedIn());
}

TEST_F(Session, ThreeFailedConnectsAHundredMillisecondsApartEndTheSession) {
    cloudtest::scriptAccount(*peer);
    peer->rescript("/cometd/connect", jsonReply(503, "busy"));
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(zultest::WaitUntil([&] { return state() == 7; }, 10));
    EXPECT_EQ(stateText(), L"Connection failed.");
    EXPECT_EQ(newestError().code, -3);
    EXPECT_EQ(requestsTo("/cometd/connect").size(), 3u);
    const auto failures = recorder.timesOf("BayeuxClientThread error : http(503)");
    const auto posts = recorder.timesOf("post :" + peer->root() + "/cometd/connect");
    ASSERT_EQ(failures.size(), 3u);
    ASSERT_EQ(posts.size(), 3u);
    for (size_t i = 1; i < posts.size(); ++i) EXPECT_GE(posts[i] - failures[i - 1], 100ms) << i;
}

TEST_F(Session, RetryAdviceWaitsItsInterval) {
    cloudtest::scriptAccount(*peer);
    peer->rescript("/cometd/connect",
                   jsonReply(200, R"([{"successful":true,"advice":{"reconnect":"retry","interval":250}}])"));
    Reply quiet = jsonReply(200, R"([{"successful":true}])");
    quiet.hold = 30s;
    peer->script("/cometd/connect", quiet);
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(zultest::WaitUntil([&] { return requestsTo("/cometd/connect").size() == 2; }, 10));
    EXPECT_EQ(recorder.timesOf("BayeuxClientThread: retry advice received (250 interval)").size(), 1u);
    const auto posts = recorder.timesOf("post :" + peer->root() + "/cometd/connect");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_GE(posts[1] - posts[0], 250ms);
    EXPECT_EQ(state(), 4);
}

TEST_F(Session, ForcedLogoutEndsTheSessionWhateverUserItNames) {
    cloudtest::scriptAccount(*peer);
    peer->rescript("/cometd/connect",
                   jsonReply(200, R"([{"channel":"/notification/ann/logoutForced","data":{"userLogin":"bob"}},)"
                                R"({"successful":true}])"));
    Reply quiet = jsonReply(200, R"([{"successful":true}])");
    quiet.hold = 30s;
    peer->script("/cometd/connect", quiet);
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(zultest::WaitUntil([&] { return state() == 7; }, 10));
    EXPECT_EQ(stateText(), L"Connection failed.");
    EXPECT_EQ(newestError().code, -3);
}
