#pragma once

#include "platform/DebugTrace.h"

#include <QString>

namespace platform {

// The same for Qt text.
inline void DebugTrace(const QString& text)
{
    DebugTrace(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<size_t>(text.size())));
}

} // namespace platform
