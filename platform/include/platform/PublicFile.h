#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes content into path in one step (a new file renamed over the old one), readable by
// everyone and writable by its owner alone (0644) whatever the umask and whatever rights the
// file had before: for files that other programs act on, such as the desktop entries that
// start a program, which another user must never rewrite. False when it cannot be written.
[[nodiscard]] bool SavePublicFile(const QString& path, const QByteArray& content);

} // namespace platform
