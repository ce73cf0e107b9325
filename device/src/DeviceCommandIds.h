#pragma once

// The Pocket PC program's command identifiers, as its menus, toolbar buttons, soft keys and
// the item controls' context menus send them.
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
inline constexpr int Delete = 32794;
inline constexpr int NewCard = 32788;
inline constexpr int NewCategory = 32787;
inline constexpr int EditSelected = 32795;
inline constexpr int Favorite = 32796;
inline constexpr int RecentCards = 32829;
inline constexpr int FavoriteCards = 32830;
inline constexpr int Categories = 32831;
inline constexpr int ViewToggle = 32780;
inline constexpr int TreeView = 32779;
inline constexpr int ListView = 32783;
// The card property sheet's menus.
inline constexpr int CardEdit = 32799;
inline constexpr int TogglePasswords = 32804;
inline constexpr int ZoomField = 32805;
} // namespace DeviceCommand
