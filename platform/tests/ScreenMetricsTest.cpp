/*
 * Checks that ScreenMetrics::current() gives the host's metrics by default, that a ScopedService
 * puts a FixedScreenMetrics profile in force only within its scope, and that the very same host
 * object comes back once that scope ends.
 */
#include "platform/ScreenMetrics.h"

#include <gmock/gmock.h>

using namespace platform;

namespace {

TEST(ScreenMetricsTest, TheHostScreenServesUnlessADeviceProfileIsInstalled)
{
    const ScreenMetrics& host = ScreenMetrics::current();
    EXPECT_NE(dynamic_cast<const HostScreenMetrics*>(&host), nullptr);
    EXPECT_GT(host.logicalDpiX(), 0);
    EXPECT_GT(host.logicalDpiY(), 0);
    EXPECT_GT(host.smallIconWidth(), 0);

    FixedScreenMetrics vgaDevice(192, 192, 32);
    {
        ScopedService<ScreenMetrics> useDevice(vgaDevice);
        EXPECT_EQ(ScreenMetrics::current().logicalDpiX(), 192);
        EXPECT_EQ(ScreenMetrics::current().logicalDpiY(), 192);
        EXPECT_EQ(ScreenMetrics::current().smallIconWidth(), 32);
    }
    EXPECT_EQ(&ScreenMetrics::current(), &host);
}

} // namespace
