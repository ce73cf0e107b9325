/*
 * Holds both fake clocks as raw tick counts in atomics, so tests can read and move them from
 * several threads. Values are converted to and from each clock's own duration type.
 */
#include "platform/FakeClock.h"

namespace platform {

// The monotonic clock starts one hour past its epoch, whatever wall time is given.
FakeClock::FakeClock(WallTime start)
    : m_wall(start.time_since_epoch().count()),
      m_monotonic(std::chrono::steady_clock::duration(std::chrono::hours(1)).count())
{
}

Clock::WallTime FakeClock::now() const
{
    return WallTime(std::chrono::system_clock::duration(m_wall.load()));
}

Clock::MonotonicTime FakeClock::monotonicNow() const
{
    return MonotonicTime(std::chrono::steady_clock::duration(m_monotonic.load()));
}

void FakeClock::advance(std::chrono::nanoseconds step)
{
    // duration_cast truncates the step to each clock's tick, so any part finer than a tick is
    // lost.
    m_wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(step).count();
    m_monotonic += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step).count();
}

void FakeClock::setWallTime(WallTime time)
{
    // Only the wall clock changes here, so it can go backwards while monotonicNow() stays where it
    // was.
    m_wall = time.time_since_epoch().count();
}

} // namespace platform
