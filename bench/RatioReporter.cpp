/*
 * Forwards each run to the console reporter and keeps one wall time and its counters per benchmark
 * name in m_measures. ReportRuns feeds Record with iteration and median runs. Finalize then pairs
 * wallet and floor entries by name, and PrintCounters walks the map once per kind of counter.
 */
#include "RatioReporter.h"

#include <cstdio>

namespace bench {
namespace {

constexpr char kWallet[] = "/Wallet";
constexpr char kFloor[] = "/Floor";

// The function name plus arguments, without repetition or aggregate suffixes, so every repetition
// and the median of "Load/Wallet" with argument 10000 share the key "Load/Wallet/10000".
std::string NameOf(const benchmark::BenchmarkReporter::Run& run)
{
    const std::string& args = run.run_name.args;
    return run.run_name.function_name + (args.empty() ? std::string() : "/" + args);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void RatioReporter::Record(const Run& run, bool median)
{
    Measure& measure = m_measures[NameOf(run)];
    // A median overwrites earlier iteration results, and once a median is stored, later iteration
    // runs of that name are ignored.
    if (measure.fromMedian && !median) {
        return;
    }
    measure.fromMedian = median;
    // Converts the real time from the run's unit to nanoseconds: 2.5 in milliseconds times 1e9
    // over 1e3 gives 2.5e6.
    measure.nanoseconds = run.GetAdjustedRealTime() *
                          benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                          benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& [name, counter] : run.counters) {
        // Only the suffix sorts counters: "RetainedMiB" goes to memory, while "UsPerPair" goes to
        // neither table.
        if (EndsWith(name, "MiB")) {
            measure.mebibytes[name] = counter.value;
        } else if (EndsWith(name, "Ms")) {
            measure.milliseconds[name] = counter.value;
        }
    }
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            Record(run, true);
        } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
            Record(run, false);
        }
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n%-32s %14s %14s %8s\n", "operation", "wallet (ms)", "floor (ms)", "ratio");
    for (const auto& [name, wallet] : m_measures) {
        const auto role = name.find(kWallet);
        if (role == std::string::npos) {
            continue;
        }
        // For "Load/Wallet/10000", role is 4 and rest is "/10000", so the floor looked up is
        // "Load/Floor/10000" and the row reads "Load/10000".
        const std::string rest = name.substr(role + sizeof kWallet - 1);
        const auto floor = m_measures.find(name.substr(0, role) + kFloor + rest);
        // A missing floor or a zero time drops the row rather than dividing by it.
        if (floor == m_measures.end() || floor->second.nanoseconds <= 0) {
            continue;
        }
        const std::string operation = name.substr(0, role) + rest;
        std::printf("%-32s %14.3f %14.3f %8.2f\n", operation.c_str(), wallet.nanoseconds / 1e6,
                    floor->second.nanoseconds / 1e6,
                    wallet.nanoseconds / floor->second.nanoseconds);
    }
    PrintCounters(&Measure::mebibytes, "memory", "MiB");
    PrintCounters(&Measure::milliseconds, "time", "ms");
}

void RatioReporter::PrintCounters(std::map<std::string, double> Measure::*counters,
                                  const char* kind, const char* unit) const
{
    // The header is printed only before the first counter, so a kind that no benchmark has prints
    // nothing.
    bool header = false;
    for (const auto& [name, measure] : m_measures) {
        for (const auto& [counter, value] : measure.*counters) {
            if (!header) {
                std::printf("\n%-32s %-24s %10s\n", "benchmark", kind, unit);
                header = true;
            }
            std::printf("%-32s %-24s %10.1f\n", name.c_str(), counter.c_str(), value);
        }
    }
}

} // namespace bench
