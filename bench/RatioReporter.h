#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace bench {

// Console output as usual, then a table of each benchmark "X/Wallet" over its floor
// "X/Floor" measured in the same run (per card count argument), and tables of the memory
// counters (those whose names end in "MiB") and of the time counters (in "Ms"). With
// repetitions, the medians are reported.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Measure
    {
        double nanoseconds = 0;
        std::map<std::string, double> mebibytes;
        std::map<std::string, double> milliseconds;
        bool fromMedian = false;
    };

    void Record(const Run& run, bool median);
    // A table of one kind of counter of every benchmark, when any has one.
    void PrintCounters(std::map<std::string, double> Measure::*counters, const char* kind,
                       const char* unit) const;

    // By benchmark name without aggregate or repetition suffixes, "Load/Wallet/10000".
    std::map<std::string, Measure> m_measures;
};

} // namespace bench
