#include "DeviceStyle.h"

#include "walletui/DpiScaling.h"

#include <QApplication>
#include <QStyleFactory>

DeviceStyle::DeviceStyle(const QString& hostStyle, int dpi)
    : QProxyStyle(QStyleFactory::create(hostStyle)), m_dpi(dpi)
{
}

int DeviceStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const
{
    return ScaleByDpi(QProxyStyle::pixelMetric(metric, option, widget), m_dpi);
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
