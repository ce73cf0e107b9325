// Damage a load or a login meets is named: a card holding one field's value twice, stored
// identifiers beyond 32 bits, a page the engine finds malformed. Each fails with
// FailureDamaged, shows nothing of what it could not read whole, and no save goes over it.

#include "WalletFixture.h"

#include <fstream>
#include <functional>
#include <string>

namespace brennic::testing::named_damage {
namespace {

class NamedDamageTest : public WalletTest
{
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        m_category = addCategory(u"Business");
        for (int card = 1; card <= 4; ++card) {
            const std::u16string number(1, char16_t(u'0' + card));
            addCard((u"Card " + number).c_str(), m_category,
                    {(u"one of " + number).c_str(), (u"two of " + number).c_str()});
        }
    }

    std::string valueRows()
    {
        return raw().text("SELECT group_concat(r, '|') FROM (SELECT rowid || Card_Id || Field_Id "
                          "|| Value AS r FROM CardData ORDER BY rowid)");
    }

    long m_category = 0;
};

TEST_F(NamedDamageTest, ACardHoldingAFieldTwiceIsDamagedAndNeverSavedOver)
{
    // Card 3's second value and a copy of card 4's.
    raw().exec("INSERT INTO CardData (Card_Id, Field_Id, Value) "
               "SELECT 3, Field_Id, Value FROM CardData WHERE Card_Id = 4 AND Field_Id = 2");
    const std::string before = valueRows();

    CCard card;
    card.SetId(3);
    EXPECT_EQ(m_layer.Load(&card, 0), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    EXPECT_EQ(card.GetFields()->GetCount(), 0);
    CCardList cards;
    EXPECT_EQ(m_layer.Load(&cards, 0, int(m_category)), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    EXPECT_EQ(cards.GetCount(), 0);

    // Its name still lists; an edit of its first field is not saved over its values.
    ASSERT_EQ(m_layer.Load(&card, 1), 1);
    EXPECT_EQ(std::u16string(card.GetName()), u"Card 3");
    card.SetCategoryId(int(m_category));
    card.GetFields()->GetFieldById(1, 1)->SetValue(u"edited");
    EXPECT_EQ(m_layer.Save(&card), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    EXPECT_EQ(valueRows(), before);

    // The other cards load.
    CCard other;
    other.SetId(4);
    EXPECT_EQ(m_layer.Load(&other, 0), 1);
}

// A stored value outside what the format allows, and the load that meets it.
struct OutOfRange
{
    const char* name;
    const char* sql;
    std::function<int(CDataLayer&, long category)> load;
};

void PrintTo(const OutOfRange& value, std::ostream* out)
{
    *out << value.name;
}

class OutOfRangeTest : public NamedDamageTest, public ::testing::WithParamInterface<OutOfRange>
{
};

TEST_P(OutOfRangeTest, TheLoadIsNamedDamaged)
{
    raw().exec(GetParam().sql);
    EXPECT_EQ(GetParam().load(m_layer, m_category), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
}

int LoadCategories(CDataLayer& layer, long)
{
    CCategoryList categories;
    const int loaded = layer.Load(&categories, 0);
    EXPECT_EQ(categories.GetCount(), 0);
    return loaded;
}

int LoadCardHeaders(CDataLayer& layer, long category)
{
    CCardList cards;
    const int loaded = layer.Load(&cards, 1, int(category));
    EXPECT_EQ(cards.GetCount(), 0);
    return loaded;
}

int LoadCardTwo(CDataLayer& layer, long)
{
    CCard card;
    card.SetId(2);
    return layer.Load(&card, 0);
}

int LoadBankTemplate(CDataLayer& layer, long)
{
    CTemplate templ;
    templ.SetTemplateId(kBankTemplate);
    return layer.Load(&templ, 0);
}

const OutOfRange kOutOfRange[] = {
    {"CategoryIdBeyond32Bits", "UPDATE Category SET id = 4294967298", LoadCategories},
    {"ParentIdBeyond32Bits", "UPDATE Category SET Cat_Id = 4294967296", LoadCategories},
    {"CardIdBeyond32Bits", "UPDATE Card SET id = 4294967299 WHERE id = 1", LoadCardHeaders},
    {"CardIdNotAbove0", "UPDATE Card SET id = -4 WHERE id = 1", LoadCardHeaders},
    {"FieldIdOfAValueBeyond32Bits",
     "UPDATE CardData SET Field_Id = 4294967297 WHERE Card_Id = 2 AND Field_Id = 1", LoadCardTwo},
    {"FieldIdOfATemplateBeyond32Bits",
     "UPDATE TemplateData SET id = 4294967297 WHERE id = 1 AND Template_Id = "
     "'{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}'",
     LoadBankTemplate},
};

INSTANTIATE_TEST_SUITE_P(Load, OutOfRangeTest, ::testing::ValuesIn(kOutOfRange),
                         [](const auto& test) { return std::string(test.param.name); });

// Zeroes the first page of the table or index, as a damaged disk would, and makes every
// connection read the file afresh.
void ZeroRootPage(const std::filesystem::path& path, const std::string& name)
{
    const PageSpan page = IndexRootPage(path, name);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(page.offset));
    file << std::string(page.size, '\0');
    // The file change counter: a connection that read the file before reads it again.
    file.seekg(24);
    char counter[4] = {};
    file.read(counter, sizeof counter);
    counter[3] = char(counter[3] + 1);
    file.seekp(24);
    file.write(counter, sizeof counter);
    ASSERT_TRUE(file.good());
}

TEST_F(NamedDamageTest, AMalformedPageMetAtTheLoginIsDamageAndNeverAWrongPassword)
{
    m_layer.Disconnect();
    ZeroRootPage(m_walletPath, "Card");

    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(layer.Authenticate(kPassword), 0);
    EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureDamaged);
}

TEST_F(NamedDamageTest, AMalformedPageMetByALoadIsNamedDamaged)
{
    ZeroRootPage(m_walletPath, "CardData");

    CCard card;
    card.SetId(1);
    EXPECT_EQ(m_layer.Load(&card, 0), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    CCardList cards;
    EXPECT_EQ(m_layer.Load(&cards, 0, 0), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    EXPECT_EQ(m_layer.MakeFavorite(1, 1), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
}

} // namespace
} // namespace brennic::testing::named_damage
