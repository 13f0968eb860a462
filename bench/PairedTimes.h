#pragma once

// When each call of a benchmark function ran and how long its iterations took, so two
// benchmarks can be compared on calls made seconds apart. A shared machine's speed moves
// in phases of tens of seconds: the median of each side over a whole run may come from
// a slow phase on one side and a fast one on the other, while a call and the other
// side's call nearest to it in time almost always share a phase.
//
// A benchmark function times its loop with a Call made after its own set-up:
//     PairedTimes::Call call(state, __func__);
//     for (auto _ : state) { ... }
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

class PairedTimes {
  public:
    static PairedTimes& shared() {
        static PairedTimes instance;
        return instance;
    }

    class Call {
      public:
        Call(const benchmark::State& state, std::string name)
            : m_state(state), m_name(std::move(name)), m_start(now()), m_startCpu(threadCpu()) {}
        ~Call() {
            if (m_state.iterations() > 0)
                shared().m_calls.push_back({m_name, m_start, now(), threadCpu() - m_startCpu,
                                            static_cast<int64_t>(m_state.iterations())});
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

      private:
        const benchmark::State& m_state;
        std::string m_name;
        double m_start;
        double m_startCpu;
    };

    struct Ratio {
        double median = 0; // 0 when either side has no call long enough
        size_t pairs = 0;
    };

    // Over the calls of `ours` that ran at least `minSeconds` (shorter ones are the
    // library's first guesses at an iteration count), the median of its time per
    // iteration divided by that of the call of `floor` whose middle lies nearest in time;
    // with `byCpu`, the time the calling thread spent on the processor instead of the
    // real time (which also holds the time other threads, a server in the same process,
    // took from it).
    Ratio pairedRatio(const std::string& ours, const std::string& floor, bool byCpu = false,
                      double minSeconds = 0.1) const {
        std::vector<const Record*> floors;
        for (const auto& record : m_calls)
            if (record.name == floor && record.seconds() >= minSeconds)
                floors.push_back(&record);
        if (floors.empty())
            return {};
        std::vector<double> ratios;
        for (const auto& record : m_calls) {
            if (record.name != ours || record.seconds() < minSeconds)
                continue;
            auto nearest =
                std::min_element(floors.begin(), floors.end(), [&](const Record* a, const Record* b) {
                    return std::abs(a->middle() - record.middle()) < std::abs(b->middle() - record.middle());
                });
            ratios.push_back(record.perIteration(byCpu) / (*nearest)->perIteration(byCpu));
        }
        if (ratios.empty())
            return {};
        auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
        std::nth_element(ratios.begin(), middle, ratios.end());
        double median = *middle;
        if (ratios.size() % 2 == 0)
            median = (median + *std::max_element(ratios.begin(), middle)) / 2;
        return {median, ratios.size()};
    }

  private:
    struct Record {
        std::string name;
        double start;
        double end;
        double cpuSeconds;
        int64_t iterations;
        double seconds() const { return end - start; }
        double middle() const { return (start + end) / 2; }
        double perIteration(bool byCpu) const {
            return (byCpu ? cpuSeconds : seconds()) / static_cast<double>(iterations);
        }
    };

    static double now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    static double threadCpu() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }

    std::vector<Record> m_calls;
};
