/*
 * Tests the owning pointer array behind the card, category, template and field lists: its growth
 * and reserved room, its insertion order, its bounds errors and its deletion of the objects it
 * holds. The field list is then tested on its own. The next id it gives depends on both the held
 * ids and the removed ids, lookup by id can create a field, and deleting a field closes the gap in
 * the orders and records the removed id. Copying works either as full definitions or as values
 * only, search looks only at values, and Reset empties everything.
 */
#include "brennic/ObjectLists.h"

#include "brennic/Objects.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Turns a nullable text into an optional, so EXPECT_EQ compares contents rather than pointers and
// tells a null text apart from an empty one.
std::optional<std::u16string> Held(const char16_t* text)
{
    return text ? std::optional<std::u16string>(text) : std::nullopt;
}

// Made on the heap; the list it is added to owns it and deletes it.
CField* NewField(int id, int order, const char16_t* name = nullptr, const char16_t* value = nullptr,
                 CField::FieldType type = CField::FieldTypeDefault)
{
    auto* field = new CField(id, order, name, type);
    field->SetValue(value);
    return field;
}

// The orders in list index order.
std::vector<int> Orders(const CFieldList& fields)
{
    std::vector<int> orders;
    for (int i = 0; i < fields.GetCount(); ++i) {
        orders.push_back(fields.GetFieldByIndex(i)->GetOrder());
    }
    return orders;
}

// The ids in list index order.
std::vector<int> Ids(const CFieldList& fields)
{
    std::vector<int> ids;
    for (int i = 0; i < fields.GetCount(); ++i) {
        ids.push_back(fields.GetFieldByIndex(i)->GetId());
    }
    return ids;
}

// --- Array behaviour common to the four lists ----------------------------------------

TEST(OwningArrayTest, CapacityStartsAtOneAndDoubles)
{
    // Starts with no room; the first append makes room for 1, and after that each full append
    // doubles it, giving 1, 2, 4, 4, 8 over five appends.
    brennic::detail::OwningPointerArray<CField> array;
    EXPECT_EQ(array.Capacity(), 0);

    std::vector<int> capacities;
    for (int id = 1; id <= 5; ++id) {
        ASSERT_TRUE(array.Append(NewField(id, id)));
        capacities.push_back(array.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8}));
    EXPECT_EQ(array.Count(), 5);
}

// Room made ahead keeps the elements and is used before the array doubles again.
TEST(OwningArrayTest, ReservedRoomHoldsTheElementsWithoutGrowth)
{
    brennic::detail::OwningPointerArray<CField> array;
    ASSERT_TRUE(array.Append(NewField(1, 1)));
    // With one element held, Reserve(6) makes room for exactly 6, and the smaller Reserve(3)
    // succeeds without shrinking it.
    ASSERT_TRUE(array.Reserve(6));
    EXPECT_EQ(array.Capacity(), 6);
    EXPECT_TRUE(array.Reserve(3));
    EXPECT_EQ(array.Capacity(), 6);
    for (int id = 2; id <= 7; ++id) {
        ASSERT_TRUE(array.Append(NewField(id, id)));
    }
    // Six appends fill the reserved 6 slots, and the seventh doubles the room to 12.
    EXPECT_EQ(array.Capacity(), 12);
    for (int index = 0; index < 7; ++index) {
        EXPECT_EQ(array.At(index)->GetId(), index + 1);
    }
    // A request above kCapacityLimit returns false and leaves both the room and the elements as
    // they were.
    EXPECT_FALSE(array.Reserve(brennic::detail::OwningPointerArray<CField>::kCapacityLimit + 1));
    EXPECT_EQ(array.Capacity(), 12);
    EXPECT_EQ(array.Count(), 7);
}

TEST(OwningArrayTest, KeepsInsertionOrderAcrossGrowth)
{
    CCardList cards;
    std::vector<CCard*> added;
    // Nine appends pass through room of 1, 2, 4, 8 and 16, and the list must still return the same
    // pointers in the order they were added.
    for (int i = 0; i < 9; ++i) {
        CCard* card = CCardList::NewCard();
        card->SetId(100 + i);
        ASSERT_EQ(cards.AddCard(card), 1);
        added.push_back(card);
    }
    ASSERT_EQ(cards.GetCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(cards.GetCard(i), added[i]);
    }
}

struct BoundsCase
{
    // Also the test name suffix, so it must contain only letters, digits and underscores.
    const char* description;
    int elements;
    int index;
};

void PrintTo(const BoundsCase& c, std::ostream* out)
{
    *out << c.description;
}

class ListBoundsTest : public testing::TestWithParam<BoundsCase>
{
};

// The access must throw ArrayBoundsError, which is also a std::out_of_range with a non-empty
// what(). If it returns, the test fails with ADD_FAILURE; any other exception escapes to
// googletest and fails the test there.
void ExpectArrayBoundsError(const std::function<void()>& access)
{
    try {
        access();
        ADD_FAILURE() << "no ArrayBoundsError";
    } catch (const ArrayBoundsError& error) {
        EXPECT_EQ(error.code(), 0xC000008Cu);
        const std::out_of_range& standard = error;
        EXPECT_NE(std::string(standard.what()), "");
    }
}

TEST_P(ListBoundsTest, EveryIndexGetterRaisesOutsideTheList)
{
    const BoundsCase& c = GetParam();
    CCardList cards;
    CCategoryList categories;
    CTemplateList templates;
    CFieldList fields;
    // Each list gets the same number of elements; the fields get ids and orders 1, 2 and so on.
    for (int i = 0; i < c.elements; ++i) {
        cards.AddCard(CCardList::NewCard());
        categories.AddCategory(CCategoryList::NewCategory());
        templates.AddTemplate(CTemplateList::NewTemplate());
        fields.AddField(NewField(i + 1, i + 1));
    }
    ExpectArrayBoundsError([&] { cards.GetCard(c.index); });
    ExpectArrayBoundsError([&] { categories.GetCategory(c.index); });
    ExpectArrayBoundsError([&] { templates.GetTemplate(c.index); });
    ExpectArrayBoundsError([&] { fields.GetFieldByIndex(c.index); });
}

// With three elements the room is 4, so index 4 lies beyond the room and index 3 equals the count.
// Index 3 must throw even though a slot exists for it, so the bound is the count, not the room.
INSTANTIATE_TEST_SUITE_P(Indexes, ListBoundsTest,
                         testing::Values(BoundsCase{"ZeroOnEmpty", 0, 0},
                                         BoundsCase{"MinusOne", 3, -1}, BoundsCase{"Count", 3, 3},
                                         BoundsCase{"BeyondCapacity", 3, 4}),
                         [](const testing::TestParamInfo<BoundsCase>& test) {
                             return test.param.description;
                         });

// Each card, template and category is added to a list, and the template also owns its field;
// dropping the lists must delete all of them.
TEST(ListOwnershipTest, ListsDestroyTheirObjectsWithThemselves)
{
    // Run under the address sanitizer, a leak or a double release fails here.
    auto cards = std::make_unique<CCardList>();
    CCard* card = CCardList::NewCard();
    card->SetName(u"Bank");
    card->GetFields()->GetFieldById(1, 1)->SetValue(u"secret");
    cards->AddCard(card);
    auto templates = std::make_unique<CTemplateList>();
    CTemplate* templ = CTemplateList::NewTemplate();
    templ->GetFields()->AddField(NewField(1, 1, u"Number"));
    templates->AddTemplate(templ);
    auto categories = std::make_unique<CCategoryList>();
    categories->AddCategory(CCategoryList::NewCategory());

    cards.reset();
    templates.reset();
    categories.reset();
    SUCCEED();
}

TEST(ListOwnershipTest, FactoriesMakeDefaultObjectsAndDeleteIgnoresNull)
{
    CCard* card = CCardList::NewCard();
    ASSERT_NE(card, nullptr);
    // A new card starts with icon 2 and not dirty, a new category with icon 3, and a new template
    // with no fields.
    EXPECT_EQ(card->GetIconId(), 2);
    EXPECT_EQ(card->IsDirty(), 0);
    CCardList::DeleteCard(card);

    CCategory* category = CCategoryList::NewCategory();
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->GetIconId(), 3);
    CCategoryList::DeleteCategory(category);

    CTemplate* templ = CTemplateList::NewTemplate();
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->GetFields()->GetCount(), 0);
    CTemplateList::DeleteTemplate(templ);

    // Each Delete function accepts null and does nothing.
    CCardList::DeleteCard(nullptr);
    CCategoryList::DeleteCategory(nullptr);
    CTemplateList::DeleteTemplate(nullptr);
}

// --- Field list ----------------------------------------------------------------------

TEST(FieldListNumberingTest, NextIdIsAboveEveryHeldIdentifier)
{
    // Every case adds its fields with order 1. The next id is the largest held id plus 1, but
    // never below 1, while the next order follows the number of fields, not the orders they hold.
    // For example, ids {1, 5, 3} give next id 6 and next order 4, and {-4, 0} give next id 1 and
    // next order 3.
    struct Case
    {
        std::vector<int> ids;
        int nextId;
        int nextOrder;
    };
    const Case cases[] = {
        {{}, 1, 1}, {{2, 7}, 8, 3}, {{1, 5, 3}, 6, 4}, {{-4, 0}, 1, 3}, {{3, 3}, 4, 3},
    };
    for (const Case& c : cases) {
        CFieldList fields;
        for (int id : c.ids) {
            fields.AddField(NewField(id, 1));
        }
        EXPECT_EQ(fields.GetNextId(), c.nextId) << testing::PrintToString(c.ids);
        EXPECT_EQ(fields.GetNextOrder(), c.nextOrder) << testing::PrintToString(c.ids);
    }
}

TEST(FieldListNumberingTest, NextIdDoesNotOverflowOnTheLargestIdentifier)
{
    CFieldList fields;
    fields.AddField(NewField(std::numeric_limits<int>::max(), 1));
    // At the largest int, the next id stays at that value instead of wrapping around.
    EXPECT_EQ(fields.GetNextId(), std::numeric_limits<int>::max());
}

TEST(FieldListLookupTest, ByIdWithAndWithoutCreation)
{
    CFieldList fields;
    fields.AddField(NewField(1, 1, u"Number"));

    // With 0, a missing id is not created and the list keeps one field.
    EXPECT_EQ(fields.GetFieldById(9, 0), nullptr);
    EXPECT_EQ(fields.GetCount(), 1);

    // With 1, a missing id is appended at the end with order 0, no name, no value and the default
    // type. A second lookup returns that same field without adding another.
    CField* created = fields.GetFieldById(9, 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(fields.GetCount(), 2);
    EXPECT_EQ(created->GetId(), 9);
    EXPECT_EQ(created->GetOrder(), 0);
    EXPECT_EQ(created->GetName(), nullptr);
    EXPECT_EQ(created->GetValue(), nullptr);
    EXPECT_EQ(created->GetFieldType(), CField::FieldTypeDefault);
    EXPECT_EQ(fields.GetFieldByIndex(1), created);

    EXPECT_EQ(fields.GetFieldById(9, 1), created);
    EXPECT_EQ(fields.GetCount(), 2);
    // The created field has order 0, so looking up order 0 finds it.
    EXPECT_EQ(fields.GetFieldByOrder(0), created);
}

TEST(FieldListLookupTest, FirstMatchInListOrderWins)
{
    CFieldList fields;
    CField* first = NewField(4, 2);
    fields.AddField(first);
    fields.AddField(NewField(4, 2));

    // When ids or orders repeat, the field earlier in the list is returned, and an order no field
    // holds gives null.
    EXPECT_EQ(fields.GetFieldById(4, 0), first);
    EXPECT_EQ(fields.GetFieldByOrder(2), first);
    EXPECT_EQ(fields.GetFieldByOrder(3), nullptr);
}

class FieldListDeleteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Identifiers 10, 20, 30, 40 carry the orders 1, 2, 3, 4.
        for (int i = 1; i <= 4; ++i) {
            fields.AddField(NewField(10 * i, i));
        }
    }

    CFieldList fields;
};

TEST_F(FieldListDeleteTest, ClosesTheGapInTheOrders)
{
    // The fields after the deleted one move down one order (30 to 2, 40 to 3), so the next order
    // is 4.
    EXPECT_EQ(fields.DeleteField(20), 1);
    EXPECT_EQ(Ids(fields), (std::vector<int>{10, 30, 40}));
    EXPECT_EQ(Orders(fields), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fields.GetNextOrder(), 4);
}

TEST_F(FieldListDeleteTest, UnknownIdentifierChangesNothing)
{
    EXPECT_EQ(fields.DeleteField(99), 0);
    EXPECT_EQ(Ids(fields), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(Orders(fields), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(FieldListDeleteTest, FieldWithoutOrderIsRemovedWithoutRenumbering)
{
    fields.GetFieldById(50, 1);
    // A field with order 0 is removed from the list although DeleteField returns 0, and the other
    // orders stay unchanged.
    EXPECT_EQ(fields.DeleteField(50), 0);
    EXPECT_EQ(Ids(fields), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(Orders(fields), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(FieldListDeleteTest, DeletingTheLastAndTheFirstKeepsTheRestInPlace)
{
    // Deleting 40 and then 10 leaves 20 and 30, renumbered to orders 1 and 2, and index 2 is now
    // out of range.
    EXPECT_EQ(fields.DeleteField(40), 1);
    EXPECT_EQ(fields.DeleteField(10), 1);
    EXPECT_EQ(Ids(fields), (std::vector<int>{20, 30}));
    EXPECT_EQ(Orders(fields), (std::vector<int>{1, 2}));
    ExpectArrayBoundsError([&] { fields.GetFieldByIndex(2); });
}

std::vector<int> RemovedIds(const CFieldList& fields)
{
    std::vector<int> ids;
    for (int i = 0; i < fields.GetRemovedCount(); ++i) {
        ids.push_back(fields.GetRemovedId(i));
    }
    return ids;
}

TEST_F(FieldListDeleteTest, RecordsEachRemovedIdentifierOnceUntilReset)
{
    EXPECT_EQ(RemovedIds(fields), std::vector<int>{});
    // 30 and 10 are recorded. 99 is not recorded, because no field has that id.
    fields.DeleteField(30);
    fields.DeleteField(99);
    fields.DeleteField(10);
    // A second field under an identifier already removed is recorded once.
    fields.AddField(NewField(30, 3));
    fields.DeleteField(30);
    EXPECT_EQ(RemovedIds(fields), (std::vector<int>{30, 10}));
    ExpectArrayBoundsError([&] { fields.GetRemovedId(2); });
    ExpectArrayBoundsError([&] { fields.GetRemovedId(-1); });
    // Identifiers added only through lookup count as removed too once deleted.
    fields.GetFieldById(50, 1);
    fields.DeleteField(50);
    EXPECT_EQ(RemovedIds(fields), (std::vector<int>{30, 10, 50}));
    // The held ids are now 20 and 40, so the next id of 51 comes from the removed 50.
    EXPECT_EQ(fields.GetNextId(), 51);

    // Reset clears the removed ids too, so the next id goes back to 1.
    fields.Reset();
    EXPECT_EQ(RemovedIds(fields), std::vector<int>{});
    EXPECT_EQ(fields.GetNextId(), 1);
}

class FieldListCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The ids 1, 3 and 2 are added out of order with orders 1 to 3, and field 2 has no value.
        source.AddField(NewField(1, 1, u"Number", u"1234", CField::FieldTypePassword));
        source.AddField(NewField(3, 2, u"Site", u"example.org", CField::FieldTypeWebAddress));
        source.AddField(NewField(2, 3, u"Notes", nullptr));
    }

    CFieldList source;
    CFieldList destination;
};

TEST_F(FieldListCopyTest, DefinitionsCopyEverything)
{
    destination.AddField(NewField(7, 1, u"Old", u"old"));

    // With 0 the copy replaces the whole destination: field 7 is gone and the ids follow the
    // source's list order.
    source.CopyTo(&destination, 0);

    ASSERT_EQ(Ids(destination), (std::vector<int>{1, 3, 2}));
    for (int i = 0; i < source.GetCount(); ++i) {
        const CField* from = source.GetFieldByIndex(i);
        const CField* to = destination.GetFieldByIndex(i);
        EXPECT_NE(from, to);
        EXPECT_EQ(Held(to->GetName()), Held(from->GetName()));
        EXPECT_EQ(Held(to->GetValue()), Held(from->GetValue()));
        EXPECT_EQ(to->GetOrder(), from->GetOrder());
        EXPECT_EQ(to->GetFieldType(), from->GetFieldType());
    }
    // The value text is copied into the destination's own buffer, not shared with the source.
    EXPECT_NE(destination.GetFieldByIndex(0)->GetValue(), source.GetFieldByIndex(0)->GetValue());
}

TEST_F(FieldListCopyTest, ValuesOnlyKeepsTheDefaultsOfCreatedFields)
{
    // With 1, fields created in the destination get only their values; name, order and type keep
    // the defaults that a lookup with creation gives.
    source.CopyTo(&destination, 1);

    ASSERT_EQ(Ids(destination), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(Held(destination.GetFieldByIndex(0)->GetValue()), u"1234");
    EXPECT_EQ(Held(destination.GetFieldByIndex(1)->GetValue()), u"example.org");
    EXPECT_EQ(destination.GetFieldByIndex(2)->GetValue(), nullptr);
    for (int i = 0; i < destination.GetCount(); ++i) {
        EXPECT_EQ(destination.GetFieldByIndex(i)->GetName(), nullptr);
        EXPECT_EQ(destination.GetFieldByIndex(i)->GetOrder(), 0);
        EXPECT_EQ(destination.GetFieldByIndex(i)->GetFieldType(), CField::FieldTypeDefault);
    }
}

TEST_F(FieldListCopyTest, SharedIdentifiersEndAsOneFieldWithTheLastData)
{
    // Id 1 now appears twice in the source; the destination keeps a single field 1 with the data
    // of the later one, including order 4.
    source.AddField(NewField(1, 4, u"Again", u"5678"));

    source.CopyTo(&destination, 0);

    EXPECT_EQ(Ids(destination), (std::vector<int>{1, 3, 2}));
    const CField* merged = destination.GetFieldById(1, 0);
    EXPECT_EQ(Held(merged->GetName()), u"Again");
    EXPECT_EQ(Held(merged->GetValue()), u"5678");
    EXPECT_EQ(merged->GetOrder(), 4);
}

TEST_F(FieldListCopyTest, DefinitionsCarryTheRemovalsBackValuesDoNot)
{
    // An edit on a working copy, as the template editor makes it.
    CFieldList working;
    source.CopyTo(&working, 0);
    ASSERT_EQ(working.DeleteField(3), 1);
    // The destination is empty, so deleting 7 records nothing. Adding 8 and deleting it records 8.
    destination.DeleteField(7);
    destination.AddField(NewField(8, 1));
    destination.DeleteField(8);

    working.CopyTo(&destination, 0);
    // A definitions copy replaces the destination's removed ids with the working copy's: 3 is
    // recorded and 8 is dropped. The next id of 4 comes from held ids 1 and 2 together with the
    // removed 3.
    EXPECT_EQ(RemovedIds(destination), std::vector<int>{3});
    EXPECT_EQ(destination.GetNextId(), 4);

    // A values copy leaves the destination with no removed ids, dropping the 3 that the previous
    // copy brought.
    working.CopyTo(&destination, 1);
    EXPECT_EQ(RemovedIds(destination), std::vector<int>{});
}

TEST_F(FieldListCopyTest, NullOrSelfDestinationChangesNothing)
{
    // A null destination and a copy onto itself both leave the source intact.
    source.CopyTo(nullptr, 0);
    source.CopyTo(&source, 0);

    EXPECT_EQ(Ids(source), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(Held(source.GetFieldByIndex(0)->GetValue()), u"1234");
}

TEST(FieldListSearchTest, SearchesValuesOnly)
{
    CFieldList fields;
    fields.AddField(NewField(1, 1, u"Password", nullptr));
    fields.AddField(NewField(2, 2, u"Site", u"Example.org"));

    // With 1 the lowercase "example" finds "Example.org" and with 0 it does not, so the second
    // argument decides whether case counts. Names are not searched, and an empty text finds
    // nothing.
    EXPECT_EQ(fields.Search(u"example", 1), 1);
    EXPECT_EQ(fields.Search(u"example", 0), 0);
    EXPECT_EQ(fields.Search(u"Password", 1), 0);
    EXPECT_EQ(fields.Search(u"", 1), 0);
}

TEST(FieldListResetTest, EmptiesTheListAndAcceptsNewFields)
{
    CFieldList fields;
    fields.AddField(NewField(1, 1));
    fields.AddField(NewField(2, 2));

    // Reset removes the fields and sets the next id back to 1; the list still accepts new fields
    // afterwards.
    fields.Reset();

    EXPECT_EQ(fields.GetCount(), 0);
    EXPECT_EQ(fields.GetNextId(), 1);
    ExpectArrayBoundsError([&] { fields.GetFieldByIndex(0); });
    fields.AddField(NewField(5, 1));
    EXPECT_EQ(fields.GetCount(), 1);
}

} // namespace
