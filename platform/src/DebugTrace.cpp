/*
 * Writes UTF-16 trace text to standard error as UTF-8, but only when a particular environment
 * variable was set at the time of the first trace. The text is converted one code point at a time,
 * with surrogate pairs joined into a single code point. It is then written and flushed at once.
 */
#include "platform/DebugTrace.h"

#include "platform/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool tracingEnabled()
{
    // The check runs once and is cached, so setting or clearing the variable after the first trace
    // changes nothing.
    static const bool enabled = std::getenv("VESSIK_DEBUG") != nullptr;
    return enabled;
}

// Lone surrogates become U+FFFD so a damaged text never breaks the output.
std::string toUtf8(std::u16string_view text)
{
    std::string out;
    // One byte per UTF-16 unit is only a lower bound; non-ASCII text grows past it.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units
            // are consumed.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace

void DebugTrace(std::u16string_view text)
{
    if (!tracingEnabled()) {
        return;
    }
    const std::string bytes = toUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    // Flushing each trace makes it appear at once, even if the process stops right after.
    std::fflush(stderr);
}

} // namespace platform
