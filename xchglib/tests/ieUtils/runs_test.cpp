#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ieUtils/IEPluginAllowList.h"
#include "plugin/fake_formats.h"
#include "baseutil/zul_paths.h"
#include "xchg_test_util.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEParsersLoader.h"
#include "xchglib/ieUtils/IEUtils.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;

namespace {

// What the notifiers of one run saw; clones share it.
struct RunEnd {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> results;
    std::thread::id thread;

    // The first result, waiting for the notifier (INT_MIN when none came in time).
    int Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(30), [&] { return !results.empty(); })) return INT_MIN;
        return results.front();
    }
};

class TestNotifier : public IIERunNotifier {
public:
    explicit TestNotifier(std::shared_ptr<RunEnd> end) : m_end(std::move(end)) {}
    IIERunNotifier* Clone() const override { return new TestNotifier(m_end); }
    void OnRunFinished(int result) override {
        std::lock_guard<std::mutex> lock(m_end->mutex);
        m_end->results.push_back(result);
        m_end->thread = std::this_thread::get_id();
        m_end->changed.notify_all();
    }

private:
    std::shared_ptr<RunEnd> m_end;
};

CIEFormat MakeFormat(const wchar_t* guidText, const wchar_t* plugin, bool multipleFiles = false) {
    GUID guid{};
    EXPECT_TRUE(IEUtils::ParseGUID(guidText, guid));
    return CIEFormat(&guid, L"Fake (*.txt)", IEFD_IMPORT_EXPORT, plugin, plugin, L"Fake", L"txt", L"", 0, 0,
                     IEUtils::BitOf(IEDT_POINTS), 0, 0, multipleFiles ? IEUtils::BitOf(IEFP_MULTIPLE_FILES_EXP) : 0);
}

class ExchangeRuns : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const wchar_t* name : {L"xchgfakeplugin", L"xchgfakeplugin2", L"xchgmissing", L"zultestplugin"})
            IEPluginAllowList::AddForTests(name);
    }
    void SetUp() override {
        dir = zultest::FreshDir();
        g_IECancelRequested = 0;
        settings.AddDataType(IEDT_POINTS);
        settings.importNotifier = std::make_unique<TestNotifier>(importEnd);
        settings.exportNotifier = std::make_unique<TestNotifier>(exportEnd);
    }
    void TearDown() override { g_IECancelRequested = 0; }

    CZulString Path(const char* name) const { return zultest::W(dir / name); }
    // Data holding empty datasets of these names.
    std::unique_ptr<CIEData> DataWith(std::initializer_list<const wchar_t*> names) const {
        auto data = std::make_unique<CIEData>(settings);
        for (const wchar_t* name : names) data->AddDataset(new CIEDataset(name));
        return data;
    }

    fs::path dir;
    TIESettings settings;
    std::shared_ptr<RunEnd> importEnd = std::make_shared<RunEnd>();
    std::shared_ptr<RunEnd> exportEnd = std::make_shared<RunEnd>();
};

} // namespace

TEST_F(ExchangeRuns, OnlyKnownPluginsFromTheProgramFolderAreLoaded) {
    EXPECT_TRUE(CIEParsersLoader::IsKnownPlugin(L"importfmt"));
    EXPECT_TRUE(CIEParsersLoader::IsKnownPlugin(L"TessvoExchange"));
    for (const wchar_t* name :
         {L"../bin/xchgfakeplugin", L"/tmp/xchgfakeplugin", L"XCHGFAKEPLUGIN", L"xchgfakeplugin.so", L"", L"libc"}) {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(CIEParsersLoader::IsKnownPlugin(name)) << name;
        CIEParsersLoader loader;
        CIEData data(settings);
        const CIEFormat format = MakeFormat(xchgfake::kCountingReader, name);
        EXPECT_EQ(loader.Import(Path("in.txt"), &format, &data), IE_ERROR_FORMAT_NOT_SUPPORTED) << name;
        EXPECT_EQ(log.Count(L"is not a known plug-in"), 1u) << name;
    }
}

TEST_F(ExchangeRuns, MissingLibraryOrFactoryFailsWithoutAThread) {
    for (const wchar_t* plugin : {L"xchgmissing", L"zultestplugin"}) {
        zul_trace::CLogCapture log;
        CIEParsersLoader loader;
        CIEData data(settings);
        const CIEFormat format = MakeFormat(xchgfake::kCountingReader, plugin);
        EXPECT_FALSE(loader.PrepareImporter(&format)) << plugin;
        EXPECT_EQ(loader.Import(Path("in.txt"), &format, &data), IE_ERROR_FORMAT_NOT_SUPPORTED) << plugin;
        EXPECT_EQ(loader.StartImport(Path("in.txt"), &format, &data), 0) << plugin;
        EXPECT_EQ(loader.Export(Path("out.txt"), &format, &data), IE_ERROR_FORMAT_NOT_SUPPORTED) << plugin;
        EXPECT_EQ(loader.StartExport(Path("out.txt"), &format, &data), 0) << plugin;
        EXPECT_GE(xchgtest::Checks(log, L"IEParsersLoader"), 4u);
    }
    EXPECT_TRUE(importEnd->results.empty());
    EXPECT_TRUE(exportEnd->results.empty());
}

TEST_F(ExchangeRuns, FactoryWithoutReaderGivesFormatNotSupportedAlsoThreaded) {
    CIEParsersLoader loader;
    loader.CreateData(settings);
    const CIEFormat format = MakeFormat(xchgfake::kNothing, L"xchgfakeplugin");
    EXPECT_EQ(loader.Import(Path("in.txt"), &format), IE_ERROR_FORMAT_NOT_SUPPORTED);
    EXPECT_GT(loader.StartImport(Path("in.txt"), &format), 0);
    EXPECT_EQ(importEnd->Wait(), IE_ERROR_FORMAT_NOT_SUPPORTED);
    EXPECT_NE(importEnd->thread, std::this_thread::get_id());

    EXPECT_EQ(loader.Export(Path("out.txt"), &format), IE_ERROR_FORMAT_NOT_SUPPORTED);
    EXPECT_GT(loader.StartExport(Path("out.txt"), &format), 0);
    EXPECT_EQ(exportEnd->Wait(), IE_ERROR_FORMAT_NOT_SUPPORTED);
}

TEST_F(ExchangeRuns, SameLibraryStaysLoadedAndAnotherReplacesIt) {
    CIEParsersLoader loader;
    loader.CreateData(settings);
    const CIEFormat first = MakeFormat(xchgfake::kCountingReader, L"xchgfakeplugin");
    const CIEFormat second = MakeFormat(xchgfake::kCountingReader, L"xchgfakeplugin2");
    EXPECT_EQ(loader.Import(Path("a"), &first), 1);
    EXPECT_EQ(loader.Import(Path("b"), &first), 2);
    // The other library is loaded fresh and the first one unloaded: its count starts over.
    EXPECT_EQ(loader.Import(Path("c"), &second), 1);
    EXPECT_EQ(loader.Import(Path("d"), &first), 1);
    // The writer of the same library shares the module.
    const CIEFormat writer = MakeFormat(xchgfake::kStepWriter, L"xchgfakeplugin");
    EXPECT_EQ(loader.Export(Path("e.txt"), &writer), IE_SUCCESS);
    EXPECT_EQ(loader.Import(Path("f"), &first), 2);
}

TEST_F(ExchangeRuns, ReaderBaseStartsAnImportDatasetForDatasetKinds) {
    const CIEFormat format = MakeFormat(xchgfake::kCountingReader, L"xchgfakeplugin");
    struct Case {
        int dataType;
        int datasets;
    } cases[] = {{IEDT_POINTS, 1}, {IEDT_RAW_DATA, 1}, {IEDT_SURFACES, 1}, {IEDT_CODES, 0}, {IEDT_H_ALIGNMENTS, 0}};
    for (const auto& c : cases) {
        TIESettings s;
        s.AddDataType(c.dataType);
        CIEData data(s);
        CIEParsersLoader loader;
        EXPECT_GT(loader.Import(Path("in"), &format, &data), 0);
        ASSERT_EQ(data.GetDatasetCount(), c.datasets) << c.dataType;
        if (c.datasets) {
            EXPECT_EQ(data.GetDataset(0)->GetName(), CZulString(L"Import dataset"));
        }
    }
    auto data = DataWith({L"mine"});
    CIEParsersLoader loader;
    loader.Import(Path("in"), &format, data.get());
    EXPECT_EQ(data->GetDatasetCount(), 1);
}

TEST_F(ExchangeRuns, ThreadedImportNotifiesTheReadersResultOnItsWorker) {
    zultest::WriteFileBytes(dir / "five.txt", "5");
    CIEParsersLoader loader;
    loader.CreateData(settings);
    const CIEFormat format = MakeFormat(xchgfake::kFileResultReader, L"xchgfakeplugin");
    EXPECT_GT(loader.StartImport(Path("five.txt"), &format), 0);
    EXPECT_EQ(importEnd->Wait(), 5);
    EXPECT_NE(importEnd->thread, std::this_thread::get_id());
    EXPECT_TRUE(exportEnd->results.empty());
    EXPECT_EQ(loader.Import(Path("missing.txt"), &format), IE_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(ExchangeRuns, DrawingImportsGetAOneMegabyteStack) {
    CIEParsersLoader loader;
    loader.CreateData(settings);
    const CIEFormat drawing = MakeFormat(xchgfake::kDrawing, L"xchgfakeplugin");
    EXPECT_GT(loader.StartImport(Path("x.dwg"), &drawing), 0);
    EXPECT_EQ(importEnd->Wait(), IE_SUCCESS);
}

TEST_F(ExchangeRuns, SingleFileExportSteps) {
    struct Case {
        const wchar_t* dataset;
        int result;
        bool fileLeft;
    } cases[] = {
        {L"plain", IE_SUCCESS, true},
        {L"warn", IE_WARN_RECORD_FORMAT, true},
        {L"fail", IE_ERROR_CANNOT_OPEN_FILE, false},
        {L"cancel", IE_ERROR_CANCELED, false},
    };
    const CIEFormat format = MakeFormat(xchgfake::kStepWriter, L"xchgfakeplugin");
    for (const auto& c : cases) {
        g_IECancelRequested = 0;
        const fs::path out = dir / "single.txt";
        fs::remove(out);
        auto data = DataWith({c.dataset, L"second"});
        CIEParsersLoader loader;
        EXPECT_EQ(loader.Export(zultest::W(out), &format, data.get()), c.result) << c.dataset;
        EXPECT_EQ(fs::exists(out), c.fileLeft) << c.dataset;
        if (c.result == IE_SUCCESS) {
            EXPECT_EQ(zultest::ReadFileBytes(out), "object 0\r\nobject 1\r\n");
        }
    }
    // A cancel seen while a step runs lets the step finish: one object was written first.
    EXPECT_EQ(g_IECancelRequested.load(), 1);
}

TEST_F(ExchangeRuns, PerDatasetExportKeepsTheFirstSuccess) {
    struct Case {
        std::vector<const wchar_t*> datasets;
        int result;
        std::vector<const char*> files;
    } cases[] = {
        {{L"fail1", L"ok", L"fail2"}, IE_SUCCESS, {"ok.txt"}},
        {{L"fail1", L"fail2"}, IE_ERROR_NO_OBJECTS, {}},
        {{L"warn", L"ok"}, IE_WARN_RECORD_FORMAT, {"warn.txt", "ok.txt"}},
        {{L"fail", L"warn", L"ok"}, IE_WARN_RECORD_FORMAT, {"warn.txt", "ok.txt"}},
        {{L"ok1", L"cancel", L"ok2"}, IE_ERROR_CANCELED, {}},
    };
    const CIEFormat format = MakeFormat(xchgfake::kStepWriter, L"xchgfakeplugin", true);
    for (const auto& c : cases) {
        g_IECancelRequested = 0;
        const fs::path folder = zultest::FreshDir();
        auto data = std::make_unique<CIEData>(settings);
        for (const wchar_t* name : c.datasets) data->AddDataset(new CIEDataset(name));
        CIEParsersLoader loader;
        EXPECT_EQ(loader.Export(zultest::W(folder), &format, data.get()), c.result) << c.datasets.size();
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected(c.files.begin(), c.files.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected) << c.result;
    }
    // The cancelled run had recorded (and then deleted) the files of "ok1" and "cancel".
    g_IECancelRequested = 0;
}

TEST_F(ExchangeRuns, CancelDeletesEveryRecordedFileAndNotifies) {
    const fs::path folder = zultest::FreshDir();
    const CIEFormat format = MakeFormat(xchgfake::kStepWriter, L"xchgfakeplugin", true);
    CIEParsersLoader loader;
    loader.CreateData(settings);
    for (const wchar_t* name : {L"ok1", L"cancel", L"ok2"}) loader.GetData()->AddDataset(new CIEDataset(name));
    EXPECT_GT(loader.StartExport(zultest::W(folder), &format), 0);
    EXPECT_EQ(exportEnd->Wait(), IE_ERROR_CANCELED);
    const auto& recorded = loader.GetData()->GetOutputFiles();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], zultest::W(folder) + L"\\ok1.txt");
    for (const CZulString& file : recorded) EXPECT_FALSE(zul_util::IsFileExists(file)) << file.GetString();
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ExchangeRuns, MultipleFilesNeedPointLikeData) {
    TIESettings codesOnly;
    codesOnly.AddDataType(IEDT_CODES);
    CIEData data(codesOnly);
    data.AddDataset(new CIEDataset(L"a"));
    data.AddDataset(new CIEDataset(L"b"));
    const CIEFormat format = MakeFormat(xchgfake::kStepWriter, L"xchgfakeplugin", true);
    const fs::path out = dir / "one.txt";
    CIEParsersLoader loader;
    EXPECT_EQ(loader.Export(zultest::W(out), &format, &data), IE_SUCCESS);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(data.GetOutputFiles().size(), 1u);
}

TEST_F(ExchangeRuns, LoaderData) {
    zul_trace::CLogCapture log;
    CIEParsersLoader loader;
    EXPECT_EQ(loader.GetData(), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEParsersLoader"), 1u);
    const CIEFormat format = MakeFormat(xchgfake::kStepWriter, L"xchgfakeplugin");
    EXPECT_EQ(loader.Export(Path("x.txt"), &format), IE_ERROR_FORMAT_NOT_SUPPORTED);
    EXPECT_FALSE(fs::exists(dir / "x.txt"));
    loader.CreateData(settings);
    CIEData* first = loader.GetData();
    loader.CreateData(TIESettings());
    EXPECT_EQ(loader.GetData(), first);
    EXPECT_TRUE(first->GetSettings().HasDataType(IEDT_POINTS));
    EXPECT_EQ(loader.Export(Path("x.txt"), nullptr), IE_ERROR_FORMAT_NOT_SUPPORTED);
}

TEST_F(ExchangeRuns, AnUnknownGuidRunsNothing) {
    const CIEFormatsData* registry = CIEFormatsData::GetInstance();
    zul_trace::CLogCapture log;
    const int index = registry->FindFormatIndexByGUID(L"{FA0000FF-0000-4000-8000-0000000000FF}");
    EXPECT_EQ(index, -1);
    const CIEFormat* format = registry->GetFormatAt(static_cast<unsigned>(index));
    EXPECT_EQ(format, nullptr);
    CIEParsersLoader loader;
    CIEData data(settings);
    EXPECT_EQ(loader.Import(Path("in.txt"), format, &data), IE_ERROR_FORMAT_NOT_SUPPORTED);
    EXPECT_EQ(data.GetDatasetCount(), 0);
}

TEST(ExchangeRunProcedures, RequestsWithoutDataOrFormat) {
    EXPECT_EQ(ImportFunction(nullptr), IE_ERROR_UNDEFINED);
    EXPECT_EQ(ExportFunction(nullptr), IE_ERROR_UNDEFINED);
    EXPECT_EQ(RunImportInCaller(nullptr, L"x", nullptr, nullptr), IE_ERROR_UNDEFINED);
    TIESettings settings;
    CIEData data(settings);
    EXPECT_EQ(RunImportInCaller(&data, L"x", nullptr, nullptr), IE_ERROR_FORMAT_NOT_SUPPORTED);
    EXPECT_EQ(RunExportInCaller(&data, L"x", nullptr, nullptr), IE_ERROR_FORMAT_NOT_SUPPORTED);
}
