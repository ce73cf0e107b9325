#pragma once

#include <QPlainTextEdit>

// The multi-line edit of long texts: a card's notes and the Zoom Field dialog. It behaves as
// a multi-line edit of a dialog: Tab moves the focus on instead of typing a tab, and gaining
// the focus leaves the caret where it was (the text is never selected all at once).
class CNotesEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CNotesEdit(QWidget* parent = nullptr);
};
