#include "DeviceMenus.h"

#include "DeviceCommandIds.h"
#include "walletui/ControlIds.h"

namespace {

using namespace DeviceCommand;

MenuItem Command(int id, const char* text)
{
    return MenuItem{id, QString::fromUtf8(text), {}};
}

MenuItem Separator()
{
    return MenuItem{};
}

MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return MenuItem{0, QString::fromUtf8(text), std::move(items)};
}

MenuItem WalletPopup()
{
    return Popup("Wallet", {Command(NewWallet, "New..."), Command(OpenWallet, "Open..."),
                            Separator(), Command(ChangePassword, "Change Password...")});
}

std::vector<MenuItem> ViewItems()
{
    return {Command(RecentCards, "Recently Viewed Cards"), Command(FavoriteCards, "Favorite Cards"),
            Separator(), Command(Categories, "Categories and Cards")};
}

MenuResource CommandBarMenu()
{
    return MenuResource{
        128,
        {WalletPopup(),
         Popup("Tools", {Command(Find, "Find..."), Command(ManageTemplates, "Manage Templates..."),
                         Command(PasswordGenerator, "Password Generator..."), Separator(),
                         Command(Options, "Options..."), Command(About, "About Vessik..."),
                         Separator(), Command(Exit, "Exit")})}};
}

MenuResource MenuBarMenu()
{
    return MenuResource{
        134,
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
    case 128:
        return CommandBarMenu();
    case 134:
        return MenuBarMenu();
    case 147:
        return MenuResource{
            147,
            {Command(CardEdit, "Edit"), Popup("Menu", {Command(CardEdit, "Edit"), Separator(),
                                                       Command(ZoomField, "Zoom Field"),
                                                       Command(TogglePasswords, "Toggle Passwords"),
                                                       Separator(), Command(IDCANCEL, "Cancel")})}};
    case 148:
        return MenuResource{
            148,
            {Command(IDOK, "Done"), Popup("Menu", {Command(ZoomField, "Zoom Field"), Separator(),
                                                   Command(IDCANCEL, "Cancel")})}};
    case 401:
        return MenuResource{401, {Popup("View", ViewItems())}};
    default:
        return MenuResource{menuId, {}};
    }
}
