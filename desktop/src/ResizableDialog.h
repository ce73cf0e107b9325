#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

// A dialog the user may resize, which reopens with the size and position it had when it was
// last closed. Its controls follow the edges through its layout; the placement is kept per
// entry in the current user's registry beside the program's other state.
class CResizableDialog : public QDialog
{
    Q_OBJECT

public:
    // The registry key (under the current user) that holds every dialog's placement.
    static const QString kPlacementKey;

protected:
    explicit CResizableDialog(QWidget* parent = nullptr);

    // Restores the placement stored under the entry, if any, and stores it whenever the
    // dialog closes.
    void EnablePlacementSaving(const QString& entry);
    // The window icons: the icon library's icon at the large and the small icon size.
    void SetWindowIcons(int iconNumber);

    void done(int result) override;

private:
    QString m_placementEntry;
};

// A push button of a desktop dialog with its dialog identifier, which Enter presses only when
// it is the default: IDOK is the default and accepts the dialog, IDCANCEL rejects it.
QPushButton* NewDialogButton(QDialog& dialog, int id, const QString& text);
