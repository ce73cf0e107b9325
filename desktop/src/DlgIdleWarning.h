#pragma once

#include "walletui/EditionHooks.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The dialog's control identifiers.
namespace DlgIdleWarningControl {
inline constexpr int Countdown = 1027;
inline constexpr int Progress = 1059;
} // namespace DlgIdleWarningControl

// "Shut Down Warning": counts down the seconds left before the idle shutdown, once a second,
// and ends by itself with Accepted (shut down now) when they have run out; "E&xit" (1) gives
// the same at once, Cancel (2) and Escape give Rejected. Shown topmost. Dialog 179, controls
// in DlgIdleWarningControl (the progress bar shows the elapsed part); one-second timer 1001.
class CDlgIdleWarning : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDefaultSeconds = 60;
    static constexpr int kCountdownTimerId = 1001;

    explicit CDlgIdleWarning(QWidget* parent = nullptr);

    // The length of the countdown; set before the dialog is shown.
    void SetSeconds(int seconds) { m_nSeconds = seconds; }
    int Seconds() const { return m_nSeconds; }

    // Writes the countdown text (the seconds still left) into the Countdown control.
    void UpdateText();
    // Ends the countdown with the dialog.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void OnInitDialog();
    // One second of the countdown has passed.
    void OnTimer();

    int m_nSeconds = kDefaultSeconds;
    QProgressBar* m_progress;
    int m_nElapsed = 0;
    QLabel* m_text;
    QTimer* m_timer;
    bool m_initialized = false;
};

// The desktop shell's idle warning: runs the warning with the seconds that remain before the
// idle shutdown. Exit or the end of the countdown answer ShutDownNow, Cancel answers
// RestartCountdown.
IdleWarningAnswer ShowDesktopIdleWarning(int remainingSeconds);
