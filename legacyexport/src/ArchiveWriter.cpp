/*
 * Appends values little-endian to a growing byte vector, with each writer returning the object so
 * calls chain. WriteString always emits the Unicode string form that CArchiveReader::ReadString
 * decodes.
 */
#include "ArchiveWriter.h"

#include <bit>

CArchiveWriter& CArchiveWriter::WriteByte(std::uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

CArchiveWriter& CArchiveWriter::WriteUInt16(std::uint16_t value)
{
    return WriteByte(value & 0xFF).WriteByte(value >> 8);
}

CArchiveWriter& CArchiveWriter::WriteInt32(std::int32_t value)
{
    return WriteUInt32(static_cast<std::uint32_t>(value));
}

CArchiveWriter& CArchiveWriter::WriteUInt32(std::uint32_t value)
{
    return WriteUInt16(value & 0xFFFF).WriteUInt16(value >> 16);
}

CArchiveWriter& CArchiveWriter::WriteFloat(float value)
{
    return WriteUInt32(std::bit_cast<std::uint32_t>(value));
}

CArchiveWriter& CArchiveWriter::WriteString(std::u16string_view text)
{
    WriteByte(0xFF).WriteUInt16(0xFFFE);
    // The limits keep a length from equalling its escape value. 255 units need the 16-bit form,
    // 0xFFFF units need the 32-bit form, and 300 units are written as FF 2C 01.
    if (text.size() < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(text.size()));
    } else if (text.size() < 0xFFFE) {
        WriteByte(0xFF).WriteUInt16(static_cast<std::uint16_t>(text.size()));
    } else {
        WriteByte(0xFF).WriteUInt16(0xFFFF).WriteUInt32(static_cast<std::uint32_t>(text.size()));
    }
    for (const char16_t unit : text) {
        WriteUInt16(unit);
    }
    return *this;
}
