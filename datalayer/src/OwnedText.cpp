/*
 * Keeps heap copies of UTF-16 texts in unique ownership and compares them code unit by code unit.
 * AssignOwnedText combines both steps so that a setter can replace its text and learn whether
 * anything changed.
 */
#include "OwnedText.h"

#include "Utf.h"

#include <algorithm>
#include <new>

namespace brennic::detail {

OwnedText CopyText(const char16_t* text)
{
    if (!text) {
        return nullptr;
    }
    const std::size_t length = Utf16Length(text);
    OwnedText copy(new (std::nothrow) char16_t[length + 1]);
    if (copy) {
        std::copy_n(text, length + 1, copy.get());
    }
    return copy;
}

bool TextEquals(const char16_t* left, const char16_t* right)
{
    if (!left || !right) {
        return left == right;
    }
    return Utf16View(left) == Utf16View(right);
}

int AssignOwnedText(OwnedText& member, const char16_t* text)
{
    if (TextEquals(member.get(), text)) {
        return 0;
    }
    const bool replacedText = member != nullptr;
    member.reset();
    if (!text) {
        return 1;
    }
    member = CopyText(text);
    if (!member) {
        return 0;
    }
    // An empty copy over nothing is no change: assigning u"" to a null member gives 0, while
    // replacing u"x" with u"" gives 1.
    return (member[0] != u'\0' || replacedText) ? 1 : 0;
}

} // namespace brennic::detail
