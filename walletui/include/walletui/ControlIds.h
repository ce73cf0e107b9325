#pragma once

#include "platform/ControlName.h"

#include <QString>
#include <QWidget>

// Command identifiers of the standard dialog buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

using platform::ControlName;

// Gives a control its dialog identifier (its object name).
void SetControlId(QWidget* control, int id);

// The dialog's child control with that identifier, or null.
QWidget* FindControl(const QWidget* dialog, int id);

template <typename Control>
Control* FindControl(const QWidget* dialog, int id)
{
    return qobject_cast<Control*>(FindControl(dialog, id));
}
