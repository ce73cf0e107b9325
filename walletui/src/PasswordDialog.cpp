/*
 * Asks for a wallet password, laid out for either the device or the desktop. The desktop gets OK,
 * Cancel, a remember box and a lock picture, and the device gets a command bar instead. Each show
 * that the program asks for reloads the prompt texts, the password and the remember flag from the
 * members, and accept writes the typed password and remember state back. Whenever the text
 * changes, and once after showing, TryAutoAccept checks the password against m_layer and accepts
 * if the setting allows it.
 */
#include "walletui/PasswordDialog.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "brennic/DataLayer.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DialogButtons.h"
#include "walletui/Edition.h"
#include "walletui/FittingLabels.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int kPictureSize = 48;

bool AutoAcceptPasswordOn()
{
    return CAppSettings::current().AutoAcceptPassword;
}

template <typename Label>
Label* MakeLabel(int id, QWidget* parent)
{
    auto* label = new Label(parent);
    SetControlId(label, id);
    return label;
}

// The lock picture of the desktop dialogs.
QPixmap LockPicture(const QWidget& dialog)
{
    const QIcon icon =
        QIcon::fromTheme(QStringLiteral("system-lock-screen"),
                         dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    return icon.pixmap(kPictureSize, kPictureSize);
}

} // namespace

CPasswordDialog::CPasswordDialog(QWidget* parent)
    : QDialog(parent), m_prompt(MakeLabel<CWrappingLabel>(PasswordDialogControl::Prompt, this)),
      m_walletPath(MakeLabel<CPathLabel>(PasswordDialogControl::WalletPath(), this)),
      m_edit(new QLineEdit(this))
{
    SetControlId(m_edit, PasswordDialogControl::Password);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMaxLength(kMaxPasswordLength);
    connect(m_edit, &QLineEdit::textChanged, this, &CPasswordDialog::OnChangePassword);

    if (IsDeviceEdition()) {
        // Cannot fail: the bar's parent is this window.
        (void)m_commandBar.CreateBar(this, true);
        // The device build returns before the desktop controls are made, so later code checks
        // m_rememberBox against null before using it.
        return;
    }
    m_ok = MakeDialogButton(*this, IDOK, QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = MakeDialogButton(*this, IDCANCEL, QStringLiteral("Cancel"));
    m_rememberBox = new QCheckBox(QStringLiteral("&Remember password"), this);
    SetControlId(m_rememberBox, PasswordDialogControl::DesktopRemember);
    m_picture = new QLabel(this);
    SetControlId(m_picture, PasswordDialogControl::DesktopPicture);
    m_picture->setPixmap(LockPicture(*this));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
}

void CPasswordDialog::accept()
{
    m_password = m_edit->text();
    // On the device there is no box, so m_remember keeps the value it had before the run.
    if (m_rememberBox != nullptr) {
        m_remember = m_rememberBox->isChecked();
    }
    QDialog::accept();
}

void CPasswordDialog::SetClearButton(QAbstractButton* button)
{
    m_clear = button;
    SetControlId(m_clear, PasswordDialogControl::Clear);
}

void CPasswordDialog::UpdatePromptTexts()
{
    m_walletPath->SetPath(m_walletPathText);
    m_prompt->setText(m_promptText);
}

void CPasswordDialog::showEvent(QShowEvent* event)
{
    // Shows that come from the window system are spontaneous. They neither place the dialog nor
    // reset its state.
    if (!event->spontaneous() && IsDeviceEdition()) {
        CoverOwnerWindow(*this);
    }
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    // Every run starts from the members, as a newly made dialog would.
    ++m_run;
    UpdatePromptTexts();
    if (m_rememberBox != nullptr) {
        m_rememberBox->setVisible(m_showRemember);
        m_rememberBox->setChecked(m_remember);
    }
    {
        // Signals are blocked so that loading the stored password does not call OnChangePassword
        // and try it before the dialog is running.
        const QSignalBlocker quiet(m_edit);
        m_edit->setText(m_password);
    }
    EnableCommands(!m_password.isEmpty());
    m_edit->setFocus();
    // A password handed in (a remembered one) is tried as typed text would be, once the
    // dialog runs.
    QTimer::singleShot(0, this, [this, run = m_run] {
        if (run == m_run && isVisible()) {
            TryAutoAccept();
        }
    });
}

void CPasswordDialog::keyPressEvent(QKeyEvent* event)
{
    // On the device Enter is the Done command, which needs a password.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (IsDeviceEdition() && enter) {
        // With an empty field, Enter does nothing on the device and does not reach the default
        // button handling either.
        if (!m_edit->text().isEmpty()) {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPasswordDialog::OnChangePassword()
{
    m_password = m_edit->text();
    EnableCommands(!m_password.isEmpty());
    TryAutoAccept();
}

void CPasswordDialog::EnableCommands(bool enable)
{
    if (m_clear != nullptr) {
        m_clear->setEnabled(enable);
    }
    if (m_rememberBox != nullptr) {
        m_rememberBox->setEnabled(enable);
    }
    EnableOkCommand(*this, enable);
}

void CPasswordDialog::TryAutoAccept()
{
    // This needs a layer, the setting turned on and a non-empty password. A wrong password leaves
    // the dialog open for more typing.
    if (m_layer != nullptr && AutoAcceptPasswordOn() && !m_password.isEmpty() &&
        m_layer->Authenticate(ToText(m_password)) == 1) {
        accept();
    }
}
