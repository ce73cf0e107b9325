#pragma once

#include "platform/UrlOpener.h"

#include <QList>
#include <mutex>

namespace platform {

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
