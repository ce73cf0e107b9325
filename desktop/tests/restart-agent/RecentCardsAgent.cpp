// The user of the recently viewed cards test, inside a real vessik process (LD_PRELOAD): it logs
// in with VESSIK_AGENT_PASSWORD and waits, touching nothing, until the main window is active
// and its card list has the focus; it reports what the details pane shows and how many cards
// are selected. By VESSIK_AGENT:
// - idle-start: then exits;
// - click-card: then clicks the card named VESSIK_AGENT_CARD with the mouse, reports the
//   details pane again and exits.
// What it did and saw goes to the file VESSIK_AGENT_REPORT.

#include "CardsView.h"
#include "testsupport/ProgramAgent.h"
#include "walletui/CardInspector.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/PasswordDialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace {

// How long the agent waits for the window to settle before it reports what it sees anyway.
constexpr int kMostPolls = 200;

enum class RecentCardsStep
{
    IdleStart,
    ClickCard,
};

class RecentCardsAgent : public ProgramAgent
{
public:
    RecentCardsAgent(RecentCardsStep step, const QString& reportPath)
        : ProgramAgent(reportPath), m_step(step),
          m_password(qEnvironmentVariable("VESSIK_AGENT_PASSWORD")),
          m_card(qEnvironmentVariable("VESSIK_AGENT_CARD"))
    {
    }

private:
    void Answer(QDialog& dialog) override
    {
        if (QString::fromLatin1(dialog.metaObject()->className()) == u"CDlgPassword1") {
            FindControl<QLineEdit>(dialog, PasswordDialogControl::Password)->setText(m_password);
            FindControl<QAbstractButton>(dialog, IDOK)->click();
        } else {
            dialog.reject();
        }
    }

    void Poll() override
    {
        QMainWindow* frame = FrameWithAWallet();
        if (frame == nullptr) {
            return;
        }
        if (!m_activated) {
            // What the desktop does with a new window; the offscreen platform leaves it to us.
            m_activated = true;
            frame->activateWindow();
        }
        auto* list = FindControl<QListWidget>(*frame, CardsViewControl::List);
        const bool settled =
            list != nullptr && QApplication::activeWindow() == frame && list->hasFocus();
        if (!settled && ++m_polls < kMostPolls) {
            return;
        }
        StopPolling();
        Report(QStringLiteral("settled"), QString::number(settled));
        ReportWhatIsShown(*frame, QStringLiteral("start"));
        if (m_step == RecentCardsStep::ClickCard && list != nullptr) {
            Click(*list, m_card);
            ReportWhatIsShown(*frame, QStringLiteral("clicked"));
        }
        Trigger(*frame, CommandId::Exit);
    }

    // The card shown in the details pane (its name, empty for none) and the cards selected.
    void ReportWhatIsShown(const QMainWindow& frame, const QString& when)
    {
        const auto* name = FindControl<QLineEdit>(frame, CardInspectorControl::ValueEdit(0));
        Report(when + QStringLiteral("-details"),
               name != nullptr && name->isVisible() ? name->text() : QString());
        const auto* list = FindControl<QListWidget>(frame, CardsViewControl::List);
        Report(when + QStringLiteral("-selected"),
               QString::number(list != nullptr ? list->selectedItems().size() : -1));
    }

    // Presses and releases the left button over the item, as the mouse does.
    static void Click(QListWidget& list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
        if (found.isEmpty()) {
            return;
        }
        QWidget* viewport = list.viewport();
        const QPoint at = list.visualItemRect(found.constFirst()).center();
        const auto send = [viewport, at](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }

    const RecentCardsStep m_step;
    const QString m_password;
    const QString m_card;
    int m_polls = 0;
    bool m_activated = false;
};

void StartRecentCardsAgent()
{
    const QByteArray name = qgetenv("VESSIK_AGENT");
    if (name == "idle-start") {
        new RecentCardsAgent(RecentCardsStep::IdleStart,
                             qEnvironmentVariable("VESSIK_AGENT_REPORT"));
    } else if (name == "click-card") {
        new RecentCardsAgent(RecentCardsStep::ClickCard,
                             qEnvironmentVariable("VESSIK_AGENT_REPORT"));
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartRecentCardsAgent)
