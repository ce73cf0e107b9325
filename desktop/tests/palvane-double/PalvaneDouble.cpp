// The synchronization wizard as the wizard binding's tests need it. Its environment decides:
//   VESSIK_PALVANE_RECOMMENDED  "1": IsPalvaneRecommended answers true, else false
//   VESSIK_PALVANE_RESULT       LaunchPalvane's result (default 0)
//   VESSIK_PALVANE_MOVE_TO      the wallet file is first renamed to this path
//   VESSIK_PALVANE_NEW_PATH     written into the caller's buffer, cut to the buffer's room
//                               (a path that fills it is left without its terminating zero)
//   VESSIK_PALVANE_LOG          a file that gets one line per call:
//                               "IsPalvaneRecommended <path>" or
//                               "LaunchPalvane <path> open|closed", closed when the process had
//                               no descriptor on the wallet file during the call

#include "syncsetup/PalvaneContract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

void Log(const QString& line)
{
    const QString logPath = qEnvironmentVariable("VESSIK_PALVANE_LOG");
    if (logPath.isEmpty()) {
        return;
    }
    QFile log(logPath);
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        log.write((line + u'\n').toUtf8());
    }
}

// Whether this process has the file open, as an open wallet has.
bool IsOpenInThisProcess(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) {
        return false;
    }
    const QFileInfoList descriptors =
        QDir(QStringLiteral("/proc/self/fd"))
            .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(descriptors.begin(), descriptors.end(),
                       [&target](const QFileInfo& fd) { return fd.symLinkTarget() == target; });
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool
IsPalvaneRecommended(const char16_t* walletPath)
{
    Log(QStringLiteral("IsPalvaneRecommended ") + QString::fromUtf16(walletPath));
    return qEnvironmentVariable("VESSIK_PALVANE_RECOMMENDED") == u"1";
}

extern "C" __attribute__((visibility("default"))) std::int32_t
LaunchPalvane(char16_t* walletPathBuffer)
{
    const QString path = QString::fromUtf16(walletPathBuffer);
    Log(QStringLiteral("LaunchPalvane %1 %2")
            .arg(path,
                 IsOpenInThisProcess(path) ? QStringLiteral("open") : QStringLiteral("closed")));
    if (qEnvironmentVariableIsSet("VESSIK_PALVANE_MOVE_TO")) {
        QFile::rename(path, qEnvironmentVariable("VESSIK_PALVANE_MOVE_TO"));
    }
    if (qEnvironmentVariableIsSet("VESSIK_PALVANE_NEW_PATH")) {
        const QString newPath = qEnvironmentVariable("VESSIK_PALVANE_NEW_PATH");
        const qsizetype room = kPalvanePathBufferSize;
        const auto* units = reinterpret_cast<const char16_t*>(newPath.utf16());
        std::copy_n(units, std::min(room, newPath.size() + 1), walletPathBuffer);
    }
    return qEnvironmentVariableIntValue("VESSIK_PALVANE_RESULT");
}
