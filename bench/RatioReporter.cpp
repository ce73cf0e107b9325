#include "RatioReporter.h"

#include <cstdio>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
            m_nanoseconds[run.benchmark_name()] =
                run.GetAdjustedRealTime() *
                benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n%-24s %14s %14s %8s\n", "operation", "wallet (ms)", "floor (ms)", "ratio");
    for (const auto& [name, walletNs] : m_nanoseconds) {
        const auto slash = name.find("/Wallet");
        if (slash == std::string::npos) {
            continue;
        }
        const std::string operation = name.substr(0, slash);
        const auto floor = m_nanoseconds.find(operation + "/Floor");
        if (floor == m_nanoseconds.end() || floor->second <= 0) {
            continue;
        }
        std::printf("%-24s %14.3f %14.3f %8.2f\n", operation.c_str(), walletNs / 1e6,
                    floor->second / 1e6, walletNs / floor->second);
    }
}

} // namespace bench
