/*
 * Builds the card's property sheet with a Details page (the field inspector), a Settings page
 * (colours, icon, favourite; added only in edit mode) and a Notes page. CDlgCard::SetCard must run
 * first: it hands the card and the mode to each page and adds the pages. The Details page creates
 * the sheet's menu bar when it is set up, and every page raises that bar when it becomes active so
 * the page does not cover it. Each page's OnApply writes its part back into the card, while the
 * Edit command ends the sheet without applying and asks for it to open again in edit mode.
 */
#include "DlgCard.h"

#include "ColorButton.h"
#include "DeviceMenus.h"
#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "platform/UiPrompts.h"
#include "walletui/AppFonts.h"
#include "walletui/CardInspector.h"
#include "walletui/ColorText.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DpiScaling.h"
#include "walletui/IconPickers.h"
#include "walletui/NotesEdit.h"
#include "walletui/ObjectTexts.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Passed to the icon picker as the card's default icon.
constexpr int kDefaultCardIcon = 2;

QLabel* MakeLabel(int id, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    return label;
}

// The header font is taken once, when the label is made.
QLabel* MakeHeaderLabel(int id, const QString& text, QWidget* parent)
{
    QLabel* label = MakeLabel(id, text, parent);
    label->setFont(CurrentAppFonts().header);
    return label;
}

} // namespace

// Details.

CDlgCardDetails::CDlgCardDetails() : PropertyPage(QStringLiteral("Details")) {}

// Only stores the card and mode; the inspector built in OnInitDialog reads them, so this must come
// first.
void CDlgCardDetails::SetCard(CCard* card, bool editMode)
{
    m_card = card;
    m_editMode = editMode;
}

// The mode is set before ShowCard so the rows come up editable or read-only from the start. The
// bar is raised again after kMenuBarRaiseDelayMs so that it sits above the page just shown.
void CDlgCardDetails::OnInitDialog()
{
    m_inspector = new CCardInspector(CurrentWallet(), this);
    m_inspector->SetEditMode(m_editMode);
    m_inspector->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_inspector->setGeometry(rect());
    m_inspector->show();
    m_inspector->ShowCard(m_card);
    if (CDlgCard* sheet = qobject_cast<CDlgCard*>(Sheet())) {
        sheet->CreateMenuBar(m_editMode);
        QTimer::singleShot(kMenuBarRaiseDelayMs, sheet, [sheet] { sheet->RaiseMenuBar(); });
    }
    // Typing goes into the first field at once, without a tap.
    if (CCustomEdit* name = m_inspector->GetFirstEdit()) {
        name->setFocus(Qt::OtherFocusReason);
    }
}

// Resizes can come before OnInitDialog, while m_inspector is still null.
void CDlgCardDetails::resizeEvent(QResizeEvent* event)
{
    PropertyPage::resizeEvent(event);
    if (m_inspector != nullptr) {
        m_inspector->setGeometry(rect());
    }
    update();
}

// Activating a page can put it over the bar, so each page raises the bar again.
bool CDlgCardDetails::OnSetActive()
{
    if (CDlgCard* sheet = qobject_cast<CDlgCard*>(Sheet())) {
        sheet->RaiseMenuBar();
    }
    return PropertyPage::OnSetActive();
}

// In view mode nothing is saved; a failed SaveToCard returns false before the base OnApply runs.
bool CDlgCardDetails::OnApply()
{
    if (m_editMode && m_inspector != nullptr && !m_inspector->SaveToCard(m_card)) {
        return false;
    }
    return PropertyPage::OnApply();
}

void CDlgCardDetails::OnTogglePasswords()
{
    if (m_inspector != nullptr) {
        m_inspector->TogglePasswordMasks();
    }
}

// Finds the row whose edit holds the window's focus and zooms only that one; with the focus
// outside every row, nothing happens.
void CDlgCardDetails::OnZoomField()
{
    if (m_inspector == nullptr) {
        return;
    }
    QWidget* focused = window()->focusWidget();
    for (int row = 0; row < m_inspector->GetRowCount(); ++row) {
        if (m_inspector->GetEdit(row) == focused) {
            m_inspector->GetEdit(row)->ZoomField();
            return;
        }
    }
}

// Settings.

CDlgCardSettings::CDlgCardSettings() : PropertyPage(QStringLiteral("Settings")) {}

CDlgCardSettings::~CDlgCardSettings() = default;

// Colours and icon are copied into members and only written to the card in OnApply. m_icon is a
// scratch card holding just the icon id and path, so the picker and ShowObjectIcon work on it
// without touching m_card.
void CDlgCardSettings::OnInitDialog()
{
    m_textColor = ToQColor(HtmlToColor(m_card->GetTextColor()));
    m_backColor = ToQColor(HtmlToColor(m_card->GetBackColor()));
    m_icon = std::make_unique<CCard>();
    m_icon->SetIconId(m_card->GetIconId());
    m_icon->SetIconPath(m_card->GetIconPath());

    auto* layout = new QVBoxLayout(this);
    const int gap = DeviceLayoutGap();
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(gap);

    auto* appearance = new QGroupBox(QStringLiteral("Appearance"), this);
    SetControlId(appearance, DlgCardSettingsControl::Appearance);
    auto* grid = new QGridLayout(appearance);
    grid->addWidget(MakeHeaderLabel(DlgCardSettingsControl::TextColorLabel,
                                    QStringLiteral("Text color:"), appearance),
                    0, 0);
    m_textColorButton = new ColorButton(appearance);
    SetControlId(m_textColorButton, DlgCardSettingsControl::TextColor);
    grid->addWidget(m_textColorButton, 0, 1);
    grid->addWidget(MakeHeaderLabel(DlgCardSettingsControl::BackColorLabel,
                                    QStringLiteral("Background color:"), appearance),
                    1, 0);
    m_backColorButton = new ColorButton(appearance);
    SetControlId(m_backColorButton, DlgCardSettingsControl::BackColor);
    grid->addWidget(m_backColorButton, 1, 1);
    auto* picture = MakeLabel(DlgCardSettingsControl::Icon, QString(), appearance);
    grid->addWidget(picture, 2, 0);
    auto* iconButton = new QPushButton(QStringLiteral("Icon..."), appearance);
    SetControlId(iconButton, DlgCardSettingsControl::IconButton);
    grid->addWidget(iconButton, 2, 1);
    layout->addWidget(appearance);

    m_favorite = new QCheckBox(QStringLiteral("Favorite"), this);
    SetControlId(m_favorite, DlgCardSettingsControl::Favorite);
    m_favorite->setChecked(m_card->IsFavorite() != 0);
    layout->addWidget(m_favorite);

    layout->addWidget(
        MakeHeaderLabel(DlgCardSettingsControl::LocationLabel, QStringLiteral("Location:"), this));
    // The "#" text stays when no wallet is open.
    QLabel* location = MakeLabel(DlgCardSettingsControl::Location, QStringLiteral("#"), this);
    location->setWordWrap(true);
    layout->addWidget(location);
    layout->addWidget(
        MakeHeaderLabel(DlgCardSettingsControl::TemplateLabel, QStringLiteral("Template:"), this));
    QLabel* templateName = MakeLabel(DlgCardSettingsControl::Template, QStringLiteral("#"), this);
    layout->addWidget(templateName);
    layout->addStretch();

    m_textColorButton->SetColor(m_textColor);
    m_backColorButton->SetColor(m_backColor);
    ShowObjectIcon(m_icon.get(), *picture);
    if (CDataLayer* wallet = CurrentWallet()) {
        location->setText(GetCategoryPath(*wallet, *m_card));
        CTemplate cardTemplate;
        cardTemplate.SetTemplateId(m_card->GetTemplateId());
        // The template's name is shown only when the card has a template id and exactly one
        // template loads.
        if (m_card->GetTemplateId() != nullptr &&
            ReadForUser(*wallet, this, [&] { return wallet->Load(&cardTemplate, 1) == 1; })) {
            templateName->setText(FromText(cardTemplate.GetName()));
        }
    }
    connect(m_textColorButton, &QPushButton::clicked, this, &CDlgCardSettings::OnTextColor);
    connect(m_backColorButton, &QPushButton::clicked, this, &CDlgCardSettings::OnBackColor);
    connect(iconButton, &QPushButton::clicked, this, &CDlgCardSettings::OnIcon);
}

// An empty result means no colour was chosen; the callers then leave their colour as it was.
std::optional<QColor> CDlgCardSettings::PickColor(const QColor& start)
{
    return platform::UiPrompts::current().chooseColor(
        platform::ColorPrompt{.caption = QString(), .initial = start, .owner = this});
}

void CDlgCardSettings::OnTextColor()
{
    if (const std::optional<QColor> chosen = PickColor(m_textColor)) {
        m_textColor = *chosen;
        m_textColorButton->SetColor(m_textColor);
    }
}

void CDlgCardSettings::OnBackColor()
{
    if (const std::optional<QColor> chosen = PickColor(m_backColor)) {
        m_backColor = *chosen;
        m_backColorButton->SetColor(m_backColor);
    }
}

// The picker edits iconId and iconPath in place and returns false when nothing was picked;
// m_iconChosen makes OnApply copy the icon only after a pick.
void CDlgCardSettings::OnIcon()
{
    int iconId = m_icon->GetIconId();
    QString iconPath = FromText(m_icon->GetIconPath());
    if (!ShowIconPicker(iconId, iconPath, kDefaultCardIcon, this)) {
        return;
    }
    m_icon->SetIconId(iconId);
    m_icon->SetIconPath(ToText(iconPath));
    m_iconChosen = true;
    ShowObjectIcon(m_icon.get(), *this);
}

bool CDlgCardSettings::OnSetActive()
{
    if (CDlgCard* sheet = qobject_cast<CDlgCard*>(Sheet())) {
        sheet->RaiseMenuBar();
    }
    return PropertyPage::OnSetActive();
}

// The favourite flag is always written. A colour is written only when it differs as a QColor: a
// stored text that parses to the same colour as m_textColor is left as it is, even if it is
// spelled another way.
bool CDlgCardSettings::OnApply()
{
    m_card->SetFavorite(m_favorite->isChecked() ? 1 : 0);
    const QString textColor = ColorToHtml(m_textColor);
    const QString backColor = ColorToHtml(m_backColor);
    // Unchanged colours keep the card's own text, so the card stays clean.
    if (ToQColor(HtmlToColor(m_card->GetTextColor())) != m_textColor) {
        m_card->SetTextColor(ToText(textColor));
    }
    if (ToQColor(HtmlToColor(m_card->GetBackColor())) != m_backColor) {
        m_card->SetBackColor(ToText(backColor));
    }
    if (m_iconChosen) {
        m_card->SetIconId(m_icon->GetIconId());
        m_card->SetIconPath(m_icon->GetIconPath());
    }
    return PropertyPage::OnApply();
}

// Notes.

CDlgCardNotes::CDlgCardNotes() : PropertyPage(QStringLiteral("Notes")) {}

// Stores the card and mode for OnInitDialog; the notes text itself comes through SetNotes.
void CDlgCardNotes::SetCard(CCard* card, bool editMode)
{
    m_card = card;
    m_editMode = editMode;
}

// The edit starts with m_notes, which the sheet set from the card, and is read-only in view mode.
void CDlgCardNotes::OnInitDialog()
{
    m_edit = new CNotesEdit(this);
    SetControlId(m_edit, DlgCardNotesControl::Notes);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setPlainText(m_notes);
    m_edit->setReadOnly(!m_editMode);
    m_edit->setFont(CurrentAppFonts().normal);
    m_edit->setGeometry(rect());
    m_edit->show();
}

void CDlgCardNotes::resizeEvent(QResizeEvent* event)
{
    PropertyPage::resizeEvent(event);
    if (m_edit != nullptr) {
        m_edit->setGeometry(rect());
    }
}

// m_edit is used without a check, so OnInitDialog must have run before the page is activated.
bool CDlgCardNotes::OnSetActive()
{
    if (CDlgCard* sheet = qobject_cast<CDlgCard*>(Sheet())) {
        sheet->RaiseMenuBar();
    }
    // What is typed right after the tab is tapped goes into the notes.
    m_edit->setFocus(Qt::TabFocusReason);
    return PropertyPage::OnSetActive();
}

// Writes the notes in both modes; in view mode the edit is read-only, so the text written back is
// the one loaded.
bool CDlgCardNotes::OnApply()
{
    m_notes = m_edit->toPlainText();
    m_card->SetNotes(ToText(m_notes));
    return PropertyPage::OnApply();
}

// The sheet.

CDlgCard::CDlgCard(QWidget* parent) : PropertySheet(LoadResString(kCaptionString), parent) {}

CDlgCard::~CDlgCard() = default;

// The notes text is copied now, with null notes giving an empty text. Pages are added in order, so
// Details is always index 0; Notes is index 2 in edit mode and 1 in view mode.
void CDlgCard::SetCard(CCard* card, bool editMode)
{
    m_pageDetails.SetCard(card, editMode);
    m_pageSettings.SetCard(card);
    m_pageNotes.SetCard(card, editMode);
    m_pageNotes.SetNotes(card->GetNotes() != nullptr ? FromText(card->GetNotes()) : QString());
    AddPage(&m_pageDetails);
    if (editMode) {
        AddPage(&m_pageSettings);
    }
    AddPage(&m_pageNotes);
}

// The menu is chosen by mode. Each popup found at this point gets an aboutToShow handler that sets
// its items' enabled state just before it opens.
void CDlgCard::CreateMenuBar(bool editMode)
{
    const MenuResource menu =
        LoadMenuResource(editMode ? DeviceMenuId::CardEdit : DeviceMenuId::CardView);
    m_wndCommandBar.CreateBar(this, false, &menu);
    connect(&m_wndCommandBar, &CCustomCommandBar::commandTriggered, this, &CDlgCard::OnCommand);
    for (QMenu* popup : m_wndCommandBar.findChildren<QMenu*>()) {
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnInitMenuPopup(*popup); });
    }
}

void CDlgCard::RaiseMenuBar()
{
    m_wndCommandBar.raise();
}

// Other ids, such as IDOK and IDCANCEL from these menus, do nothing here.
void CDlgCard::OnCommand(int commandId)
{
    switch (commandId) {
    case DeviceCommand::CardEdit:
        OnEditCard();
        break;
    case DeviceCommand::TogglePasswords:
        m_pageDetails.OnTogglePasswords();
        break;
    case DeviceCommand::ZoomField:
        m_pageDetails.OnZoomField();
        break;
    default:
        break;
    }
}

// Ends with Accepted but without running the pages' OnApply, so nothing is written;
// m_bReopenInEditMode records that the card is to be opened again in edit mode.
void CDlgCard::OnEditCard()
{
    m_bReopenInEditMode = true;
    EndWithoutApplying(QDialog::Accepted);
}

// Zoom Field and Toggle Passwords act on the Details page only, which is always index 0; on
// Settings or Notes both are greyed.
void CDlgCard::OnInitMenuPopup(QMenu& menu)
{
    const bool detailsActive = GetActiveIndex() == 0;
    for (QAction* action : menu.actions()) {
        const int commandId = action->data().toInt();
        if (commandId == DeviceCommand::ZoomField || commandId == DeviceCommand::TogglePasswords) {
            action->setEnabled(detailsActive);
        }
    }
}
