/*
 * Turns wallet paths into one absolute form and finds the wallet file on a command line. The
 * options it is given take a value, so that value is not read as the file.
 */
#include "walletui/WalletPath.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

QString CanonicalWalletPath(const QString& path)
{
    if (path.isEmpty()) {
        return path;
    }
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // The canonical path is empty when the file does not exist; then the absolute path, with "."
    // and ".." removed, is returned instead.
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

std::optional<QString> WalletPathFromCommandLine(const QStringList& arguments,
                                                 const QStringList& valueOptions)
{
    QCommandLineParser parser;
    for (const QString& option : valueOptions) {
        parser.addOption(QCommandLineOption(option, QString(), QStringLiteral("value")));
    }
    parser.addPositionalArgument(QStringLiteral("file"), QString());
    // Unknown options are the caller's to report; the file is found all the same.
    (void)parser.parse(arguments);
    const QStringList files = parser.positionalArguments();
    // Only the first positional argument counts, and an empty one means no wallet.
    if (files.isEmpty() || files.first().isEmpty()) {
        return std::nullopt;
    }
    return CanonicalWalletPath(files.first());
}
