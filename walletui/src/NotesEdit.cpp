/*
 * A plain-text notes editor in which Tab moves the focus on instead of typing a tab.
 */
#include "walletui/NotesEdit.h"

CNotesEdit::CNotesEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}
