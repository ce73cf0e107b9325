#pragma once

// The command identifiers of both programs, as their menus, toolbars, soft keys, accelerators
// and the item controls' context menus send them. The two programs number some commands
// alike and give others' numbers to different commands, so each has its own namespace; the
// menu tables, the update rules and the item context menu all name them from here.

// The desktop program's commands.
namespace CommandId {
inline constexpr int NewWallet = 57600;
inline constexpr int OpenWallet = 57601;
inline constexpr int ChangePassword = 32800;
inline constexpr int WalletInformation = 32795;
inline constexpr int SynchronizeWallet = 32801;
inline constexpr int ImportExport = 32802;
inline constexpr int RecentFile = 57616; // where the recent files stand in the File menu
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

// The Pocket PC program's commands.
namespace DeviceCommand {
inline constexpr int NewWallet = 32834;
inline constexpr int OpenWallet = 57601;
inline constexpr int ChangePassword = 32776;
inline constexpr int Find = 57636;
inline constexpr int ManageTemplates = 32826;
inline constexpr int PasswordGenerator = 32782;
inline constexpr int Options = 32792;
inline constexpr int About = 57664;
inline constexpr int Exit = 57665;
inline constexpr int Up = 32789;
inline constexpr int Cut = 57635;
inline constexpr int Copy = 57634;
inline constexpr int Paste = 57637;
// The field edit's menu beside Cut, Copy and Paste.
inline constexpr int Undo = 57643;
inline constexpr int Clear = 57632;
inline constexpr int SelectAll = 57642;
inline constexpr int Delete = 32794;
inline constexpr int NewCard = 32788;
inline constexpr int NewCategory = 32787;
inline constexpr int EditSelected = 32795;
inline constexpr int Favorite = 32796;
inline constexpr int RecentCards = 32829;
inline constexpr int FavoriteCards = 32830;
inline constexpr int Categories = 32831;
// The menu bar's left soft key, which names the form not shown.
inline constexpr int ViewToggle = 32780;
// The command bar's toolbar buttons of the two forms.
inline constexpr int TreeView = 32779;
inline constexpr int ListView = 32783;
// The card property sheet's menus.
inline constexpr int CardEdit = 32799;
inline constexpr int TogglePasswords = 32804;
inline constexpr int ZoomField = 32805;
} // namespace DeviceCommand

// The identifiers of the panes of both main windows: the frame's first pane, and the panes
// after it (a splitter's second pane, the device's other form).
namespace PaneId {
inline constexpr int First = 59648;
inline constexpr int Second = 59649;
inline constexpr int Third = 59650;
} // namespace PaneId
