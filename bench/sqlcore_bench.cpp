// The SQL layer against the raw engine in the same process, with the same pragmas and data:
// 100,000 inserts in one transaction through a prepared statement (bind + step), then a full
// scan of them. Each layer benchmark has a raw twin; the program ends with the ratios
// layer / raw of the medians of the repetitions (interleaved, so load hits both alike).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sqlcore/db_connection.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/nested_trans.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/sql_statement.h"

#include "bench_args.h"

namespace {

constexpr int kRows = 100000;
// What db_open sets up, and what a job connection adds.
const char* const kSetupPlain = "pragma recursive_triggers = 0; pragma secure_delete = 0;";
const char* const kSetupJob =
    "pragma recursive_triggers = 0; pragma secure_delete = 0; PRAGMA journal_mode = WAL; "
    "PRAGMA locking_mode = NORMAL; PRAGMA temp_store = MEMORY; PRAGMA synchronous = 1;";
const char* const kTable = "create table if not exists t(a integer, b text, c real)";
const wchar_t* const kInsertW = L"insert into t(a, b, c) values (?, ?, ?)";
const wchar_t* const kSelectW = L"select a, b, c from t";

// The files lie in memory (/dev/shm) when there is one, so the disk's sync times, which
// other work on the machine makes vary, do not drown the layer's own cost; the folder can
// be chosen with SQLCORE_BENCH_DIR.
std::filesystem::path bench_dir() {
    static std::filesystem::path dir = [] {
        const char* chosen = std::getenv("SQLCORE_BENCH_DIR");
        std::string base = chosen && *chosen ? chosen : std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string templ = base + "/sqlcore-bench-XXXXXX";
        const char* made = mkdtemp(templ.data());
        return std::filesystem::path(made ? made : base);
    }();
    return dir;
}

std::string fresh_db(const char* name) {
    auto p = bench_dir() / name;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(p.string() + suffix);
    return p.string();
}

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

sqlite3* raw_open(const char* name, const char* setup) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(fresh_db(name).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                    nullptr);
    sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    sqlite3_exec(db, kTable, nullptr, nullptr, nullptr);
    return db;
}

__attribute__((noinline)) void raw_insert(sqlite3* db) {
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

// Kept out of line, so a profiler can tell the measured loops from the set-up.
__attribute__((noinline)) void raw_scan(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select a, b, c from t", -1, &st, nullptr);
    int64_t sum = 0;
    size_t chars = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, 0);
        const unsigned char* b = sqlite3_column_text(st, 1);
        chars += b ? std::strlen(reinterpret_cast<const char*>(b)) : 0;
        sum += static_cast<int64_t>(sqlite3_column_double(st, 2));
    }
    sqlite3_finalize(st);
    if (sum == 0 || chars != static_cast<size_t>(kRows) * 10) std::abort();
    benchmark::DoNotOptimize(sum);
}

// The result objects (Prepare_SQL) on a connection of db_open.
__attribute__((noinline)) void result_insert(void* db) {
    nestedTransactionBegin(static_cast<sqlite3*>(db));
    isql_result* r = nullptr;
    if (!Prepare_SQL(db, kInsertW, 0, nullptr, &r)) std::abort();
    for (int i = 0; i < kRows; ++i) {
        r->bindParameter(0, sql_scalar_val(static_cast<int64_t>(i)));
        r->bindParameter(1, sql_scalar_val("point name"));
        r->bindParameter(2, sql_scalar_val(i * 0.5));
        if (r->fetchRow() != 1) std::abort();
    }
    r->release();
    nestedTransactionCommit(static_cast<sqlite3*>(db));
}

__attribute__((noinline)) void result_scan(void* db) {
    isql_result* r = nullptr;
    if (!Prepare_SQL(db, kSelectW, 0, nullptr, &r)) std::abort();
    int64_t sum = 0;
    size_t chars = 0;
    while (r->fetchRow() == 0) {
        sum += r->getFieldValue(0).value.integer;
        sql_scalar_val b = r->getFieldValue(1);
        chars += b.value.text8 ? std::strlen(b.value.text8) : 0;
        sum += static_cast<int64_t>(r->getFieldValue(2).value.real);
    }
    r->release();
    if (sum == 0 || chars != static_cast<size_t>(kRows) * 10) std::abort();
    benchmark::DoNotOptimize(sum);
}

// The statement and cursor classes on a job connection.
__attribute__((noinline)) void statement_insert(SQLite::CDbConnection& conn) {
    if (!conn.transaction_begin()) std::abort();
    {
        SQLite::CSqlStatementBase st(conn);
        if (!st.prepare(kInsertW)) std::abort();
        const zul_text::CZulStringT<wchar_t> name(L"point name");
        bool hasRow = false;
        for (int i = 0; i < kRows; ++i) {
            st.bindParameter(0, i);
            st.bindParameter(1, name);
            st.bindParameter(2, i * 0.5);
            if (!st.doStep(hasRow) || hasRow) std::abort();
        }
    }
    if (!conn.transaction_commit()) std::abort();
}

__attribute__((noinline)) void cursor_scan(SQLite::CDbConnection& conn) {
    SQLite::CSqlSelectFoItr it(conn);
    if (!it.open(kSelectW)) std::abort();
    int64_t sum = 0;
    size_t chars = 0;
    zul_text::CZulStringT<wchar_t> b;
    int a = 0;
    double c = 0;
    for (; !it.isEof(); it.moveToNext()) {
        it.getFieldValue(a, 0);
        it.getFieldValue(b, 1);
        it.getFieldValue(c, 2);
        sum += a + static_cast<int64_t>(c);
        chars += static_cast<size_t>(b.GetLength());
    }
    if (sum == 0 || chars != static_cast<size_t>(kRows) * 10) std::abort();
    benchmark::DoNotOptimize(sum);
}

struct layer_db {
    int number = -1;
    db_handle handle;
    explicit layer_db(const char* name) {
        number = db_open(wide(fresh_db(name)).c_str(), false, true);
        handle = db_handle(number);
        Exec_SQLScript(static_cast<void*>(handle), sql_scalar_val(kTable));
    }
    ~layer_db() {
        handle.release();
        db_close(number);
    }
    void* db() const { return static_cast<void*>(handle); }
};

struct job_db {
    SQLite::CDbConnection conn;
    explicit job_db(const char* name) {
        if (!conn.open(wide(fresh_db(name)).c_str(), false, false) || !conn.executeSqlScript(kTable)) std::abort();
    }
};

// Raw inserts into a fresh database per iteration; only the inserts are timed.
void raw_insert_bench(benchmark::State& state, const char* name, const char* setup) {
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = raw_open(name, setup);
        state.ResumeTiming();
        raw_insert(db);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void raw_scan_bench(benchmark::State& state, const char* name, const char* setup) {
    sqlite3* db = raw_open(name, setup);
    raw_insert(db);
    for (auto _ : state) raw_scan(db);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawInsert(benchmark::State& state) { raw_insert_bench(state, "raw.db", kSetupPlain); }
void BM_RawInsertJob(benchmark::State& state) { raw_insert_bench(state, "rawjob.db", kSetupJob); }
void BM_RawScan(benchmark::State& state) { raw_scan_bench(state, "rawscan.db", kSetupPlain); }
void BM_RawScanJob(benchmark::State& state) { raw_scan_bench(state, "rawscanjob.db", kSetupJob); }

void BM_ResultInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* db = new layer_db("layer.db");
        state.ResumeTiming();
        result_insert(db->db());
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_StatementInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* db = new job_db("job.db");
        state.ResumeTiming();
        statement_insert(db->conn);
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ResultScan(benchmark::State& state) {
    layer_db db("layerscan.db");
    result_insert(db.db());
    for (auto _ : state) result_scan(db.db());
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_CursorScan(benchmark::State& state) {
    job_db db("jobscan.db");
    statement_insert(db.conn);
    for (auto _ : state) cursor_scan(db.conn);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Keeps the medians and prints the ratios once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                m_median[r.run_name.function_name] = r.GetAdjustedRealTime();
                m_medianCpu[r.run_name.function_name] = r.GetAdjustedCPUTime();
            }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        struct Pair {
            const char* what;
            const char* layer;
            const char* raw;
            double goal;
        };
        const Pair pairs[] = {
            {"insert, result object (bind + step)", "BM_ResultInsert", "BM_RawInsert", 1.2},
            {"insert, statement class (bind + step)", "BM_StatementInsert", "BM_RawInsertJob", 1.2},
            {"full scan, result object", "BM_ResultScan", "BM_RawScan", 1.3},
            {"full scan, select cursor", "BM_CursorScan", "BM_RawScanJob", 1.3},
        };
        std::printf("\nlayer / raw sqlite3, medians of the repetitions (real time; cpu time):\n");
        for (const Pair& p : pairs) {
            const double ratio = ratioOf(m_median, p.layer, p.raw), cpu = ratioOf(m_medianCpu, p.layer, p.raw);
            if (ratio <= 0) continue;
            std::printf("  %-40s %.3fx; cpu %.3fx  (goal <= %.1fx)%s\n", p.what, ratio, cpu, p.goal,
                        ratio <= p.goal ? "" : "  OVER");
        }
        std::fflush(stdout);
    }

private:
    static double ratioOf(const std::map<std::string, double>& medians, const char* layer, const char* raw) {
        auto l = medians.find(layer), r = medians.find(raw);
        return l == medians.end() || r == medians.end() || r->second <= 0 ? 0 : l->second / r->second;
    }
    std::map<std::string, double> m_median, m_medianCpu;
};

} // namespace

BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ResultInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawInsertJob)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StatementInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawScan)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ResultScan)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawScanJob)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CursorScan)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
    if (!InitializeBenchmarks(argc, argv, 11)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(bench_dir(), ec);
    return 0;
}
