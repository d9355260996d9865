#pragma once
// The console output as usual, and each benchmark's mean real time kept by name, so that a program
// can print its figure beside its anchor or target once every benchmark has run.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel::bench {

class TRunTimesReporter final : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
    }

    // Nothing when the benchmark did not run or failed.
    std::optional<double> fSeconds(const std::string& name) const {
        const auto found = seconds_.find(name);
        if (found == seconds_.end()) return std::nullopt;
        return found->second;
    }

  private:
    std::map<std::string, double> seconds_;
};

} // namespace qel::bench
