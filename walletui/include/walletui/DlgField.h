#pragma once

#include "walletui/CustomCommandBar.h"

#include <QDialog>

class CField;
class QComboBox;
class QLineEdit;

// Edits one field definition of a template: its name and its type. OK is offered only while
// the name is not empty; it refuses the name "Name", which every template has already, in
// any letter case. On OK the field takes the name exactly as typed and the chosen type;
// Cancel leaves the field untouched.
//
// Pocket PC (dialog 145): "Name:" 1014, edit 1002, "Type:" 1015, combo 32849, a title header
// and a Done/Cancel bar. Desktop (dialog 172): edit 1011, combo 1093, OK 1 and Cancel 2.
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
