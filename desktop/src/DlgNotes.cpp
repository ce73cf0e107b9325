/*
 * Shows a card's notes in a resizable dialog that remembers its placement. SetNotes records both
 * the caller's text and the text as the edit returns it, so accept can tell a real edit from a
 * line-end conversion and otherwise hand back the caller's text unchanged.
 */
#include "DlgNotes.h"

#include "walletui/ControlIds.h"
#include "walletui/DialogUnits.h"
#include "walletui/NotesEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kNotesIcon = 156;
const QRect kNotesDialogUnits(0, 0, 304, 193);

} // namespace

CDlgNotes::CDlgNotes(QWidget* parent) : CResizableDialog(parent), m_edit(new CNotesEdit(this))
{
    setWindowTitle(QStringLiteral("Notes"));
    SetControlId(m_edit, DlgNotesControl::Notes);
    // The scroll bar is always shown, so the edit's text width does not change as lines are added.
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QPushButton* ok = NewDialogButton(*this, IDOK, QStringLiteral("OK"));
    QPushButton* cancel = NewDialogButton(*this, IDCANCEL, QStringLiteral("Cancel"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addLayout(buttons);

    resize(DialogUnitsToPixels(kNotesDialogUnits).size());
    SetWindowIcons(kNotesIcon);
    EnablePlacementSaving(QStringLiteral("Notes"));
}

void CDlgNotes::SetNotes(const QString& notes)
{
    m_notes = notes;
    m_edit->setPlainText(notes);
    // Example: "a\r\nb" is kept as m_notes while m_shownNotes holds "a\nb"; OK with no edit
    // returns "a\r\nb".
    m_shownNotes = m_edit->toPlainText();
}

void CDlgNotes::accept()
{
    // The edit turns "\r\n" into "\n": unchanged notes keep their own line ends.
    const QString edited = m_edit->toPlainText();
    if (edited != m_shownNotes) {
        m_notes = edited;
    }
    CResizableDialog::accept();
}
