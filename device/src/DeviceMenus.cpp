/*
 * Builds the program's menus in code as trees of MenuItem values: a command carries an id and its
 * text, a separator is a value-initialised MenuItem, and a popup carries id 0, its text and its
 * children. LoadMenuResource picks a tree by menu number. The Wallet popup and the view items come
 * from shared helpers, so the bar, the menu bar and the list menu offer the same commands in the
 * same order. An unknown number gives a resource with that number and no items.
 */
#include "DeviceMenus.h"

#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"

namespace {

using namespace DeviceCommand;

// A leaf item: the id is what the bar reports when it is chosen, and the text is read as UTF-8.
MenuItem Command(int id, const char* text)
{
    return MenuItem{id, QString::fromUtf8(text), {}};
}

// Empty text and no children mark the row as a separator line.
MenuItem Separator()
{
    return MenuItem{};
}

// Id 0 marks a popup that runs no command itself; its children are moved in rather than copied.
MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return MenuItem{0, QString::fromUtf8(text), std::move(items)};
}

// Shared by the older command bar and the menu bar's "Menu" popup, so both hold the same three
// wallet commands.
MenuItem WalletPopup()
{
    return Popup("Wallet", {Command(NewWallet, "New..."), Command(OpenWallet, "Open..."),
                            Separator(), Command(ChangePassword, "Change Password...")});
}

// Shared by the menu bar's View popup and the list form's view menu.
std::vector<MenuItem> ViewItems()
{
    return {Command(RecentCards, "Recently Viewed Cards"), Command(FavoriteCards, "Favorite Cards"),
            Separator(), Command(Categories, "Categories and Cards")};
}

// Two top-level popups, Wallet and Tools, with no soft key commands.
MenuResource CommandBarMenu()
{
    return MenuResource{
        DeviceMenuId::CommandBar,
        {WalletPopup(),
         Popup("Tools", {Command(Find, "Find..."), Command(ManageTemplates, "Manage Templates..."),
                         Command(PasswordGenerator, "Password Generator..."), Separator(),
                         Command(Options, "Options..."), Command(About, "About Vessik..."),
                         Separator(), Command(Exit, "Exit")})}};
}

// Two top-level entries: the ViewToggle command as the left soft key, and a "Menu" popup that
// nests Edit, View and Wallet popups among its own commands.
MenuResource MenuBarMenu()
{
    return MenuResource{
        DeviceMenuId::MenuBar,
        {Command(ViewToggle, "Tree View"),
         Popup("Menu", {Command(Up, "Up"), Separator(),
                        Popup("Edit", {Command(Cut, "Cut"), Command(Copy, "Copy"),
                                       Command(Paste, "Paste"), Command(Delete, "Delete"),
                                       Separator(), Command(NewCard, "New Card..."),
                                       Command(NewCategory, "New Category..."), Separator(),
                                       Command(EditSelected, "Edit Selected..."),
                                       Command(Favorite, "Add to Favorites")}),
                        Popup("View", ViewItems()), Separator(), Command(Find, "Find..."),
                        Command(ManageTemplates, "Manage Templates..."),
                        Command(PasswordGenerator, "Password Generator"), WalletPopup(),
                        Separator(), Command(Options, "Options..."),
                        Command(About, "About Vessik..."), Separator(), Command(Exit, "Exit")})}};
}

} // namespace

MenuResource LoadMenuResource(int menuId)
{
    switch (menuId) {
    case DeviceMenuId::CommandBar:
        return CommandBarMenu();
    case DeviceMenuId::MenuBar:
        return MenuBarMenu();
    // Edit appears both as the soft key and inside the popup; Cancel carries the dialog id
    // IDCANCEL rather than a DeviceCommand id.
    case DeviceMenuId::CardView:
        return MenuResource{
            DeviceMenuId::CardView,
            {Command(CardEdit, "Edit"), Popup("Menu", {Command(CardEdit, "Edit"), Separator(),
                                                       Command(ZoomField, "Zoom Field"),
                                                       Command(TogglePasswords, "Toggle Passwords"),
                                                       Separator(), Command(IDCANCEL, "Cancel")})}};
    // Done carries IDOK, so the edit sheet's soft key sends the dialog's own accept id.
    case DeviceMenuId::CardEdit:
        return MenuResource{
            DeviceMenuId::CardEdit,
            {Command(IDOK, "Done"), Popup("Menu", {Command(ZoomField, "Zoom Field"), Separator(),
                                                   Command(IDCANCEL, "Cancel")})}};
    case DeviceMenuId::ListView:
        return MenuResource{DeviceMenuId::ListView, {Popup("View", ViewItems())}};
    // The number is kept so the caller can still make a bar, only with nothing in it.
    default:
        return MenuResource{menuId, {}};
    }
}
