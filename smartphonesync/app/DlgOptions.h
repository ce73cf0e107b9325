#pragma once

#include "SyncOptions.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Starting the program at log-in: an entry in the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart) whose command is this program's file, with the device profile
// ($DUVESSA_DEVICE) this copy runs with. It counts as on only when it runs that very command.
namespace Autorun {
QString EntryPath();
QString ProgramPath();
[[nodiscard]] bool IsOn();
// False when the entry could not be written or removed.
[[nodiscard]] bool Set(bool on);
} // namespace Autorun

// The dialog's control identifiers.
namespace DlgOptionsControl {
inline constexpr int Autorun = 1023;
inline constexpr int HideOnStartup = 1022;
inline constexpr int Interval = 1024;
inline constexpr int IntervalStepper = 1026;
} // namespace DlgOptionsControl

// "Options": autorun, hiding at start-up and the timer interval (10 to 120 seconds).
class CDlgOptions : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MinInterval = 10;
    static constexpr int MaxInterval = 120;
    static constexpr int IntervalStep = 5;

    CDlgOptions(CSyncOptions& options, QWidget* parent = nullptr);

    static bool IsAutorun() { return Autorun::IsOn(); }
    [[nodiscard]] static bool SetAutorun(bool on) { return Autorun::Set(on); }
    // Whether OK applied the autorun choice.
    bool AutorunStored() const { return m_autorunStored; }

    void accept() override;
    // Moves the interval by steps of IntervalStep within the range.
    void StepInterval(int steps);

signals:
    // The typed interval was refused: the dialog beeped and stays open.
    void refused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refuse();

    CSyncOptions& m_options;
    QCheckBox* m_autorun;
    QCheckBox* m_hideOnStartup;
    QLineEdit* m_interval;
    bool m_autorunStored = false;
};

// Runs the dialog; after OK stores the options and returns 1, after Cancel 0. Options that
// could not be stored are reported to the user and give 0; they still apply to this run.
[[nodiscard]] int ShowOptionsDialog(CSyncOptions& options, QWidget* owner);
