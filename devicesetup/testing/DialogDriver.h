#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

// Acts on the modal dialogs a call shows, one scripted action per dialog, in order: each
// action must end its dialog. Dialogs beyond the script are left alone (the test then hangs
// and times out, so a surplus dialog cannot pass unnoticed).
class DialogDriver : public QObject
{
public:
    using Action = std::function<void(QDialog&)>;

    DialogDriver();

    DialogDriver& then(Action action);
    // How many dialogs were acted on.
    int shown() const { return m_shown; }

private:
    void poll();

    QTimer m_timer;
    std::deque<Action> m_actions;
    // Guarded: the next dialog may be made where the last one was.
    QPointer<const QDialog> m_last;
    int m_shown = 0;
};

// Processes events until the condition holds; false after a generous timeout.
bool waitUntil(const std::function<bool()>& condition);

// Dialog actions.
void clickButton(QDialog& dialog, int id);
void pressKey(QDialog& dialog, int key);
