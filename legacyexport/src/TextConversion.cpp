/*
 * Converts text between UTF-16 and UTF-8 and compares UTF-16 texts without regard to case, one
 * code point at a time. UTF-8 decoding is strict: any malformed, overlong, surrogate or
 * out-of-range sequence fails the whole conversion. NextCodePoint returns an unpaired UTF-16
 * surrogate unchanged and leaves its callers to reject or compare it.
 */
#include "TextConversion.h"

#include "platform/Utf8.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace quistor {
namespace {

bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // For U+1F600, c becomes 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
        // 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// One UTF-8 sequence starting at text[index]; nullopt for anything but the shortest form of a
// scalar value.
std::optional<char32_t> NextUtf8CodePoint(std::string_view text, std::size_t& index)
{
    // The caller must keep index inside text; index moves past the lead byte even when the result
    // is nullopt.
    const auto lead = static_cast<unsigned char>(text[index++]);
    if (lead < 0x80) {
        return lead;
    }
    std::size_t continuation = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        c = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2;
        c = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3;
        c = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A stray continuation byte (0x80 to 0xBF), or a lead byte of 0xF8 or above, starts no
        // sequence.
        return std::nullopt;
    }
    for (; continuation > 0; --continuation) {
        if (index >= text.size()) {
            return std::nullopt;
        }
        const auto next = static_cast<unsigned char>(text[index++]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // smallest rejects overlong forms such as C0 80 for U+0000; the upper bound rejects F4 90 80
    // 80 (0x110000) and everything above it.
    if (c < smallest || c > 0x10FFFF || IsSurrogate(c)) {
        return std::nullopt;
    }
    return c;
}

class Utf8Locale
{
public:
    // newlocale returns a null locale when C.UTF-8 is unavailable, and ToLower checks for that.
    Utf8Locale() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {}
    ~Utf8Locale()
    {
        if (m_locale != locale_t{}) {
            freelocale(m_locale);
        }
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

    char32_t ToLower(char32_t c) const
    {
        if (m_locale == locale_t{}) {
            // Without the locale, only ASCII letters are lowered.
            return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
        }
        // Lowering maps one code point to one, so case foldings that change length are not
        // applied.
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), m_locale));
    }

private:
    locale_t m_locale;
};

} // namespace

char32_t NextCodePoint(std::u16string_view text, std::size_t& index)
{
    // The caller must keep index below text.size().
    const char32_t unit = text[index++];
    if (IsHighSurrogate(unit) && index < text.size() && IsLowSurrogate(text[index])) {
        // For the units D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((unit - 0xD800) << 10) + (text[index++] - 0xDC00);
    }
    return unit;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // The reservation is only a starting size, since a non-ASCII code point takes two to four
    // bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        // An unpaired surrogate from NextCodePoint has no UTF-8 form, so the whole conversion
        // fails.
        if (IsSurrogate(c)) {
            return std::nullopt;
        }
        platform::AppendUtf8(out, c);
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit, so this reservation is never exceeded.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = NextUtf8CodePoint(text, i);
        if (!c) {
            return std::nullopt;
        }
        AppendUtf16(out, *c);
    }
    return out;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // Built once on the first call; C++ guarantees thread-safe initialisation of a local static.
    static const Utf8Locale locale;
    std::size_t i = 0;
    std::size_t j = 0;
    // The two indexes advance separately because a surrogate pair takes two units in one text.
    while (i < a.size() && j < b.size()) {
        if (locale.ToLower(NextCodePoint(a, i)) != locale.ToLower(NextCodePoint(b, j))) {
            return false;
        }
    }
    // Texts that match as far as the shorter one goes but differ in length are unequal.
    return i == a.size() && j == b.size();
}

} // namespace quistor
