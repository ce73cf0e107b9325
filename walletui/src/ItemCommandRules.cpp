/*
 * Builds the item context menu of the card list and the category tree as a ContextMenuLayout. The
 * edition picks the command identifiers and captions, then the selection greys or drops entries.
 * MenuEditor edits the layout by command identifier or by position and hands it back with Take.
 * TreePasteTarget picks the category that a paste from the tree goes into.
 */
#include "walletui/ItemCommandRules.h"

#include "walletui/CommandIds.h"

#include <algorithm>

namespace {

// Greys and removes items as the menu handle of the resource would.
class MenuEditor
{
public:
    explicit MenuEditor(ContextMenuLayout layout) : m_layout(std::move(layout)) {}

    // Acts on the first entry with the identifier; an identifier absent from the menu, as after an
    // earlier Remove, changes nothing.
    void Grey(int commandId)
    {
        const auto found = Find(commandId);
        if (found != m_layout.end()) {
            found->enabled = false;
        }
    }

    void Remove(int commandId)
    {
        const auto found = Find(commandId);
        if (found != m_layout.end()) {
            m_layout.erase(found);
        }
    }

    // Removes whatever stands at the position; nothing when the menu is shorter.
    void RemoveAt(std::size_t position)
    {
        if (position < m_layout.size()) {
            m_layout.erase(m_layout.begin() + static_cast<std::ptrdiff_t>(position));
        }
    }

    // Moves the layout out and leaves the editor empty, so it is the last call.
    ContextMenuLayout Take() { return std::move(m_layout); }

private:
    ContextMenuLayout::iterator Find(int commandId)
    {
        return std::find_if(m_layout.begin(), m_layout.end(), [commandId](const auto& entry) {
            return entry.commandId == commandId;
        });
    }

    ContextMenuLayout m_layout;
};

bool IsItemSelected(CItemData::Type selectedType)
{
    return selectedType == CItemData::TypeCategory || selectedType == CItemData::TypeCard;
}

// With nothing to act on, only New Category, a separator and Paste stay: the items after the
// first separator but Paste go, taken one by one from position 3.
void KeepOnlyNewCategoryAndPaste(MenuEditor& menu)
{
    // Traced for the list with no selection and no category shown: after the earlier removals the
    // menu is New Category, separator, Paste, Delete, separator, Edit Selected. Removing at 3
    // drops Delete, then the separator, then Edit Selected; the fourth pass finds only three
    // entries and does nothing. The tree's removals leave the same six entries before this runs.
    for (int removal = 0; removal < 4; ++removal) {
        menu.RemoveAt(3);
    }
}

} // namespace

ItemCommandIds ItemCommands(Edition edition)
{
    if (edition == Edition::Device) {
        return {.newCard = DeviceCommand::NewCard,
                .newCategory = DeviceCommand::NewCategory,
                .cut = DeviceCommand::Cut,
                .copy = DeviceCommand::Copy,
                .paste = DeviceCommand::Paste,
                .deleteItem = DeviceCommand::Delete,
                .editSelected = DeviceCommand::EditSelected,
                .favorite = DeviceCommand::Favorite};
    }
    return {.newCard = CommandId::NewCard,
            .newCategory = CommandId::NewCategory,
            .cut = CommandId::Cut,
            .copy = CommandId::Copy,
            .paste = CommandId::Paste,
            .deleteItem = CommandId::Delete,
            .editSelected = CommandId::EditSelected,
            .favorite = CommandId::ToggleFavorite};
}

ContextMenuLayout ItemContextMenuResource(Edition edition)
{
    const ItemCommandIds ids = ItemCommands(edition);
    const bool device = edition == Edition::Device;
    const auto item = [](int id, const char* text) {
        // Every entry starts enabled; separators are default entries.
        return ContextMenuEntry{id, QString::fromLatin1(text), true};
    };
    // Desktop captions carry & mnemonics and device captions carry none.
    // KeepOnlyNewCategoryAndPaste counts on this order of entries.
    return {
        item(ids.newCard, device ? "New Card..." : "New Ca&rd..."),
        item(ids.newCategory, device ? "New Category..." : "New Categ&ory..."),
        ContextMenuEntry{},
        item(ids.cut, device ? "Cut" : "Cu&t"),
        item(ids.copy, device ? "Copy" : "&Copy"),
        item(ids.paste, device ? "Paste" : "&Paste"),
        item(ids.deleteItem, device ? "Delete" : "&Delete"),
        ContextMenuEntry{},
        item(ids.editSelected, device ? "Edit Selected..." : "&Edit Selected..."),
        item(ids.favorite, device ? "Add to Favorites" : "Add to &Favorites"),
    };
}

ContextMenuLayout ListContextMenu(const ListMenuState& state, Edition edition)
{
    const ItemCommandIds ids = ItemCommands(edition);
    MenuEditor menu(ItemContextMenuResource(edition));
    if (!IsItemSelected(state.selectedType)) {
        menu.Grey(ids.deleteItem);
        menu.Grey(ids.editSelected);
        menu.Remove(ids.cut);
        menu.Remove(ids.copy);
        menu.Remove(ids.favorite);
        // With no category shown (an id below 1), New Card is removed as well, and only New
        // Category and Paste remain.
        if (state.categoryShown < 1) {
            menu.Remove(ids.newCard);
            KeepOnlyNewCategoryAndPaste(menu);
        }
    } else if (state.selectedType == CItemData::TypeCategory) {
        // Copy is greyed because the clipboard refuses to copy a category; the Favorites entry is
        // dropped for categories.
        menu.Grey(ids.copy);
        menu.Remove(ids.favorite);
    }
    if (!state.canPaste) {
        menu.Grey(ids.paste);
    }
    return menu.Take();
}

ContextMenuLayout TreeContextMenu(const TreeMenuState& state, Edition edition)
{
    const ItemCommandIds ids = ItemCommands(edition);
    MenuEditor menu(ItemContextMenuResource(edition));
    if (state.selectedType == CItemData::TypeCategory) {
        menu.Grey(ids.copy);
        menu.Remove(ids.favorite);
    } else if (state.selectedType == CItemData::TypeCard) {
        // With a card selected in the tree, New Category is greyed and New Card stays.
        menu.Grey(ids.newCategory);
    } else {
        menu.Grey(ids.deleteItem);
        menu.Grey(ids.editSelected);
        menu.Remove(ids.cut);
        menu.Remove(ids.copy);
        menu.Remove(ids.newCard);
        menu.Remove(ids.favorite);
        KeepOnlyNewCategoryAndPaste(menu);
    }
    if (!state.canPaste) {
        menu.Grey(ids.paste);
    }
    return menu.Take();
}

// A paste goes into a selected category itself, into the parent of a selected card, and otherwise
// into the top level, 0.
int TreePasteTarget(CItemData::Type selectedType, int selectedId, int selectedParentId)
{
    if (selectedType == CItemData::TypeCategory) {
        return selectedId;
    }
    if (selectedType == CItemData::TypeCard) {
        return selectedParentId;
    }
    return 0;
}
