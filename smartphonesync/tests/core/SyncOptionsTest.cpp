/*
 * Checks how CSyncOptions reads and writes its two settings in a temporary registry. Load takes a
 * value only when it is stored as a 32-bit number, and otherwise keeps the defaults of 10 and 0.
 * Save creates the settings key when it is missing. TimerPeriod turns the interval into a usable
 * timer period. Each table case writes its values through a RegKey before Load runs.
 */
#include "SyncOptions.h"

#include "testsupport/TemporaryRegistry.h"

#include <gtest/gtest.h>

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;

namespace {

// Creates or opens the DuvessaKeyPath key under the temporary current-user hive. A failure is only
// an EXPECT, so the case goes on and then fails on its own store step.
RegKey UtilityKey()
{
    RegKey key;
    EXPECT_EQ(
        key.create(TemporaryRegistry::CurrentUser(platform::Machine::Desktop), DuvessaKeyPath),
        RegResult::Ok);
    return key;
}

struct LoadCase
{
    const char* name;
    std::function<void(RegKey&)> store;
    qint32 interval;
    qint32 hide;
};

class OptionsLoadTest : public ::testing::TestWithParam<LoadCase>
{
protected:
    // Each test gets its own registry, built before the test body, so UtilityKey and Load both
    // work inside it.
    TemporaryRegistry registry;
};

TEST_P(OptionsLoadTest, OnlyThirtyTwoBitNumbersAreTaken)
{
    RegKey key = UtilityKey();
    GetParam().store(key);
    CSyncOptions options;
    options.Load();
    EXPECT_EQ(options.TimerInterval, GetParam().interval);
    EXPECT_EQ(options.HideOnStartup, GetParam().hide);
}

// The table shows that Load checks the value type and not the range. 500 is kept, 0xFFFFFFFF reads
// back as -1, and text or binary values leave the default. The name generator turns spaces into
// underscores because gtest parameter names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsLoadTest,
    ::testing::Values(
        LoadCase{"nothing stored", [](RegKey&) {}, 10, 0},
        LoadCase{"both numbers",
                 [](RegKey& k) {
                     ASSERT_EQ(k.setDword(u"TimerInterval", 60), RegResult::Ok);
                     ASSERT_EQ(k.setDword(u"HideOnStartup", 1), RegResult::Ok);
                 },
                 60, 1},
        LoadCase{"out of range is kept",
                 [](RegKey& k) { ASSERT_EQ(k.setDword(u"TimerInterval", 500), RegResult::Ok); },
                 500, 0},
        LoadCase{
            "negative",
            [](RegKey& k) { ASSERT_EQ(k.setDword(u"TimerInterval", 0xFFFFFFFF), RegResult::Ok); },
            -1, 0},
        LoadCase{"text",
                 [](RegKey& k) { ASSERT_EQ(k.setString(u"TimerInterval", u"60"), RegResult::Ok); },
                 10, 0},
        LoadCase{"binary of four bytes",
                 [](RegKey& k) {
                     // Four bytes is the size of a 32-bit number, yet the binary type alone makes
                     // Load refuse it.
                     ASSERT_EQ(k.setBinary(u"HideOnStartup", QByteArray(4, '\1')), RegResult::Ok);
                 },
                 10, 0}),
    [](const auto& test) { return QString(test.param.name).replace(' ', '_').toStdString(); });

// The temporary registry starts without the settings key, so Ok here means Save created it. A
// fresh object then reads both values back.
TEST(SyncOptionsTest, SaveCreatesTheMissingKey)
{
    TemporaryRegistry registry;
    CSyncOptions options;
    options.TimerInterval = 45;
    options.HideOnStartup = 1;
    EXPECT_EQ(options.Save(), RegResult::Ok);

    CSyncOptions loaded;
    loaded.Load();
    EXPECT_EQ(loaded.TimerInterval, 45);
    EXPECT_EQ(loaded.HideOnStartup, 1);
}

TEST(SyncOptionsTest, TheTimerNeverRunsAtAnUnusablePeriod)
{
    // Intervals from 10 up to 2,147,483 give that many seconds. 0, negatives and 2,147,484 fall
    // back to 10 s. 2,147,483 × 1000 = 2,147,483,000 ms still fits below 2,147,483,647, but
    // 2,147,484,000 ms does not.
    const std::pair<qint32, std::chrono::milliseconds> cases[] = {
        {10, std::chrono::seconds(10)},       {120, std::chrono::seconds(120)},
        {500, std::chrono::seconds(500)},     {0, std::chrono::seconds(10)},
        {-5, std::chrono::seconds(10)},       {2'147'483, std::chrono::seconds(2'147'483)},
        {2'147'484, std::chrono::seconds(10)}};
    for (const auto& [interval, period] : cases) {
        CSyncOptions options;
        options.TimerInterval = interval;
        EXPECT_EQ(options.TimerPeriod(), period) << interval;
    }
}

} // namespace
