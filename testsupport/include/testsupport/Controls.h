#pragma once

// Finding and working the controls of a window as a test does: by the identifier the dialog
// gives them.

#include "platform/ControlName.h"

#include <QDialog>
#include <QObject>
#include <QWidget>

namespace testsupport {

// The child of parent with that control identifier, as a Control; null when there is none.
template <typename Control = QWidget>
Control* FindControl(const QObject& parent, int id)
{
    return parent.findChild<Control*>(platform::ControlName(id));
}

// Clicks the dialog's button with that identifier; without it, fails the test and ends the
// dialog, so that a missing button never leaves a modal loop running.
void ClickButton(QDialog& dialog, int id);

} // namespace testsupport
