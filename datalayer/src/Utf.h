#pragma once

// Text helpers shared by the data layer: UTF-16 in memory, UTF-8 in the wallet file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace brennic::detail {

// Number of UTF-16 code units before the terminator; 0 for null.
std::size_t Utf16Length(const char16_t* text);

// The text as a view without its terminator; an empty view for null.
std::u16string_view Utf16View(const char16_t* text);

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Same for a zero-terminated text; null gives an empty string.
std::string Utf16ToUtf8(const char16_t* text);

// UTF-8 to UTF-16. Every maximal invalid sequence (bad lead or continuation byte,
// overlong form, surrogate code point, value above U+10FFFF, cut-off sequence)
// becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// The same into out, whose earlier content goes and whose storage is reused.
void Utf8ToUtf16(std::string_view text, std::u16string& out);

// Converts the code units in place to one letter case with the C library's wide
// mapping under a UTF-8 locale. A character whose folded form would need another
// number of code units is left as it is, so lengths and positions never change.
void FoldCaseInPlace(char16_t* text, std::size_t length);

// The substring test of the wallet search, for one search text and many texts: false when
// either text is null or empty; with ignoreCase both are compared after FoldCaseInPlace, the
// search text folded once, each text folded into a buffer kept for the next. The searched
// texts are never changed. A copy that cannot be allocated makes the test fail.
class TextSearch
{
public:
    // searchText must outlive the search.
    TextSearch(const char16_t* searchText, bool ignoreCase);
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    bool FoundIn(const char16_t* text);

private:
    // Room for a folded text of length units; false when it cannot be allocated.
    bool reserve(std::size_t length);

    bool m_ignoreCase;
    // Folded when ignoring case; the searchText given otherwise.
    std::unique_ptr<char16_t[]> m_foldedSearch;
    std::u16string_view m_search;
    std::unique_ptr<char16_t[]> m_folded;
    std::size_t m_capacity = 0;
};

} // namespace brennic::detail
