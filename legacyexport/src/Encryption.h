#pragma once

#include "QuistorSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The legacy string cipher: nothing, XTEA over UTF-16 text, or a unit substitution combined
// with XTEA, chosen by the mode. It has no integrity check: a wrong key or mode gives
// unreadable text, never an error.
class CEncryption
{
public:
    enum Mode : std::int32_t
    {
        None = 0,
        Xtea = 1,
        SubstitutionAndXtea = 2
    };

    using Key = std::array<std::uint32_t, 4>;

    // Any mode other than 1 and 2 leaves texts unchanged.
    void SetMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t GetMode() const { return m_mode; }
    void SetKey(const Key& key) { m_key = key; }
    void SetSubstitution(const quistor::SubstitutionConstants& constants)
    {
        m_substitution = constants;
    }

    std::u16string Process(std::u16string_view text, bool encrypt) const;

    // XTEA in electronic code book over blocks of four units; encrypting zero-pads the last
    // block, decrypting drops every zero unit.
    std::u16string CipherText(std::u16string_view text, bool encrypt) const;

    // One 64-bit XTEA block in place; x is the half updated first when encrypting.
    void CipherBlock(std::uint32_t& x, std::uint32_t& y, bool encrypt) const;

    std::u16string Substitute(std::u16string_view text, bool encrypt) const;

private:
    std::int32_t m_mode = Xtea;
    Key m_key{};
    quistor::SubstitutionConstants m_substitution;
};
