/*
 * Checks the rules that turn a CommandState snapshot into a command's look: whether it is enabled,
 * the caption it shows and whether it is checked, and which web link a help command opens. One
 * parameterised test runs a table of EnableCase rows. Builder helpers make the states: the focus
 * on the category tree, on the card list or on nothing, plus variants without item views or on the
 * Templates page with a template picked. The other tests cover the favourite caption, the page and
 * icon-size radio marks, the bar check marks and the help links. Each check calls CommandLookFor
 * or WebLinkOfCommand directly, with no window.
 */
#include "DesktopCommandRules.h"

#include "walletui/Edition.h"
#include "walletui/ItemData.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Short names so that each row of the case table fits on one line.
constexpr CItemData::Type kNone = CItemData::TypeNone;
constexpr CItemData::Type kCategory = CItemData::TypeCategory;
constexpr CItemData::Type kCard = CItemData::TypeCard;
constexpr NavigatorPage kCategories = NavigatorPage::Categories;
constexpr NavigatorPage kTemplates = NavigatorPage::Templates;

// The category tree has the focus, with an item of the given type current; None stands for the
// tree's root. Every other field keeps the default of CommandState's member initialisers.
CommandState TreeSelection(CItemData::Type type, NavigatorPage page = kCategories)
{
    return CommandState{.page = page, .focus = CommandFocus::CategoryTree, .selectedType = type};
}

// The card list has the focus with an item of the given type selected. listCategory is the
// category the list shows. 0 means it shows none: ListSelection(kCard, 0) turns New Card off,
// while ListSelection(kCard, 7) leaves it on.
CommandState ListSelection(CItemData::Type type, int listCategory = 7,
                           NavigatorPage page = kCategories)
{
    return CommandState{.page = page,
                        .focus = CommandFocus::CardList,
                        .selectedType = type,
                        .listCategoryId = listCategory};
}

// Nothing has the focus. The table expects every item command off here, and Find, Change Password
// and Technical Support on.
CommandState NoFocus()
{
    return CommandState{};
}

// One row of the enable table. The name also becomes the test's name, so it must be unique and
// made only of letters, digits and underscores.
struct EnableCase
{
    const char* name;
    int command;
    CommandState state;
    bool enabled;
};

class CommandEnableTest : public ::testing::TestWithParam<EnableCase>
{
};

// The edition is set for the scope of each case, so every lookup runs under the Desktop rules.
TEST_P(CommandEnableTest, FollowsTheFocusedSelectionAndThePage)
{
    ScopedEdition edition(Edition::Desktop);
    EXPECT_EQ(CommandLookFor(GetParam().command, GetParam().state).enabled, GetParam().enabled);
}

// The state with the item views marked absent. With them gone, Cut of a category and Delete of a
// selected template both turn off, even though the selection alone would allow them.
CommandState WithoutItemViews(CommandState state)
{
    state.itemViewsPresent = false;
    return state;
}

// The Templates page with no focus set, so Delete and Edit depend on the templateSelected flag
// alone.
CommandState WithTemplateSelected(bool selected)
{
    CommandState state{.page = kTemplates};
    state.templateSelected = selected;
    return state;
}

// Rows are grouped by command. Each group pairs allowed states with the nearest refused ones: Copy
// is on only for a card in the list on the Categories page, and the same card on the Templates
// page turns it off.
const EnableCase kEnableCases[] = {
    {"CutCategoryInTree", CommandId::Cut, TreeSelection(kCategory), true},
    {"CutCardInList", CommandId::Cut, ListSelection(kCard), true},
    {"CutTreeRoot", CommandId::Cut, TreeSelection(kNone), false},
    {"CutNoFocus", CommandId::Cut, NoFocus(), false},
    {"CutOnTemplatesPage", CommandId::Cut, TreeSelection(kCategory, kTemplates), false},
    {"CutWithoutViews", CommandId::Cut, WithoutItemViews(TreeSelection(kCategory)), false},
    {"CopyCard", CommandId::Copy, ListSelection(kCard), true},
    {"CopyCategory", CommandId::Copy, TreeSelection(kCategory), false},
    {"CopyCardOnTemplatesPage", CommandId::Copy, ListSelection(kCard, 7, kTemplates), false},
    {"DeleteCategory", CommandId::Delete, TreeSelection(kCategory), true},
    {"DeleteCard", CommandId::Delete, ListSelection(kCard), true},
    {"DeleteNothingSelected", CommandId::Delete, ListSelection(kNone), false},
    {"DeleteNoFocus", CommandId::Delete, NoFocus(), false},
    {"DeleteTemplateSelected", CommandId::Delete, WithTemplateSelected(true), true},
    {"DeleteNoTemplateSelected", CommandId::Delete, WithTemplateSelected(false), false},
    {"DeleteTemplateWithoutViews", CommandId::Delete, WithoutItemViews(WithTemplateSelected(true)),
     false},
    {"EditCategory", CommandId::EditSelected, TreeSelection(kCategory), true},
    {"EditTemplateSelected", CommandId::EditSelected, WithTemplateSelected(true), true},
    {"EditCardSelectionOnTemplatesPage", CommandId::EditSelected,
     ListSelection(kCard, 7, kTemplates), false},
    {"NewCardTreeCategory", CommandId::NewCard, TreeSelection(kCategory), true},
    {"NewCardTreeCard", CommandId::NewCard, TreeSelection(kCard), true},
    {"NewCardTreeRoot", CommandId::NewCard, TreeSelection(kNone), false},
    {"NewCardListShowsCategory", CommandId::NewCard, ListSelection(kCard, 7), true},
    {"NewCardListShowsNoCategory", CommandId::NewCard, ListSelection(kCard, 0), false},
    {"NewCardNoFocus", CommandId::NewCard, NoFocus(), false},
    {"NewCategoryTreeRoot", CommandId::NewCategory, TreeSelection(kNone), true},
    {"NewCategoryTreeCategory", CommandId::NewCategory, TreeSelection(kCategory), true},
    {"NewCategoryTreeCard", CommandId::NewCategory, TreeSelection(kCard), false},
    {"NewCategoryListWithoutCategory", CommandId::NewCategory, ListSelection(kNone, 0), true},
    {"NewCategoryNoFocus", CommandId::NewCategory, NoFocus(), false},
    {"FavoriteCard", CommandId::ToggleFavorite, ListSelection(kCard), true},
    {"FavoriteCategory", CommandId::ToggleFavorite, TreeSelection(kCategory), false},
    {"FavoriteOnTemplatesPage", CommandId::ToggleFavorite, ListSelection(kCard, 7, kTemplates),
     false},
    {"PasteWhenClipboardCan", CommandId::Paste, CommandState{.canPaste = true}, true},
    {"PasteWhenClipboardCannot", CommandId::Paste, TreeSelection(kCategory), false},
    {"TogglePasswordsWithCard", CommandId::TogglePasswords,
     CommandState{.inspectorShowsCard = true}, true},
    {"TogglePasswordsWithoutCard", CommandId::TogglePasswords, CommandState{}, false},
    {"FindAlways", CommandId::Find, NoFocus(), true},
    {"ChangePasswordAlways", CommandId::ChangePassword, NoFocus(), true},
    {"OptionsAlways", CommandId::Options, WithTemplateSelected(false), true},
    {"HelpAlways", CommandId::TechnicalSupport, NoFocus(), true},
};

// The lambda turns each row's name into the test's name, giving for example
// Rules/CommandEnableTest.CopyCard/… in the output.
INSTANTIATE_TEST_SUITE_P(Rules, CommandEnableTest, ::testing::ValuesIn(kEnableCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The caption follows selectedFavorite alone. The same card state gives "Add to" while the flag is
// false and "Remove from" once it is true.
TEST(CommandLookTest, FavoriteCaptionFollowsTheSelectedCard)
{
    ScopedEdition edition(Edition::Desktop);
    CommandState state = ListSelection(kCard);
    EXPECT_EQ(CommandLookFor(CommandId::ToggleFavorite, state).text,
              QStringLiteral("Add to &Favorites"));
    state.selectedFavorite = true;
    EXPECT_EQ(CommandLookFor(CommandId::ToggleFavorite, state).text,
              QStringLiteral("Remove from &Favorites"));
}

// Each page reads its own icon-size setting: the cards setting on Categories, the templates
// setting on Templates. Take the third row: the page is Templates and templatesSmall is false, so
// Large Icons is checked even though cardsSmall is true.
TEST(CommandLookTest, RadioMarksFollowThePageAndItsIconSetting)
{
    struct Case
    {
        NavigatorPage page;
        bool cardsSmall;
        bool templatesSmall;
        bool categoriesChecked;
        bool largeChecked;
    };
    // Every row sets the two settings to opposite values, so reading the wrong page's setting
    // would flip the expected mark.
    const std::vector<Case> cases = {
        {kCategories, false, true, true, true},
        {kCategories, true, false, true, false},
        {kTemplates, true, false, false, true},
        {kTemplates, false, true, false, false},
    };
    for (const Case& c : cases) {
        const CommandState state{.page = c.page,
                                 .cardsSmallIcons = c.cardsSmall,
                                 .templatesSmallIcons = c.templatesSmall};
        // The trace prints the page as a number, because NavigatorPage has no stream operator
        // here.
        SCOPED_TRACE(testing::Message()
                     << "page " << static_cast<int>(c.page) << " cards small " << c.cardsSmall);
        EXPECT_EQ(CommandLookFor(CommandId::CategoriesPage, state).checked, c.categoriesChecked);
        EXPECT_EQ(CommandLookFor(CommandId::TemplatesPage, state).checked, !c.categoriesChecked);
        EXPECT_EQ(CommandLookFor(CommandId::LargeIcons, state).checked, c.largeChecked);
        EXPECT_EQ(CommandLookFor(CommandId::SmallIcons, state).checked, !c.largeChecked);
    }
}

// No edition is set here, since the bar marks do not depend on it. Cut has no checked value at
// all, which marks it as a command that is not checkable.
TEST(CommandLookTest, BarCommandsAreCheckedWhileTheirBarShows)
{
    const CommandState state{.menuBarShown = true, .toolBarShown = false, .statusBarShown = true};
    EXPECT_EQ(CommandLookFor(CommandId::MenuBar, state).checked, true);
    EXPECT_EQ(CommandLookFor(CommandId::ToolBar, state).checked, false);
    EXPECT_EQ(CommandLookFor(CommandId::StatusBar, state).checked, true);
    EXPECT_FALSE(CommandLookFor(CommandId::Cut, state).checked.has_value());
}

TEST(WebLinkOfCommandTest, HelpItemsMapToTheirLinks)
{
    // Each help command maps to the link number WebLinkOfCommand returns for it. Find maps to
    // std::nullopt because it opens no link.
    const std::vector<std::pair<int, std::optional<int>>> cases = {
        {CommandId::CheckForUpgrade, 29},
        {CommandId::UsingCustomIcons, 41},
        {CommandId::FrequentlyAskedQuestions, 30},
        {CommandId::TechnicalSupport, 4},
        {CommandId::VessikOnTheWeb, 0},
        {CommandId::Find, std::nullopt},
    };
    for (const auto& [command, link] : cases) {
        // The command id is streamed so that a failing row can be told apart.
        EXPECT_EQ(WebLinkOfCommand(command), link) << command;
    }
}

} // namespace
