/*
 * Checks the text helpers. AgreementTextFromBytes turns each 8-bit byte into one UTF-16 unit
 * through code page 1252, up to a fixed limit. LabelText turns the device's carriage-return line
 * breaks into newlines.
 */
#include "devicesetup/SetupTexts.h"

#include <gtest/gtest.h>

using devicesetup::AgreementTextFromBytes;
using devicesetup::LabelText;

namespace {

// A one-byte string and the single UTF-16 unit it must decode to.
struct CodePageCase
{
    const char* bytes;
    char16_t expected;
};

// Prints the byte's number, because bytes above 0x7F do not print readably.
void PrintTo(const CodePageCase& c, std::ostream* out)
{
    *out << "byte " << static_cast<int>(static_cast<unsigned char>(c.bytes[0]));
}

class AgreementCodePageTest : public testing::TestWithParam<CodePageCase>
{
};

TEST_P(AgreementCodePageTest, ConvertsEachByteFromWindows1252)
{
    const QString text = AgreementTextFromBytes(QByteArray(GetParam().bytes));
    // One byte in must give exactly one unit out.
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text.at(0).unicode(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, AgreementCodePageTest,
    testing::Values(CodePageCase{"A", u'A'}, CodePageCase{"\x80", u'\u20AC'},
                    CodePageCase{"\x92", u'\u2019'}, CodePageCase{"\x93", u'\u201C'},
                    CodePageCase{"\x9F", u'\u0178'},
                    // Undefined in the code page: kept as it is.
                    CodePageCase{"\x81", u'\u0081'}, CodePageCase{"\xA9", u'\u00A9'},
                    CodePageCase{"\xFF", u'\u00FF'}),
    [](const testing::TestParamInfo<CodePageCase>& test) { return std::to_string(test.index); });

// Input longer than 59999 bytes is cut to 59999 characters: both 60000 and 70000 bytes give 59999,
// and empty input gives empty text.
TEST(AgreementTextTest, KeepsWhatFitsTheConversionBuffer)
{
    EXPECT_EQ(AgreementTextFromBytes(QByteArray(59999, 'a')).size(), 59999);
    EXPECT_EQ(AgreementTextFromBytes(QByteArray(60000, 'a')).size(), 59999);
    EXPECT_EQ(AgreementTextFromBytes(QByteArray(70000, 'a')).size(), 59999);
    EXPECT_TRUE(AgreementTextFromBytes(QByteArray()).isEmpty());
}

TEST(AgreementTextTest, TheLibrarysTextIsEightBitAndDecodes)
{
    const QByteArray resource = devicesetup::AgreementResource();
    ASSERT_FALSE(resource.isEmpty());
    // 8-bit text in the device's code page, not UTF-8: the copyright sign is one byte.
    EXPECT_TRUE(resource.contains('\xA9'));
    const QString text = AgreementTextFromBytes(resource);
    // One character per byte, so the sizes match exactly.
    EXPECT_EQ(text.size(), resource.size());
    EXPECT_TRUE(text.contains(u"\u00A9 2006 Delcora"));
    EXPECT_TRUE(text.contains(u"\u201Cas is\u201D"));
}

TEST(LabelTextTest, BreaksLinesWhereTheDeviceDoes)
{
    // A lone CR, a doubled CR and a CRLF pair each become the same number of newlines.
    EXPECT_EQ(LabelText(QStringLiteral("a\rb")), QStringLiteral("a\nb"));
    EXPECT_EQ(LabelText(QStringLiteral("a\r\rb")), QStringLiteral("a\n\nb"));
    EXPECT_EQ(LabelText(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
    // The raw version text holds a CR; the agreement dialog shows it with a newline.
    EXPECT_EQ(devicesetup::VersionText(), QStringLiteral("Vessik 2006\rJan  9 2006"));
}

} // namespace
