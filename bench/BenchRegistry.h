#pragma once

// Registers each benchmark beside its floor, once per card count of the run.

#include <benchmark/benchmark.h>
#include <string>

namespace bench {

using BenchFunction = void (*)(benchmark::State&);

// "name/Wallet/N" and "name/Floor/N" for each card count N of BenchSizes().
void RegisterPair(const std::string& name, BenchFunction wallet, BenchFunction floor);

// Runs the registered benchmarks with the ratio table after them.
int RunBenchmarks(int& argc, char** argv);

} // namespace bench
