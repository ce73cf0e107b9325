#pragma once

#include "walletui/Edition.h"

#include <QString>

// The texts the user sees, by string identifier. Each edition has its own table; the same
// identifier may name different texts in the two.

// The program's title, also the caption of its messages.
inline constexpr int kProgramTitleString = 57344;
// The document template's string: the main window's title on its first line, the wallet
// files' description after it.
inline constexpr int kDocumentTemplateString = 128;

// The text of the current edition's table; empty when the table has no such identifier.
QString LoadResString(int id);

// The text of the given edition's table; empty when the table has no such identifier.
QString LoadResString(Edition edition, int id);

// A text both editions show, each under its own identifier.
using EditionString = EditionPair;

// The identifier of the text in the current edition's table.
int EditionStringId(EditionString text);

// The text in the current edition's table.
QString LoadResString(EditionString text);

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
inline constexpr EditionString NameLabel{143, 118};
inline constexpr EditionString NameRequired{152, 124};
inline constexpr EditionString ReservedFieldName{164, 153};
inline constexpr EditionString FieldNameColumn{163, 150};
inline constexpr EditionString FieldTypeColumn{162, 151};
inline constexpr EditionString DeleteFieldQuestion{161, 173};
inline constexpr EditionString FoundCards{182, 123};
inline constexpr EditionString CardNotFound{181, 144};
inline constexpr EditionString CategoryTemplatePlaceholder{175, 131};
inline constexpr EditionString CopyOf{158, 145};
inline constexpr EditionString SelectIcon{144, 11};
inline constexpr EditionString PasswordChanged{172, 138};
// The first of the field types' names, "<Default>"; the others follow in type order.
inline constexpr EditionString FirstFieldTypeName{500, 109};
} // namespace EditionText
