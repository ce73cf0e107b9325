/*
 * Runs the card properties dialog: the constructor copies the card, and the inspector, the notes,
 * icon and colour sub-dialogs all edit only that copy. OK first has the inspector write the name
 * and values into the copy, then takes the favourite flag from the check box, and only then
 * ApplyEdits moves the copy's differences onto the caller's card. Nothing but accept writes to the
 * original, so Cancel leaves it untouched. The inspector and the location line read the current
 * wallet; when there is none, the location shows N/A.
 */
#include "DlgCard.h"

#include "DlgColor.h"
#include "DlgNotes.h"
#include "brennic/DataLayer.h"
#include "walletui/CardInspector.h"
#include "walletui/ColorText.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/DialogUnits.h"
#include "walletui/IconPickers.h"
#include "walletui/ObjectTexts.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Icon id used for the window icons and as the kind of icon the picker offers.
constexpr int kCardIcon = 2;
// Starting size in dialog units, converted to pixels for the resize in the constructor.
const QRect kCardDialogUnits(0, 0, 328, 276);
const QRect kButtonUnits(0, 0, 50, 14);

// Texts that read the same; a missing text reads as an empty one.
bool SameText(const char16_t* left, const char16_t* right)
{
    return QStringView(left) == QStringView(right);
}

// A card colour for the colour dialog; a card without one starts at the system colour.
std::unique_ptr<CCard> CopyCard(const CCard& card)
{
    // Copies the identity, texts, colours, favourite flag and fields into a new card, then clears
    // the copy's dirty flag so it starts clean whatever the source's state.
    auto copy = std::make_unique<CCard>();
    copy->SetId(card.GetId());
    copy->SetCategoryId(card.GetCategoryId());
    copy->SetTemplateId(card.GetTemplateId());
    copy->SetName(card.GetName());
    copy->SetIconId(card.GetIconId());
    copy->SetIconPath(card.GetIconPath());
    copy->SetNotes(card.GetNotes());
    copy->SetTextColor(card.GetTextColor());
    copy->SetBackColor(card.GetBackColor());
    copy->SetFavorite(card.IsFavorite());
    card.GetFields()->CopyTo(copy->GetFields(), 0);
    copy->SetDirty(0);
    return copy;
}

// Gives the card what was edited on its copy; the card becomes dirty when anything changed.
void ApplyEdits(const CCard& edited, CCard& card)
{
    if (!SameText(edited.GetName(), card.GetName())) {
        card.SetName(edited.GetName());
    }
    // The icon id is assigned even when equal; the text properties below are written only when
    // they differ, compared as texts so null and empty count as the same.
    card.SetIconId(edited.GetIconId());
    if (!SameText(edited.GetIconPath(), card.GetIconPath())) {
        card.SetIconPath(edited.GetIconPath());
    }
    if (!SameText(edited.GetNotes(), card.GetNotes())) {
        card.SetNotes(edited.GetNotes());
    }
    if (!SameText(edited.GetTextColor(), card.GetTextColor())) {
        card.SetTextColor(edited.GetTextColor());
    }
    if (!SameText(edited.GetBackColor(), card.GetBackColor())) {
        card.SetBackColor(edited.GetBackColor());
    }
    // Compared as truth values, so two different non-zero flags count as equal and nothing is
    // written.
    if ((edited.IsFavorite() != 0) != (card.IsFavorite() != 0)) {
        card.SetFavorite(edited.IsFavorite());
    }
    // Changing a value does not mark a card dirty by itself.
    const CFieldList& values = *edited.GetFields();
    bool valuesChanged = false;
    for (int index = 0; index < values.GetCount(); ++index) {
        const CField* value = values.GetFieldByIndex(index);
        // Looks up the card's own field with the same id; a field the card lacks compares as a
        // null, i.e. empty, value. Example: edited "abc" against a missing field differs, so the
        // write below is tried; edited "" against a missing field is skipped.
        const CField* current = card.GetFields()->GetFieldById(value->GetId(), 0);
        if (SameText(value->GetValue(), current != nullptr ? current->GetValue() : nullptr)) {
            continue;
        }
        // The second lookup passes 1 and yields the field to write; when it yields nothing the
        // value is dropped and does not count as a change.
        if (CField* target = card.GetFields()->GetFieldById(value->GetId(), 1)) {
            target->SetValue(value->GetValue());
            valuesChanged = true;
        }
    }
    if (valuesChanged) {
        card.SetDirty(1);
    }
}

// A one-line label that ends in an ellipsis when its text is wider than the label.
class EllipsisLabel : public QLabel
{
public:
    explicit EllipsisLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    // A zero minimum width lets the layout shrink the label below its text width; painting then
    // elides the text to fit.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's own painting: the text is drawn left-aligned and vertically centred, cut
    // at the right edge with an ellipsis when wider than the contents rectangle.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

QPushButton* MakeButton(QDialog& dialog, int id, const QString& text)
{
    QPushButton* button = NewDialogButton(dialog, id, text);
    // A minimum rather than a fixed width, so a longer caption can still widen the button.
    button->setMinimumWidth(DialogUnitsToPixels(kButtonUnits).width());
    return button;
}

} // namespace

CDlgCard::CDlgCard(CCard& card, QWidget* parent)
    : CResizableDialog(parent), m_card(card), m_edited(CopyCard(card)),
      m_inspector(new CCardInspector(CurrentWallet(), this)), m_favorite(new QCheckBox(this)),
      m_icon(new QLabel(this)), m_locationLabel(new QLabel(this)),
      m_location(new EllipsisLabel(this))
{
    setWindowTitle(QStringLiteral("Card Properties"));
    // Controls must exist and be in their layout before the resize and before the inspector shows
    // the card.
    BuildControls();
    resize(DialogUnitsToPixels(kCardDialogUnits).size());

    m_inspector->SetEditMode(true);
    // The inspector is given the copy, so its edits cannot reach m_card before OK.
    m_inspector->ShowCard(m_edited.get());
    ShowObjectIcon(m_edited.get(), *m_icon);
    CDataLayer* wallet = CurrentWallet();
    // The path is built from the original card; without a current wallet the location reads N/A.
    m_location->setText(wallet != nullptr ? GetCategoryPath(*wallet, card) : QStringLiteral("N/A"));
    SetWindowIcons(kCardIcon);
    EnablePlacementSaving(QStringLiteral("Card"));
    // Read from the original; the copy carries the same flag and only takes the check box's state
    // in accept.
    m_favorite->setChecked(card.IsFavorite() != 0);
    // Focus goes to the inspector's first edit only when it has one.
    if (CCustomEdit* name = m_inspector->GetFirstEdit()) {
        name->setFocus(Qt::OtherFocusReason);
    }
}

CDlgCard::~CDlgCard() = default;

void CDlgCard::BuildControls()
{
    SetControlId(m_inspector, DlgCardControl::Inspector);
    m_inspector->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    SetControlId(m_favorite, DlgCardControl::Favorite);
    m_favorite->setText(QStringLiteral("&Favorite"));
    SetControlId(m_icon, DlgCardControl::Icon);
    m_icon->setAlignment(Qt::AlignCenter);
    SetControlId(m_locationLabel, DlgCardControl::LocationLabel);
    m_locationLabel->setText(QStringLiteral("Location:"));
    QFont bold = m_locationLabel->font();
    bold.setBold(true);
    m_locationLabel->setFont(bold);
    SetControlId(m_location, DlgCardControl::Location);

    QPushButton* iconButton =
        MakeButton(*this, DlgCardControl::IconButton, QStringLiteral("&Icon..."));
    connect(iconButton, &QPushButton::clicked, this, &CDlgCard::OnIcon);
    QPushButton* notesButton =
        MakeButton(*this, DlgCardControl::NotesButton, QStringLiteral("&Notes..."));
    connect(notesButton, &QPushButton::clicked, this, &CDlgCard::OnNotes);
    QPushButton* colorButton =
        MakeButton(*this, DlgCardControl::ColorButton, QStringLiteral("&Color..."));
    connect(colorButton, &QPushButton::clicked, this, &CDlgCard::OnColor);
    QPushButton* ok = MakeButton(*this, IDOK, QStringLiteral("&OK"));
    QPushButton* cancel = MakeButton(*this, IDCANCEL, QStringLiteral("Cancel"));

    auto* side = new QVBoxLayout;
    side->addWidget(m_icon);
    for (QWidget* control :
         {static_cast<QWidget*>(iconButton), static_cast<QWidget*>(notesButton),
          static_cast<QWidget*>(colorButton), static_cast<QWidget*>(m_favorite)}) {
        side->addWidget(control);
    }
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);

    auto* location = new QHBoxLayout;
    location->addWidget(m_locationLabel);
    location->addWidget(m_location, 1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_inspector, 0, 0);
    layout->addLayout(location, 1, 0);
    // The side column spans both rows so the buttons run beside the location line too; only column
    // 0 and row 0 stretch, so the inspector takes any added space.
    layout->addLayout(side, 0, 1, 2, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(0, 1);
}

void CDlgCard::OnNotes()
{
    CDlgNotes dialog(this);
    // Shown from the copy, so reopening the notes shows earlier changes not yet applied; Cancel in
    // the notes dialog leaves the copy as it was.
    dialog.SetNotes(FromText(m_edited->GetNotes()));
    if (dialog.exec() == QDialog::Accepted) {
        m_edited->SetNotes(ToText(dialog.GetNotes()));
    }
}

void CDlgCard::OnIcon()
{
    int iconId = m_edited->GetIconId();
    QString iconPath = FromText(m_edited->GetIconPath());
    // The picker is handed the current icon id and path in the locals; when it returns true they
    // hold the choice, which goes to the copy and is redrawn at once.
    if (ShowIconPicker(iconId, iconPath, kCardIcon, this)) {
        m_edited->SetIconId(iconId);
        m_edited->SetIconPath(ToText(iconPath));
        ShowObjectIcon(m_edited.get(), *m_icon);
    }
}

void CDlgCard::OnColor()
{
    CDlgColor dialog(this);
    // A card with no colour starts the colour dialog at the system colour.
    dialog.SetTextColor(CardColorOr(m_edited->GetTextColor(), SystemWindowTextColor()));
    dialog.SetBackColor(CardColorOr(m_edited->GetBackColor(), SystemWindowColor()));
    if (dialog.exec() == QDialog::Accepted) {
        // Both colours are written as HTML colour text on OK, even an unchanged one, so a card
        // that had no colour gets the system colour stored and ApplyEdits sees a difference.
        m_edited->SetTextColor(ToText(ColorToHtml(dialog.GetTextColor())));
        m_edited->SetBackColor(ToText(ColorToHtml(dialog.GetBackColor())));
    }
}

void CDlgCard::accept()
{
    // A refused save returns before anything changes and the dialog stays open.
    if (!m_inspector->SaveToCard(m_edited.get())) {
        return;
    }
    // Taken from the check box only here, so toggling it and then cancelling has no effect.
    m_edited->SetFavorite(m_favorite->isChecked() ? 1 : 0);
    // The card is updated before the base accept, so it already holds the edits when exec returns
    // Accepted.
    ApplyEdits(*m_edited, m_card);
    CResizableDialog::accept();
}
