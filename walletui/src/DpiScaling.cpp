/*
 * Scales pixel counts by screen DPI on the device edition and leaves them unchanged on the
 * desktop.
 */
#include "walletui/DpiScaling.h"

#include "platform/ScreenMetrics.h"
#include "walletui/Edition.h"

#include <cstdlib>

int ScaleByDpi(int n, int dpi)
{
    // Rounds to nearest with halves away from zero: n = -5 at 144 dpi gives (720 + 48) / 96 = 8,
    // so the result is -8.
    const int scaled = (std::abs(n) * dpi + 48) / 96;
    return n < 0 ? -scaled : scaled;
}

int ScaleX(int n)
{
    return IsDeviceEdition() ? ScaleByDpi(n, platform::ScreenMetrics::current().logicalDpiX()) : n;
}

int ScaleY(int n)
{
    return IsDeviceEdition() ? ScaleByDpi(n, platform::ScreenMetrics::current().logicalDpiY()) : n;
}
