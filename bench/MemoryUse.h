#pragma once

// The process's memory, for the benchmarks' memory counters.

#include <functional>

namespace bench {

// The heap memory handed out and not yet given back, in MiB: what live objects hold.
double HeapInUseMiB();

// How far the peak resident memory rose above what was resident before, in MiB, while
// work ran. The kernel's peak is reset first, so earlier peaks do not count.
double PeakGrowthMiB(const std::function<void()>& work);

} // namespace bench
