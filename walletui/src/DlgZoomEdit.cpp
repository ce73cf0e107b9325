/*
 * Shows text in a plain-text editor that fills the window, with a command bar, and hands back the
 * edited text. SetText fills both the stored copy and the editor. Only an accepted close copies
 * the editor back into m_text, so any other close leaves the text given to SetText.
 */
#include "walletui/DlgZoomEdit.h"

#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"

CDlgZoomEdit::CDlgZoomEdit(QWidget* parent) : QDialog(parent), m_edit(this)
{
    setWindowTitle(QStringLiteral("Zoom"));
    SetControlId(&m_edit, DlgZoomEditControl::Edit);
    m_edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit.setFont(CurrentAppFonts().normal);
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
    CoverOwnerWindow(*this);
}

void CDlgZoomEdit::SetText(const QString& text)
{
    m_text = text;
    m_edit.setPlainText(text);
}

void CDlgZoomEdit::SetReadOnly(bool readOnly)
{
    m_edit.setReadOnly(readOnly);
}

void CDlgZoomEdit::done(int result)
{
    // done sees every close path, so the copy happens here rather than in a separate accept
    // override.
    if (result == Accepted) {
        m_text = m_edit.toPlainText();
    }
    QDialog::done(result);
}

void CDlgZoomEdit::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitControlToClient(*this, DlgZoomEditControl::Edit, 0);
}
