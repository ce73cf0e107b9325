#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A wallet path in the one spelling that names its file: absolute, with links, "." and ".."
// resolved (only cleaned when the file does not exist). Letter case is kept: on this system
// "a.vk2" and "A.vk2" are two files.
QString CanonicalWalletPath(const QString& path);

// The wallet a program's command line names (its first file argument; arguments[0] is the
// program), canonical, since it is stored as the last wallet and must lead to the file from
// whatever folder the next start runs in; none when the line names no file. valueOptions are
// the edition's options that take a value, so a value is never taken for the file.
std::optional<QString> WalletPathFromCommandLine(const QStringList& arguments,
                                                 const QStringList& valueOptions = {});
