/*
 * Registers benchmarks in pairs, one suffixed "/Wallet" and one "/Floor", each reported in
 * milliseconds and run once per card count of the run. Then it runs everything with a
 * RatioReporter as the console reporter.
 */
#include "BenchRegistry.h"

#include "BenchWallet.h"
#include "RatioReporter.h"

namespace bench {

void RegisterPair(const std::string& name, BenchFunction wallet, BenchFunction floor)
{
    for (const auto& [role, function] :
         {std::pair{"/Wallet", wallet}, std::pair{"/Floor", floor}}) {
        auto* registered = benchmark::RegisterBenchmark((name + role).c_str(), function);
        registered->Unit(benchmark::kMillisecond);
        for (const int size : BenchSizes()) {
            // Each Arg becomes a separate run whose state.range(0) is that card count, which
            // CardCount reads back.
            registered->Arg(size);
        }
    }
}

int RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // A flag that Initialize left unconsumed ends the program with exit code 1 before any
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
