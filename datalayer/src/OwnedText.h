#pragma once

// Private heap copies of UTF-16 texts held by the wallet objects.

#include <memory>

namespace brennic::detail {

// A zero-terminated UTF-16 text owned by one object; null means "no text".
using OwnedText = std::unique_ptr<char16_t[]>;

// A new copy of the text including its terminator; null for null or when memory runs out.
OwnedText CopyText(const char16_t* text);

// Exact comparison of UTF-16 code units; two nulls are equal, null never equals a text.
bool TextEquals(const char16_t* left, const char16_t* right);

// Stores a copy of text in member and reports whether the member really changed:
// - null given while nothing is held, or a text equal to the held one: no change, 0;
// - otherwise the held text is replaced by a copy (null when text is null or the copy
//   cannot be allocated); the report is 1 when the new text is non-empty, or when it is
//   empty or null and a held text was replaced. A failed copy always reports 0.
int AssignOwnedText(OwnedText& member, const char16_t* text);

} // namespace brennic::detail
