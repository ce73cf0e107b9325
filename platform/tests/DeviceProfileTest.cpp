/*
 * Tests how a DeviceProfile is chosen, either from a screen name or from a profile file. A screen
 * name is built in or written as width x height @ dpi. A profile file's screen and osMajor keys
 * set the screen and the system version. ChooseDeviceProfile takes the same option and returns
 * either a profile or an error naming the profile, escaped by PrintableText so no control
 * character survives. WriteProfile makes the files the tests read.
 */
#include "platform/DeviceProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A profile file of the text in the folder; its path.
QString WriteProfile(const QTemporaryDir& folder, const char* name, const char* text)
{
    // WriteOnly truncates, so loops reusing one name each read only their own text.
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// One screen option, whether it parses, and the screen, dpi and small-icon width expected when it
// does.
struct ProfileCase
{
    const char* option;
    bool valid;
    QSize screen;
    int dpi;
    int smallIcon;
};

TEST(DeviceProfileTest, BuiltInAndCustomScreens)
{
    // A custom screen needs both sizes, an @dpi part and nonzero values, and 99999 is too wide.
    // The small icon is 32 at 192 dpi and 16 at 96 or 131.
    const ProfileCase cases[] = {
        {"qvga", true, {240, 320}, 96, 16},
        {"VGA", true, {480, 640}, 192, 32},
        {"landscape", true, {320, 240}, 96, 16},
        {"square", true, {240, 240}, 96, 16},
        {"480x800@192", true, {480, 800}, 192, 32},
        {"240x320@131", true, {240, 320}, 131, 16},
        {"", false, {}, 0, 0},
        {"wvga", false, {}, 0, 0},
        {"0x320@96", false, {}, 0, 0},
        {"240x320@0", false, {}, 0, 0},
        {"240x320", false, {}, 0, 0},
        {"99999x320@96", false, {}, 0, 0},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.option);
        const std::optional<DeviceProfile> profile =
            DeviceProfile::FromScreenName(QString::fromLatin1(c.option));
        ASSERT_EQ(profile.has_value(), c.valid);
        if (!c.valid) {
            continue;
        }
        EXPECT_EQ(profile->screen, c.screen);
        EXPECT_EQ(profile->dpi, c.dpi);
        EXPECT_EQ(profile->smallIconWidth, c.smallIcon);
        // With no version given, IsCE5() holds for every screen-name profile.
        EXPECT_TRUE(profile->IsCE5());
    }
}

TEST(DeviceProfileTest, AProfileFileSetsTheScreenAndTheSystemVersion)
{
    QTemporaryDir folder;
    const auto write = [&folder](const char* name, const char* text) {
        return WriteProfile(folder, name, text);
    };
    // osMajor=4 makes IsCE5() false, and a file without a screen key gets 240x320. A bad screen, a
    // non-numeric version or a missing file each refuse the option.
    const QString older = write("older.ini", "screen=vga\nosMajor=4\n");
    const QString plain = write("plain.ini", "displayName=Pocket\n");
    const QString badScreen = write("bad.ini", "screen=huge\n");
    const QString badVersion = write("version.ini", "osMajor=four\n");

    const std::optional<DeviceProfile> fromOlder = DeviceProfile::FromOption(older);
    ASSERT_TRUE(fromOlder);
    EXPECT_EQ(fromOlder->screen, QSize(480, 640));
    EXPECT_FALSE(fromOlder->IsCE5());
    const std::optional<DeviceProfile> fromPlain = DeviceProfile::FromOption(plain);
    ASSERT_TRUE(fromPlain);
    EXPECT_EQ(fromPlain->screen, QSize(240, 320));
    EXPECT_TRUE(fromPlain->IsCE5());
    EXPECT_FALSE(DeviceProfile::FromOption(badScreen));
    EXPECT_FALSE(DeviceProfile::FromOption(badVersion));
    EXPECT_FALSE(DeviceProfile::FromOption(folder.filePath(QStringLiteral("missing.ini"))));
}

TEST(DeviceProfileTest, KeysUnderASectionHeaderOrInAnyCaseAreTaken)
{
    QTemporaryDir folder;
    struct SectionCase
    {
        const char* text;
        QSize screen;
        bool ce5;
    };
    // Keys match in any case, before or under any section header, and lines starting with ';' are
    // skipped. A key repeated with the same value is accepted.
    const SectionCase cases[] = {
        {"[Device]\nscreen=vga\nosMajor=4\n", {480, 640}, false},
        {"; the phone\n[device]\nSCREEN=landscape\n", {320, 240}, true},
        {"Screen=square\nOSMAJOR=4\n", {240, 240}, false},
        {"displayName=Pocket PC\n[Device]\nscreen=vga\n", {480, 640}, true},
        {"screen=vga\n[Device]\nscreen=vga\n", {480, 640}, true},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.text);
        const DeviceProfileChoice choice =
            ChooseDeviceProfile(WriteProfile(folder, "section.ini", c.text));
        ASSERT_TRUE(choice.profile) << choice.error.toStdString();
        EXPECT_EQ(choice.profile->screen, c.screen);
        EXPECT_EQ(choice.profile->IsCE5(), c.ce5);
    }
}

TEST(DeviceProfileTest, AProfileGivingAKeyTwiceWithDifferentValuesIsRefused)
{
    QTemporaryDir folder;
    // A key given twice with different values, even in different sections, is refused, as is a bad
    // value under a header; each error names the file.
    for (const char* text :
         {"screen=qvga\n[Device]\nscreen=vga\n", "[Device]\nosMajor=4\n[Phone]\nosMajor=5\n",
          "[Device]\nscreen=huge\n"}) {
        SCOPED_TRACE(text);
        const QString path = WriteProfile(folder, "twice.ini", text);
        const DeviceProfileChoice choice = ChooseDeviceProfile(path);
        EXPECT_FALSE(choice.profile);
        EXPECT_TRUE(choice.error.contains(QStringLiteral("twice.ini")))
            << choice.error.toStdString();
    }
}

TEST(DeviceProfileTest, ARefusalNamesTheProfileInPrintableCharacters)
{
    QTemporaryDir folder;
    const auto write = [&folder](const char* name, const char* text) {
        return WriteProfile(folder, name, text);
    };
    struct RefusalCase
    {
        QString value;
        QString names;
    };
    // A bad option or value is quoted with its control characters escaped. An unknown key is
    // refused with the file's name.
    const RefusalCase cases[] = {
        {QStringLiteral("xga\x1b[2J"), QStringLiteral("\"xga\\x1b[2J\"")},
        {write("screen.ini", "screen=\x1b[31mred\x07\n"), QStringLiteral("\"\\x1b[31mred\\x07\"")},
        {write("version.ini", "osMajor=4\x1b\n"), QStringLiteral("\"4\\x1b\"")},
        {write("other.ini", "colour=blue\n"), QStringLiteral("other.ini")},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const DeviceProfileChoice choice = ChooseDeviceProfile(c.value);
        EXPECT_FALSE(choice.profile);
        EXPECT_TRUE(choice.error.contains(c.names)) << choice.error.toStdString();
        // Every character of the error must be printable, so nothing in it can act on a terminal.
        EXPECT_TRUE(std::all_of(choice.error.begin(), choice.error.end(), [](QChar ch) {
            return ch.isPrint();
        })) << choice.error.toStdString();
    }
}

TEST(DeviceProfileTest, PrintableTextQuotesWhatATerminalWouldActOn)
{
    // Printable letters of any script pass unchanged. Control characters become \x plus two hex
    // digits, and a backslash is doubled so escapes stay unambiguous.
    EXPECT_EQ(PrintableText(QStringLiteral("Caf\u00e9 \u65e5\u672c")),
              QStringLiteral("Caf\u00e9 \u65e5\u672c"));
    EXPECT_EQ(PrintableText(QStringLiteral("a\tb\nc\x7f")), QStringLiteral("a\\x09b\\x0ac\\x7f"));
    EXPECT_EQ(PrintableText(QStringLiteral("\\Program Files")),
              QStringLiteral("\\\\Program Files"));
    EXPECT_EQ(PrintableText(QString(QChar(0x202e)) + QChar(0x9b)), QStringLiteral("\\u202e\\x9b"));
    EXPECT_EQ(PrintableText(QString(QChar(0xd800))), QStringLiteral("\\ud800"));
    EXPECT_EQ(PrintableText(QString::fromUcs4(U"\U0001F511")), QString::fromUcs4(U"\U0001F511"));
}

} // namespace
