#include "platform/PublicFile.h"

#include <QSaveFile>

namespace platform {

bool SavePublicFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Set on the new file before it takes the name, so it never has wider rights there.
    constexpr QFileDevice::Permissions ownerWritesAllRead =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
        QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!file.setPermissions(ownerWritesAllRead) || file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
