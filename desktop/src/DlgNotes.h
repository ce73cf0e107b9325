#pragma once

#include "ResizableDialog.h"

#include <QString>

class CNotesEdit;

// The dialog's control identifiers.
namespace DlgNotesControl {
inline constexpr int Notes = 1034;
} // namespace DlgNotesControl

// "Notes": edits a card's notes in a multi-line edit (Notes) that grows with the dialog, OK
// and Cancel at the top right. It reopens with its last size and position.
class CDlgNotes : public CResizableDialog
{
    Q_OBJECT

public:
    explicit CDlgNotes(QWidget* parent = nullptr);

    // The text shown when the dialog opens; after OK, the edited text.
    void SetNotes(const QString& notes);
    const QString& GetNotes() const { return m_notes; }

    CNotesEdit& Edit() const { return *m_edit; }

    // OK: takes the edited text.
    void accept() override;

private:
    QString m_notes;
    // The notes as the edit shows them before any change.
    QString m_shownNotes;
    CNotesEdit* m_edit;
};
