#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <gsf/gsf.h>
#include <span>
#include <stdexcept>
#include <string>

// Thrown when a legacy archive ends inside a value or promises more than it holds.
class CArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the earlier generation's object archive: little-endian values and strings in the
// framework's string form, through a 4096-byte buffer. Every length is checked against the
// bytes that remain before anything is allocated.
class CArchiveReader
{
public:
    // The stream is not owned and must outlive the reader.
    explicit CArchiveReader(GsfInput* stream);

    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    float ReadFloat();

    // Either string form; the 8-bit form is read as Windows-1252.
    std::u16string ReadString();

    std::uint64_t Remaining() const;

    // Throws unless at least that many bytes remain.
    void Require(std::uint64_t bytes) const;

private:
    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    void ReadBytes(std::span<std::uint8_t> out);
    void Refill();

    GsfInput* m_stream;
    std::array<std::uint8_t, 4096> m_buffer{};
    std::size_t m_position = 0;
    std::size_t m_end = 0;
};
