/*
 * Turns a CommandState snapshot into each main-frame command's look (enabled, checked or
 * relabelled) and maps Help commands to web links. Small predicates build on one another. A
 * selection counts only when a view has the focus and the item views exist, and the navigator page
 * picks between the categories selection and the templates selection. CommandLookFor routes each
 * command id to its rule and leaves every unlisted command enabled.
 */
#include "DesktopCommandRules.h"

#include "walletui/ItemData.h"
#include "walletui/StringTable.h"

namespace {

constexpr int kAddToFavoritesText = 155;
constexpr int kRemoveFromFavoritesText = 156;

bool OnCategoriesPage(const CommandState& state)
{
    return state.page == NavigatorPage::Categories;
}

bool HasSelection(const CommandState& state)
{
    // Without a focused view or the item views, selectedType is ignored, even if it still holds a
    // kind.
    return state.focus != CommandFocus::None && state.itemViewsPresent;
}

bool SelectedItemIs(const CommandState& state, CItemData::Type type)
{
    return HasSelection(state) && state.selectedType == type;
}

bool CategoryOrCardSelected(const CommandState& state)
{
    return SelectedItemIs(state, CItemData::TypeCategory) ||
           SelectedItemIs(state, CItemData::TypeCard);
}

// Delete and Edit Selected: the item views' selection, or the templates view's.
bool CanActOnSelection(const CommandState& state)
{
    if (!state.itemViewsPresent) {
        return false;
    }
    // On the templates page only templateSelected counts, so there the focus plays no part.
    return OnCategoriesPage(state) ? CategoryOrCardSelected(state) : state.templateSelected;
}

bool CanCreateCard(const CommandState& state)
{
    // In the tree, a selected category or card allows a new card. In the list it needs a shown
    // category, so the recent and favourite sets, whose listCategoryId is 0, refuse.
    switch (state.focus) {
    case CommandFocus::CategoryTree:
        return state.selectedType == CItemData::TypeCategory ||
               state.selectedType == CItemData::TypeCard;
    case CommandFocus::CardList:
        return state.listCategoryId != 0;
    case CommandFocus::None:
        break;
    }
    return false;
}

bool CanCreateCategory(const CommandState& state)
{
    switch (state.focus) {
    case CommandFocus::CategoryTree:
        // Anything in the tree but a card can take a new category, including the root, which reads
        // as TypeNone.
        return state.selectedType != CItemData::TypeCard;
    case CommandFocus::CardList:
        return true;
    case CommandFocus::None:
        break;
    }
    return false;
}

CommandLook Enabled(bool enabled)
{
    // Designated initialisers leave the look's other members at CommandLook's own defaults.
    return CommandLook{.enabled = enabled};
}

CommandLook Checked(bool checked)
{
    return CommandLook{.enabled = true, .checked = checked};
}

CommandLook FavoriteLook(const CommandState& state)
{
    // Only a card selected on the categories page can be toggled. The label then offers removal
    // when the card is already a favourite, and adding otherwise.
    const bool card = OnCategoriesPage(state) && SelectedItemIs(state, CItemData::TypeCard);
    if (!card) {
        return Enabled(false);
    }
    return CommandLook{.enabled = true,
                       .text = LoadResString(state.selectedFavorite ? kRemoveFromFavoritesText
                                                                    : kAddToFavoritesText)};
}

bool SmallIconsOfPage(const CommandState& state)
{
    // The icon-size commands follow the visible page's view. For example, on the templates page
    // with templatesSmallIcons true, SmallIcons is checked and LargeIcons is unchecked.
    return OnCategoriesPage(state) ? state.cardsSmallIcons : state.templatesSmallIcons;
}

} // namespace

CommandLook CommandLookFor(int commandId, const CommandState& state)
{
    switch (commandId) {
    case CommandId::Cut:
        return Enabled(OnCategoriesPage(state) && CategoryOrCardSelected(state));
    case CommandId::Copy:
        return Enabled(OnCategoriesPage(state) && SelectedItemIs(state, CItemData::TypeCard));
    case CommandId::Paste:
        return Enabled(state.canPaste);
    case CommandId::Delete:
    case CommandId::EditSelected:
        return Enabled(CanActOnSelection(state));
    case CommandId::NewCard:
        return Enabled(CanCreateCard(state));
    case CommandId::NewCategory:
        return Enabled(CanCreateCategory(state));
    case CommandId::ToggleFavorite:
        return FavoriteLook(state);
    case CommandId::TogglePasswords:
        return Enabled(state.inspectorShowsCard);
    case CommandId::MenuBar:
        return Checked(state.menuBarShown);
    case CommandId::ToolBar:
        return Checked(state.toolBarShown);
    case CommandId::StatusBar:
        return Checked(state.statusBarShown);
    case CommandId::CategoriesPage:
        return Checked(state.page == NavigatorPage::Categories);
    case CommandId::TemplatesPage:
        return Checked(state.page == NavigatorPage::Templates);
    case CommandId::LargeIcons:
        return Checked(!SmallIconsOfPage(state));
    case CommandId::SmallIcons:
        return Checked(SmallIconsOfPage(state));
    default:
        return Enabled(true);
    }
}

std::optional<int> WebLinkOfCommand(int commandId)
{
    // A command without a link gets nullopt, which lets the caller tell link commands apart from
    // all others.
    switch (commandId) {
    case CommandId::VessikOnTheWeb:
        return 0; // the home page: a Help item that opened nothing would look broken
    case CommandId::CheckForUpgrade:
        return 29;
    case CommandId::UsingCustomIcons:
        return 41;
    case CommandId::FrequentlyAskedQuestions:
        return 30;
    case CommandId::TechnicalSupport:
        return 4;
    default:
        return std::nullopt;
    }
}
