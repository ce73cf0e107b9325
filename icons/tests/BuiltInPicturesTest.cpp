// The pictures the built-in icons show for what the program names them for: the wallet, a
// card, a category and notes, and each built-in template of the template wallet.
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The Tango picture of each icon number, as the icon list gives it to the packer.
QMap<int, QString> PicturesByNumber()
{
    QMap<int, QString> pictures;
    QFile list(QStringLiteral(VESSIK_ICON_LIST));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return pictures;
    }
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 2) {
            pictures.insert(parts[0].toInt(), parts[1]);
        }
    }
    return pictures;
}

// The icon number of each template of the template wallet, by name.
QMap<QString, int> TemplateIcons()
{
    QMap<QString, int> icons;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(VESSIK_PROGRAM_FOLDER "/Default.ENU", &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Name, Icon FROM Template", -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                icons.insert(QString::fromUtf8(
                                 reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
                             sqlite3_column_int(statement, 1));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return icons;
}

TEST(BuiltInPictures, TheProgramsOwnIconsShowWhatTheyStandFor)
{
    const QMap<int, QString> pictures = PicturesByNumber();
    const std::pair<int, const char*> cases[] = {
        {1, "mimetypes/x-office-address-book"}, // the wallet: a book of cards
        {2, "actions/contact-new"},             // a card
        {3, "places/folder"},                   // a category
        {156, "apps/accessories-text-editor"},  // notes: a note pad
    };
    for (const auto& [number, picture] : cases) {
        EXPECT_EQ(pictures.value(number), QString::fromLatin1(picture)) << number;
    }
}

TEST(BuiltInPictures, EveryBuiltInTemplateShowsItsSubject)
{
    const QMap<int, QString> pictures = PicturesByNumber();
    const QMap<QString, int> templates = TemplateIcons();
    const std::pair<const char*, const char*> cases[] = {
        {"Bank Account", "apps/accessories-calculator"},
        {"Credit Card", "devices/media-flash"}, // a card with a chip
        {"Web Login", "apps/internet-web-browser"},
        {"Email Account", "apps/internet-mail"},
        {"Membership", "apps/system-users"},
        {"Insurance Policy", "mimetypes/x-office-document"},
        {"Software Licence", "apps/system-installer"},
        {"Identity Document", "mimetypes/application-certificate"},
        {"Driver's Licence", "actions/contact-new"}, // a card with a photo
        {"Computer Login", "devices/computer"},
        {"Wireless Network", "status/network-wireless-encrypted"},
        {"Frequent Flyer", "categories/applications-internet"}, // the globe
        {"Contact", "actions/address-book-new"},
        {"Vehicle", "categories/preferences-system"},    // tools for its upkeep
        {"Combination Lock", "emblems/emblem-readonly"}, // a padlock
    };
    ASSERT_EQ(templates.size(), static_cast<qsizetype>(std::size(cases)));
    for (const auto& [name, picture] : cases) {
        const QString templateName = QString::fromUtf8(name);
        ASSERT_TRUE(templates.contains(templateName)) << name;
        EXPECT_EQ(pictures.value(templates.value(templateName)), QString::fromLatin1(picture))
            << name << " shows icon " << templates.value(templateName);
    }
}

} // namespace
