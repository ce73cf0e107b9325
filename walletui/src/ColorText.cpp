/*
 * Converts colours between QColor, the packed ColorRef (red in the low byte, then green, then
 * blue), and "#RRGGBB" text, and picks a card's colour from its stored text or the system palette.
 * Reading is lenient: a pair ends at its first non-hex character, and a missing pair reads as 0.
 */
#include "walletui/ColorText.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Returns -1 for any character that is not a hexadecimal digit, which ends the pair being read.
int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// The value of the leading hexadecimal digits of the (at most two) characters at start.
std::uint8_t ReadHexPair(QStringView text, qsizetype start)
{
    int value = 0;
    // With text "#1G", the pair at 1 reads only "1" and gives 1. A pair that lies past the end of
    // the text gives 0.
    for (qsizetype i = start; i < start + 2 && i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) {
            break;
        }
        value = value * 16 + digit;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

QColor ToQColor(ColorRef color)
{
    // Unpacks from the low byte up. For example, 0x3FAB12 gives red 0x12, green 0xAB and blue
    // 0x3F.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

ColorRef ToColorRef(const QColor& color)
{
    // Converts first, so that a colour held as HSV or CMYK still yields its red, green and blue
    // parts.
    const QColor rgb = color.toRgb();
    return MakeColorRef(static_cast<std::uint8_t>(rgb.red()),
                        static_cast<std::uint8_t>(rgb.green()),
                        static_cast<std::uint8_t>(rgb.blue()));
}

QString ColorToHtml(ColorRef color)
{
    // Each byte is padded to two digits, so 0x050A0B becomes "#0B0A05".
    return QStringLiteral("#%1%2%3")
        .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString ColorToHtml(const QColor& color)
{
    return ColorToHtml(ToColorRef(color));
}

ColorRef HtmlToColor(QStringView text)
{
    // The character at index 0 is skipped without being checked. "#12AB3F" gives red 18, green 171
    // and blue 63.
    return MakeColorRef(ReadHexPair(text, 1), ReadHexPair(text, 3), ReadHexPair(text, 5));
}

ColorRef HtmlToColor(const char16_t* text)
{
    // A null text reads as 0.
    if (text == nullptr) {
        return 0;
    }
    // Look no further than the seven characters the colour text can use.
    qsizetype length = 0;
    while (length < 7 && text[length] != u'\0') {
        ++length;
    }
    return HtmlToColor(QStringView(text, length));
}

QColor SystemWindowColor()
{
    return QGuiApplication::palette().color(QPalette::Base);
}

QColor SystemWindowTextColor()
{
    return QGuiApplication::palette().color(QPalette::Text);
}

QColor CardColorOr(const char16_t* colorText, const QColor& systemColor)
{
    // A null or empty text means the card has no colour of its own.
    if (colorText == nullptr || *colorText == 0) {
        return systemColor;
    }
    return ToQColor(HtmlToColor(colorText));
}
