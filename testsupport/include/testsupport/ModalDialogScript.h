#pragma once

// Answers the modal dialogs that a flow runs, in order: each time a dialog is shown, the next
// step of the script runs on it once its modal loop runs. A dialog of another class than the
// step expects, or one shown after the script ran out, fails the test and is rejected, so a
// flow that shows an unexpected dialog never hangs a test.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

class ModalDialogScript : public QObject
{
public:
    ModalDialogScript() { qApp->installEventFilter(this); }
    ~ModalDialogScript() override
    {
        qApp->removeEventFilter(this);
        EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " scripted dialogs were never shown";
    }

    // The next dialog must be a Dialog (any dialog unless named); the step acts on it (and
    // usually closes it).
    template <typename Dialog = QDialog>
    void Then(std::type_identity_t<std::function<void(Dialog&)>> step)
    {
        m_steps.push_back([step = std::move(step)](QDialog& shown) {
            auto* dialog = qobject_cast<Dialog*>(&shown);
            if (dialog == nullptr) {
                ADD_FAILURE() << "expected a " << Dialog::staticMetaObject.className()
                              << ", shown a " << shown.metaObject()->className();
                shown.reject();
                return;
            }
            step(*dialog);
        });
    }

    // The next dialog must be a Dialog, and is cancelled.
    template <typename Dialog>
    void ThenCancel()
    {
        Then<Dialog>([](Dialog& dialog) { dialog.reject(); });
    }

    // The class names of the dialogs shown so far, in order.
    const QStringList& Shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr && dialog->isWindow() &&
            dialog->isModal()) {
            m_shown << QString::fromLatin1(dialog->metaObject()->className());
            QTimer::singleShot(0, dialog, [this, guarded = QPointer<QDialog>(dialog)] {
                if (guarded) {
                    RunNextStep(*guarded);
                }
            });
        }
        return false;
    }

private:
    void RunNextStep(QDialog& dialog)
    {
        if (m_steps.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
            dialog.reject();
            return;
        }
        const auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step(dialog);
    }

    std::deque<std::function<void(QDialog&)>> m_steps;
    QStringList m_shown;
};
