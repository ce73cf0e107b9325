#pragma once

#include <QString>
#include <QWidget>

// Command identifiers of the standard dialog buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The object name of the control with a dialog identifier: "id1014" for 1014.
QString ControlName(int id);

// Gives a control its dialog identifier (its object name).
void SetControlId(QWidget* control, int id);

// The dialog's child control with that identifier, or null.
QWidget* FindControl(const QWidget* dialog, int id);

template <typename Control>
Control* FindControl(const QWidget* dialog, int id)
{
    return qobject_cast<Control*>(FindControl(dialog, id));
}
