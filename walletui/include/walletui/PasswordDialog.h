#pragma once

#include "walletui/CustomCommandBar.h"
#include "walletui/Edition.h"

#include <QDialog>
#include <QString>

class CDataLayer;
class CPathLabel;
class CWrappingLabel;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the two password dialogs share: the prompt, the wallet path, the masked password edit
// (at most 30 characters), the Clear button and the Done or OK command, which are enabled only
// while a password is typed, and auto-accept. The desktop adds the "Remember password" check
// box and a picture; the device a Done and Cancel command bar.
//
// The caller fills the members, runs the dialog modally (every run starts from them) and
// reads the password and remember after it was accepted. With a data layer handed in and
// the AutoAcceptPassword setting on, every change of the text is tried on the wallet and a
// password that authenticates closes the dialog as if Done was pressed.
class CPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxPasswordLength = 30;

    void SetPrompt(const QString& prompt) { m_promptText = prompt; }
    void SetWalletPath(const QString& path) { m_walletPathText = path; }
    void SetPassword(const QString& password) { m_password = password; }
    const QString& Password() const { return m_password; }
    // The "Remember password" check box (desktop).
    void SetRemember(bool remember) { m_remember = remember; }
    bool Remember() const { return m_remember; }
    void SetShowRemember(bool show) { m_showRemember = show; }
    // The wallet on which auto-accept tries the text; null turns auto-accept off.
    void SetDataLayer(CDataLayer* layer) { m_layer = layer; }

    // Takes the typed password (and remember) before the dialog closes.
    void accept() override;

protected:
    explicit CPasswordDialog(QWidget* parent);

    CWrappingLabel* PromptLabel() const { return m_prompt; }
    CPathLabel* WalletPathLabel() const { return m_walletPath; }
    QLineEdit* PasswordEdit() const { return m_edit; }
    // Desktop only; null on the device.
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QCheckBox* RememberBox() const { return m_rememberBox; }
    QLabel* Picture() const { return m_picture; }
    // Device only: where the controls begin, under the older system's title band.
    int ClientTop() const { return m_commandBar.TitleBandHeight(); }

    // The subclass's Clear button, enabled with Done.
    void SetClearButton(QAbstractButton* button);
    // Puts the prompt and the wallet path into their controls.
    virtual void UpdatePromptTexts();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnChangePassword();
    void EnableCommands(bool enable);
    void TryAutoAccept();

    QString m_promptText;
    QString m_walletPathText;
    QString m_password;
    bool m_remember = false;
    bool m_showRemember = true;
    CDataLayer* m_layer = nullptr;

    CWrappingLabel* m_prompt;
    CPathLabel* m_walletPath;
    QLineEdit* m_edit;
    QAbstractButton* m_clear = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_rememberBox = nullptr;
    QLabel* m_picture = nullptr;
    CCustomCommandBar m_commandBar;
    // Counts the runs, so that a check queued by one run never acts on the next.
    int m_run = 0;
};

// The control identifiers the two password dialogs share; tests and layout code name controls
// by them.
namespace PasswordDialogControl {
inline constexpr int Prompt = 1027;
inline constexpr int DeviceWalletPath = 1002;
inline constexpr int DesktopWalletPath = 1011;
inline constexpr int Password = 1010;
inline constexpr int Clear = 1012;
inline constexpr int DesktopRemember = 1096;
inline constexpr int DesktopPicture = 1028;

inline constexpr EditionPair WalletPath{DeviceWalletPath, DesktopWalletPath};
} // namespace PasswordDialogControl
