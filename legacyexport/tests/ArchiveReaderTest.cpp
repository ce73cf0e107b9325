/*
 * Checks that CArchiveReader decodes length-prefixed strings and little-endian numbers from a
 * libgsf memory input, and that CArchiveWriter writes strings the reader reads back. Each string
 * form is tested twice. Read whole, it must use up every byte. Cut at every shorter length, it
 * must throw CArchiveError. Further tests cover the length prefixes where they change size,
 * lengths larger than the stream, a run of values read in order, and the writer's choice of the
 * shortest prefix.
 */
#include "ArchiveReader.h"

#include "LegacyWalletWriter.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using quistor::testing::MemoryInput;
using quistor::testing::WriteAnsiString;

// Appends count copies of unit to head, so a two-byte unit such as {'z', 0} adds one UTF-16
// little-endian unit per copy. Concat({0xFF, 0xFF, 0x00}, 255, {'x'}) gives 3 + 255 = 258 bytes.
Bytes Concat(Bytes head, std::size_t count, std::initializer_list<std::uint8_t> unit)
{
    for (std::size_t i = 0; i < count; ++i) {
        head.insert(head.end(), unit);
    }
    return head;
}

struct StringForm
{
    const char* name;
    Bytes bytes;
    std::u16string expected;
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const StringForm& form, std::ostream* out)
{
    *out << form.name;
}

class ArchiveStringForm : public testing::TestWithParam<StringForm>
{
};

TEST_P(ArchiveStringForm, ReadsTheWholeString)
{
    const StringForm& form = GetParam();
    const auto input = MemoryInput(form.bytes);
    CArchiveReader archive(input.get());
    EXPECT_EQ(archive.ReadString(), form.expected);
    EXPECT_EQ(archive.Remaining(), 0u);
}

// Every proper prefix has to be refused rather than read as a shorter string, from zero bytes up
// to one byte short of the whole.
TEST_P(ArchiveStringForm, FailsWhenCutAtAnyByte)
{
    const StringForm& form = GetParam();
    for (std::size_t size = 0; size < form.bytes.size(); ++size) {
        const auto input = MemoryInput({form.bytes.data(), size});
        CArchiveReader archive(input.get());
        EXPECT_THROW(archive.ReadString(), CArchiveError) << "cut after " << size << " bytes";
    }
}

// The cases show the reader's prefix rules. A length byte of 0xFF escapes to a 16-bit
// little-endian length, and a 16-bit 0xFFFF escapes to 32 bits. FF FE FF starts a Unicode string
// whose length counts UTF-16 units. After the escape, FE FF reads as the length 0xFFFE, not as a
// second marker. Eight-bit text maps through Windows-1252, which leaves 0x81 unmapped, so it
// becomes U+0081.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArchiveStringForm,
    testing::Values(
        StringForm{"EightBitEmpty", {0x00}, u""},
        StringForm{"EightBitByteLength", {0x03, 'a', 'b', 'c'}, u"abc"},
        StringForm{
            "EightBitWindows1252", {0x04, 0x80, 0xE9, 0x81, 0x9F}, u"\u20AC\u00E9\u0081\u0178"},
        StringForm{"EightBitWordLength", Concat({0xFF, 0xFF, 0x00}, 255, {'x'}),
                   std::u16string(255, u'x')},
        StringForm{"EightBitDoubleWordLength",
                   Concat({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, 65536, {'y'}),
                   std::u16string(65536, u'y')},
        StringForm{"UnicodeEmpty", {0xFF, 0xFE, 0xFF, 0x00}, u""},
        StringForm{
            "UnicodeByteLength", {0xFF, 0xFE, 0xFF, 0x02, 'h', 0x00, 0x04, 0x22}, u"h\u2204"},
        StringForm{"UnicodeKeepsPairsAndZeroUnits",
                   {0xFF, 0xFE, 0xFF, 0x03, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00},
                   std::u16string(u"\U0001F600") + u'\0'},
        StringForm{"UnicodeWordLength", Concat({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}, 255, {'z', 0}),
                   std::u16string(255, u'z')},
        StringForm{"UnicodeWordLengthOfTheMarkerValue",
                   Concat({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, 0xFFFE, {'m', 0}),
                   std::u16string(0xFFFE, u'm')},
        StringForm{"UnicodeDoubleWordLength",
                   Concat({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, 0x10000,
                          {0xAC, 0x20}),
                   std::u16string(0x10000, u'\u20AC')}),
    [](const testing::TestParamInfo<StringForm>& test) { return test.param.name; });

TEST(CArchiveReader, ReadsTheStoringFormAtItsLengthBoundaries)
{
    // Lengths on each side of the points where the writer's prefix grows, so each prefix size is
    // written and read back.
    for (const std::size_t length : {0u, 254u, 255u, 0xFFFDu, 0xFFFEu, 0x10000u}) {
        const std::u16string text(length, u'q');
        CArchiveWriter builder;
        builder.WriteString(text);
        const auto input = MemoryInput(builder.Bytes());
        CArchiveReader archive(input.get());
        EXPECT_EQ(archive.ReadString(), text) << length;
        EXPECT_EQ(archive.Remaining(), 0u);
    }
}

TEST(CArchiveReader, RefusesLengthsBeyondTheStreamWithoutAllocating)
{
    // Each claimed length is far beyond the bytes that follow: 0xFFFFFFFF eight-bit characters,
    // 0x80000000 units and 0xFFFFFFFF units. Only CArchiveError passes, so a bad_alloc from sizing
    // the string first would fail the test.
    const Bytes claims[] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 'a', 0},
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const Bytes& claim : claims) {
        const auto input = MemoryInput(claim);
        CArchiveReader archive(input.get());
        EXPECT_THROW(archive.ReadString(), CArchiveError);
    }
}

TEST(CArchiveReader, ReadsLittleEndianNumbers)
{
    CArchiveWriter builder;
    builder.WriteInt32(-2).WriteUInt32(0x00C08040).WriteFloat(1.0f).WriteInt32(0x12345678);
    const auto input = MemoryInput(builder.Bytes());
    CArchiveReader archive(input.get());
    // Four 4-byte values make 16 bytes. After three reads 4 bytes remain, and the fifth read finds
    // the stream empty.
    EXPECT_EQ(archive.Remaining(), 16u);
    EXPECT_EQ(archive.ReadInt32(), -2);
    EXPECT_EQ(archive.ReadUInt32(), 0x00C08040u);
    EXPECT_EQ(archive.ReadFloat(), 1.0f);
    EXPECT_EQ(archive.Remaining(), 4u);
    EXPECT_EQ(archive.ReadInt32(), 0x12345678);
    EXPECT_THROW(archive.ReadInt32(), CArchiveError);
}

TEST(CArchiveReader, ReadsValuesAcrossItsBufferBoundary)
{
    CArchiveWriter builder;
    // 1023 int32s fill bytes 0 to 4091. The empty string's length byte then lands at 4092 and the
    // -7 occupies 4093 to 4096, off the four-byte spacing the earlier values kept.
    for (int i = 0; i < 1023; ++i) {
        builder.WriteInt32(i);
    }
    WriteAnsiString(builder.WriteByte(0x00).WriteInt32(-7), "boundary");
    const auto input = MemoryInput(builder.Bytes());
    CArchiveReader archive(input.get());
    for (int i = 0; i < 1023; ++i) {
        ASSERT_EQ(archive.ReadInt32(), i);
    }
    EXPECT_EQ(archive.ReadString(), u"");
    EXPECT_EQ(archive.ReadInt32(), -7);
    EXPECT_EQ(archive.ReadString(), u"boundary");
}

} // namespace

namespace {

// The storing direction writes every length in its shortest Unicode form, and reads back.
TEST(ArchiveWriter, WritesEachStringLengthInItsShortestFormAndReadsBack)
{
    // 254 still fits the length byte and 255 needs the 16-bit escape. 0xFFFE, which the 16-bit
    // form could hold, is written with the 32-bit escape, though the reader also accepts it in 16
    // bits.
    const struct
    {
        std::size_t length;
        Bytes head;
    } cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::u16string text(c.length, u'\u00e9');
        CArchiveWriter writer;
        writer.WriteInt32(-2).WriteString(text).WriteFloat(1.5f);
        const Bytes& bytes = writer.Bytes();
        // The int32 and the float take 4 bytes each and every unit takes 2, so for 255 units the
        // total is 4 + 6 + 510 + 4 = 524.
        ASSERT_EQ(bytes.size(), 4 + c.head.size() + 2 * c.length + 4);
        EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 4 + c.head.size()), c.head);

        const auto input = MemoryInput(bytes);
        CArchiveReader reader(input.get());
        EXPECT_EQ(reader.ReadInt32(), -2);
        EXPECT_EQ(reader.ReadString(), text);
        EXPECT_EQ(reader.ReadFloat(), 1.5f);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

} // namespace
