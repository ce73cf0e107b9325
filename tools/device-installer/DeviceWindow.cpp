#include "DeviceWindow.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

DeviceWindow::DeviceWindow(const DeviceScreen& screen, const QString& profileName)
{
    setWindowTitle(QStringLiteral("Pocket PC (%1, %2 x %3)")
                       .arg(profileName)
                       .arg(screen.size.width())
                       .arg(screen.size.height()));
    setFixedSize(screen.size);
    auto* status = new QLabel(QStringLiteral("Installing Vessik 2006..."), this);
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
}

void DeviceWindow::WhenOnScreen(std::function<void()> action)
{
    m_onScreen = std::move(action);
    (void)winId(); // only the native window it creates matters
    windowHandle()->installEventFilter(this);
}

bool DeviceWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_onScreen && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        // Out of the expose handling: the action runs dialogs with event loops of their own.
        QTimer::singleShot(0, this, std::exchange(m_onScreen, {}));
    }
    return QWidget::eventFilter(watched, event);
}
