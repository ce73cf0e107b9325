#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Writes the earlier generation's object archive, the storing direction of CArchiveReader:
// little-endian values and every string in the framework's Unicode form. Nothing in the
// exporter stores a wallet; the direction exists so that the format is whole.
class CArchiveWriter
{
public:
    CArchiveWriter& WriteByte(std::uint8_t value);
    CArchiveWriter& WriteUInt16(std::uint16_t value);
    CArchiveWriter& WriteInt32(std::int32_t value);
    CArchiveWriter& WriteUInt32(std::uint32_t value);
    CArchiveWriter& WriteFloat(float value);
    // 0xFF, the marker FE FF, the length in its shortest form (one byte below 255, then 0xFF
    // and 16 bits below 0xFFFE, else 0xFF, 0xFFFF and 32 bits), then the code units.
    CArchiveWriter& WriteString(std::u16string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};
