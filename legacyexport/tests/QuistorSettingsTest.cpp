/*
 * Checks how settings text becomes a QuistorSettings value, how the settings file is located and
 * loaded, and how the application takes the result up when it starts. ParseQuistorSettings gives a
 * value that tests false when any line is malformed; otherwise it gives the defaults with each key
 * that is given replacing only its own field. LoadQuistorSettings treats an absent file as the
 * defaults but fails on a path it cannot read as a file. QuistorConfigPath prefers the
 * QUISTOR_CONFIG environment variable over a file beside the running executable, so the tests that
 * set that variable change state shared by the whole process and unset it when they finish.
 */
#include "QuistorSettings.h"

#include "LegacyWalletWriter.h"
#include "QuistorApp.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using quistor::DefaultQuistorSettings;
using quistor::ParseQuistorSettings;
using quistor::QuistorSettings;

TEST(QuistorSettings, EmptyConfigurationGivesTheDefaults)
{
    EXPECT_EQ(ParseQuistorSettings(""), DefaultQuistorSettings());
    // Comment lines starting with # or ;, blank lines and a lone [Quistor] section header all
    // leave every default in place.
    EXPECT_EQ(ParseQuistorSettings("# nothing\n\n; set\n[Quistor]\n"), DefaultQuistorSettings());
}

TEST(QuistorSettings, GivenKeysOverrideTheirDefaultsOnly)
{
    // Key names match regardless of case and surrounding spaces, lines may end in CRLF or LF, and
    // numbers may be decimal or hexadecimal with either letter case, so 23130 and 0x0f0F read as
    // 0x5A5A and 0x0F0F.
    const auto settings = ParseQuistorSettings("[Quistor]\r\n"
                                               "CipherKey0 = 0x01234567\r\n"
                                               "  cipherkey3=4294967295\n"
                                               "SubstitutionSubtrahend = 0xFFFF\n"
                                               "SubstitutionXorMask = 23130\n"
                                               "SubstitutionAddend = 0x0f0F\n"
                                               "GuardNumber = -42\n");
    ASSERT_TRUE(settings);
    QuistorSettings expected = DefaultQuistorSettings();
    expected.cipherKey[0] = 0x01234567;
    expected.cipherKey[3] = 0xFFFFFFFF;
    // The three substitution keys fill this triple in the order subtrahend, xor mask, addend.
    expected.substitution = {0xFFFF, 0x5A5A, 0x0F0F};
    expected.guardNumber = -42;
    EXPECT_EQ(*settings, expected);
}

TEST(QuistorSettings, HexadecimalGuardNumberIsTheBitPattern)
{
    // A hexadecimal guard number is read as 32 unsigned bits and then taken as signed, so
    // 0xFFFFFFFE gives -2; decimal values must already fit a signed 32-bit range.
    const auto settings = ParseQuistorSettings("GuardNumber = 0xFFFFFFFE");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->guardNumber, -2);
}

TEST(QuistorSettings, RefusesMalformedConfigurations)
{
    // Each text holds a single fault, and that one fault is enough to refuse the whole text rather
    // than skip its line; "[Other]" shows that [Quistor] is the only section header accepted.
    for (const char* text : {
             "CipherKey0",                     // no value
             "CipherKey4 = 1",                 // unknown setting
             "CipherKey1 = 1\nCipherKey1 = 2", // repeated
             "CipherKey0 = 0x100000000",       // beyond 32 bits
             "CipherKey0 = -1",                // negative
             "SubstitutionAddend = 65536",     // beyond 16 bits
             "GuardNumber = -2147483649",      // beyond 32 bits
             "GuardNumber = 0x-1",
             "GuardNumber = 12abc",
             "GuardNumber = ",
             "[Other]",
         }) {
        EXPECT_FALSE(ParseQuistorSettings(text)) << text;
    }
}

TEST(QuistorSettings, AbsentFileGivesTheDefaultsAndAnUnreadableOneNothing)
{
    const quistor::testing::TemporaryFolder folder;
    EXPECT_EQ(quistor::LoadQuistorSettings(folder.Path() / "Quistor.conf"),
              DefaultQuistorSettings());
    // A folder exists but cannot be read as a file, so loading fails instead of falling back to
    // the defaults.
    EXPECT_FALSE(quistor::LoadQuistorSettings(folder.Path()));

    // An empty file reads like an empty text.
    std::ofstream(folder.Path() / "Quistor.conf").flush();
    EXPECT_EQ(quistor::LoadQuistorSettings(folder.Path() / "Quistor.conf"),
              DefaultQuistorSettings());
    // The ofstream temporary truncates and rewrites the file and is closed before the next load
    // reads it.
    std::ofstream(folder.Path() / "Quistor.conf") << "GuardNumber = 5\n";
    const auto settings = quistor::LoadQuistorSettings(folder.Path() / "Quistor.conf");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->guardNumber, 5);
}

TEST(QuistorSettings, ConfigurationIsNamedByTheEnvironmentElseBesideTheModule)
{
    ::setenv("QUISTOR_CONFIG", "/etc/elsewhere.conf", 1);
    // The variable's value is returned as it stands, whether or not that file exists.
    EXPECT_EQ(quistor::QuistorConfigPath(), "/etc/elsewhere.conf");

    ::unsetenv("QUISTOR_CONFIG");
    // readlink does not terminate what it writes, so the zeroed buffer with one byte held back
    // supplies the terminator.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(quistor::QuistorConfigPath(),
              std::filesystem::path(self).parent_path() / "Quistor.conf");
}

TEST(QuistorSettings, ApplicationInstallsTheConfiguredSettingsOrRefusesToStart)
{
    const quistor::testing::TemporaryFolder folder;
    // InitInstance reads the file this variable names, so the variable must be set before each
    // application object starts.
    const auto config = folder.Path() / "Quistor.conf";
    ::setenv("QUISTOR_CONFIG", config.c_str(), 1);

    std::ofstream(config) << "GuardNumber = 77\n";
    CQuistorApp configured;
    EXPECT_TRUE(configured.InitInstance());
    EXPECT_EQ(configured.GetGuardNumber(), 77);

    // A value that cannot be parsed makes InitInstance fail instead of starting with the defaults.
    std::ofstream(config) << "GuardNumber = seventy-seven\n";
    CQuistorApp misconfigured;
    EXPECT_FALSE(misconfigured.InitInstance());

    // With the named file gone, the application starts on the defaults again.
    std::filesystem::remove(config);
    CQuistorApp defaults;
    EXPECT_TRUE(defaults.InitInstance());
    EXPECT_EQ(defaults.GetGuardNumber(), DefaultQuistorSettings().guardNumber);
    ::unsetenv("QUISTOR_CONFIG");
}

} // namespace
