#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

class CAppSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The dialog's control identifiers.
namespace DlgOptionsControl {
inline constexpr int IconsPath = 1068;
inline constexpr int Browse = 1067;
inline constexpr int StartupView = 1093;
inline constexpr int AutoAcceptPassword = 1061;
inline constexpr int AutoUnmaskPasswords = 1069;
inline constexpr int AutoShutdown = 1064;
inline constexpr int IdleMinutes = 1065;
inline constexpr int IdleMinutesLabel = 1014;
} // namespace DlgOptionsControl

// "Options": the custom icons folder, the view shown after a wallet is opened, the two
// password conveniences and the idle auto-shutdown with its minutes. The controls start from
// the installed settings; OK (exec() == Accepted) stores them into the settings and writes
// every setting to the registry at once. Cancel changes nothing.
//
// Dialog 156, controls in DlgOptionsControl; OK is IDOK and Cancel IDCANCEL.
class CDlgOptions : public QDialog
{
    Q_OBJECT

public:
    // The installed settings must outlive the dialog.
    explicit CDlgOptions(QWidget* parent = nullptr);

    // Validates the controls and, when they hold acceptable values, stores and saves them.
    // Minutes outside 5 to 60 keep the dialog open with the range message (also while the
    // minutes are disabled); an empty folder keeps it open without a message.
    void accept() override;

private:
    void BuildControls();
    void OnInitDialog();
    // Moves the members into the controls, or (saveAndValidate) the controls into the
    // members; false when a control holds a value the members cannot take (reported).
    bool DoDataExchange(bool saveAndValidate);
    // The minutes and their label follow the auto shut down check box.
    void OnAutoShutdown();
    // The folder browser; a chosen folder replaces the folder text.
    void OnBrowse();
    // Reports a minutes text that is no acceptable number and puts the focus on it.
    void RejectMinutes(const QString& message);

    CAppSettings& m_settings;

    QString m_strIconsPath;
    bool m_bAutoAcceptPassword = false;
    bool m_bAutoUnmaskPasswords = false;
    bool m_bAutoShutdown = true;
    qint16 m_nMaxIdleMinutes = 0;
    QComboBox* m_comboStartup;

    QLineEdit* m_iconsPathEdit;
    QCheckBox* m_autoAcceptCheck;
    QCheckBox* m_autoUnmaskCheck;
    QCheckBox* m_autoShutdownCheck;
    QLineEdit* m_minutesEdit;
    QLabel* m_minutesLabel;
};
