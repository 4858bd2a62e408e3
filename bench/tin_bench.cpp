// Triangulating a TIN against the constrained Delaunay triangulation it is built on,
// called directly on the same 1,000,000 random points in the same process, and read out
// as corner and neighbour numbers as any caller of it would.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tarvogeom/tin/CGeoTIN.h"

namespace {

constexpr int kPoints = 1000000;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
using Fb = CGAL::Triangulation_face_base_with_info_2<int, K, CGAL::Constrained_triangulation_face_base_2<K>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
// The triangulation under the facade, with the points' numbers as vertex info and faces
// numbered through their info.
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

const std::vector<geo_nee>& RandomPoints() {
    static const std::vector<geo_nee> points = [] {
        std::vector<geo_nee> out;
        uint64_t state = 20261217;
        auto next = [&state] {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        out.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) out.push_back({next() * 10000.0, next() * 10000.0, next() * 100.0});
        return out;
    }();
    return points;
}

void BM_CgalDirect(benchmark::State& state) {
    const auto& points = RandomPoints();
    std::vector<std::pair<K::Point_2, int>> input;
    input.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) input.emplace_back(K::Point_2(points[i].east, points[i].north), int(i));
    for (auto _ : state) {
        CDT cdt;
        cdt.insert(input.begin(), input.end());
        // What a caller needs to use the faces: corners and neighbours by number.
        int faces = 0;
        for (CDT::Face_handle f : cdt.all_face_handles()) f->info() = cdt.is_infinite(f) ? -1 : faces++;
        std::vector<int> corners(3 * static_cast<size_t>(faces)), neighbours(3 * static_cast<size_t>(faces));
        for (CDT::Face_handle f : cdt.finite_face_handles()) {
            const int t = f->info();
            for (int k = 0; k < 3; ++k) {
                corners[3 * t + k] = f->vertex(k)->info();
                neighbours[3 * t + k] = f->neighbor(k)->info();
            }
        }
        benchmark::DoNotOptimize(corners.data());
        benchmark::DoNotOptimize(neighbours.data());
    }
}

void BM_Triangulate(benchmark::State& state) {
    const auto& points = RandomPoints();
    CGeoTIN tin;
    tin.AddPoints(static_cast<unsigned long>(points.size()), points.data(), nullptr, 0);
    for (unsigned long i = 0; i < tin.NumberOfPoints(); ++i) tin.NthPoint(i)->flags = GEOTIN_PointInUse;
    for (auto _ : state) {
        geotin_Error error = GEOTIN_NoError;
        if (!tin.Triangulate(GEOTIN_TriConvexHull, 0, 0, &error, nullptr)) std::abort();
        benchmark::DoNotOptimize(tin.NumberOfTriangles());
    }
}

// Keeps each run's mean real time so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_CgalDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Triangulate)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto direct = reporter.times.find("BM_CgalDirect/iterations:3");
    const auto tin = reporter.times.find("BM_Triangulate/iterations:3");
    if (direct != reporter.times.end() && tin != reporter.times.end() && direct->second > 0)
        std::printf("Triangulate / CGAL direct = %.3f (goal <= 1.2)\n", tin->second / direct->second);
    benchmark::Shutdown();
    return 0;
}
