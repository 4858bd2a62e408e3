// A 1,000,000-entity drawing (POINT entities on 10 layers, written here) read through the
// DXF reader of importfmt into the exchange data, against the system's GDAL/OGR DXF driver
// reading the same file to features, in the same process. Prints the ratio of the medians
// and the peak memory of each reading.
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "ReaderFactory.h"
#include "bench_args.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEImporter.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kDxfFormat[] = L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}";

int EntityCount() {
    const char* n = std::getenv("DXF_READ_BENCH_ENTITIES");
    return n ? std::max(1, std::atoi(n)) : 1000000;
}

// The drawing, written once before any timing; removed when the program ends.
const fs::path& Drawing() {
    static const struct File {
        fs::path path;
        File() {
            path = fs::temp_directory_path() / ("dxf_read_bench_" + std::to_string(getpid()) + ".dxf");
            std::ofstream out(path, std::ios::binary);
            out << "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$INSUNITS\r\n70\r\n6\r\n0\r\nENDSEC\r\n";
            out << "0\r\nSECTION\r\n2\r\nTABLES\r\n0\r\nTABLE\r\n2\r\nLAYER\r\n70\r\n10\r\n";
            for (int l = 0; l < 10; ++l) out << "0\r\nLAYER\r\n2\r\nL" << l << "\r\n70\r\n0\r\n62\r\n" << l + 1 << "\r\n6\r\nCONTINUOUS\r\n";
            out << "0\r\nENDTAB\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n";
            char row[160];
            for (int i = 0; i < EntityCount(); ++i) {
                const int n = std::snprintf(row, sizeof row, "0\r\nPOINT\r\n8\r\nL%d\r\n10\r\n%.3f\r\n20\r\n%.3f\r\n30\r\n%.3f\r\n",
                                            i % 10, 385000.0 + (i % 1000) * 0.731, 6700000.0 + (i / 1000) * 0.517,
                                            100.0 + (i % 97) * 0.01);
                out.write(row, n);
            }
            out << "0\r\nENDSEC\r\n0\r\nEOF\r\n";
        }
        ~File() { fs::remove(path); }
    } file;
    return file.path;
}

// Peak resident memory of each benchmark's readings, in megabytes.
std::map<std::string, long> g_peak;

void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void NotePeak(const char* name) { g_peak[name] = std::max(g_peak[name], PeakMegabytes()); }

void BM_DxfReader(benchmark::State& state) {
    GUID guid{};
    IEUtils::ParseGUID(kDxfFormat, guid);
    const CIEFormat format(&guid, L"DXF", IEFD_IMPORT, L"", L"importfmt", L"DXF", L"dxf", L"", 0, 0,
                           IEUtils::BitOf(IEDT_POINTS), 0, 0, 0);
    const CZulString path(Drawing().wstring().c_str());
    for (auto _ : state) {
        ResetPeak();
        TIESettings settings;
        settings.AddDataType(IEDT_POINTS);
        CIEData data(settings);
        std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(&data, path, &format));
        const int result = reader->Execute();
        if (result != 19 || data.GetCurrentDataset()->GetObjectCount() != EntityCount())
            state.SkipWithError("the reader did not read every point");
        NotePeak("BM_DxfReader");
    }
}

void BM_GdalOgrDxf(benchmark::State& state) {
    GDALAllRegister();
    for (auto _ : state) {
        ResetPeak();
        GDALDatasetH dataset = GDALOpenEx(Drawing().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
        if (!dataset) {
            state.SkipWithError("GDAL cannot open the drawing");
            break;
        }
        long features = 0;
        for (int l = 0; l < GDALDatasetGetLayerCount(dataset); ++l) {
            OGRLayerH layer = GDALDatasetGetLayer(dataset, l);
            OGR_L_ResetReading(layer);
            while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
                ++features;
                OGR_F_Destroy(feature);
            }
        }
        GDALClose(dataset);
        if (features != EntityCount()) state.SkipWithError("GDAL did not read every point");
        NotePeak("BM_GdalOgrDxf");
    }
}

class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%d POINT entities on 10 layers:\n", EntityCount());
        auto a = m_median.find("BM_DxfReader"), b = m_median.find("BM_GdalOgrDxf");
        if (a != m_median.end() && b != m_median.end() && b->second > 0) {
            const double r = a->second / b->second;
            std::printf("  %-44s %8.2fx  (goal <= 1x)%s\n", "DXF reader / GDAL OGR DXF driver", r, r > 1.0 ? "  MISSED" : "");
        }
        for (const auto& [name, peak] : g_peak) std::printf("  %-44s %8ld MB\n", ("peak memory of " + name).c_str(), peak);
        std::fflush(stdout);
    }
};

} // namespace

BENCHMARK(BM_DxfReader)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GdalOgrDxf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (!InitializeBenchmarks(argc, argv, 3)) return 1;
    Drawing();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
