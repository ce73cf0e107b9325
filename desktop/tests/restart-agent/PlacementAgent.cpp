// The user of the window placement tests, inside a real vessik process on an X display
// (LD_PRELOAD, VESSIK_AGENT=placement): it logs in with VESSIK_AGENT_PASSWORD, waits until the
// main window lies on the screen as the display (and its window manager, when there is one)
// placed it, drags it to VESSIK_AGENT_MOVE_TO ("x,y", optional), reports where it lies
// ("geometry", its inside, "frame", with the window manager's frame, and "window", the X window
// that shows it) and ends the program as VESSIK_AGENT_END says:
// - exit: File > Exit;
// - close: closes the window, as its title bar's close button does;
// - idle: presses Exit in the idle shut-down warning (the settings must turn the idle shut-down
//   on), reporting the X window that shows the main window then ("window-warned"); warnings
//   that come before the window has settled are cancelled;
// - stay: once the file VESSIK_AGENT_GO exists (a second copy was started meanwhile), reports
//   where the window lies again ("geometry-after", "frame-after", "window-after") and exits.
// What it did and saw goes to the file VESSIK_AGENT_REPORT.

#include "testsupport/ProgramAgent.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/PasswordDialog.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QWindow>

namespace {

// How long the agent waits for the window to come where it asked, before it reports anyway.
constexpr int kMostPlacementPolls = 400;

enum class PlacementEnd
{
    Exit,
    Close,
    Idle,
    Stay,
};

QString DescribeRectangle(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

std::optional<QPoint> ParsePoint(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool xRead = false;
    bool yRead = false;
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const QPoint point(parts[0].toInt(&xRead), parts[1].toInt(&yRead));
    return xRead && yRead ? std::optional<QPoint>(point) : std::nullopt;
}

class PlacementAgent : public ProgramAgent
{
public:
    PlacementAgent(PlacementEnd end, const QString& reportPath)
        : ProgramAgent(reportPath), m_end(end),
          m_password(qEnvironmentVariable("VESSIK_AGENT_PASSWORD")),
          m_moveTo(ParsePoint(qEnvironmentVariable("VESSIK_AGENT_MOVE_TO"))),
          m_go(qEnvironmentVariable("VESSIK_AGENT_GO")),
          m_windowManager(qEnvironmentVariable("VESSIK_TEST_WINDOW_MANAGER") == QLatin1String("1"))
    {
    }

private:
    void Answer(QDialog& dialog) override
    {
        const QString className = QString::fromLatin1(dialog.metaObject()->className());
        if (className == u"CDlgPassword1") {
            FindControl<QLineEdit>(dialog, PasswordDialogControl::Password)->setText(m_password);
            FindControl<QAbstractButton>(dialog, IDOK)->click();
        } else if (className == u"CDlgIdleWarning" && m_end == PlacementEnd::Idle && m_reported) {
            if (const QMainWindow* frame = FrameWithAWallet()) {
                Report(QStringLiteral("window-warned"), WindowId(*frame));
            }
            FindControl<QAbstractButton>(dialog, IDOK)->click();
        } else {
            dialog.reject();
        }
    }

    void Poll() override
    {
        QMainWindow* frame = FrameWithAWallet();
        if (frame == nullptr || !Placed(*frame)) {
            return;
        }
        if (m_moveTo && !m_moved) {
            m_moved = true;
            frame->move(*m_moveTo);
            return;
        }
        const bool arrived = !m_moveTo || frame->frameGeometry().topLeft() == *m_moveTo;
        if (!m_reported) {
            if (!arrived && ++m_polls < kMostPlacementPolls) {
                return;
            }
            m_reported = true;
            ReportPlace(*frame, QString());
            End(*frame);
            return;
        }
        if (m_end == PlacementEnd::Stay && QFile::exists(m_go)) {
            StopPolling();
            ReportPlace(*frame, QStringLiteral("-after"));
            Trigger(*frame, CommandId::Exit);
        }
    }

    // The window shows, and a window manager has put its frame around it.
    bool Placed(const QMainWindow& frame) const
    {
        const QWindow* window = frame.windowHandle();
        return window != nullptr && window->isExposed() &&
               (!m_windowManager || frame.frameGeometry() != frame.geometry());
    }

    // The X window that shows the main window: a window made anew gets another one.
    static QString WindowId(const QMainWindow& frame)
    {
        return QString::number(frame.windowHandle()->winId());
    }

    void ReportPlace(const QMainWindow& frame, const QString& suffix)
    {
        Report(QStringLiteral("window") + suffix, WindowId(frame));
        Report(QStringLiteral("geometry") + suffix, DescribeRectangle(frame.geometry()));
        Report(QStringLiteral("frame") + suffix, DescribeRectangle(frame.frameGeometry()));
    }

    void End(QMainWindow& frame)
    {
        switch (m_end) {
        case PlacementEnd::Exit:
            StopPolling();
            Trigger(frame, CommandId::Exit);
            break;
        case PlacementEnd::Close:
            StopPolling();
            frame.close();
            break;
        case PlacementEnd::Idle:
            // The next warning is answered with Exit.
            StopPolling();
            break;
        case PlacementEnd::Stay:
            break;
        }
    }

    const PlacementEnd m_end;
    const QString m_password;
    const std::optional<QPoint> m_moveTo;
    const QString m_go;
    const bool m_windowManager;
    bool m_moved = false;
    bool m_reported = false;
    int m_polls = 0;
};

void StartPlacementAgent()
{
    if (qgetenv("VESSIK_AGENT") != "placement") {
        return;
    }
    const QByteArray end = qgetenv("VESSIK_AGENT_END");
    PlacementEnd chosen = PlacementEnd::Exit;
    if (end == "close") {
        chosen = PlacementEnd::Close;
    } else if (end == "idle") {
        chosen = PlacementEnd::Idle;
    } else if (end == "stay") {
        chosen = PlacementEnd::Stay;
    }
    new PlacementAgent(chosen, qEnvironmentVariable("VESSIK_AGENT_REPORT"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPlacementAgent)
