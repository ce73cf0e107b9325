/*
 * Runs the idle shutdown countdown. Construction builds the controls and a one-second timer but
 * starts nothing; the first showEvent sets the bar's range from m_nSeconds and starts the timer,
 * so SetSeconds must come between construction and exec. Each tick advances the elapsed count, the
 * bar and the text until the count reaches the total, then accepts. done stops the timer whichever
 * way the dialog ends.
 */
#include "DlgIdleWarning.h"

#include "ProgramIcons.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DialogButtons.h"
#include "walletui/StringTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCountdownString = 120;
constexpr int kTickMs = 1000;

} // namespace

CDlgIdleWarning::CDlgIdleWarning(QWidget* parent)
    : QDialog(parent), m_progress(new QProgressBar(this)), m_text(new QLabel(this)),
      m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Shut Down Warning"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetControlId(m_text, DlgIdleWarningControl::Countdown);
    SetControlId(m_progress, DlgIdleWarningControl::Progress);
    m_progress->setTextVisible(false);
    // The timer is named after its id, giving "timer1001".
    m_timer->setObjectName(QStringLiteral("timer%1").arg(kCountdownTimerId));
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &CDlgIdleWarning::OnTimer);
    BuildControls();
}

void CDlgIdleWarning::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon(ProgramIconId::Program).pixmap(kDialogIconSize, kDialogIconSize));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_text);
    texts->addWidget(new QLabel(
        QStringLiteral("Press Exit to shut down immediately, or Cancel to keep Vessik running."),
        this));
    top->addLayout(texts, 1);
    layout->addLayout(top);
    layout->addWidget(m_progress);

    AddOkCancelRow(*this, *layout, QStringLiteral("E&xit"));
}

void CDlgIdleWarning::showEvent(QShowEvent* event)
{
    // Only the first show initialises, so a repeated show does not restart the countdown.
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDlgIdleWarning::OnInitDialog()
{
    m_text->setFont(CurrentAppFonts().bold);
    UpdateText();
    m_progress->setRange(0, m_nSeconds);
    m_progress->setValue(0);
    m_timer->start();
}

void CDlgIdleWarning::UpdateText()
{
    QString text = LoadResString(kCountdownString);
    // Replaces the "%d" placeholder with the seconds left; example: 60 seconds after 15 ticks
    // shows 45.
    text.replace(QStringLiteral("%d"), QString::number(m_nSeconds - m_nElapsed));
    m_text->setText(text);
}

void CDlgIdleWarning::OnTimer()
{
    ++m_nElapsed;
    // With 60 seconds, ticks 1 to 59 update the bar and text and tick 60 accepts; a total of 0 or
    // less accepts on the first tick.
    if (m_nElapsed < m_nSeconds) {
        m_progress->setValue(m_progress->value() + 1);
        UpdateText();
        return;
    }
    // The countdown ran out: as if Exit had been pressed.
    accept();
}

void CDlgIdleWarning::done(int result)
{
    // Covers Exit, Cancel, Escape and the timed accept alike, so no tick reaches a closed dialog.
    m_timer->stop();
    QDialog::done(result);
}

IdleWarningAnswer ShowDesktopIdleWarning(int remainingSeconds)
{
    // No parent; exec runs it modally and its result picks the answer.
    CDlgIdleWarning warning;
    warning.SetSeconds(remainingSeconds);
    return warning.exec() == QDialog::Accepted ? IdleWarningAnswer::ShutDownNow
                                               : IdleWarningAnswer::RestartCountdown;
}
