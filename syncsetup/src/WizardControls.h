#pragma once

#include "platform/ControlName.h"
#include "platform/UiPrompts.h"

#include <QLabel>
#include <QTreeWidget>

// Small pieces the wizard's pages share.

// A one-line label that shortens its text to the room it has: at the end, or in the middle
// as a path is shortened. text() keeps the whole text.
class ElidingLabel : public QLabel
{
public:
    ElidingLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode;
};

// A report list: single selection of whole rows, sorted ascending by the first column without
// regard to case, with a header that does not sort. It asks for the same room whatever it
// lists: each column a quarter more than its least width, or its caption, so that names and
// short paths read whole without a horizontal scroll bar; a longer text is shortened in the
// middle, keeping the end that tells one folder from another.
class ReportList : public QTreeWidget
{
public:
    // Each column's caption and least width.
    explicit ReportList(const QList<QPair<QString, int>>& columns, QWidget* parent = nullptr);

    // Adds a row whose item data is the number given, widening the columns to its texts.
    void AddRow(const QStringList& texts, int rowData);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The selected row's item data, or -1.
    int SelectedData() const;
    void SelectFirstRow();

private:
    // The most a column takes: a quarter more than its least width, or its caption.
    int ColumnRoom(int column) const;
    // Widens each column to its caption and texts, up to its room.
    void FitColumns();
    // The width of every column's room, with the frame and a vertical scroll bar.
    int RoomWidth() const;

    QList<int> m_leastWidths;
};

// A message box of the wizard, under the library's own caption.
platform::PromptAnswer
ShowWizardMessage(QWidget* owner, const QString& text,
                  platform::PromptIcon icon = platform::PromptIcon::None,
                  platform::PromptButtons buttons = platform::PromptButtons::Ok,
                  std::optional<platform::PromptAnswer> defaultAnswer = {});

// Names a control by its identifier, as tests and the pages find it.
template <typename Widget>
Widget* Identified(Widget* widget, int id)
{
    widget->setObjectName(platform::ControlName(id));
    return widget;
}
