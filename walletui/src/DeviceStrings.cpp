// The string table of the Pocket PC edition.

#include "StringTableData.h"

namespace {

// The device edition's texts by id, in ascending order. Many texts repeat the desktop ones under
// other ids; "A name is required." is 152 here, and DialogSupport reaches it through
// EditionText::NameRequired rather than a fixed number. Placeholders mix %s, replaced by
// FormatResString, with %1 and %2, which it leaves alone. Some texts are shorter than their
// desktop counterparts, as with 130. Ids 133 and 186 to 191 are device-only labels, and 61716 has
// no desktop entry.
constexpr StringTableEntry kDeviceStrings[] = {
    {128, u"Vessik 2006\n\nVessik\nVessik Files (*.vk2)\n.vk2\nVessik.Document\nVessik.Document"},
    {129, u"Are you sure that you want to permanently delete this template?"},
    {130, u"This template is in use."},
    {131, u"Do you want to create a duplicate copy of the selected template?"},
    {133, u"Cancel"},
    {134, u"Please choose a different password."},
    {137, u"%s is not a valid data file for this version of Vessik. If you are upgrading from a "
          u"previous version, please see the online upgrade instructions at "
          u"https://www.delcora.example/vessik/upgrade or contact customer support."},
    {138, u"%s is a read-only file. Remove the read-only attribute of this file before opening "
          u"it using Vessik."},
    {139, u"My Wallet.vk2"},
    {140, u"Default.ENU"},
    {141, u"Cannot create new file %s. Please try again."},
    {142, u"Vessik Files (*.vk2)|*.vk2|All Files (*.*)|*.*||"},
    {143, u"Name:"},
    {144, u"Select Icon"},
    {147, u"Tree View"},
    {148, u"List View"},
    {149, u"New Category"},
    {150, u"New Card"},
    {151, u"Up"},
    {152, u"A name is required."},
    {153, u"Enter the new password for this wallet:"},
    {154, u"Re-enter your new password to confirm it."},
    {155, u"Enter the password to access this wallet:"},
    {156, u"Business"},
    {157, u"Personal"},
    {158, u"Copy of %s"},
    {159, u"The new passwords you have entered do not match. Please try again."},
    {160, u"This file needs to be upgraded to work with Vessik 2006. Open it with the desktop "
          u"version to perform the necessary upgrades."},
    {161, u"Deleting a field may cause loss of data if you have cards based upon this "
          u"template.\nAre you sure that you want to delete this field?"},
    {162, u"Field Type"},
    {163, u"Field Name"},
    {164, u"A \"Name\" field is automatically added to all templates. Please use a different "
          u"field name."},
    {168, u"Card Properties"},
    {170, u"Dial %s?"},
    {171, u"Are you sure you want to permanently delete this card?"},
    {172, u"Password changed successfully."},
    {173, u"Encrypting data with new password..."},
    {174, u"Decrypting existing data..."},
    {175, u"   -- Please Select --"},
    {176, u"Add to Favorites"},
    {177, u"Remove from Favorites"},
    {178, u"Do you want to delete this category?\nAll sub-categories and cards will also be "
          u"deleted."},
    {181, u"Cannot find any cards containing \"%s\"."},
    {182, u"Found cards:"},
    {183, u"Categories and Cards"},
    {184, u"Recently Viewed Cards"},
    {185, u"Favorite Cards"},
    {186, u"Show"},
    {187, u"Options"},
    {188, u"Automatic (system settings)"},
    {189, u"Small (8 pt)"},
    {190, u"Medium (10 pt)"},
    {191, u"Large (12 pt)"},
    {500, u"<Default>"},
    {501, u"UPPER CASE"},
    {502, u"Proper Case"},
    {503, u"Password/PIN"},
    {504, u"Web Address"},
    {505, u"Email Address"},
    {506, u"Phone Number"},
    {507, u"Currency"},
    {900, u"The selected item could not be deleted. The wallet has not been changed."},
    {901, u"The card could not be saved. The wallet has not been changed; your changes are "
          u"shown again."},
    {904, u"The category could not be saved. The wallet has not been changed."},
    {905, u"The item could not be pasted. The wallet has not been changed."},
    {906, u"The card's favorite mark could not be changed. The wallet has not been changed."},
    {907, u"The template could not be saved."},
    {908, u"The template could not be deleted. The wallet has not been changed."},
    {910, u"The wallet was changed by another program. Open it again to see the changes; "
          u"nothing was saved."},
    {920, u"%s is in use by another program. Vessik waited, but the wallet was not released. "
          u"Close the other program or let it finish, then choose Retry to try again."},
    {923, u"This wallet is damaged, so Vessik did not write to it. Keep a copy of the file and do "
          u"not change it further."},
    {57344, u"Vessik"},
    {61712, u"Please enter an integer."},
    {61714, u"Please enter an integer between %1 and %2."},
    {61716, u"Please enter no more than %1 characters."},
};

// Evaluated at compile time, so an entry inserted out of order or given an existing id stops the
// build; keep new entries in sorted place.
static_assert(IdsStrictlyAscending(kDeviceStrings));

} // namespace

// A view over the static array, valid for the whole program; the caller gets no copy and cannot
// change the entries.
std::span<const StringTableEntry> DeviceStringTable()
{
    return kDeviceStrings;
}
