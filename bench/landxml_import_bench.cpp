// A LandXML file of 1,000,000 CgPoints imported into a new job through the windowless import,
// against inserting the same rows into a new job's point table with raw sqlite3 in one
// transaction, in the same process. Prints the ratio of the medians and the peak memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_string.h"
#include "corekit/zul_folders.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEUtils.h"
#include "landxml/LandXMLImporter.h"

#include "bench_args.h"

namespace {

namespace fs = std::filesystem;
using zul_text::CZulString;

// LANDXML_BENCH_POINTS may ask for fewer points for a quick look.
const int kPoints = [] {
    const char* text = std::getenv("LANDXML_BENCH_POINTS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 1000000;
}();
const wchar_t kLandXmlFormat[] = L"{11246CDA-812F-45dc-81D4-35173C9A9FE8}";

double North(int i) { return 6000000.0 + i * 0.013; }
double East(int i) { return 400000.0 + (i % 1000) * 1.7; }
double Height(int i) { return 100.0 + (i % 97) * 0.1; }
std::string Name(int i) { return "P" + std::to_string(i); }

CZulString Wide(const fs::path& p) {
    const std::string s = p.string();
    return CZulString(std::wstring(s.begin(), s.end()).c_str());
}

struct Setup {
    fs::path root;
    fs::path xml;
    int run = 0;

    Setup() {
        const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        root = fs::path(base) / ("landxml-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        for (const char* sub : {"documents", "programdata", "defaultfiles", "device"}) fs::create_directories(root / sub);
        setenv("ZUL_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
        setenv("ZUL_PROGRAM_DATA_DIR", (root / "programdata").c_str(), 1);
        setenv("ZUL_DEFAULT_FILES_DIR", (root / "defaultfiles").c_str(), 1);
        setenv("ZUL_DEVICE_ROOT", (root / "device").c_str(), 1);
        setenv("ZUL_LOG_FILE", (root / "zul.log").c_str(), 1);
        CZulString jobs;
        zul_util::CreateDirectory(GetJobsFolder(jobs));
        xml = root / "points.xml";
        std::ofstream out(xml, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LandXML version=\"1.2\">\n"
               "<Units><Metric linearUnit=\"meter\" angularUnit=\"decimal degrees\"/></Units>\n<CgPoints>\n";
        char line[160];
        for (int i = 1; i <= kPoints; ++i) {
            std::snprintf(line, sizeof line, "<CgPoint name=\"%s\">%.3f %.3f %.3f</CgPoint>\n", Name(i).c_str(),
                          North(i), East(i), Height(i));
            out << line;
        }
        out << "</CgPoints>\n</LandXML>\n";
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A new, empty job file; the job is closed again.
    CZulString NewJob() {
        CZulString jobs;
        GetJobsFolder(jobs);
        const CZulString path = jobs + L"/Bench" + std::to_wstring(++run).c_str() + L".vqr";
        VeltraJob* job = VeltraJob::instance();
        if (!job->open(path.c_str())) {
            std::fprintf(stderr, "cannot make a new job\n");
            std::abort();
        }
        job->close();
        return path;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_RawSqliteInsert(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        const CZulString job = s.NewJob();
        const std::string path = zul_text::ToUtf8(job).str();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        // The rows belong to the job's first coordinate dataset, made when the job has none.
        sqlite3_int64 dataset = 0;
        sqlite3_stmt* first = nullptr;
        sqlite3_prepare_v2(db, "select keyDataset from tblDatasets order by keyDataset limit 1", -1, &first, nullptr);
        if (sqlite3_step(first) == SQLITE_ROW) dataset = sqlite3_column_int64(first, 0);
        sqlite3_finalize(first);
        if (dataset == 0) {
            sqlite3_exec(db, "insert into tblDatasets(CsType) values (0)", nullptr, nullptr, nullptr);
            dataset = sqlite3_last_insert_rowid(db);
        }
        // A point row names its station row, which names the point back.
        sqlite3_stmt* station = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* link = nullptr;
        sqlite3_prepare_v2(db, "insert into tblStations(keyStation, Name, C1, C2, C3, fkeyDataset) values (?, ?, ?, ?, ?, ?)",
                           -1, &station, nullptr);
        sqlite3_prepare_v2(db, "insert into tblSoPoints(keySoPoint, Name, Type, fkeyStationDef, C1, C2, C3, fkeyDataset) "
                               "values (?, ?, 0, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "update tblStations set fkeySoPoint = ? where keyStation = ?", -1, &link, nullptr);
        const auto step = [db](sqlite3_stmt* statement) {
            if (sqlite3_step(statement) != SQLITE_DONE) {
                std::fprintf(stderr, "raw insert: %s\n", sqlite3_errmsg(db));
                std::abort();
            }
            sqlite3_reset(statement);
        };
        for (int i = 1; i <= kPoints; ++i) {
            const std::string name = Name(i);
            sqlite3_bind_int(station, 1, i);
            sqlite3_bind_text(station, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(station, 3, North(i));
            sqlite3_bind_double(station, 4, East(i));
            sqlite3_bind_double(station, 5, Height(i));
            sqlite3_bind_int64(station, 6, dataset);
            step(station);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, i);
            sqlite3_bind_double(insert, 4, North(i));
            sqlite3_bind_double(insert, 5, East(i));
            sqlite3_bind_double(insert, 6, Height(i));
            sqlite3_bind_int64(insert, 7, dataset);
            step(insert);
            sqlite3_bind_int(link, 1, i);
            sqlite3_bind_int(link, 2, i);
            step(link);
        }
        sqlite3_finalize(station);
        sqlite3_finalize(link);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
}

void BM_LandXmlImport(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        const CZulString job = s.NewJob();
        CIEFormatsData::ReleaseInstance();
        state.ResumeTiming();
        CZulString error;
        EIEResult runResult = IE_ERROR_UNDEFINED;
        IEFileWithoutInitialSelection(error, job, Wide(s.xml), kLandXmlFormat, IE_OP_IMPORT, false, 3, false, nullptr,
                                      false, &runResult);
        state.PauseTiming();
        VeltraJob* open = VeltraJob::instance();
        if (!open->isOpen()) open->open(job.c_str());
        const int count = open->getConnection()->countRowsInTable(L"tblSoPoints", nullptr);
        open->close();
        if (count != kPoints) {
            std::fprintf(stderr, "imported %d points, not %d (run result %d)\n", count, kPoints,
                         static_cast<int>(runResult));
            std::abort();
        }
        state.ResumeTiming();
    }
}

// The reader alone, into the exchange data: what the import spends outside the job.
void BM_LandXmlRead(benchmark::State& state) {
    Setup& s = setup();
    GUID guid{};
    IEUtils::ParseGUID(kLandXmlFormat, guid);
    const CIEFormat format(&guid, L"LandXML", IEFD_IMPORT, L"", L"importfmt", L"LandXML", L"xml", L"", 0, 0,
                           IEUtils::BitOf(IEDT_POINTS), 0, 0, 0);
    for (auto _ : state) {
        TIESettings settings;
        settings.AddDataType(IEDT_POINTS);
        CIEData data(settings);
        LandXMLImporter reader(&data, Wide(s.xml), &format);
        if (reader.Execute() != IE_SUCCESS || data.GetCurrentDataset()->GetObjectCount() != kPoints) std::abort();
    }
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(kPoints), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LandXmlRead)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LandXmlImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median of repetitions, or the single run.
        for (const Run& run : runs)
            if (run.aggregate_name == "median" || (run.aggregate_name.empty() && run.repetitions <= 1))
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double raw = medians_["BM_RawSqliteInsert"];
        const double import = medians_["BM_LandXmlImport"];
        if (raw > 0) std::printf("LandXML import / raw insert: %.2f (at most 1.5)\n", import / raw);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak memory: %.0f MB (under 1024)\n", usage.ru_maxrss / 1024.0);
    }

private:
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv) {
    if (!InitializeBenchmarks(argc, argv, 3)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
