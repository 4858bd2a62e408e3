// The point cache file against the two ways of building the cache without it, in the same
// process over the same 1,000,000 points of a real job file: filling the cache from the point
// table (rows read and turned into cached points) and a bare scan of the table's eleven
// columns. Also the time of one save. Prints the ratios of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "baseutil/zul_paths.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointCacheFile.h"
#include "jobstore/points/PointCursors.h"
#include "sqlcore/select_cursor.h"

#include "bench_args.h"

namespace {

constexpr int kPoints = 1000000;
namespace fs = std::filesystem;

struct Data {
    fs::path root;
    VeltraJob* job = nullptr;
    std::shared_ptr<Jox::CPointCache> cache;

    Data() {
        root = fs::temp_directory_path() / ("point-cache-file-bench-" + std::to_string(::getpid()));
        for (const char* sub : {"documents", "programdata", "defaultfiles", "device"}) {
            fs::create_directories(root / sub);
            const std::string var = std::string("ZUL_") +
                                    (sub == std::string("documents")      ? "DOCUMENTS_DIR"
                                     : sub == std::string("programdata")  ? "PROGRAM_DATA_DIR"
                                     : sub == std::string("defaultfiles") ? "DEFAULT_FILES_DIR"
                                                                          : "DEVICE_ROOT");
            setenv(var.c_str(), (root / sub).c_str(), 1);
        }
        job = VeltraJob::instance();
        const std::string path = (root / "Bench.vqr").string();
        if (!job || !job->open(std::wstring(path.begin(), path.end()).c_str())) {
            std::fprintf(stderr, "job cannot be opened\n");
            std::exit(1);
        }
        SQLite::CDbConnection& c = *job->getConnection();
        const int system = job->getDatasets()->getDefaultSystemId();
        job->beginTransaction();
        zul_job::CDbStatement station(c), point(c);
        station.prepare(L"INSERT INTO tblStations(StationType,C1,C2,C3,fkeyDataset) VALUES (5,?,?,?,?)");
        point.prepare(L"INSERT INTO tblSoPoints(Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType) "
                      L"VALUES (?,32,?,?,?,?,?,5)");
        for (int id = 1; id <= kPoints; ++id) {
            const double c1 = 60.0 + id * 1e-7, c2 = 24.0 + id * 1e-7, c3 = id * 0.001;
            station.bindDouble(0, c1), station.bindDouble(1, c2), station.bindDouble(2, c3), station.bindInt(3, system);
            station.step();
            CZulString name;
            name.Format(L"P%d", id);
            point.bindText(0, name), point.bindInt(1, c.getLastCreatedRowId());
            point.bindDouble(2, c1), point.bindDouble(3, c2), point.bindDouble(4, c3), point.bindInt(5, system);
            point.step();
        }
        job->commitTransaction();
        cache = job->getPointCache();
        FillFromTable();
        if (cache->GetCount() != kPoints || !Jox::SavePointCacheFile(job)) {
            std::fprintf(stderr, "cache not filled or not saved\n");
            std::exit(1);
        }
    }
    ~Data() {
        VeltraJob::destroyInstance();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void FillFromTable() {
        cache->Clear();
        CDbx_Itr_PointSf walk(job, false, false);
        for (bool ok = walk.Open(); ok && !walk.isEof(); ok = walk.MoveToNextMatch()) {
            Jox::CCachedPointPtr p = Jox::CCachedPoint::Create(0, CZulString());
            if (walk.ensureCurrentRow() && Jox::ReadPointIntoCache(walk.point(), *p)) cache->Add(p, nullptr, false, false);
        }
        cache->ClearPending(Jox::CPointCache::PartPoints);
    }
};

// Ended in main: the job must close while the libraries' own statics still live.
std::unique_ptr<Data> g_data;
Data& data() {
    if (!g_data) g_data = std::make_unique<Data>();
    return *g_data;
}

void BM_FillFromTable(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) d.FillFromTable();
}
void BM_RawScan(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        SQLite::CSqlSelectFoItr rows(*d.job->getConnection());
        rows.open(L"SELECT keySoPoint,Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType,ExraTypeFlags,"
                  L"fkeyLayer FROM tblSoPoints");
        double sum = 0;
        for (; !rows.isEof(); rows.moveToNext()) {
            DbCommonTypes::CFieldValues row(11);
            rows.load_row(row);
            sum += row[4].getDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
}
void BM_FileLoad(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        state.PauseTiming();
        d.cache->Clear();
        state.ResumeTiming();
        if (!Jox::LoadPointCacheFile(d.job)) state.SkipWithError("load failed");
    }
}
void BM_Save(benchmark::State& state) {
    Data& d = data();
    CZulString path;
    d.job->getPointCacheFilePath(path);
    for (auto _ : state) {
        state.PauseTiming();
        zul_util::DeleteFile(path, true);
        state.ResumeTiming();
        if (!Jox::SavePointCacheFile(d.job)) state.SkipWithError("save failed");
    }
}

// The key the file carries: one aggregate over the point table, part of every load and save.
void BM_Digest(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        std::string digest;
        if (!Jox::ComputePointsDigest(d.job, digest)) state.SkipWithError("no digest");
        benchmark::DoNotOptimize(digest);
    }
}

class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Medians in milliseconds.
        const double load = m_median["BM_FileLoad"], fill = m_median["BM_FillFromTable"],
                     scan = m_median["BM_RawScan"], save = m_median["BM_Save"] / 1000.0,
                     digest = m_median["BM_Digest"] / 1000.0;
        std::printf("\nmedians, %d points:\n", kPoints);
        if (fill > 0) std::printf("  file load / fill from table   %6.2fx (goal <= 0.5x)%s\n", load / fill, load / fill <= 0.5 ? "" : "  MISSED");
        if (scan > 0) std::printf("  file load / raw 11-column scan %6.2fx (goal <= 3x)%s\n", load / scan, load / scan <= 3 ? "" : "  MISSED");
        std::printf("  save                           %6.2f s (goal <= 1 s)%s\n", save, save <= 1 ? "" : "  MISSED");
        std::printf("  of which the table's key        %6.2f s (load and save both compute it)\n", digest);
        std::fflush(stdout);
    }
};

} // namespace

BENCHMARK(BM_FillFromTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Digest)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!InitializeBenchmarks(argc, argv, 3)) return 1;
    data();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_data.reset();
    return 0;
}
