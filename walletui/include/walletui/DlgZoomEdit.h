#pragma once

#include "walletui/CustomCommandBar.h"
#include "walletui/NotesEdit.h"

#include <QDialog>
#include <QString>

// The Pocket PC's Zoom Field dialog: one field's value in a multi-line edit that fills the
// dialog above its Done/Cancel bar. The caller sets the text and the read-only flag and
// runs it; after Done the text holds what the user left in the edit, after Cancel it is the
// text the caller gave.
class CDlgZoomEdit : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgZoomEdit(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& GetText() const { return m_text; }
    void SetReadOnly(bool readOnly);

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    CCustomCommandBar m_commandBar;
    CNotesEdit m_edit;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgZoomEditControl {
inline constexpr int Edit = 32847;
} // namespace DlgZoomEditControl
