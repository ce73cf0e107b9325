#pragma once

#include <QIcon>

// The desktop program's own pictures by their resource numbers, taken from the icon theme.
inline constexpr int kProgramIconId = 128;
inline constexpr int kCategoriesPageIcon = 130;
inline constexpr int kTemplatesPageIcon = 132;

// The program's icon resource by its number; a null icon for an unknown number.
QIcon ProgramIcon(int resourceId);
