/*
 * Registers *.vk2 wallet files for the current user. It writes a shared-mime-info package and a
 * desktop entry under the user's data folder, then runs the desktop's database updaters.
 * WalletMimePackage builds the package text. WalletDesktopEntry builds the entry text, with the
 * program path quoted by QuoteExecArgument. RegisterWalletFileType writes both through
 * WriteIfChanged, so an up-to-date file is left alone. It runs update-mime-database only after a
 * package write. It runs update-desktop-database after an entry write, or when mimeinfo.cache does
 * not pair the type with the entry. Both updaters start detached, only if found on PATH, and are
 * never waited for.
 */
#include "FileTypeRegistration.h"

#include "platform/PrivateFolder.h"
#include "platform/PublicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

bool WriteIfChanged(const QString& path, const QByteArray& content)
{
    // A write is skipped only when all three hold: the file opens, its bytes equal content, and it
    // has no group or other write bits. A missing or unreadable file falls through to a write.
    QFile existing(path);
    // A file an earlier copy left open to other users' writes is written again, closed.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content &&
        (existing.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)) == 0) {
        return false;
    }
    // The read handle is released before the same path is rewritten.
    existing.close();
    // The data folder above these is also where the remembered passwords' key is kept.
    if (!platform::MakePrivateFolder(QFileInfo(path).absolutePath())) {
        // A false return means "not written", so the caller starts no updater because of this
        // file.
        return false;
    }
    // Another user who could rewrite the entry's Exec line would choose what runs when a
    // wallet is opened.
    return platform::SavePublicFile(path, content);
}

void StartUpdater(const QString& name, const QString& folder)
{
    const QString updater = QStandardPaths::findExecutable(name);
    if (!updater.isEmpty()) {
        // The folder is the only argument. The process runs on its own, and its result is never
        // read.
        QProcess::startDetached(updater, {folder});
    }
}

bool DesktopDatabaseNamesEntry(const QString& applicationsFolder)
{
    QFile cache(applicationsFolder + QStringLiteral("/mimeinfo.cache"));
    // Looks for the exact text "application/x-vessik-wallet=vessik.desktop" anywhere in the cache.
    // A missing cache counts as not listed.
    return cache.open(QIODevice::ReadOnly) &&
           cache.readAll().contains(QByteArray(kWalletMimeType) + '=' + kDesktopEntryName);
}

} // namespace

QByteArray WalletMimePackage()
{
    // %1 receives kWalletMimeType. The single glob ties the *.vk2 extension to that type.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                          "shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Vessik Document</comment>\n"
                          "    <glob pattern=\"*.vk2\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(QLatin1String(kWalletMimeType))
        .toUtf8();
}

QByteArray WalletDesktopEntry(const QString& programPath)
{
    // %f is the field code for one file path. NoDisplay keeps the entry out of application menus
    // while it still serves to open the type.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vessik\n"
                          "Exec=%1 %f\n"
                          "MimeType=%2;\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n")
        .arg(QuoteExecArgument(programPath), QLatin1String(kWalletMimeType))
        .toUtf8();
}

QString QuoteExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        // Inside a quoted Exec argument, these four characters need a backslash. For example,
        // /opt/a$b becomes "/opt/a\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    // A field code starts with "%"; a literal percent sign is doubled.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The path is always wrapped in double quotes, so spaces stay inside one argument. For
    // example, /home/u/My Apps/v becomes "/home/u/My Apps/v".
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString UserDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool RegisterWalletFileType(const QString& programPath, const QString& dataHome)
{
    // Without a data folder, nothing is written and no updater runs.
    if (dataHome.isEmpty()) {
        return false;
    }
    const QString mimeFolder = dataHome + QStringLiteral("/mime");
    // Both files are written before either updater starts, and a failed package write does not
    // stop the entry write.
    const bool mimeWritten = WriteIfChanged(mimeFolder + QStringLiteral("/packages/") +
                                                QLatin1String(kWalletMimePackageName),
                                            WalletMimePackage());
    const bool entryWritten = WriteIfChanged(dataHome + QStringLiteral("/applications/") +
                                                 QLatin1String(kDesktopEntryName),
                                             WalletDesktopEntry(programPath));
    if (mimeWritten) {
        StartUpdater(QStringLiteral("update-mime-database"), mimeFolder);
    }
    // The desktop finds the program for the type only through the folder's database.
    const QString applications = dataHome + QStringLiteral("/applications");
    // An unchanged entry still triggers the updater when the cache lacks the pairing, for example
    // when the files exist but the database was never built.
    if (entryWritten || !DesktopDatabaseNamesEntry(applications)) {
        StartUpdater(QStringLiteral("update-desktop-database"), applications);
    }
    return mimeWritten || entryWritten;
}
