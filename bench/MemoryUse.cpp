#include "MemoryUse.h"

#include <fstream>
#include <malloc.h>
#include <string>

namespace bench {
namespace {

// A "Vm...:" line of /proc/self/status in KiB; 0 when it cannot be read.
long StatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) == 0) {
            return std::stol(line.substr(field.size()));
        }
    }
    return 0;
}

void ResetPeak()
{
    // "5" resets the peak resident size to the current one.
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

double HeapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double PeakGrowthMiB(const std::function<void()>& work)
{
    // Freed memory the allocator still holds would hide the growth.
    malloc_trim(0);
    ResetPeak();
    const long before = StatusKiB("VmRSS:");
    work();
    const long peak = StatusKiB("VmHWM:");
    return static_cast<double>(peak - before) / 1024.0;
}

} // namespace bench
