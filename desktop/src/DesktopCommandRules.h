#pragma once

#include <QString>
#include <optional>

// The main frame's command identifiers, as the menu, the toolbar, the accelerators and the
// item context menus send them.
namespace CommandId {
inline constexpr int NewWallet = 57600;
inline constexpr int OpenWallet = 57601;
inline constexpr int ChangePassword = 32800;
inline constexpr int WalletInformation = 32795;
inline constexpr int SynchronizeWallet = 32801;
inline constexpr int ImportExport = 32802;
inline constexpr int Exit = 57665;
inline constexpr int Cut = 57635;
inline constexpr int Copy = 57634;
inline constexpr int Paste = 57637;
inline constexpr int Delete = 32772;
inline constexpr int NewCard = 32777;
inline constexpr int NewCategory = 32778;
inline constexpr int EditSelected = 32775;
inline constexpr int ToggleFavorite = 32814;
inline constexpr int Find = 57636;
inline constexpr int TogglePasswords = 32808;
inline constexpr int MenuBar = 32771;
inline constexpr int ToolBar = 59392;
inline constexpr int StatusBar = 59393;
inline constexpr int CategoriesPage = 32811;
inline constexpr int TemplatesPage = 32812;
inline constexpr int LargeIcons = 59409;
inline constexpr int SmallIcons = 59410;
inline constexpr int PasswordGenerator = 32782;
inline constexpr int Options = 32783;
inline constexpr int FrequentlyAskedQuestions = 32788;
inline constexpr int TechnicalSupport = 32789;
inline constexpr int CheckForUpgrade = 32790;
inline constexpr int VessikOnTheWeb = 32791;
inline constexpr int UsingCustomIcons = 32792;
inline constexpr int About = 57664;
} // namespace CommandId

// Which item view holds the keyboard focus; the selection-based commands act on it.
enum class CommandFocus
{
    None,
    CategoryTree,
    CardList,
};

// What the command-update rules look at. The selection is the focused view's: the kind in
// the item record of its selected item (0 when nothing, or the tree's root, is selected).
struct CommandState
{
    int page = 0; // the navigator page: 0 Categories, 1 Templates
    CommandFocus focus = CommandFocus::None;
    int selectedType = 0;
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

// How a command's menu item and toolbar button look: enabled or greyed, its check mark
// (none: not checkable) and its caption (empty: the menu's own).
struct CommandLook
{
    bool enabled = true;
    std::optional<bool> checked{};
    QString text{};

    bool operator==(const CommandLook&) const = default;
};

// The command-update rule of a command; a command without a rule of its own is enabled.
CommandLook CommandLookFor(int commandId, const CommandState& state);

// The web link a Help command opens; none for a command that opens no link.
std::optional<int> WebLinkOfCommand(int commandId);
