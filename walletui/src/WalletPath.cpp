#include "walletui/WalletPath.h"

#include <QDir>
#include <QFileInfo>

QString CanonicalWalletPath(const QString& path)
{
    if (path.isEmpty()) {
        return path;
    }
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}
