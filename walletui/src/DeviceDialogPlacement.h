#pragma once

class QDialog;

// Device dialogs are full screen: one with an owner window (the phone-sized main window)
// takes that window's whole area; one without keeps its size.
void CoverOwnerWindow(QDialog& dialog);

// Stretches a group box to the client width less the device gap each side and gives it the
// height its content needs at that width.
void StretchGroupToWidth(QDialog& dialog, int groupId);
