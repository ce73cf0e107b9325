#pragma once

#include "walletui/CommandIds.h"
#include "walletui/CommandLook.h"
#include "walletui/ItemData.h"

#include <optional>

// Which item view holds the keyboard focus; the selection-based commands act on it.
enum class CommandFocus
{
    None,
    CategoryTree,
    CardList,
};

// The navigator's pages, as the main window adds them.
enum class NavigatorPage
{
    Categories = 0,
    Templates = 1,
};

// What the command-update rules look at. The selection is the focused view's: the kind in
// the item record of its selected item (none when nothing, or the tree's root, is selected).
struct CommandState
{
    NavigatorPage page = NavigatorPage::Categories;
    CommandFocus focus = CommandFocus::None;
    CItemData::Type selectedType = CItemData::TypeNone;
    bool selectedFavorite = false;
    // The category the card list shows (0 for none, or its recent and favourite card sets).
    int listCategoryId = 0;
    // The card list pane or the templates view is present and the category tree exists.
    bool itemViewsPresent = true;
    bool templateSelected = false;
    bool canPaste = false;
    bool inspectorShowsCard = false;
    bool cardsSmallIcons = false;
    bool templatesSmallIcons = false;
    bool menuBarShown = true;
    bool toolBarShown = true;
    bool statusBarShown = true;
};

// The command-update rule of a command; a command without a rule of its own is enabled.
CommandLook CommandLookFor(int commandId, const CommandState& state);

// The web link a Help command opens; none for a command that opens no link.
std::optional<int> WebLinkOfCommand(int commandId);
