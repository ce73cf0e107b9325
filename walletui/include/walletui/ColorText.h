#pragma once

#include <QColor>
#include <QString>
#include <QStringView>
#include <cstdint>

// A colour as the wallet keeps it in memory: red in the low byte, then green, then blue.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return ColorRef{red} | (ColorRef{green} << 8) | (ColorRef{blue} << 16);
}

QColor ToQColor(ColorRef color);
ColorRef ToColorRef(const QColor& color);

// The colour text of a card's colours: "#RRGGBB" in upper-case hexadecimal.
QString ColorToHtml(ColorRef color);
QString ColorToHtml(const QColor& color);

// Reads the pairs at positions 1-2, 3-4 and 5-6 (the first character is skipped whatever
// it is) as red, green and blue. Only a pair's leading hexadecimal digits count, so a pair
// that does not start with one reads as 0; a text that ends early reads only what it has.
ColorRef HtmlToColor(QStringView text);
// The same for a zero-terminated text as the data layer holds it; null gives black.
ColorRef HtmlToColor(const char16_t* text);

// The system's window colour, the background of a text area, which cards without a colour of
// their own take; and the system's window-text colour, the text on it.
QColor SystemWindowColor();
QColor SystemWindowTextColor();
// A card's colour text as a colour; a card without one shows in the given system colour
// rather than in black.
QColor CardColorOr(const char16_t* colorText, const QColor& systemColor);
