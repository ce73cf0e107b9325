#pragma once

#include "platform/Clock.h"

#include <atomic>

namespace platform {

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
