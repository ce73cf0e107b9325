#include "DeviceIcons.h"

#include <QApplication>
#include <QString>
#include <QStyle>

namespace {

// A picture of the icon theme; where the system has no theme, the style's own of that kind.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QApplication::style()->standardIcon(fallback));
}

} // namespace

QIcon DeviceIcon(DeviceIconId id)
{
    switch (id) {
    case DeviceIconId::TreeView:
        return ThemeIcon("format-indent-more", QStyle::SP_FileDialogDetailedView);
    case DeviceIconId::ListView:
        return ThemeIcon("format-justify-fill", QStyle::SP_FileDialogListView);
    case DeviceIconId::NewCategory:
        return ThemeIcon("folder-new", QStyle::SP_FileDialogNewFolder);
    case DeviceIconId::Up:
        return ThemeIcon("go-up", QStyle::SP_ArrowUp);
    case DeviceIconId::NewCard:
        return ThemeIcon("contact-new", QStyle::SP_FileIcon);
    }
    return QIcon();
}
