#pragma once

#include "walletui/CustomCommandBar.h"

// The program's menu resources by number: 128 (the older command bar's Wallet and Tools),
// 134 (the menu bar: the view soft key and "Menu"), 147 and 148 (the card sheet in view and
// edit mode) and 401 (the list form's view menu). An unknown number gives an empty menu.
MenuResource LoadMenuResource(int menuId);
