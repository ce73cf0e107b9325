/*
 * Returns the program folder with a trailing '/' added when missing, or nothing when that path
 * reaches kMaxPath characters.
 */
#include "walletui/ProgramFolder.h"

#include "platform/ProgramFolder.h"

std::optional<QString> GetProgramFolder()
{
    QString folder = platform::ProgramFolder::current();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    if (folder.size() >= kMaxPath) {
        return std::nullopt;
    }
    return folder;
}
