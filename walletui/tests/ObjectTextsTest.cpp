/*
 * Checks the texts ObjectTexts gives for field types and file titles in each edition. A field type
 * name is the same in both editions, and any type outside 1 to 7 gets the default name. On the
 * device a file title is the name after the last slash of either kind, cut at its first dot unless
 * the extension is kept; the desktop keeps the whole file name and, with none, falls back to the
 * string with identifier 128.
 */
#include "walletui/ObjectTexts.h"

#include "brennic/Field.h"
#include "walletui/StringTable.h"

#include <gtest/gtest.h>

namespace {

struct FieldTypeCase
{
    int type;
    const char* name;
};

class FieldTypeNameTest : public testing::TestWithParam<FieldTypeCase>
{
};

TEST_P(FieldTypeNameTest, IsTheSameInBothEditions)
{
    const FieldTypeCase& c = GetParam();
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        // Scoped inside the loop, so each edition is undone before the next is set.
        ScopedEdition scoped(edition);
        EXPECT_EQ(GetFieldTypeName(c.type), QString::fromUtf8(c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, FieldTypeNameTest,
    testing::Values(FieldTypeCase{0, "<Default>"}, FieldTypeCase{1, "UPPER CASE"},
                    FieldTypeCase{2, "Proper Case"}, FieldTypeCase{3, "Password/PIN"},
                    FieldTypeCase{4, "Web Address"}, FieldTypeCase{5, "Email Address"},
                    FieldTypeCase{6, "Phone Number"}, FieldTypeCase{7, "Currency"},
                    FieldTypeCase{8, "<Default>"}, FieldTypeCase{9, "<Default>"},
                    FieldTypeCase{-1, "<Default>"}));

TEST(FieldTypeName, ReadsTheFieldsType)
{
    ScopedEdition device(Edition::Device);
    // The overload taking a field reads the field's own type.
    const CField field(1, 1, u"Site", CField::FieldTypeWebAddress);
    EXPECT_EQ(GetFieldTypeName(field), QStringLiteral("Web Address"));
}

struct TitleCase
{
    const char* path;
    bool keepExtension;
    const char* title;
};

class DeviceFileTitleTest : public testing::TestWithParam<TitleCase>
{
};

TEST_P(DeviceFileTitleTest, TakesTheNameAfterTheLastSeparator)
{
    ScopedEdition device(Edition::Device);
    const TitleCase& c = GetParam();
    EXPECT_EQ(GetFileTitleText(QString::fromUtf8(c.path), c.keepExtension),
              QString::fromUtf8(c.title));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DeviceFileTitleTest,
    testing::Values(TitleCase{"\\My Documents\\My Wallet.vk2", false, "My Wallet"},
                    TitleCase{"\\My Documents\\My Wallet.vk2", true, "My Wallet.vk2"},
                    TitleCase{"/home/pat/Wallets/My Wallet.vk2", false, "My Wallet"},
                    TitleCase{"\\Storage Card/x\\a.b.vk2", false, "a"},
                    TitleCase{"\\Storage Card/x\\a.b.vk2", true, "a.b.vk2"},
                    TitleCase{"Wallet.vk2", false, "Wallet"},
                    TitleCase{"\\Wallets\\NoExtension", false, "NoExtension"},
                    TitleCase{"\\Wallets\\.vk2", false, ""}, TitleCase{"\\Wallets\\", true, ""}));

TEST(DesktopFileTitle, IsTheFileNameWithItsExtension)
{
    ScopedEdition desktop(Edition::Desktop);
    EXPECT_EQ(GetFileTitleText(QStringLiteral("/home/pat/Wallets/My Wallet.vk2"), false),
              QStringLiteral("My Wallet.vk2"));
    EXPECT_EQ(GetFileTitleText(QStringLiteral("/home/pat/a.b.vk2"), true),
              QStringLiteral("a.b.vk2"));
}

TEST(DesktopFileTitle, FallsBackToTheDocumentTemplateWithoutAFileName)
{
    ScopedEdition desktop(Edition::Desktop);
    // A path ending in a separator has no file name and falls back the same way as an empty path.
    EXPECT_EQ(GetFileTitleText(QString(), false), LoadResString(128));
    EXPECT_EQ(GetFileTitleText(QStringLiteral("/home/pat/"), false), LoadResString(128));
}

} // namespace
