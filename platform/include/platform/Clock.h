#pragma once

#include "platform/ServiceInstance.h"

#include <atomic>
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

// A clock that moves only when told to. advance() moves both clocks, as real time passing
// does; setWallTime() moves the wall clock alone, as a user changing the system time does.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(WallTime start);

    WallTime now() const override;
    MonotonicTime monotonicNow() const override;

    void advance(std::chrono::nanoseconds step);
    void setWallTime(WallTime time);

private:
    std::atomic<std::chrono::system_clock::rep> m_wall;
    std::atomic<std::chrono::steady_clock::rep> m_monotonic;
};

} // namespace platform
