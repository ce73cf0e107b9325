/*
 * A fixed-size window titled with the profile. WhenOnScreen stores an action and watches the
 * native window, so the action runs once, after the first expose that leaves the window exposed.
 */
#include "DeviceWindow.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

DeviceWindow::DeviceWindow(const platform::DeviceProfile& profile, const QString& profileName)
{
    setWindowTitle(QStringLiteral("Pocket PC (%1, %2 x %3)")
                       .arg(platform::PrintableText(profileName))
                       .arg(profile.screen.width())
                       .arg(profile.screen.height()));
    setFixedSize(profile.screen);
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
    // winId above created the native window, so windowHandle is not null here.
    windowHandle()->installEventFilter(this);
}

bool DeviceWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Emptying m_onScreen when the action is scheduled lets later exposes pass through, so the
    // action runs only once.
    if (m_onScreen && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        // Out of the expose handling: the action runs dialogs with event loops of their own.
        QTimer::singleShot(0, this, std::exchange(m_onScreen, {}));
    }
    return QWidget::eventFilter(watched, event);
}
