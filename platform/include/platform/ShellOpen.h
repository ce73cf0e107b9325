#pragma once

#include <QString>
#include <QStringView>

namespace platform {

enum class OpenResult
{
    Opened,
    Refused, // not an address this program may open
    Failed,  // the desktop could not open it
};

// The shell's "open" for addresses a user typed into a wallet. Only web addresses (http,
// https, or a bare "www." address, which the shell takes as http), mail addresses ("mailto:"
// followed by the address) and phone numbers ("tel:") are opened; a local file, a program or
// any other kind of address is refused.
class ShellOpen
{
public:
    static OpenResult open(QStringView address);

    // Shows a folder in the file manager; refused unless it is an existing folder.
    static OpenResult openFolder(const QString& folder);
};

} // namespace platform
