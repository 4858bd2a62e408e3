// The job's in-memory point cache against the job database it stands in for, in the same
// process and over the same 1,000,000 points (every tenth one deleted, so kept under a hidden
// name in the table and left out of the cache): look-ups by name and by id against prepared
// selects, and the first substring search of a pattern against a LIKE '%x%' scan. Prints the
// ratios of the medians and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointTables.h"
#include "sqlcore/collation.h"

#include "bench_args.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kLookups = 1000; // per iteration

std::string PointName(int id) { return (id % 10 == 0 ? "!000P" : "P") + std::to_string(id); }

struct Data {
    sqlite3* db = nullptr;
    sqlite3_stmt* byName = nullptr;
    sqlite3_stmt* byId = nullptr;
    sqlite3_stmt* like = nullptr;
    std::shared_ptr<Jox::CPointCache> cache;
    std::vector<int> ids;           // random visible ids
    std::vector<std::string> names; // their names
    std::vector<zul_text::CZulString> wideNames;
    std::string path;

    Data() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        path = std::string(base) + "/point-cache-bench-" + std::to_string(::getpid()) + ".db";
        std::filesystem::remove(path);
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        sqlite3_create_collation(db, "PointName_CI", SQLITE_UTF8, nullptr, pointNameCollationUtf8);
        sqlite3_exec(db,
                     "pragma journal_mode = WAL; pragma synchronous = 1; create table pts(id integer primary key, "
                     "name text collate PointName_CI not null unique, c1 real, c2 real, c3 real);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into pts(id, name, c1, c2, c3) values (?, ?, ?, ?, ?)", -1, &insert, nullptr);
        cache = Jox::CPointCache::Create();
        for (int id = 1; id <= kPoints; ++id) {
            const std::string name = PointName(id);
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            for (int c = 3; c <= 5; ++c) sqlite3_bind_double(insert, c, id * 0.001 + c);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            if (name[0] == '!') continue;
            Jox::CCachedPointPtr p =
                Jox::CCachedPoint::Create(id, zul_text::CZulString(std::wstring(name.begin(), name.end()).c_str()));
            p->SetKind(EPntTypeTopoPoint);
            p->SetPointCoords(zul::csx::CUserCoords(TCoords{{id * 0.001 + 3, id * 0.001 + 4, id * 0.001 + 5}, 7},
                                                    zul::csx::GetDefaultCs()));
            cache->Add(p, nullptr, false, false);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "select id, name, c1, c2, c3 from pts where name = ?", -1, &byName, nullptr);
        sqlite3_prepare_v2(db, "select id, name, c1, c2, c3 from pts where id = ?", -1, &byId, nullptr);
        sqlite3_prepare_v2(db, "select id from pts where name not like '!%' and name like ?", -1, &like, nullptr);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pick(1, kPoints);
        while (static_cast<int>(ids.size()) < kLookups) {
            const int id = pick(random);
            if (id % 10 == 0) continue;
            ids.push_back(id);
            names.push_back(PointName(id));
            wideNames.emplace_back(std::wstring(names.back().begin(), names.back().end()).c_str());
        }
    }
    ~Data() {
        for (sqlite3_stmt* s : {byName, byId, like}) sqlite3_finalize(s);
        sqlite3_close_v2(db);
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
};

Data& data() {
    static Data d;
    return d;
}

// Distinct patterns, so each search of the cache is a first one.
std::string Pattern(int n) { return std::to_string(1000 + n % 9000) + "9"; }

void BM_SqlByName(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state)
        for (const std::string& name : d.names) {
            sqlite3_bind_text(d.byName, 1, name.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(d.byName) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(d.byName, 2));
            sqlite3_reset(d.byName);
        }
}
void BM_CacheByName(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state)
        for (const zul_text::CZulString& name : d.wideNames)
            benchmark::DoNotOptimize(d.cache->FindByName(name)->GetPointCoords()[0]);
}
void BM_SqlById(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state)
        for (int id : d.ids) {
            sqlite3_bind_int(d.byId, 1, id);
            if (sqlite3_step(d.byId) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(d.byId, 2));
            sqlite3_reset(d.byId);
        }
}
void BM_CacheById(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state)
        for (int id : d.ids) benchmark::DoNotOptimize(d.cache->FindById(id)->GetPointCoords()[0]);
}
void BM_SqlLikeScan(benchmark::State& state) {
    Data& d = data();
    int n = 0;
    for (auto _ : state) {
        const std::string pattern = "%" + Pattern(n++) + "%";
        sqlite3_bind_text(d.like, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        int hits = 0;
        while (sqlite3_step(d.like) == SQLITE_ROW) ++hits;
        sqlite3_reset(d.like);
        benchmark::DoNotOptimize(hits);
    }
}
void BM_CacheFirstFind(benchmark::State& state) {
    Data& d = data();
    int n = 0;
    for (auto _ : state) {
        const std::string pattern = Pattern(n++);
        benchmark::DoNotOptimize(
            d.cache->Find(zul_text::CZulString(std::wstring(pattern.begin(), pattern.end()).c_str()), -1, false));
    }
}

class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        struct Pair {
            const char* what;
            const char* numerator;
            const char* denominator;
            const char* goal;
            bool ok(double r) const {
                return std::strcmp(goal, ">= 5x") == 0 ? r >= 5 : std::strcmp(goal, ">= 10x") == 0 ? r >= 10 : r <= 2;
            }
        };
        const Pair pairs[] = {
            {"by name: sqlite / cache", "BM_SqlByName", "BM_CacheByName", ">= 5x"},
            {"by id: sqlite / cache", "BM_SqlById", "BM_CacheById", ">= 10x"},
            {"first substring find: cache / LIKE scan", "BM_CacheFirstFind", "BM_SqlLikeScan", "<= 2x"},
        };
        std::printf("\nratios of the medians (real time), %d points, 10%% hidden:\n", kPoints);
        for (const Pair& p : pairs) {
            auto a = m_median.find(p.numerator), b = m_median.find(p.denominator);
            if (a == m_median.end() || b == m_median.end() || b->second <= 0) continue;
            const double ratio = a->second / b->second;
            std::printf("  %-42s %8.2fx  (goal %s)%s\n", p.what, ratio, p.goal, p.ok(ratio) ? "" : "  MISSED");
        }
        const long peak = PeakMegabytes();
        std::printf("  %-42s %8ld MB (goal <= 600 MB)%s\n", "peak memory of the process", peak,
                    peak >= 0 && peak <= 600 ? "" : "  MISSED");
        std::fflush(stdout);
    }
};

} // namespace

BENCHMARK(BM_SqlByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqlById)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheById)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqlLikeScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheFirstFind)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!InitializeBenchmarks(argc, argv, 5)) return 1;
    data(); // build both stores before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
