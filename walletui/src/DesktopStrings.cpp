// The string table of the desktop edition.

#include "StringTableData.h"

namespace {

// Pairs each string id with its desktop text, in ascending id order. Placeholders are not uniform:
// most entries use %s, which FormatResString replaces with its argument, while 903, 61714 and
// others use %1 and %2, and 120 uses %d; FormatResString leaves all of these alone. Entry 108 is a
// file filter of pipe-separated pairs ending in two pipes, and 128 packs several newline-separated
// fields into one string. Keep those layouts when editing them. Ids 57616 to 57619 share one text.
constexpr StringTableEntry kDesktopStrings[] = {
    {11, u"Select Icon"},
    {100, u"OLE initialization failed.  Make sure that the OLE libraries are the correct "
          u"version."},
    {101, u"Categories"},
    {102, u"Cards"},
    {103, u"%s is not a valid data file for this version of Vessik. If you are upgrading from a "
          u"previous version, please see the online upgrade instructions at "
          u"https://www.delcora.example/vessik/upgrade or contact customer support."},
    {104, u"%s is a read-only file. Remove the read-only attribute of this file before opening "
          u"it using Vessik."},
    {105, u"My Wallet.vk2"},
    {106, u"Default.ENU"},
    {107, u"Cannot create new file %s. Please try again."},
    {108, u"Vessik Files (*.vk2)|*.vk2|All Files (*.*)|*.*||"},
    {109, u"<Default>"},
    {110, u"UPPER CASE"},
    {111, u"Proper Case"},
    {112, u"Password/PIN"},
    {113, u"Web Address"},
    {114, u"Email Address"},
    {115, u"Phone Number"},
    {116, u"Currency"},
    {117, u"Recently Viewed Cards"},
    {118, u"Name:"},
    {120, u"Vessik will automatically shut down in %d seconds..."},
    {121, u"Please choose a different password."},
    {123, u"Found cards:"},
    {124, u"A name is required."},
    {125, u"The database was successfully compressed.\nCompressing clears wasted space that may "
          u"be used by deleted or temporary items."},
    {126, u"There was an error compressing the database."},
    {127, u"This wallet is not properly set up for automatic synchronization with a Windows "
          u"Mobile device. Do you want to use the Wallet Synchronization Wizard to assist you "
          u"in setting it up?"},
    {128, u"Vessik 2006\n\nVessik\nWallet Files (*.vk2)\n.vk2\nVessik2.Document\nVessik "
          u"Document"},
    {129, u"Are you sure that you want to permanently delete this template?"},
    {130, u"This template cannot be deleted because one or more cards are using it."},
    {131, u"   -- Please Select --"},
    {132, u"Enter the password to access this wallet:"},
    {133, u"Enter the new password you wish to set for this wallet:"},
    {134, u"Please re-enter your new password to confirm it."},
    {135, u"The new passwords you have entered do not match. Please try again."},
    {136, u"Encrypting data with new password..."},
    {137, u"Decrypting existing data..."},
    {138, u"Password changed successfully."},
    {140, u"Business"},
    {141, u"Personal"},
    {142, u"Are you sure that you want to permanently delete this card?"},
    {143, u"Are you sure that you want to permanently delete this category?\nAll sub-categories "
          u"and cards will also be deleted."},
    {144, u"Cannot find any cards containing \"%s\"."},
    {145, u"Copy of %s"},
    {146, u"Templates"},
    {147, u"Template Tasks"},
    {149, u"Current View"},
    {150, u"Field Name"},
    {151, u"Field Type"},
    {152, u"Do you want to create a duplicate copy of the selected template?"},
    {153, u"A \"Name\" field is automatically added to all templates. Please use a different "
          u"field name."},
    {154, u"Favorite Cards"},
    {155, u"Add to &Favorites"},
    {156, u"Remove from &Favorites"},
    {157, u"The template you want to import already exists in this wallet."},
    {167, u"All Categories"},
    {168, u"Easy Find"},
    {173, u"Deleting a field may cause loss of data if you have cards based upon this "
          u"template.\nAre you sure that you want to delete this field?"},
    {175, u"\"%s\" was successfully imported into this wallet."},
    {900, u"The selected item could not be deleted. The wallet has not been changed."},
    {901, u"The card could not be saved. The wallet has not been changed; your changes are "
          u"shown again."},
    {902, u"The wallet could not be opened again after the Wallet Synchronization Wizard and has "
          u"been closed. Please open a wallet or create a new one."},
    {903, u"The wallet file %1 is no longer there; it may have been moved or deleted. It has "
          u"been taken off the list of recent files."},
    {904, u"The category could not be saved. The wallet has not been changed."},
    {905, u"The item could not be pasted. The wallet has not been changed."},
    {906, u"The card's favorite mark could not be changed. The wallet has not been changed."},
    {907, u"The template could not be saved."},
    {908, u"The template could not be deleted. The wallet has not been changed."},
    {910, u"The wallet was changed by another program. Open it again to see the changes; "
          u"nothing was saved."},
    {920, u"%s is in use by another program. Vessik waited, but the wallet was not released. "
          u"Close the other program or let it finish, then choose Retry to try again."},
    {921, u"Opening %s. Please wait..."},
    {922, u"The remembered password of this wallet could not be removed. It will still be "
          u"filled in the next time the wallet is opened."},
    {923, u"This wallet is damaged, so Vessik did not write to it. Keep a copy of the file and do "
          u"not change it further."},
    {32771, u"Show or hide the menu bar"},
    {32772, u"Delete the selected item"},
    {32775, u"Edit the selected item"},
    {32777, u"Create a new card"},
    {32778, u"Create a new category"},
    {32782, u"Generate a random password"},
    {32783, u"Change the program's options"},
    {32788, u"Read the answers to frequently asked questions"},
    {32789, u"Get technical support"},
    {32790, u"Check for a newer version of Vessik"},
    {32791, u"Visit the Vessik web site"},
    {32792, u"Learn how to use your own icons"},
    {32795, u"Show information about the open wallet"},
    {32800, u"Change the password of the open wallet"},
    {32801, u"Synchronize the wallet with a mobile device"},
    {32802, u"Import data into the wallet or export data from it"},
    {32808, u"Show or hide the passwords of the shown card"},
    {32811, u"Show the categories"},
    {32812, u"Show the templates"},
    {32814, u"Add the selected card to the favorite cards or remove it from them"},
    {57344, u"Vessik"},
    {57345, u"Ready"},
    {57600, u"Create a new wallet"},
    {57601, u"Open an existing wallet"},
    {57616, u"Open this wallet"},
    {57617, u"Open this wallet"},
    {57618, u"Open this wallet"},
    {57619, u"Open this wallet"},
    {57634, u"Copy the selection"},
    {57635, u"Cut the selection"},
    {57636, u"Find cards"},
    {57637, u"Paste the copied or cut item"},
    {57664, u"Display program information, version number and copyright"},
    {57665, u"Quit the program"},
    {59137, u"CAP"},
    {59138, u"NUM"},
    {59139, u"SCRL"},
    {59392, u"Show or hide the toolbar"},
    {59393, u"Show or hide the status bar"},
    {59409, u"Show large icons"},
    {59410, u"Show small icons"},
    {61712, u"Please enter an integer."},
    {61714, u"Please enter an integer between %1 and %2."},
};

// IdsStrictlyAscending is evaluated at compile time on the whole table. A new entry placed out of
// order, or an id given twice, stops the build instead of surfacing at run time. New texts must
// therefore be inserted at their sorted place, not appended at the end.
static_assert(IdsStrictlyAscending(kDesktopStrings));

} // namespace

// Returns a view over the static array, which lives for the whole program, so the span stays
// valid. Ids with no entry, such as 119 or 122, are simply absent. The same text often has a
// different id in the device table: "Name:" is 118 here and 143 there. A number valid in one
// edition cannot be assumed to mean the same text in the other.
std::span<const StringTableEntry> DesktopStringTable()
{
    return kDesktopStrings;
}
