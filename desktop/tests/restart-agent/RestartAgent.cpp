// The user of a restart test, inside a real vessik process: loaded with LD_PRELOAD, it logs in
// with VESSIK_AGENT_PASSWORD, then either changes the options, drags the pane dividers and
// exits (VESSIK_AGENT=change), only reads back what the program shows and exits
// (VESSIK_AGENT=observe), or runs the synchronization wizard, cancels it and exits
// (VESSIK_AGENT=wizard). What it did and saw goes to the file VESSIK_AGENT_REPORT.

#include "DlgOptions.h"
#include "testsupport/ProgramAgent.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/PasswordDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>

namespace {

// What the change run sets; the test expects the same values back.
const QString kMinutes = QStringLiteral("5");
constexpr int kStartupView = 2;
constexpr int kNavigatorDrag = 45;
constexpr int kCardsDrag = -35;

enum class AgentMode
{
    Change,
    Observe,
    Wizard,
};

class RestartAgent : public ProgramAgent
{
public:
    RestartAgent(AgentMode mode, const QString& reportPath, QString password)
        : ProgramAgent(reportPath), m_mode(mode), m_password(std::move(password))
    {
    }

private:
    void Answer(QDialog& dialog) override
    {
        const QString className = QString::fromLatin1(dialog.metaObject()->className());
        if (className == QLatin1String("CDlgPassword1")) {
            QStringList texts;
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                texts << label->text();
            }
            Report(QStringLiteral("login"), texts.join(QLatin1Char('|')));
            FindControl<QLineEdit>(dialog, PasswordDialogControl::Password)->setText(m_password);
            FindControl<QAbstractButton>(dialog, IDOK)->click();
        } else if (className == QLatin1String("CDlgOptions")) {
            AnswerOptions(dialog);
        } else {
            dialog.reject();
        }
    }

    void AnswerOptions(QDialog& dialog)
    {
        auto* minutes = FindControl<QLineEdit>(dialog, DlgOptionsControl::IdleMinutes);
        auto* startup = FindControl<QComboBox>(dialog, DlgOptionsControl::StartupView);
        auto* unmask = FindControl<QCheckBox>(dialog, DlgOptionsControl::AutoUnmaskPasswords);
        auto* shutdown = FindControl<QCheckBox>(dialog, DlgOptionsControl::AutoShutdown);
        if (m_mode != AgentMode::Change) {
            Report(QStringLiteral("minutes"), minutes->text());
            Report(QStringLiteral("startup"), QString::number(startup->currentIndex()));
            Report(QStringLiteral("unmask"), QString::number(unmask->isChecked()));
            Report(QStringLiteral("shutdown"), QString::number(shutdown->isChecked()));
            dialog.reject();
            return;
        }
        shutdown->setChecked(true);
        minutes->setText(kMinutes);
        startup->setCurrentIndex(kStartupView);
        unmask->setChecked(true);
        FindControl<QAbstractButton>(dialog, IDOK)->click();
    }

    void Poll() override
    {
        QMainWindow* frame = FrameWithAWallet();
        if (frame == nullptr) {
            return;
        }
        StopPolling();
        Report(QStringLiteral("title"), frame->windowTitle());
        switch (m_mode) {
        case AgentMode::Change:
            Trigger(*frame, CommandId::Options);
            Drag(NavigatorSplitter(*frame), kNavigatorDrag);
            Drag(CardsSplitter(*frame), kCardsDrag);
            ReportPaneSizes(*frame);
            break;
        case AgentMode::Observe:
            ReportPaneSizes(*frame);
            Trigger(*frame, CommandId::Options);
            break;
        case AgentMode::Wizard:
            // Every dialog the wizard shows is cancelled, as Answer does with any it does not know.
            Trigger(*frame, CommandId::SynchronizeWallet);
            break;
        }
        Trigger(*frame, CommandId::Exit);
    }

    // The outer splitter is the frame's first pane; the cards splitter is its second pane
    // (the details splitter inside it carries the same id).
    static QSplitter& NavigatorSplitter(const QMainWindow& frame)
    {
        return *FindControl<QSplitter>(frame, PaneId::First);
    }
    // Of the two with the id, the one nearest its parent.
    static QSplitter& CardsSplitter(const QMainWindow& frame)
    {
        return *FindControl<QSplitter>(NavigatorSplitter(frame), PaneId::Second);
    }

    void ReportPaneSizes(const QMainWindow& frame)
    {
        Report(QStringLiteral("navigatorWidth"),
               QString::number(NavigatorSplitter(frame).sizes().value(0)));
        Report(QStringLiteral("cardsWidth"),
               QString::number(CardsSplitter(frame).sizes().value(0)));
    }

    // Drags the divider after the first pane by distance pixels, as the mouse does.
    static void Drag(QSplitter& splitter, int distance)
    {
        QSplitterHandle* handle = splitter.handle(1);
        const QPoint from = handle->rect().center();
        const QPoint to = from + (splitter.orientation() == Qt::Horizontal ? QPoint(distance, 0)
                                                                           : QPoint(0, distance));
        const auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    AgentMode m_mode;
    QString m_password;
};

void StartAgent()
{
    const QByteArray name = qgetenv("VESSIK_AGENT");
    AgentMode mode = AgentMode::Observe;
    if (name == "change") {
        mode = AgentMode::Change;
    } else if (name == "wizard") {
        mode = AgentMode::Wizard;
    } else if (name != "observe") {
        return;
    }
    new RestartAgent(mode, qEnvironmentVariable("VESSIK_AGENT_REPORT"),
                     qEnvironmentVariable("VESSIK_AGENT_PASSWORD"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAgent)
