#include "Base64Coder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <openssl/crypto.h>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kDropped = 253;
constexpr std::uint8_t kNotInAlphabet = 254;
constexpr std::uint8_t kPadValue = 255;
constexpr std::uint32_t kBufferGranularity = 4096;

constexpr bool IsSkippedChar(char character)
{
    const auto code = static_cast<unsigned char>(character);
    return (code >= 7 && code <= 13) || code == 32;
}

// Every character maps to its alphabet index, "=" to kPadValue, a dropped character to
// kDropped and anything else to kNotInAlphabet; a character with its high bit set maps
// like the same one without it (only the dropped ones have no high-bit twin).
constexpr std::array<std::uint8_t, 256> MakeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (std::uint8_t index = 0; index < 64; ++index) {
        const auto character = static_cast<unsigned char>(kAlphabet[index]);
        table[character] = index;
        table[character + 128] = index;
    }
    table['='] = kPadValue;
    table['=' + 128] = kPadValue;
    for (int code = 0; code < 128; ++code) {
        if (IsSkippedChar(static_cast<char>(code))) {
            table[code] = kDropped;
        }
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = MakeDecodeTable();

// Marks a character that is not in the alphabet in the tables below.
constexpr std::uint32_t kNotPlaced = 1U << 31;

// For each place of a group, every alphabet character's six bits shifted to that place in
// the group's 24 bits, so that a group is joined by or-ing four lookups.
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakePlacedTables()
{
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (int place = 0; place < 4; ++place) {
        for (int character = 0; character < 256; ++character) {
            const std::uint8_t value = kDecodeTable[static_cast<std::size_t>(character)];
            tables[place][character] =
                value < 64 ? std::uint32_t(value) << (18 - 6 * place) : kNotPlaced;
        }
    }
    return tables;
}

constexpr std::array<std::array<std::uint32_t, 256>, 4> kPlacedTables = MakePlacedTables();

void SplitGroup(const unsigned char bytes[3], std::uint8_t values[4])
{
    values[0] = bytes[0] >> 2;
    values[1] = ((bytes[0] << 4) & 63) | (bytes[1] >> 4);
    values[2] = ((bytes[1] << 2) & 63) | (bytes[2] >> 6);
    values[3] = bytes[2] & 63;
}

void JoinGroup(const std::uint8_t values[4], unsigned char bytes[3])
{
    bytes[0] = static_cast<unsigned char>((values[0] << 2) | ((values[1] >> 4) & 3));
    bytes[1] = static_cast<unsigned char>((values[1] << 4) | ((values[2] >> 2) & 15));
    bytes[2] = static_cast<unsigned char>((values[2] << 6) | (values[3] & 63));
}

// A whole group of four kept characters: "=" stands for zero bits only in its last two
// places.
void JoinKeptGroup(std::uint8_t values[4], unsigned char bytes[3])
{
    for (int i = 2; i < 4; ++i) {
        if (values[i] == kPadValue) {
            values[i] = 0;
        }
    }
    JoinGroup(values, bytes);
}

// Makes buffer hold at least size + 1 zero bytes, so that its content stays
// zero-terminated; a buffer that is large enough is reused.
template <typename Byte>
void Reserve(std::unique_ptr<Byte[]>& buffer, std::uint32_t& capacity, std::uint64_t size)
{
    if (capacity <= size) {
        const std::uint64_t newCapacity = (size / kBufferGranularity + 1) * kBufferGranularity;
        if (newCapacity > std::numeric_limits<std::uint32_t>::max()) {
            throw std::bad_alloc();
        }
        // The buffers hold secrets (a password digest, encrypted values): wiped before release.
        if (buffer) {
            OPENSSL_cleanse(buffer.get(), capacity);
        }
        buffer.reset();
        buffer.reset(new Byte[newCapacity]);
        capacity = static_cast<std::uint32_t>(newCapacity);
    }
    // Zeroed as far as an operation on size bytes writes and its terminator: what lies
    // beyond is never read.
    std::fill_n(buffer.get(), std::min<std::uint64_t>(capacity, size + 4), Byte(0));
}

} // namespace

CBase64Coder::CBase64Coder() = default;
CBase64Coder::~CBase64Coder()
{
    if (m_bytes) {
        OPENSSL_cleanse(m_bytes.get(), m_byteCapacity);
    }
    if (m_text) {
        OPENSSL_cleanse(m_text.get(), m_textCapacity);
    }
}

void CBase64Coder::EncodeText(const char* text)
{
    if (text) {
        EncodeBytes(reinterpret_cast<const unsigned char*>(text),
                    static_cast<std::uint32_t>(std::strlen(text)));
    }
}

void CBase64Coder::EncodeBytes(const unsigned char* bytes, std::uint32_t count)
{
    LoadBytes(bytes, count);
    ReserveText(2 * std::uint64_t(count));
    const std::uint32_t fullGroups = count / 3;
    for (std::uint32_t group = 0; group < fullGroups; ++group) {
        EncodeGroup(m_bytes.get() + 3 * group, 3, m_textLength);
        m_textLength += 4;
    }
    if (const std::uint32_t remaining = count % 3; remaining != 0) {
        EncodeGroup(m_bytes.get() + 3 * fullGroups, remaining, m_textLength);
        m_textLength += 4;
    }
}

void CBase64Coder::DecodeText(const char* text)
{
    if (text) {
        DecodeBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
    }
}

void CBase64Coder::DecodeBytes(const char* characters, std::uint32_t count)
{
    LoadText(characters, count);
    ReserveBytes(count);
    m_byteCount = DecodeInto(m_text.get(), m_textLength, m_bytes.get());
}

std::uint32_t CBase64Coder::DecodeInto(const char* characters, std::uint32_t count,
                                       unsigned char* bytes)
{
    const auto* text = reinterpret_cast<const unsigned char*>(characters);
    std::uint32_t byteCount = 0;
    std::uint32_t position = 0;
    std::uint8_t values[4];
    // Groups of four characters with none to drop, as stored value texts are, go whole;
    // those of alphabet characters alone take the shortest way.
    for (; position + 4 <= count; position += 4) {
        const unsigned char* group = text + position;
        const std::uint32_t bits = kPlacedTables[0][group[0]] | kPlacedTables[1][group[1]] |
                                   kPlacedTables[2][group[2]] | kPlacedTables[3][group[3]];
        unsigned char* joined = bytes + byteCount;
        byteCount += 3;
        if ((bits & kNotPlaced) == 0) {
            joined[0] = static_cast<unsigned char>(bits >> 16);
            joined[1] = static_cast<unsigned char>(bits >> 8);
            joined[2] = static_cast<unsigned char>(bits);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            values[i] = kDecodeTable[group[i]];
        }
        // A dropped character shifts the groups: from there the kept ones are grouped
        // one by one.
        if (std::find(values, values + 4, kDropped) != values + 4) {
            byteCount -= 3;
            break;
        }
        JoinKeptGroup(values, joined);
    }
    std::uint32_t kept = 0;
    for (; position < count; ++position) {
        const std::uint8_t value = kDecodeTable[text[position]];
        if (value == kDropped) {
            continue;
        }
        values[kept++] = value;
        if (kept == 4) {
            JoinKeptGroup(values, bytes + byteCount);
            byteCount += 3;
            kept = 0;
        }
    }
    if (kept != 0) {
        for (std::uint32_t i = 0; i < 4; ++i) {
            values[i] = i < kept && values[i] != kPadValue ? values[i] : 0;
        }
        JoinGroup(values, bytes + byteCount);
        byteCount += kept;
    }
    return byteCount;
}

void CBase64Coder::ReserveText(std::uint64_t size)
{
    Reserve(m_text, m_textCapacity, size);
    m_textLength = 0;
}

void CBase64Coder::ReserveBytes(std::uint64_t size)
{
    Reserve(m_bytes, m_byteCapacity, size);
    m_byteCount = 0;
}

void CBase64Coder::LoadText(const char* characters, std::uint32_t count)
{
    ReserveText(count);
    char* text = m_text.get();
    std::uint32_t length = 0;
    // Every character is stored and only a kept one advances, so the loop does not branch.
    for (std::uint32_t i = 0; i < count; ++i) {
        const char character = characters[i];
        text[length] = character;
        length += IsSkippedChar(character) ? 0 : 1;
    }
    // A skipped last character may stand where the terminator belongs.
    text[length] = '\0';
    m_textLength = length;
}

void CBase64Coder::LoadBytes(const unsigned char* bytes, std::uint32_t count)
{
    ReserveBytes(count);
    std::copy_n(bytes, count, m_bytes.get());
    m_byteCount = count;
}

void CBase64Coder::EncodeGroup(const unsigned char* group, std::uint32_t count,
                               std::uint32_t position)
{
    unsigned char bytes[3] = {};
    std::copy_n(group, count, bytes);
    std::uint8_t values[4];
    SplitGroup(bytes, values);
    for (int i = 0; i < 4; ++i) {
        m_text[position + i] = kAlphabet[values[i]];
    }
    // One remaining byte leaves two padding characters, two bytes leave one.
    for (std::uint32_t i = count + 1; i < 4; ++i) {
        m_text[position + i] = '=';
    }
}
