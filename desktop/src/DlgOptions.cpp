/*
 * Edits the application settings held by CAppSettings::current(). OnInitDialog copies the settings
 * into member fields and DoDataExchange(false) pushes them into the controls. Accept runs
 * DoDataExchange(true), which validates the idle minutes and pulls the controls back into the
 * fields, and only then writes the fields and the start view to the settings and saves them. A
 * refused accept changes neither the settings nor the dialog's state beyond the warning.
 */
#include "DlgOptions.h"

#include "platform/UiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DialogButtons.h"
#include "walletui/IdleMinutes.h"
#include "walletui/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The start view entries by StartupType: categories, recently viewed cards, favourite cards.
constexpr int kStartupEntryStrings[] = {101, 117, 154};

// Creates a check box with its caption and control id; the dialog owns it through the parent.
QCheckBox* MakeCheckBox(QWidget* parent, int id, const QString& text)
{
    auto* check = new QCheckBox(text, parent);
    SetControlId(check, id);
    return check;
}

} // namespace

CDlgOptions::CDlgOptions(QWidget* parent)
    : QDialog(parent), m_settings(CAppSettings::current()), m_comboStartup(new QComboBox(this)),
      m_iconsPathEdit(new QLineEdit(this)),
      m_autoAcceptCheck(MakeCheckBox(this, DlgOptionsControl::AutoAcceptPassword,
                                     QStringLiteral("&Automatically close the password dialog "
                                                    "when I type in the correct password "
                                                    "(less secure)"))),
      m_autoUnmaskCheck(
          MakeCheckBox(this, DlgOptionsControl::AutoUnmaskPasswords,
                       QStringLiteral("Automatically &unmask passwords when viewing cards"))),
      m_autoShutdownCheck(MakeCheckBox(
          this, DlgOptionsControl::AutoShutdown,
          QStringLiteral("Automatically &shut down the application if idle for (5-60):"))),
      m_minutesEdit(new QLineEdit(this)),
      m_minutesLabel(new QLabel(QStringLiteral("minutes"), this))
{
    setWindowTitle(QStringLiteral("Options"));
    SetControlId(m_iconsPathEdit, DlgOptionsControl::IconsPath);
    SetControlId(m_comboStartup, DlgOptionsControl::StartupView);
    SetControlId(m_minutesEdit, DlgOptionsControl::IdleMinutes);
    SetControlId(m_minutesLabel, DlgOptionsControl::IdleMinutesLabel);
    BuildControls();
    // Connected before OnInitDialog so checking the box there also enables the minutes controls.
    connect(m_autoShutdownCheck, &QCheckBox::toggled, this, &CDlgOptions::OnAutoShutdown);
    OnInitDialog();
}

void CDlgOptions::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalGrid = new QGridLayout(general);
    auto* folderLabel = new QLabel(QStringLiteral("&Custom icons folder:"), general);
    folderLabel->setBuddy(m_iconsPathEdit);
    auto* browse = new QPushButton(QStringLiteral("&Browse"), general);
    SetControlId(browse, DlgOptionsControl::Browse);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CDlgOptions::OnBrowse);
    auto* startupLabel = new QLabel(QStringLiteral("When &opening a wallet, show:"), general);
    startupLabel->setBuddy(m_comboStartup);
    generalGrid->addWidget(folderLabel, 0, 0, 1, 2);
    generalGrid->addWidget(m_iconsPathEdit, 1, 0);
    generalGrid->addWidget(browse, 1, 1);
    generalGrid->addWidget(startupLabel, 2, 0, 1, 2);
    generalGrid->addWidget(m_comboStartup, 3, 0, 1, 2);
    layout->addWidget(general);

    auto* security = new QGroupBox(QStringLiteral("Security"), this);
    auto* securityLayout = new QVBoxLayout(security);
    securityLayout->addWidget(m_autoAcceptCheck);
    securityLayout->addWidget(m_autoUnmaskCheck);
    auto* shutdownRow = new QHBoxLayout;
    shutdownRow->addWidget(m_autoShutdownCheck);
    // Room for about six digits.
    m_minutesEdit->setMaximumWidth(m_minutesEdit->fontMetrics().horizontalAdvance(u'0') * 6);
    shutdownRow->addWidget(m_minutesEdit);
    shutdownRow->addWidget(m_minutesLabel);
    shutdownRow->addStretch();
    securityLayout->addLayout(shutdownRow);
    layout->addWidget(security);

    AddOkCancelRow(*this, *layout, QStringLiteral("OK"));
}

void CDlgOptions::OnInitDialog()
{
    m_strIconsPath = m_settings.IconsPath;
    m_bAutoAcceptPassword = m_settings.AutoAcceptPassword;
    m_bAutoUnmaskPasswords = m_settings.AutoUnmaskPasswords;
    m_nMaxIdleMinutes = m_settings.MaxIdleMinutes;
    m_bAutoShutdown = m_settings.AutoShutdown;
    DoDataExchange(false);
    // setChecked(false) on an already unchecked box emits no toggled signal, so the enabling is
    // applied explicitly.
    OnAutoShutdown();

    for (const int stringId : kStartupEntryStrings) {
        m_comboStartup->addItem(LoadResString(stringId));
    }
    // A stored view the list does not offer leaves it without a selection.
    const int startup = m_settings.StartupType;
    // Example: a stored 3 or -1 gives index -1; accepting then stores -1.
    m_comboStartup->setCurrentIndex(startup >= 0 && startup < m_comboStartup->count() ? startup
                                                                                      : -1);
}

bool CDlgOptions::DoDataExchange(bool saveAndValidate)
{
    // Loading into the controls cannot fail and always returns true.
    if (!saveAndValidate) {
        m_iconsPathEdit->setText(m_strIconsPath);
        m_autoAcceptCheck->setChecked(m_bAutoAcceptPassword);
        m_autoUnmaskCheck->setChecked(m_bAutoUnmaskPasswords);
        m_autoShutdownCheck->setChecked(m_bAutoShutdown);
        m_minutesEdit->setText(QString::number(m_nMaxIdleMinutes));
        return true;
    }

    // Checked even while the minutes are disabled: a stored value out of range must be
    // corrected before anything is saved.
    const IdleMinutesEntry minutes = ReadIdleMinutes(m_minutesEdit->text());
    // No minutes value means the text was refused; its refusal text is shown and nothing is taken
    // from the controls.
    if (!minutes.minutes) {
        RejectMinutes(minutes.refusal);
        return false;
    }
    m_strIconsPath = m_iconsPathEdit->text();
    m_bAutoAcceptPassword = m_autoAcceptCheck->isChecked();
    m_bAutoUnmaskPasswords = m_autoUnmaskCheck->isChecked();
    m_bAutoShutdown = m_autoShutdownCheck->isChecked();
    m_nMaxIdleMinutes = *minutes.minutes;
    return true;
}

void CDlgOptions::RejectMinutes(const QString& message)
{
    platform::MessagePrompt prompt;
    prompt.text = message;
    prompt.icon = platform::PromptIcon::Warning;
    prompt.owner = this;
    platform::UiPrompts::current().message(prompt);
    // A disabled edit cannot take focus, so focus moves only while auto shutdown is on.
    if (m_minutesEdit->isEnabled()) {
        m_minutesEdit->setFocus();
        m_minutesEdit->selectAll();
    }
}

void CDlgOptions::OnAutoShutdown()
{
    const bool enabled = m_autoShutdownCheck->isChecked();
    m_minutesEdit->setEnabled(enabled);
    m_minutesLabel->setEnabled(enabled);
}

void CDlgOptions::OnBrowse()
{
    // The folder browser has no owner and no title.
    if (const auto folder = platform::UiPrompts::current().browseFolder({})) {
        m_iconsPathEdit->setText(*folder);
    }
}

void CDlgOptions::accept()
{
    // An empty icons folder also keeps the dialog open, with no message.
    if (!DoDataExchange(true) || m_strIconsPath.isEmpty()) {
        return;
    }
    m_settings.IconsPath = m_strIconsPath;
    m_settings.AutoAcceptPassword = m_bAutoAcceptPassword;
    m_settings.AutoUnmaskPasswords = m_bAutoUnmaskPasswords;
    m_settings.MaxIdleMinutes = m_nMaxIdleMinutes;
    m_settings.AutoShutdown = m_bAutoShutdown;
    // currentIndex is -1 when nothing is selected, and that value is stored.
    m_settings.StartupType = m_comboStartup->currentIndex();
    // Saved before closing, so the settings are persisted when exec returns Accepted.
    m_settings.Save();
    QDialog::accept();
}
