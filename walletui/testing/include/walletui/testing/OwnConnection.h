#pragma once

// The engine connection a data layer opened, caught by a testsupport::EngineConnectionWatch
// while it connected: a temporary trigger made there makes a write of that connection fail
// part of the way through, where the checks of the wallet's tables, which look at the file,
// do not see it.

#include "testsupport/EngineConnectionWatch.h"

#include <QString>

// Runs statements on the connection; fails the test when they fail.
void ExecuteOnConnection(void* connection, const QString& sql);
