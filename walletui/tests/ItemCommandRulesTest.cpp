/*
 * Checks the pure rules behind the item context menus: which entries ListContextMenu and
 * TreeContextMenu lay out and grey for a selection and paste state, the entries each edition's
 * menu resource holds, and where a paste into the tree lands. Describe maps a menu back to names
 * through the edition's command ids, so one expected line serves both editions even though their
 * ids differ.
 */
#include "walletui/ItemCommandRules.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

constexpr CItemData::Type kNothing = CItemData::TypeNone;
constexpr CItemData::Type kCategory = CItemData::TypeCategory;
constexpr CItemData::Type kCard = CItemData::TypeCard;

// The menu as a line of item names, "-" for a separator and "~" after a greyed item.
QString Describe(const ContextMenuLayout& menu, Edition edition)
{
    // The ids differ between editions; an id that matches none of them shows as ?id, so a stray
    // entry cannot pass unnoticed.
    const ItemCommandIds ids = ItemCommands(edition);
    const auto name = [&ids](int id) {
        if (id == ids.newCard) {
            return QStringLiteral("NewCard");
        }
        if (id == ids.newCategory) {
            return QStringLiteral("NewCategory");
        }
        if (id == ids.cut) {
            return QStringLiteral("Cut");
        }
        if (id == ids.copy) {
            return QStringLiteral("Copy");
        }
        if (id == ids.paste) {
            return QStringLiteral("Paste");
        }
        if (id == ids.deleteItem) {
            return QStringLiteral("Delete");
        }
        if (id == ids.editSelected) {
            return QStringLiteral("Edit");
        }
        if (id == ids.favorite) {
            return QStringLiteral("Favorite");
        }
        return QStringLiteral("?%1").arg(id);
    };
    QStringList parts;
    for (const ContextMenuEntry& entry : menu) {
        if (entry.IsSeparator()) {
            parts << QStringLiteral("-");
        } else {
            // A greyed entry gets a trailing ~, for example Paste~ when nothing can be pasted.
            parts << name(entry.commandId) + (entry.enabled ? QString() : QStringLiteral("~"));
        }
    }
    return parts.join(QLatin1Char(' '));
}

class ItemMenuRulesTest : public testing::TestWithParam<Edition>
{
};

INSTANTIATE_TEST_SUITE_P(BothEditions, ItemMenuRulesTest,
                         testing::Values(Edition::Device, Edition::Desktop), [](const auto& test) {
                             return test.param == Edition::Device ? "Device" : "Desktop";
                         });

struct ListCase
{
    // The state holds the selected type, the category shown and whether anything can be pasted, in
    // that order.
    ListMenuState state;
    const char* expected;
};

TEST_P(ItemMenuRulesTest, CardListMenu)
{
    const ListCase cases[] = {
        // Nothing selected at the top level: New Category, a separator and Paste alone.
        {{kNothing, -1, false}, "NewCategory - Paste~"},
        {{kNothing, 0, true}, "NewCategory - Paste"},
        // Nothing selected inside a category: nothing to cut, copy, delete or edit.
        {{kNothing, 7, false}, "NewCard NewCategory - Paste~ Delete~ - Edit~"},
        {{kNothing, 7, true}, "NewCard NewCategory - Paste Delete~ - Edit~"},
        // A category cannot be copied or made a favourite.
        {{kCategory, 7, false}, "NewCard NewCategory - Cut Copy~ Paste~ Delete - Edit"},
        {{kCategory, -1, true}, "NewCard NewCategory - Cut Copy~ Paste Delete - Edit"},
        // A card offers everything.
        {{kCard, 7, true}, "NewCard NewCategory - Cut Copy Paste Delete - Edit Favorite"},
        {{kCard, 0, false}, "NewCard NewCategory - Cut Copy Paste~ Delete - Edit Favorite"},
        // A record of no known kind counts as nothing selected.
        {{static_cast<CItemData::Type>(5), -1, false}, "NewCategory - Paste~"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.state.selectedType << " category "
                                        << c.state.categoryShown << " paste " << c.state.canPaste);
        EXPECT_EQ(Describe(ListContextMenu(c.state, GetParam()), GetParam()),
                  QString::fromLatin1(c.expected));
    }
}

struct TreeCase
{
    // The tree's state has only the selected type and whether anything can be pasted.
    TreeMenuState state;
    const char* expected;
};

TEST_P(ItemMenuRulesTest, CategoryTreeMenu)
{
    const TreeCase cases[] = {
        {{kNothing, false}, "NewCategory - Paste~"},
        {{kNothing, true}, "NewCategory - Paste"},
        {{kCategory, false}, "NewCard NewCategory - Cut Copy~ Paste~ Delete - Edit"},
        {{kCategory, true}, "NewCard NewCategory - Cut Copy~ Paste Delete - Edit"},
        // A card takes no sub-category.
        {{kCard, true}, "NewCard NewCategory~ - Cut Copy Paste Delete - Edit Favorite"},
        {{kCard, false}, "NewCard NewCategory~ - Cut Copy Paste~ Delete - Edit Favorite"},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.state.selectedType << " paste " << c.state.canPaste);
        EXPECT_EQ(Describe(TreeContextMenu(c.state, GetParam()), GetParam()),
                  QString::fromLatin1(c.expected));
    }
}

// Desktop texts carry & before their access keys; Cut, Copy and Paste keep the same identifiers in
// both editions while the other entries differ.
TEST(ItemMenuResource, EachEditionHasItsOwnIdentifiersAndTexts)
{
    const auto describe = [](Edition edition) {
        QStringList items;
        for (const ContextMenuEntry& entry : ItemContextMenuResource(edition)) {
            items << (entry.IsSeparator()
                          ? QStringLiteral("-")
                          : QStringLiteral("%1 %2").arg(entry.commandId).arg(entry.text));
        }
        return items;
    };
    EXPECT_EQ(describe(Edition::Device),
              (QStringList{"32788 New Card...", "32787 New Category...", "-", "57635 Cut",
                           "57634 Copy", "57637 Paste", "32794 Delete", "-",
                           "32795 Edit Selected...", "32796 Add to Favorites"}));
    EXPECT_EQ(describe(Edition::Desktop),
              (QStringList{"32777 New Ca&rd...", "32778 New Categ&ory...", "-", "57635 Cu&t",
                           "57634 &Copy", "57637 &Paste", "32772 &Delete", "-",
                           "32775 &Edit Selected...", "32814 Add to &Favorites"}));
}

TEST(TreePasteTarget, IsTheSelectedCategoryOrTheCategoryOfTheSelectedCard)
{
    // The arguments are the selected type, the selected item's id and the category of that item: a
    // category is its own target (12), a card gives its category (3), and nothing selected gives
    // 0.
    EXPECT_EQ(TreePasteTarget(kCategory, 12, 3), 12);
    EXPECT_EQ(TreePasteTarget(kCard, 40, 3), 3);
    EXPECT_EQ(TreePasteTarget(kCard, 40, 0), 0);
    EXPECT_EQ(TreePasteTarget(kNothing, 0, 0), 0);
}

} // namespace
