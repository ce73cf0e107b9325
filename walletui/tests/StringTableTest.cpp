/*
 * Checks LoadResString against a fixed table of each edition's texts, both in the form that names
 * an edition and in the form that uses the current one. Each table row becomes a test case of its
 * own, compared after FromText converts the expected UTF-16 literal. Unknown identifiers, and
 * identifiers that belong only to the other edition, give empty text.
 */
#include "walletui/StringTable.h"

#include "walletui/WalletText.h"

#include <gtest/gtest.h>

namespace {

// One expected text: the edition whose table is read, the identifier, and the text as a UTF-16
// literal.
struct StringCase
{
    Edition edition;
    int id;
    const char16_t* text;
};

// Texts exactly as each edition shows them.
const StringCase kStringCases[] = {
    {Edition::Device, 133, u"Cancel"},
    {Edition::Device, 134, u"Please choose a different password."},
    {Edition::Device, 138,
     u"%s is a read-only file. Remove the read-only attribute of this file "
     u"before opening it using Vessik."},
    {Edition::Device, 142, u"Vessik Files (*.vk2)|*.vk2|All Files (*.*)|*.*||"},
    {Edition::Device, 153, u"Enter the new password for this wallet:"},
    {Edition::Device, 154, u"Re-enter your new password to confirm it."},
    {Edition::Device, 161,
     u"Deleting a field may cause loss of data if you have cards based "
     u"upon this template.\nAre you sure that you want to delete this "
     u"field?"},
    {Edition::Device, 158, u"Copy of %s"},
    {Edition::Device, 164,
     u"A \"Name\" field is automatically added to all templates. Please "
     u"use a different field name."},
    {Edition::Device, 175, u"   -- Please Select --"},
    {Edition::Device, 178,
     u"Do you want to delete this category?\nAll sub-categories and cards "
     u"will also be deleted."},
    {Edition::Device, 183, u"Categories and Cards"},
    {Edition::Device, 191, u"Large (12 pt)"},
    {Edition::Device, 500, u"<Default>"},
    {Edition::Device, 507, u"Currency"},
    {Edition::Device, 57344, u"Vessik"},
    {Edition::Device, 61714, u"Please enter an integer between %1 and %2."},
    {Edition::Desktop, 100,
     u"OLE initialization failed.  Make sure that the OLE libraries are "
     u"the correct version."},
    {Edition::Desktop, 109, u"<Default>"},
    {Edition::Desktop, 116, u"Currency"},
    {Edition::Desktop, 120, u"Vessik will automatically shut down in %d seconds..."},
    {Edition::Desktop, 121, u"Please choose a different password."},
    {Edition::Desktop, 128,
     u"Vessik 2006\n\nVessik\nWallet Files (*.vk2)\n.vk2\n"
     u"Vessik2.Document\nVessik Document"},
    {Edition::Desktop, 130,
     u"This template cannot be deleted because one or more cards are "
     u"using it."},
    {Edition::Desktop, 133, u"Enter the new password you wish to set for this wallet:"},
    {Edition::Desktop, 134, u"Please re-enter your new password to confirm it."},
    {Edition::Desktop, 143,
     u"Are you sure that you want to permanently delete this category?\n"
     u"All sub-categories and cards will also be deleted."},
    {Edition::Desktop, 156, u"Remove from &Favorites"},
    {Edition::Desktop, 175, u"\"%s\" was successfully imported into this wallet."},
    {Edition::Desktop, 59139, u"SCRL"},
    // Messages of failures the editions report beyond the original tables.
    {Edition::Device, 900,
     u"The selected item could not be deleted. The wallet has not been changed."},
    {Edition::Desktop, 900,
     u"The selected item could not be deleted. The wallet has not been changed."},
    {Edition::Desktop, 901,
     u"The card could not be saved. The wallet has not been changed; your changes are shown "
     u"again."},
    {Edition::Desktop, 902,
     u"The wallet could not be opened again after the Wallet Synchronization Wizard and has "
     u"been closed. Please open a wallet or create a new one."},
    {Edition::Device, 920,
     u"%s is in use by another program. Vessik waited, but the wallet was not released. Close "
     u"the other program or let it finish, then choose Retry to try again."},
    {Edition::Desktop, 920,
     u"%s is in use by another program. Vessik waited, but the wallet was not released. Close "
     u"the other program or let it finish, then choose Retry to try again."},
    {Edition::Desktop, 921, u"Opening %s. Please wait..."},
    {Edition::Desktop, 922,
     u"The remembered password of this wallet could not be removed. It will still be filled in "
     u"the next time the wallet is opened."},
};

// The fixture adds nothing; each case comes entirely from its parameter.
class StringTableTest : public testing::TestWithParam<StringCase>
{
};

TEST_P(StringTableTest, HoldsTheEditionsText)
{
    const StringCase& c = GetParam();
    // FromText turns the expected literal into a QString, so the comparison is of whole texts.
    EXPECT_EQ(LoadResString(c.edition, c.id), FromText(c.text));
}

// ValuesIn makes one test case for each row of kStringCases.
INSTANTIATE_TEST_SUITE_P(ProgramTexts, StringTableTest, testing::ValuesIn(kStringCases));

TEST(StringTable, UnknownIdentifiersGiveAnEmptyText)
{
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        // Zero, negative and far-out identifiers all give empty text in both editions.
        EXPECT_TRUE(LoadResString(edition, 0).isEmpty());
        EXPECT_TRUE(LoadResString(edition, -1).isEmpty());
        EXPECT_TRUE(LoadResString(edition, 99999).isEmpty());
    }
    // Each edition has identifiers the other lacks.
    EXPECT_TRUE(LoadResString(Edition::Desktop, 500).isEmpty());
    EXPECT_TRUE(LoadResString(Edition::Device, 109).isEmpty());
}

TEST(StringTable, LoadsFromTheCurrentEditionsTable)
{
    {
        // The same identifiers give different texts per edition; each ScopedEdition restores the
        // previous edition when its block ends.
        ScopedEdition device(Edition::Device);
        EXPECT_EQ(LoadResString(134), QStringLiteral("Please choose a different password."));
        EXPECT_EQ(LoadResString(175), QStringLiteral("   -- Please Select --"));
    }
    {
        ScopedEdition desktop(Edition::Desktop);
        // In the Desktop table 134 is the confirmation prompt and 175 is the import message, where
        // the Device table has the different-password text and the placeholder.
        EXPECT_EQ(LoadResString(134), QStringLiteral("Please re-enter your new password to "
                                                     "confirm it."));
        EXPECT_EQ(LoadResString(175), QStringLiteral("\"%s\" was successfully imported into "
                                                     "this wallet."));
    }
}

} // namespace
