/*
 * Edits a category's name, default card template and icon, writing to the category only when the
 * dialog is accepted. The constructor builds either the device or the desktop arrangement, loads
 * the name, shows the icon and fills the template combo from the current wallet. The icon is held
 * by a pending object that records a choice and applies it to the category in accept. The combo's
 * first item is a placeholder with no data; each template item carries its template id as data,
 * which selects the current template and is stored on accept. OK is enabled only while the name
 * has a character other than trailing whitespace.
 */
#include "walletui/DlgCategory.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "brennic/DataLayer.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogButtons.h"
#include "walletui/DialogHeader.h"
#include "walletui/Edition.h"
#include "walletui/IconPickers.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WalletHolder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultCategoryIcon = 3;

// Only trailing whitespace is removed: "  a  " becomes "  a", and a name of only spaces becomes
// empty.
QString WithoutTrailingSpace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end);
}

// Inserts the item where a sorted combo box keeps it.
void InsertSorted(QComboBox& combo, const QString& text, const QVariant& data)
{
    // Scans until the first item the new text sorts before; an equal item does not stop it, so
    // duplicates go after existing ones.
    int index = 0;
    while (index < combo.count() && !SortsBefore(text, combo.itemText(index))) {
        ++index;
    }
    combo.insertItem(index, text, data);
}

} // namespace

CDlgCategory::CDlgCategory(CCategory& category, QWidget* parent)
    : QDialog(parent), m_category(category), m_nameEdit(new QLineEdit(this)),
      m_templateCombo(new QComboBox(this)), m_icon(std::make_unique<PendingIcon>(category))
{
    setWindowTitle(QStringLiteral("Category"));
    SetControlId(m_templateCombo, DlgCategoryControl::TemplateCombo);
    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CDlgCategory::OnNameChanged);

    m_nameEdit->setText(FromText(m_category.GetName()));
    // Called directly so the OK state matches the loaded name whether or not setText emitted
    // textChanged.
    OnNameChanged();
    m_icon->Show(*this);
    // Filled last; reading the wallet may prompt the user over the parent window.
    FillTemplateCombo();
}

CDlgCategory::~CDlgCategory() = default;

void CDlgCategory::BuildDevice()
{
    SetControlId(m_nameEdit, DlgCategoryControl::DeviceNameEdit);
    CapitaliseFirstLetter(*m_nameEdit);
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
    const QFont bold = CurrentAppFonts().bold;
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    SetControlId(nameLabel, DlgCategoryControl::DeviceNameLabel);
    nameLabel->setFont(bold);
    auto* templateLabel = new QLabel(QStringLiteral("Default card template (optional):"), this);
    SetControlId(templateLabel, DlgCategoryControl::DeviceTemplateLabel);
    templateLabel->setFont(bold);
    templateLabel->setWordWrap(true);
    auto* picture = new QLabel(this);
    SetControlId(picture, ObjectIconControl::DevicePicture);
    auto* iconButton = new QPushButton(QStringLiteral("&Icon..."), this);
    SetControlId(iconButton, DlgCategoryControl::DeviceIconButton);
    // Not auto-default, so Enter confirms the dialog instead of opening the icon chooser.
    iconButton->setAutoDefault(false);
    m_commandBar.ConfirmOnEnter();
    connect(iconButton, &QPushButton::clicked, this, &CDlgCategory::OnIcon);
    CoverOwnerWindow(*this);
    LayOutDevice();
}

void CDlgCategory::LayOutDevice()
{
    // A text too long for the screen wraps, and the controls under it move down.
    QWidget* iconButton = FindControl(this, DlgCategoryControl::DeviceIconButton);
    QWidget* picture = FindControl(this, ObjectIconControl::DevicePicture);
    // Without either control there is nothing to lay out and it returns.
    if (iconButton == nullptr || picture == nullptr) {
        return;
    }
    // The controls stack under the drawn header, each at most the dialog's width less a gap on
    // each side.
    StackDeviceControls({FindControl(this, DlgCategoryControl::DeviceNameLabel), m_nameEdit,
                         FindControl(this, DlgCategoryControl::DeviceTemplateLabel),
                         m_templateCombo, iconButton},
                        DialogHeaderHeight(*this), width() - 2 * DeviceLayoutGap());
    // The picture sits one gap to the right of the icon button, on its top line.
    picture->move(iconButton->x() + iconButton->width() + DeviceLayoutGap(), iconButton->y());
    StretchControlsToWidth(*this,
                           {DlgCategoryControl::DeviceNameEdit, DlgCategoryControl::TemplateCombo});
}

void CDlgCategory::BuildDesktop()
{
    SetControlId(m_nameEdit, DlgCategoryControl::DesktopNameEdit);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_nameEdit);
    auto* templateLabel = new QLabel(QStringLiteral("Default card &template (optional):"), this);
    templateLabel->setBuddy(m_templateCombo);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(templateLabel, 1, 0);
    grid->addWidget(m_templateCombo, 1, 1);
    layout->addLayout(grid);

    auto* iconRow = new QHBoxLayout;
    auto* picture = new QLabel(this);
    SetControlId(picture, ObjectIconControl::DesktopPicture);
    auto* iconButton = new QPushButton(QStringLiteral("&Icon..."), this);
    SetControlId(iconButton, DlgCategoryControl::DesktopIconButton);
    iconButton->setAutoDefault(false);
    connect(iconButton, &QPushButton::clicked, this, &CDlgCategory::OnIcon);
    iconRow->addWidget(picture);
    iconRow->addWidget(iconButton);
    iconRow->addStretch();
    layout->addLayout(iconRow);
    // OK starts disabled; the constructor's name check enables it.
    AddOkCancelRow(*this, *layout, QStringLiteral("OK"))->setEnabled(false);
}

void CDlgCategory::FillTemplateCombo()
{
    m_templateCombo->addItem(LoadResString(EditionText::CategoryTemplatePlaceholder));
    m_templateCombo->setCurrentIndex(0);

    CDataLayer* wallet = CurrentWallet();
    CTemplateList templates;
    // With no wallet the flag is true and no load runs; otherwise it holds whether the load
    // returned 1.
    m_offersTemplates = wallet == nullptr || ReadForUser(*wallet, parentWidget(), [&] {
                            return wallet->Load(&templates) == 1;
                        });
    if (wallet == nullptr || !m_offersTemplates) {
        return;
    }
    // Read before the templates are inserted, to be matched against their ids.
    const QString current = FromText(m_category.GetTemplateId());
    for (int index = 0; index < templates.GetCount(); ++index) {
        const CTemplate* templ = templates.GetTemplate(index);
        const QString templateId = FromText(templ->GetTemplateId());
        // The template id is the item's data, used both for matching here and for storing in
        // accept.
        InsertSorted(*m_templateCombo, FromText(templ->GetName()), templateId);
    }
    if (!current.isEmpty()) {
        // Exact, case-sensitive match on the id; with no match the placeholder stays selected.
        const int match = m_templateCombo->findData(current, Qt::UserRole,
                                                    Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (match >= 0) {
            m_templateCombo->setCurrentIndex(match);
        }
    }
}

void CDlgCategory::OnNameChanged()
{
    // A name of only spaces leaves OK disabled.
    EnableOkCommand(*this, !WithoutTrailingSpace(m_nameEdit->text()).isEmpty());
}

void CDlgCategory::OnIcon()
{
    // Kind 3 is offered as the default icon; the choice stays pending, so Cancel leaves the
    // category's icon as it was.
    m_icon->Choose(kDefaultCategoryIcon, this);
    m_icon->Show(*this);
}

void CDlgCategory::accept()
{
    // Checked again here as well as by the OK state; the name is stored without trailing
    // whitespace.
    const QString name = WithoutTrailingSpace(m_nameEdit->text());
    if (name.isEmpty()) {
        ShowNameRequired(this);
        m_nameEdit->setFocus();
        return;
    }
    m_category.SetName(ToText(name));
    // The placeholder carries no identifier: the category then has no default template.
    const QString templateId = m_templateCombo->currentData().toString();
    m_category.SetTemplateId(ToText(templateId));
    // The pending icon is applied last, after the name and template id.
    m_icon->ApplyTo(m_category);
    QDialog::accept();
}

void CDlgCategory::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (IsDeviceEdition()) {
        // Drawn after the base paint so the header lies on top of it.
        DrawDialogHeader(*this, HeaderStyle::Window, 0);
    }
}

void CDlgCategory::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        // Laid out again on every resize so wrapped labels and stretched controls follow the new
        // width.
        LayOutDevice();
    }
}
