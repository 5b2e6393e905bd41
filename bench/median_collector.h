// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace velunis {

// Keeps the time per iteration of every run beside the usual console
// output, in the benchmark's own unit; with repetitions, the median.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // NaN for a benchmark that did not run.
    double Time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? NAN : found->second;
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace velunis
