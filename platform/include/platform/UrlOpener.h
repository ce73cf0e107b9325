#pragma once

#include "platform/ServiceInstance.h"

#include <QList>
#include <QUrl>
#include <mutex>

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

// Records the addresses instead of opening them; answers with the result it is given.
class RecordingUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl& url) override;

    void setAccepts(bool accepts);
    QList<QUrl> opened() const;

private:
    mutable std::mutex m_mutex;
    QList<QUrl> m_opened;
    bool m_accepts = true;
};

} // namespace platform
