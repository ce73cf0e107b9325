#pragma once

#include "walletui/AppSettings.h"
#include "walletui/CommandLook.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/ItemData.h"

// What the command-update rules look at: the shown form, the kind and favourite flag in
// the item record of its selected item (none when nothing, or the tree's root, is selected),
// what the list form shows and whether the item clipboard can paste into the shown form.
struct DeviceCommandState
{
    ShownForm form = ShownForm::Tree;
    CItemData::Type selectedType = CItemData::TypeNone;
    bool selectedFavorite = false;
    // The list's category: 0 at the top level and in the recent and favourite modes.
    int listCategoryId = 0;
    // The list's mode: a category, the recently viewed cards or the favourite cards.
    CCustomListCtrl::CardSet listMode = CCustomListCtrl::CardSetCategory;
    bool canPaste = false;
};

// The update rule of a command; a command without a rule is enabled and left as it is.
CommandLook DeviceCommandLookFor(int commandId, const DeviceCommandState& state);
