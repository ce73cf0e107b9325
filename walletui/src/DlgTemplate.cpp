/*
 * Edits a template's name, icon and field list. The constructor fills m_fields from the template's
 * fields with CopyTo. Every field command (new, edit, delete, move up or down) changes only
 * m_fields, and afterwards FillFieldList rebuilds the tree and UpdateCommands enables the commands
 * that suit the selection. Device builds route menu commands through OnCommand, while desktop
 * builds wire push buttons straight to the same handlers. The icon choice waits in m_icon, and
 * accept is the only method here that sets the template's name and icon or copies m_fields back
 * into it.
 */
#include "walletui/DlgTemplate.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "brennic/Objects.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogButtons.h"
#include "walletui/DialogHeader.h"
#include "walletui/DlgField.h"
#include "walletui/Edition.h"
#include "walletui/IconPickers.h"
#include "walletui/ObjectTexts.h"
#include "walletui/StringTable.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Passed to the icon picker's Choose as its default icon.
constexpr int kDefaultTemplateIcon = 2;
// Resource id of the command-bar menu that TemplateMenu builds.
constexpr int kTemplateMenuId = 405;

// Builds the device menu: a Done item carrying IDOK, and a Menu submenu with the five field
// commands and a closing Cancel item carrying IDCANCEL.
MenuResource TemplateMenu()
{
    // A default-constructed MenuItem serves as the separator and is used twice.
    const MenuItem separator;
    return MenuResource{
        kTemplateMenuId,
        {MenuItem{IDOK, QStringLiteral("Done"), {}},
         MenuItem{0,
                  QStringLiteral("Menu"),
                  {MenuItem{CDlgTemplate::CommandNewField, QStringLiteral("New Field..."), {}},
                   MenuItem{CDlgTemplate::CommandEditField, QStringLiteral("Edit Field..."), {}},
                   MenuItem{CDlgTemplate::CommandDeleteField, QStringLiteral("Delete Field"), {}},
                   separator, MenuItem{CDlgTemplate::CommandMoveUp, QStringLiteral("Move Up"), {}},
                   MenuItem{CDlgTemplate::CommandMoveDown, QStringLiteral("Move Down"), {}},
                   separator, MenuItem{IDCANCEL, QStringLiteral("Cancel"), {}}}}}};
}

// Each tree row stores its field's id under this role in column 0, and that is how a selected row
// maps back to a field in m_fields.
constexpr int kFieldIdRole = Qt::UserRole;

} // namespace

CDlgTemplate::CDlgTemplate(CTemplate& templ, QWidget* parent)
    : QDialog(parent), m_template(templ), m_fieldList(new QTreeWidget(this)),
      m_nameEdit(new QLineEdit(this)), m_icon(std::make_unique<PendingIcon>(templ))
{
    setWindowTitle(QStringLiteral("Edit Template"));
    // From here on field edits go to m_fields, and the template's own field list is written again
    // only in accept.
    m_template.GetFields()->CopyTo(&m_fields, 0);

    SetControlId(m_fieldList, DlgTemplateControl::FieldList);
    m_fieldList->setColumnCount(2);
    m_fieldList->setHeaderLabels(
        {LoadResString(EditionText::FieldNameColumn), LoadResString(EditionText::FieldTypeColumn)});
    m_fieldList->setRootIsDecorated(false);
    m_fieldList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fieldList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fieldList->header()->setSectionsClickable(false);
    m_fieldList->header()->setStretchLastSection(false);
    // The filter lets eventFilter resize both columns whenever the viewport is resized.
    m_fieldList->viewport()->installEventFilter(this);
    // Caps typing at kMaxNameLength, and a longer name loaded with setText is cut to the limit as
    // well.
    m_nameEdit->setMaxLength(kMaxNameLength);

    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CDlgTemplate::OnNameChanged);
    connect(m_fieldList, &QTreeWidget::itemSelectionChanged, this, &CDlgTemplate::UpdateCommands);
    connect(m_fieldList, &QTreeWidget::itemDoubleClicked, this, &CDlgTemplate::OnEditField);

    m_nameEdit->setText(FromText(m_template.GetName()));
    // setText emits textChanged only when the text changes, so an empty name would not fire it,
    // and this explicit call sets the OK command either way.
    OnNameChanged(m_nameEdit->text());
    m_icon->Show(*this);
    // Zero selects the first row, if there is one, and through UpdateCommands enables the matching
    // field commands.
    FillFieldList(0);
    // The name is what the user most often comes to change.
    m_nameEdit->setFocus(Qt::OtherFocusReason);
}

CDlgTemplate::~CDlgTemplate() = default;

void CDlgTemplate::BuildDevice()
{
    SetControlId(m_nameEdit, DlgTemplateControl::DeviceNameEdit);
    CapitaliseFirstLetter(*m_nameEdit);
    const MenuResource menu = TemplateMenu();
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, false, &menu);
    connect(&m_commandBar, &CCustomCommandBar::commandTriggered, this, &CDlgTemplate::OnCommand);
    auto* iconButton = new QPushButton(QStringLiteral("Icon..."), this);
    SetControlId(iconButton, DlgTemplateControl::DeviceIconButton);
    // With autoDefault off, Return does not press Icon... while the button has focus.
    iconButton->setAutoDefault(false);
    m_commandBar.ConfirmOnEnter();
    connect(iconButton, &QPushButton::clicked, this, &CDlgTemplate::OnIcon);
    // This picture gets only its control id here, and resizeEvent places it next to the icon
    // button by that id.
    auto* picture = new QLabel(this);
    SetControlId(picture, ObjectIconControl::DevicePicture);
    iconButton->resize(iconButton->sizeHint());
    // Stacks the name edit below the painted header, and resizeEvent then widens it and fits the
    // list underneath.
    StackDeviceControls({m_nameEdit}, DialogHeaderHeight(*this));
    CoverOwnerWindow(*this);
}

void CDlgTemplate::BuildDesktop()
{
    SetControlId(m_nameEdit, DlgTemplateControl::DesktopNameEdit);
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Template &name:"), this);
    nameLabel->setBuddy(m_nameEdit);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_nameEdit);
    nameRow->addWidget(new QLabel(QStringLiteral("(e.g. Bank Account)"), this));
    layout->addLayout(nameRow);

    auto* fields = new QGroupBox(QStringLiteral("Fields"), this);
    auto* fieldsLayout = new QHBoxLayout(fields);
    fieldsLayout->addWidget(m_fieldList);
    auto* buttons = new QVBoxLayout;
    // Each button joins the Fields group under its control id, which is how EnableCommand later
    // finds the edit, delete and move buttons.
    const auto addButton = [this, buttons, fields](int id, const char* text, auto handler) {
        auto* button = new QPushButton(QString::fromLatin1(text), fields);
        SetControlId(button, id);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    addButton(DlgTemplateControl::DesktopNewField, "&New...", &CDlgTemplate::OnNewField);
    // These start disabled, and the constructor's FillFieldList call enables them through
    // UpdateCommands once a row is selected.
    addButton(DlgTemplateControl::DesktopEditField, "&Edit...", &CDlgTemplate::OnEditField)
        ->setEnabled(false);
    addButton(DlgTemplateControl::DesktopDeleteField, "&Delete", &CDlgTemplate::OnDeleteField)
        ->setEnabled(false);
    addButton(DlgTemplateControl::DesktopMoveUp, "Move &Up", [this] {
        MoveField(true);
    })->setEnabled(false);
    addButton(DlgTemplateControl::DesktopMoveDown, "Move D&own", [this] {
        MoveField(false);
    })->setEnabled(false);
    addButton(DlgTemplateControl::DesktopIconButton, "&Icon...", &CDlgTemplate::OnIcon);
    auto* picture = new QLabel(fields);
    SetControlId(picture, ObjectIconControl::DesktopPicture);
    buttons->addWidget(picture);
    buttons->addStretch();
    fieldsLayout->addLayout(buttons);
    layout->addWidget(fields);

    auto* note = new QLabel(QStringLiteral("Note: You do not have to create a Name field because "
                                           "it is automatically included in all templates."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    // OK starts disabled, and the constructor's OnNameChanged call then sets it from the loaded
    // name.
    AddOkCancelRow(*this, *layout, QStringLiteral("OK"))->setEnabled(false);
}

void CDlgTemplate::OnCommand(int commandId)
{
    // Only the five field commands are dispatched, and any other id is ignored here.
    switch (commandId) {
    case CommandNewField:
        OnNewField();
        break;
    case CommandEditField:
        OnEditField();
        break;
    case CommandDeleteField:
        OnDeleteField();
        break;
    case CommandMoveUp:
        MoveField(true);
        break;
    case CommandMoveDown:
        MoveField(false);
        break;
    default:
        break;
    }
}

void CDlgTemplate::OnNameChanged(const QString& name)
{
    // For example, deleting the last character of the name disables OK, and typing one enables it
    // again.
    EnableOkCommand(*this, !name.isEmpty());
}

// Rebuilds the tree from m_fields for orders 1 to GetCount and skips orders with no field. A
// non-zero selectFieldId selects, scrolls to and focuses that field's row, and if no row has that
// id nothing is selected. Updates are suspended during the rebuild so the list repaints once.
void CDlgTemplate::FillFieldList(int selectFieldId)
{
    m_fieldList->setUpdatesEnabled(false);
    m_fieldList->clear();
    QTreeWidgetItem* selected = nullptr;
    for (int order = 1; order <= m_fields.GetCount(); ++order) {
        const CField* field = m_fields.GetFieldByOrder(order);
        if (field == nullptr) {
            continue;
        }
        auto* item = new QTreeWidgetItem(m_fieldList);
        item->setText(0, FromText(field->GetName()));
        item->setText(1, GetFieldTypeName(*field));
        item->setData(0, kFieldIdRole, field->GetId());
        if (selectFieldId != 0 && field->GetId() == selectFieldId) {
            selected = item;
        }
    }
    if (selected != nullptr) {
        m_fieldList->setCurrentItem(selected);
        m_fieldList->scrollToItem(selected);
        m_fieldList->setFocus();
    } else if (selectFieldId == 0 && m_fieldList->topLevelItemCount() > 0) {
        m_fieldList->setCurrentItem(m_fieldList->topLevelItem(0));
    }
    m_fieldList->setUpdatesEnabled(true);
    UpdateCommands();
}

int CDlgTemplate::SelectedFieldId() const
{
    const QList<QTreeWidgetItem*> selected = m_fieldList->selectedItems();
    // Returns 0 when no row is selected, and callers treat 0 as no field.
    return selected.isEmpty() ? 0 : selected.front()->data(0, kFieldIdRole).toInt();
}

void CDlgTemplate::UpdateCommands()
{
    const QList<QTreeWidgetItem*> selected = m_fieldList->selectedItems();
    // Row is -1 with no selection. With three rows, row 0 disables Move Up, row 2 disables Move
    // Down, and row 1 enables both.
    const int row = selected.isEmpty() ? -1 : m_fieldList->indexOfTopLevelItem(selected.front());
    const bool hasSelection = row >= 0;
    EnableCommand(CommandEditField, DlgTemplateControl::DesktopEditField, hasSelection);
    EnableCommand(CommandDeleteField, DlgTemplateControl::DesktopDeleteField, hasSelection);
    EnableCommand(CommandMoveUp, DlgTemplateControl::DesktopMoveUp, hasSelection && row > 0);
    EnableCommand(CommandMoveDown, DlgTemplateControl::DesktopMoveDown,
                  hasSelection && row < m_fieldList->topLevelItemCount() - 1);
}

// On the device the command bar item is toggled, and on the desktop the button is looked up by
// control id and skipped if it is not found.
void CDlgTemplate::EnableCommand(int deviceCommand, int desktopButton, bool enable)
{
    if (IsDeviceEdition()) {
        m_commandBar.EnableButton(deviceCommand, enable);
    } else if (QWidget* button = FindControl(this, desktopButton)) {
        button->setEnabled(enable);
    }
}

void CDlgTemplate::OnNewField()
{
    // The new field takes the next id and the next order, and it is added only after the field
    // dialog is accepted.
    auto field = std::make_unique<CField>(m_fields.GetNextId(), m_fields.GetNextOrder(), u"",
                                          CField::FieldTypeDefault);
    CDlgField dialog(*field, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const int fieldId = field->GetId();
    // On a zero return the unique_ptr still owns the field and deletes it when the method returns.
    if (m_fields.AddField(field.get()) == 0) {
        return;
    }
    // Released only after AddField succeeds, so the unique_ptr no longer deletes the field that
    // m_fields now holds.
    field.release();
    FillFieldList(fieldId);
}

void CDlgTemplate::OnEditField()
{
    const int fieldId = SelectedFieldId();
    // The field is edited in place inside m_fields, and an accepted dialog just rebuilds the rows
    // and reselects it.
    CField* field = fieldId != 0 ? m_fields.GetFieldById(fieldId, 0) : nullptr;
    if (field == nullptr) {
        return;
    }
    CDlgField dialog(*field, this);
    if (dialog.exec() == QDialog::Accepted) {
        FillFieldList(fieldId);
    }
}

void CDlgTemplate::OnDeleteField()
{
    const int fieldId = SelectedFieldId();
    if (fieldId == 0) {
        return;
    }
    platform::MessagePrompt question;
    question.text = LoadResString(EditionText::DeleteFieldQuestion);
    question.icon = platform::PromptIcon::Warning;
    question.buttons = platform::PromptButtons::YesNo;
    question.owner = this;
    // Only a No answer stops here, and any other answer goes on to the deletion.
    if (platform::UiPrompts::current().message(question) == platform::PromptAnswer::No) {
        return;
    }
    // When DeleteField returns 1, passing zero rebuilds the list and selects the first row.
    if (m_fields.DeleteField(fieldId) == 1) {
        FillFieldList(0);
    }
}

// Swaps the selected field with the row above or below by exchanging order numbers, then rebuilds
// the list with the moved field still selected.
void CDlgTemplate::MoveField(bool up)
{
    const QList<QTreeWidgetItem*> selected = m_fieldList->selectedItems();
    const int count = m_fieldList->topLevelItemCount();
    if (count < 2 || selected.isEmpty()) {
        return;
    }
    const int row = m_fieldList->indexOfTopLevelItem(selected.front());
    // The first row cannot move up and the last row cannot move down.
    if ((up && row == 0) || (!up && row == count - 1)) {
        return;
    }
    const int fieldId = selected.front()->data(0, kFieldIdRole).toInt();
    const int neighbourId =
        m_fieldList->topLevelItem(up ? row - 1 : row + 1)->data(0, kFieldIdRole).toInt();
    CField* field = m_fields.GetFieldById(fieldId, 0);
    CField* neighbour = m_fields.GetFieldById(neighbourId, 0);
    if (field == nullptr || neighbour == nullptr) {
        return;
    }
    // Example: a field at order 3 moves up past a neighbour at order 2, so the neighbour gets 3
    // and the field gets 3 - 1 = 2. The swap relies on adjacent rows having orders one apart.
    neighbour->SetOrder(field->GetOrder());
    field->SetOrder(field->GetOrder() + (up ? -1 : 1));
    FillFieldList(fieldId);
    m_fieldList->setFocus();
}

void CDlgTemplate::OnIcon()
{
    // The choice stays pending in m_icon until accept applies it, and Show redraws the picture
    // control.
    m_icon->Choose(kDefaultTemplateIcon, this);
    m_icon->Show(*this);
}

void CDlgTemplate::accept()
{
    const QString name = m_nameEdit->text();
    if (name.isEmpty()) {
        // The dialog stays open and nothing is written to the template.
        ShowNameRequired(this);
        return;
    }
    m_template.SetName(ToText(name));
    // The name, the icon and then the fields are written before QDialog::accept closes the dialog.
    m_icon->ApplyTo(m_template);
    m_fields.CopyTo(m_template.GetFields(), 0);
    QDialog::accept();
}

void CDlgTemplate::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (IsDeviceEdition()) {
        DrawDialogHeader(*this, HeaderStyle::Window, 0);
    }
}

void CDlgTemplate::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        // The name edit's bottom edge is passed as the top of the list area beside the icon
        // button, and the picture then follows next to the button.
        StretchControlsToWidth(*this, {DlgTemplateControl::DeviceNameEdit});
        StretchControlBeside(*this, DlgTemplateControl::FieldList,
                             DlgTemplateControl::DeviceIconButton,
                             m_nameEdit->y() + m_nameEdit->height(), true);
        PlaceControlNextTo(*this, DlgTemplateControl::DeviceIconButton,
                           ObjectIconControl::DevicePicture);
    }
}

bool CDlgTemplate::eventFilter(QObject* watched, QEvent* event)
{
    // Each column is half the list's width.
    if (watched == m_fieldList->viewport() && event->type() == QEvent::Resize) {
        // Example: a viewport 301 pixels wide gives two sections of 150, and one pixel is left
        // over.
        const int half = m_fieldList->viewport()->width() / 2;
        m_fieldList->header()->resizeSection(0, half);
        m_fieldList->header()->resizeSection(1, half);
    }
    // The event is passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}
