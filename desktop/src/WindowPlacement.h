#pragma once

#include <QByteArray>

// The main window's state as the last run left it, kept in the current user's registry
// beside the program's other state: its placement (position, size, maximised) and the state
// of its bars (which show, where they are docked). Each is empty when none was stored.
QByteArray LoadWindowPlacement();
void StoreWindowPlacement(const QByteArray& placement);
QByteArray LoadBarState();
void StoreBarState(const QByteArray& state);

// Whether a bar that is no toolbar (the menu bar, the status bar) showed, by its control id;
// true when nothing was stored.
bool LoadBarShown(int barId);
void StoreBarShown(int barId, bool shown);
