#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace bench {

// Console output as usual, then a table of each benchmark "X/Wallet" over its floor
// "X/Floor" measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> m_nanoseconds;
};

} // namespace bench
