#pragma once
// Console output of Google Benchmark, followed by the ratio of each benchmark
// to the baseline it names, both measured in this run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace terrix::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Pairs of (benchmark, baseline) function names.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> cpuTimes_;
};

// Runs the benchmarks of this binary and prints the ratios; the body of main.
int RunWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs);

}  // namespace terrix::bench
