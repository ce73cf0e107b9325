/*
 * Shows one card as a scrollable column of rows on its viewport: a bold name label, a value edit
 * and a thin separator line per row, the card's name first and then its template's fields in
 * order. ShowCard loads the card's template, works out the row height and builds the rows; OnSize
 * gives them their widths and sets the scroll range. Scrolling does not use the scroll area's own
 * shifting: ScrollBy moves every row widget itself and keeps the scroll bar following, with
 * m_syncingScrollBar stopping those updates from coming back as user scrolls. In view mode the
 * edits are read-only and show the card's colors; in edit mode every field appears and SaveToCard
 * writes changed values back to the card.
 */
#include "walletui/CardInspector.h"

#include "brennic/DataLayer.h"
#include "platform/UiPrompts.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/ColorText.h"
#include "walletui/CustomEdit.h"
#include "walletui/DpiScaling.h"
#include "walletui/Edition.h"
#include "walletui/FieldFormatting.h"
#include "walletui/IdleTimer.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace {

// The margin around the rows, five system border widths.
constexpr int kMarginBorders = 5;
// One wheel notch, and the line count the wheel's step is measured against.
constexpr int kWheelDelta = 120;
constexpr int kDefaultWheelLines = 3;
// Pure blue, for the value text of link fields in view mode.
const QColor kLinkColor(0, 0, 255);

// The settings' layout scale of the screen.
int ScreenScaleX()
{
    return CAppSettings::current().ScreenScaleX;
}

int ScreenScaleY()
{
    return CAppSettings::current().ScreenScaleY;
}

int SmallIconSize()
{
    return CAppSettings::current().SmallIconHeight;
}

// A row's label: one line of bold text, cut with an ellipsis when it does not fit.
class RowLabel final : public QLabel
{
public:
    RowLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        // Plain text, so a field name containing markup shows exactly as typed.
        setTextFormat(Qt::PlainText);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // Cut to the label's width, which is 0 from AddRow until OnSize gives it the viewport's
        // width.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
};

} // namespace

// A line filled in the card's text color; OnSize gives it the edit's width and a height of
// ScreenScaleY, at the edit's top.
CSeparatorCtrl::CSeparatorCtrl(QWidget* parent) : QWidget(parent) {}

void CSeparatorCtrl::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void CSeparatorCtrl::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_color);
}

CCardInspector::CCardInspector(CDataLayer* wallet, QWidget* parent)
    : QAbstractScrollArea(parent), m_wallet(wallet), m_margin(kMarginBorders * kSystemBorderWidth),
      m_textColor(SystemWindowTextColor()), m_backColor(SystemWindowColor())
{
    setFrameShape(QFrame::NoFrame);
    // Keyboard navigation goes into the value edits; the inspector itself is no tab stop.
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With range 0..0 and an as-needed policy, no scroll bar shows until a card is larger than the
    // page.
    verticalScrollBar()->setRange(0, 0);
    // The scroll bar's actions are turned into the inspector's own scroll steps; the bar never
    // moves the rows itself.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            &CCardInspector::OnScrollAction);
}

CCardInspector::~CCardInspector()
{
    // Deletes the row widgets before the viewport would; deleting a child removes it from its
    // parent, so Qt does not delete it a second time.
    RemoveRows();
}

void CCardInspector::ShowCard(CCard* card)
{
    // Every card shown counts as activity for the idle countdown.
    RestartIdleCountdown();
    // The previous card's rows go first, so a null card or a failed load leaves an empty, hidden
    // inspector.
    ClearRows();
    if (card == nullptr) {
        hide();
        return;
    }
    auto cardTemplate = std::make_unique<CTemplate>();
    cardTemplate->SetTemplateId(card->GetTemplateId());
    if (m_wallet == nullptr || !ReadForUser(*m_wallet, window(), [&] {
            // The template is looked up by the card's template id; a load result of 1 is a
            // success.
            return m_wallet->Load(cardTemplate.get(), 0) == 1;
        })) {
        // No card is shown without its fields.
        hide();
        return;
    }
    if (!m_editMode) {
        // Only view mode takes the card's own colors, each falling back to the system color when
        // the card has none.
        m_textColor = CardColorOr(card->GetTextColor(), SystemWindowTextColor());
        m_backColor = CardColorOr(card->GetBackColor(), SystemWindowColor());
    }
    // Computed before the rows, because every row's top is a multiple of it.
    m_rowHeight = CalcRowHeight();
    CreateRows(*card, *cardTemplate);
    // The template is kept with the rows and goes in RemoveRows.
    m_template = std::move(cardTemplate);
    show();
    // The new rows repaint only where they stand; the card's background takes the whole area.
    viewport()->update();
}

// The normal font's height, raised on the desktop in view mode to at least the small icon size,
// plus ScreenScaleY: a 13-pixel font with 16-pixel icons at scale 1 gives 17.
int CCardInspector::CalcRowHeight() const
{
    int textHeight = QFontMetrics(CurrentAppFonts().normal).height();
    if (!IsDeviceEdition() && !m_editMode) {
        textHeight = std::max(textHeight, SmallIconSize());
    }
    return textHeight + ScreenScaleY();
}

void CCardInspector::CreateRows(CCard& card, CTemplate& cardTemplate)
{
    // The name row has no field; its edit is always row 0.
    AddRow(LoadResString(EditionText::NameLabel), nullptr, card.GetName());

    // Every field in the order of its order number; gaps between the numbers do not matter.
    const CFieldList& definitions = *cardTemplate.GetFields();
    std::vector<const CField*> fields;
    for (int index = 0; index < definitions.GetCount(); ++index) {
        fields.push_back(definitions.GetFieldByIndex(index));
    }
    // stable_sort keeps fields with equal order numbers in their template order.
    std::stable_sort(fields.begin(), fields.end(), [](const CField* a, const CField* b) {
        return a->GetOrder() < b->GetOrder();
    });
    for (const CField* field : fields) {
        const CField* value = card.GetFields()->GetFieldById(field->GetId(), 1);
        const char16_t* text = value != nullptr ? value->GetValue() : nullptr;
        // View mode skips fields without a value or with an empty one; edit mode shows every field
        // so it can be filled in.
        if (!m_editMode && (text == nullptr || *text == 0)) {
            continue;
        }
        AddRow(QStringView(field->GetName()).toString() + u':', field, text);
    }

    // There is always at least the name row here; the content ends one margin below the last edit,
    // e.g. margin 5, last edit at 145 with height 20 gives 170.
    const QRect lastEdit = m_rows.back().edit->geometry();
    m_contentHeight = m_margin + lastEdit.y() + lastEdit.height();
    m_hasCard = true;
    if (QWidget* parent = parentWidget()) {
        parent->update();
    }
    // The new rows get their widths and the scroll bar its range.
    OnSize();
}

// The desktop gives each row three row heights (label, edit, gap), the device two and a half: with
// h = 20 and margin 5, row 2's label stands at 125 on the desktop and at 5 + 80 + 20 = 105 on the
// device.
int CCardInspector::LabelTop(int row) const
{
    const int h = m_rowHeight;
    return IsDeviceEdition() ? m_margin + 2 * row * h + row * (h / 2) : m_margin + 3 * row * h;
}

// The edit sits one row height below its label: with h = 20 and margin 5, row 2's edit stands at
// 145 on the desktop and 125 on the device.
int CCardInspector::EditTop(int row) const
{
    const int h = m_rowHeight;
    return IsDeviceEdition() ? m_margin + (2 * row + 1) * h + row * (h / 2)
                             : m_margin + (3 * row + 1) * h;
}

void CCardInspector::AddRow(const QString& labelText, const CField* field, const char16_t* value)
{
    // The new row's index is the count before it is added; its control id is derived from that
    // index.
    const int row = GetRowCount();
    auto* label = new RowLabel(labelText, viewport());
    label->setFont(CurrentAppFonts().bold);
    // Width 0 until OnSize sizes the row.
    label->setGeometry(m_margin, LabelTop(row), 0, m_rowHeight);
    label->show();

    auto* edit = new CCustomEdit;
    // Copy buttons only in view mode.
    edit->SetCopyButtonWanted(!m_editMode);
    edit->Create(viewport(), CardInspectorControl::ValueEdit(row));
    edit->setGeometry(m_margin, EditTop(row), 0, m_rowHeight);
    // The stored value as it is, before the field's typing rules apply.
    edit->setText(QStringView(value).toString());
    edit->setCursorPosition(0);
    SetupFieldEdit(*edit, field);

    auto* separator = new CSeparatorCtrl(viewport());
    // Starts over the whole edit; OnSize shrinks it to a line at the edit's top.
    separator->setGeometry(edit->geometry());
    separator->show();

    // Field id 0 marks the name row, which SaveToCard handles separately.
    m_rows.push_back(Row{label, edit, separator, field != nullptr ? field->GetId() : 0});
    ApplyColors(m_rows.back());
}

void CCardInspector::SetupFieldEdit(CCustomEdit& edit, const CField* field)
{
    // Link fields are underlined only in view mode; in edit mode they look like any other field.
    const bool link = field != nullptr && !m_editMode && IsLinkFieldType(field->GetFieldType());
    edit.setFont(link ? CurrentAppFonts().underline : CurrentAppFonts().normal);
    edit.SetTextColor(m_textColor);
    edit.SetBackColor(m_backColor);
    edit.setReadOnly(!m_editMode);
    edit.SetEditMode(m_editMode);
    edit.SetTypingLimit(kTypingLimit);
    edit.setFrame(false);
    // Left margin from the horizontal scale, right margin from the vertical one.
    edit.setTextMargins(ScreenScaleX(), 0, ScreenScaleY(), 0);
    // The name row has no field type to apply.
    if (field == nullptr) {
        return;
    }
    edit.SetFieldType(field);
    // Edit mode shows passwords in clear.
    if (m_editMode && edit.IsMasked()) {
        edit.ToggleMask();
    }
}

void CCardInspector::ApplyColors(const Row& row) const
{
    // Colors go through the palettes, so they hold for every later repaint of the row.
    QPalette labelColors = row.label->palette();
    labelColors.setColor(QPalette::WindowText, m_textColor);
    row.label->setPalette(labelColors);

    const bool link = !m_editMode && IsLinkFieldType(row.edit->GetFieldType());
    QPalette editColors = row.edit->palette();
    // Base and Window both take the card's back color so the frameless edit blends into the card.
    editColors.setColor(QPalette::Text, link ? kLinkColor : m_textColor);
    editColors.setColor(QPalette::Base, m_backColor);
    editColors.setColor(QPalette::Window, m_backColor);
    row.edit->setPalette(editColors);

    row.separator->SetColor(m_textColor);
}

void CCardInspector::ClearRows()
{
    RemoveRows();
    if (QWidget* parent = parentWidget()) {
        // The desktop repaints the parent at once; both editions then schedule another update.
        if (!IsDeviceEdition()) {
            parent->repaint();
        }
        parent->update();
    }
}

void CCardInspector::RemoveRows()
{
    for (const Row& row : m_rows) {
        delete row.label;
        delete row.edit;
        delete row.separator;
    }
    m_rows.clear();
    // The rows no longer need the template once they are gone.
    m_template.reset();
    m_backColor = SystemWindowColor();
    m_scrollPosition = 0;
    m_contentHeight = 0;
    m_pageHeight = 0;
    m_hasCard = false;
    // Position and range go back to 0 for the next card.
    SetScrollBarPosition(0);
    verticalScrollBar()->setRange(0, 0);
}

bool CCardInspector::SaveToCard(CCard* card)
{
    // No card or no rows means there is nothing to save.
    if (card == nullptr || m_rows.empty()) {
        return false;
    }
    // The focused edit applies its leave formatting first, so the text read below is the formatted
    // one.
    FinishFocusedEdit();
    CCustomEdit* nameEdit = m_rows.front().edit;
    const QString name = nameEdit->text();
    // An empty name is refused: the user is told, the name edit takes the focus, and the card
    // stays unchanged.
    if (name.isEmpty()) {
        platform::MessagePrompt prompt;
        prompt.text = LoadResString(EditionText::NameRequired);
        prompt.icon = platform::PromptIcon::Information;
        prompt.buttons = platform::PromptButtons::Ok;
        prompt.owner = window();
        platform::UiPrompts::current().message(prompt);
        nameEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    card->SetName(ToText(name));

    // The values go to the fields of the template the rows were made for: the wallet refuses
    // the save when that template changed since, rather than have them meet another one.
    bool changed = false;
    // Starts after the name row, which was handled above.
    for (auto row = m_rows.begin() + 1; row != m_rows.end(); ++row) {
        // An empty edit over a field without a value changes nothing.
        const QString text = row->edit->text();
        CField* value = card->GetFields()->GetFieldById(row->fieldId, 1);
        // Values are compared as text, so a field left unchanged does not mark the card dirty.
        if (value != nullptr && QStringView(value->GetValue()) != text) {
            value->SetValue(ToText(text));
            changed = true;
        }
    }
    if (changed) {
        card->SetDirty(1);
    }
    // True also when nothing changed.
    return true;
}

void CCardInspector::FinishFocusedEdit()
{
    for (const Row& row : m_rows) {
        // Only the edit with focus has input whose formatting is still pending.
        if (row.edit->hasFocus()) {
            row.edit->FormatOnLeave();
        }
    }
}

CCustomEdit* CCardInspector::GetFirstEdit() const
{
    return m_rows.empty() ? nullptr : m_rows.front().edit;
}

void CCardInspector::TogglePasswordMasks()
{
    // Needs a field row besides the name; then every edit's ToggleMask is called, the name edit
    // included.
    if (m_rows.size() < 2) {
        return;
    }
    for (const Row& row : m_rows) {
        row.edit->ToggleMask();
    }
}

CCustomEdit* CCardInspector::GetNextFieldEdit(const QWidget* edit, bool previous) const
{
    // Null when the edit is not one of the rows' edits; OnSize uses this as a test of membership.
    if (edit == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [edit](const Row& row) { return row.edit == edit; });
    if (found == m_rows.end()) {
        return nullptr;
    }
    const auto count = static_cast<std::ptrdiff_t>(m_rows.size());
    const std::ptrdiff_t index = found - m_rows.begin();
    // Wraps around: with 4 rows, the next after row 3 is row 0 and the previous of row 0 is row 3.
    const std::ptrdiff_t target = previous ? (index + count - 1) % count : (index + 1) % count;
    return m_rows[static_cast<std::size_t>(target)].edit;
}

int CCardInspector::RowOfControlId(int controlId) const
{
    // A linear search over the rows; -1 when no edit has that id.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].edit->GetControlId() == controlId) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void CCardInspector::EnsureEditVisible(int controlId)
{
    const int row = RowOfControlId(controlId);
    if (row < 0) {
        return;
    }
    const QRect edit = m_rows[static_cast<std::size_t>(row)].edit->geometry();
    const QRect label = m_rows[static_cast<std::size_t>(row)].label->geometry();
    // Geometries are in viewport coordinates, which ScrollBy has already shifted, so a negative
    // top means above the view.
    const int editBottom = edit.y() + edit.height();
    if (editBottom < 0 || label.y() < 0) {
        // A row above the view scrolls up until its label stands at the margin.
        ScrollBy(label.y() - m_margin);
    } else if (editBottom > m_pageHeight || label.y() > m_pageHeight) {
        // A row below the page scrolls down until its edit ends one margin above the page bottom:
        // page 200, edit bottom 230 and margin 5 give a scroll of 35.
        ScrollBy(editBottom + m_margin - m_pageHeight);
    }
}

QLabel* CCardInspector::GetLabel(int row) const
{
    // Null for any row outside 0..count-1.
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)].label : nullptr;
}

CCustomEdit* CCardInspector::GetEdit(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)].edit : nullptr;
}

CSeparatorCtrl* CCardInspector::GetSeparator(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)].separator
                                           : nullptr;
}

void CCardInspector::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    OnSize();
}

void CCardInspector::OnSize()
{
    const int width = std::max(0, viewport()->width() - 2 * m_margin);
    const bool copyButtons = !IsDeviceEdition() && !m_editMode;
    // On the desktop in view mode the edit leaves room for its copy button.
    const int valueWidth = copyButtons ? std::max(0, width - CCustomEdit::CopyButtonSize()) : width;
    for (const Row& row : m_rows) {
        row.label->resize(width, m_rowHeight);
        row.edit->resize(valueWidth, m_rowHeight);
        // Separators are only ScreenScaleY high.
        row.separator->resize(valueWidth, ScreenScaleY());
    }
    if (m_rows.empty()) {
        return;
    }

    // The device keeps the field being edited in view; the desktop returns to the top.
    CCustomEdit* focused = nullptr;
    if (IsDeviceEdition()) {
        focused = qobject_cast<CCustomEdit*>(GetFocusedEdit());
        // A focused widget that is no row's edit is not kept in view.
        if (GetNextFieldEdit(focused, false) == nullptr) {
            focused = nullptr;
        }
    }
    // Returns to the top before the range is set, so the scroll position and the rows' places
    // agree with the new range.
    ScrollToTop();
    m_pageHeight = viewport()->height() - m_margin;
    QScrollBar* bar = verticalScrollBar();
    // Content 500 high in a 300-pixel viewport with margin 5 gives a page of 295 and a range of
    // 0..205.
    bar->setRange(0, std::max(0, m_contentHeight - m_pageHeight));
    bar->setPageStep(std::max(0, m_pageHeight));
    bar->setSingleStep(m_rowHeight);
    if (focused != nullptr) {
        EnsureEditVisible(focused->GetControlId());
    }
}

void CCardInspector::paintEvent(QPaintEvent* event)
{
    // Fills only the damaged part of the viewport with the card's back color; the rows paint
    // themselves.
    QPainter(viewport()).fillRect(event->rect(), m_backColor);
}

void CCardInspector::wheelEvent(QWheelEvent* event)
{
    // The device and an inspector without a scroll bar leave the wheel to the parent.
    if (IsDeviceEdition() || verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        event->ignore();
        return;
    }
    const int delta = event->angleDelta().y();
    const int lines = QApplication::wheelScrollLines();
    // A negative line count means a whole page per wheel event.
    if (lines < 0) {
        OnVScroll(delta > 0 ? ScrollCode::PageUp : ScrollCode::PageDown);
    } else {
        // The whole notches are counted first, scaled by the system's lines against the default of
        // 3, with at least one step: 240 at 3 lines gives 2 steps, while 60 or 120 at 1 line gives
        // 1.
        const int steps = std::max(1, (std::abs(delta) / kWheelDelta) * lines / kDefaultWheelLines);
        for (int step = 0; step < steps; ++step) {
            OnVScroll(delta > 0 ? ScrollCode::LineUp : ScrollCode::LineDown);
        }
    }
    event->accept();
}

void CCardInspector::scrollContentsBy(int, int)
{
    // The rows move in ScrollBy; the scroll bar only follows.
}

CCardInspector::ScrollCode CCardInspector::ScrollCodeOf(int action)
{
    // Actions not listed here, such as a jump to the minimum or maximum, are ignored.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollCode::PageDown;
    case QAbstractSlider::SliderMove:
        return ScrollCode::ThumbTrack;
    default:
        return ScrollCode::Other;
    }
}

void CCardInspector::OnScrollAction(int action)
{
    // A position the inspector sets itself is not a user scroll.
    if (m_syncingScrollBar) {
        return;
    }
    // The action is raised before the slider applies it, so ThumbTrack can read the proposed
    // position.
    OnVScroll(ScrollCodeOf(action));
    // The bar shows where the rows are, whatever position the action proposed.
    SetScrollBarPosition(m_scrollPosition);
}

void CCardInspector::OnVScroll(ScrollCode code)
{
    // Scrolling counts as activity for the idle countdown.
    RestartIdleCountdown();
    switch (code) {
    case ScrollCode::LineUp:
        ScrollBy(-m_rowHeight);
        break;
    case ScrollCode::LineDown:
        ScrollBy(m_rowHeight);
        break;
    case ScrollCode::PageUp:
        ScrollBy(-m_pageHeight);
        break;
    case ScrollCode::PageDown:
        ScrollBy(m_pageHeight);
        break;
    case ScrollCode::ThumbTrack:
        // The thumb's proposed position minus where the rows are now.
        ScrollBy(verticalScrollBar()->sliderPosition() - m_scrollPosition);
        break;
    case ScrollCode::Other:
        break;
    }
}

void CCardInspector::ScrollBy(int delta)
{
    // Content shorter than the page never scrolls: the rows stay below the top.
    const int limit = std::max(0, m_contentHeight - m_pageHeight);
    // Content 500 high with page 295 limits the position to 205: at 200 a step of 20 gives 205, so
    // the rows move by only 5.
    const int target = std::clamp(m_scrollPosition + delta, 0, limit);
    delta = target - m_scrollPosition;
    if (delta == 0) {
        return;
    }
    m_scrollPosition = target;
    SetScrollBarPosition(target);
    // The rows move the opposite way to the position.
    MoveRows(-delta);
}

void CCardInspector::ScrollToTop()
{
    if (m_scrollPosition == 0) {
        return;
    }
    // Rows scrolled by 120 move back down by 120.
    MoveRows(m_scrollPosition);
    m_scrollPosition = 0;
    SetScrollBarPosition(0);
}

void CCardInspector::MoveRows(int dy)
{
    for (const Row& row : m_rows) {
        for (QWidget* widget : {static_cast<QWidget*>(row.label), static_cast<QWidget*>(row.edit),
                                static_cast<QWidget*>(row.separator)}) {
            // Each widget moves only vertically.
            widget->move(widget->x(), widget->y() + dy);
        }
    }
    // The uncovered area gets the card's background.
    viewport()->update();
}

void CCardInspector::SetScrollBarPosition(int position)
{
    // Raised while setting, so the changes are not taken for user scrolls; slider position and
    // value are both set so they stay equal.
    m_syncingScrollBar = true;
    verticalScrollBar()->setSliderPosition(position);
    verticalScrollBar()->setValue(position);
    m_syncingScrollBar = false;
}
