/*
 * Tests the data layer's card operations against the wallet that WalletTest connects: saving and
 * loading one card (in full or header only), loading lists and favourites, moving, deleting,
 * checking template use, and what happens when a statement fails or a stored row is damaged. Each
 * test sets up rows through the layer or through raw() SQL on the file. It then checks the result
 * twice, through the layer and by reading the raw rows, so a test can see both what the layer
 * reports and what the file holds. Parameterized suites make chosen statements fail through
 * temporary triggers on the layer's own connection and compare the stored content before and
 * after.
 */
#include "WalletFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace brennic::testing {
namespace {

// Every card needs a real category, because a save with category zero is refused. This fixture
// therefore starts each test with one category, m_category.
class CardTest : public WalletTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first. The category added next is the one that fill and most tests
        // give their cards.
        WalletTest::SetUp();
        m_category = addCategory(u"Business");
    }

    // A card with every stored property set.
    void fill(CCard& card)
    {
        // GetFieldById is called with 1 when a value is set on a field the card may not hold yet.
        // Tests pass 0 when they only look a field up, and then expect null for a field the card
        // lacks.
        card.SetCategoryId(int(m_category));
        card.SetTemplateId(kBankTemplate);
        // The name, icon path and notes contain single and double quotes, a CR LF pair and
        // non-ASCII characters, and the round trip must return each of them unchanged.
        card.SetName(u"Bob's \"main\" account");
        card.SetIconId(110);
        card.SetIconPath(u"piggy's.ico");
        card.SetNotes(u"line one\r\nline two \u00e9\u4e2d");
        card.SetTextColor(u"#FF0000");
        card.SetBackColor(u"#00FF00");
        card.SetFavorite(1);
        card.GetFields()->GetFieldById(3, 1)->SetValue(u"12-34-56");
        card.GetFields()->GetFieldById(7, 1)->SetValue(u"0000");
        // Field 9 gets an empty value. The full load expects only two fields back, so an empty
        // value is not kept as a row.
        card.GetFields()->GetFieldById(9, 1)->SetValue(u"");
    }

    // The identifier of the category added in SetUp. It is held as long while card setters take
    // int, which is why tests cast it.
    long m_category = 0;
};

TEST_F(CardTest, SaveAndFullLoadRoundTripEveryProperty)
{
    CCard card;
    fill(card);
    // A successful first save gives the card a nonzero identifier and leaves it clean, so a later
    // save of the same object updates that row.
    ASSERT_EQ(m_layer.Save(&card), 1);
    EXPECT_NE(card.GetId(), 0);
    EXPECT_EQ(card.IsDirty(), 0);

    CCard loaded;
    loaded.SetId(card.GetId());
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);
    EXPECT_EQ(loaded.GetCategoryId(), m_category);
    EXPECT_EQ(std::u16string(loaded.GetTemplateId()), kBankTemplate);
    EXPECT_EQ(std::u16string(loaded.GetName()), u"Bob's \"main\" account");
    EXPECT_EQ(loaded.GetIconId(), 110);
    EXPECT_EQ(std::u16string(loaded.GetIconPath()), u"piggy's.ico");
    EXPECT_EQ(std::u16string(loaded.GetNotes()), u"line one\r\nline two \u00e9\u4e2d");
    EXPECT_EQ(std::u16string(loaded.GetTextColor()), u"#FF0000");
    EXPECT_EQ(std::u16string(loaded.GetBackColor()), u"#00FF00");
    EXPECT_EQ(loaded.IsFavorite(), 1);
    ASSERT_EQ(loaded.GetFields()->GetCount(), 2);
    EXPECT_EQ(std::u16string(loaded.GetFields()->GetFieldById(3, 0)->GetValue()), u"12-34-56");
    EXPECT_EQ(std::u16string(loaded.GetFields()->GetFieldById(7, 0)->GetValue()), u"0000");
    // A loaded card is not dirty: only changes made after the load count.
    EXPECT_EQ(loaded.IsDirty(), 0);
}

TEST_F(CardTest, StoresAbsentTextsAsTheFileFormatHoldsThem)
{
    CCard card;
    card.SetCategoryId(int(m_category));
    card.SetName(u"");
    ASSERT_EQ(m_layer.Save(&card), 1);
    RawWallet wallet = raw();
    const std::string row = "FROM Card WHERE id = " + std::to_string(card.GetId());
    // raw().text shows SQL NULL as "(NULL)". So an empty name and notes that were never set are
    // stored as NULL, while the template, icon path and text colour are stored as empty strings.
    EXPECT_EQ(wallet.text("SELECT Name " + row), "(NULL)");
    EXPECT_EQ(wallet.text("SELECT Notes " + row), "(NULL)");
    EXPECT_EQ(wallet.text("SELECT Template " + row), "");
    EXPECT_EQ(wallet.text("SELECT IconPath " + row), "");
    EXPECT_EQ(wallet.text("SELECT TextColor " + row), "");
    EXPECT_EQ(wallet.text("SELECT typeof(Icon) || typeof(IsFavorite) " + row), "integerinteger");

    CCard loaded;
    loaded.SetId(card.GetId());
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);
    // On load, a NULL name or notes comes back as empty text, not as a null pointer.
    ASSERT_NE(loaded.GetName(), nullptr);
    EXPECT_EQ(std::u16string(loaded.GetName()), u"");
    EXPECT_EQ(std::u16string(loaded.GetNotes()), u"");
    EXPECT_EQ(std::u16string(loaded.GetTemplateId() ? loaded.GetTemplateId() : u"<null>"), u"");
}

TEST_F(CardTest, SecondSaveUpdatesTheSameRowAndReplacesValues)
{
    CCard card;
    fill(card);
    ASSERT_EQ(m_layer.Save(&card), 1);
    const long id = card.GetId();
    card.SetName(u"Renamed");
    // Emptying field 3 removes its value row on the next save. Field 9 was never stored, so one
    // row remains: field 7's.
    card.GetFields()->GetFieldById(3, 0)->SetValue(u"");
    ASSERT_EQ(m_layer.Save(&card), 1);
    EXPECT_EQ(card.GetId(), id);
    EXPECT_EQ(m_layer.CountRows("Card"), 1);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM CardData"), 1);
    EXPECT_EQ(raw().integer("SELECT Field_Id FROM CardData"), 7);
}

// A save of a loaded card stores the card's category whatever the row held: the same
// category, another one, or a category the file holds as text.
TEST_F(CardTest, SaveOfALoadedCardStoresItsCategory)
{
    const long other = addCategory(u"Other");
    struct Case
    {
        const char* stored;
        long saved;
    };
    // The three cases are: a card loaded and saved under its own category, one moved to another
    // category, and one whose Cat_Id the file holds as the text 'text' before the load.
    for (const Case& c : {Case{"kept", m_category}, Case{"kept", other}, Case{"'text'", other}}) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.saved));
        CCard card;
        fill(card);
        ASSERT_EQ(m_layer.Save(&card), 1);
        const std::string row = " FROM Card WHERE id = " + std::to_string(card.GetId());
        // Any stored value other than "kept" is spliced into the SQL as written, so "'text'" turns
        // Cat_Id into a text value that the load and save must cope with.
        if (std::string(c.stored) != "kept") {
            raw().exec("UPDATE Card SET Cat_Id = " + std::string(c.stored) +
                       " WHERE id = " + std::to_string(card.GetId()));
        }
        ASSERT_EQ(m_layer.Load(&card, 0), 1);
        card.SetCategoryId(int(c.saved));
        ASSERT_EQ(m_layer.Save(&card), 1);
        EXPECT_EQ(raw().text("SELECT typeof(Cat_Id)" + row), "integer");
        EXPECT_EQ(raw().integer("SELECT Cat_Id" + row), c.saved);
        // INDEXED BY makes the query use the Card_Category index or fail to prepare. A count of 1
        // therefore shows that the index itself finds the row under the saved integer category.
        EXPECT_EQ(raw().integer("SELECT count(*) FROM Card INDEXED BY Card_Category WHERE "
                                "Cat_Id = " +
                                std::to_string(c.saved) +
                                " AND id = " + std::to_string(card.GetId())),
                  1);
        // A further save of the unchanged card must succeed as well, before the next case builds
        // its own card.
        ASSERT_EQ(m_layer.Save(&card), 1);
    }
}

// Without SetCategoryId the card has category zero. The save is refused, the card keeps id 0 and
// stays dirty, and no row is written.
TEST_F(CardTest, SaveRefusesCategoryZero)
{
    CCard card;
    card.SetName(u"Loose");
    EXPECT_EQ(m_layer.Save(&card), 0);
    EXPECT_EQ(card.GetId(), 0);
    EXPECT_EQ(card.IsDirty(), 1);
    EXPECT_EQ(m_layer.CountRows("Card"), 0);
}

// Each statement of a card save in turn is made to fail: nothing of the save may remain.
class CardSaveFailureTest : public CardTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // A temporary trigger exists only on the connection that created it, so it is created through
    // the layer's own connection. RAISE(ABORT) makes each statement the trigger matches fail. The
    // trigger is named fail, so a test can create only one.
    void failStatementsOf(const char* trigger)
    {
        execOnLayerConnection(std::string("CREATE TEMP TRIGGER fail ") + trigger +
                              " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
};

using NewCardSaveFailureTest = CardSaveFailureTest;

TEST_P(NewCardSaveFailureTest, NewCardIsNotStored)
{
    failStatementsOf(GetParam());
    CCard card;
    fill(card);
    EXPECT_EQ(m_layer.Save(&card), 0);
    EXPECT_EQ(card.GetId(), 0);
    EXPECT_EQ(card.IsDirty(), 1);
    // Neither table may keep anything, even when the failing statement comes after the card row
    // was inserted.
    EXPECT_EQ(m_layer.CountRows("Card"), 0);
    EXPECT_EQ(m_layer.CountRows("CardData"), 0);
}

// The Notes case fires only on an UPDATE. Its expected failure therefore requires that saving a
// new card updates Notes once the card row exists.
INSTANTIATE_TEST_SUITE_P(Card, NewCardSaveFailureTest,
                         ::testing::Values("BEFORE INSERT ON Card",
                                           "BEFORE UPDATE OF Notes ON Card",
                                           "BEFORE INSERT ON CardData"));

// A stored card's statement that fails, and whether the save gives the card a value of a new
// field, so that its values are written anew rather than each where it lies.
struct StoredCardFailure
{
    // The clause placed after CREATE TEMP TRIGGER fail, naming the statement to refuse and,
    // optionally, a WHEN condition.
    const char* trigger;
    // True gives the card a value for field 11, which it did not hold before.
    bool addsField;
};

class StoredCardSaveFailureTest : public CardTest,
                                  public ::testing::WithParamInterface<StoredCardFailure>
{
};

TEST_P(StoredCardSaveFailureTest, StoredCardKeepsItsRowAndValues)
{
    CCard card;
    fill(card);
    ASSERT_EQ(m_layer.Save(&card), 1);
    const auto storedContent = [this] {
        // Concatenates every card's name, notes and category and every value row's field and
        // value, so one string comparison shows whether the failed save changed anything stored.
        return raw().text("SELECT group_concat(Name || Notes || Cat_Id) FROM Card") +
               raw().text("SELECT group_concat(Field_Id || Value) FROM CardData");
    };
    const std::string before = storedContent();
    execOnLayerConnection(std::string("CREATE TEMP TRIGGER fail ") + GetParam().trigger +
                          " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    card.SetName(u"Changed");
    card.SetNotes(u"Changed notes");
    card.GetFields()->GetFieldById(3, 0)->SetValue(u"65-43-21");
    card.GetFields()->GetFieldById(7, 0)->SetValue(u"1111");
    if (GetParam().addsField) {
        card.GetFields()->GetFieldById(11, 1)->SetValue(u"new");
    }
    // The save reports failure and the card stays dirty, so its changes are still there to save
    // again.
    EXPECT_EQ(m_layer.Save(&card), 0);
    EXPECT_EQ(card.IsDirty(), 1);
    EXPECT_EQ(storedContent(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Card, StoredCardSaveFailureTest,
    ::testing::Values(StoredCardFailure{"BEFORE UPDATE OF Name ON Card", false},
                      StoredCardFailure{"BEFORE UPDATE OF Notes ON Card", false},
                      StoredCardFailure{"BEFORE DELETE ON CardData", true},
                      StoredCardFailure{"BEFORE INSERT ON CardData", true},
                      // The second value rewritten where it lies fails after the first.
                      StoredCardFailure{"BEFORE UPDATE ON CardData WHEN OLD.Field_Id = 7", false}));

// A stored card saved again: its value rows are the card's values with a value, one per field
// in list order, whether each is rewritten where it lies or all are written anew.
struct ValueRewrite
{
    // The suffix of each test's name, given by the name generator at instantiation.
    const char* name;
    // Changes the loaded card's values.
    void (*change)(CFieldList& fields);
    // Changes the stored rows before the card is loaded (a file written elsewhere).
    const char* storedChange;
    // A field the card object holds before it is loaded, so that it comes first in its list;
    // 0 for none.
    int heldField;
    // The field id and value of each row afterwards, in row order.
    std::vector<std::pair<int, std::u16string>> expected;
    // The rows keep their row identifiers: each value was rewritten where it lay.
    bool inPlace;
};

// Passes 1 to GetFieldById, as fill does, so a field the card lacks is added before its value is
// set.
void SetValue(CFieldList& fields, int id, const char16_t* value)
{
    fields.GetFieldById(id, 1)->SetValue(value);
}

// The card starts with rows for fields 1, 2, 5 and 9 in that order. Rows keep their identifiers
// only when the same fields stay in the same order with integer ids. Emptying field 2, adding
// field 4 (appended last), a list led by the held field 9, or the field id stored as '5x' each
// give rows written anew. The last case expects field 5 to load from '5x' and to be stored back as
// the integer 5.
const ValueRewrite kValueRewrites[] = {
    {"EveryValueChanged",
     [](CFieldList& fields) {
         SetValue(fields, 1, u"one'");
         SetValue(fields, 2, u"two'");
         SetValue(fields, 5, u"five'");
         SetValue(fields, 9, u"nine'");
     },
     nullptr,
     0,
     {{1, u"one'"}, {2, u"two'"}, {5, u"five'"}, {9, u"nine'"}},
     true},
    {"NothingChanged",
     [](CFieldList&) {},
     nullptr,
     0,
     {{1, u"one"}, {2, u"two"}, {5, u"five"}, {9, u"nine"}},
     true},
    {"ValueEmptied",
     [](CFieldList& fields) { SetValue(fields, 2, u""); },
     nullptr,
     0,
     {{1, u"one"}, {5, u"five"}, {9, u"nine"}},
     false},
    {"ValueAdded",
     [](CFieldList& fields) { SetValue(fields, 4, u"four"); },
     nullptr,
     0,
     {{1, u"one"}, {2, u"two"}, {5, u"five"}, {9, u"nine"}, {4, u"four"}},
     false},
    {"ListInAnotherOrder",
     [](CFieldList&) {},
     nullptr,
     9,
     {{9, u"nine"}, {1, u"one"}, {2, u"two"}, {5, u"five"}},
     false},
    {"FieldIdStoredAsText",
     [](CFieldList&) {},
     "UPDATE CardData SET Field_Id = '5x' WHERE Field_Id = 5",
     0,
     {{1, u"one"}, {2, u"two"}, {5, u"five"}, {9, u"nine"}},
     false},
};

class ValueRewriteTest : public CardTest, public ::testing::WithParamInterface<ValueRewrite>
{
};

TEST_P(ValueRewriteTest, StoredRowsAreTheCardsValuesInListOrder)
{
    const ValueRewrite& rewrite = GetParam();
    // addCard stores the two values as fields 1 and 2. Fields 5 and 9 are added through a load and
    // save, so the card holds four rows before the case runs.
    const long id = addCard(u"Card", m_category, {u"one", u"two"});
    {
        CCard card;
        card.SetId(id);
        ASSERT_EQ(m_layer.Load(&card, 0), 1);
        SetValue(*card.GetFields(), 5, u"five");
        SetValue(*card.GetFields(), 9, u"nine");
        ASSERT_EQ(m_layer.Save(&card), 1);
    }
    // Rows written anew come after this card's rows, never in their place.
    addCard(u"Other", m_category, {u"other"});
    if (rewrite.storedChange != nullptr) {
        raw().exec(rewrite.storedChange);
    }
    const std::string ofCard = " FROM CardData WHERE Card_Id = " + std::to_string(id);
    // Lists this card's row identifiers in rising order. Comparing the list before and after the
    // save tells values rewritten where they lay from rows written anew.
    const std::string rowIds =
        "SELECT group_concat(rowid) FROM (SELECT rowid" + ofCard + " ORDER BY rowid)";
    const std::string rowIdsBefore = raw().text(rowIds);

    CCard card;
    card.SetId(id);
    // The held value is replaced by the stored "nine" on load, as the expected rows show, but
    // field 9 keeps its place at the head of the list.
    if (rewrite.heldField != 0) {
        SetValue(*card.GetFields(), rewrite.heldField, u"held");
    }
    ASSERT_EQ(m_layer.Load(&card, 0), 1);
    rewrite.change(*card.GetFields());
    ASSERT_EQ(m_layer.Save(&card), 1);

    // Builds one "id:type" pair per expected row; for example, fields 1 and 5 give
    // "1:integer,5:integer". The stored rows are read in rowid order, so this checks order and
    // integer storage together.
    std::string expectedIds;
    for (const auto& [fieldId, value] : rewrite.expected) {
        expectedIds += (expectedIds.empty() ? "" : ",") + std::to_string(fieldId) + ":integer";
    }
    EXPECT_EQ(raw().text("SELECT group_concat(Field_Id || ':' || typeof(Field_Id)) FROM "
                         "(SELECT Field_Id" +
                         ofCard + " ORDER BY rowid)"),
              expectedIds);
    // Identical row identifiers must mean an in-place rewrite, and changed ones must mean new
    // rows, exactly as the case says.
    EXPECT_EQ(raw().text(rowIds) == rowIdsBefore, rewrite.inPlace);
    // Read back by another connection, every value is its field's own.
    CDataLayer next;
    ASSERT_EQ(next.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    ASSERT_EQ(next.Authenticate(kPassword), 1);
    CCard stored;
    stored.SetId(id);
    ASSERT_EQ(next.Load(&stored, 0), 1);
    // The other connection must see exactly the expected fields, no leftover rows and no missing
    // ones.
    ASSERT_EQ(stored.GetFields()->GetCount(), static_cast<int>(rewrite.expected.size()));
    for (const auto& [fieldId, value] : rewrite.expected) {
        const CField* field = stored.GetFields()->GetFieldById(fieldId, 0);
        ASSERT_NE(field, nullptr) << fieldId;
        EXPECT_EQ(std::u16string(field->GetValue()), value) << fieldId;
    }
}

// Names each instance by the case's name, so a failure points at the case.
INSTANTIATE_TEST_SUITE_P(Card, ValueRewriteTest, ::testing::ValuesIn(kValueRewrites),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CardTest, LoadOfIdZeroOrDeletedCard)
{
    CCard card;
    card.SetName(u"unsaved");
    // A card with id 0 does not load, and the object keeps what it held.
    EXPECT_EQ(m_layer.Load(&card, 0), 0);
    EXPECT_EQ(std::u16string(card.GetName()), u"unsaved");

    CCard stored;
    fill(stored);
    ASSERT_EQ(m_layer.Save(&stored), 1);
    ASSERT_EQ(m_layer.DeleteCard(int(stored.GetId())), 1);
    stored.SetName(u"changed");
    // A deleted card also fails to load, but unlike id 0 the object is reset: its texts become
    // null and it is no longer dirty.
    EXPECT_EQ(m_layer.Load(&stored, 0), 0);
    EXPECT_EQ(stored.IsDirty(), 0);
    EXPECT_EQ(stored.GetName(), nullptr);
    EXPECT_EQ(stored.GetNotes(), nullptr);
    EXPECT_EQ(stored.GetTemplateId(), nullptr);
}

TEST_F(CardTest, LoadReplacesEarlierContentButKeepsUnstoredValues)
{
    const long id = addCard(u"Stored", m_category, {u"one", u"two"});
    CCard card;
    fill(card);
    card.SetId(id);
    card.GetFields()->GetFieldById(1, 1)->SetValue(u"old one");
    // The object was filled first and given an old value for field 1, so the checks show which
    // properties the load overwrites and which it leaves.
    ASSERT_EQ(m_layer.Load(&card, 0), 1);
    EXPECT_EQ(std::u16string(card.GetName()), u"Stored");
    EXPECT_EQ(card.GetNotes() ? std::u16string(card.GetNotes()) : u"<null>", u"");
    EXPECT_EQ(std::u16string(card.GetTemplateId()), u"");
    EXPECT_EQ(card.IsFavorite(), 0);
    EXPECT_EQ(std::u16string(card.GetFields()->GetFieldById(1, 0)->GetValue()), u"one");
    EXPECT_EQ(std::u16string(card.GetFields()->GetFieldById(2, 0)->GetValue()), u"two");
    // Field 3 has no stored row: it keeps what the object held.
    EXPECT_EQ(std::u16string(card.GetFields()->GetFieldById(3, 0)->GetValue()), u"12-34-56");
}

TEST_F(CardTest, HeaderLoadLeavesDetailsOut)
{
    CCard stored;
    fill(stored);
    ASSERT_EQ(m_layer.Save(&stored), 1);
    CCard card;
    card.SetId(stored.GetId());
    card.GetFields()->GetFieldById(5, 1)->SetValue(u"mine");
    // With 1 as the second argument only the header is read: name, icon path and favourite mark.
    // The other texts become null, and the fields stay as the object held them, here just field 5.
    ASSERT_EQ(m_layer.Load(&card, 1), 1);
    EXPECT_EQ(std::u16string(card.GetName()), u"Bob's \"main\" account");
    EXPECT_EQ(std::u16string(card.GetIconPath()), u"piggy's.ico");
    EXPECT_EQ(card.IsFavorite(), 1);
    EXPECT_EQ(card.GetTemplateId(), nullptr);
    EXPECT_EQ(card.GetNotes(), nullptr);
    EXPECT_EQ(card.GetTextColor(), nullptr);
    EXPECT_EQ(card.GetBackColor(), nullptr);
    ASSERT_EQ(card.GetFields()->GetCount(), 1);
    EXPECT_EQ(std::u16string(card.GetFields()->GetFieldById(5, 0)->GetValue()), u"mine");
}

TEST_F(CardTest, ListLoadsSelectByCategoryAndAppend)
{
    const long other = addCategory(u"Personal");
    addCard(u"a", m_category, {u"va"});
    addCard(u"b", m_category);
    addCard(u"c", other);

    CCardList cards;
    // Category -1 fails and adds nothing to the list.
    EXPECT_EQ(m_layer.Load(&cards, 0, -1), 0);
    EXPECT_EQ(cards.GetCount(), 0);
    ASSERT_EQ(m_layer.Load(&cards, 0, int(m_category)), 1);
    ASSERT_EQ(cards.GetCount(), 2);
    EXPECT_EQ(std::u16string(cards.GetCard(0)->GetFields()->GetFieldById(1, 0)->GetValue()), u"va");
    EXPECT_EQ(cards.GetCard(0)->IsDirty(), 0);
    // Category 0 selects the cards of every category. This header load appends all three cards
    // after the two already in the list, giving five.
    ASSERT_EQ(m_layer.Load(&cards, 1, 0), 1);
    EXPECT_EQ(cards.GetCount(), 5);
    // Card 2 is the first card appended by the header load, so its notes were not read.
    EXPECT_EQ(cards.GetCard(2)->GetNotes(), nullptr);
    // A category with no cards succeeds and adds nothing.
    EXPECT_EQ(m_layer.Load(&cards, 1, 999), 1);
    EXPECT_EQ(cards.GetCount(), 5);
}

// The cards of a list are read one after the other, each with room made for as many values
// as the one before: fewer, none or more, every card gets exactly its own.
TEST_F(CardTest, ListCardsWithDifferentValueCountsGetTheirOwnValues)
{
    const std::vector<std::vector<std::u16string>> values = {
        {u"a1", u"a2", u"a3"}, {}, {u"c1", u"c2", u"c3", u"c4", u"c5"}, {u"d1"}, {u"e1", u"e2"}};
    for (const auto& cardValues : values) {
        CCard card;
        card.SetName(u"card");
        card.SetCategoryId(int(m_category));
        for (std::size_t index = 0; index < cardValues.size(); ++index) {
            // The values of each card go to fields 1, 2, 3 and so on, so each loaded field's id
            // must equal its index plus one.
            card.GetFields()->GetFieldById(int(index) + 1, 1)->SetValue(cardValues[index].c_str());
        }
        ASSERT_EQ(m_layer.Save(&card), 1);
    }
    CCardList cards;
    ASSERT_EQ(m_layer.Load(&cards, 0, int(m_category)), 1);
    ASSERT_EQ(cards.GetCount(), int(values.size()));
    for (std::size_t card = 0; card < values.size(); ++card) {
        const CFieldList* fields = cards.GetCard(int(card))->GetFields();
        std::vector<std::u16string> loaded;
        for (int index = 0; index < fields->GetCount(); ++index) {
            EXPECT_EQ(fields->GetFieldByIndex(index)->GetId(), index + 1);
            loaded.emplace_back(fields->GetFieldByIndex(index)->GetValue());
        }
        EXPECT_EQ(loaded, values[card]) << "card " << card;
    }
}

// A read that fails part way (here a row whose column cannot be computed) must not pass
// for the whole list: the password change rewrites exactly what it loaded.
TEST_F(CardTest, ListCutShortByAFailedReadReportsFailure)
{
    addCard(u"a", m_category);
    const long broken = addCard(u"b", m_category);
    addCard(u"c", m_category);
    // Card becomes a view over the renamed table. In it, the middle card's IsFavorite is abs of
    // the smallest 64-bit integer, which SQLite refuses with an integer overflow error, so reading
    // stops with an error at that row.
    raw().exec("ALTER TABLE Card RENAME TO CardRows;"
               "CREATE VIEW Card AS SELECT id, Cat_Id, Template, Name, Icon, IconPath, Notes, "
               "TextColor, BackColor, CASE WHEN id = " +
               std::to_string(broken) +
               " THEN abs(-9223372036854775807 - 1) ELSE IsFavorite END AS IsFavorite "
               "FROM CardRows;");

    // Both the full and the header-only list reads must report the failure.
    for (const int headerOnly : {0, 1}) {
        CCardList cards;
        EXPECT_EQ(m_layer.Load(&cards, headerOnly, 0), 0) << "headerOnly " << headerOnly;
    }
}

TEST_F(CardTest, FavoritesListExactlyTheMarkedCards)
{
    const long a = addCard(u"a", m_category);
    const long b = addCard(u"b", m_category);
    addCard(u"c", m_category);
    // Identifier 0 cannot be marked as a favourite.
    EXPECT_EQ(m_layer.MakeFavorite(0, 1), 0);
    ASSERT_EQ(m_layer.MakeFavorite(int(a), 1), 1);
    ASSERT_EQ(m_layer.MakeFavorite(int(b), 1), 1);
    // Card b is marked and then unmarked, so only card a remains a favourite.
    ASSERT_EQ(m_layer.MakeFavorite(int(b), 0), 1);
    CCardList favorites;
    ASSERT_EQ(m_layer.LoadFavoriteCards(&favorites), 1);
    ASSERT_EQ(favorites.GetCount(), 1);
    EXPECT_EQ(favorites.GetCard(0)->GetId(), a);
    EXPECT_EQ(std::u16string(favorites.GetCard(0)->GetName()), u"a");
}

TEST_F(CardTest, MoveNeedsACategory)
{
    const long other = addCategory(u"Personal");
    CCard card;
    card.SetId(addCard(u"mover", m_category));
    card.SetCategoryId(0);
    // Category 0 is refused and the row keeps its category. The raw query reads the only card in
    // the wallet.
    EXPECT_EQ(m_layer.UpdateCategoryId(&card), 0);
    EXPECT_EQ(raw().integer("SELECT Cat_Id FROM Card"), m_category);
    card.SetCategoryId(int(other));
    ASSERT_EQ(m_layer.UpdateCategoryId(&card), 1);
    EXPECT_EQ(raw().integer("SELECT Cat_Id FROM Card"), other);
    CCard unsaved;
    unsaved.SetCategoryId(int(other));
    // A card with id 0 has no row to move, so the call fails even with a valid category.
    EXPECT_EQ(m_layer.UpdateCategoryId(&unsaved), 0);
}

TEST_F(CardTest, DeleteTakesTheValuesAlong)
{
    const long a = addCard(u"a", m_category, {u"1", u"2"});
    const long b = addCard(u"b", m_category, {u"3"});
    // A negative identifier deletes nothing and reports failure.
    EXPECT_EQ(m_layer.DeleteCard(-1), 0);
    ASSERT_EQ(m_layer.DeleteCard(int(a)), 1);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM CardData"), 1);
    EXPECT_EQ(raw().integer("SELECT Card_Id FROM CardData"), b);

    // A new card that gets the freed identifier starts without values.
    const long c = addCard(u"c", m_category);
    // The card that may get a's freed identifier must not pick up a's deleted values.
    CCard reused;
    reused.SetId(c);
    ASSERT_EQ(m_layer.Load(&reused, 0), 1);
    EXPECT_EQ(reused.GetFields()->GetCount(), 0);

    // Identifier 0 deletes every card and every value row, and reports success.
    ASSERT_EQ(m_layer.DeleteCard(0), 1);
    EXPECT_EQ(m_layer.CountRows("Card"), 0);
    EXPECT_EQ(m_layer.CountRows("CardData"), 0);
}

TEST_F(CardTest, FailedDeleteKeepsCardAndValues)
{
    const long a = addCard(u"a", m_category, {u"1"});
    execOnLayerConnection(
        "CREATE TEMP TRIGGER fail BEFORE DELETE ON Card BEGIN SELECT RAISE(ABORT, 'no'); END;");
    // Only the card row's delete is made to fail, yet its value row must remain too, whichever
    // order the two deletes run in.
    EXPECT_EQ(m_layer.DeleteCard(int(a)), 0);
    EXPECT_EQ(m_layer.CountRows("Card"), 1);
    EXPECT_EQ(m_layer.CountRows("CardData"), 1);
}

TEST_F(CardTest, TemplateInUse)
{
    // A null template identifier is never reported as in use.
    EXPECT_EQ(m_layer.IsTemplateInUse(nullptr), 0);
    EXPECT_EQ(m_layer.IsTemplateInUse(kBankTemplate), 0);
    addCard(u"account", m_category, {}, kBankTemplate);
    EXPECT_EQ(m_layer.IsTemplateInUse(kBankTemplate), 1);
    EXPECT_EQ(m_layer.IsTemplateInUse(u"{00000000-0000-0000-0000-000000000000}"), 0);
}

// Value rows of one card normally come in rising field order; a wallet edited elsewhere may go
// back. Each field is listed where it appears. (One that repeats a field is damaged.)
TEST_F(CardTest, OutOfOrderValueRowsLoadInTheOrderStored)
{
    const long id = addCard(u"mixed", m_category, {u"a", u"b", u"c"});
    const std::string card = std::to_string(id);
    // Copies field 2's value into a new row for field 0 after the rows of fields 1 to 3, so the
    // stored ids run 1, 2, 3, 0.
    raw().exec("INSERT INTO CardData SELECT Card_Id, 0, Value FROM CardData WHERE Card_Id = " +
               card + " AND Field_Id = 2;");
    const auto fieldsOf = [](CCard& loaded) {
        std::vector<std::pair<int, std::u16string>> fields;
        for (int i = 0; i < loaded.GetFields()->GetCount(); ++i) {
            const CField* field = loaded.GetFields()->GetFieldByIndex(i);
            fields.emplace_back(field->GetId(), field->GetValue());
        }
        return fields;
    };
    const std::vector<std::pair<int, std::u16string>> expected = {
        {1, u"a"}, {2, u"b"}, {3, u"c"}, {0, u"b"}};

    CCardList cards;
    ASSERT_EQ(m_layer.Load(&cards, 0, int(m_category)), 1);
    ASSERT_EQ(cards.GetCount(), 1);
    // The list load and the single load must both give the fields in stored order, the late field
    // 0 last.
    EXPECT_EQ(fieldsOf(*cards.GetCard(0)), expected);

    CCard single;
    single.SetId(id);
    ASSERT_EQ(m_layer.Load(&single, 0), 1);
    EXPECT_EQ(fieldsOf(single), expected);
}

TEST_F(CardTest, DamagedRowsLoadWithoutHarm)
{
    const long id = addCard(u"fine", m_category, {u"v"});
    // Card 100 holds text where the icon and favourite mark belong and NULL template and colours.
    // Card 101 holds blobs, an icon beyond 32 bits and a real number. The value rows have a text
    // field id, a NULL value and a negative field id.
    raw().exec("INSERT INTO Card VALUES (100, " + std::to_string(m_category) +
               ", NULL, 'not base64 at all!', 'abc', NULL, 'QUJD', NULL, NULL, 'x');"
               "INSERT INTO Card VALUES (101, " +
               std::to_string(m_category) +
               ", x'00ff', x'0041', 99999999999, x'ff00', NULL, 1.5, 'red', 2);"
               "INSERT INTO CardData VALUES (100, 'one', 'garbage');"
               "INSERT INTO CardData VALUES (100, 2, NULL);"
               "INSERT INTO CardData VALUES (" +
               std::to_string(id) + ", -5, '');");
    CCardList cards;
    // The list still loads all three cards: the damaged rows do not stop the read.
    ASSERT_EQ(m_layer.Load(&cards, 0, 0), 1);
    EXPECT_EQ(cards.GetCount(), 3);
    CCard damaged;
    damaged.SetId(100);
    ASSERT_EQ(m_layer.Load(&damaged, 0), 1);
    // The text icon and favourite mark load as 0, and the NULL template stays null.
    EXPECT_EQ(damaged.GetIconId(), 0);
    EXPECT_EQ(damaged.GetTemplateId(), nullptr);
    EXPECT_EQ(damaged.IsFavorite(), 0);
    EXPECT_EQ(std::u16string(damaged.GetName()), u"");
    CCard next;
    next.SetId(101);
    ASSERT_EQ(m_layer.Load(&next, 0), 1);
    // An identifier beyond 32 bits is refused for new rows: the next insert fails cleanly.
    raw().exec("INSERT INTO Card VALUES (8589934593, 'seven', 'a', '', 2, '', '', '', '', 0);");
    // Saving card 100 rewrites its existing row and succeeds. Only the new card, which needs a new
    // row, is refused and keeps id 0.
    EXPECT_EQ(m_layer.Save(&damaged), 1);
    CCard fresh;
    fresh.SetCategoryId(int(m_category));
    EXPECT_EQ(m_layer.Save(&fresh), 0);
    EXPECT_EQ(fresh.GetId(), 0);
}

TEST_F(CardTest, EveryOperationNeedsAConnection)
{
    const long id = addCard(u"a", m_category);
    m_layer.Disconnect();
    CCard card;
    card.SetId(id);
    card.SetCategoryId(int(m_category));
    CCardList cards;
    CCategory category;
    category.SetId(m_category);
    CCategoryList categories;
    CTemplate templ;
    templ.SetTemplateId(kBankTemplate);
    CTemplateList templates;
    // After Disconnect every call reports failure, and none of the lists gains an entry.
    EXPECT_EQ(m_layer.Load(&card, 0), 0);
    EXPECT_EQ(m_layer.Load(&cards, 0, 0), 0);
    EXPECT_EQ(m_layer.LoadFavoriteCards(&cards), 0);
    EXPECT_EQ(m_layer.Load(&category), 0);
    EXPECT_EQ(m_layer.Load(&categories, 0), 0);
    EXPECT_EQ(m_layer.Load(&templ, 0), 0);
    EXPECT_EQ(m_layer.Load(&templates), 0);
    EXPECT_EQ(m_layer.IsTemplateInUse(kBankTemplate), 0);
    EXPECT_EQ(m_layer.Save(&card), 0);
    EXPECT_EQ(m_layer.Save(&category), 0);
    EXPECT_EQ(m_layer.Save(&templ), 0);
    EXPECT_EQ(m_layer.InsertTemplate(&templ), 0);
    EXPECT_EQ(m_layer.DeleteCard(int(id)), 0);
    EXPECT_EQ(m_layer.DeleteCategory(int(m_category)), 0);
    EXPECT_EQ(m_layer.DeleteTemplate(kBankTemplate), 0);
    EXPECT_EQ(m_layer.UpdateCategoryId(&card), 0);
    EXPECT_EQ(m_layer.UpdateCategoryId(&category), 0);
    EXPECT_EQ(m_layer.MakeFavorite(int(id), 1), 0);
    EXPECT_EQ(cards.GetCount() + categories.GetCount() + templates.GetCount(), 0);
    // A transaction cannot begin without a connection either.
    EXPECT_EQ(m_layer.BeginTransaction(), 0);
}

} // namespace
} // namespace brennic::testing
