/*
 * Cancels the open modal widgets one at a time, rejecting dialogs and closing other widgets, until
 * no modal widget is active.
 */
#include "ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QWidget>

void CloseModalDialogs()
{
    QSet<QWidget*> asked;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (asked.contains(modal)) {
            break; // it refused to close
        }
        asked.insert(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
}
