#pragma once

// Base64 coder for the wallet's encrypted value texts and password verifier.
//
// Encoding is standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
// Decoding is lenient and never fails, because stored wallets are read through it:
// - character codes 7 to 13 and 32 are dropped;
// - characters outside the alphabet take part with the value 254;
// - "=" counts as 0 in the third and fourth place of a group, as 255 in the first two;
// - every group of 4 kept characters yields 3 bytes, so the byte count includes the
//   bytes that "=" stands for;
// - 1 to 3 trailing characters yield 3 bytes but add only their own number to the count.
// A character with its high bit set decodes like the same character without it.
// Results stay valid until the next operation; both buffers are zero-terminated.
// Memory exhaustion raises std::bad_alloc.

#include <cstdint>
#include <memory>

class CBase64Coder
{
public:
    CBase64Coder();
    ~CBase64Coder();

    CBase64Coder(const CBase64Coder&) = delete;
    CBase64Coder& operator=(const CBase64Coder&) = delete;

    // Encodes the characters of a zero-terminated text; null does nothing.
    void EncodeText(const char* text);
    void EncodeBytes(const unsigned char* bytes, std::uint32_t count);
    // Decodes a zero-terminated text; null does nothing.
    void DecodeText(const char* text);
    void DecodeBytes(const char* characters, std::uint32_t count);

    // Decodes count characters by the rules above straight into bytes, which must have
    // room for count / 4 * 3 + 3 bytes, and returns the byte count; nothing is kept.
    static std::uint32_t DecodeInto(const char* characters, std::uint32_t count,
                                    unsigned char* bytes);

    // The decoded bytes (or the input of the last encoding); null before any operation.
    const unsigned char* GetBytes() const { return m_bytes.get(); }
    // The encoded text (or the kept input characters of the last decoding).
    const char* GetText() const { return m_text.get(); }
    std::uint32_t GetByteCount() const { return m_byteCount; }
    std::uint32_t GetTextLength() const { return m_textLength; }

private:
    void ReserveText(std::uint64_t size);
    void ReserveBytes(std::uint64_t size);
    void LoadText(const char* characters, std::uint32_t count);
    void LoadBytes(const unsigned char* bytes, std::uint32_t count);
    void EncodeGroup(const unsigned char* group, std::uint32_t count, std::uint32_t position);

    std::unique_ptr<unsigned char[]> m_bytes;
    std::unique_ptr<char[]> m_text;
    std::uint32_t m_byteCapacity = 0;
    std::uint32_t m_textCapacity = 0;
    std::uint32_t m_byteCount = 0;
    std::uint32_t m_textLength = 0;
};
