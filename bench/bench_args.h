// The arguments the benchmark programs start with: several interleaved repetitions reported
// as aggregates only, unless the caller chooses the repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// Initialises the library; false when an argument is not understood.
inline bool InitializeBenchmarks(int argc, char** argv, int repetitions) {
    static std::string reps, interleave = "--benchmark_enable_random_interleaving=true",
                             aggregates = "--benchmark_report_aggregates_only=true";
    static std::vector<char*> args;
    reps = "--benchmark_repetitions=" + std::to_string(repetitions);
    args.assign(argv, argv + argc);
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    if (!given) {
        args.push_back(reps.data());
        args.push_back(interleave.data());
        args.push_back(aggregates.data());
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    return !benchmark::ReportUnrecognizedArguments(n, args.data());
}

// The console report that also keeps each benchmark's median real time (in its unit), for
// the ratios a program prints at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_median[r.run_name.function_name] = r.GetAdjustedRealTime();
    }

protected:
    std::map<std::string, double> m_median;
};

// The peak resident memory of the process, in megabytes; -1 when it cannot be read.
inline long PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10) / 1024;
    return -1;
}
