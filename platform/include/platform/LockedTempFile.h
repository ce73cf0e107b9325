#pragma once

#include <QByteArray>

namespace platform {

// Temporary files whose writer holds an exclusive flock on them for as long as it writes, so
// that a later run can tell a copy left behind by a killed writer (no lock) from one that is
// still being written (locked).

// Takes the lock on a temporary file just created as name in folderFd. False when the lock
// cannot be had (the file is then removed) or the name no longer names that file (a sweep
// removed it in between).
[[nodiscard]] bool lockNewTemporaryFile(int folderFd, const QByteArray& name, int fileFd);

// Removes the file called name in folderFd when no process holds a lock on it; the lock is
// held across the removal. False when it is locked, missing or cannot be removed.
[[nodiscard]] bool removeAbandonedTemporaryFile(int folderFd, const QByteArray& name);

} // namespace platform
