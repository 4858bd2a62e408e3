// The arguments the benchmark programs start with: several interleaved repetitions reported
// as aggregates only, unless the caller chooses the repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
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
