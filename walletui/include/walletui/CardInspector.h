#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QWidget>
#include <memory>
#include <vector>

class CCard;
class CCustomEdit;
class CDataLayer;
class CField;
class CTemplate;
class QLabel;

// The thin line drawn along the top of each value of the card inspector, in one colour.
class CSeparatorCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CSeparatorCtrl(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    QColor GetColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color{Qt::black};
};

// Shows one card as a scrolling column of rows: the name, then one row per field of the
// card's template in the template's field order. Each row is a bold label ("Name:" or the
// field's name and ":"), a field-typed edit (CCustomEdit, CardInspectorControl::ValueEdit) and
// a separator line. The host fixes the mode before it shows a card:
// - view mode: read-only values, fields without a value left out, the card's own colours,
//   links underlined and blue, passwords masked; the desktop puts a copy button beside each
//   value;
// - edit mode: every field of the template, system colours, passwords in clear.
// SaveToCard writes the edited values back into the card object; saving the card to the
// wallet is the host's business.
//
// Each value edit belongs to the template field it was made for: write-back finds the field
// by its identifier, so a template whose field orders have gaps never gets a value in the
// wrong field, and a save of a card whose template another program changed since it was
// shown is refused by the wallet. Values are never cut: a stored
// value longer than the typing limit is shown whole and written back whole.
class CCardInspector : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // The longest value typing may make in a row's edit.
    static constexpr int kTypingLimit = 128;

    // The wallet whose templates the rows are built from; it may be set later.
    explicit CCardInspector(CDataLayer* wallet = nullptr, QWidget* parent = nullptr);
    ~CCardInspector() override;

    void SetWallet(CDataLayer* wallet) { m_wallet = wallet; }

    // Set by the host before it shows a card; not changed while rows exist.
    bool IsEditMode() const { return m_editMode; }
    void SetEditMode(bool editMode) { m_editMode = editMode; }

    // Shows the card, which must hold its field values (loaded in full). A null card hides the
    // inspector; so does a template that cannot be loaded, after the damaged-wallet message
    // when the wallet refused it as damaged. A card without a value for a template field gains
    // an empty value for it.
    void ShowCard(CCard* card);
    // Writes the name and the field values into the card, each into the field of the template
    // its row was made for; the card becomes dirty when a value changed. False for a null
    // card, when no card is shown, and for an empty name (after the message "A name is
    // required." and with the focus on the name).
    bool SaveToCard(CCard* card);
    // The name edit, for the host to give it the focus; null while no card is shown.
    CCustomEdit* GetFirstEdit() const;
    // Masks shown passwords and shows masked ones, when there is at least one field row.
    void TogglePasswordMasks();
    bool HasCard() const { return m_hasCard; }
    // Removes every row; the inspector is blank until the next card.
    void ClearRows();

    // For the field edits: the edit before or after the given one, cycling from the first to
    // the last and back; null when the widget is none of the inspector's edits.
    CCustomEdit* GetNextFieldEdit(const QWidget* edit, bool previous) const;
    // For the field edits: scrolls so that the edit with the control id and its label show.
    void EnsureEditVisible(int controlId);

    // The rows, for hosts and tests: row 0 is the name.
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    QLabel* GetLabel(int row) const;
    CCustomEdit* GetEdit(int row) const;
    CSeparatorCtrl* GetSeparator(int row) const;

    int GetMargin() const { return m_margin; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetScrollPosition() const { return m_scrollPosition; }
    int GetContentHeight() const { return m_contentHeight; }
    int GetPageHeight() const { return m_pageHeight; }
    QColor GetTextColor() const { return m_textColor; }
    QColor GetBackColor() const { return m_backColor; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class ScrollCode
    {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        ThumbTrack,
        Other,
    };

    struct Row
    {
        QLabel* label;
        CCustomEdit* edit;
        CSeparatorCtrl* separator;
        // The template field of the value; 0 for the name row.
        int fieldId;
    };

    int CalcRowHeight() const;
    void CreateRows(CCard& card, CTemplate& cardTemplate);
    void AddRow(const QString& labelText, const CField* field, const char16_t* value);
    void SetupFieldEdit(CCustomEdit& edit, const CField* field);
    void ApplyColors(const Row& row) const;
    void RemoveRows();
    void OnSize();
    static ScrollCode ScrollCodeOf(int sliderAction);
    void OnScrollAction(int action);
    void OnVScroll(ScrollCode code);
    void ScrollBy(int delta);
    void ScrollToTop();
    void MoveRows(int dy);
    void SetScrollBarPosition(int position);
    // The edit that keeps the focus is left as if the focus had moved on.
    void FinishFocusedEdit();
    int RowOfControlId(int controlId) const;
    int LabelTop(int row) const;
    int EditTop(int row) const;

    CDataLayer* m_wallet;
    bool m_editMode = true;
    std::vector<Row> m_rows;
    // The template the rows were built from; the edits point to its fields.
    std::unique_ptr<CTemplate> m_template;
    int m_margin;
    int m_rowHeight = 0;
    int m_scrollPosition = 0;
    int m_contentHeight = 0;
    int m_pageHeight = 0;
    QColor m_textColor;
    QColor m_backColor;
    bool m_hasCard = false;
    bool m_syncingScrollBar = false;
};

// The inspector's control identifiers; tests and hosts name controls by them.
namespace CardInspectorControl {
inline constexpr int FirstValueEdit = 4000; // the edits of the further rows follow in order

constexpr int ValueEdit(int row)
{
    return FirstValueEdit + row;
}
} // namespace CardInspectorControl
