#pragma once

#include "platform/ServiceInstance.h"

#include <QUrl>

namespace platform {

// Hands an address to the desktop (browser, mail program, dialler, file manager).
// ShellOpen and Telephony decide what may be opened; this only carries it out.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // True when the desktop accepted the address.
    virtual bool openUrl(const QUrl& url) = 0;

    // The installed opener (ScopedService<UrlOpener>), else QDesktopServices.
    static UrlOpener& current() { return ServiceInstance<UrlOpener>::current(); }
    static UrlOpener& defaultInstance();
};

} // namespace platform
