#pragma once

#include <QString>

// A wallet path in the one spelling that names its file: absolute, with links, "." and ".."
// resolved (only cleaned when the file does not exist). Letter case is kept: on this system
// "a.vk2" and "A.vk2" are two files.
QString CanonicalWalletPath(const QString& path);
