/*
 * Checks CBase64Coder: encoding with the standard alphabet and '=' padding, and a lenient decoder
 * that counts the zero bytes '=' stands for, drops whitespace control characters, gives fixed
 * values to characters outside the alphabet and keeps decoding after padding. Each helper runs a
 * fresh coder. A coder holds its last text and bytes; a call with null leaves them in place, and a
 * new call replaces them entirely. The static DecodeInto is compared with a reference decoder over
 * many generated texts.
 */
#include "Base64Coder.h"

#include "Base64Reference.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The decoded bytes by their count; the zero byte that follows them is not included.
Bytes DecodedBytes(const CBase64Coder& coder)
{
    return Bytes(coder.GetBytes(), coder.GetBytes() + coder.GetByteCount());
}

Bytes Decode(const std::string& text)
{
    CBase64Coder coder;
    coder.DecodeBytes(text.data(), static_cast<std::uint32_t>(text.size()));
    return DecodedBytes(coder);
}

std::string Encode(const Bytes& bytes)
{
    CBase64Coder coder;
    coder.EncodeBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // Built from the text length, so the result does not depend on the terminator.
    return std::string(coder.GetText(), coder.GetTextLength());
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

TEST(Base64EncodeTest, StandardAlphabetAndPadding)
{
    struct Case
    {
        std::string input;
        std::string encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {"\xFB\xEF\xBE", "++++"},
        {"\xFF\xFF\xFF", "////"},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(BytesOf(c.input)), c.encoded) << c.encoded;
    }
}

TEST(Base64EncodeTest, CipherBlockLengths)
{
    // 16 bytes are five full groups and one byte over, so 24 characters ending in "=="; 32 bytes
    // leave two over, giving 44 characters ending in one '='.
    const std::string sixteen = Encode(Bytes(16, 0x5A));
    EXPECT_EQ(sixteen.size(), 24u);
    EXPECT_EQ(sixteen.substr(22), "==");

    const std::string thirtyTwo = Encode(Bytes(32, 0xA5));
    EXPECT_EQ(thirtyTwo.size(), 44u);
    EXPECT_EQ(thirtyTwo.substr(42), "U=");
}

TEST(Base64EncodeTest, TextIsZeroTerminatedWithoutLineBreaks)
{
    CBase64Coder coder;
    // 300 bytes are 100 groups, so 400 characters, with no line breaks inserted and a zero byte
    // right after them.
    coder.EncodeBytes(Bytes(300, 0x41).data(), 300);
    ASSERT_EQ(coder.GetTextLength(), 400u);
    EXPECT_EQ(std::string(coder.GetText()).size(), 400u);
    EXPECT_EQ(std::string(coder.GetText()).find_first_of("\r\n"), std::string::npos);
}

TEST(Base64EncodeTest, EncodeTextUsesTheCharactersWithoutTerminator)
{
    CBase64Coder coder;
    coder.EncodeText("abc");
    EXPECT_STREQ(coder.GetText(), "YWJj");
    // The byte count is the three characters of "abc", without their terminator; a null text then
    // changes nothing.
    EXPECT_EQ(coder.GetByteCount(), 3u);

    coder.EncodeText(nullptr);
    EXPECT_STREQ(coder.GetText(), "YWJj");
}

TEST(Base64EncodeTest, ReusedCoderLeavesNothingOfTheLongerResult)
{
    CBase64Coder coder;
    // A shorter result after a longer one must leave nothing of the old tail: the text length and
    // the terminator both come from the new call.
    coder.EncodeText("a much longer text than the next one");
    coder.EncodeText("ab");
    EXPECT_STREQ(coder.GetText(), "YWI=");
    EXPECT_EQ(coder.GetTextLength(), 4u);

    coder.DecodeText("YWJjZGVmZ2hpamts");
    coder.DecodeText("YQ==");
    // "YQ==" counts three bytes, 'a' and two zero bytes, so reading the bytes as a C string stops
    // after 'a'.
    EXPECT_EQ(coder.GetByteCount(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(coder.GetBytes()), "a");
}

TEST(Base64DecodeTest, LenientRulesForStoredTexts)
{
    struct Case
    {
        const char* description;
        std::string text;
        Bytes bytes;
    };
    // Each '=' closing a group counts a zero byte, and a short group keeps the bits of its
    // characters. An '=' in the first or second place of a group reads as 255, and a character
    // outside the alphabet reads as 254.
    const Case cases[] = {
        {"full group", "YWJj", {'a', 'b', 'c'}},
        {"one pad counts its byte", "YWI=", {'a', 'b', 0}},
        {"two pads count their bytes", "YQ==", {'a', 0, 0}},
        {"empty", "", {}},
        {"incomplete group counts its characters", "YWJ", {'a', 'b', 0x40}},
        {"single trailing character", "YWJjY", {'a', 'b', 'c', 0x60}},
        {"pad in a trailing group is zero", "YQ=", {'a', 0, 0}},
        {"pad first is 255", "=AAA", {0xFC, 0x00, 0x00}},
        {"pad second is 255", "A=AA", {0x03, 0xF0, 0x00}},
        {"characters outside the alphabet are 254", "!!!!", {0xFB, 0xEF, 0xBE}},
        {"high-bit characters decode like their ASCII form", "\xD9\xD7\xCA\xEA", {'a', 'b', 'c'}},
        {"high-bit pad", "YWI\xBD", {'a', 'b', 0}},
        {"groups after a pad go on", "YQ==YWJj", {'a', 0, 0, 'a', 'b', 'c'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.text), c.bytes) << c.description;
    }
}

TEST(Base64DecodeTest, WhiteSpaceControlCharactersAreDropped)
{
    const Bytes abc{'a', 'b', 'c'};
    // Space and the control characters 0x07 to 0x0D are dropped; 0x0E is kept and changes the
    // result.
    for (const char* text :
         {"Y WJj", "\tYWJj", "YW\r\nJj", "YWJj\v\f", "Y\aW\bJj ", "  Y W J j  "}) {
        EXPECT_EQ(Decode(text), abc) << testing::PrintToString(text);
    }
    EXPECT_NE(Decode("YW\x0EJj"), abc);
}

TEST(Base64DecodeTest, KeptCharactersAreTheText)
{
    CBase64Coder coder;
    // After decoding, the text holds only the kept characters, here without the line break.
    coder.DecodeText("YW\r\nJj");
    EXPECT_STREQ(coder.GetText(), "YWJj");
    EXPECT_EQ(coder.GetTextLength(), 4u);
}

TEST(Base64DecodeTest, DecodedBytesAreZeroTerminated)
{
    CBase64Coder coder;
    coder.DecodeText("YWJj");
    EXPECT_EQ(coder.GetBytes()[3], 0);
    // Decoding null leaves the previous three bytes in place.
    coder.DecodeText(nullptr);
    EXPECT_EQ(coder.GetByteCount(), 3u);
}

// The whole-group shortcut of the decoder must give what the rules give wherever a dropped,
// padding, foreign or high-bit character falls relative to the groups.
TEST(Base64DecodeTest, EveryCharacterAtEveryPlaceDecodesByTheRules)
{
    // 22 characters, not a multiple of 4, so the lengths 0 to 22 give whole groups and every size
    // of trailing partial group.
    const std::string base = "QUJDREVGR0hJSktMTU5PUA";
    const std::string odd[] = {" ", "\r\n", "\t", "=", "==", "!", "\xBD", "\xD9", "\x0E", "\x80"};
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= base.size(); ++length) {
        texts.push_back(base.substr(0, length));
        for (const std::string& character : odd) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text = base.substr(0, length);
                text.insert(at, character);
                texts.push_back(text);
            }
        }
    }
    for (const std::string& text : texts) {
        const Bytes expected = brennic::testing::ReferenceBase64Decode(text);
        EXPECT_EQ(Decode(text), expected) << testing::PrintToString(text);
        // The buffer has 3 bytes for each whole group of 4 characters plus 3 more. DecodeInto
        // returns the number of bytes it wrote, and the resize cuts off the 0xEE fill beyond them.
        Bytes direct(text.size() / 4 * 3 + 3, 0xEE);
        direct.resize(CBase64Coder::DecodeInto(text.data(), static_cast<std::uint32_t>(text.size()),
                                               direct.data()));
        EXPECT_EQ(direct, expected) << testing::PrintToString(text);
    }
}

TEST(Base64RoundTripTest, EveryLengthAndByteValueSurvives)
{
    // Lengths 0 to 70 cover every remainder modulo 3 many times, and i * 37 + length varies the
    // byte values.
    for (std::size_t length = 0; length <= 70; ++length) {
        Bytes input(length);
        for (std::size_t i = 0; i < length; ++i) {
            input[i] = static_cast<unsigned char>(i * 37 + length);
        }
        Bytes decoded = Decode(Encode(input));
        // The count includes the bytes that "=" stands for; they decode to zero.
        const std::size_t padded = (length + 2) / 3 * 3;
        // For length 4, padded is (4 + 2) / 3 * 3 = 6, and the last two decoded bytes are the
        // zeros of "==".
        ASSERT_EQ(decoded.size(), padded) << length;
        EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + length), input) << length;
        EXPECT_EQ(Bytes(decoded.begin() + length, decoded.end()), Bytes(padded - length, 0));
    }
}

} // namespace
