/*
 * Checks FakeClock, whose wall and monotonic times move together on advance() but split when the
 * wall time is set. Also checks Clock::current(), which gives the system clock by default and
 * otherwise the clock of the innermost ScopedService.
 */
#include "platform/FakeClock.h"

#include <gmock/gmock.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// A fixed wall time shared by the tests, so that expected values compare exactly.
const Clock::WallTime Start =
    Clock::WallTime(std::chrono::sys_days{std::chrono::year{2006} / 1 / 9});

TEST(FakeClockTest, AdvanceMovesBothClocksAndSettingTheTimeOnlyTheWallClock)
{
    FakeClock clock(Start);
    const Clock::MonotonicTime ticks = clock.monotonicNow();

    clock.advance(90s);
    EXPECT_EQ(clock.now(), Start + 90s);
    EXPECT_EQ(clock.monotonicNow(), ticks + 90s);

    // Setting the wall time back moves only now(). The monotonic reading keeps its 90 s lead.
    clock.setWallTime(Start - 1h);
    EXPECT_EQ(clock.now(), Start - 1h);
    EXPECT_EQ(clock.monotonicNow(), ticks + 90s) << "a clock change is no time passing";
}

TEST(ClockTest, CurrentIsTheSystemClockUnlessAnotherIsInstalled)
{
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::current()), nullptr);

    FakeClock outer(Start);
    {
        ScopedService<Clock> useOuter(outer);
        EXPECT_EQ(Clock::current().now(), Start);
        {
            FakeClock inner(Start + 24h);
            ScopedService<Clock> useInner(inner);
            EXPECT_EQ(Clock::current().now(), Start + 24h);
        }
        EXPECT_EQ(&Clock::current(), &outer) << "leaving a scope puts back the one before";
    }
    // With no scope left, current() is defaultInstance() again, the SystemClock seen in the first
    // check.
    EXPECT_EQ(&Clock::current(), &Clock::defaultInstance());
}

TEST(ClockTest, SystemClockReadsTheRealTime)
{
    SystemClock clock;
    const auto before = std::chrono::system_clock::now();
    const Clock::WallTime read = clock.now();
    // The reading must fall between two system_clock readings taken around it.
    EXPECT_GE(read, before);
    EXPECT_LE(read, std::chrono::system_clock::now());
    const Clock::MonotonicTime first = clock.monotonicNow();
    EXPECT_GE(clock.monotonicNow(), first);
}

} // namespace
