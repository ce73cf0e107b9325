#pragma once

#include "walletui/CustomCommandBar.h"
#include "walletui/Edition.h"

#include <QDialog>

class CField;
class QComboBox;
class QLineEdit;

// Edits one field definition of a template: its name and its type. OK is offered only while
// the name is not empty; it refuses the name "Name", which every template has already, in
// any letter case. On OK the field takes the name exactly as typed and the chosen type;
// Cancel leaves the field untouched.
//
// Pocket PC (dialog 145): the name edit and the type combo, each under its bold label, a title
// header and a Done/Cancel bar. Desktop (dialog 172): the name edit, the type combo, OK and
// Cancel.
class CDlgField : public QDialog
{
    Q_OBJECT

public:
    // The field must outlive the dialog.
    explicit CDlgField(CField& field, QWidget* parent = nullptr);

    // OK: validates the name and writes name and type into the field.
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildDevice();
    void BuildDesktop();
    void OnNameChanged(const QString& name);

    CField& m_field;
    QLineEdit* m_nameEdit;
    QComboBox* m_typeCombo;
    CCustomCommandBar m_commandBar;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgFieldControl {
inline constexpr int DeviceNameLabel = 1014;
inline constexpr int DeviceTypeLabel = 1015;
inline constexpr int DeviceNameEdit = 1002;
inline constexpr int DeviceTypeCombo = 32849;
inline constexpr int DesktopNameEdit = 1011;
inline constexpr int DesktopTypeCombo = 1093;

inline constexpr EditionPair NameEdit{DeviceNameEdit, DesktopNameEdit};
inline constexpr EditionPair TypeCombo{DeviceTypeCombo, DesktopTypeCombo};
} // namespace DlgFieldControl
