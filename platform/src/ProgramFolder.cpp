/*
 * Finds the folder of the running executable by resolving /proc/self/exe, once per process.
 */
#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace platform {

ProgramFolder& ProgramFolder::defaultInstance()
{
    static ProgramFolder executableFolder(
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath());
    return executableFolder;
}

} // namespace platform
