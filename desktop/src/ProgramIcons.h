#pragma once

#include <QIcon>

// The desktop program's own pictures by their resource numbers.
enum class ProgramIconId : int
{
    None = 0, // no picture
    Program = 128,
    CategoriesPage = 130,
    TemplatesPage = 132,
    NewWallet = 136,
    OpenWallet = 137,
    Paste = 138,
    Copy = 139,
    Cut = 140,
    Delete = 141,
    EditSelected = 142,
    Find = 143,
    NewCard = 144,
    NewCategory = 145,
    About = 146,
    Wallet = 153,
    SynchronizeWallet = 163,
    TogglePasswords = 164,
    PasswordGenerator = 165,
    Favorite = 174,
    SmallIcons = 177,
    LargeIcons = 178,
};

// The picture from the icon theme; a null icon for None or an unknown number.
QIcon ProgramIcon(ProgramIconId id);

// The size of the picture a dialog shows beside its text.
inline constexpr int kDialogIconSize = 32;
