/*
 * Loads and saves the timer interval and the hide-on-startup option as 32-bit registry values
 * under the utility's key on the desktop's current-user root, and turns the interval into a timer
 * period. Load leaves the defaults when the key or a value is missing.
 */
#include "SyncOptions.h"

#include <limits>

namespace {

const QString TimerIntervalValue = QStringLiteral("TimerInterval");
const QString HideOnStartupValue = QStringLiteral("HideOnStartup");

} // namespace

platform::RegKey DesktopCurrentUser()
{
    return platform::Registry::forMachine(platform::Machine::Desktop)
        .root(platform::RegRoot::CurrentUser);
}

void CSyncOptions::Load()
{
    platform::RegKey key;
    if (key.open(DesktopCurrentUser(), DuvessaKeyPath, platform::RegAccess::Read) !=
        platform::RegResult::Ok) {
        return;
    }
    quint32 number = 0;
    // A stored value above the largest qint32 turns negative in the cast, and TimerPeriod then
    // falls back to the default.
    if (key.queryDword(TimerIntervalValue, number) == platform::RegResult::Ok) {
        TimerInterval = qint32(number);
    }
    if (key.queryDword(HideOnStartupValue, number) == platform::RegResult::Ok) {
        HideOnStartup = qint32(number);
    }
}

platform::RegResult CSyncOptions::Save() const
{
    platform::RegKey key;
    platform::RegResult result =
        key.create(DesktopCurrentUser(), DuvessaKeyPath, platform::RegAccess::ReadWrite);
    if (result != platform::RegResult::Ok) {
        return result;
    }
    // Both values are written even when the first fails; the first failure is the one returned.
    result = key.setDword(TimerIntervalValue, quint32(TimerInterval));
    const platform::RegResult hideResult = key.setDword(HideOnStartupValue, quint32(HideOnStartup));
    return result != platform::RegResult::Ok ? result : hideResult;
}

std::chrono::milliseconds CSyncOptions::TimerPeriod() const
{
    // The bound is the largest int divided by 1000, 2147483 seconds, so the period in milliseconds
    // fits an int. For example 60 gives 60000 ms, while 0, -5 or 3000000 give the default of 10
    // seconds.
    constexpr qint32 LongestInterval = std::numeric_limits<int>::max() / 1000;
    const qint32 seconds = TimerInterval > 0 && TimerInterval <= LongestInterval
                               ? TimerInterval
                               : DefaultTimerInterval;
    return std::chrono::seconds(seconds);
}
