#pragma once

#include <QString>
#include <optional>

// Characters of a path buffer, its terminating zero included: the longest path the
// wallet programs accept is one character shorter.
inline constexpr int kMaxPath = 260;

// The program folder ending in "/": the folder that holds Default.ENU and the libraries
// loaded by name. No value when that folder does not fit in a path buffer, rather than a
// folder made from a cut path.
std::optional<QString> GetProgramFolder();
