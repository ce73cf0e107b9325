#include "ProgramIcons.h"

#include <QHash>
#include <QString>

QIcon ProgramIcon(int resourceId)
{
    static const QHash<int, QString> themeNames = {
        {128, QStringLiteral("system-lock-screen")},
        {130, QStringLiteral("x-office-address-book")},
        {132, QStringLiteral("text-x-generic")},
        {136, QStringLiteral("document-new")},
        {137, QStringLiteral("document-open")},
        {138, QStringLiteral("edit-paste")},
        {139, QStringLiteral("edit-copy")},
        {140, QStringLiteral("edit-cut")},
        {141, QStringLiteral("edit-delete")},
        {142, QStringLiteral("document-properties")},
        {143, QStringLiteral("edit-find")},
        {144, QStringLiteral("contact-new")},
        {145, QStringLiteral("folder-new")},
        {146, QStringLiteral("help-browser")},
        {153, QStringLiteral("drive-harddisk")},
        {163, QStringLiteral("view-refresh")},
        {164, QStringLiteral("system-search")},
        {165, QStringLiteral("preferences-system")},
        {174, QStringLiteral("emblem-favorite")},
        {177, QStringLiteral("format-justify-fill")},
        {178, QStringLiteral("go-home")},
    };
    const auto found = themeNames.find(resourceId);
    return found != themeNames.end() ? QIcon::fromTheme(*found) : QIcon();
}
