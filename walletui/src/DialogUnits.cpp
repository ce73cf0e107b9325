/*
 * Converts a rectangle in dialog units to pixels, x in quarters of a DPI-scaled 6-pixel cell and y
 * in eighths of a scaled 13-pixel cell.
 */
#include "walletui/DialogUnits.h"

#include "walletui/DpiScaling.h"

namespace {

constexpr int kFontWidth = 6;
constexpr int kFontHeight = 13;

// units x base / divisor, rounded half away from zero.
int Convert(int units, int base, int divisor)
{
    const int product = units * base;
    return product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
}

} // namespace

QRect DialogUnitsToPixels(const QRect& units)
{
    const int baseX = ScaleX(kFontWidth);
    const int baseY = ScaleY(kFontHeight);
    const int left = Convert(units.x(), baseX, 4);
    const int top = Convert(units.y(), baseY, 8);
    // Edges are converted, not the size, so rectangles sharing an edge in units share it in
    // pixels; 7 units at base 6 give (42+2)/4 = 11.
    const int right = Convert(units.x() + units.width(), baseX, 4);
    const int bottom = Convert(units.y() + units.height(), baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}
