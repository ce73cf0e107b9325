#pragma once

#include <QByteArray>

// The main window's placement as the last run left it, kept in the current user's registry
// beside the program's other state; empty when none was stored.
QByteArray LoadWindowPlacement();
void StoreWindowPlacement(const QByteArray& placement);
