#pragma once

#include "platform/ServiceInstance.h"

#include <chrono>

namespace platform {

// System time and tick count. Wall time may jump (the user sets the clock); measure
// intervals such as idle time with the monotonic clock, which never goes back.
class Clock
{
public:
    using WallTime = std::chrono::system_clock::time_point;
    using MonotonicTime = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual WallTime now() const = 0;
    virtual MonotonicTime monotonicNow() const = 0;

    // The installed clock (ScopedService<Clock>), else the system's.
    static Clock& current() { return ServiceInstance<Clock>::current(); }
    static Clock& defaultInstance();
};

class SystemClock final : public Clock
{
public:
    WallTime now() const override { return std::chrono::system_clock::now(); }
    MonotonicTime monotonicNow() const override { return std::chrono::steady_clock::now(); }
};

} // namespace platform
