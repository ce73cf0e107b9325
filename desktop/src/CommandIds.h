#pragma once

// The main frame's command identifiers, as the menu, the toolbar, the accelerators and the
// item context menus send them. The menu table, the toolbar layout and the update rules all
// name them from here.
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
