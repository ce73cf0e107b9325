/*
 * Tests the conversions between ColorRef values, QColor and "#RRGGBB" text. ColorRef keeps red in
 * the low byte, and ColorToHtml writes upper-case hex. HtmlToColor reads text from a char16_t
 * pointer or a QStringView, skips the first character and takes up to three hex pairs. The
 * parameterised cases pin down how it treats odd, short and invalid text, and a final loop
 * round-trips every component value.
 */
#include "walletui/ColorText.h"

#include "walletui/WalletText.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ColorText, WritesUpperCaseRedGreenBlue)
{
    EXPECT_EQ(ColorToHtml(MakeColorRef(0x12, 0xAB, 0x05)), QStringLiteral("#12AB05"));
    EXPECT_EQ(ColorToHtml(MakeColorRef(0, 0, 0)), QStringLiteral("#000000"));
    EXPECT_EQ(ColorToHtml(MakeColorRef(0xFF, 0xFF, 0xFF)), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(ColorToHtml(QColor(0x12, 0xAB, 0x05)), QStringLiteral("#12AB05"));
}

TEST(ColorText, KeepsRedInTheLowByte)
{
    // From the high byte down, 0x0005AB12 splits as blue 0x05, green 0xAB and red 0x12.
    EXPECT_EQ(MakeColorRef(0x12, 0xAB, 0x05), 0x0005AB12u);
    EXPECT_EQ(ToQColor(0x0005AB12u), QColor(0x12, 0xAB, 0x05));
    EXPECT_EQ(ToColorRef(QColor(0x12, 0xAB, 0x05)), 0x0005AB12u);
}

struct ReadCase
{
    const char16_t* text;
    ColorRef color;
};

class HtmlToColorTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(HtmlToColorTest, ReadsThePairsAfterTheFirstCharacter)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(HtmlToColor(c.text), c.color) << FromText(c.text).toStdString();
    EXPECT_EQ(HtmlToColor(QStringView(c.text)), c.color);
}

// A pair stops at its first non-hex character: "1G" gives 0x01, while "G1" and two spaces give 0.
// Pairs missing from a short text stay 0. Case and the leading character are not checked, and
// anything after six digits is ignored.
INSTANTIATE_TEST_SUITE_P(Texts, HtmlToColorTest,
                         testing::Values(ReadCase{u"#12AB05", MakeColorRef(0x12, 0xAB, 0x05)},
                                         ReadCase{u"#12ab05", MakeColorRef(0x12, 0xAB, 0x05)},
                                         ReadCase{u"x12AB05", MakeColorRef(0x12, 0xAB, 0x05)},
                                         ReadCase{u"#12AB05FF", MakeColorRef(0x12, 0xAB, 0x05)},
                                         ReadCase{u"#1GAB05", MakeColorRef(0x01, 0xAB, 0x05)},
                                         ReadCase{u"#G1AB05", MakeColorRef(0x00, 0xAB, 0x05)},
                                         ReadCase{u"#  AB05", MakeColorRef(0x00, 0xAB, 0x05)},
                                         ReadCase{u"#12AB0", MakeColorRef(0x12, 0xAB, 0x00)},
                                         ReadCase{u"#12", MakeColorRef(0x12, 0x00, 0x00)},
                                         ReadCase{u"#", 0}, ReadCase{u"", 0}));

TEST(ColorText, NullTextIsBlack)
{
    EXPECT_EQ(HtmlToColor(static_cast<const char16_t*>(nullptr)), 0u);
}

TEST(ColorText, ReadsNothingBeyondAShortText)
{
    // Exactly sized buffers: a read past their end is caught by the address sanitizer.
    auto terminated = std::make_unique<char16_t[]>(4);
    terminated[0] = u'#';
    terminated[1] = u'A';
    terminated[2] = u'B';
    terminated[3] = u'\0';
    EXPECT_EQ(HtmlToColor(terminated.get()), MakeColorRef(0xAB, 0, 0));

    auto unterminated = std::make_unique<char16_t[]>(4);
    unterminated[0] = u'#';
    unterminated[1] = u'A';
    unterminated[2] = u'B';
    unterminated[3] = u'C';
    // With an explicit length, the lone trailing "C" is read as 0x0C, while the terminated text
    // stops at its null.
    EXPECT_EQ(HtmlToColor(QStringView(unterminated.get(), 4)), MakeColorRef(0xAB, 0x0C, 0));
}

TEST(ColorText, RoundTripsEveryComponentValue)
{
    for (int value = 0; value < 256; ++value) {
        const auto v = static_cast<std::uint8_t>(value);
        // Red and blue take each value from 0 to 255 and green its mirror, so all 256 values are
        // written and read back in every channel.
        const ColorRef color = MakeColorRef(v, static_cast<std::uint8_t>(255 - value), v);
        EXPECT_EQ(HtmlToColor(ColorToHtml(color)), color);
    }
}

} // namespace
