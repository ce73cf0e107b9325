// Reads that fail part-way (a damaged or busy wallet) are failures: never a partial object,
// never another connection status.

#include "WalletFixture.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace brennic::testing {
namespace {

// The columns of the wallet's tables, in their stored order.
const std::map<std::string, std::vector<std::string>>& TableColumns()
{
    // These names must match the real tables column for column and in order. FailReadingRows
    // builds a view that stands in for the table under the table's own name, and the data layer
    // reads that view as the table.
    static const std::map<std::string, std::vector<std::string>> columns = {
        {"Card",
         {"id", "Cat_Id", "Template", "Name", "Icon", "IconPath", "Notes", "TextColor", "BackColor",
          "IsFavorite"}},
        {"CardData", {"Card_Id", "Field_Id", "Value"}},
        {"Category", {"id", "Cat_Id", "Template", "Name", "Icon", "IconPath"}},
        {"Template", {"Id", "Name", "Icon", "IconPath"}},
        {"TemplateData", {"id", "Template_Id", "FieldOrder", "Name", "Type"}},
        {"MetaData", {"Name", "Value"}},
    };
    return columns;
}

// Puts a view in place of table whose reading fails with an engine error at every row that
// matches condition, as reading a damaged page does; other rows read as stored.
void FailReadingRows(RawWallet& wallet, const std::string& table, const std::string& condition)
{
    // For CardData and 'Field_Id = 3', the first column becomes 'CASE WHEN Field_Id = 3 THEN
    // abs(CASE WHEN Field_Id = 3 THEN -9223372036854775807 - 1 END) ELSE Card_Id END AS Card_Id',
    // and Field_Id and Value follow the same way. A condition of '1' makes every row fail. The
    // smallest integer is written as a subtraction because 9223372036854775808 does not fit a
    // 64-bit integer and would be read as a real.
    std::string select;
    for (const std::string& column : TableColumns().at(table)) {
        if (!select.empty()) {
            select += ", ";
        }
        // abs() of the smallest integer overflows: an error while stepping.
        select += "CASE WHEN " + condition + " THEN abs(CASE WHEN " + condition +
                  " THEN -9223372036854775807 - 1 END) ELSE " + column + " END AS " + column;
    }
    // The stored rows move to Stored<table> and the view takes the old name. Conditions can still
    // query the real rows under the Stored name, while every read through the original name goes
    // through the failing view.
    wallet.exec("ALTER TABLE " + table + " RENAME TO Stored" + table + "; CREATE VIEW " + table +
                " AS SELECT " + select + " FROM Stored" + table);
}

class FailedReadTest : public WalletTest
{
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        m_category = addCategory(u"Business");
        // The first card gets three values and the second gets one, so value rows other than a
        // failing one exist. Both are made favourites so that the favourite-list load has rows to
        // read and fail on.
        m_firstCard = addCard(u"first", m_category, {u"one", u"two", u"three"}, kBankTemplate);
        m_secondCard = addCard(u"second", m_category, {u"four"}, kBankTemplate);
        ASSERT_EQ(m_layer.MakeFavorite(int(m_firstCard), 1), 1);
        ASSERT_EQ(m_layer.MakeFavorite(int(m_secondCard), 1), 1);
        // The child category is added under Business, which gives Category a second row that a
        // single-row failure can target.
        m_childCategory = addCategory(u"Child", int(m_category));
    }

    // A copy of the wallet in folder, changed by the statements of damage.
    std::filesystem::path damagedCopy(const TempFolder& folder,
                                      const std::function<void(RawWallet&)>& damage) const
    {
        // Each call works on a fresh copy of the fixture's wallet, so the damage never reaches
        // m_walletPath or the other cases. The RawWallet goes out of scope before the path is
        // returned, and so before any CDataLayer opens the copy.
        const std::filesystem::path copy = folder.path() / "copy.vk2";
        std::filesystem::copy_file(m_walletPath, copy);
        RawWallet wallet(copy);
        damage(wallet);
        return copy;
    }

    long m_category = 0;
    long m_childCategory = 0;
    long m_firstCard = 0;
    long m_secondCard = 0;
};

struct ListLoadCase
{
    const char* name;
    const char* table;
    const char* failingRows;
    // Loads into a list that already holds one object; returns the load's result and the
    // number of objects the list holds afterwards.
    std::function<std::pair<int, int>(CDataLayer&, long category)> load;
};

// The list holds one object before the load. This lets the test tell apart a load that appended
// some rows or cleared the list from one that left the list as it was.
std::pair<int, int> LoadCards(CDataLayer& layer, int headerOnly, int categoryId)
{
    CCardList cards;
    cards.AddCard(CCardList::NewCard());
    const int result = layer.Load(&cards, headerOnly, categoryId);
    return {result, cards.GetCount()};
}

// Each condition picks its rows through the Stored table, which still reads normally, so the
// subquery never fails itself. For example, the Categories case fails only the category row with
// the largest id.
const ListLoadCase kListLoads[] = {
    {"FullCardsOfCategory", "CardData", "Value = (SELECT max(Value) FROM StoredCardData)",
     [](CDataLayer& layer, long category) { return LoadCards(layer, 0, int(category)); }},
    {"EveryFullCard", "CardData", "Field_Id = 2",
     [](CDataLayer& layer, long) { return LoadCards(layer, 0, 0); }},
    {"HeaderCards", "Card", "Name = (SELECT Name FROM StoredCard ORDER BY id DESC LIMIT 1)",
     [](CDataLayer& layer, long category) { return LoadCards(layer, 1, int(category)); }},
    {"FavoriteCards", "Card", "id = (SELECT max(id) FROM StoredCard)",
     [](CDataLayer& layer, long) {
         CCardList cards;
         cards.AddCard(CCardList::NewCard());
         const int result = layer.LoadFavoriteCards(&cards);
         return std::pair(result, cards.GetCount());
     }},
    {"Categories", "Category", "id = (SELECT max(id) FROM StoredCategory)",
     [](CDataLayer& layer, long) {
         CCategoryList categories;
         categories.AddCategory(CCategoryList::NewCategory());
         const int result = layer.Load(&categories, 0);
         return std::pair(result, categories.GetCount());
     }},
    {"Templates", "Template", "Id = (SELECT max(Id) FROM StoredTemplate)",
     [](CDataLayer& layer, long) {
         CTemplateList templates;
         templates.AddTemplate(CTemplateList::NewTemplate());
         const int result = layer.Load(&templates);
         return std::pair(result, templates.GetCount());
     }},
};

TEST_F(FailedReadTest, ListLoadCutShortFailsAndAppendsNothing)
{
    for (const ListLoadCase& loadCase : kListLoads) {
        SCOPED_TRACE(loadCase.name);
        const TempFolder folder;
        const std::filesystem::path copy = damagedCopy(folder, [&](RawWallet& wallet) {
            FailReadingRows(wallet, loadCase.table, loadCase.failingRows);
        });
        CDataLayer layer;
        // The copy carries the fixture's password, so it connects as ConnectOk and needs
        // Authenticate before any load.
        ASSERT_EQ(layer.Connect(ToUtf16(copy).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(layer.Authenticate(kPassword), 1);
        // {0, 1}: the load reports failure, and the list still holds just the object added before
        // it.
        EXPECT_EQ(loadCase.load(layer, m_category), std::pair(0, 1));
    }
}

TEST_F(FailedReadTest, CardWhoseValuesCannotBeReadFailsWithoutTextsOrValues)
{
    {
        // The braces close the RawWallet before m_layer reads the wallet.
        RawWallet wallet = raw();
        FailReadingRows(wallet, "CardData", "Field_Id = 3");
    }
    CCard card;
    card.SetId(int(m_firstCard));
    // A value is set before the load. After the failed load it is the only field left and the card
    // is not dirty: the name and notes stay unset, and nothing marks the card for saving.
    card.GetFields()->GetFieldById(1, 1)->SetValue(u"held");
    EXPECT_EQ(m_layer.Load(&card, 0), 0);
    EXPECT_EQ(card.GetName(), nullptr);
    EXPECT_EQ(card.GetNotes(), nullptr);
    ASSERT_EQ(card.GetFields()->GetCount(), 1);
    EXPECT_EQ(std::u16string(card.GetFields()->GetFieldById(1, 0)->GetValue()), u"held");
    EXPECT_EQ(card.IsDirty(), 0);

    // The header alone still reads.
    CCard header;
    header.SetId(int(m_firstCard));
    // A header-only load of the same card succeeds, so only the full load depends on the failing
    // value rows.
    EXPECT_EQ(m_layer.Load(&header, 1), 1);
    EXPECT_EQ(std::u16string(header.GetName()), u"first");
}

TEST_F(FailedReadTest, CardOrCategoryRowThatCannotBeReadFails)
{
    {
        RawWallet wallet = raw();
        FailReadingRows(wallet, "Card", "id = " + std::to_string(m_firstCard));
        FailReadingRows(wallet, "Category", "id = " + std::to_string(m_childCategory));
    }
    // Both the full load and the header-only load need the Card row, so both fail and leave no
    // name.
    for (const int headerOnly : {0, 1}) {
        CCard card;
        card.SetId(int(m_firstCard));
        EXPECT_EQ(m_layer.Load(&card, headerOnly), 0) << headerOnly;
        EXPECT_EQ(card.GetName(), nullptr);
    }
    CCategory category;
    category.SetId(int(m_childCategory));
    EXPECT_EQ(m_layer.Load(&category), 0);
    EXPECT_EQ(category.GetName(), nullptr);
}

TEST_F(FailedReadTest, TemplateWhoseFieldsCannotBeReadFailsAndStaysAsItWas)
{
    {
        RawWallet wallet = raw();
        FailReadingRows(wallet, "TemplateData", "FieldOrder = 2");
    }
    CTemplate templ;
    templ.SetTemplateId(kBankTemplate);
    templ.SetName(u"held name");
    // The failed field load leaves the template's fields empty and its name as it was set before
    // the load.
    EXPECT_EQ(m_layer.Load(&templ, 0), 0);
    EXPECT_EQ(templ.GetFields()->GetCount(), 0);
    EXPECT_EQ(std::u16string(templ.GetName()), u"held name");

    // Its header alone reads.
    EXPECT_EQ(m_layer.Load(&templ, 1), 1);
    // The header-only load succeeds and replaces the held name with the stored one.
    EXPECT_NE(std::u16string(templ.GetName()), u"held name");
}

TEST_F(FailedReadTest, UseOfATemplateThatCannotBeReadCountsAsUsed)
{
    {
        RawWallet wallet = raw();
        // Condition '1' fails every Card row, so the question cannot be answered from the rows.
        // The expected 1 means an unreadable answer counts as in use.
        FailReadingRows(wallet, "Card", "1");
    }
    EXPECT_EQ(m_layer.IsTemplateInUse(u"{00000000-0000-0000-0000-000000000000}"), 1);
}

TEST_F(FailedReadTest, MetaDataThatCannotBeReadFailsTheConnection)
{
    // In turn, the password row, the StoreId row, or every row fails.
    for (const char* failing : {"Name = 'pwd'", "Name = 'StoreId'", "1"}) {
        SCOPED_TRACE(failing);
        const TempFolder folder;
        const std::filesystem::path copy = damagedCopy(
            folder, [&](RawWallet& wallet) { FailReadingRows(wallet, "MetaData", failing); });
        CDataLayer layer;
        // Each time the connection fails outright and leaves no path, no store id and no connected
        // state behind.
        EXPECT_EQ(layer.Connect(ToUtf16(copy).c_str()), CDataLayer::ConnectOpenFailed);
        EXPECT_EQ(layer.IsConnected(), 0);
        EXPECT_EQ(std::u16string(layer.GetDbPath()), u"");
        EXPECT_EQ(layer.GetStoreId(), 0u);
    }
}

// Rows whose identifiers the object model cannot hold, as a damaged file may have them.
struct OutOfRangeCase
{
    const char* name;
    const char* sql;
};

// 4294967296 is 2^32, so each changed value lies just past what a 32-bit integer holds; 4294967297
// is 2^32 + 1.
const OutOfRangeCase kOutOfRange[] = {
    {"CardId", "UPDATE Card SET id = 4294967296 + id WHERE id = (SELECT max(id) FROM Card)"},
    {"CardCategory", "UPDATE Card SET Cat_Id = 4294967296 + Cat_Id"},
    {"ValueField", "UPDATE CardData SET Field_Id = 4294967297 WHERE Field_Id = 1"},
};

TEST_F(FailedReadTest, CardIdentifiersOutsideTheObjectModelAreRefused)
{
    for (const OutOfRangeCase& damage : kOutOfRange) {
        SCOPED_TRACE(damage.name);
        const TempFolder folder;
        const std::filesystem::path copy =
            damagedCopy(folder, [&](RawWallet& wallet) { wallet.exec(damage.sql); });
        CDataLayer layer;
        // The damage is only in stored values, so connecting and authenticating succeed. The full
        // load of every card must then fail and leave the list empty.
        ASSERT_EQ(layer.Connect(ToUtf16(copy).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(layer.Authenticate(kPassword), 1);
        CCardList cards;
        EXPECT_EQ(layer.Load(&cards, 0, 0), 0);
        EXPECT_EQ(cards.GetCount(), 0);
    }
}

TEST_F(FailedReadTest, CardBeyondThirtyTwoBitsNeverReadsAsAnother)
{
    RawWallet wallet = raw();
    // Adding 2^32 keeps the low 32 bits as they were. A card with id 5 becomes 4294967301, whose
    // low 32 bits are 5 again. The value rows move the same way, so a reader that cut ids to 32
    // bits would find the card and its values under the old id.
    wallet.exec("UPDATE Card SET id = 4294967296 + id WHERE id = " + std::to_string(m_firstCard));
    wallet.exec("UPDATE CardData SET Card_Id = 4294967296 + Card_Id WHERE Card_Id = " +
                std::to_string(m_firstCard));
    CCard card;
    card.SetId(int(m_firstCard));
    // Neither the card loaded by its old id nor the header list of its category may read the moved
    // row.
    EXPECT_EQ(m_layer.Load(&card, 0), 0);
    CCardList cards;
    EXPECT_EQ(m_layer.Load(&cards, 1, int(m_category)), 0);
}

TEST_F(FailedReadTest, CategoryAndFieldIdentifiersOutsideTheObjectModelAreRefused)
{
    RawWallet wallet = raw();
    // The child category's id moves past 32 bits, so the category list load fails and stays empty.
    wallet.exec("UPDATE Category SET id = 4294967296 + id WHERE id = " +
                std::to_string(m_childCategory));
    CCategoryList categories;
    EXPECT_EQ(m_layer.Load(&categories, 0), 0);
    EXPECT_EQ(categories.GetCount(), 0);

    // The first field of every template gets an id past 32 bits. The Bank template load then fails
    // and keeps no fields.
    wallet.exec("UPDATE TemplateData SET id = 4294967297 WHERE FieldOrder = 1");
    CTemplate templ;
    templ.SetTemplateId(kBankTemplate);
    EXPECT_EQ(m_layer.Load(&templ, 0), 0);
    EXPECT_EQ(templ.GetFields()->GetCount(), 0);
}

TEST_F(FailedReadTest, AbsurdlyLongValueIsRefusedRatherThanRead)
{
    // More than any card could hold: 18 MB of text.
    raw().exec("UPDATE CardData SET Value = replace(hex(zeroblob(4500000)), '00', 'QUFB') "
               "WHERE Card_Id = " +
               std::to_string(m_secondCard));
    // zeroblob(4500000) hex-encodes to 9,000,000 '0' characters, which is 4,500,000 '00' pairs.
    // Each pair is replaced by four characters, giving 18,000,000 characters in every value of the
    // second card.
    CCard card;
    card.SetId(int(m_secondCard));
    // The load fails and keeps no fields rather than reading the value.
    EXPECT_EQ(m_layer.Load(&card, 0), 0);
    EXPECT_EQ(card.GetFields()->GetCount(), 0);
}

} // namespace
} // namespace brennic::testing
