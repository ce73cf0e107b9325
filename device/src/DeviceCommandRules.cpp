/*
 * Turns a command id and a snapshot of the device views into the command's look: enabled or not,
 * checked or left alone, and a replacement menu text. Only the Favorite case sets a text and only
 * the three view-list cases set a check; ids without a case get a default-built CommandLook.
 */
#include "DeviceCommandRules.h"

#include "walletui/CommandIds.h"
#include "walletui/ItemData.h"
#include "walletui/StringTable.h"

namespace {

constexpr int kAddToFavoritesString = 176;
constexpr int kRemoveFromFavoritesString = 177;

// Changes only the enabled state: the check stays unset and no replacement text is given.
CommandLook Enabled(bool enabled)
{
    return CommandLook{enabled, std::nullopt, QString()};
}

// The three card lists of the view menu: always enabled; checked in the list form when the
// list shows that mode.
CommandLook ViewListLook(CCustomListCtrl::CardSet mode, const DeviceCommandState& state)
{
    return CommandLook{true, state.form == ShownForm::List && state.listMode == mode, QString()};
}

} // namespace

CommandLook DeviceCommandLookFor(int commandId, const DeviceCommandState& state)
{
    using namespace DeviceCommand;
    const bool anySelected = state.selectedType != CItemData::TypeNone;
    const bool cardSelected = state.selectedType == CItemData::TypeCard;
    const bool listShown = state.form == ShownForm::List;
    switch (commandId) {
    case Up:
        // Up needs the list form inside a category; listCategoryId is 0 at the top level and in
        // the recent and favourite modes, so Up is disabled there.
        return Enabled(listShown && state.listCategoryId != 0);
    case Cut:
    case Delete:
    case EditSelected:
        return Enabled(anySelected);
    case Copy:
        return Enabled(cardSelected);
    case Paste:
        return Enabled(state.canPaste);
    case NewCard:
        // In the list form a new card needs a shown category; in the tree form any selected item
        // will do, whether a card or a category.
        return Enabled(listShown ? state.listCategoryId != 0 : anySelected);
    case NewCategory:
        // Disabled only when the tree form is shown with a card selected.
        return Enabled(listShown || !cardSelected);
    case Favorite:
        // With nothing selected the command is disabled and its text is left as it is.
        if (!anySelected) {
            return Enabled(false);
        }
        // Enabled only for a card. The text reads "remove" for a favourite card and "add"
        // otherwise, so a selected category shows a disabled "add".
        return CommandLook{cardSelected, std::nullopt,
                           LoadResString(cardSelected && state.selectedFavorite
                                             ? kRemoveFromFavoritesString
                                             : kAddToFavoritesString)};
    case RecentCards:
        return ViewListLook(CCustomListCtrl::CardSetRecent, state);
    case FavoriteCards:
        return ViewListLook(CCustomListCtrl::CardSetFavorites, state);
    case Categories:
        return ViewListLook(CCustomListCtrl::CardSetCategory, state);
    default:
        return CommandLook{};
    }
}
