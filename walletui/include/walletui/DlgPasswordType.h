#pragma once

#include "brennic/DataLayer.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/Edition.h"

#include <QDialog>

class QButtonGroup;
class QRadioButton;

// Asks which type of password a wallet gets: an alphanumeric password or a numeric PIN
// (device dialog 142, desktop 157, caption "Password Type"). The caller presets the type;
// every run opens with its radio checked (none for a value other than 0 and 1), and OK
// yields 0 when the alphanumeric radio is checked, else 1.
class CDlgPasswordType : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgPasswordType(QWidget* parent = nullptr);

    void SetType(CDataLayer::PasswordType type) { m_type = type; }
    CDataLayer::PasswordType Type() const { return m_type; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildDevice();
    void BuildDesktop();

    CDataLayer::PasswordType m_type = CDataLayer::PasswordAlphanumeric;
    QRadioButton* m_alphanumeric = nullptr;
    QRadioButton* m_numeric = nullptr;
    QButtonGroup* m_choices;
    CCustomCommandBar m_commandBar;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgPasswordTypeControl {
inline constexpr int DeviceChoices = 1014; // the group box around the choices
inline constexpr int DeviceAlphanumeric = 1007;
inline constexpr int DeviceNumeric = 1008;
inline constexpr int DesktopAlphanumeric = 1057;
inline constexpr int DesktopNumeric = 1058;

inline constexpr EditionPair Alphanumeric{DeviceAlphanumeric, DesktopAlphanumeric};
inline constexpr EditionPair Numeric{DeviceNumeric, DesktopNumeric};
} // namespace DlgPasswordTypeControl
