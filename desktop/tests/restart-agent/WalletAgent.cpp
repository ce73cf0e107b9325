// The user of the wallet-opening program tests, inside a real vessik process (LD_PRELOAD), by
// VESSIK_AGENT:
// - busy-start: the wallet named at start is held by another program; it watches the program
//   wait, reports the message that follows and cancels it;
// - busy-recent: it logs in with VESSIK_AGENT_PASSWORD, chooses the second recent file (held by
//   another program), watches the wait, cancels the message and exits;
// - change-password: it logs in with VESSIK_AGENT_PASSWORD and "Remember password" checked,
//   changes the password to VESSIK_AGENT_NEW_PASSWORD and exits;
// - login: it reports what the login dialog is prefilled with, logs in with
//   VESSIK_AGENT_PASSWORD and exits.
// What it did and saw goes to the file VESSIK_AGENT_REPORT.

#include "testsupport/ProgramAgent.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/PasswordDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>

namespace {

// The recent-file command of the second entry.
constexpr int kSecondRecentFile = 57617;

enum class Mode
{
    BusyStart,
    BusyRecent,
    ChangePassword,
    Login,
};

bool ShowsWaitCursor()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

QMainWindow* VisibleFrame()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* frame = qobject_cast<QMainWindow*>(window);
        if (frame != nullptr && frame->isVisible()) {
            return frame;
        }
    }
    return nullptr;
}

class WalletAgent : public ProgramAgent
{
public:
    WalletAgent(Mode mode, const QString& reportPath)
        : ProgramAgent(reportPath), m_mode(mode),
          m_password(qEnvironmentVariable("VESSIK_AGENT_PASSWORD")),
          m_newPassword(qEnvironmentVariable("VESSIK_AGENT_NEW_PASSWORD"))
    {
    }

private:
    void Answer(QDialog& dialog) override
    {
        const QString className = QString::fromLatin1(dialog.metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            AnswerMessage(*box);
        } else if (className == QLatin1String("CDlgPassword1")) {
            AnswerPassword(dialog);
        } else if (className == QLatin1String("CDlgPasswordType")) {
            FindControl<QRadioButton>(dialog, DlgPasswordTypeControl::DesktopAlphanumeric)
                ->setChecked(true);
            FindControl<QAbstractButton>(dialog, IDOK)->click();
        } else if (className != QLatin1String("CDlgPasswordChangeStatus")) {
            // The change dialog closes by itself once its pass is done.
            dialog.reject();
        }
    }

    void AnswerMessage(QMessageBox& box)
    {
        Report(QStringLiteral("message"), box.text());
        Report(QStringLiteral("paints-while-waiting"), QString::number(m_paintsWhileWaiting));
        QAbstractButton* retry = box.button(QMessageBox::Retry);
        Report(QStringLiteral("retry-offered"), QString::number(retry != nullptr));
        QAbstractButton* cancel = box.button(QMessageBox::Cancel);
        (cancel != nullptr ? cancel : box.button(QMessageBox::Ok))->click();
    }

    void AnswerPassword(QDialog& dialog)
    {
        auto* password = FindControl<QLineEdit>(dialog, PasswordDialogControl::Password);
        auto* remember = FindControl<QCheckBox>(dialog, PasswordDialogControl::DesktopRemember);
        QString typed = m_password;
        if (!m_loggedIn) {
            Report(QStringLiteral("prefilled"), password->text());
            Report(QStringLiteral("remember"), QString::number(remember->isChecked()));
            if (m_mode == Mode::ChangePassword) {
                remember->setChecked(true);
            }
        } else {
            // The new password, asked twice.
            typed = m_newPassword;
        }
        password->setText(typed);
        FindControl<QAbstractButton>(dialog, IDOK)->click();
    }

    void Poll() override
    {
        if (ShowsWaitCursor()) {
            WatchWait();
            return;
        }
        QMainWindow* frame = FrameWithAWallet();
        if (frame == nullptr || m_loggedIn) {
            return;
        }
        m_loggedIn = true;
        Report(QStringLiteral("title"), frame->windowTitle());
        // Run from an event of its own: this timer does not fire again while its own call
        // still runs, and it must watch a wait that the command causes.
        QTimer::singleShot(0, frame, [this, frame] { ActInWallet(*frame); });
    }

    void ActInWallet(QMainWindow& frame)
    {
        switch (m_mode) {
        case Mode::BusyRecent:
            // Only the wait for the chosen wallet counts, not the one for the wallet at start.
            m_waitSeen = false;
            m_paintsWhileWaiting = 0;
            Trigger(frame, kSecondRecentFile);
            Report(QStringLiteral("title-after"), frame.windowTitle());
            break;
        case Mode::ChangePassword:
            Trigger(frame, CommandId::ChangePassword);
            break;
        case Mode::BusyStart:
        case Mode::Login:
            break;
        }
        StopPolling();
        Trigger(frame, CommandId::Exit);
    }

    // While the program waits: what it shows, and the main window asked to paint again, as
    // the desktop asks when a window over it moves.
    void WatchWait()
    {
        QMainWindow* frame = VisibleFrame();
        if (frame == nullptr) {
            return;
        }
        if (!m_waitSeen) {
            m_waitSeen = true;
            Report(QStringLiteral("wait-cursor"), QStringLiteral("1"));
            Report(QStringLiteral("wait-status"), frame->statusBar()->currentMessage());
        }
        frame->update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && ShowsWaitCursor()) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && qobject_cast<QMainWindow*>(widget->window()) != nullptr) {
                ++m_paintsWhileWaiting;
            }
        }
        return ProgramAgent::eventFilter(watched, event);
    }

    const Mode m_mode;
    const QString m_password;
    const QString m_newPassword;
    bool m_loggedIn = false;
    bool m_waitSeen = false;
    int m_paintsWhileWaiting = 0;
};

void StartWalletAgent()
{
    const QByteArray name = qgetenv("VESSIK_AGENT");
    const std::pair<const char*, Mode> modes[] = {
        {"busy-start", Mode::BusyStart},
        {"busy-recent", Mode::BusyRecent},
        {"change-password", Mode::ChangePassword},
        {"login", Mode::Login},
    };
    for (const auto& [modeName, mode] : modes) {
        if (name == modeName) {
            new WalletAgent(mode, qEnvironmentVariable("VESSIK_AGENT_REPORT"));
        }
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartWalletAgent)
