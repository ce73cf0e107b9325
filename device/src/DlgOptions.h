#pragma once

#include "PropertySheet.h"
#include "walletui/CustomCommandBar.h"

#include <QtGlobal>

class CAppSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The General options page's control identifiers.
namespace DlgOptionsGeneralControl {
inline constexpr int IconsPathLabel = 1014;
inline constexpr int IconsPath = 32846;
inline constexpr int StartupTypeLabel = 1015;
inline constexpr int StartupType = 1031;
inline constexpr int TextSizeLabel = 1016;
inline constexpr int TextSize = 1032;
inline constexpr int SmallIcons = 1061;
} // namespace DlgOptionsGeneralControl

// The General options page: the custom icons folder, the view shown after a wallet is
// opened, the text size and (below high resolution) small icons in the list form. Controls in
// DlgOptionsGeneralControl.
class CDlgOptionsGeneral : public PropertyPage
{
    Q_OBJECT

public:
    static constexpr int kMaxFolderLength = 200;

    explicit CDlgOptionsGeneral(CAppSettings& settings);

    // A folder longer than the limit is refused with the framework's message.
    bool OnKillActive() override;
    // An empty folder refuses OK without a message; a box without a selection keeps its
    // setting as it is.
    bool OnApply() override;
    bool OnSetActive() override;

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CAppSettings& m_settings;
    QLineEdit* m_folder = nullptr;
    QComboBox* m_startupType = nullptr;
    QComboBox* m_textSize = nullptr;
    QCheckBox* m_smallIcons = nullptr;
    bool m_smallIconsFlag = false;
};

// The Security options page's control identifiers.
namespace DlgOptionsSecurityControl {
inline constexpr int AutoAcceptPassword = 1034;
inline constexpr int AutoUnmaskPasswords = 1035;
inline constexpr int AutoShutdown = 1036;
inline constexpr int IdleMinutes = 1037;
inline constexpr int IdleMinutesLabel = 1014;
} // namespace DlgOptionsSecurityControl

// The Security options page: automatic password acceptance and unmasking, and the idle
// shutdown with its minutes (5 to 60). Controls in DlgOptionsSecurityControl.
class CDlgOptionsSecurity : public PropertyPage
{
    Q_OBJECT

public:
    explicit CDlgOptionsSecurity(CAppSettings& settings);

    // Minutes that are no number, or outside 5 to 60, are refused with the framework's
    // message and keep the user on the page.
    bool OnKillActive() override;
    bool OnApply() override;
    bool OnSetActive() override;
    // The minutes and "min." are enabled exactly when the shutdown box is checked.
    void OnAutoShutdown();

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CAppSettings& m_settings;
    qint16 m_minutes = 0;
    QCheckBox* m_autoAccept = nullptr;
    QCheckBox* m_autoUnmask = nullptr;
    QCheckBox* m_autoShutdown = nullptr;
    QLineEdit* m_minutesEdit = nullptr;
    QLabel* m_minutesLabel = nullptr;
};

// The Options sheet: General, then Security, under the Done and Cancel bar. The pages
// write into the settings on OK; saving them is the caller's business.
class CDlgOptions : public PropertySheet
{
    Q_OBJECT

public:
    static constexpr int kCaptionString = 187;

    explicit CDlgOptions(CAppSettings& settings, QWidget* parent = nullptr);
    ~CDlgOptions() override;

    CDlgOptionsGeneral& GeneralPage() { return m_general; }
    CDlgOptionsSecurity& SecurityPage() { return m_security; }
    CCustomCommandBar& CommandBar() { return m_commandBar; }
    // Creates the sheet's standard bar; the General page does so once.
    void CreateCommandBar();
    void RaiseCommandBar();

private:
    CCustomCommandBar m_commandBar;
    CDlgOptionsGeneral m_general;
    CDlgOptionsSecurity m_security;
};
