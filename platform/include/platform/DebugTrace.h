#pragma once

#include <string_view>

namespace platform {

// Writes a developer trace to stderr when VESSIK_DEBUG is set; silent otherwise.
// Never pass a password, a key or a decrypted value.
void DebugTrace(std::u16string_view text);

} // namespace platform
