/*
 * Manages this program's log-in autostart entry and the Options dialog that edits the shared
 * CSyncOptions. Autorun builds a desktop-entry command line from the program path and the device
 * profile, writes or removes that entry, and reads it back to decide whether it is on. The dialog
 * edits autorun, hiding at start-up and a timer interval, and offers a stepper and the arrow keys
 * for the interval. It changes the options and the autorun entry only when OK finds a valid
 * interval. ShowOptionsDialog then stores the options and reports any store failure to the user.
 */
#include "DlgOptions.h"

#include "CommandIds.h"
#include "ControlNames.h"
#include "SyncMessages.h"
#include "SyncStrings.h"
#include "platform/PrivateFolder.h"
#include "platform/PublicFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QTextStream>
#include <QToolButton>

namespace Autorun {
namespace {

// A desktop entry's Exec argument: quoted, with the characters the quoting rules reserve
// escaped.
QString QuoteExec(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        // Each reserved character gets a backslash before it, and the whole path is wrapped in
        // quotes: a"b becomes "a\"b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// The arguments of an Exec line: separated by blanks, each plain or quoted; none when a
// quote is left open.
std::optional<QStringList> SplitExec(const QString& exec)
{
    QStringList arguments;
    QString argument;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // A backslash escapes the next character only inside quotes, which reverses QuoteExec:
        // "a\"b" c splits into a"b and c.
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            argument += exec.at(++i);
        } else if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && c == u' ') {
            if (inArgument) {
                arguments << argument;
            }
            argument.clear();
            inArgument = false;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    // An unclosed quote makes the whole line unreadable, so IsOn treats the entry as off.
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments << argument;
    }
    return arguments;
}

// canonicalFilePath is empty when the file does not exist, so a missing path still compares by its
// absolute form.
QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// What the entry runs: this program, by its absolute path, with the device profile this copy
// runs with (an autostarted copy has no other way to find the phone).
QStringList Command()
{
    // Without a profile the entry runs the program alone; with one, env sets the variable for the
    // started copy, giving three arguments.
    const QString profile = qEnvironmentVariable("DUVESSA_DEVICE");
    if (profile.isEmpty()) {
        return {ProgramPath()};
    }
    // The profile path is made canonical here because Comparable only normalises the last
    // argument, so both sides of IsOn's comparison need it already settled.
    return {QStringLiteral("env"), QStringLiteral("DUVESSA_DEVICE=") + Canonical(profile),
            ProgramPath()};
}

// Each argument is quoted separately and joined by single spaces, the form SplitExec reads back.
QString ExecLine()
{
    QStringList quoted;
    for (const QString& argument : Command()) {
        quoted << QuoteExec(argument);
    }
    return quoted.join(u' ');
}

// Paths in the command compare as the file system names them.
QStringList Comparable(QStringList command)
{
    // Only the last argument, the program path, is canonicalised; an empty command stays empty.
    if (!command.isEmpty()) {
        command.last() = Canonical(command.last());
    }
    return command;
}

} // namespace

QString EntryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one, and ~/.config is used instead.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart/duvessa.desktop");
}

QString ProgramPath()
{
    return QCoreApplication::applicationFilePath();
}

bool IsOn()
{
    QFile entry(EntryPath());
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream in(&entry);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Only the first Exec line is examined; the function returns there whether or not it
        // matches.
        if (line.startsWith(QStringLiteral("Exec="))) {
            const auto command = SplitExec(line.mid(5));
            // The entry counts as on only when the stored command equals the current one after
            // canonicalising the program path, so a copy started from another path or with another
            // profile sees it as off.
            return command && Comparable(*command) == Comparable(Command());
        }
    }
    return false;
}

bool Set(bool on)
{
    if (!on) {
        // Turning off succeeds when there is no entry to remove, so calling it twice is harmless.
        return !QFile::exists(EntryPath()) || QFile::remove(EntryPath());
    }
    // Whoever may write into the autostart folder chooses what runs at this user's log-on.
    if (!platform::MakePrivateFolder(QFileInfo(EntryPath()).absolutePath())) {
        // If the folder step fails, no entry is written and the caller sees false.
        return false;
    }
    // The Name line uses the application title, and Exec is the command that IsOn compares
    // against.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                         LoadResString(SyncStringId::AppTitle) + QStringLiteral("\nExec=") +
                         ExecLine() +
                         QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    // Nobody else may rewrite what runs at this user's log-on.
    return platform::SavePublicFile(EntryPath(), text.toUtf8());
}

} // namespace Autorun

CDlgOptions::CDlgOptions(CSyncOptions& options, QWidget* parent)
    : QDialog(parent), m_options(options)
{
    setWindowTitle(LoadSyncText(SyncText::OptionsTitle));
    auto* layout = new QGridLayout(this);
    m_autorun = new QCheckBox(LoadSyncText(SyncText::OptionsAutorun), this);
    SetControlObjectName(*m_autorun, DlgOptionsControl::Autorun);
    m_hideOnStartup = new QCheckBox(LoadSyncText(SyncText::OptionsHideOnStartup), this);
    SetControlObjectName(*m_hideOnStartup, DlgOptionsControl::HideOnStartup);
    m_interval = new QLineEdit(this);
    SetControlObjectName(*m_interval, DlgOptionsControl::Interval);
    // The validator allows only digits but also accepts empty text, so accept still has to check
    // that a number was typed.
    m_interval->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_interval->setAlignment(Qt::AlignRight);
    // The filter lets the Up and Down keys step the value inside the line edit.
    m_interval->installEventFilter(this);
    auto* label = new QLabel(LoadSyncText(SyncText::OptionsInterval), this);
    label->setBuddy(m_interval);

    auto* stepper = new QWidget(this);
    SetControlObjectName(*stepper, DlgOptionsControl::IntervalStepper);
    auto* stepLayout = new QVBoxLayout(stepper);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    stepLayout->setSpacing(0);
    auto* up = new QToolButton(stepper);
    up->setObjectName(QStringLiteral("stepUp"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(stepper);
    down->setObjectName(QStringLiteral("stepDown"));
    down->setArrowType(Qt::DownArrow);
    stepLayout->addWidget(up);
    stepLayout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { StepInterval(1); });
    connect(down, &QToolButton::clicked, this, [this] { StepInterval(-1); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlObjectName(*buttons->button(QDialogButtonBox::Ok), DialogButtonId::Ok);
    SetControlObjectName(*buttons->button(QDialogButtonBox::Cancel), DialogButtonId::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    layout->addWidget(m_autorun, 0, 0, 1, 4);
    layout->addWidget(m_hideOnStartup, 1, 0, 1, 4);
    layout->addWidget(label, 2, 0);
    layout->addWidget(m_interval, 2, 1);
    layout->addWidget(stepper, 2, 2);
    layout->addWidget(new QLabel(LoadSyncText(SyncText::OptionsIntervalUnit), this), 2, 3);
    layout->addWidget(buttons, 3, 0, 1, 4);

    // The checkbox shows whether the entry on disk matches this copy's command, not a value stored
    // in the options.
    m_autorun->setChecked(IsAutorun());
    // Values outside 0..2 are reset on the shared options themselves, so the reset stays even if
    // the dialog is then cancelled.
    if (m_options.HideOnStartup < 0 || m_options.HideOnStartup > 2) {
        m_options.HideOnStartup = 0;
    }
    m_hideOnStartup->setChecked(m_options.HideOnStartup != 0);
    m_interval->setText(QString::number(m_options.TimerInterval));
}

void CDlgOptions::StepInterval(int steps)
{
    bool ok = false;
    const int current = m_interval->text().toInt(&ok);
    // Unreadable text steps from MinInterval. Empty text with +1 gives 15, 118 with +1 gives 123
    // clamped to 120, and 7 with -1 gives 2 clamped to 10. Values are not snapped to multiples of
    // IntervalStep.
    const int value =
        std::clamp((ok ? current : MinInterval) + steps * IntervalStep, MinInterval, MaxInterval);
    m_interval->setText(QString::number(value));
}

bool CDlgOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_interval && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepInterval(key == Qt::Key_Up ? 1 : -1);
            // Consuming the key keeps the line edit from handling the arrow itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgOptions::Refuse()
{
    // The beep and refocus let the user correct the text without the dialog closing.
    QApplication::beep();
    m_interval->setFocus();
    emit refused();
}

void CDlgOptions::accept()
{
    bool ok = false;
    const int interval = m_interval->text().toInt(&ok);
    // Empty text, non-digits and values outside 10..120 are all refused before anything is
    // changed.
    if (!ok || interval < MinInterval || interval > MaxInterval) {
        Refuse();
        return;
    }
    m_options.HideOnStartup = m_hideOnStartup->isChecked() ? 1 : 0;
    m_options.TimerInterval = interval;
    // The autorun result is kept, not acted on, so ShowOptionsDialog can report a failure after
    // the dialog has closed.
    m_autorunStored = SetAutorun(m_autorun->isChecked());
    QDialog::accept();
}

int ShowOptionsDialog(CSyncOptions& options, QWidget* owner)
{
    CDlgOptions dialog(options, owner);
    // After Cancel nothing is stored and the autorun entry is left as it was.
    if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }
    // Both the options store and the autorun write must succeed for 1; either failure gives one
    // warning, but the edited values stay in the options for this run.
    if (options.Save() != platform::RegResult::Ok || !dialog.AutorunStored()) {
        WarnUser(owner, LoadResString(SyncStringId::OptionsSaveFailed));
        return 0;
    }
    return 1;
}
