// The cloud bridge: its configuration, its window messages, its transfers and a whole
// session against the HTTPS peer.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <fstream>

#include "baseutil/zul_library.h"
#include "baseutil/zul_trace.h"
#include "jobarchive/VQDLoader.h"
#include "nimbrel_script.h"
#include "vxsdk2hwnd.h"
#include "zultest/zultest.h"

using cloudpeer::HttpsPeer;
using cloudtest::jsonReply;
using namespace std::chrono_literals;
using zul_rpc::CVXSDK2HWND;
using zul_text::CZulString;

namespace {

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << p.message << "(" << p.wParam << "," << p.lParam << ")";
}

LRESULT CALLBACK QuietProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window of this thread and the bridge messages posted to it.
class Window {
public:
    Window() {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = QuietProc;
            wc.lpszClassName = L"BridgeTestWnd";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        hwnd = CreateWindowEx(0, L"BridgeTestWnd", L"w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~Window() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    // Everything posted so far (bridge numbers only), in order.
    std::vector<Posted> take() {
        MSG m;
        while (PeekMessage(&m, hwnd, 0, 0, PM_REMOVE))
            if (m.message >= 41886 && m.message <= 41925) seen.push_back({m.message, m.wParam, m.lParam});
        return seen;
    }
    bool waitFor(const Posted& p, int seconds = 20) {
        return zultest::WaitUntil(
            [&] {
                const auto all = take();
                return std::find(all.begin(), all.end(), p) != all.end();
            },
            seconds);
    }
    HWND hwnd = nullptr;
    std::vector<Posted> seen;
};

void writeConfig(const std::filesystem::path& folder, const std::string& body) {
    std::ofstream(folder / "NimbrelRPC.xml") << body;
}

// A ZIP archive of stored entries, each written with the same name in both headers.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, directory;
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (const auto& [name, data] : entries) {
        const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        const uint32_t offset = static_cast<uint32_t>(out.size());
        le(out, 0x04034b50, 4), le(out, 20, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 4), le(out, crc, 4);
        le(out, static_cast<uint32_t>(data.size()), 4), le(out, static_cast<uint32_t>(data.size()), 4);
        le(out, static_cast<uint32_t>(name.size()), 2), le(out, 0, 2);
        out += name + data;
        le(directory, 0x02014b50, 4), le(directory, 20, 2), le(directory, 20, 2), le(directory, 0, 2);
        le(directory, 0, 2), le(directory, 0, 4), le(directory, crc, 4);
        le(directory, static_cast<uint32_t>(data.size()), 4), le(directory, static_cast<uint32_t>(data.size()), 4);
        le(directory, static_cast<uint32_t>(name.size()), 2), le(directory, 0, 2), le(directory, 0, 2);
        le(directory, 0, 2), le(directory, 0, 2), le(directory, 0, 4), le(directory, offset, 4);
        directory += name;
    }
    const uint32_t start = static_cast<uint32_t>(out.size());
    out += directory;
    le(out, 0x06054b50, 4), le(out, 0, 2), le(out, 0, 2);
    le(out, static_cast<uint32_t>(entries.size()), 2), le(out, static_cast<uint32_t>(entries.size()), 2);
    le(out, static_cast<uint32_t>(directory.size()), 4), le(out, start, 4), le(out, 0, 2);
    return out;
}

// A bridge whose configuration names the peer and its authority.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zultest::FreshDir();
        certs = cloudpeer::makeCertificates(dir, "authority");
        peer = std::make_unique<HttpsPeer>(certs, 60s);
        writeConfig(dir, "<root><VXSDK><RootURL>" + peer->root() + "</RootURL></VXSDK><CAFile>" + certs.caFile +
                             "</CAFile></root>");
        ASSERT_TRUE(ReloadRpcConfig(CZulString(dir.wstring())));
    }
    void TearDown() override {
        peer->releaseHeld();
        CVXSDK2HWND::ReleaseInstance();
        peer->stop();
    }
    // Logs ann in through the bridge and waits for "Connected.".
    void logIn(Window& window) {
        cloudtest::scriptAccount(*peer);
        zul_rpc::IRPCEventHandling* notifier = GetNimbrelNotifier();
        ASSERT_NE(notifier, nullptr);
        for (UINT m = 41886; m <= 41903; ++m) notifier->Subscribe(m, window.hwnd);
        ASSERT_TRUE(notifier->Login(L"ann", cloudtest::kPassword));
        ASSERT_TRUE(window.waitFor({41886, 4, 0}));
    }
    std::vector<cloudpeer::RecordedRequest> requestsTo(const std::string& target) {
        std::vector<cloudpeer::RecordedRequest> out;
        for (const auto& r : peer->requests())
            if (r.target == target) out.push_back(r);
        return out;
    }

    std::filesystem::path dir;
    cloudpeer::TestCertificates certs;
    std::unique_ptr<HttpsPeer> peer;
};

} // namespace

// --- configuration ----------------------------------------------------------------------------

TEST(Config, WithoutTheFileTheLibraryDoesNotLoad) {
    zul_trace::CLogCapture capture;
    EXPECT_FALSE(ReloadRpcConfig(CZulString(zultest::FreshDir().wstring())));
    EXPECT_EQ(capture.Count(L"Failed to read zuldata/NimbrelRPC.xml required configuration file."), 1u);
    EXPECT_EQ(ZulLibraryAttach(), 0);
    EXPECT_EQ(zul_util::LoadLibraryHandle(L"cloudrpc.dll"), nullptr);
    EXPECT_EQ(zul_util::GetLastLoaderError(), zul_util::ZUL_ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(GetNimbrelNotifier(), nullptr);
    EXPECT_EQ(GetNimbrelConnectionInterface(), nullptr);
    EXPECT_FALSE(NimbrelIsSigned());
}

TEST(Config, RootsAreTakenFromTheirFirstChild) {
    struct Case {
        const char* xml;
        bool ok;
        const char* cloud;
        const char* exchange;
    };
    const Case cases[] = {
        {"<root><VXSDK><RootURL>https://a:1</RootURL></VXSDK><Quilmar><RootURL>https://q</RootURL></Quilmar></root>",
         true, "https://a:1", "https://q"},
        {"<root><VXSDK></VXSDK><Quilmar><RootURL>https://q</RootURL></Quilmar></root>", true, "", "https://q"},
        {"<root><VXSDK><Other/><RootURL>https://a</RootURL></VXSDK></root>", true, "", ""},
        {"<root><Quilmar><RootURL> https://q </RootURL></Quilmar></root>", true, "", "https://q"},
        {"<root><VXSDK><RootURL>", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto folder = zultest::FreshDir();
        writeConfig(folder, c.xml);
        RpcRootUrls urls;
        EXPECT_EQ(ReadRpcConfig(urls, CZulString(folder.wstring())), c.ok) << c.xml;
        EXPECT_EQ(std::string(urls.vxsdkRootUrl.c_str()), c.cloud) << c.xml;
        EXPECT_EQ(std::string(urls.quilmarRootUrl.c_str()), c.exchange) << c.xml;
    }
}

TEST(Config, HostAndPortOfARoot) {
    const std::tuple<const wchar_t*, const wchar_t*, int> cases[] = {
        {L"https://h:8443/x", L"h", 8443}, {L"https://h/x", L"h", 443},     {L"http://h", L"h", 80},
        {L"h:81", L"h", 81},               {L"https://h:/x", L"h", 443},     {L"https://[::1]:9/x", L"[::1]", 9},
        {L"https://h:99999", L"h", 443},   {L"https://h:8a", L"h", 443}};
    for (auto [root, host, port] : cases) {
        int got = 0;
        EXPECT_EQ(RootHostAndPort(root, got), host) << zul_text::ToUtf8(root).str();
        EXPECT_EQ(got, port) << zul_text::ToUtf8(root).str();
    }
}

TEST(Config, CloudFileNamesBecomeOneSafeName) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"job.vqd", L"job.vqd"},    {L"../../etc/passwd", L"passwd"}, {L"a\\b\\..", L"download"},
        {L"..", L"download"},        {L".hidden", L"hidden"},          {L"c:x?y", L"c_x_y"},
        {L"", L"download"},          {L"tab\tname", L"tab_name"}};
    for (auto [in, out] : cases) EXPECT_EQ(SafeCloudFileName(in), out) << zul_text::ToUtf8(in).str();
}

// --- window messages ------------------------------------------------------------------------

TEST_F(Bridge, ProjectConnectionPostsStateThenProject) {
    Window window;
    logIn(window);
    window.seen.clear();
    peer->script("/restws/asset/connectToProject", jsonReply(200, ""));
    ASSERT_TRUE(GetNimbrelProjectsInterface()->connectToProject(11));
    const auto posted = window.take();
    const std::vector<Posted> expected = {{41886, 5, 0}, {41886, 6, 0}, {41890, 11, 1}};
    EXPECT_EQ(posted, expected);
}

TEST_F(Bridge, ProjectAndRelayEventsBecomeTheirMessages) {
    Window window;
    logIn(window);
    CVXSDK2HWND* bridge = CVXSDK2HWND::Instance();
    window.seen.clear();
    const struct {
        uint32_t type;
        uint64_t item;
    } events[] = {{11, 4}, {7, 7}, {7, 8}, {8, 1}, {9, 2}, {10, 3}, {14, 4}, {15, 5}, {16, 6}, {17, 7}, {0, 5}, {40, 9}};
    for (auto e : events) bridge->onNotification(vxsdk::api::NimbrelProjectEvent{e.type, 0x100000002ull, e.item});
    bridge->onNotification(vxsdk::api::RelayClientStartFailed);
    bridge->onNotification(vxsdk::api::RelayTableChanged);
    bridge->onNotification(vxsdk::api::NimbrelChatEvent{2, 0x500000003ull, 1});
    bridge->onNotification(vxsdk::api::NimbrelUserOnlineState{L"nobody", true});
    const std::vector<Posted> expected = {
        {41891, 2, 4},  {41890, 2, 0},  {41899, 2, 1}, {41898, 2, 2}, {41897, 2, 3}, {41902, 2, 4},
        {41901, 2, 5},  {41900, 2, 6},  {41903, 2, 7}, {41891, 2, 5}, {41891, 2, 9}, {41896, 0, 0},
        {41895, 1, 0},  {41887, 3, 0}};
    EXPECT_EQ(window.take(), expected);
}

TEST_F(Bridge, SubscriptionsFollowTheWindows) {
    zul_rpc::IRPCEventHandling* notifier = GetNimbrelNotifier();
    ASSERT_NE(notifier, nullptr);
    Window twice, gone;
    notifier->Subscribe(41887, twice.hwnd);
    notifier->Subscribe(41887, twice.hwnd);
    notifier->Subscribe(41888, twice.hwnd);
    notifier->Subscribe(41887, gone.hwnd);
    DestroyWindow(gone.hwnd);
    auto* bridge = CVXSDK2HWND::Instance();
    bridge->onNotification(vxsdk::api::NimbrelChatEvent{2, 9, 0});
    EXPECT_EQ(twice.take(), (std::vector<Posted>{{41887, 9, 0}, {41887, 9, 0}}));
    notifier->Unsubscribe(twice.hwnd);
    bridge->onNotification(vxsdk::api::NimbrelChatEvent{5, 9, 0});
    bridge->onNotification(vxsdk::api::NimbrelChatEvent{2, 9, 0});
    EXPECT_EQ(twice.take().size(), 2u);
}

TEST_F(Bridge, OnlineChangesOfKnownUsersArePosted) {
    cloudtest::scriptAccount(*peer);
    peer->rescript("/restws/admin/roles/selectGrants/en/7",
                   jsonReply(200, R"([{"name":"DataManagerWidget","enable":true,"visible":true},)"
                                  R"({"name":"ChatWidget","enable":true,"visible":true}])"));
    peer->script("/restws/cpyUserList/3",
                 jsonReply(200, R"({"user":[{"userLogin":"bob","userId":21,"userName":"Bob","userSurname":"Ray"},)"
                                R"({"userLogin":"cy","userId":22,"loggedService":["OFFICE"]}]})"));
    peer->rescript("/cometd/connect",
                   jsonReply(200, R"([{"channel":"/notification/ann/userOnLine","data":{"userLogin":"bob","logged":true}},)"
                                  R"({"channel":"/notification/ann/userOnLine","data":{"userLogin":"zed","logged":true}},)"
                                  R"({"successful":true}])"));
    cloudpeer::Reply quiet = jsonReply(200, R"([{"successful":true}])");
    quiet.hold = 30s;
    peer->script("/cometd/connect", quiet);
    Window window;
    zul_rpc::IRPCEventHandling* notifier = GetNimbrelNotifier();
    notifier->Subscribe(41886, window.hwnd);
    notifier->Subscribe(41889, window.hwnd);
    ASSERT_TRUE(notifier->Login(L"ann", cloudtest::kPassword));
    ASSERT_TRUE(window.waitFor({41889, 21, 1}));
    vxsdk::api::VeltraUserInfo cy;
    ASSERT_TRUE(GetNimbrelChatInterface()->getUser(L"cy", cy));
    EXPECT_TRUE(cy.logged);
    EXPECT_EQ(cy.loggedService, L"OFFICE");
    // The logout marks every online user offline.
    ASSERT_TRUE(GetNimbrelConnectionInterface()->logout());
    ASSERT_TRUE(window.waitFor({41889, 22, 0}));
    const auto posted = window.take();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), Posted{41889, 21, 1}), 1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), Posted{41889, 21, 0}), 1);
}

TEST_F(Bridge, AnUnreachableHostGoesThroughTheLoginThread) {
    // A port nobody listens on.
    const auto closed = zultest::FreshDir("closed");
    const std::string root = peer->root();
    peer->stop();
    writeConfig(closed, "<root><VXSDK><RootURL>" + root + "</RootURL></VXSDK></root>");
    ASSERT_TRUE(ReloadRpcConfig(CZulString(closed.wstring())));
    Window window;
    zul_rpc::IRPCEventHandling* notifier = GetNimbrelNotifier();
    notifier->Subscribe(41886, window.hwnd);
    ASSERT_TRUE(notifier->Login(L"ann", cloudtest::kPassword));
    ASSERT_TRUE(zultest::WaitUntil([&] { return window.take().size() == 2; }, 10));
    const auto posted = window.take();
    EXPECT_EQ(posted[0].wParam, 1u);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(posted[0].lParam), L"Starting internet session via modem...");
    EXPECT_EQ(posted[1].wParam, 7u);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(posted[1].lParam), L"Connection Failed.");
    EXPECT_EQ(notifier->GetLastError(),
              L"Failed to establish internet connection (no modem connection). Try again later.");
    EXPECT_FALSE(NimbrelIsSigned());
}

// --- a whole session --------------------------------------------------------------------------

TEST_F(Bridge, LogInListProjectsUploadDownloadAndLogOut) {
    EXPECT_FALSE(NimbrelIsSigned());
    Window window;
    logIn(window);
    EXPECT_TRUE(NimbrelIsSigned());
    EXPECT_TRUE(NimbrelModuleAvailable(vxsdk::api::ModuleProjects));
    EXPECT_FALSE(NimbrelModuleAvailable(vxsdk::api::ModuleDevices));
    EXPECT_FALSE(NimbrelInChinaMode());
    // The session description went out after "Login succeeded.".
    ASSERT_TRUE(zultest::WaitUntil([&] { return !requestsTo("/restws/asset/setSessionInfo").empty(); }, 10));

    std::vector<vxsdk::api::NimbrelProject> projects;
    GetNimbrelProjectsInterface()->getProjects(projects);
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].name, L"Approach");
    EXPECT_EQ(projects[1].name, L"Bridge");

    // Upload a packed job into the project's container, the local copy deleted afterwards.
    const std::filesystem::path src = dir / "src";
    std::filesystem::create_directories(src / "Bridge" / "Notes");
    zultest::WriteFileBytes(src / "Bridge.vqr", "job database");
    zultest::WriteFileBytes(src / "Bridge" / "Notes" / "n.txt", "note");
    const std::filesystem::path local = dir / "Bridge.vqr.zip";
    {
        CVQDHolder<IVQDCreator> creator;
        ASSERT_TRUE(creator.LoadCreator(L"Bridge"));
        ASSERT_TRUE(creator->Create(local.wstring().c_str()));
        ASSERT_TRUE(creator->PackJob((src / "Bridge.vqr").wstring().c_str()));
        ASSERT_TRUE(creator->Close());
    }
    const std::string packed = zultest::ReadFileBytes(local);
    peer->script("/restws/resource/upload/", jsonReply(200, ""));
    zul_rpc::INimbrelFileTransfer* transfer = GetNimbrelFileTransfer();
    const std::vector<int32_t> deleteAfter = {0};
    ASSERT_TRUE(transfer->Upload({CZulString(local.wstring())}, {11}, &deleteAfter));
    ASSERT_TRUE(zultest::WaitUntil([&] { return transfer->GetUploadState()->GetState() == zul_rpc::Done; }, 20));
    EXPECT_EQ(transfer->GetUploadState()->GetFileName(), L"Bridge.vqr.zip");
    const auto uploads = requestsTo("/restws/resource/upload/");
    ASSERT_EQ(uploads.size(), 1u);
    std::string sent;
    for (const auto& part : uploads[0].parts)
        if (!part.filename.empty()) sent = part.data;
    EXPECT_EQ(sent, packed);
    ASSERT_TRUE(zultest::WaitUntil([&] { return !std::filesystem::exists(local); }, 10));

    // And back again into the jobs folder, where it is unpacked and then removed.
    cloudpeer::Reply file = jsonReply(200, packed);
    file.contentType = "application/octet-stream";
    peer->script("/restws/resource/downloadFile/?id=30", file);
    const std::filesystem::path jobs = dir / "Jobs";
    std::filesystem::create_directories(jobs);
    const std::filesystem::path back = jobs / "Bridge.vqr.zip";
    zul_rpc::ITransferEnv* state = transfer->GetDownloadState();
    ASSERT_TRUE(transfer->Download(30, CZulString(back.wstring()), zul_rpc::DownloadUnpackJob));
    // The last progress step and then, after the unpacking, the end carry the whole size.
    const Posted whole{41893, static_cast<WPARAM>(packed.size()), static_cast<LPARAM>(packed.size())};
    ASSERT_TRUE(zultest::WaitUntil(
        [&] {
            const auto all = window.take();
            return std::count(all.begin(), all.end(), whole) == 2;
        },
        20));
    EXPECT_EQ(state->GetState(), zul_rpc::Done) << zul_text::ToUtf8(state->GetErrorText()).str();
    EXPECT_EQ(zultest::ReadFileBytes(jobs / "Bridge.vqr"), "job database");
    EXPECT_EQ(zultest::ReadFileBytes(jobs / "Bridge" / "Notes" / "n.txt"), "note");
    EXPECT_FALSE(std::filesystem::exists(back));

    ASSERT_TRUE(GetNimbrelConnectionInterface()->logout());
    EXPECT_TRUE(window.waitFor({41886, 0, 0}));
    EXPECT_FALSE(NimbrelIsSigned());
    EXPECT_EQ(requestsTo("/restws/logout/").size(), 1u);
    NimbrelConnectionStopTCPClient();
    EXPECT_EQ(GetNimbrelConnectionInterface(), nullptr);
    EXPECT_NE(GetNimbrelNotifier(), nullptr);
}

TEST_F(Bridge, ADownloadedArchiveMayNotWriteOutsideItsFolder) {
    Window window;
    logIn(window);
    zul_rpc::INimbrelFileTransfer* transfer = GetNimbrelFileTransfer();
    const std::filesystem::path inbox = dir / "inbox";
    std::filesystem::create_directories(inbox);
    const std::vector<std::pair<std::string, std::string>> crafted[] = {
        {{"ok.txt", "x"}, {"../evil.txt", "owned"}},
        {{"/tmp/evil.txt", "owned"}},
        {{"a/../../evil.txt", "owned"}},
        {{"..\\evil.txt", "owned"}},
    };
    for (const auto& entries : crafted) {
        cloudpeer::Reply file = jsonReply(200, zipOf(entries));
        file.contentType = "application/zip";
        peer->rescript("/restws/resource/downloadFile/?id=30", file);
        zul_rpc::ITransferEnv* state = transfer->GetDownloadState();
        state->Reset();
        ASSERT_TRUE(transfer->Download(30, CZulString((inbox / "job.zip").wstring()),
                                       zul_rpc::DownloadUnpackJob | zul_rpc::DownloadUnzip));
        ASSERT_TRUE(zultest::WaitUntil([&] { return state->GetState() == zul_rpc::Failed; }, 20)) << entries.back().first;
        EXPECT_EQ(state->GetErrorText(),
                  L"The downloaded archive holds files outside its folder; it was not unpacked.");
        EXPECT_FALSE(std::filesystem::exists(dir / "evil.txt"));
    }
    // A sound archive passes the check and is extracted beside itself, then deleted.
    peer->rescript("/restws/resource/downloadFile/?id=30", jsonReply(200, zipOf({{"job/a.txt", "x"}})));
    zul_rpc::ITransferEnv* state = transfer->GetDownloadState();
    state->Reset();
    ASSERT_TRUE(transfer->Download(30, CZulString((inbox / "job.zip").wstring()),
                                   zul_rpc::DownloadUnzip | zul_rpc::DownloadDeleteFile));
    // The state is "done" as soon as the transfer ends; the archive goes after its extraction.
    ASSERT_TRUE(zultest::WaitUntil([&] { return !std::filesystem::exists(inbox / "job.zip"); }, 20));
    EXPECT_EQ(state->GetState(), zul_rpc::Done);
    EXPECT_EQ(zultest::ReadFileBytes(inbox / "job" / "a.txt"), "x");
    // Not a ZIP archive at all: the unzip fails and the file stays.
    peer->rescript("/restws/resource/downloadFile/?id=30", jsonReply(200, "plain text"));
    state->Reset();
    ASSERT_TRUE(transfer->Download(30, CZulString((inbox / "notes.txt").wstring()),
                                   zul_rpc::DownloadUnzip | zul_rpc::DownloadDeleteFile));
    ASSERT_TRUE(zultest::WaitUntil([&] { return state->GetState() == zul_rpc::Failed; }, 20));
    EXPECT_EQ(state->GetErrorText(), L"Failed to unzip downloaded file.");
    EXPECT_TRUE(std::filesystem::exists(inbox / "notes.txt"));
    // A path with a ".." step is refused before anything is queued.
    const size_t before = peer->requestCount();
    EXPECT_FALSE(transfer->Download(30, CZulString((inbox / ".." / ".." / "x.zip").wstring()), 0));
    EXPECT_EQ(state->GetState(), zul_rpc::Failed);
    EXPECT_EQ(peer->requestCount(), before);
}

TEST_F(Bridge, UploadDeletesOnlyTheNamedFilesAfterSuccess) {
    Window window;
    logIn(window);
    peer->script("/restws/resource/upload/", jsonReply(200, ""));
    std::vector<CZulString> files;
    for (int i = 0; i < 3; ++i) {
        const auto p = dir / ("f" + std::to_string(i) + ".txt");
        zultest::WriteFileBytes(p, "data");
        files.emplace_back(p.wstring());
    }
    zul_rpc::INimbrelFileTransfer* transfer = GetNimbrelFileTransfer();
    const std::vector<int32_t> notAscending = {2, 0};
    ASSERT_TRUE(transfer->Upload(files, {11}, &notAscending));
    ASSERT_TRUE(zultest::WaitUntil([&] { return requestsTo("/restws/resource/upload/").size() == 3; }, 20));
    ASSERT_TRUE(zultest::WaitUntil([&] { return !std::filesystem::exists(dir / "f2.txt"); }, 10));
    EXPECT_TRUE(std::filesystem::exists(dir / "f0.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "f1.txt"));
    EXPECT_TRUE(transfer->Upload({}, {11}, nullptr));
}

// --- chat helpers -----------------------------------------------------------------------------

TEST(Chat, HashAndRecipientNames) {
    EXPECT_EQ(CalcChatHash({L"abc"}), 0xFB515711u);
    EXPECT_EQ(CalcChatHash({L"abc", L"a"}), CalcChatHash({L"a", L"abc"}));
    EXPECT_EQ(CalcChatHash({L"abc", L"abc"}), 0u);
    EXPECT_EQ(CalcChatHash({}), 0u);
    std::map<std::wstring, vxsdk::api::VeltraUserInfo> users;
    users[L"ann"].userName = L"Ann";
    users[L"ann"].userSurname = L"Lee";
    EXPECT_EQ(ChatRecipientsToString(users, {L"ann", L"bob"}), L"Ann Lee");
    users[L"bob"].userName = L"Bob";
    users[L"bob"].userSurname = L"Ray";
    EXPECT_EQ(ChatRecipientsToString(users, {L"bob", L"ann"}), L"Ann Lee, Bob Ray");
}
