/*
 * Edits a field's name and type, changing the field only when the dialog is accepted. The type
 * combo lists the field types in order, so an item's index is the type's number. Accept refuses an
 * empty name and a name that, with a colon appended, equals the edition's name label ignoring
 * case. A stored type outside the listed range selects no item and is then left unchanged.
 */
#include "walletui/DlgField.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "brennic/Field.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogButtons.h"
#include "walletui/DialogHeader.h"
#include "walletui/Edition.h"
#include "walletui/ObjectTexts.h"
#include "walletui/StringTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Types 0 to 7 are listed; any other stored value counts as unknown.
constexpr int kFieldTypeCount = 8;

QLabel* MakeStatic(QWidget* parent, int id, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    label->setFont(font);
    return label;
}

} // namespace

CDlgField::CDlgField(CField& field, QWidget* parent)
    : QDialog(parent), m_field(field), m_nameEdit(new QLineEdit(this)),
      m_typeCombo(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Field"));
    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CDlgField::OnNameChanged);

    m_nameEdit->setText(FromText(m_field.GetName()));
    // Unlike the category dialog, spaces alone count as a name here.
    OnNameChanged(m_nameEdit->text());
    // The items are added in type order, so an item's index is its field type.
    for (int type = 0; type < kFieldTypeCount; ++type) {
        m_typeCombo->addItem(GetFieldTypeName(type));
    }
    // A type this program does not know (written by a newer one) selects nothing.
    const int storedType = m_field.GetFieldType();
    m_typeCombo->setCurrentIndex(storedType >= 0 && storedType < kFieldTypeCount ? storedType : -1);
}

void CDlgField::BuildDevice()
{
    SetControlId(m_nameEdit, DlgFieldControl::DeviceNameEdit);
    SetControlId(m_typeCombo, DlgFieldControl::DeviceTypeCombo);
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
    const QFont bold = CurrentAppFonts().bold;
    // The labels and editors stack under the drawn header in this order.
    StackDeviceControls(
        {MakeStatic(this, DlgFieldControl::DeviceNameLabel, QStringLiteral("Name:"), bold),
         m_nameEdit,
         MakeStatic(this, DlgFieldControl::DeviceTypeLabel, QStringLiteral("Type:"), bold),
         m_typeCombo},
        DialogHeaderHeight(*this));
    CoverOwnerWindow(*this);
}

void CDlgField::BuildDesktop()
{
    SetControlId(m_nameEdit, DlgFieldControl::DesktopNameEdit);
    SetControlId(m_typeCombo, DlgFieldControl::DesktopTypeCombo);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_nameEdit);
    auto* typeLabel = new QLabel(QStringLiteral("&Type:"), this);
    typeLabel->setBuddy(m_typeCombo);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(m_typeCombo, 1, 1);
    layout->addLayout(grid);
    // OK starts disabled until the name check in the constructor enables it.
    AddOkCancelRow(*this, *layout, QStringLiteral("OK"))->setEnabled(false);
}

void CDlgField::OnNameChanged(const QString& name)
{
    EnableOkCommand(*this, !name.isEmpty());
}

void CDlgField::accept()
{
    const QString name = m_nameEdit->text();
    if (name.isEmpty()) {
        ShowNameRequired(this);
        // Returns without closing, leaving the field unchanged.
        return;
    }
    // A name that, with a colon added, reads the same as the name label ignoring case is refused.
    if (QString::compare(name + QLatin1Char(':'), LoadResString(EditionText::NameLabel),
                         Qt::CaseInsensitive) == 0) {
        ShowMessage(this, LoadResString(EditionText::ReservedFieldName),
                    platform::PromptIcon::Information);
        return;
    }
    m_field.SetName(ToText(name));
    // Nothing selected: the stored type is one we do not know, so it is kept as it is.
    if (m_typeCombo->currentIndex() >= 0) {
        // The index is the type number, as the combo was filled in type order.
        m_field.SetFieldType(static_cast<CField::FieldType>(m_typeCombo->currentIndex()));
    }
    QDialog::accept();
}

void CDlgField::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (IsDeviceEdition()) {
        DrawDialogHeader(*this, HeaderStyle::Window, 0);
    }
}

void CDlgField::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        // Only the device arrangement needs this; the desktop grid resizes its own controls.
        StretchControlsToWidth(*this,
                               {DlgFieldControl::DeviceNameEdit, DlgFieldControl::DeviceTypeCombo});
    }
}
