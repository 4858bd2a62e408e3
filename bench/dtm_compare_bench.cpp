// Comparing two overlapping 1,000,000-point TINs through Drk_DTMCompare, against the
// one-surface volume of the first TIN in the same process; prints the seconds of each,
// their ratio and the progress step the crossing takes per triangle.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tarvogeom/tin/DrkDTMCompare.h"
#include "tarvogeom/tin/OrvaneTIN.h"
#include "tarvogeom/tin/T2DTMCross.h"

namespace {

constexpr int kSide = 1000; // points per row: 1,000,000 a surface

// A gently rolling surface of kSide x kSide points one unit apart from (n0, e0).
std::unique_ptr<OrvaneTIN> Surface(double n0, double e0, double base) {
    std::vector<double> points;
    std::vector<int> triangles;
    points.reserve(3ull * kSide * kSide);
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            const double n = n0 + i, e = e0 + j;
            points.insert(points.end(), {e, n, base + std::sin(n * 0.01) + std::cos(e * 0.013)});
        }
    triangles.reserve(6ull * (kSide - 1) * (kSide - 1));
    for (int i = 0; i + 1 < kSide; ++i)
        for (int j = 0; j + 1 < kSide; ++j) {
            const int a = i * kSide + j;
            triangles.insert(triangles.end(), {a, a + 1, a + kSide + 1, a, a + kSide + 1, a + kSide});
        }
    auto tin = std::make_unique<OrvaneTIN>();
    orvanetin_Error error = ORVANETIN_NoError;
    tin->SetTINData(L"Bench", kSide * kSide, points.data(), static_cast<int>(triangles.size() / 3), triangles.data(), 0,
                    nullptr, error);
    return tin;
}

OrvaneTIN& First() {
    static std::unique_ptr<OrvaneTIN> tin = Surface(0, 0, 100);
    return *tin;
}

// Half overlapping, its points off the first surface's grid.
OrvaneTIN& Second() {
    static std::unique_ptr<OrvaneTIN> tin = Surface(400.37, 250.61, 99.5);
    return *tin;
}

void BM_OneSurfaceVolume(benchmark::State& state) {
    for (auto _ : state) {
        double acc[T2DTM_Elements] = {};
        benchmark::DoNotOptimize(TINExpMFC_CountCross(acc, First().getGeoTIN(), nullptr, nullptr));
    }
}

void BM_DtmCompare(benchmark::State& state) {
    for (auto _ : state) {
        double below = 0, above = 0, plan = 0, area = 0;
        std::atomic<int> percentage{0};
        std::atomic<bool> terminate{false};
        benchmark::DoNotOptimize(Drk_DTMCompare(&First(), &Second(), &below, &above, &plan, &area, false, nullptr,
                                                nullptr, &percentage, &terminate));
        state.counters["plan_area"] = plan;
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

BENCHMARK(BM_OneSurfaceVolume)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DtmCompare)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    First();
    Second();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto one = reporter.seconds.find("BM_OneSurfaceVolume/iterations:2");
    const auto compare = reporter.seconds.find("BM_DtmCompare/iterations:2");
    if (one != reporter.seconds.end() && compare != reporter.seconds.end() && one->second > 0) {
        std::printf("DTM compare %.3f s, one-surface volume %.3f s, ratio %.1f\n", compare->second, one->second,
                    compare->second / one->second);
        // The percentage runs to 100: 10 + 10 over the points, 79 over the first surface's triangles.
        std::printf("progress step per triangle %.3g %%\n", 79.0 / First().NumberOfTriangles());
    }
    benchmark::Shutdown();
    return 0;
}
