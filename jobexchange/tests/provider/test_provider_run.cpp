// The provider's run, its cancel handling and completions, and how kind results fold and
// become lines of the status.
#include "provider_test_env.h"

#include "jobexchange/provider/ProviderResults.h"
#include "baseutil/zul_process.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieUtils/IEImporter.h"

using namespace provider_test;

namespace {

TEST(ProviderResults, CombineResults) {
    struct {
        int a, b, expected;
    } cases[] = {
        {-1, 19, 19}, {19, 5, 5},     {5, 19, 5},   {5, -1, 5},   {19, -13, -13}, {-13, 19, -13},
        {19, 0, 0},   {-1, -1, -1},   {0, 19, 0},   {5, 7, 5},    {-1, -13, -13}, {19, -1, 19},
    };
    for (const auto& c : cases) EXPECT_EQ(combineResults(c.a, c.b), c.expected) << c.a << "," << c.b;
}

TEST(ProviderResults, UnitAndKindConversions) {
    const int angles[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 4}, {6, 3}, {-1, 3}};
    for (const auto& a : angles) EXPECT_EQ(toIEAngleUnit(a[0]), a[1]) << a[0];
    const int distances[][2] = {{0, 0}, {1, 1}, {6, 6}, {7, 0}, {-2, 0}};
    for (const auto& d : distances) EXPECT_EQ(toIEDistanceUnit(d[0]), d[1]) << d[0];
    for (int kind = 0; kind <= 4; ++kind) EXPECT_EQ(toIECoordinateKind(kind), kind);
    EXPECT_EQ(toIECoordinateKind(9), 5);
    EXPECT_TRUE(isDefaultLayerName(L"0"));
    EXPECT_FALSE(isDefaultLayerName(L"00"));
}

TEST(ProviderResults, ImportOperationTypes) {
    for (int type = 0; type <= 15; ++type) {
        const bool import = type == 1 || type == 3 || type == 5 || type == 7 || type == 10 || type == 12 || type == 14;
        EXPECT_EQ(IsImportOperation(type), import) << type;
    }
}

class ProviderRunTest : public ProviderJobTest {};

TEST_F(ProviderRunTest, KindSummaryLines) {
    makeProvider();
    struct Case {
        const char* what;
        bool import;
        int count, result;
        bool requested;
        int expectResult;
        std::vector<std::string> lines;
    } cases[] = {
        {"counted", true, 12, 19, true, 19, {"earlier", "12 points imported."}},
        {"warning counted", false, 1, 5, false, 5, {"earlier", "1 point exported."}},
        {"requested nothing", true, 0, 19, true, -1, {"earlier", "No points imported."}},
        {"requested nothing, -1", false, 0, -1, true, -1, {"earlier", "No points exported."}},
        {"not requested nothing", true, 0, 19, false, 19, {"earlier"}},
        {"error clears the list", true, 3, -13, true, -13, {"Import points : Error!"}},
        {"removed", true, 4, 0, true, 0, {"earlier"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        status.messages = {"earlier"};
        int r = c.result;
        impl().reportKindResult(c.import, c.count, SOProviderImpl::KindLabel(c.count, L"point", L"points"), r,
                                c.requested);
        EXPECT_EQ(r, c.expectResult);
        EXPECT_EQ(status.messages, c.lines);
    }
    status.messages = {"earlier"};
    EXPECT_EQ(Narrow(impl().makeErrorLine(false, CZulString())), "Export Error!");
    EXPECT_TRUE(status.messages.empty());
}

TEST_F(ProviderRunTest, RunNeedsAUserInterfaceAndRunsOnce) {
    run.operationType = 0; // an export of an empty job
    settings.AddDataType(IEDT_POINTS);
    makeProvider();
    provider->run(nullptr, nullptr);
    EXPECT_TRUE(status.states.empty());
    EXPECT_EQ(settings.exportNotifier, nullptr);

    // Windowless: no sink, so the run settles itself and the caller sees the real result.
    provider->run(nullptr, &ui);
    EXPECT_NE(settings.exportNotifier, nullptr);
    EXPECT_NE(settings.importNotifier, nullptr);
    EXPECT_EQ(provider->lastResult(), IE_ERROR_NO_OBJECTS);
    EXPECT_EQ(provider->state(), 0);
    EXPECT_EQ(status.messages, std::vector<std::string>({"Export Error!"}));
    EXPECT_EQ(status.states.front(), "Export In Progress...");
}

TEST_F(ProviderRunTest, SecondRunWhileBusyIsIgnored) {
    makeProvider();
    impl().state = 2;
    provider->run(nullptr, &ui);
    EXPECT_TRUE(status.states.empty());
    EXPECT_EQ(settings.importNotifier, nullptr);
}

TEST_F(ProviderRunTest, CancelByState) {
    auto sink = std::make_shared<RecordingSink>();
    struct Case {
        int operation, state;
        bool busy, close, flag;
        std::size_t posts;
        const char* stateText;
    } cases[] = {
        {1, 0, false, true, false, 0, nullptr},
        {1, 1, true, false, false, 0, "Prepare For Removal ..."},
        {0, 1, true, false, false, 1, nullptr},
        {0, 2, false, false, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.operation) + "/" + std::to_string(c.state));
        run.operationType = c.operation;
        nextRun();
        sink->posts.clear();
        impl().sink = sink;
        impl().state = c.state;
        g_IECancelRequested.store(0);
        bool busy = false, close = false;
        provider->cancelRequested(busy, close);
        EXPECT_EQ(busy, c.busy);
        EXPECT_EQ(close, c.close);
        EXPECT_EQ(g_IECancelRequested.load() != 0, c.flag);
        EXPECT_EQ(impl().cancelFlag, c.state == 1);
        ASSERT_EQ(sink->posts.size(), c.posts);
        if (c.posts) {
            EXPECT_EQ(sink->posts[0].message, IEExportFinishedMessage());
            EXPECT_EQ(sink->posts[0].wParam, kIEProviderCompletion);
            EXPECT_EQ(sink->posts[0].lParam, IE_ERROR_CANCELED);
        }
        if (c.stateText) {
            EXPECT_EQ(status.states.back(), c.stateText);
        }
    }
    g_IECancelRequested.store(0);
}

TEST_F(ProviderRunTest, FinishedNotifierPostsThroughTheSinkOnly) {
    auto sink = std::make_shared<RecordingSink>();
    CIEFinishedNotifier notifier(sink, IEImportFinishedMessage());
    std::unique_ptr<IIERunNotifier> copy(notifier.Clone());
    copy->OnRunFinished(-13);
    ASSERT_EQ(sink->posts.size(), 1u);
    EXPECT_EQ(sink->posts[0].message, IEImportFinishedMessage());
    EXPECT_EQ(sink->posts[0].wParam, 0u);
    EXPECT_EQ(sink->posts[0].lParam, -13);
    EXPECT_NE(IEImportFinishedMessage(), IEExportFinishedMessage());
    CIEFinishedNotifier silent(nullptr, IEImportFinishedMessage());
    silent.notify(19); // nothing to post to: nothing happens
    EXPECT_EQ(sink->posts.size(), 1u);
}

TEST_F(ProviderRunTest, RunnerShowsTheStatusAndGivesItsResult) {
    IIEActions* seen = nullptr;
    status.onShow = [&] {
        seen = status.actions;
        status.result = 7;
    };
    EXPECT_EQ(RunObjectProvider(job->getLayers()->getPointCache().get(), &run, nullptr, nullptr, loader.get(), &status), 7);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(status.actions, nullptr); // the status no longer points at the destroyed provider
    EXPECT_EQ(status.shown, 1);
    EXPECT_EQ(RunObjectProvider(nullptr, &run, nullptr, nullptr, loader.get(), nullptr), IE_ERROR_UNDEFINED);
}

TEST_F(ProviderRunTest, ImportFinishedWithoutWorkerReportsTheFailure) {
    makeProvider();
    impl().state = 2;
    EXPECT_EQ(provider->importFinished(0, IE_SUCCESS), IE_ERROR_UNDEFINED);
    EXPECT_EQ(status.messages, std::vector<std::string>({"Import Error!"}));
    EXPECT_EQ(provider->state(), 0);
}

TEST_F(ProviderRunTest, ImportFinishedKeepsTheReadersWarningAndTakesAWorseImport) {
    settings.AddDataType(IEDT_POINTS);
    struct Case {
        int reader;
        bool withPoint;
        int expected;
    } cases[] = {{5, true, 5}, {19, true, 19}, {5, false, -1}, {-13, true, -13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        nextRun();
        CIEDataset& dataset = importDataset();
        if (c.withPoint) dataset.AddObject(Point(L"P" + CZulString(std::to_wstring(c.reader).c_str()), 1, 1, 1));
        impl().workerThread = 42;
        impl().state = 2;
        EXPECT_EQ(provider->importFinished(0, c.reader), c.expected);
        EXPECT_EQ(provider->lastResult(), c.expected);
    }
}

class CountingRemover : public IIERemoverImportedData {
public:
    explicit CountingRemover(int answer) : m_answer(answer) {}
    void add(int kind, std::int64_t id) override { added.push_back({kind, id}); }
    int run() override {
        ++runs;
        return m_answer;
    }
    std::vector<std::pair<int, std::int64_t>> added;
    int runs = 0;

private:
    int m_answer;
};

TEST_F(ProviderRunTest, CancelledImportRemovesAndAFailedRemovalIsReported) {
    settings.AddDataType(IEDT_POINTS);
    for (int answer : {IE_OBJECTS_REMOVED, IE_ERROR_DATABASE}) {
        SCOPED_TRACE(answer);
        nextRun();
        CountingRemover* remover = nullptr;
        run.makeRemover = [&](VeltraJob*, IStatus*) {
            auto made = std::make_unique<CountingRemover>(answer);
            remover = made.get();
            return made;
        };
        impl().remover = run.makeRemover(job, &status);
        importDataset().AddObject(Point(answer == 0 ? L"X0" : L"X1", 1, 1, 1));
        impl().workerThread = 42;
        impl().cancelFlag = true; // the user pressed stop while the points went in
        EXPECT_EQ(provider->importFinished(0, IE_SUCCESS), answer);
        ASSERT_NE(remover, nullptr);
        EXPECT_EQ(remover->runs, 1);
        ASSERT_EQ(remover->added.size(), 1u);
        EXPECT_EQ(remover->added[0].first, 0);
    }
}

} // namespace

namespace {

TEST_F(ProviderRunTest, WindowlessImportReadsAtOnceAndGivesTheReadersResult) {
    settings.AddDataType(IEDT_POINTS);
    run.asynchronous = true; // asked for, but without a status window nothing could deliver it
    makeProvider();
    provider->run(nullptr, &ui);
    // No reader plug-in serves a missing format: the reader's own result reaches the caller.
    EXPECT_EQ(provider->lastResult(), IE_ERROR_FORMAT_NOT_SUPPORTED);
    EXPECT_EQ(provider->state(), 0);
    EXPECT_EQ(impl().workerThread, -1);
    EXPECT_EQ(status.messages, std::vector<std::string>({"Import Error!"}));
    EXPECT_EQ(status.states.front(), "Import Preparation...");
}

TEST_F(ProviderRunTest, MultipleKindFileTakesTheChosenKinds) {
    settings.AddDataType(IEDT_MULTIPLE);
    run.asynchronous = true;
    struct Case {
        bool accept;
        int expected;
        bool pointsAdded;
    } cases[] = {{false, IE_ERROR_CANCELED, false}, {true, IE_SUCCESS, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        nextRun();
        impl().sink = std::make_shared<RecordingSink>();
        importDataset().AddObject(Point(c.accept ? L"M1" : L"M0", 1, 1, 1));
        ui.accept = c.accept;
        ui.choose = [](TIESelectedData& selection) { selection.entries[IEDT_POINTS].withUnnamed = true; };
        impl().workerThread = 7;
        impl().state = 2;
        EXPECT_EQ(provider->importFinished(0, IE_SUCCESS), c.expected);
        EXPECT_EQ(settings.HasDataType(IEDT_POINTS), c.pointsAdded);
        // A cancelled choice is no error: no error line.
        if (!c.accept) {
            EXPECT_TRUE(status.messages.empty());
        } else {
            EXPECT_EQ(status.messages, std::vector<std::string>({"1 point imported."}));
        }
    }
}

TEST_F(ProviderRunTest, JobHistoryOfAJobWithoutHistoryFile) {
    makeProvider();
    CIEDataset dataset(L"history");
    const int r = impl().exportJobHistory(dataset, nullptr);
    EXPECT_LT(r, 0);
    EXPECT_EQ(dataset.GetJobHistory(), nullptr);
    EXPECT_EQ(status.states.back(), "Exporting job history...");
    EXPECT_EQ(status.position, 2);
}

} // namespace

namespace {

TEST_F(ProviderRunTest, JobInformationForTheWriters) {
    makeProvider();
    DezJobOptions options = job->getProperties()->getOptions();
    options.head.author = L"Surveyor";
    options.units.distanceUnit = 2;
    options.units.angleUnit = 5;
    options.units.temperatureUnit = 1;
    options.units.pressureUnit = 7;
    options.head.atmosphere.temperature = 12.5;
    options.head.atmosphere.pressure = 990.0;
    impl().jobOptions = &options;
    TIEJobEnvironment environment;
    impl().fillJobInformation(environment);
    EXPECT_EQ(Narrow(environment.jobTexts[3]), "Exchange");
    EXPECT_EQ(Narrow(environment.jobTexts[5]), "Surveyor");
    EXPECT_FALSE(environment.jobTexts[0].IsEmpty());
    int unit = 0;
    ASSERT_TRUE(environment.GetDistanceUnitIfSet(unit));
    EXPECT_EQ(unit, 2);
    ASSERT_TRUE(environment.GetAngleUnitIfSet(unit));
    EXPECT_EQ(unit, 4);
    double value = 0.0;
    ASSERT_TRUE(environment.GetTemperature(value, unit));
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(unit, 1);
    ASSERT_TRUE(environment.GetPressure(value, unit));
    EXPECT_DOUBLE_EQ(value, 990.0);
    EXPECT_EQ(unit, 1); // a unit outside 0 to 3 goes out as 1
}

} // namespace

namespace {

TEST_F(ProviderRunTest, GeoidHeightsInACustomFileNeedAGeoid) {
    GUID guid{};
    guid.Data1 = 0x77;
    const CIEFormat custom(&guid, L"Custom (*.csv)", 2, L"w", L"r", L"Custom", L".csv", L"Custom|", 0, 0, 0, 0, 0,
                           uint64_t{1} << IEFP_CUSTOM_FIELDS);
    DezJobOptions options = job->getProperties()->getOptions();
    ASSERT_FALSE(CsOptionsOf(options).geoidEnabled);
    struct Case {
        bool isImport, heightColumn;
        const wchar_t* projection;
        int answer;
        int expected;
        std::vector<std::string> lines;
    } cases[] = {
        {true, false, L"", zul_util::ZUL_IDNO, IE_SUCCESS, {}},
        {true, true, L"UTM 32", zul_util::ZUL_IDYES, IE_ERROR_GEOID_REQUIRED, {"Import Error !"}},
        {false, true, L"UTM 32", zul_util::ZUL_IDYES, IE_ERROR_GEOID_REQUIRED, {"Export Error!"}},
        {true, true, L"", zul_util::ZUL_IDNO, IE_ERROR_GEOID_REQUIRED, {}},
        {false, true, L"", zul_util::ZUL_IDYES, IE_SUCCESS, {}},
    };
    int asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        provider = std::make_unique<SOProvider>(nullptr, &run, &options, &custom, loader.get());
        status = RecordingStatus();
        provider->setStatus(&status);
        options.coordSystem.projectionName = c.projection;
        run.customColumnIds = c.heightColumn ? std::vector<int>{1, 4} : std::vector<int>{1, 2};
        zul_util::SetMessageAnswerProvider([&](zul_util::EMessageKind, const wchar_t*, unsigned) {
            ++asked;
            return c.answer;
        });
        EXPECT_EQ(impl().geoidCheck(c.isImport), c.expected);
        EXPECT_EQ(status.messages, c.lines);
    }
    zul_util::SetMessageAnswerProvider(nullptr);
    EXPECT_EQ(asked, 2);
}

} // namespace
