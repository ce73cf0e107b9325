#pragma once

#include "walletui/AppSettings.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/ItemData.h"

#include <QString>
#include <optional>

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

// How a command's menu item, soft key or button looks: enabled or greyed, its check mark
// (none: left as it is) and its text (empty: left as it is).
struct DeviceCommandLook
{
    bool enabled = true;
    std::optional<bool> checked{};
    QString text{};

    bool operator==(const DeviceCommandLook&) const = default;
};

// The update rule of a command; a command without a rule is enabled and left as it is.
DeviceCommandLook DeviceCommandLookFor(int commandId, const DeviceCommandState& state);
