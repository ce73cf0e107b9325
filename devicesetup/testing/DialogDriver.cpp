/*
 * A timer checks every 5 ms for the active modal dialog. It hands each new visible dialog the next
 * queued action. waitUntil spins the event loop for up to 10 seconds. The helpers click a button
 * found by its id-based object name, or send a key.
 */
#include "DialogDriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int kPollMilliseconds = 5;
constexpr int kWaitMilliseconds = 10000;
} // namespace

DialogDriver::DialogDriver()
{
    connect(&m_timer, &QTimer::timeout, this, &DialogDriver::poll);
    m_timer.start(kPollMilliseconds);
}

DialogDriver& DialogDriver::then(Action action)
{
    m_actions.push_back(std::move(action));
    return *this;
}

void DialogDriver::poll()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // m_last skips the dialog that was just handled, so a dialog still visible after its action
    // never gets a second one.
    if (dialog == nullptr || dialog == m_last || !dialog->isVisible() || m_actions.empty()) {
        return;
    }
    m_last = dialog;
    ++m_shown;
    Action action = std::move(m_actions.front());
    m_actions.pop_front();
    action(*dialog);
}

bool waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(kWaitMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMilliseconds);
    }
    return true;
}

void clickButton(QDialog& dialog, int id)
{
    // The button is looked up by the object name "id" followed by the number. For example, id 1
    // looks for "id1".
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
    if (button == nullptr) {
        // Without the button the dialog would stay open; end it so the failure shows.
        ADD_FAILURE() << "the dialog has no button id" << id;
        // -1 ends exec with a result that is neither Accepted nor Rejected.
        dialog.done(-1);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void pressKey(QDialog& dialog, int key)
{
    QTest::keyClick(&dialog, static_cast<Qt::Key>(key));
}
