#include "DeviceIcons.h"

#include <QString>

QIcon DeviceIcon(DeviceIconId id)
{
    switch (id) {
    case DeviceIconId::TreeView:
        return QIcon::fromTheme(QStringLiteral("format-indent-more"));
    case DeviceIconId::ListView:
        return QIcon::fromTheme(QStringLiteral("format-justify-fill"));
    case DeviceIconId::NewCategory:
        return QIcon::fromTheme(QStringLiteral("folder-new"));
    case DeviceIconId::Up:
        return QIcon::fromTheme(QStringLiteral("go-up"));
    case DeviceIconId::NewCard:
        return QIcon::fromTheme(QStringLiteral("contact-new"));
    }
    return QIcon();
}
