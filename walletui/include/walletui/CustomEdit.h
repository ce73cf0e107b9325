#pragma once

#include "walletui/CommandIds.h"

#include <QClipboard>
#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

class CCardInspector;
class CField;
class QMenu;

// The single-line edit of one card value inside the card inspector: the card's name or the
// value of one template field. Its field's type decides how it behaves:
// - UPPER CASE and Phone Number: typed letters become capitals;
// - Password/PIN: shown as '*' while masked (ToggleMask switches);
// - Web Address and Currency: an empty field offers "http://www." or the currency prefix when
//   it gains the focus, and an offer left unchanged is removed again when it loses it. Text
//   pasted or dropped into the untouched web offer, wherever the cursor stands, takes its
//   place when it brings its own scheme ("https://...") and follows it otherwise (without a
//   "www." of its own). Typed text after the offer that comes to bring its own scheme
//   replaces the offer, and a typed "www." after it is dropped. Undo takes back such an edit
//   and what it did to the offer in one step;
// - Proper Case and Phone Number: the value is reformatted when the edit loses the focus;
// - in view mode, links (IsLinkFieldType) open on a click on their text.
// Up and Down move to the previous and next field edit of the inspector, cycling; on a
// landscape Pocket PC screen Left and Right do the same. The Pocket PC edition adds an edit
// menu on tap-and-hold (or right-click) and the Zoom Field dialog; the desktop edition puts a
// copy button (an edition hook) beside a view-mode edit and shows a hand over link text.
//
// Text the user puts in (typed, pasted, dropped) is fitted before it goes in: capitals for the
// upper-case types, cut to the room the typing limit leaves. Only the new letters change, and
// undo keeps working. A longer text set by the program is kept whole.
class CCustomEdit : public QLineEdit
{
    Q_OBJECT

public:
    // The commands of the Pocket PC edit menu, by their menu identifiers.
    enum Command
    {
        CommandUndo = DeviceCommand::Undo,
        CommandCut = DeviceCommand::Cut,
        CommandCopy = DeviceCommand::Copy,
        CommandPaste = DeviceCommand::Paste,
        CommandClear = DeviceCommand::Clear,
        CommandSelectAll = DeviceCommand::SelectAll,
        CommandZoomField = DeviceCommand::ZoomField,
    };

    explicit CCustomEdit(QWidget* parent = nullptr);
    ~CCustomEdit() override;

    // The edit becomes a visible child of parent with the dialog identifier; in the desktop
    // edition it then gets its copy button when one is wanted.
    void Create(QWidget* parent, int controlId);
    int GetControlId() const { return m_controlId; }

    // Whether the owning inspector is in edit mode (the read-only flag is QLineEdit's).
    bool IsEditMode() const { return m_editMode; }
    void SetEditMode(bool editMode) { m_editMode = editMode; }
    // Desktop: whether Create makes a copy button beside the edit.
    void SetCopyButtonWanted(bool wanted) { m_copyButtonWanted = wanted; }
    // The longest text typing may make; 0 or less: no limit.
    void SetTypingLimit(int limit) { m_typingLimit = limit; }

    // The colours the inspector paints the edit with. The desktop copy button takes the
    // background colour too.
    void SetTextColor(const QColor& color) { m_textColor = color; }
    QColor GetTextColor() const { return m_textColor; }
    void SetBackColor(const QColor& color);
    QColor GetBackColor() const { return m_backColor; }

    // Applies the field's type; a null field changes nothing. The field is not owned and must
    // outlive the edit.
    void SetFieldType(const CField* field);
    int GetFieldType() const { return m_fieldType; }
    const QString& GetDefaultText() const { return m_defaultText; }

    // Password/PIN only: whether the value shows as '*'. Starts masked unless the setting
    // AutoUnmaskPasswords is on.
    bool IsMasked() const { return m_masked; }
    // Password/PIN only: shows a masked value or masks a shown one; other types ignore it.
    void ToggleMask();

    // Whether a point of the edit lies over its text (the whole height, from the left edge to
    // the end of the text).
    bool IsPointOnText(const QPoint& point) const;
    // View mode, link types, non-empty text only: opens the web or mail address, or on the
    // Pocket PC offers to dial the phone number.
    void OpenLink();
    // What leaving the field does to an editable value: Proper Case and Phone Number values
    // are reformatted; an offered default text the user did not extend is removed.
    void FormatOnLeave();

    // Pocket PC: the value in the Zoom Field dialog; an editable edit takes the dialog's text
    // when it ends with Done. The focus returns to the edit.
    void ZoomField();
    // Pocket PC: the edit menu's items, greyed as the edit's state allows.
    void UpdateContextMenu(QMenu& menu) const;
    // Carries out a command of the edit menu.
    void OnCommand(int commandId);

    // Desktop: the copy button beside the edit; null when it has none.
    QWidget* GetCopyButton() const { return m_copyButton; }
    // The side of the desktop copy button: 1.5 small icons.
    static int CopyButtonSize();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The text as the user may put it in here, in place of the selection.
    QString FitInsertedText(QString text) const;
    void InsertFitted(const QString& text);
    void PasteFitted(QClipboard::Mode mode);
    // Whether the text is the web offer exactly as the edit made it.
    bool IsUntouchedOffer() const;
    // Puts text the user pasted or dropped in place of the selection, or into the untouched
    // web offer by the offer's rules.
    void PutInUserText(const QString& text);
    // Web Address: what the text becomes once what follows the offered "http://www." names its
    // own scheme or repeats its "www."; none when the text keeps the offer as it is.
    std::optional<QString> OfferRewrite(const QString& value) const;
    // Applies OfferRewrite to what the user just did, as one edit with it.
    void RewriteOffer();
    // Undo: one step of the user's, which includes what the step did to the offer.
    void UndoEdit();
    // Whether the text, put in right after the offer, brings its own scheme and so takes the
    // offer's place and room.
    bool ReplacesOffer(const QString& inserted) const;

    CCardInspector* OwningInspector() const;
    // The edit to move to for a key, or null when the key does not move between fields.
    CCustomEdit* FieldEditForKey(int key) const;
    void ShowEditMenu(const QPoint& position);
    void CreateCopyButton();
    void PositionCopyButton();
    void ApplyMask();
    bool HasHandCursor() const;

    bool m_editMode = false;
    bool m_copyButtonWanted = true;
    int m_controlId = 0;
    int m_typingLimit = 0;
    QColor m_textColor{Qt::black};
    QColor m_backColor{Qt::white};
    bool m_masked = true;
    int m_fieldType = 0;
    QString m_defaultText;
    // While undo runs, its text changes are no edits of the user's to rewrite.
    bool m_undoing = false;
    bool m_upperCase = false;
    QPointer<QWidget> m_copyButton;
    // Pocket PC tap-and-hold: running from a press until its release, a move or the menu.
    QTimer m_holdTimer;
    QPoint m_pressPosition;
};
