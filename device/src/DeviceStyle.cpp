#include "DeviceStyle.h"

#include "walletui/DpiScaling.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kMetresPerInch = 0.0254;
// The room above and below the text of a menu's row together, at 96 dpi.
constexpr int kMenuRowPadding = 4;

QImage PaintDeviceAt(int dpi)
{
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

// The host style sizes the glyphs it draws at a fixed size by the resolution of the option's
// font metrics, which is the host screen's: the copy of the option it is given has them at the
// device's resolution. Nothing when the option is of another kind or already at it.
template <typename Option>
std::optional<Option> AtResolution(const QStyleOption* option, const QWidget* widget,
                                   const QPaintDevice& resolution)
{
    const auto* typed = qstyleoption_cast<const Option*>(option);
    if (typed == nullptr || std::lround(typed->fontMetrics.fontDpi()) == resolution.logicalDpiY()) {
        return std::nullopt;
    }
    Option copy(*typed);
    copy.fontMetrics =
        QFontMetrics(widget != nullptr ? widget->font() : QApplication::font(), &resolution);
    return copy;
}

// Calls draw with the option at the device's resolution, or as it came.
template <typename Option, typename Draw>
auto WithOptionAt(const QStyleOption* option, const QWidget* widget, const QPaintDevice& resolution,
                  const Draw& draw)
{
    if (const std::optional<Option> scaled = AtResolution<Option>(option, widget, resolution)) {
        return draw(&*scaled);
    }
    return draw(option);
}

// The complex controls whose arrows the host style draws itself, and how they are described.
template <typename Draw>
auto ForComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option,
                       const QWidget* widget, const QPaintDevice& resolution, const Draw& draw)
{
    const auto drawComplex = [&draw](const QStyleOption* given) {
        return draw(static_cast<const QStyleOptionComplex*>(given));
    };
    switch (control) {
    case QStyle::CC_ScrollBar:
        return WithOptionAt<QStyleOptionSlider>(option, widget, resolution, drawComplex);
    case QStyle::CC_ComboBox:
        return WithOptionAt<QStyleOptionComboBox>(option, widget, resolution, drawComplex);
    case QStyle::CC_SpinBox:
        return WithOptionAt<QStyleOptionSpinBox>(option, widget, resolution, drawComplex);
    default:
        return draw(option);
    }
}

} // namespace

DeviceStyle::DeviceStyle(const QString& hostStyle, int dpi)
    : QProxyStyle(QStyleFactory::create(hostStyle)), m_dpi(dpi), m_resolution(PaintDeviceAt(dpi))
{
}

int DeviceStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const
{
    return ScaleByDpi(QProxyStyle::pixelMetric(metric, option, widget), m_dpi);
}

void DeviceStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    const auto draw = [&](const QStyleOption* given) {
        QProxyStyle::drawPrimitive(element, given, painter, widget);
    };
    switch (element) {
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
        WithOptionAt<QStyleOption>(option, widget, m_resolution, draw);
        break;
    case PE_IndicatorSpinUp:
    case PE_IndicatorSpinDown:
    case PE_IndicatorSpinPlus:
    case PE_IndicatorSpinMinus:
        WithOptionAt<QStyleOptionSpinBox>(option, widget, m_resolution, draw);
        break;
    case PE_IndicatorHeaderArrow:
        WithOptionAt<QStyleOptionHeader>(option, widget, m_resolution, draw);
        break;
    default:
        draw(option);
        break;
    }
}

void DeviceStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const
{
    ForComplexControl(control, option, widget, m_resolution, [&](const QStyleOptionComplex* given) {
        QProxyStyle::drawComplexControl(control, given, painter, widget);
    });
}

// The parts of a control are placed as they are drawn, so its arrows fit their buttons.
QRect DeviceStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl subControl, const QWidget* widget) const
{
    return ForComplexControl(
        control, option, widget, m_resolution, [&](const QStyleOptionComplex* given) {
            return QProxyStyle::subControlRect(control, given, subControl, widget);
        });
}

QSize DeviceStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                    const QSize& size, const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type == CT_MenuItem && item != nullptr &&
        item->menuItemType != QStyleOptionMenuItem::Separator) {
        const int rowHeight = item->fontMetrics.height() + ScaleByDpi(kMenuRowPadding, m_dpi);
        result.setHeight(std::min(result.height(), std::max(rowHeight, item->maxIconWidth)));
    }
    return result;
}

namespace {

// The name of the style the host gives, under any proxy of ours.
QString HostStyleName()
{
    const QStyle* style = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) {
        style = proxy->baseStyle();
    }
    return style->name();
}

} // namespace

ScopedDeviceStyle::ScopedDeviceStyle(int dpi) : m_hostStyle(HostStyleName())
{
    // The application owns the style it is given and deletes the one it replaces.
    QApplication::setStyle(new DeviceStyle(m_hostStyle, dpi));
}

ScopedDeviceStyle::~ScopedDeviceStyle()
{
    QApplication::setStyle(m_hostStyle);
}
