/*
 * Polls every 20 ms for an active modal dialog, then takes a picture of the first one and declines
 * it.
 */
#include "DialogSnapshot.h"

#include <QApplication>
#include <QDialog>

namespace {
constexpr int kPollMilliseconds = 20;
}

DialogSnapshot::DialogSnapshot(QString pngPath) : m_pngPath(std::move(pngPath))
{
    connect(&m_timer, &QTimer::timeout, this, &DialogSnapshot::Poll);
    m_timer.start(kPollMilliseconds);
}

void DialogSnapshot::Poll()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
        return;
    }
    // Stopping first limits this to one dialog; the dialog is declined even when saving fails.
    m_timer.stop();
    m_saved = dialog->grab().save(m_pngPath, "PNG");
    dialog->reject();
}
