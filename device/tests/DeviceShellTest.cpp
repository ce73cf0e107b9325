/*
 * Tests the device shell's start-up pieces: reading a device profile from a file or from the
 * command line, the font heights derived from a stored text size and a screen's dpi, the
 * shell-metrics call that reports the system font, and how CVessikApp builds its fonts and scaling
 * from the profile rather than from the host screen. The profile and font functions are called
 * directly; the application tests run under DeviceProgramTest, so the settings they store go to
 * the test's own registry.
 */
#include "DeviceFonts.h"
#include "DeviceProfile.h"
#include "DeviceTestSupport.h"
#include "platform/ScreenMetrics.h"
#include "walletui/AppFonts.h"
#include "walletui/DpiScaling.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

TEST(DeviceProfileTest, AFileThatIsNoProfileIsRefused)
{
    QTemporaryDir folder;
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        return WriteTestFile(folder, name, bytes);
    };
    QByteArray noise;
    // 4096 bytes from a fixed arithmetic sequence, so the same content is refused on every run.
    for (int i = 0; i < 4096; ++i) {
        noise.append(static_cast<char>((i * 7919 + 13) % 256));
    }
    // Each entry fails in a different way: random bytes, nothing, blank lines, unknown keys only,
    // NUL bytes, a byte that is not valid UTF-8, a file over 100 KiB, a system file that is not an
    // ordinary text file, and a folder.
    const QString notProfiles[] = {
        write("random.ini", noise),
        write("empty.ini", QByteArray()),
        write("blank.ini", QByteArray("\n \n")),
        write("other.ini", QByteArray("colour=blue\nname=phone\n")),
        write("binary.ini", QByteArray("screen=vga\n\0\x01", 13)),
        write("latin1.ini", QByteArray("screen=vga\ndisplayName=Caf\xe9\n")),
        write("huge.ini", QByteArray("screen=vga\n") + QByteArray(100 * 1024, ';')),
        QStringLiteral("/proc/self/mem"),
        folder.path(),
    };
    for (const QString& path : notProfiles) {
        SCOPED_TRACE(path.toStdString());
        // Both routes must refuse the same file: FromFile gives an empty result and the command
        // line reports an error.
        EXPECT_FALSE(DeviceProfile::FromFile(path));
        EXPECT_FALSE(ParseDeviceCommandLine(
                         {QStringLiteral("vessik-pocket"), QStringLiteral("--device=") + path})
                         .error.isEmpty());
    }
    // A profile of the sync utility's kind, its keys in a group, is still a profile.
    EXPECT_TRUE(DeviceProfile::FromFile(write("phone.ini", "[Device]\nconnected=1\n")));
}

TEST(DeviceProfileTest, TheCommandLineChoosesTheProfileOrReportsIt)
{
    const auto parse = [](QStringList arguments) {
        // The program's name goes first, as it does in a real argument list, where it is never
        // taken as an option.
        arguments.prepend(QStringLiteral("vessik-pocket"));
        return ParseDeviceCommandLine(arguments);
    };
    // With no --device option the default profile is a 240 by 320 screen and no error is reported.
    EXPECT_EQ(parse({}).profile.screen, QSize(240, 320));
    EXPECT_TRUE(parse({}).error.isEmpty());
    // A wallet file after the option does not disturb the profile's choice.
    EXPECT_EQ(parse({QStringLiteral("--device=vga"), QStringLiteral("w.vk2")}).profile.dpi, 192);
    EXPECT_FALSE(parse({QStringLiteral("--device=nothing")}).error.isEmpty());
    // After "--" every argument is a file.
    EXPECT_EQ(parse({QStringLiteral("--"), QStringLiteral("--device=vga")}).profile.dpi, 96);
    EXPECT_EQ(CVessikApp::WalletPathFromCommandLine({QStringLiteral("vessik-pocket"),
                                                     QStringLiteral("--device=vga"),
                                                     QStringLiteral("/w/a.vk2")}),
              QStringLiteral("/w/a.vk2"));
    // Without a file argument there is no wallet path at all, not an empty one.
    EXPECT_EQ(CVessikApp::WalletPathFromCommandLine(
                  {QStringLiteral("vessik-pocket"), QStringLiteral("--device=square")}),
              std::nullopt);
    // A name relative to the working folder is kept as the file's absolute path.
    EXPECT_EQ(CVessikApp::WalletPathFromCommandLine(
                  {QStringLiteral("vessik-pocket"), QStringLiteral("--device"),
                   QStringLiteral("vga"), QStringLiteral("w.vk2")}),
              QDir::current().absoluteFilePath(QStringLiteral("w.vk2")));
}

// Expected results in the signed form TextFontHeight and HeaderFontHeight return, for one text
// size at one dpi.
struct FontCase
{
    quint32 textSize;
    int dpi;
    int text;
    int header;
};

TEST(DeviceFontsTest, HeightsFollowTheTextSizeAndTheScreen)
{
    // TextSize 7 gives the same heights as 2, and the header depends on the dpi alone: 11 in
    // magnitude at 96, 22 at 192, 15 at 131.
    const FontCase cases[] = {
        {1, 96, -10, -11},  {2, 96, -13, -11},  {3, 96, -16, -11},  {7, 96, -13, -11},
        {1, 192, -21, -22}, {2, 192, -26, -22}, {3, 192, -32, -22}, {7, 192, -26, -22},
        {2, 131, -18, -15}, {3, 131, -21, -15},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "TextSize " << c.textSize << " at " << c.dpi);
        // 99 stands for the shell's size, which is used only when TextSize is 0.
        EXPECT_EQ(TextFontHeight(c.textSize, c.dpi, 99), c.text);
        EXPECT_EQ(HeaderFontHeight(c.dpi), c.header);
    }
    // TextSize 0 takes the shell's size as it is.
    EXPECT_EQ(TextFontHeight(0, 96, 12), 12);
    // The shell's value passes through unchanged, negative sign included.
    EXPECT_EQ(TextFontHeight(0, 96, -5), -5);
}

TEST(DeviceFontsTest, TheShellMetricsFallBackToTheSystemFont)
{
    platform::FixedScreenMetrics screen(192, 192, 32);
    // The fixed screen is installed as the ScreenMetrics service only for this object's lifetime.
    platform::ScopedService<platform::ScreenMetrics> installed(screen);
    std::int32_t value = 0;
    unsigned long required = 0;
    // A return of 0 comes with a filled value; this screen's system font is 24 pixels.
    EXPECT_EQ(GetUIMetrics(SHUIM_FONTSIZE_PIXEL, &value, sizeof value, nullptr), 0);
    EXPECT_EQ(value, 24);
    EXPECT_EQ(GetUIMetrics(SHUIM_FONTSIZE_POINT, &value, sizeof value, nullptr), 0);
    EXPECT_EQ(value, 900);
    EXPECT_EQ(GetUIMetrics(SHUIM_FONTSIZE_PERCENTAGE, &value, sizeof value, nullptr), 0);
    EXPECT_EQ(value, 100);
    value = 7;
    // A 2-byte buffer is too small: the call leaves the value as it was and puts the 4 bytes it
    // needs in required.
    EXPECT_EQ(GetUIMetrics(SHUIM_FONTSIZE_PIXEL, &value, 2, &required), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(required, 4u);
    // With TextSize 0 the text height is the shell's pixel size, 24 on this screen.
    EXPECT_EQ(ComputeFontHeights(0, 192).text, 24);
}

class DeviceAppFontsTest : public DeviceProgramTest
{
};

TEST_F(DeviceAppFontsTest, TheApplicationBuildsItsFontsFromTheStoredTextSize)
{
    struct Case
    {
        const char* profile;
        quint32 stored;
        int normalPixels;
        int headerPixels;
    };
    // qvga with 7 gives 13 pixels like size 2, vga with 3 gives 32, qvga with 1 gives 10, as in
    // the font table.
    const Case cases[] = {{"qvga", 7, 13, 11}, {"vga", 3, 32, 22}, {"qvga", 1, 10, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profile << " TextSize " << c.stored);
        {
            // This block ends before the application is built, so the app reads TextSize from the
            // test's registry, not from this object.
            CAppSettings stored(Edition::Device);
            stored.Load();
            stored.TextSize = c.stored;
        }
        CVessikApp app(Profile(c.profile));
        ASSERT_TRUE(app.HasFonts());
        const AppFonts fonts = CurrentAppFonts();
        EXPECT_EQ(fonts.normal.pixelSize(), c.normalPixels);
        EXPECT_EQ(fonts.bold.pixelSize(), c.normalPixels);
        EXPECT_TRUE(fonts.bold.bold());
        EXPECT_TRUE(fonts.underline.underline());
        EXPECT_EQ(fonts.header.pixelSize(), c.headerPixels);
        EXPECT_TRUE(fonts.header.bold());
        // The stored value is kept as it was, even the 7 that the font heights treat as 2.
        EXPECT_EQ(app.Settings().TextSize, c.stored);
        // Each case drops the fonts again, so the next case's application starts without them.
        app.DeleteFonts();
        EXPECT_FALSE(app.HasFonts());
    }
}

TEST_F(DeviceAppFontsTest, TheProfileFixesTheScalingNeverTheHostScreen)
{
    CVessikApp app(Profile("vga"));
    // The vga profile sets the dpi the program sees to 192 whatever the host's screen is, and
    // ScaleX doubles with it: 7 becomes 14.
    EXPECT_EQ(platform::ScreenMetrics::current().logicalDpiY(), 192);
    EXPECT_EQ(ScaleX(7), 14);
    EXPECT_TRUE(app.Settings().IsHighResolution());
    // On a high-resolution profile the small icons are 32 pixels wide.
    EXPECT_EQ(CAppSettings::current().SmallIconWidth, 32);
}

} // namespace
