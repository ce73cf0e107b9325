/*
 * Converts text between UTF-16 in memory and UTF-8, folds letter case in place without changing
 * lengths, and runs the substring test of TextSearch. Both conversions copy runs of ASCII quickly
 * and pass every other character through AppendUtf8 or a surrogate split, turning invalid input
 * into U+FFFD. Case folding goes through towupper_l under one locale made on first use, and an
 * ASCII table is built once from that same mapping. TextSearch folds its search text once when
 * constructed, then folds each searched text into a buffer that it grows and keeps for later
 * calls.
 */
#include "Utf.h"

#include "OwnedText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <new>
#include <wctype.h>

namespace brennic::detail {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::size_t kWordSize = sizeof(std::uint64_t);

// Whether the kWordSize bytes at bytes are all ASCII: no lead bit is set.
bool IsAsciiWord(const char* bytes)
{
    // Copying into a word allows bytes at any offset, with no unaligned or type-punned read.
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

char32_t JoinSurrogates(char16_t high, char16_t low)
{
    // Example: U+1F600 is stored as D83D DE00; (0xD83D - 0xD800) << 10 is 0xF400, 0xDE00 - 0xDC00
    // is 0x200, and 0x10000 + 0xF400 + 0x200 gives 0x1F600.
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    // Callers pass only BMP units, joined pairs up to U+10FFFF or U+FFFD, so four bytes always
    // suffice. Example: U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    // Only FoldCaseInPlace calls this, with a folded value from U+10000 to U+10FFFF, so both units
    // of the pair are always written.
    if (codePoint < 0x10000) {
        out += char16_t(codePoint);
    } else {
        codePoint -= 0x10000;
        out += char16_t(0xD800 + (codePoint >> 10));
        out += char16_t(0xDC00 + (codePoint & 0x3FF));
    }
}

// The range of the second byte of a UTF-8 sequence, which rules out overlong forms,
// surrogates and values above U+10FFFF (Unicode table 3-7).
struct LeadByte
{
    int continuationBytes;
    unsigned char secondMin;
    unsigned char secondMax;
    char32_t bits;
};

// Rejects continuation bytes, the overlong leads C0 and C1, and F5 to FF. bits keeps the payload
// of the lead, and each continuation byte then appends six bits. E0 demands a second byte of at
// least A0, which excludes overlong forms; ED caps it at 9F, which excludes surrogates; F4 caps it
// at 8F, which keeps values at or below U+10FFFF.
bool ClassifyLead(unsigned char lead, LeadByte& info)
{
    if (lead >= 0xC2 && lead <= 0xDF) {
        info = {1, 0x80, 0xBF, char32_t(lead & 0x1F)};
    } else if (lead == 0xE0) {
        info = {2, 0xA0, 0xBF, char32_t(lead & 0x0F)};
    } else if (lead == 0xED) {
        info = {2, 0x80, 0x9F, char32_t(lead & 0x0F)};
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        info = {2, 0x80, 0xBF, char32_t(lead & 0x0F)};
    } else if (lead == 0xF0) {
        info = {3, 0x90, 0xBF, char32_t(lead & 0x07)};
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        info = {3, 0x80, 0xBF, char32_t(lead & 0x07)};
    } else if (lead == 0xF4) {
        info = {3, 0x80, 0x8F, char32_t(lead & 0x07)};
    } else {
        return false;
    }
    return true;
}

locale_t Utf8CaseLocale()
{
    // The locale is made once, on first use, and is kept for the life of the program. Without a
    // C.UTF-8 locale it falls back to a copy of the global locale, whose wide case mapping may
    // differ.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return made ? made : duplocale(LC_GLOBAL_LOCALE);
    }();
    return locale;
}

char32_t FoldCodePoint(char32_t codePoint)
{
    return char32_t(towupper_l(wint_t(codePoint), Utf8CaseLocale()));
}

// The folded forms of the ASCII characters, by the same mapping, looked up without a call.
const std::array<char16_t, 0x80>& AsciiFolded()
{
    // Any unit whose mapping is a surrogate or lies outside the BMP keeps itself, the same rule
    // that FoldCaseInPlace applies to larger units.
    static const std::array<char16_t, 0x80> table = [] {
        std::array<char16_t, 0x80> folded{};
        for (char32_t unit = 0; unit < folded.size(); ++unit) {
            const char32_t mapped = FoldCodePoint(unit);
            folded[unit] =
                mapped < 0x10000 && !IsSurrogate(mapped) ? char16_t(mapped) : char16_t(unit);
        }
        return folded;
    }();
    return table;
}

} // namespace

std::size_t Utf16Length(const char16_t* text)
{
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

std::u16string_view Utf16View(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // Exactly enough for an all-ASCII text; other text grows the string as bytes are appended.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII, most of what a wallet holds, go over without a check a byte.
        std::size_t run = i;
        while (run < text.size() && text[run] < 0x80) {
            ++run;
        }
        if (run > i) {
            const std::size_t start = out.size();
            out.resize(start + (run - i));
            std::transform(text.begin() + static_cast<std::ptrdiff_t>(i),
                           text.begin() + static_cast<std::ptrdiff_t>(run),
                           out.begin() + static_cast<std::ptrdiff_t>(start),
                           [](char16_t unit) { return static_cast<char>(unit); });
            i = run;
            continue;
        }
        const char16_t unit = text[i];
        // A valid pair is consumed as one character: this ++i and the one below step over both
        // units.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, JoinSurrogates(unit, text[i + 1]));
            ++i;
        } else if (IsSurrogate(unit)) {
            AppendUtf8(out, kReplacementCharacter);
        } else {
            AppendUtf8(out, unit);
        }
        ++i;
    }
    return out;
}

std::string Utf16ToUtf8(const char16_t* text)
{
    return Utf16ToUtf8(Utf16View(text));
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    Utf8ToUtf16(text, out);
    return out;
}

void Utf8ToUtf16(std::string_view text, std::u16string& out)
{
    // Never more code units than bytes: the result is written in place and cut to length.
    out.resize(text.size());
    char16_t* const units = out.data();
    std::size_t length = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII, most of what a wallet holds, are widened eight bytes at a time.
        while (i + kWordSize <= text.size() && IsAsciiWord(text.data() + i)) {
#pragma GCC unroll 8
            for (std::size_t n = 0; n < kWordSize; ++n) {
                units[length + n] = char16_t(text[i + n]);
            }
            length += kWordSize;
            i += kWordSize;
        }
        // Takes the ASCII left after whole words, whether a tail shorter than a word or bytes
        // before a non-ASCII byte.
        while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) {
            units[length++] = char16_t(text[i++]);
        }
        if (i == text.size()) {
            break;
        }
        // A lead byte that ClassifyLead rejects consumes only itself and yields one U+FFFD.
        const auto lead = static_cast<unsigned char>(text[i++]);
        char32_t codePoint = kReplacementCharacter;
        LeadByte info;
        if (ClassifyLead(lead, info)) {
            codePoint = info.bits;
            for (int n = 0; n < info.continuationBytes; ++n) {
                const unsigned char min = n == 0 ? info.secondMin : 0x80;
                const unsigned char max = n == 0 ? info.secondMax : 0xBF;
                const auto next = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
                // A byte out of range is not consumed, so it starts the next sequence. Example: E2
                // 82 41 gives U+FFFD and then 'A'. A sequence cut off at the end also yields a
                // single U+FFFD.
                if (i >= text.size() || next < min || next > max) {
                    codePoint = kReplacementCharacter;
                    break;
                }
                codePoint = (codePoint << 6) | (next & 0x3F);
                ++i;
            }
        }
        // A supplementary character takes two units, but came from four bytes.
        if (codePoint < 0x10000) {
            units[length++] = char16_t(codePoint);
        } else {
            codePoint -= 0x10000;
            units[length++] = char16_t(0xD800 + (codePoint >> 10));
            units[length++] = char16_t(0xDC00 + (codePoint & 0x3FF));
        }
    }
    // Cuts the string to the units actually written, which is at most the number of bytes.
    out.resize(length);
}

void FoldCaseInPlace(char16_t* text, std::size_t length)
{
    const std::array<char16_t, 0x80>& ascii = AsciiFolded();
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        if (unit < ascii.size()) {
            text[i] = ascii[unit];
        } else if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            const char32_t folded = FoldCodePoint(JoinSurrogates(unit, text[i + 1]));
            // A pair that folds into the BMP is left unchanged, so that its two units stay two.
            if (folded >= 0x10000 && folded <= 0x10FFFF) {
                std::u16string pair;
                AppendUtf16(pair, folded);
                text[i] = pair[0];
                text[i + 1] = pair[1];
            }
            // Skips the low surrogate of the pair just handled.
            ++i;
        } else if (!IsSurrogate(unit)) {
            const char32_t folded = FoldCodePoint(unit);
            if (folded < 0x10000 && !IsSurrogate(folded)) {
                text[i] = char16_t(folded);
            }
        }
    }
}

TextSearch::TextSearch(const char16_t* searchText, bool ignoreCase) : m_ignoreCase(ignoreCase)
{
    // Without ignoreCase the view points straight at the caller's text, which is why that text
    // must outlive the search.
    if (!m_ignoreCase) {
        m_search = Utf16View(searchText);
        return;
    }
    m_foldedSearch = CopyText(searchText);
    // If no copy comes back, m_search stays empty, and FoundIn then returns false for every text.
    if (m_foldedSearch) {
        m_search = std::u16string_view(m_foldedSearch.get(), Utf16Length(searchText));
        FoldCaseInPlace(m_foldedSearch.get(), m_search.size());
    }
}

bool TextSearch::reserve(std::size_t length)
{
    if (length <= m_capacity) {
        return true;
    }
    // Grown a step ahead, so that a run of longer texts is not a run of allocations.
    const std::size_t capacity = std::max(length, 2 * m_capacity);
    // Old contents are dropped, since every call overwrites the buffer. After a failed allocation
    // the capacity becomes 0, so the next call tries again.
    m_folded.reset(new (std::nothrow) char16_t[capacity]);
    m_capacity = m_folded ? capacity : 0;
    return m_folded != nullptr;
}

bool TextSearch::FoundIn(const char16_t* text)
{
    const std::size_t textLength = Utf16Length(text);
    // An empty search text matches nothing here, although find would report a match at position 0.
    if (textLength == 0 || m_search.empty()) {
        return false;
    }
    if (!m_ignoreCase) {
        return std::u16string_view(text, textLength).find(m_search) != std::u16string_view::npos;
    }
    if (!reserve(textLength)) {
        return false;
    }
    // The text is folded in this copy, so the caller's text is never changed.
    std::copy_n(text, textLength, m_folded.get());
    FoldCaseInPlace(m_folded.get(), textLength);
    return std::u16string_view(m_folded.get(), textLength).find(m_search) !=
           std::u16string_view::npos;
}

} // namespace brennic::detail
