// A 1,000,000-point "name,N,E,H,code" file imported into a new job through the windowless
// import (the reader plug-in loaded by name, the exchange data, the provider into the job),
// against inserting the same rows into the job's point table with raw sqlite3 in one
// transaction, in the same process. Prints the ratio of the medians, the peak memory of the
// process and the largest gap between two progress reports of the import.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_args.h"
#include "jobexchange/IEUserInterface.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kNezFormat[] = L"{A886881B-14A9-41b2-968F-700B034761C4}";

int PointCount() {
    const char* n = std::getenv("POINT_IMPORT_BENCH_POINTS");
    return n ? std::max(1, std::atoi(n)) : 1000000;
}

struct Row {
    std::string name;
    double n, e, h;
};

struct Data {
    fs::path root;
    fs::path file;
    std::vector<Row> rows;
    int jobs = 0;

    Data() {
        const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        root = fs::path(base) / ("point-import-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* sub : {"documents", "programdata", "defaultfiles", "device"}) fs::create_directories(root / sub);
        setenv("ZUL_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
        setenv("ZUL_PROGRAM_DATA_DIR", (root / "programdata").c_str(), 1);
        setenv("ZUL_DEFAULT_FILES_DIR", (root / "defaultfiles").c_str(), 1);
        setenv("ZUL_DEVICE_ROOT", (root / "device").c_str(), 1);
        file = root / "points.csv";
        std::ofstream out(file, std::ios::binary);
        const int count = PointCount();
        rows.reserve(static_cast<size_t>(count));
        char line[128];
        for (int i = 1; i <= count; ++i) {
            Row row{"P" + std::to_string(i), 1000.0 + (i % 1000) * 0.125, 2000.0 + (i / 1000) * 0.25, 50.0 + i % 7};
            std::snprintf(line, sizeof line, "%s,%.3f,%.3f,%.3f,CODE%d\r\n", row.name.c_str(), row.n, row.e, row.h,
                          i % 10);
            out << line;
            rows.push_back(std::move(row));
        }
    }
    ~Data() { fs::remove_all(root); }

    // A new, empty job file; its path.
    std::string NewJob() {
        const fs::path path = root / "documents" / ("Bench" + std::to_string(++jobs) + ".vqr");
        VeltraJob* job = VeltraJob::instance();
        if (!job->open(path.wstring().c_str())) std::abort();
        job->close();
        return path.string();
    }
};

Data& data() {
    static Data d;
    return d;
}

// The console status that keeps the largest step between two reported positions.
// The console status that keeps, for the phase of the most steps (the points), the largest
// step between two reported positions.
class GapStatus : public IEStatusNoUI {
public:
    void setStepCount(int n) override {
        steps = n;
        last = 0;
        gap = 0.0;
    }
    void setPosition(int i) override {
        if (steps <= 0) return;
        gap = std::max(gap, 100.0 * (i - last) / steps);
        last = i;
        if (steps >= mostSteps) {
            mostSteps = steps;
            largestGap = gap;
        }
    }
    int steps = 0;
    int last = 0;
    double gap = 0.0;
    int mostSteps = 0;
    double largestGap = 0.0;
};

double g_largestGap = 0.0;

void BM_WindowlessImport(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = d.NewJob();
        GapStatus status;
        state.ResumeTiming();
        zul_text::CZulString error;
        EIEResult result = IE_ERROR_UNDEFINED;
        IEFileWithoutInitialSelection(error, zul_text::CZulString(fs::path(path).wstring().c_str()),
                                      zul_text::CZulString(d.file.wstring().c_str()), kNezFormat, IE_OP_IMPORT, false,
                                      3, false, &status, false, &result);
        state.PauseTiming();
        VeltraJob* job = VeltraJob::instance();
        const int points = job->isOpen() ? job->getConnection()->countRowsInTable(L"tblSoPoints", nullptr) : -1;
        if (points != static_cast<int>(d.rows.size())) {
            std::fprintf(stderr, "import gave %d points of %zu (run result %d)\n", points, d.rows.size(),
                         static_cast<int>(result));
            std::abort();
        }
        g_largestGap = std::max(g_largestGap, status.largestGap);
        job->close();
        fs::remove(path);
        state.ResumeTiming();
    }
}

// The reader alone: the same file into the exchange data of a run, no job.
void BM_ReadIntoExchangeData(benchmark::State& state) {
    Data& d = data();
    const CIEFormat* format = CIEFormatsData::GetInstance()->GetFormatByGUID(kNezFormat);
    CIEParsersLoader loader;
    for (auto _ : state) {
        TIESettings settings;
        settings.AddDataType(IEDT_POINTS);
        CIEData run(settings);
        const int result = loader.Import(zul_text::CZulString(d.file.wstring().c_str()), format, &run);
        if (result != IE_SUCCESS || run.GetTotalObjectCount() != static_cast<int>(d.rows.size())) std::abort();
    }
}

void Check(int rc, sqlite3* db) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE) return;
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
}

// The job's first dataset, made when the new job has none yet.
int DatasetOf(sqlite3* db) {
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "select min(keyDataset) from tblDatasets", -1, &select, nullptr), db);
    sqlite3_step(select);
    const bool none = sqlite3_column_type(select, 0) == SQLITE_NULL;
    int id = sqlite3_column_int(select, 0);
    sqlite3_finalize(select);
    if (none) {
        Check(sqlite3_exec(db, "insert into tblDatasets(CsType) values (0)", nullptr, nullptr, nullptr), db);
        id = static_cast<int>(sqlite3_last_insert_rowid(db));
    }
    return id;
}

void BM_RawSqliteInsert(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = d.NewJob();
        sqlite3* db = nullptr;
        Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr), db);
        const int datasetId = DatasetOf(db);
        state.ResumeTiming();
        Check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* station = nullptr;
        sqlite3_stmt* point = nullptr;
        Check(sqlite3_prepare_v2(db, "insert into tblStations(Name, StationType, C1, C2, C3, fkeyDataset) "
                                     "values (?, 16, ?, ?, ?, ?)",
                                 -1, &station, nullptr),
              db);
        Check(sqlite3_prepare_v2(db, "insert into tblSoPoints(Name, C1, C2, C3, fkeyDataset, fkeyStationDef, StationType) "
                                     "values (?, ?, ?, ?, ?, ?, 16)",
                                 -1, &point, nullptr),
              db);
        // Both tables take name, coordinates and dataset first.
        const auto bindRow = [&](sqlite3_stmt* statement, const Row& row) {
            sqlite3_bind_text(statement, 1, row.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(statement, 2, row.n);
            sqlite3_bind_double(statement, 3, row.e);
            sqlite3_bind_double(statement, 4, row.h);
            sqlite3_bind_int(statement, 5, datasetId);
        };
        for (const Row& row : d.rows) {
            bindRow(station, row);
            Check(sqlite3_step(station), db);
            sqlite3_reset(station);
            bindRow(point, row);
            sqlite3_bind_int64(point, 6, sqlite3_last_insert_rowid(db));
            Check(sqlite3_step(point), db);
            sqlite3_reset(point);
        }
        sqlite3_finalize(station);
        sqlite3_finalize(point);
        Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
        sqlite3_close_v2(db);
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
    }
}

class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%d points:\n", PointCount());
        const auto ratio = [&](const char* what, const char* numerator, bool goal) {
            auto a = m_median.find(numerator), b = m_median.find("BM_RawSqliteInsert");
            if (a == m_median.end() || b == m_median.end() || b->second <= 0) return;
            const double r = a->second / b->second;
            std::printf("  %-44s %8.2fx  %s%s\n", what, r, goal ? "(goal <= 1.3x)" : "", goal && r > 1.3 ? "  MISSED" : "");
        };
        ratio("windowless import / raw sqlite3 insert", "BM_WindowlessImport", true);
        ratio("reading alone / raw sqlite3 insert", "BM_ReadIntoExchangeData", false);
        const long peak = PeakMegabytes();
        std::printf("  %-44s %8ld MB (goal < 1024 MB)%s\n", "peak memory of the process", peak,
                    peak >= 0 && peak < 1024 ? "" : "  MISSED");
        std::printf("  %-44s %8.2f %% (goal <= 5 %%)%s\n", "largest step between point progress reports", g_largestGap,
                    g_largestGap <= 5.0 ? "" : "  MISSED");
        std::fflush(stdout);
    }
};

} // namespace

BENCHMARK(BM_WindowlessImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadIntoExchangeData)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (!InitializeBenchmarks(argc, argv, 3)) return 1;
    data(); // the file and the rows before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
