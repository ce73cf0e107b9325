/*
 * Keeps the status bar's CAP, NUM and SCRL labels enabled while their lock keys are on. The object
 * is a child of the status bar and filters every event of the application. A lock-key press or
 * release, or the program becoming active, triggers Update. Update queries the lock state once and
 * finds each label by the name built from its identifier.
 */
#include "KeyIndicators.h"

#include "platform/ControlName.h"
#include "platform/KeyboardLocks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace {

bool IsLockKey(int key)
{
    return key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock;
}

} // namespace

CKeyIndicators::CKeyIndicators(QStatusBar& bar) : QObject(&bar), m_bar(bar)
{
    qApp->installEventFilter(this);
}

void CKeyIndicators::Update()
{
    // Without a reported state, every key counts as off, so all three labels are disabled.
    const std::optional<platform::LockKeys> keys = platform::KeyboardLocks::current().query();
    const std::pair<int, bool> lit[] = {
        {kCapsLockId, keys.has_value() && keys->capsLock},
        {kNumLockId, keys.has_value() && keys->numLock},
        {kScrollLockId, keys.has_value() && keys->scrollLock},
    };
    for (const auto& [id, on] : lit) {
        // A label that is not in the bar is skipped.
        if (auto* label = m_bar.findChild<QLabel*>(platform::ControlName(id))) {
            label->setEnabled(on);
        }
    }
}

bool CKeyIndicators::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (IsLockKey(static_cast<QKeyEvent*>(event)->key())) {
            Update();
        }
        break;
    case QEvent::ApplicationStateChange:
        // The state change also reaches other watched objects; checking for qApp makes the update
        // run once per activation.
        if (watched == qApp && QGuiApplication::applicationState() == Qt::ApplicationActive) {
            Update();
        }
        break;
    default:
        break;
    }
    // Always false, so every event continues to its receiver unchanged.
    return false;
}
