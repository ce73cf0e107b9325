/*
 * Every call holds the one mutex, so addresses opened from several threads are all kept, and
 * opened() returns a copy of the list.
 */
#include "platform/RecordingUrlOpener.h"

namespace platform {

bool RecordingUrlOpener::openUrl(const QUrl& url)
{
    std::lock_guard lock(m_mutex);
    m_opened.append(url);
    return m_accepts;
}

void RecordingUrlOpener::setAccepts(bool accepts)
{
    std::lock_guard lock(m_mutex);
    m_accepts = accepts;
}

QList<QUrl> RecordingUrlOpener::opened() const
{
    std::lock_guard lock(m_mutex);
    return m_opened;
}

} // namespace platform
