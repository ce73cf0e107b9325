#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quistor {

inline bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The code point that starts at text[index], advancing index past it. An unpaired
// surrogate comes back as itself, so callers decide how to treat it.
char32_t NextCodePoint(std::u16string_view text, std::size_t& index);

// Both directions refuse malformed input (an unpaired surrogate, a bad UTF-8 sequence)
// instead of guessing: they name files, where a replaced character means another file.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// Compares by lower-case code points under the UTF-8 locale's character mapping.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

} // namespace quistor
