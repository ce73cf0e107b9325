/*
 * Supplies one process-wide SystemClock, built on the first call and shared after that.
 */
#include "platform/Clock.h"

namespace platform {

Clock& Clock::defaultInstance()
{
    static SystemClock systemClock;
    return systemClock;
}

} // namespace platform
