/*
 * A line edit for a card field whose field type, set through SetFieldType, turns on upper-casing,
 * password masking or an offered starting text (m_defaultText) for web-address and currency
 * fields. Typing, input-method commits, pastes and drops all pass through FitInsertedText, which
 * upper-cases and applies m_typingLimit. On web-address fields, RewriteOffer drops the offer when
 * the user brings a full address, and UndoEdit steps over those rewrites. On the device edition a
 * hold timer opens a menu built from EditMenuItems and run by OnCommand. On the desktop the
 * standard menu is used, with its Paste and Undo rerouted. Links open on a click or tap when not
 * in edit mode, leaving the field formats it, and an optional copy button follows the edit's
 * moves.
 */
#include "walletui/CustomEdit.h"

#include "brennic/Field.h"
#include "walletui/AppSettings.h"
#include "walletui/CardInspector.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/DlgZoomEdit.h"
#include "walletui/DpiScaling.h"
#include "walletui/Edition.h"
#include "walletui/EditionHooks.h"
#include "walletui/FieldFormatting.h"
#include "walletui/IdleTimer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

// How long a press must last before the device edition's edit menu opens.
constexpr int kHoldMilliseconds = 500;
// Qt draws a line edit's text this far inside its text margins.
constexpr int kLineEditTextInset = 2;

// The second submenu of menu 141, "__EDITCTRL__".
std::vector<MenuItem> EditMenuItems()
{
    // Each {} entry has command id 0, which ShowEditMenu turns into a separator.
    return {
        {CCustomEdit::CommandUndo, QStringLiteral("Undo"), {}},
        {},
        {CCustomEdit::CommandCut, QStringLiteral("Cut"), {}},
        {CCustomEdit::CommandCopy, QStringLiteral("Copy"), {}},
        {CCustomEdit::CommandPaste, QStringLiteral("Paste"), {}},
        {CCustomEdit::CommandClear, QStringLiteral("Clear"), {}},
        {},
        {CCustomEdit::CommandSelectAll, QStringLiteral("Select All"), {}},
        {},
        {CCustomEdit::CommandZoomField, QStringLiteral("Zoom Field"), {}},
    };
}

// Shows password characters as '*', whatever the widget style's own mask character.
class AsteriskMaskStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return u'*';
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Gives the edit a masking style of its own, which lives as long as the edit.
void UseAsteriskMask(QLineEdit& edit)
{
    // A second call keeps the style already set instead of adding another.
    if (dynamic_cast<const AsteriskMaskStyle*>(edit.style()) != nullptr) {
        return;
    }
    auto* style = new AsteriskMaskStyle;
    // Parented to the edit, so it is destroyed with it.
    style->setParent(&edit);
    edit.setStyle(style);
}

bool AutoUnmaskPasswords()
{
    // Read when an edit is built: with auto-unmasking off, each password field starts masked.
    return CAppSettings::current().AutoUnmaskPasswords;
}

bool IsLandscapeScreen(const QWidget& widget)
{
    const QWidget* screen = widget.window();
    // A square window counts as portrait.
    return screen->height() < screen->width();
}

// An item of the line edit's standard menu, known by its caption as the line edit writes it.
bool IsStandardAction(const QAction& action, const QString& caption)
{
    // Drops the shortcut text after a tab, so "&Paste\tCtrl+V" compares as "&Paste".
    return action.text().section(QLatin1Char('\t'), 0, 0) == caption;
}

// What an address that follows the offered "http://www." may repeat of it.
constexpr QLatin1String kWebHost("www.");

QStringView WithoutLeadingWebHost(QStringView address)
{
    return address.startsWith(kWebHost, Qt::CaseInsensitive) ? address.mid(kWebHost.size())
                                                             : address;
}

} // namespace

CCustomEdit::CCustomEdit(QWidget* parent) : QLineEdit(parent), m_masked(!AutoUnmaskPasswords())
{
    // Stored values are never cut: only what the user puts in is limited (FitInsertedText).
    setMaxLength(std::numeric_limits<int>::max());
    m_holdTimer.setSingleShot(true);
    // Single-shot: the menu opens once per press, at the press position.
    m_holdTimer.setInterval(kHoldMilliseconds);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] { ShowEditMenu(m_pressPosition); });
    // textEdited fires only for user edits, so text set by code is never rewritten.
    connect(this, &QLineEdit::textEdited, this, &CCustomEdit::RewriteOffer);
}

CCustomEdit::~CCustomEdit()
{
    // The copy button is placed in the coordinates of the edit's parent, so the edit deletes it
    // itself.
    delete m_copyButton;
}

void CCustomEdit::Create(QWidget* parent, int controlId)
{
    setParent(parent);
    m_controlId = controlId;
    SetControlId(this, controlId);
    show();
    // The copy button is never made on the device edition.
    if (!IsDeviceEdition() && m_copyButtonWanted) {
        CreateCopyButton();
    }
}

QString CCustomEdit::FitInsertedText(QString text) const
{
    if (m_upperCase) {
        // Letter by letter, so that no character is added or removed.
        for (QChar& c : text) {
            // QString::toUpper can change the length, as with ß becoming SS. Per-character
            // upper-casing keeps the typing limit exact.
            c = c.toUpper();
        }
    }
    if (m_typingLimit > 0) {
        // The selection is replaced by the insert, so it does not count. A limit of 0 or less
        // means no limit.
        qsizetype kept = this->text().size() - selectedText().size();
        if (ReplacesOffer(text)) {
            // The offer is about to be replaced, so its length frees room.
            kept -= m_defaultText.size();
        }
        // For example, a limit of 10, 8 characters kept and "xyz" typed leaves "xy". Once kept
        // reaches the limit, nothing is inserted.
        text.truncate(std::max<qsizetype>(0, m_typingLimit - kept));
    }
    return text;
}

bool CCustomEdit::ReplacesOffer(const QString& inserted) const
{
    // True only when the caret sits right after the offer, with nothing selected, and the incoming
    // text begins with a scheme as StartsWithScheme judges it.
    return m_fieldType == CField::FieldTypeWebAddress && !m_defaultText.isEmpty() &&
           text().startsWith(m_defaultText) && !hasSelectedText() &&
           cursorPosition() == m_defaultText.size() && StartsWithScheme(inserted);
}

void CCustomEdit::InsertFitted(const QString& text)
{
    const QString fitted = FitInsertedText(text);
    // An empty result still replaces a selection, as typing over it would. With no selection it
    // does nothing.
    if (!fitted.isEmpty() || hasSelectedText()) {
        insert(fitted);
    }
}

void CCustomEdit::PasteFitted(QClipboard::Mode mode)
{
    // mode is the clipboard for Paste and the selection for a middle-button release.
    if (!isReadOnly()) {
        PutInUserText(QGuiApplication::clipboard()->text(mode));
    }
}

bool CCustomEdit::IsUntouchedOffer() const
{
    // The text is exactly the offer, with nothing added.
    return m_fieldType == CField::FieldTypeWebAddress && !m_defaultText.isEmpty() &&
           text() == m_defaultText;
}

void CCustomEdit::PutInUserText(const QString& text)
{
    if (!IsUntouchedOffer()) {
        InsertFitted(text);
        return;
    }
    // The offer stands for no part of what the user brings, wherever the cursor is in it.
    const QString address = text.trimmed();
    selectAll();
    InsertFitted(StartsWithScheme(address)
                     ? address
                     : m_defaultText + WithoutLeadingWebHost(address).toString());
}

void CCustomEdit::SetBackColor(const QColor& color)
{
    m_backColor = color;
    if (m_copyButton) {
        // The copy button's colour is kept in step with the edit's.
        EditionHooks::current().SetCopyButtonBackColor(*m_copyButton, color);
    }
}

void CCustomEdit::SetFieldType(const CField* field)
{
    // A null field leaves the edit as it was.
    if (field == nullptr) {
        return;
    }
    m_fieldType = field->GetFieldType();
    switch (m_fieldType) {
    case CField::FieldTypeUpperCase:
    case CField::FieldTypePhoneNumber:
        // Phone numbers are upper-cased as well.
        m_upperCase = true;
        break;
    case CField::FieldTypePassword:
        UseAsteriskMask(*this);
        // The echo mode follows m_masked, which the constructor set from the auto-unmask setting.
        ApplyMask();
        break;
    case CField::FieldTypeWebAddress:
    case CField::FieldTypeCurrency:
        m_defaultText = GetDefaultFieldText(m_fieldType);
        break;
    default:
        break;
    }
    if (HasHandCursor()) {
        // Lets mouseMoveEvent see moves without a pressed button, so the cursor can change over
        // link text.
        setMouseTracking(true);
    }
}

void CCustomEdit::ToggleMask()
{
    // Other field types are never masked.
    if (m_fieldType != CField::FieldTypePassword) {
        return;
    }
    m_masked = !m_masked;
    ApplyMask();
    update();
}

void CCustomEdit::ApplyMask()
{
    setEchoMode(m_masked ? QLineEdit::Password : QLineEdit::Normal);
}

bool CCustomEdit::IsPointOnText(const QPoint& point) const
{
    // Where the text starts: the margin, Qt's inset and, with a frame, the frame width.
    int textLeft = textMargins().left() + kLineEditTextInset;
    if (hasFrame()) {
        textLeft += style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    }
    // displayText is what is drawn, so for a masked password this is the width of the mask
    // characters.
    const int textWidth = fontMetrics().horizontalAdvance(displayText());
    // The hit area runs from the edit's left edge to the end of the text, over its full height.
    return QRect(0, 0, textLeft + textWidth, height()).contains(point);
}

void CCustomEdit::OpenLink()
{
    const QString value = text();
    // Nothing happens while editing, for field types that are not links, or for an empty value.
    if (m_editMode || !IsLinkFieldType(m_fieldType) || value.isEmpty()) {
        return;
    }
    switch (m_fieldType) {
    case CField::FieldTypeWebAddress:
        ShellOpen(WebAddressLink(value));
        break;
    case CField::FieldTypeEmailAddress:
        ShellOpen(EmailAddressLink(value));
        break;
    case CField::FieldTypePhoneNumber:
        DialPhoneNumber(value);
        break;
    default:
        break;
    }
}

void CCustomEdit::FormatOnLeave()
{
    if (isReadOnly()) {
        return;
    }
    const QString value = text();
    // Only proper-case and phone fields are reformatted.
    QString formatted = value;
    switch (m_fieldType) {
    case CField::FieldTypeProperCase:
        formatted = FormatProperCase(value);
        break;
    case CField::FieldTypePhoneNumber:
        formatted = FormatPhoneNumber(value);
        break;
    default:
        // A field left holding just its offer is emptied, so the offer is never stored as a value.
        if (!m_defaultText.isEmpty() && value == m_defaultText) {
            formatted.clear();
        }
        break;
    }
    // The text is set back only when it changed.
    if (formatted != value) {
        setText(formatted);
    }
}

std::optional<QString> CCustomEdit::OfferRewrite(const QString& value) const
{
    if (m_fieldType != CField::FieldTypeWebAddress || m_defaultText.isEmpty() ||
        !value.startsWith(m_defaultText)) {
        return std::nullopt;
    }
    const QStringView after = QStringView(value).mid(m_defaultText.size());
    if (StartsWithScheme(after)) {
        return after.toString();
    }
    if (after.startsWith(kWebHost, Qt::CaseInsensitive)) {
        return m_defaultText + after.mid(kWebHost.size()).toString();
    }
    return std::nullopt;
}

void CCustomEdit::RewriteOffer()
{
    // Text that undo brings back is not rewritten again, or undo could never step back past a
    // rewrite.
    if (m_undoing) {
        return;
    }
    const QString value = text();
    const std::optional<QString> rewritten = OfferRewrite(value);
    if (!rewritten) {
        return;
    }
    // The characters taken out lie before the cursor, which keeps its place in what follows.
    const auto removed = static_cast<int>(value.size() - rewritten->size());
    const int caret = std::max(0, cursorPosition() - removed);
    // One replacement of the whole text: undo takes it back together with the edit that
    // called for it.
    selectAll();
    insert(*rewritten);
    if (cursorPosition() != caret) {
        setCursorPosition(caret);
    }
}

void CCustomEdit::UndoEdit()
{
    if (isReadOnly()) {
        return;
    }
    {
        // Reset when the scope ends, even if undo throws.
        const QScopedValueRollback undoing(m_undoing, true);
        undo();
        // A text the offer's rules would rewrite was never the user's: it goes too.
        while (isUndoAvailable() && OfferRewrite(text())) {
            undo();
        }
    }
    if (IsUntouchedOffer()) {
        // Back to the offer as the edit made it: the caret after it, nothing selected.
        deselect();
        end(false);
    }
}

void CCustomEdit::ZoomField()
{
    // The modal dialog counts as user activity.
    RestartIdleCountdown();
    CDlgZoomEdit dialog(window());
    dialog.SetText(text());
    dialog.SetReadOnly(isReadOnly());
    // A read-only edit keeps its text, whatever the dialog returns.
    if (dialog.exec() == QDialog::Accepted && !isReadOnly()) {
        setText(dialog.GetText());
        selectAll();
    }
    // Focus comes back to the edit whether the dialog was accepted or cancelled.
    setFocus(Qt::OtherFocusReason);
}

void CCustomEdit::UpdateContextMenu(QMenu& menu) const
{
    const bool selection = hasSelectedText();
    const bool readOnly = isReadOnly();
    // A masked password allows no cut, copy or paste, so its value cannot leave or be replaced by
    // way of the clipboard.
    const bool maskedPassword = m_fieldType == CField::FieldTypePassword && m_masked;
    for (QAction* action : menu.actions()) {
        // Actions are matched by the command id in their data. Zoom Field is never changed, so it
        // stays enabled.
        switch (action->data().toInt()) {
        case CommandUndo:
            action->setEnabled(isUndoAvailable() && !readOnly);
            break;
        case CommandCut:
            action->setEnabled(selection && !readOnly && !maskedPassword);
            break;
        case CommandCopy:
            action->setEnabled(selection && !maskedPassword);
            break;
        case CommandPaste:
            action->setEnabled(!readOnly && !maskedPassword);
            break;
        case CommandClear:
            action->setEnabled(selection && !readOnly);
            break;
        case CommandSelectAll:
            action->setEnabled(!text().isEmpty());
            break;
        default:
            break;
        }
    }
}

void CCustomEdit::OnCommand(int commandId)
{
    const bool editable = !isReadOnly();
    switch (commandId) {
    case CommandUndo:
        UndoEdit();
        break;
    case CommandCut:
        // The command is checked again here, since OnCommand can be reached without the menu's
        // states.
        if (editable) {
            cut();
        }
        break;
    case CommandCopy:
        copy();
        break;
    case CommandPaste:
        // PasteFitted does its own read-only check and applies the typing rules.
        PasteFitted(QClipboard::Clipboard);
        break;
    case CommandClear:
        if (editable && hasSelectedText()) {
            del();
        }
        break;
    case CommandSelectAll:
        selectAll();
        break;
    case CommandZoomField:
        ZoomField();
        break;
    default:
        break;
    }
}

int CCustomEdit::CopyButtonSize()
{
    // One and a half small icons, rounded down: a width of 16 gives 24, and 15 gives 22.
    return CAppSettings::current().SmallIconWidth * 3 / 2;
}

void CCustomEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (IsDeviceEdition() && !isReadOnly()) {
        // On the device edition an editable field brings up the on-screen keyboard.
        QGuiApplication::inputMethod()->show();
    }
    if (!m_defaultText.isEmpty() && text().isEmpty()) {
        // An empty field with an offer shows the offer, with the caret after it and nothing
        // selected. setText does not emit textEdited, so RewriteOffer stays out of it.
        setText(m_defaultText);
        setCursorPosition(static_cast<int>(m_defaultText.size()));
        deselect();
    }
    if (CCardInspector* inspector = OwningInspector()) {
        // The inspector scrolls so that the focused field is in view.
        inspector->EnsureEditVisible(m_controlId);
    }
}

void CCustomEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu opened over the edit leaves the user in the field.
    if (event->reason() != Qt::PopupFocusReason) {
        FormatOnLeave();
    }
}

void CCustomEdit::keyPressEvent(QKeyEvent* event)
{
    RestartIdleCountdown();
    // Arrow keys that move to another field are handled before anything else, so they never move
    // the caret.
    if (CCustomEdit* target = FieldEditForKey(event->key())) {
        target->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    // Paste and Undo shortcuts take the same paths as the menus.
    if (event->matches(QKeySequence::Paste)) {
        PasteFitted(QClipboard::Clipboard);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        UndoEdit();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Alt is not counted, so Alt combinations that produce characters still count as typing.
    const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(),
                                                           [](QChar c) { return c.isPrint(); });
    // Editing keys, shortcuts and keys pressed in a read-only field keep the line edit's own
    // handling.
    if (!printable || shortcut || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString fitted = FitInsertedText(typed);
    // A key with nothing left to insert is swallowed.
    if (fitted.isEmpty()) {
        event->accept();
        return;
    }
    // The same key with the text it may put in, so that undo and every other rule of typing
    // stay the line edit's own.
    QKeyEvent fittedEvent(event->type(), event->key(), event->modifiers(), fitted,
                          event->isAutoRepeat(), event->count());
    QLineEdit::keyPressEvent(&fittedEvent);
    event->setAccepted(fittedEvent.isAccepted());
}

void CCustomEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Preedit-only events and read-only fields pass through unchanged.
    if (event->commitString().isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fittedEvent(event->preeditString(), event->attributes());
    // Only the committed text is fitted. The preedit and the replacement range stay as sent.
    fittedEvent.setCommitString(FitInsertedText(event->commitString()), event->replacementStart(),
                                event->replacementLength());
    QLineEdit::inputMethodEvent(&fittedEvent);
}

void CCustomEdit::dropEvent(QDropEvent* event)
{
    // Text moved inside the edit neither grows nor is typed; text from elsewhere is.
    if (event->source() == this || !event->mimeData()->hasText() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    deselect();
    // The caret moves to the drop point first, so the text goes in there.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    PutInUserText(event->mimeData()->text());
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

// Up gives the previous field and Down the next. A null result leaves the key to the line edit.
CCustomEdit* CCustomEdit::FieldEditForKey(int key) const
{
    bool previous = false;
    switch (key) {
    case Qt::Key_Up:
        previous = true;
        break;
    case Qt::Key_Down:
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right change fields only on the device edition in landscape. Otherwise they
        // move the caret.
        if (!IsDeviceEdition() || !IsLandscapeScreen(*this)) {
            return nullptr;
        }
        previous = key == Qt::Key_Left;
        break;
    default:
        return nullptr;
    }
    const CCardInspector* inspector = OwningInspector();
    // Null when the edit is not inside an inspector, or when the inspector has no field in that
    // direction.
    return inspector != nullptr ? inspector->GetNextFieldEdit(this, previous) : nullptr;
}

void CCustomEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (IsDeviceEdition()) {
            // A tap or a tap-and-hold: the release or the hold timer decides.
            m_pressPosition = event->position().toPoint();
            m_holdTimer.start();
        } else if (IsPointOnText(event->position().toPoint())) {
            OpenLink();
        }
    }
    // The line edit still places the caret or starts a selection.
    QLineEdit::mousePressEvent(event);
}

void CCustomEdit::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (m_holdTimer.isActive() &&
        (position - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        m_holdTimer.stop();
    }
    // The hand appears only over the text of a read-only link field.
    if (HasHandCursor() && isReadOnly()) {
        setCursor(IsPointOnText(position) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QLineEdit::mouseMoveEvent(event);
}

void CCustomEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        // The selection is dropped first, so the paste goes in at the caret instead of replacing
        // the selection.
        deselect();
        PasteFitted(QClipboard::Selection);
        event->accept();
        return;
    }
    // A release before the hold timer fires is a tap: it opens a link if the press was on the
    // text.
    if (event->button() == Qt::LeftButton && m_holdTimer.isActive()) {
        m_holdTimer.stop();
        if (IsPointOnText(m_pressPosition)) {
            OpenLink();
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CCustomEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (IsDeviceEdition()) {
        // The hold timer is stopped so that the menu does not open twice.
        m_holdTimer.stop();
        ShowEditMenu(event->pos());
        return;
    }
    // The standard menu, with its Paste going through the same rules as typing and its Undo
    // as Ctrl+Z undoes.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (IsStandardAction(*action, QLineEdit::tr("&Paste"))) {
            // Removes the line edit's own connections from the action before adding the rerouted
            // one.
            action->disconnect(this);
            connect(action, &QAction::triggered, this,
                    [this] { PasteFitted(QClipboard::Clipboard); });
        } else if (IsStandardAction(*action, QLineEdit::tr("&Undo"))) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, &CCustomEdit::UndoEdit);
        }
    }
    menu->exec(event->globalPos());
}

void CCustomEdit::ShowEditMenu(const QPoint& position)
{
    // Focus first, so that the commands act on this edit.
    setFocus(Qt::OtherFocusReason);
    QMenu menu(this);
    for (const MenuItem& item : EditMenuItems()) {
        if (item.commandId == 0) {
            menu.addSeparator();
            continue;
        }
        menu.addAction(item.text)->setData(item.commandId);
    }
    // Enables each item for the current selection, read-only state and mask.
    UpdateContextMenu(menu);
    if (const QAction* chosen = menu.exec(mapToGlobal(position))) {
        OnCommand(chosen->data().toInt());
    }
}

void CCustomEdit::moveEvent(QMoveEvent* event)
{
    QLineEdit::moveEvent(event);
    PositionCopyButton();
}

void CCustomEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PositionCopyButton();
}

void CCustomEdit::CreateCopyButton()
{
    if (m_copyButton) {
        return;
    }
    m_copyButton = EditionHooks::current().CreateCopyButton(*this);
}

void CCustomEdit::PositionCopyButton()
{
    if (!m_copyButtonWanted || !m_copyButton) {
        return;
    }
    const QRect place = geometry();
    const int size = CopyButtonSize();
    // Square, just right of the edit past the system border, with its top aligned to the edit's
    // top. An edit at (10, 40) that is 100 wide is followed by a button at x = 110 plus the border
    // width.
    m_copyButton->setGeometry(place.x() + place.width() + kSystemBorderWidth, place.y(), size,
                              size);
}

bool CCustomEdit::HasHandCursor() const
{
    // On the device edition no field shows a hand cursor.
    return !IsDeviceEdition() && IsLinkFieldType(m_fieldType);
}

CCardInspector* CCustomEdit::OwningInspector() const
{
    // Returns the nearest inspector among the ancestors, or null when there is none.
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* inspector = qobject_cast<CCardInspector*>(ancestor)) {
            return inspector;
        }
    }
    return nullptr;
}
