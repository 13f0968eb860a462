#pragma once

// A console reporter that also keeps one time per benchmark, so a program can print the
// ratio of two benchmarks it ran side by side. With repetitions the median of the
// repetitions is kept; a single run keeps its own time. Run both sides interleaved:
//   --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
// Where the benchmarks time their calls (PairedTimes), each ratio is also given from
// calls that ran side by side.
#include "bench/PairedTimes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    m_medians[name] = run.GetAdjustedRealTime();
                    m_cpuMedians[name] = run.GetAdjustedCPUTime();
                }
            } else {
                m_singles[name] = run.GetAdjustedRealTime();
                m_cpuSingles[name] = run.GetAdjustedCPUTime();
            }
        }
    }

    // The benchmark's median time per iteration (in its display unit), 0 when it did not
    // run; with `byCpu`, the time the benchmark's thread spent on the processor.
    double time(const std::string& function, bool byCpu = false) const {
        const auto& medians = byCpu ? m_cpuMedians : m_medians;
        const auto& singles = byCpu ? m_cpuSingles : m_singles;
        if (auto it = medians.find(function); it != medians.end())
            return it->second;
        auto it = singles.find(function);
        return it == singles.end() ? 0.0 : it->second;
    }

    // Prints "label: ours / floor = ratio" when both ran, then the ratio of calls side by
    // side when they were timed, and the goal when there is one. With `byCpu`, of the
    // time the benchmark's thread spent on the processor.
    void printRatio(const char* label, const std::string& ours, const std::string& floor, double goal = 0,
                    bool byCpu = false) const {
        double a = time(ours, byCpu), b = time(floor, byCpu);
        if (a <= 0 || b <= 0)
            return;
        std::printf("%s: %.1f / %.1f = %.3f", label, a, b, a / b);
        if (auto paired = PairedTimes::shared().pairedRatio(ours, floor, byCpu); paired.pairs > 0)
            std::printf("; calls side by side: %.3f (median of %zu pairs)", paired.median, paired.pairs);
        if (goal > 0)
            std::printf(" (goal: at most %.2f)", goal);
        std::printf("\n");
    }

  private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_singles;
    std::map<std::string, double> m_cpuMedians;
    std::map<std::string, double> m_cpuSingles;
};

// The benchmark program's main: the benchmarks run on the app's own heap (the allocator
// library every program on the platform links; both sides of every ratio run in this
// one process), then printRatios(reporter).
template <class PrintRatios> int runBenchmarksWithRatios(int argc, char** argv, PrintRatios printRatios) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
