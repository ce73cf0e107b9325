/*
 * Turns a ProgramIconId into an icon. Program gets the program's own picture, and every other
 * listed id gets a themed icon looked up by the name ThemeName gives it. An empty name means there
 * is no themed icon and yields a null QIcon.
 */
#include "ProgramIcons.h"

#include "walletui/ProgramPicture.h"

#include <QString>

namespace {

QString ThemeName(ProgramIconId id)
{
    switch (id) {
    // None has no picture, and ProgramIcon answers Program before it calls this, so neither needs
    // a theme name.
    case ProgramIconId::None:
    case ProgramIconId::Program: // shared with the dialogs of both editions
        break;
    case ProgramIconId::CategoriesPage:
        return QStringLiteral("x-office-address-book");
    case ProgramIconId::TemplatesPage:
        return QStringLiteral("text-x-generic");
    case ProgramIconId::NewWallet:
        return QStringLiteral("document-new");
    case ProgramIconId::OpenWallet:
        return QStringLiteral("document-open");
    case ProgramIconId::Paste:
        return QStringLiteral("edit-paste");
    case ProgramIconId::Copy:
        return QStringLiteral("edit-copy");
    case ProgramIconId::Cut:
        return QStringLiteral("edit-cut");
    case ProgramIconId::Delete:
        return QStringLiteral("edit-delete");
    case ProgramIconId::EditSelected:
        return QStringLiteral("document-properties");
    case ProgramIconId::Find:
        return QStringLiteral("edit-find");
    case ProgramIconId::NewCard:
        return QStringLiteral("contact-new");
    case ProgramIconId::NewCategory:
        return QStringLiteral("folder-new");
    case ProgramIconId::About:
        return QStringLiteral("help-browser");
    case ProgramIconId::Wallet:
        return QStringLiteral("drive-harddisk");
    case ProgramIconId::SynchronizeWallet:
        return QStringLiteral("view-refresh");
    case ProgramIconId::TogglePasswords:
        return QStringLiteral("system-search");
    case ProgramIconId::PasswordGenerator:
        return QStringLiteral("preferences-system");
    case ProgramIconId::Favorite:
        return QStringLiteral("emblem-favorite");
    case ProgramIconId::SmallIcons:
        return QStringLiteral("format-justify-fill");
    case ProgramIconId::LargeIcons:
        return QStringLiteral("image-x-generic");
    }
    // Reached for None, for Program, and for any number cast to the enum that matches no listed
    // value.
    return QString();
}

} // namespace

QIcon ProgramIcon(ProgramIconId id)
{
    if (id == ProgramIconId::Program) {
        return ProgramPicture();
    }
    const QString name = ThemeName(id);
    // QIcon::fromTheme can still give a null icon when the current theme has no icon of that name.
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}
