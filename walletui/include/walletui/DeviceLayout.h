#pragma once

#include <QRect>

class QAbstractButton;
class QDialog;
#include <QWidget>
#include <initializer_list>

// Layout of full-screen Pocket PC dialogs, redone on every resize. Controls are found by
// their dialog identifier (ControlName); a control that is missing is left out. Positions
// are in the dialog's client area, the part of the dialog above its command bar. The gap
// between controls and edges is ScaleX(7).

// Device dialogs are full screen: on a device screen (platform::WindowPlacement) one covers
// the screen; else one with an owner window takes that window's whole area and one without
// keeps its size.
void CoverOwnerWindow(QDialog& dialog);

// The dialog's client area: the whole dialog less a command bar at its bottom.
QRect DialogClientRect(const QWidget& dialog);

// The margin between device controls and the dialog's edges.
int DeviceLayoutGap();

// Moves the control to (0, top) with the full client width and the height below top.
void FitControlToClient(QWidget& dialog, int controlId, int top);

// Keeps the control's position and width and stretches it down so that the gap below it
// equals its distance from the left edge of the screen (the top-level window).
void StretchControlToBottom(QWidget& dialog, int controlId);

// Each control keeps its top and height and spans the client width less a gap each side.
void StretchControlsToWidth(QWidget& dialog, std::initializer_list<int> controlIds);

// Moves control B (its size kept) under control A, at A's left edge, one gap below it.
void PlaceControlNextTo(QWidget& dialog, int controlA, int controlB);

// Places control A at (gap, top + gap), as wide as leaves room for control B and three
// gaps, and as high as the client area below top less two gaps when fillHeight is set
// (else its own height); then B (its size kept) one gap right of A, aligned with A's top.
void StretchControlBeside(QWidget& dialog, int controlA, int controlB, int top, bool fillHeight);

// Gives the buttons of a column one size: as wide as the longest caption with a scaled margin
// each side, as high as a button needs; no wider, so the control beside them keeps its room.
void SizeButtonsToCaptions(std::initializer_list<QAbstractButton*> buttons);
