#pragma once

#include "walletui/Edition.h"

#include <QString>

// The texts the user sees, by string identifier. Each edition has its own table; the same
// identifier may name different texts in the two.

// The program's title, also the caption of its messages.
inline constexpr int kProgramTitleString = 57344;

// The text of the current edition's table; empty when the table has no such identifier.
QString LoadResString(int id);

// The text of the given edition's table; empty when the table has no such identifier.
QString LoadResString(Edition edition, int id);
