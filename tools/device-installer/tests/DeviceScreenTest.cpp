/*
 * Checks DeviceScreenFor, which turns a profile name, a WxH@dpi text or the path of a profile file
 * into a DeviceScreen of size, dpi and small icon width. On refusal it returns nothing and fills
 * the error text. In every case below, the third value is dpi times 16 over 96 with the fraction
 * dropped: 131 dpi gives 21, and 144 gives 24. Name cases run from a value table, and file cases
 * write device.ini into a temporary folder.
 */
#include "DeviceScreen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ScreenCase
{
    const char* profile;
    // nullopt marks a profile that must be refused.
    std::optional<DeviceScreen> expected;
};

// Lets gtest show the profile text of a failing case instead of the struct's bytes.
void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.profile;
}

class DeviceScreenNameTest : public testing::TestWithParam<ScreenCase>
{
};

TEST_P(DeviceScreenNameTest, NamesAndMeasuresGiveTheScreen)
{
    QString error;
    const auto screen = DeviceScreenFor(QString::fromLatin1(GetParam().profile), &error);
    EXPECT_EQ(screen, GetParam().expected);
    // The error text is filled exactly when no screen comes back, and left empty when one does.
    EXPECT_EQ(error.isEmpty(), GetParam().expected.has_value());
}

// Refused here: the upper-case name, a zero width, a size without @dpi, a dpi of 0, and the empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Names, DeviceScreenNameTest,
    testing::Values(ScreenCase{"qvga", DeviceScreen{{240, 320}, 96, 16}},
                    ScreenCase{"vga", DeviceScreen{{480, 640}, 192, 32}},
                    ScreenCase{"landscape", DeviceScreen{{320, 240}, 96, 16}},
                    ScreenCase{"square", DeviceScreen{{240, 240}, 96, 16}},
                    ScreenCase{"QVGA", std::nullopt},
                    ScreenCase{"800x480@131", DeviceScreen{{800, 480}, 131, 21}},
                    ScreenCase{"0x480@96", std::nullopt}, ScreenCase{"800x480", std::nullopt},
                    ScreenCase{"800x480@0", std::nullopt}, ScreenCase{"", std::nullopt}),
    [](const testing::TestParamInfo<ScreenCase>& test) { return std::to_string(test.index); });

class DeviceProfileFileTest : public testing::Test
{
protected:
    // Every call writes the same device.ini, replacing the last one. The file is closed when the
    // QFile goes out of scope, before the path is returned.
    QString writeProfile(const QByteArray& content)
    {
        const QString path = QDir(m_folder.path()).filePath(QStringLiteral("device.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir m_folder;
};

// The screen key is found among other keys, and it takes both a name and the WxH@dpi form.
TEST_F(DeviceProfileFileTest, TakesTheScreenKey)
{
    QString error;
    EXPECT_EQ(DeviceScreenFor(writeProfile("osMajor=5\nscreen=vga\nroot=/tmp/device\n"), &error),
              (DeviceScreen{{480, 640}, 192, 32}));
    EXPECT_EQ(DeviceScreenFor(writeProfile("screen=300x400@144\n"), &error),
              (DeviceScreen{{300, 400}, 144, 24}));
}

TEST_F(DeviceProfileFileTest, RefusesAProfileWithoutAUsableScreen)
{
    for (const QByteArray& content : {QByteArray("osMajor=5\n"), QByteArray("screen=xga\n")}) {
        QString error;
        EXPECT_FALSE(DeviceScreenFor(writeProfile(content), &error)) << content.constData();
        // The error for a file without a usable screen names the file.
        EXPECT_TRUE(error.contains(QStringLiteral("device.ini"))) << error.toStdString();
    }
    QString error;
    // A path that does not exist is refused with a non-empty error.
    EXPECT_FALSE(
        DeviceScreenFor(QDir(m_folder.path()).filePath(QStringLiteral("none.ini")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
