// The SQL layer against the raw engine in the same process, with the same pragmas:
// 100,000 inserts in one transaction, then a full scan of them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sqlcore/db_regist.h"
#include "sqlcore/nested_trans.h"
#include "sqlcore/sql_exec.h"

namespace {

constexpr int kRows = 100000;
const char* const kSetup = "pragma recursive_triggers = 0; pragma secure_delete = 0;";
const char* const kTable = "create table if not exists t(a integer, b text, c real)";

std::filesystem::path bench_dir() {
    static std::filesystem::path dir = [] {
        char templ[] = "/tmp/sqlcore-bench-XXXXXX";
        const char* made = mkdtemp(templ);
        return std::filesystem::path(made ? made : "/tmp");
    }();
    return dir;
}

std::string fresh_db(const char* name) {
    auto p = bench_dir() / name;
    std::filesystem::remove(p);
    return p.string();
}

void raw_insert(sqlite3* db) {
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "insert into t(a, b, c) values (?, ?, ?)", -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, "point name", -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, i * 0.5);
        if (sqlite3_step(st) != SQLITE_DONE) std::abort();
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

void layer_insert(void* db) {
    nestedTransactionBegin(static_cast<sqlite3*>(db));
    isql_result* r = nullptr;
    if (!Prepare_SQL(db, L"insert into t(a, b, c) values (?, ?, ?)", 0, nullptr, &r)) std::abort();
    for (int i = 0; i < kRows; ++i) {
        r->bindParameter(0, sql_scalar_val(static_cast<int64_t>(i)));
        r->bindParameter(1, sql_scalar_val("point name"));
        r->bindParameter(2, sql_scalar_val(i * 0.5));
        if (r->fetchRow() != 1) std::abort();
    }
    r->release();
    nestedTransactionCommit(static_cast<sqlite3*>(db));
}

void BM_RawInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(fresh_db("raw.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        sqlite3_exec(db, kSetup, nullptr, nullptr, nullptr);
        sqlite3_exec(db, kTable, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        raw_insert(db);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LayerInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string path = fresh_db("layer.db");
        std::wstring wpath(path.begin(), path.end());
        int n = db_open(wpath.c_str(), false, true);
        db_handle h(n);
        Exec_SQLScript(static_cast<void*>(h), sql_scalar_val(kTable));
        state.ResumeTiming();
        layer_insert(static_cast<void*>(h));
        state.PauseTiming();
        h.release();
        db_close(n);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawScan(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(fresh_db("rawscan.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_exec(db, kSetup, nullptr, nullptr, nullptr);
    sqlite3_exec(db, kTable, nullptr, nullptr, nullptr);
    raw_insert(db);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select a, b, c from t", -1, &st, nullptr);
        int64_t sum = 0;
        size_t chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int64(st, 0);
            const unsigned char* b = sqlite3_column_text(st, 1);
            chars += b ? static_cast<size_t>(sqlite3_column_bytes(st, 1)) : 0;
            sum += static_cast<int64_t>(sqlite3_column_double(st, 2));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LayerScan(benchmark::State& state) {
    std::string path = fresh_db("layerscan.db");
    std::wstring wpath(path.begin(), path.end());
    int n = db_open(wpath.c_str(), false, true);
    db_handle h(n);
    void* db = static_cast<void*>(h);
    Exec_SQLScript(db, sql_scalar_val(kTable));
    layer_insert(db);
    for (auto _ : state) {
        isql_result* r = nullptr;
        if (!Prepare_SQL(db, L"select a, b, c from t", 0, nullptr, &r)) std::abort();
        int64_t sum = 0;
        size_t chars = 0;
        while (r->fetchRow() == 0) {
            sum += r->getFieldValue(0).value.integer;
            sql_scalar_val b = r->getFieldValue(1);
            chars += b.value.text8 ? std::char_traits<char>::length(b.value.text8) : 0;
            sum += static_cast<int64_t>(r->getFieldValue(2).value.real);
        }
        r->release();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    h.release();
    db_close(n);
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LayerInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LayerScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
