/*
 * Applies the legacy string cipher to UTF-16 text. Process picks the steps by mode, CipherText
 * packs four units into two 32-bit words and runs XTEA on each block, and Substitute maps each
 * unit on its own. With both steps, encrypting substitutes first and ciphers second, and
 * decrypting undoes them in reverse order.
 */
#include "Encryption.h"

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr int kCycles = 32;
constexpr std::size_t kUnitsPerBlock = 4;

std::uint32_t Mix(std::uint32_t word)
{
    return ((word << 4) ^ (word >> 5)) + word;
}

} // namespace

std::u16string CEncryption::Process(std::u16string_view text, bool encrypt) const
{
    // Empty text stays empty in every mode, so no padded zero block is produced.
    if (text.empty()) {
        return std::u16string(text);
    }
    switch (m_mode) {
    case Xtea:
        return CipherText(text, encrypt);
    case SubstitutionAndXtea:
        return encrypt ? CipherText(Substitute(text, true), true)
                       : Substitute(CipherText(text, false), false);
    default:
        return std::u16string(text);
    }
}

std::u16string CEncryption::CipherText(std::u16string_view text, bool encrypt) const
{
    std::u16string out;
    // Encrypting rounds the text up to whole blocks: 5 units become 8.
    out.reserve(text.size() + kUnitsPerBlock);
    for (std::size_t i = 0; i < text.size(); i += kUnitsPerBlock) {
        std::array<std::uint32_t, kUnitsPerBlock> units{};
        for (std::size_t k = 0; k < kUnitsPerBlock && i + k < text.size(); ++k) {
            units[k] = text[i + k];
        }
        // Units 0 and 2 go in the low halves of the two words.
        std::uint32_t x = units[0] | (units[1] << 16);
        std::uint32_t y = units[2] | (units[3] << 16);
        CipherBlock(x, y, encrypt);
        for (const std::uint32_t word : {x, y}) {
            for (const auto unit : {char16_t(word & 0xFFFF), char16_t(word >> 16)}) {
                // Dropping zero units on decrypt strips the padding, along with any zero units the
                // plain text held.
                if (encrypt || unit != 0) {
                    out += unit;
                }
            }
        }
    }
    return out;
}

void CEncryption::CipherBlock(std::uint32_t& x, std::uint32_t& y, bool encrypt) const
{
    if (encrypt) {
        std::uint32_t sum = 0;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            x += Mix(y) ^ (sum + m_key[sum & 3]);
            sum += kDelta;
            y += Mix(x) ^ (sum + m_key[(sum >> 11) & 3]);
        }
    } else {
        // Starts from the sum the last encryption round reached, wrapping modulo 2^32, and runs
        // the rounds backward.
        std::uint32_t sum = kDelta * kCycles;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            y -= Mix(x) ^ (sum + m_key[(sum >> 11) & 3]);
            sum -= kDelta;
            x -= Mix(y) ^ (sum + m_key[sum & 3]);
        }
    }
}

std::u16string CEncryption::Substitute(std::u16string_view text, bool encrypt) const
{
    const auto [subtrahend, xorMask, addend] = m_substitution;
    std::u16string out(text);
    for (char16_t& unit : out) {
        // The char16_t casts keep every step modulo 65536, so decrypting inverts exactly. With
        // constants 1, 2, 3, unit 10 becomes (9 ^ 2) + 3 = 14, and 14 gives back (11 ^ 2) + 1 =
        // 10.
        unit = encrypt ? char16_t(char16_t(char16_t(unit - subtrahend) ^ xorMask) + addend)
                       : char16_t(char16_t(char16_t(unit - addend) ^ xorMask) + subtrahend);
    }
    return out;
}
