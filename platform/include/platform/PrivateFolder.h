#pragma once

#include <QString>

namespace platform {

// Makes folder and every missing folder above it, each one readable, writable and searchable
// by its owner alone (0700) whatever the umask: what the programs keep their secrets and
// registries in must not be renamed away or filled by another user. Folders that exist already
// are left as they are. True when folder is a directory afterwards.
[[nodiscard]] bool MakePrivateFolder(const QString& folder);

} // namespace platform
