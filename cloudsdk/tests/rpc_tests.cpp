// Error list, asynchronous command queue, notification hub and progress reporter.
#include <gtest/gtest.h>

#include <boost/thread/thread.hpp>
#include <stdexcept>

#include "cloud_test_support.h"

using cloudtest::Recorder;
using cloudtest::TestClient;
using zul::cloud::ErrorItem;

namespace {

ErrorItem item(int32_t code, uint32_t commandId = 0) {
    ErrorItem e;
    e.kind = 3;
    e.text = L"error " + std::to_wstring(code);
    e.code = code;
    e.commandId = commandId;
    return e;
}

std::vector<int32_t> codes(const zul::cloud::ErrorList& list) {
    std::vector<int32_t> out;
    for (const auto& e : list) out.push_back(e.code);
    return out;
}

// A command that records that it ran, and answers as told.
struct Probe {
    std::vector<int>* ran;
    bool run(int n) {
        ran->push_back(n);
        if (n < 0) throw std::runtime_error("probe failed");
        return n % 2 == 0;
    }
    bool fail() const { throw 5; }
};

std::unique_ptr<IAsyncCommandBase> probeCommand(Probe& p, int n) {
    return std::make_unique<vxsdk::details::Async1ArgCaller<Probe, int>>(&p, &Probe::run, n);
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override { client.subscribe(&recorder); }
    void TearDown() override { client.unsubscribe(&recorder); }

    TestClient client{"https://127.0.0.1:1"};
    Recorder recorder;
    std::vector<int> ran;
    Probe probe{&ran};
};

} // namespace

TEST(ErrorList, GetErrorsGivesAllNewestFirstThenKeepsThree) {
    TestClient client("https://127.0.0.1:1");
    for (int i = 1; i <= 5; ++i) client.addError(item(i));
    EXPECT_EQ(codes(client.getErrors()), (std::vector<int32_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(codes(client.getErrors()), (std::vector<int32_t>{5, 4, 3}));

    zul::cloud::ErrorList mine{item(99)};
    client.appendErrors(mine);
    EXPECT_EQ(codes(mine), (std::vector<int32_t>{99, 5, 4, 3}));
}

TEST(ErrorList, TakeErrorRemovesOnlyTheMatchingItem) {
    TestClient client("https://127.0.0.1:1");
    client.addError(item(1, 10));
    client.addError(item(2, 20));
    client.addError(item(3, 30));
    const ErrorItem taken = client.takeError(20);
    EXPECT_EQ(taken.code, 2);
    EXPECT_EQ(taken.commandId, 20u);

    const ErrorItem none = client.takeError(77);
    EXPECT_EQ(none.kind, 0);
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.text.IsEmpty());
    EXPECT_EQ(codes(client.getErrors()), (std::vector<int32_t>{3, 1}));
}

TEST(ErrorList, IsCappedWhenNobodyFetchesIt) {
    TestClient client("https://127.0.0.1:1");
    const int total = static_cast<int>(CRPCErrors::kMaxErrors) + 10;
    for (int i = 1; i <= total; ++i) client.addError(item(i));
    const auto all = client.getErrors();
    ASSERT_EQ(all.size(), CRPCErrors::kMaxErrors);
    EXPECT_EQ(all.front().code, total);
    EXPECT_EQ(all.back().code, 11);
}

TEST(ErrorList, ServerStateWithCommandIdTagsTheNewestError) {
    TestClient client("https://127.0.0.1:1");
    Recorder recorder;
    client.subscribe(&recorder);
    EXPECT_EQ(client.getServerState().code, 0);
    EXPECT_EQ(client.getServerState().text, L"Disconnected.");
    EXPECT_EQ(client.getQuilmarState().text, L"Disconnected.");

    client.addError(item(1));
    client.addError(item(2));
    client.setServerState(7, L"Login failed.", 12);
    const auto errors = client.getErrors();
    EXPECT_EQ(errors.front().commandId, 12u);
    EXPECT_EQ(errors.back().commandId, 0u);
    const auto states = recorder.get(recorder.states);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].code, 7);
    EXPECT_EQ(states[0].text, L"Login failed.");

    // Every call notifies, also when nothing changed; the other state has its own kind.
    client.setServerState(7, L"Login failed.", 0);
    client.setQuilmarState(3, L"Login succeeded.", 0);
    EXPECT_EQ(recorder.get(recorder.states).size(), 2u);
    ASSERT_EQ(recorder.get(recorder.quilmarStates).size(), 1u);
    EXPECT_EQ(client.getQuilmarState().code, 3);
    client.unsubscribe(&recorder);
}

TEST_F(Commands, IdsStartAtOneAndSkipZeroWhenTheCounterWraps) {
    EXPECT_EQ(client.enqueue(probeCommand(probe, 2), 0, false), 1u);
    EXPECT_EQ(client.nextCommandId(), 2u); // a login between two commands
    EXPECT_EQ(client.enqueue(probeCommand(probe, 2), 0, false), 3u);


    // A queue whose counter stands just below the top.
    struct Counter : CRPCErrors {
        explicit Counter(uint32_t last) : CRPCErrors(nullptr) { lastCommandIdCounter().store(last); }
    };
    Counter counter(0xFFFFFFFEu);
    EXPECT_EQ(counter.nextCommandId(), 0xFFFFFFFFu);
    EXPECT_EQ(counter.nextCommandId(), 1u);
    EXPECT_EQ(counter.nextCommandId(), 2u);
}

TEST_F(Commands, RunInQueueOrderWithUrgentFirstAndNotifyEachResult) {
    const uint32_t a = client.enqueue(probeCommand(probe, 2), 100, false);
    const uint32_t b = client.enqueue(probeCommand(probe, 3), 200, false);
    const uint32_t c = client.enqueue(probeCommand(probe, 4), 300, true);
    EXPECT_EQ(client.getCommandState(b), 1);
    while (client.invokeAsync()) {}
    EXPECT_EQ(ran, (std::vector<int>{4, 2, 3}));
    const auto results = recorder.get(recorder.results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].commandId, c);
    EXPECT_EQ(results[0].context, 300u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[1].commandId, a);
    EXPECT_EQ(results[2].commandId, b);
    EXPECT_FALSE(results[2].success);
    EXPECT_FALSE(results[2].cancelled);
    EXPECT_EQ(client.getCommandState(b), 2);
    EXPECT_FALSE(client.invokeAsync());
}

TEST_F(Commands, CancelRemovesAQueuedCommandOnly) {
    const uint32_t a = client.enqueue(probeCommand(probe, 2), 7, false);
    EXPECT_TRUE(client.cancelCommand(a));
    EXPECT_FALSE(client.cancelCommand(a));
    EXPECT_FALSE(client.cancelCommand(999));
    const auto results = recorder.get(recorder.results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].commandId, a);
    EXPECT_TRUE(results[0].cancelled);
    EXPECT_EQ(results[0].context, 7u);
    EXPECT_FALSE(results[0].success);
    EXPECT_FALSE(client.invokeAsync());
    EXPECT_TRUE(ran.empty());
}

TEST_F(Commands, RunningCommandReportsStateZero) {
    int32_t seen = -1;
    struct Self {
        CRPCErrors* queue;
        int32_t* seen;
        uint32_t* id;
        bool look() {
            *seen = queue->getCommandState(*id);
            return queue->cancelCommand(*id);
        }
    };
    uint32_t id = 0;
    Self self{&client, &seen, &id};
    id = client.enqueue(std::make_unique<vxsdk::details::Async0ArgCaller<Self>>(&self, &Self::look), 0, false);
    client.invokeAsync();
    EXPECT_EQ(seen, 0);
    const auto results = recorder.get(recorder.results);
    ASSERT_EQ(results.size(), 1u); // the running command could not be cancelled
    EXPECT_FALSE(results[0].success);
    EXPECT_EQ(client.currentCommandId(), 0u);
    EXPECT_EQ(client.getCommandState(id), 2);
}

TEST_F(Commands, ThrowingCommandsFailAndTheNextStillRuns) {
    client.enqueue(probeCommand(probe, -1), 0, false);
    const Probe& constProbe = probe;
    client.enqueue(std::make_unique<vxsdk::details::Async0ArgCaller<const Probe>>(&constProbe, &Probe::fail), 0, false);
    client.enqueue(probeCommand(probe, 2), 0, false);
    while (client.invokeAsync()) {}
    const auto results = recorder.get(recorder.results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[0].success);
    EXPECT_FALSE(results[1].success);
    EXPECT_TRUE(results[2].success);
    const auto lines = recorder.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "invokeAsync failed with run_time error: probe failed"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "invokeAsync failed with unknown error."), 1);
}

TEST_F(Commands, SessionEndFailsEveryQueuedCommandThenLogsTheTraffic) {
    const uint32_t a = client.enqueue(probeCommand(probe, 2), 1, false);
    const uint32_t b = client.enqueue(probeCommand(probe, 2), 2, false);
    const uint32_t c = client.enqueue(probeCommand(probe, 2), 3, false);
    client.failPendingCommands();
    const auto results = recorder.get(recorder.results);
    ASSERT_EQ(results.size(), 3u);
    const uint32_t ids[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i].commandId, ids[i]);
        EXPECT_EQ(results[i].context, i + 1);
        EXPECT_FALSE(results[i].success);
        EXPECT_FALSE(results[i].cancelled);
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(recorder.logLines().back(), "request stat: 0.00Kb sent, 0.00Kb received.");
    EXPECT_EQ(client.queuedCount(), 0u);
}

TEST_F(Commands, AFullQueueRefusesNewCommandsWithAFailedResult) {
    for (size_t i = 0; i < CRPCErrors::kMaxQueuedCommands; ++i) client.enqueue(probeCommand(probe, 2), 0, false);
    EXPECT_TRUE(recorder.get(recorder.results).empty());
    const uint32_t refused = client.enqueue(probeCommand(probe, 2), 42, false);
    EXPECT_EQ(client.queuedCount(), CRPCErrors::kMaxQueuedCommands);
    const auto results = recorder.get(recorder.results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].commandId, refused);
    EXPECT_EQ(results[0].context, 42u);
    EXPECT_FALSE(results[0].success);
    EXPECT_FALSE(client.isQueued(refused));
}

TEST_F(Commands, WorkerRunsQueuedCommandsAndStopsWhenInterrupted) {
    boost::thread worker([this] { CRPCErrors::asyncCommandsWorker(&client); });
    client.enqueue(probeCommand(probe, 2), 0, false);
    client.enqueue(probeCommand(probe, 4), 0, false);
    for (int i = 0; i < 100 && recorder.get(recorder.results).size() < 2; ++i)
        boost::this_thread::sleep_for(boost::chrono::milliseconds(20));
    worker.interrupt();
    worker.join();
    EXPECT_EQ(ran, (std::vector<int>{2, 4}));
    const auto lines = recorder.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CVeltraSDK::asyncCommandsWorker thread interrupted."), 1);
    EXPECT_EQ(CRPCErrors::asyncCommandsWorker(nullptr), 1);
}

// --- hub --------------------------------------------------------------------------------------

namespace {

class ResultsOnly : public zul::cloud::IAsyncCommandResultNotification {
public:
    ResultsOnly() : ISubscriable({0, 1002, 9999}) {}
    void onNotification(const zul::cloud::AsyncCommandResult&) override { ++count; }
    int count = 0;
};

} // namespace

TEST(Hub, SubscriberIsRegisteredOnlyForKindsItImplements) {
    TestClient client("https://127.0.0.1:1");
    ResultsOnly subscriber;
    client.subscribe(&subscriber);
    client.subscribe(&subscriber);
    EXPECT_EQ(subscriber.source, &client);
    EXPECT_EQ(client.commandResults.size(), 1u);
    EXPECT_EQ(client.serverConnection.size(), 0u);
    client.setServerState(1, L"Logging in...", 0);
    client.commandResults.notify({1, false, 0, true});
    EXPECT_EQ(subscriber.count, 1);

    client.unsubscribe(&subscriber);
    EXPECT_EQ(client.commandResults.size(), 0u);
    EXPECT_EQ(subscriber.source, nullptr);
}

TEST(Hub, MovingToAnotherHubLeavesTheFirst) {
    TestClient first("https://127.0.0.1:1");
    TestClient second("https://127.0.0.1:1");
    ResultsOnly subscriber;
    first.subscribe(&subscriber);
    second.subscribe(&subscriber);
    EXPECT_EQ(first.commandResults.size(), 0u);
    EXPECT_EQ(second.commandResults.size(), 1u);
    second.unsubscribe(&subscriber);
}

TEST(Hub, SubscriberOutlivingTheClientLosesItsSource) {
    ResultsOnly subscriber;
    {
        TestClient client("https://127.0.0.1:1");
        client.subscribe(&subscriber);
    }
    EXPECT_EQ(subscriber.source, nullptr);
}

TEST(Hub, LogLevelMinusOneIsNeverBuilt) {
    TestClient client("https://127.0.0.1:1");
    Recorder recorder;
    client.subscribe(&recorder);
    client.postLogMessage(-1, "secret %s", "x");
    client.postLogMessage(2, "value %d of %s", 7, "seven");
    const auto logs = recorder.get(recorder.logs);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].level, 2);
    EXPECT_EQ(logs[0].text, L"value 7 of seven");
    client.unsubscribe(&recorder);
}

TEST(Hub, PushedEventsRouteByNameOnce) {
    TestClient client("https://127.0.0.1:1");
    int calls = 0;
    EXPECT_TRUE(client.registerHandler(L"chatMessage", [&](const vxsdk::json::Value&) { return ++calls; }));
    EXPECT_FALSE(client.registerHandler(L"chatMessage", [](const vxsdk::json::Value&) { return 100; }));
    vxsdk::json::Value data;
    EXPECT_EQ(client.dispatch(L"chatMessage", data), 1);
    EXPECT_EQ(client.dispatch(L"ChatMessage", data), 0);
    EXPECT_EQ(calls, 1);
}

// --- progress ---------------------------------------------------------------------------------

TEST(Progress, ReportsOnlyChangesOfItsDirection) {
    TestClient client("https://127.0.0.1:1");
    Recorder recorder;
    client.subscribe(&recorder);
    const zul_text::CZulString file(L"/tmp/job.zip");
    ProgressHandler download(1, file, &client.fileTransfers, 9);
    download.start();
    download.progress(0, 0, 0, 0);
    download.progress(100, 10, 0, 0);
    download.progress(100, 10, 50, 5);
    download.progress(100, 60, 0, 0);
    download.done();
    ProgressHandler upload(2, file, &client.fileTransfers, 9);
    upload.start();
    upload.progress(0, 0, 0, 0);
    upload.failed();
    const auto p = recorder.get(recorder.progress);
    struct Row {
        int32_t state;
        int64_t done, total;
    };
    const Row expected[] = {{0, 0, 0}, {1, 10, 100}, {1, 60, 100}, {3, 60, 100}, {0, 0, 0}, {4, 0, 0}};
    ASSERT_EQ(p.size(), std::size(expected));
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].state, expected[i].state) << i;
        EXPECT_EQ(p[i].transferred, expected[i].done) << i;
        EXPECT_EQ(p[i].total, expected[i].total) << i;
        EXPECT_EQ(p[i].commandId, 9u);
        EXPECT_EQ(p[i].fileName, L"/tmp/job.zip");
    }
    client.unsubscribe(&recorder);
}
