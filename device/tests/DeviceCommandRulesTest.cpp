/*
 * Checks the pure enable, text and check rules that DeviceCommandLookFor derives from a
 * DeviceCommandState, with no window or wallet involved. The Tree and List helpers build states
 * for the two shown forms, and a table of RuleCase rows drives one parameterised test that
 * compares only the enabled flag. Two further tests cover the Favorite command's text and the
 * checked marks of the view commands. Every test sets the Device edition before it asks for a
 * look.
 */
#include "DeviceCommandRules.h"

#include "walletui/CommandIds.h"
#include "walletui/Edition.h"
#include "walletui/ItemData.h"

#include <gtest/gtest.h>

namespace {

using namespace DeviceCommand;
// Short aliases keep the rows of the rule table on one line each.
constexpr CItemData::Type kNone = CItemData::TypeNone;
constexpr CItemData::Type kCategory = CItemData::TypeCategory;
constexpr CItemData::Type kCard = CItemData::TypeCard;
using enum CCustomListCtrl::CardSet;

// Always gives the list category 5 in category mode, so tree rows show that the list's state does
// not leak into tree rules. For example, "UpTree" expects Up disabled even though the list sits in
// a category, while "UpListCategory" with category 4 expects it enabled.
DeviceCommandState Tree(CItemData::Type selected, bool favorite = false, bool canPaste = false)
{
    return DeviceCommandState{.form = ShownForm::Tree,
                              .selectedType = selected,
                              .selectedFavorite = favorite,
                              .listCategoryId = 5,
                              .listMode = CardSetCategory,
                              .canPaste = canPaste};
}

// A listCategory of 0 is the top level. For example, Up and NewCard are disabled for List(kNone,
// 0) but enabled for List(kNone, 4).
DeviceCommandState List(CItemData::Type selected, int listCategory,
                        CCustomListCtrl::CardSet mode = CardSetCategory, bool favorite = false,
                        bool canPaste = false)
{
    return DeviceCommandState{.form = ShownForm::List,
                              .selectedType = selected,
                              .selectedFavorite = favorite,
                              .listCategoryId = listCategory,
                              .listMode = mode,
                              .canPaste = canPaste};
}

// One row of the rule table; name becomes the gtest parameter name, so each must be unique and a
// valid identifier.
struct RuleCase
{
    const char* name;
    int command;
    DeviceCommandState state;
    bool enabled;
};

class DeviceCommandEnableTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(DeviceCommandEnableTest, FollowsTheShownFormAndItsSelection)
{
    // The rules are looked up with the Device edition in effect.
    ScopedEdition edition(Edition::Device);
    // Only the enabled flag is compared here; text and checked have their own tests below.
    EXPECT_EQ(DeviceCommandLookFor(GetParam().command, GetParam().state).enabled,
              GetParam().enabled);
}

// The rows pair neighbouring cases so that one input flips the outcome. NewCard with a category
// selected is enabled in the tree but disabled in the top-level list. NewCategory is disabled in
// the tree on a card, yet enabled in the list even in Recent mode.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeviceCommandEnableTest,
    ::testing::Values(
        RuleCase{"UpTree", Up, Tree(kCategory), false},
        RuleCase{"UpListTop", Up, List(kNone, 0), false},
        RuleCase{"UpListCategory", Up, List(kNone, 4), true},
        RuleCase{"UpListRecent", Up, List(kCard, 0, CardSetRecent), false},
        RuleCase{"CutNothing", Cut, Tree(kNone), false},
        RuleCase{"CutCategory", Cut, Tree(kCategory), true},
        RuleCase{"CutCardInList", Cut, List(kCard, 4), true},
        RuleCase{"CopyCategory", Copy, Tree(kCategory), false},
        RuleCase{"CopyCard", Copy, List(kCard, 4), true},
        RuleCase{"PasteCannot", Paste, Tree(kCategory), false},
        RuleCase{"PasteCan", Paste, Tree(kCategory, false, true), true},
        RuleCase{"PasteCanInList", Paste, List(kNone, 4, CardSetCategory, false, true), true},
        RuleCase{"DeleteNothing", Delete, List(kNone, 4), false},
        RuleCase{"DeleteCard", Delete, List(kCard, 4), true},
        RuleCase{"NewCardTreeNothing", NewCard, Tree(kNone), false},
        RuleCase{"NewCardTreeCard", NewCard, Tree(kCard), true},
        RuleCase{"NewCardTreeCategory", NewCard, Tree(kCategory), true},
        RuleCase{"NewCardListTop", NewCard, List(kCategory, 0), false},
        RuleCase{"NewCardListFavorites", NewCard, List(kCard, 0, CardSetFavorites), false},
        RuleCase{"NewCardListCategory", NewCard, List(kNone, 4), true},
        RuleCase{"NewCategoryTreeCard", NewCategory, Tree(kCard), false},
        RuleCase{"NewCategoryTreeNothing", NewCategory, Tree(kNone), true},
        RuleCase{"NewCategoryListCard", NewCategory, List(kCard, 4), true},
        RuleCase{"NewCategoryListRecent", NewCategory, List(kNone, 0, CardSetRecent), true},
        RuleCase{"EditNothing", EditSelected, Tree(kNone), false},
        RuleCase{"EditCategory", EditSelected, Tree(kCategory), true},
        RuleCase{"FavoriteNothing", Favorite, Tree(kNone), false},
        RuleCase{"FavoriteCategory", Favorite, Tree(kCategory), false},
        RuleCase{"FavoriteCard", Favorite, List(kCard, 4), true},
        RuleCase{"RecentInTree", RecentCards, Tree(kNone), true},
        RuleCase{"Find", Find, Tree(kNone), true}, RuleCase{"Exit", Exit, List(kNone, 0), true}),
    [](const ::testing::TestParamInfo<RuleCase>& test) { return test.param.name; });

// The Favorite text follows selectedFavorite: false gives "Add to Favorites" and true gives
// "Remove from Favorites".
TEST(DeviceCommandLookTest, TheFavoriteCommandNamesWhatItWillDo)
{
    ScopedEdition edition(Edition::Device);
    EXPECT_EQ(DeviceCommandLookFor(Favorite, List(kCard, 4, CardSetCategory, false)).text,
              QStringLiteral("Add to Favorites"));
    EXPECT_EQ(DeviceCommandLookFor(Favorite, Tree(kCard, true)).text,
              QStringLiteral("Remove from Favorites"));
    // Without a selection the text stays as it is.
    EXPECT_TRUE(DeviceCommandLookFor(Favorite, Tree(kNone)).text.isEmpty());
    // A selected category still gets the "Add" text, although the rule table keeps Favorite
    // disabled for it.
    EXPECT_EQ(DeviceCommandLookFor(Favorite, Tree(kCategory)).text,
              QStringLiteral("Add to Favorites"));
}

// A view command is checked only in list form, where its mark follows listMode. The tree form
// checks none of the three, even though Tree() sets CardSetCategory.
TEST(DeviceCommandLookTest, TheViewCommandsCheckTheListMode)
{
    ScopedEdition edition(Edition::Device);
    struct Case
    {
        DeviceCommandState state;
        bool recent;
        bool favorites;
        bool categories;
    };
    const Case cases[] = {
        {Tree(kNone), false, false, false},
        {List(kNone, 0, CardSetCategory), false, false, true},
        {List(kNone, 0, CardSetRecent), true, false, false},
        {List(kCard, 0, CardSetFavorites), false, true, false},
        {List(kCard, 4, CardSetCategory), false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceCommandLookFor(RecentCards, c.state).checked, c.recent);
        EXPECT_EQ(DeviceCommandLookFor(FavoriteCards, c.state).checked, c.favorites);
        EXPECT_EQ(DeviceCommandLookFor(Categories, c.state).checked, c.categories);
        // RecentCards stays enabled in every case, whichever form or mode is shown.
        EXPECT_TRUE(DeviceCommandLookFor(RecentCards, c.state).enabled);
    }
    // The toggle's look is SwitchView's business.
    EXPECT_EQ(DeviceCommandLookFor(ViewToggle, Tree(kNone)), CommandLook{});
    // TreeView also gets the default look, just as ViewToggle does.
    EXPECT_EQ(DeviceCommandLookFor(TreeView, List(kNone, 0)), CommandLook{});
}

} // namespace
