#pragma once

#include "walletui/Edition.h"
#include "walletui/ItemData.h"

#include <QString>
#include <vector>

// The item context menu of the card list and the category tree: the first submenu of the
// context menu resource (Pocket PC menu 141 "__TREECTRL__", desktop menu 155 "_TREECTRL_").
// The controls never act on its commands; they send the chosen command identifier to the
// main window, whose handlers run. Which items show, and which the menu greys whatever the
// main window says, is decided here by pure rules over what the control shows and holds
// selected; the captions, check marks and enable states of the items that remain come from
// the main window's command rules, as the menu bar's do (walletui/CommandLook.h).

// The command identifiers of the menu's items in one edition.
struct ItemCommandIds
{
    int newCard = 0;
    int newCategory = 0;
    int cut = 0;
    int copy = 0;
    int paste = 0;
    int deleteItem = 0;
    int editSelected = 0;
    int favorite = 0;
};

ItemCommandIds ItemCommands(Edition edition = CurrentEdition());

// One item of a menu as it is shown: a command, enabled or greyed, or a separator.
struct ContextMenuEntry
{
    int commandId = 0; // 0: a separator
    QString text;
    bool enabled = true;

    bool IsSeparator() const { return commandId == 0; }
    bool operator==(const ContextMenuEntry&) const = default;
};

using ContextMenuLayout = std::vector<ContextMenuEntry>;

// The menu as the resource holds it: New Card..., New Category..., separator, Cut, Copy,
// Paste, Delete, separator, Edit Selected..., Add to Favorites; everything enabled.
ContextMenuLayout ItemContextMenuResource(Edition edition = CurrentEdition());

// What the card list's menu depends on.
struct ListMenuState
{
    CItemData::Type selectedType = CItemData::TypeNone; // the selected item's kind
    int categoryShown = 0; // the category the list shows; below 1 the top level
    bool canPaste = false; // the item clipboard can paste into the category shown
};

// What the category tree's menu depends on.
struct TreeMenuState
{
    CItemData::Type selectedType = CItemData::TypeNone; // none for the root or no selection
    bool canPaste = false; // the item clipboard can paste into the tree's paste target
};

ContextMenuLayout ListContextMenu(const ListMenuState& state, Edition edition = CurrentEdition());
ContextMenuLayout TreeContextMenu(const TreeMenuState& state, Edition edition = CurrentEdition());

// The category a paste into the tree goes to: the selected category, the parent category of
// a selected card, or the top level (0) for the root or no selection.
int TreePasteTarget(CItemData::Type selectedType, int selectedId, int selectedParentId);
