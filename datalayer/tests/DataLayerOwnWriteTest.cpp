// One connection's own writes that take rows of a card it loaded without going through that
// card: a later save of the card finds its rows changed, as after another program's write,
// and leaves the wallet as it was.

#include "WalletFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace brennic::testing {
namespace {

struct OwnWrite
{
    const char* name;
    std::function<int(CDataLayer&, long category)> write;
};

const OwnWrite kOwnWrites[] = {
    {"CategoryDeleted",
     [](CDataLayer& layer, long category) { return layer.DeleteCategory(int(category)); }},
    {"TemplateFieldRemoved",
     [](CDataLayer& layer, long) {
         CTemplate templ;
         templ.SetTemplateId(kBankTemplate);
         if (layer.Load(&templ, 0) != 1) {
             return 0;
         }
         return templ.GetFields()->DeleteField(2) == 1 ? layer.Save(&templ) : 0;
     }},
};

class OwnWriteTest : public WalletTest, public ::testing::WithParamInterface<OwnWrite>
{
protected:
    std::string cardRows()
    {
        return raw().text("SELECT group_concat(x, '|') FROM ("
                          "SELECT id || ':' || Name AS x FROM Card UNION ALL "
                          "SELECT Card_Id || ':' || Field_Id || ':' || Value FROM CardData)");
    }
};

TEST_P(OwnWriteTest, ASaveOfACardLoadedBeforeFindsItsRowsChanged)
{
    const long category = addCategory(u"Business");
    const long id = addCard(u"Bank", category, {u"First Bank", u"A. Holder"}, kBankTemplate);
    CCard card;
    card.SetId(int(id));
    ASSERT_EQ(m_layer.Load(&card, 0), 1);

    ASSERT_EQ(GetParam().write(m_layer, category), 1);
    const std::string before = cardRows();
    card.SetName(u"Renamed");
    EXPECT_EQ(m_layer.Save(&card), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    EXPECT_EQ(cardRows(), before);
}

INSTANTIATE_TEST_SUITE_P(Card, OwnWriteTest, ::testing::ValuesIn(kOwnWrites),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace brennic::testing
