#pragma once

#include "walletui/PasswordDialog.h"

#include <array>

class QAbstractButton;

// The password dialog of the numeric PIN type: a keypad of the digits 0 to 9 adds its digit
// at the end of the PIN. On the device the keys are CPinPadButtons with a CLR key (the shared
// Clear button), laid out again for portrait, landscape or square screens on every resize
// (dialogs 136, 206, 207); the desktop shows plain buttons with OK, 0 and Cancel in the
// bottom row.
class CDlgPassword2 : public CPasswordDialog
{
    Q_OBJECT

public:
    explicit CDlgPassword2(QWidget* parent = nullptr);

    // The device arrangement in place: 136, 206 or 207; 0 before the first layout and on
    // the desktop.
    int CurrentTemplate() const { return m_template; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnDigit(const QAbstractButton& key);
    void OnClear();
    void LayOutDevice();
    void LayOutDesktop();

    std::array<QAbstractButton*, 10> m_digitKeys{};
    QAbstractButton* m_clearKey = nullptr;
    int m_template = 0;
};

// The dialog's own control identifiers; the shared ones are PasswordDialogControl's.
namespace DlgPassword2Control {
inline constexpr int DigitKey0 = 1014; // the keys of the digits 1 to 9 follow in order

constexpr int DigitKey(int digit)
{
    return DigitKey0 + digit;
}
} // namespace DlgPassword2Control
