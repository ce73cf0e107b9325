#pragma once

#include "brennic/DataLayer.h"

#include <QString>

// Connects the layer to the wallet at path. The connection may wait for a wallet another
// program holds; meanwhile the user-interface thread keeps painting the windows (user input
// waits), the wait cursor shows and the edition's shell shows a text saying what the program
// waits for.
CDataLayer::ConnectStatus ConnectShowingWait(CDataLayer& layer, const QString& path);
