#pragma once

#include <QString>

// Texts between Qt and the data layer, both UTF-16.

// The text as a zero-terminated UTF-16 text for the data layer; valid as long as the QString
// lives unchanged.
inline const char16_t* ToText(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// The data layer's text as a QString; null gives an empty text.
inline QString FromText(const char16_t* text)
{
    return text != nullptr ? QString::fromUtf16(text) : QString();
}
