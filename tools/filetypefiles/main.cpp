// Writes the wallet type's shared-mime-info package and the desktop entry of the program at
// PROGRAM into FOLDER, as the program itself registers them for the user; the install lays
// them into the program folder this way.
//   write-file-type-files PROGRAM FOLDER

#include "FileTypeRegistration.h"

#include <QDir>
#include <QSaveFile>
#include <QString>
#include <cstdio>

namespace {

bool Write(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return false;
    }
    return file.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: write-file-type-files PROGRAM FOLDER\n", stderr);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(folder.path()) ||
        !Write(folder.filePath(QLatin1String(kWalletMimePackageName)), WalletMimePackage()) ||
        !Write(folder.filePath(QLatin1String(kDesktopEntryName)), WalletDesktopEntry(program))) {
        std::fprintf(stderr, "write-file-type-files: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
