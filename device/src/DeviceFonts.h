#pragma once

#include "walletui/AppFonts.h"

#include <QString>
#include <QtGlobal>

// The device's logical font description: a face, a height in pixels (negative: the
// character height; positive: the cell height), a weight and an underline flag.
struct LogicalFont
{
    QString face;
    int height = 0;
    int weight = 400;
    bool underline = false;
};

// The description of the system's stock font on a screen of that many pixels per inch
// (9-point Tahoma).
LogicalFont SystemFontDescription(int logPixelsY);

// The shell's user-interface metrics by type.
inline constexpr int SHUIM_FONTSIZE_POINT = 1;
inline constexpr int SHUIM_FONTSIZE_PIXEL = 2;
inline constexpr int SHUIM_FONTSIZE_PERCENTAGE = 3;

// The shell's SHGetUIMetrics from its library, looked up at run time; without it, the
// values follow from the system font: the size in hundredths of a point, the negated font
// height in pixels, or 100 percent. A buffer shorter than 4 bytes receives nothing; the
// required size 4 is stored when asked for. 0 for success.
long GetUIMetrics(int type, void* buffer, unsigned long bufferSize, unsigned long* requiredSize);

// The height of the text fonts for a stored TextSize: System takes the shell's font size in
// pixels as it is; Small, Medium and Large are 8, 10 and 12 points, any other value 10
// points, each converted in single precision and truncated toward zero (10 points at 96 dpi:
// -13).
int TextFontHeight(quint32 textSize, int logPixelsY, int uiFontPixels);

// The bold 8.5-point header font's height, whatever the TextSize: (dpi x 8.5, truncated)
// divided by -72 in integer arithmetic (96 dpi: -11).
int HeaderFontHeight(int logPixelsY);

// The four fonts the device program builds: normal, underlined and bold at the text
// height, and the bold header.
struct DeviceFontHeights
{
    int text = 0;
    int header = 0;
};

DeviceFontHeights ComputeFontHeights(quint32 textSize, int logPixelsY);

// A Qt font of a logical description: the height is the pixel size; 0 keeps the face's
// default size.
QFont ToQFont(const LogicalFont& description);

// The application fonts for a TextSize on the current device screen.
AppFonts MakeDeviceFonts(quint32 textSize);
