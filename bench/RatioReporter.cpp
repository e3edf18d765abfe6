/*
 * Collects one CPU time per benchmark function while Google Benchmark reports its runs, then
 * prints the quotient of each pair after the usual table. RunWithRatios drives it: the library
 * calls ReportRuns as results arrive and Finalize at the end.
 */
#include "bench/RatioReporter.h"

#include <cstdio>
#include <string>

namespace terrix::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    // A family's runs come before its aggregates, so with repetitions the
    // median overwrites them and stands for the benchmark.
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
        if (median || single) {
            // The adjusted time is in the benchmark's own unit, so both sides of a pair must be
            // registered with the same Unit.
            cpuTimes_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const auto& [name, baseline] : pairs_) {
        const auto a = cpuTimes_.find(name);
        const auto b = cpuTimes_.find(baseline);
        // A side left out by a benchmark filter has no entry, and a zero baseline cannot be
        // divided by.
        if (a == cpuTimes_.end() || b == cpuTimes_.end() || b->second <= 0) {
            continue;
        }
        std::printf("ratio %-40s / %-32s = %.2f\n", name.c_str(), baseline.c_str(),
                    a->second / b->second);
    }
    std::fflush(stdout);
}

int RunWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace terrix::bench
