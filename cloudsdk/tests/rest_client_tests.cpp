// The REST client, the login at transport level and the password operations against a
// real HTTPS peer on 127.0.0.1.
#include <gtest/gtest.h>

#include <boost/thread/thread.hpp>
#include <chrono>
#include <curl/curl.h>
#include <fstream>

#include "baseutil/zul_trace.h"
#include "cloud_test_support.h"
#include "zultest/zultest.h"

using cloudpeer::HttpsPeer;
using cloudpeer::RecordedRequest;
using cloudpeer::Reply;
using cloudtest::Recorder;
using cloudtest::TestClient;
using namespace std::chrono_literals;
using zul_text::CZulString;

namespace {

Reply json(unsigned status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

class Rest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zultest::FreshDir();
        certs = cloudpeer::makeCertificates(dir, "authority");
        peer = std::make_unique<HttpsPeer>(certs, 60s);
        client = std::make_unique<TestClient>(peer->root());
        client->setTrustedCertificates(certs.caFile);
        client->subscribe(&recorder);
    }
    void TearDown() override {
        client->unsubscribe(&recorder);
        peer->stop();
    }
    RecordedRequest only() {
        const auto all = peer->requests();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? RecordedRequest() : all.front();
    }
    std::vector<zul::cloud::ErrorItem> errors() {
        const auto list = client->getErrors();
        return {list.begin(), list.end()};
    }

    std::filesystem::path dir;
    cloudpeer::TestCertificates certs;
    std::unique_ptr<HttpsPeer> peer;
    std::unique_ptr<TestClient> client;
    Recorder recorder;
};

} // namespace

// --- login ----------------------------------------------------------------------------------

TEST_F(Rest, LoginSendsGateAndForceOnceThenOnlyAuthorisationAndCookies) {
    Reply login = json(200, "{\"userLogin\":\"a b\"}");
    login.setCookies = {"JSESSIONID=abc123; Path=/; Secure"};
    peer->script("/restws/login/a%20b", login);
    peer->script("/restws/loginData/a%20b", json(200, "{}"));

    JsonRequest reply("");
    ASSERT_TRUE(loginRequest(*client, L"a b", L"pw", vxsdk::api::FIELD, reply));
    EXPECT_TRUE(reply.document.IsObject());
    const RestResponse next = client->get("/restws/loginData/a%20b", 60);
    EXPECT_EQ(next.httpCode, 200u);

    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 2u);
    const RecordedRequest& first = requests[0];
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.target, "/restws/login/a%20b");
    EXPECT_EQ(first.header("authorization"), "Basic YSBiOnB3");
    EXPECT_EQ(first.header("x-veltra-gate"), "FIELD");
    EXPECT_EQ(first.header("x-veltra-force"), "true");
    EXPECT_EQ(first.header("user-agent"), "restclient-cpp/3.1.0");
    EXPECT_EQ(first.header("accept-encoding"), "deflate, gzip");
    EXPECT_TRUE(first.cookies.empty());

    const RecordedRequest& second = requests[1];
    EXPECT_EQ(second.header("authorization"), "Basic YSBiOnB3");
    EXPECT_FALSE(second.has("x-veltra-gate"));
    EXPECT_FALSE(second.has("x-veltra-force"));
    EXPECT_EQ(second.cookies, (std::map<std::string, std::string>{{"JSESSIONID", "abc123"}}));
    EXPECT_EQ(client->headers(), (std::list<std::string>{"Authorization: Basic YSBiOnB3"}));
}

TEST_F(Rest, LoginGateLineFollowsTheServiceType) {
    const std::pair<int32_t, const char*> cases[] = {
        {vxsdk::api::MOBILE, "MOBILE"}, {vxsdk::api::WEB_AGRICULTURE, "WEB_AGRICULTURE"}, {17, nullptr}};
    peer->script("/restws/login/ann", json(200, "{}"));
    for (auto [type, gate] : cases) {
        JsonRequest reply("");
        ASSERT_TRUE(loginRequest(*client, L"ann", L"pw", type, reply));
        const RecordedRequest last = peer->requests().back();
        if (gate) EXPECT_EQ(last.header("x-veltra-gate"), gate);
        else EXPECT_FALSE(last.has("x-veltra-gate")) << type;
        EXPECT_EQ(last.header("x-veltra-force"), "true");
    }
}

TEST_F(Rest, RefusedLoginForgetsHeadersAndCookies) {
    Reply refused = json(401, "{\"code\":401,\"message\":\"bad credentials\"}");
    refused.setCookies = {"JSESSIONID=zzz; Path=/"};
    peer->script("/restws/login/ann", refused);
    JsonRequest reply("");
    EXPECT_FALSE(loginRequest(*client, L"ann", L"pw", vxsdk::api::FIELD, reply));
    EXPECT_TRUE(client->headers().empty());
    EXPECT_FALSE(client->keepSession());
    EXPECT_TRUE(client->cookies().empty());
    const auto list = errors();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, 3);
    EXPECT_EQ(list[0].code, 401);
    EXPECT_EQ(list[0].text, L"Login failed. Please check your login/password and try again.");
}

TEST_F(Rest, OverLongCredentialsAreRefusedWithoutSending) {
    peer->script("/restws/login/ann", json(200, "{}"));
    JsonRequest reply("");
    EXPECT_FALSE(loginRequest(*client, L"ann", CZulString(std::wstring(200, L'p')), vxsdk::api::FIELD, reply));
    EXPECT_EQ(peer->requestCount(), 0u);
    const auto list = errors();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, 3);
    EXPECT_EQ(list[0].code, kCredentialsTooLongError);
    EXPECT_EQ(list[0].text, L"Login name and password are too long.");
    EXPECT_TRUE(client->headers().empty());
}

TEST_F(Rest, NoSecretReachesAnyLogLine) {
    Reply login = json(200, "{}");
    login.setCookies = {"JSESSIONID=C00KIEVALUE; Path=/"};
    peer->script("/restws/login/ann", login);
    peer->script("/restws/changePassword", json(400, "{\"message\":\"no\",\"code\":10002}"));
    zul_trace::CLogCapture capture;

    JsonRequest reply("");
    ASSERT_TRUE(loginRequest(*client, L"ann", L"S3cret-pw", vxsdk::api::FIELD, reply));
    EXPECT_FALSE(sendChangePassword(*client, L"ann", L"S3cret-pw", L"N3w-secret"));

    std::vector<std::string> lines = recorder.logLines();
    for (const std::wstring& line : capture.Lines()) lines.push_back(zul_text::ToUtf8(line).str());
    EXPECT_EQ(lines.size(), 5u); // before and after each request, and the recorded error
    for (const std::string& line : lines) {
        for (const char* secret : {"S3cret-pw", "N3w-secret", "YW5uOlMzY3JldC1wdw", "C00KIEVALUE", "Authorization"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].header("authorization"), "Basic YW5uOlMzY3JldC1wdw==");
    EXPECT_EQ(requests[1].cookies.at("JSESSIONID"), "C00KIEVALUE");
}

// --- replies and errors ---------------------------------------------------------------------

TEST_F(Rest, RepliesAreJudgedAndErrorsRecorded) {
    struct Case {
        unsigned status;
        const char* body;
        bool ok;
        int32_t kind;
        int32_t code;
        const wchar_t* text;
        const wchar_t* details;
    };
    const Case cases[] = {
        {500, "{\"message\":\"x\",\"code\":5,\"veltraErrorCode\":30003}", false, 3, 30003,
         L"Access to the project denied.", L""},
        {500, "{\"message\":\"x\",\"code\":5}", false, 3, 5, L"x", L""},
        {500, "[1,2]", false, 1, 500, L"[1,2]", L"Error response from server."},
        {404, "not here", false, 1, 404, L"not here", L"Error response from server."},
        {400, "{\"code\":10002,\"description\":\"d\",\"detailed_message\":\"\"}", false, 3, 10002,
         L"No user found in account database with provided login.", L"d"},
        {409, "{\"code\":1,\"message\":\"m\",\"description\":\"d\",\"detailed_message\":\"long\"}", false, 3, 1, L"m",
         L"long"},
        {204, "", false, 1, 204, L"", L"Error response from server."},
        {201, "{\"id\":1}", true, 0, 0, L"", L""},
        {200, "plain", true, 0, 0, L"", L""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "/restws/case/" + std::to_string(++n);
        peer->script(path, json(c.status, c.body));
        const RestResponse response = client->get(path, 60);
        EXPECT_EQ(response.httpCode, c.status);
        EXPECT_EQ(response.curlCode, 0u);
        EXPECT_EQ(response.text, zul_text::FromUtf8(c.body));
        const auto list = errors();
        client->clearErrors();
        if (c.ok) {
            EXPECT_TRUE(list.empty()) << c.body;
            continue;
        }
        ASSERT_EQ(list.size(), 1u) << c.body;
        EXPECT_EQ(list[0].kind, c.kind) << c.body;
        EXPECT_EQ(list[0].code, c.code) << c.body;
        EXPECT_EQ(list[0].text, c.text) << c.body;
        EXPECT_EQ(list[0].details, c.details) << c.body;
        EXPECT_EQ(list[0].commandId, 0u);
    }
}

TEST_F(Rest, ErrorsRecordedDuringACommandCarryItsId) {
    peer->script("/restws/fails", json(500, "{\"code\":30004}"));
    struct Call {
        TestClient* client;
        bool run() { return client->get("/restws/fails", 60).httpCode == 200; }
    };
    Call call{client.get()};
    const uint32_t id =
        client->enqueue(std::make_unique<vxsdk::details::Async0ArgCaller<Call>>(&call, &Call::run), 0, false);
    client->invokeAsync();
    const zul::cloud::ErrorItem item = client->takeError(id);
    EXPECT_EQ(item.code, 30004);
    EXPECT_EQ(item.text, L"Access to the inbox denied.");
}

TEST_F(Rest, CompressedRepliesArriveDecoded) {
    const std::string big(5000, 'z');
    Reply r = json(200, "{\"text\":\"" + big + "\"}");
    r.gzip = true;
    peer->script("/restws/zipped", r);
    const RestResponse response = client->get("/restws/zipped", 60);
    EXPECT_EQ(response.httpCode, 200u);
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), r.body);
}

TEST_F(Rest, JsonRequestsJudgeTheirReplies) {
    peer->script("/restws/empty", json(200, ""));
    JsonRequest read("/restws/empty");
    EXPECT_FALSE(getJson(read, *client, 60));
    JsonRequest command("/restws/empty");
    command.resetBody();
    EXPECT_TRUE(postJson(command, *client, 60));
    JsonRequest forReply("/restws/empty");
    EXPECT_FALSE(postJsonForReply(forReply, *client, 60));

    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].header("content-type"), "application/json;charset=UTF-8");
    EXPECT_EQ(requests[1].body, "{}");
    EXPECT_EQ(requests[2].header("content-length"), "0");
}

TEST_F(Rest, PasswordOperationsPostTheirBodies) {
    peer->script("/restws/forgotPassword", json(201, ""));
    peer->script("/restws/changePassword", json(200, "{}"));
    EXPECT_TRUE(sendForgotPassword(*client, L"ann"));
    EXPECT_TRUE(sendChangePassword(*client, L"ann", L"", L"n\u00e9w"));
    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "{\"username\":\"ann\"}");
    EXPECT_EQ(requests[1].body, "{\"newPassword\":\"n\xC3\xA9w\",\"oldPassword\":\"\",\"username\":\"ann\"}");
    EXPECT_EQ(requests[1].header("content-type"), "application/json;charset=UTF-8");
    EXPECT_TRUE(errors().empty());
}

// --- cookies and stored headers -------------------------------------------------------------

TEST_F(Rest, CookiesLiveOnlyWhileTheSessionIsKept) {
    Reply r = json(200, "{}");
    r.setCookies = {"a=1; Path=/", "b=2; Path=/"};
    peer->script("/restws/set", r);
    peer->script("/restws/plain", json(200, "{}"));

    client->get("/restws/set", 60); // no session kept: nothing replayed
    client->setHeaders({"X-Extra: 1"}, true);
    client->get("/restws/set", 60);
    EXPECT_EQ(client->cookies().size(), 2u);
    client->setHeaders({}, true);
    client->get("/restws/plain", 60);
    client->setHeaders({}, false);
    EXPECT_TRUE(client->cookies().empty());
    client->get("/restws/plain", 60);

    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_TRUE(requests[0].cookies.empty());
    EXPECT_FALSE(requests[0].has("x-extra"));
    EXPECT_EQ(requests[1].header("x-extra"), "1");
    EXPECT_EQ(requests[2].cookies, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    EXPECT_FALSE(requests[2].has("x-extra"));
    EXPECT_TRUE(requests[3].cookies.empty());
}

TEST_F(Rest, StoredHeadersGoWithPostsAlwaysAndWithReadsOnlyInASession) {
    peer->script("/restws/p", json(200, "{}"));
    client->setHeaders({"X-Stored: yes"}, false);
    client->get("/restws/p", 60);
    client->post("/restws/p", "", "", 60);
    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].has("x-stored"));
    EXPECT_EQ(requests[1].header("x-stored"), "yes");
    EXPECT_EQ(requests[1].header("content-length"), "0");
    EXPECT_TRUE(requests[1].body.empty());
}

// --- transfers ------------------------------------------------------------------------------

TEST_F(Rest, PutsSendTheirBodiesAndFiles) {
    peer->script("/restws/put", json(200, "{}"));
    const std::filesystem::path file = dir / "data.bin";
    zultest::WriteFileBytes(file, std::string("\x01\x02payload", 9));
    EXPECT_EQ(client->put("/restws/put", "application/json;charset=UTF-8", "{\"a\":1}").httpCode, 200u);
    EXPECT_EQ(client->putFile("/restws/put", "application/octet-stream", CZulString(file.wstring()), nullptr).httpCode,
              200u);
    EXPECT_EQ(client->putFile("/restws/put", "x", CZulString((dir / "missing").wstring()), nullptr).curlCode, 78u);
    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].body, "{\"a\":1}");
    EXPECT_EQ(requests[1].body, std::string("\x01\x02payload", 9));
    EXPECT_EQ(requests[1].header("content-type"), "application/octet-stream");
    EXPECT_TRUE(errors().empty());
}

TEST_F(Rest, UploadsAreMultipartWithTheFileLast) {
    peer->script("/restws/resource/upload/", json(200, "{}"));
    peer->script("/restws/asset/dumpUpload", json(201, "{}"));
    const std::filesystem::path file = dir / "job.zip";
    zultest::WriteFileBytes(file, std::string(3000, 'j'));
    const CZulString path(file.wstring());
    ProgressHandler progress(2, path, &client->fileTransfers, 0);
    EXPECT_EQ(client->uploadResources("/restws/resource/upload/", path, {L"/Jobs", L"/\u00c5"}, &progress).httpCode,
              200u);
    EXPECT_EQ(client->uploadSupportInfo("/restws/asset/dumpUpload", path, "SUPPORT_INFO").httpCode, 201u);
    EXPECT_EQ(
        client->upload("/restws/resource/upload/", CZulString((dir / "gone").wstring()), {}, nullptr, nullptr).curlCode,
        78u);

    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& parts = requests[0].parts;
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].name, "path");
    EXPECT_EQ(parts[0].data, "/Jobs");
    EXPECT_EQ(parts[1].data, "/\xC3\x85");
    EXPECT_EQ(parts[2].name, "submit");
    EXPECT_EQ(parts[2].data, "Upload a resource");
    EXPECT_EQ(parts[3].name, "Filedata");
    EXPECT_EQ(parts[3].contentType, "binary");
    EXPECT_EQ(parts[3].filename, file.string());
    EXPECT_EQ(parts[3].data, std::string(3000, 'j'));
    EXPECT_EQ(requests[0].header("content-type").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_FALSE(requests[0].has("accept-encoding"));

    const auto& dump = requests[1].parts;
    ASSERT_EQ(dump.size(), 3u);
    EXPECT_EQ(dump[0].name + "=" + dump[0].data, "dump_type=SUPPORT_INFO");
    EXPECT_EQ(dump[1].name + "=" + dump[1].data, "submit=Upload support info");

    const auto reports = recorder.get(recorder.progress);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().state, 0);
    EXPECT_EQ(reports.back().state, 2);
    EXPECT_EQ(reports.back().transferred, reports.back().total);
}

TEST_F(Rest, DownloadsWriteTheReplyIntoTheFile) {
    Reply image = json(200, std::string(4000, 'i'));
    image.contentType = "image/jpeg";
    peer->script("/restws/admin/projectNotes/imageFlatten/5", image);
    peer->script("/restws/resource/downloadFile/?id=6", json(404, "missing"));
    const std::filesystem::path target = dir / "note.jpg";
    const CZulString path(target.wstring());
    ProgressHandler progress(1, path, &client->fileTransfers, 0);

    RestResponse r =
        client->download("/restws/admin/projectNotes/imageFlatten/5", path, false, &progress, "Accept: image/jpeg");
    EXPECT_EQ(r.httpCode, 200u);
    progress.done();
    EXPECT_EQ(zultest::ReadFileBytes(target), std::string(4000, 'i'));
    EXPECT_EQ(peer->requests().back().header("accept"), "image/jpeg");
    const auto reports = recorder.get(recorder.progress);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().state, 0);
    EXPECT_EQ(reports.back().state, 3);
    EXPECT_EQ(reports.back().total, 4000);

    // An existing file stays as it is unless overwriting was asked for.
    r = client->download("/restws/admin/projectNotes/imageFlatten/5", path, false, nullptr, nullptr);
    EXPECT_EQ(r.curlCode, 73u);
    EXPECT_EQ(peer->requestCount(), 1u);
    auto list = errors();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, 2);
    EXPECT_EQ(list[0].code, 73);
    client->clearErrors();

    // A failed download replaces nothing: the old file stays whole.
    r = client->download("/restws/resource/downloadFile/?id=6", path, true, nullptr, nullptr);
    EXPECT_EQ(r.httpCode, 404u);
    EXPECT_EQ(zultest::ReadFileBytes(target), std::string(4000, 'i'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2); // the file and the CA
    list = errors();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, 1);
    EXPECT_EQ(list[0].code, 404);
    EXPECT_TRUE(list[0].text.IsEmpty());
}

TEST_F(Rest, TrafficIsCountedLoggedAndReset) {
    peer->script("/restws/count", json(200, "hello"));
    client->post("/restws/count", "text/plain", std::string(2048, 'b'), 60);
    client->get("/restws/count", 60);
    EXPECT_EQ(client->bytesSent(), 2048);
    EXPECT_EQ(client->bytesReceived(), 10);
    client->failPendingCommands();
    EXPECT_EQ(recorder.logLines().back(), "request stat: 2.00Kb sent, 0.01Kb received.");
    EXPECT_EQ(client->bytesSent(), 0);
    EXPECT_EQ(client->bytesReceived(), 0);
}

// --- TLS --------------------------------------------------------------------------------------

TEST_F(Rest, OnlyVerifiedHttpsIsSpoken) {
    peer->script("/restws/x", json(200, "{}"));

    // A certificate from an authority the client does not trust.
    const auto stranger = cloudpeer::makeCertificates(dir, "stranger");
    TestClient untrusting(peer->root());
    untrusting.setTrustedCertificates(stranger.caFile);
    EXPECT_EQ(untrusting.get("/restws/x", 60).curlCode, static_cast<uint32_t>(CURLE_PEER_FAILED_VERIFICATION));

    // A trusted certificate for another host.
    const auto other = cloudpeer::makeCertificates(dir / "other", "other", "DNS:service.invalid");
    HttpsPeer wrongHost(other, 30s);
    wrongHost.script("/restws/x", json(200, "{}"));
    TestClient checking(wrongHost.root());
    checking.setTrustedCertificates(other.caFile);
    EXPECT_EQ(checking.get("/restws/x", 60).curlCode, static_cast<uint32_t>(CURLE_PEER_FAILED_VERIFICATION));

    // Plain http is refused before any connection.
    TestClient plain("http://127.0.0.1:" + std::to_string(peer->port()));
    const RestResponse refused = plain.get("/restws/x", 60);
    EXPECT_EQ(refused.curlCode, static_cast<uint32_t>(CURLE_UNSUPPORTED_PROTOCOL));
    const auto list = plain.getErrors();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().kind, 2);
    EXPECT_EQ(list.front().details, L"Failed to query server method.");

    EXPECT_EQ(peer->requestCount(), 0u);
    EXPECT_EQ(wrongHost.requestCount(), 0u);
    const auto untrustedErrors = untrusting.getErrors();
    ASSERT_EQ(untrustedErrors.size(), 1u);
    EXPECT_EQ(untrustedErrors.front().kind, 2);
}

TEST_F(Rest, RedirectsAreNotFollowed) {
    Reply moved = json(302, "");
    moved.headers = {{"Location", "http://127.0.0.1:" + std::to_string(peer->port()) + "/restws/plain"}};
    peer->script("/restws/moved", moved);
    const RestResponse r = client->get("/restws/moved", 60);
    EXPECT_EQ(r.httpCode, 302u);
    EXPECT_EQ(peer->requestCount(), 1u);
    const auto list = errors();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, 1);
    EXPECT_EQ(list[0].code, 302);
}

// --- waiting --------------------------------------------------------------------------------

TEST_F(Rest, TimeLimits) {
    Reply slow = json(200, "{}");
    slow.hold = 2500ms;
    peer->script("/restws/slow", slow);
    EXPECT_EQ(client->get("/restws/slow", 1).curlCode, static_cast<uint32_t>(CURLE_OPERATION_TIMEDOUT));
    EXPECT_EQ(client->get("/restws/slow", -1).httpCode, 200u);
}

TEST_F(Rest, ConcurrentTransfersGetTheirOwnResults) {
    Reply slow = json(200, "slow");
    slow.hold = 1200ms;
    peer->script("/restws/slow", slow);
    peer->script("/restws/fast", json(201, "fast"));
    RestResponse slowResult;
    boost::thread waiting([&] { slowResult = client->get("/restws/slow", 60); });
    ASSERT_TRUE(peer->waitForRequests(1, 5000ms));
    const RestResponse fastResult = client->get("/restws/fast", 60);
    waiting.join();
    EXPECT_EQ(fastResult.httpCode, 201u);
    EXPECT_EQ(fastResult.text, L"fast");
    EXPECT_EQ(slowResult.httpCode, 200u);
    EXPECT_EQ(slowResult.text, L"slow");
}

TEST_F(Rest, InterruptingAWaitingThreadEndsItsLongPoll) {
    Reply held = json(200, "[{\"successful\":true}]");
    held.hold = 30000ms;
    peer->script("/cometd/connect", held);
    bool interrupted = false;
    RestResponse result;
    boost::thread waiting([&] {
        try {
            result = client->post("/cometd/connect", kJsonContentType, "[]", 90);
        } catch (const boost::thread_interrupted&) {
            interrupted = true;
        }
    });
    ASSERT_TRUE(peer->waitForRequests(1, 5000ms));
    const auto started = std::chrono::steady_clock::now();
    waiting.interrupt();
    waiting.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2000ms);
    EXPECT_TRUE(interrupted || result.curlCode == CURLE_ABORTED_BY_CALLBACK);
    peer->releaseHeld();
}
