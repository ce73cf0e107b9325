/*
 * Builds the device program's fonts from the stored text size and the screen's vertical dpi. Each
 * size becomes a height in the device's logical-font convention, the header always uses 8.5
 * points, and the descriptions are turned into Qt fonts. The System size takes its height from the
 * shell's UI metrics. When the shell library lacks that function, the metrics are derived from the
 * 9-point stock font.
 */
#include "DeviceFonts.h"

#include "platform/OutsideLibrary.h"
#include "platform/ScreenMetrics.h"
#include "walletui/AppSettings.h"

#include <QFont>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSystemFontPoints = 9;
constexpr int kBoldWeight = 700;
// The metric buffer holds one 32-bit value.
constexpr unsigned long kMetricSize = 4;

using ShGetUiMetricsFunction = long(int, void*, unsigned long, unsigned long*);

// Any stored size but small and large is medium.
int PointsOfTextSize(quint32 textSize)
{
    if (IsTextSize(textSize, DeviceTextSize::Small)) {
        return 8;
    }
    if (IsTextSize(textSize, DeviceTextSize::Large)) {
        return 12;
    }
    return 10;
}

int CurrentLogPixelsY()
{
    return platform::ScreenMetrics::current().logicalDpiY();
}

} // namespace

LogicalFont SystemFontDescription(int logPixelsY)
{
    // Negative means character height. At 96 dpi this is -(9 * 96 / 72) = -12.
    return LogicalFont{QStringLiteral("Tahoma"), -(kSystemFontPoints * logPixelsY / 72), 400,
                       false};
}

long GetUIMetrics(int type, void* buffer, unsigned long bufferSize, unsigned long* requiredSize)
{
    // The library is loaded once, on the first call; the function itself is looked up on every
    // call.
    static const platform::OutsideLibrary shell(u"libaygshell.so");
    if (auto* shGetUiMetrics = shell.function<ShGetUiMetricsFunction>("SHGetUIMetrics")) {
        return shGetUiMetrics(type, buffer, bufferSize, requiredSize);
    }
    if (buffer == nullptr || bufferSize < kMetricSize) {
        if (requiredSize != nullptr) {
            *requiredSize = kMetricSize;
        }
        return 0;
    }
    const int logPixelsY = CurrentLogPixelsY();
    const int height = SystemFontDescription(logPixelsY).height;
    std::int32_t value = 0;
    switch (type) {
    case SHUIM_FONTSIZE_POINT:
        // At 96 dpi a height of -12 gives -12 * -7200 / 96 = 900, i.e. 9 points in hundredths. The
        // zero check avoids a division by zero.
        value = logPixelsY != 0 ? height * -7200 / logPixelsY : 0;
        break;
    case SHUIM_FONTSIZE_PIXEL:
        value = -height;
        break;
    case SHUIM_FONTSIZE_PERCENTAGE:
        value = 100;
        break;
    default:
        break;
    }
    // An unknown type writes 0.
    std::memcpy(buffer, &value, sizeof value);
    return 0;
}

int TextFontHeight(quint32 textSize, int logPixelsY, int uiFontPixels)
{
    if (IsTextSize(textSize, DeviceTextSize::System)) {
        return uiFontPixels;
    }
    // At 120 dpi, 10 points gives 1200 * (-1/72) = -16.67, which is truncated to -16.
    const float height =
        static_cast<float>(logPixelsY * PointsOfTextSize(textSize)) * (-1.0f / 72.0f);
    return static_cast<int>(height);
}

int HeaderFontHeight(int logPixelsY)
{
    // At 120 dpi, 120 * 8.5 = 1020, and 1020 / -72 = -14.
    return static_cast<int>(logPixelsY * 8.5) / -72;
}

DeviceFontHeights ComputeFontHeights(quint32 textSize, int logPixelsY)
{
    std::int32_t uiFontPixels = 0;
    // Only System asks the shell; other sizes pass 0, which TextFontHeight ignores. If the call
    // leaves the value untouched, the 0 reaches ToQFont, which then keeps the face's default size.
    if (IsTextSize(textSize, DeviceTextSize::System)) {
        GetUIMetrics(SHUIM_FONTSIZE_PIXEL, &uiFontPixels, sizeof uiFontPixels, nullptr);
    }
    return DeviceFontHeights{TextFontHeight(textSize, logPixelsY, uiFontPixels),
                             HeaderFontHeight(logPixelsY)};
}

QFont ToQFont(const LogicalFont& description)
{
    QFont font(description.face);
    if (description.height != 0) {
        // The sign is dropped, so a character height and a cell height both become the same pixel
        // size.
        font.setPixelSize(std::abs(description.height));
    }
    // A weight of 700 or more is bold; anything lower, such as the stock 400, is normal.
    font.setWeight(description.weight >= kBoldWeight ? QFont::Bold : QFont::Normal);
    font.setUnderline(description.underline);
    return font;
}

AppFonts MakeDeviceFonts(quint32 textSize)
{
    const int logPixelsY = CurrentLogPixelsY();
    const DeviceFontHeights heights = ComputeFontHeights(textSize, logPixelsY);
    LogicalFont normal = SystemFontDescription(logPixelsY);
    normal.height = heights.text;
    LogicalFont underline = normal;
    underline.underline = true;
    LogicalFont bold = normal;
    bold.weight = kBoldWeight;
    // The header is copied from the bold font, so it is bold at the header height.
    LogicalFont header = bold;
    header.height = heights.header;
    return AppFonts{ToQFont(normal), ToQFont(bold), ToQFont(underline), ToQFont(header)};
}
