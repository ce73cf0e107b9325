/*
 * Reads the legacy archive through a buffer refilled from the stream. Every typed reader ends in
 * ReadBytes, which calls Refill whenever the buffer runs out, and Refill throws once the stream is
 * empty. ReadString decodes the length prefix and checks the claimed byte count against Remaining
 * before allocating. It then converts either UTF-16 units or Windows-1252 bytes.
 */
#include "ArchiveReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint8_t kByteEscape = 0xFF;
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;
constexpr std::uint16_t kWordEscape = 0xFFFF;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes map to the
// control characters of the same number, as the Windows conversion does.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromWindows1252(std::uint8_t byte)
{
    // Bytes outside 0x80-0x9F keep their own code point: 0xE9 becomes U+00E9.
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t(byte);
}

} // namespace

CArchiveReader::CArchiveReader(GsfInput* stream) : m_stream(stream) {}

std::int32_t CArchiveReader::ReadInt32()
{
    return static_cast<std::int32_t>(ReadUInt32());
}

std::uint32_t CArchiveReader::ReadUInt32()
{
    std::array<std::uint8_t, 4> bytes{};
    ReadBytes(bytes);
    // The top byte is widened first, because shifting an int holding 0x80 or more left by 24 would
    // overflow.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t(bytes[3]) << 24);
}

float CArchiveReader::ReadFloat()
{
    return std::bit_cast<float>(ReadUInt32());
}

std::u16string CArchiveReader::ReadString()
{
    bool unicode = false;
    // Length forms: 05 means five 8-bit bytes, and FF 00 01 means 256 bytes. FF FE FF followed by
    // one length byte, or by FF and a word, starts the UTF-16 form. A word of FFFF in either form
    // is followed by a 32-bit length.
    std::uint32_t length = ReadByte();
    if (length == kByteEscape) {
        std::uint16_t word = ReadUInt16();
        if (word == kUnicodeMarker) {
            unicode = true;
            length = ReadByte();
            word = length == kByteEscape ? ReadUInt16() : std::uint16_t(length);
        }
        length = word == kWordEscape ? ReadUInt32() : word;
    }

    // Computed in 64 bits, so doubling a large 32-bit UTF-16 length cannot wrap to a small count.
    const std::uint64_t byteCount = unicode ? std::uint64_t(length) * 2 : length;
    // Checked before the vector is built, so a forged length throws instead of allocating a huge
    // buffer.
    Require(byteCount);
    std::vector<std::uint8_t> bytes(byteCount);
    ReadBytes(bytes);

    std::u16string text(length, u'\0');
    for (std::uint32_t i = 0; i < length; ++i) {
        text[i] =
            unicode ? char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)) : FromWindows1252(bytes[i]);
    }
    return text;
}

std::uint64_t CArchiveReader::Remaining() const
{
    // Unread buffered bytes plus what the stream still holds.
    return (m_end - m_position) + static_cast<std::uint64_t>(gsf_input_remaining(m_stream));
}

void CArchiveReader::Require(std::uint64_t bytes) const
{
    if (bytes > Remaining()) {
        throw CArchiveError("legacy archive is shorter than it claims");
    }
}

std::uint8_t CArchiveReader::ReadByte()
{
    std::array<std::uint8_t, 1> byte{};
    ReadBytes(byte);
    return byte[0];
}

std::uint16_t CArchiveReader::ReadUInt16()
{
    std::array<std::uint8_t, 2> bytes{};
    ReadBytes(bytes);
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

void CArchiveReader::ReadBytes(std::span<std::uint8_t> out)
{
    while (!out.empty()) {
        if (m_position == m_end) {
            Refill();
        }
        // Copies at most what is buffered, so a value that spans a refill is assembled in parts.
        const std::size_t count = std::min(out.size(), m_end - m_position);
        std::memcpy(out.data(), m_buffer.data() + m_position, count);
        m_position += count;
        out = out.subspan(count);
    }
}

void CArchiveReader::Refill()
{
    const auto available = static_cast<std::uint64_t>(gsf_input_remaining(m_stream));
    const std::size_t count = std::min<std::uint64_t>(available, m_buffer.size());
    // An empty stream and a failed read both throw, which ends any value read past the end.
    if (count == 0 || gsf_input_read(m_stream, count, m_buffer.data()) == nullptr) {
        throw CArchiveError("legacy archive ends inside a value");
    }
    m_position = 0;
    m_end = count;
}
