#pragma once

#include "walletui/CustomCommandBar.h"

// The program's menu resources by number.
namespace DeviceMenuId {
// The older command bar's Wallet and Tools.
inline constexpr int CommandBar = 128;
// The menu bar: the view soft key and "Menu".
inline constexpr int MenuBar = 134;
// The card sheet in view and in edit mode.
inline constexpr int CardView = 147;
inline constexpr int CardEdit = 148;
// The list form's view menu.
inline constexpr int ListView = 401;
} // namespace DeviceMenuId

// The menu resource with that number; an unknown number gives an empty menu.
MenuResource LoadMenuResource(int menuId);
