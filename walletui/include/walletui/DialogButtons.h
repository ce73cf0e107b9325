#pragma once

// The push buttons that close desktop dialogs, shared by the wallet's dialogs and the
// desktop program's own.

class QBoxLayout;
class QDialog;
class QPushButton;
class QString;

// A push button with a dialog identifier: IDOK accepts the dialog and IDCANCEL rejects it.
QPushButton* MakeDialogButton(QDialog& dialog, int id, const QString& text);

// The row of the OK button (with its text, the dialog's default) and Cancel at the right of
// layout; returns the OK button.
QPushButton* AddOkCancelRow(QDialog& dialog, QBoxLayout& layout, const QString& okText);
