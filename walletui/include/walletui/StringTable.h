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

// A text both editions show, each under its own identifier.
struct EditionString
{
    int deviceId = 0;
    int desktopId = 0;
};

// The identifier of the text in the current edition's table.
int EditionStringId(EditionString text);

namespace EditionText {
inline constexpr EditionString NotAValidDataFile{137, 103};
inline constexpr EditionString ReadOnlyWallet{138, 104};
inline constexpr EditionString NewWalletFileName{139, 105};
inline constexpr EditionString TemplateWalletFileName{140, 106};
inline constexpr EditionString CannotCreateFile{141, 107};
inline constexpr EditionString WalletFileFilter{142, 108};
inline constexpr EditionString LoginPrompt{155, 132};
inline constexpr EditionString NewPasswordPrompt{153, 133};
inline constexpr EditionString ConfirmPasswordPrompt{154, 134};
inline constexpr EditionString PasswordsDoNotMatch{159, 135};
inline constexpr EditionString ChooseDifferentPassword{134, 121};
inline constexpr EditionString BusinessCategory{156, 140};
inline constexpr EditionString PersonalCategory{157, 141};
inline constexpr EditionString DeleteCardQuestion{171, 142};
inline constexpr EditionString DeleteCategoryQuestion{178, 143};
} // namespace EditionText
