// Two connections on one wallet of Credit Card cards (ten fields): one edits a card while the
// other removes a field from the card's template. A card save never lands on a template
// other than the one it was edited against, and whichever saves first, no connection's
// write leaves a template that a load refuses.

#include "WalletFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace brennic::testing::template_race {
namespace {

constexpr const char16_t* kCreditCard = u"{E351EDB7-95CD-4AB9-889C-25222494640A}";
constexpr int kFields = 10;

class TemplateRaceTest : public WalletTest
{
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        m_category = addCategory(u"Cards");
        // The first card has no value in the last field, the second one in every field.
        addCard(u"first", m_category, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"},
                kCreditCard);
        addCard(u"second", m_category,
                {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"}, kCreditCard);
        ASSERT_EQ(m_other.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(m_other.Authenticate(kPassword), 1);
    }

    // What the card editor loads before it shows a card: the card and its template in full.
    static void OpenEditor(CDataLayer& layer, CCard& card, long id)
    {
        card.SetId(id);
        ASSERT_EQ(layer.Load(&card, 0), 1);
        CTemplate shown;
        shown.SetTemplateId(card.GetTemplateId());
        ASSERT_EQ(layer.Load(&shown, 0), 1);
    }

    // The template editor: the template loaded, the last field deleted, saved.
    static int RemoveLastField(CDataLayer& layer)
    {
        CTemplate templ;
        templ.SetTemplateId(kCreditCard);
        EXPECT_EQ(layer.Load(&templ, 0), 1);
        EXPECT_EQ(templ.GetFields()->DeleteField(kFields), 1);
        return layer.Save(&templ);
    }

    // The template loads in full in both connections and in one opened now.
    void ExpectTemplateLoadsEverywhere()
    {
        CDataLayer opened;
        ASSERT_EQ(opened.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(opened.Authenticate(kPassword), 1);
        for (CDataLayer* layer : {&m_layer, &m_other, &opened}) {
            CTemplate templ;
            templ.SetTemplateId(kCreditCard);
            EXPECT_EQ(layer->Load(&templ, 0), 1);
            EXPECT_EQ(templ.GetFields()->GetCount(), kFields - 1);
        }
    }

    // The fields of the card's stored values, and the values.
    std::string valueRowsOf(long card)
    {
        return raw().text("SELECT group_concat(Field_Id || '=' || Value) FROM (SELECT Field_Id, "
                          "Value FROM CardData WHERE Card_Id = " +
                          std::to_string(card) + " ORDER BY rowid)");
    }
    std::string valueFieldsOf(long card)
    {
        return raw().text("SELECT group_concat(Field_Id) FROM (SELECT Field_Id FROM CardData "
                          "WHERE Card_Id = " +
                          std::to_string(card) + " ORDER BY rowid)");
    }

    CDataLayer m_other;
    long m_category = 0;
};

TEST_F(TemplateRaceTest, ACardSavedAfterItsTemplateChangedElsewhereIsRefused)
{
    CCard card;
    OpenEditor(m_layer, card, 1);
    ASSERT_EQ(RemoveLastField(m_other), 1);

    const std::string before = valueRowsOf(1);
    card.GetFields()->GetFieldById(1, 1)->SetValue(u"edited");
    card.GetFields()->GetFieldById(kFields, 1)->SetValue(u"typed into the removed field");
    EXPECT_EQ(m_layer.Save(&card), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    EXPECT_EQ(valueRowsOf(1), before);
    ExpectTemplateLoadsEverywhere();

    // The editor shown again on the template as it is now, without the removed field's value.
    CTemplate shownAgain;
    shownAgain.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_layer.Load(&shownAgain, 0), 1);
    card.GetFields()->GetFieldById(kFields, 0)->SetValue(u"");
    EXPECT_EQ(m_layer.Save(&card), 1);
    ExpectTemplateLoadsEverywhere();
}

TEST_F(TemplateRaceTest, ACardSavedBeforeItsTemplateChangedLosesOnlyTheRemovedFieldsValue)
{
    CTemplate edited;
    edited.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_other.Load(&edited, 0), 1);
    CCard card;
    OpenEditor(m_layer, card, 1);
    card.GetFields()->GetFieldById(kFields, 1)->SetValue(u"ten");
    ASSERT_EQ(m_layer.Save(&card), 1);

    // The template editor that was open meanwhile saves its change.
    ASSERT_EQ(edited.GetFields()->DeleteField(kFields), 1);
    ASSERT_EQ(m_other.Save(&edited), 1);
    EXPECT_EQ(valueFieldsOf(1), "1,2,3,4,5,6,7,8,9");
    ExpectTemplateLoadsEverywhere();

    // The card as the first connection still holds it is no longer the stored one.
    card.SetName(u"renamed");
    EXPECT_EQ(m_layer.Save(&card), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    ExpectTemplateLoadsEverywhere();
}

TEST_F(TemplateRaceTest, ACardStillHoldingValuesOfATemplateThatLostEveryFieldIsRefused)
{
    // The template is not loaded here: only what is stored now tells.
    CTemplate emptied;
    emptied.SetTemplateId(kCreditCard);
    ASSERT_EQ(m_other.Load(&emptied, 0), 1);
    for (int field = 1; field <= kFields; ++field) {
        ASSERT_EQ(emptied.GetFields()->DeleteField(field), 1);
    }
    ASSERT_EQ(m_other.Save(&emptied), 1);

    CCard added;
    added.SetCategoryId(int(m_category));
    added.SetTemplateId(kCreditCard);
    added.SetName(u"added");
    added.GetFields()->GetFieldById(1, 1)->SetValue(u"value");
    EXPECT_EQ(m_layer.Save(&added), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    added.GetFields()->GetFieldById(1, 0)->SetValue(u"");
    EXPECT_EQ(m_layer.Save(&added), 1);

    CTemplate reloaded;
    reloaded.SetTemplateId(kCreditCard);
    EXPECT_EQ(m_layer.Load(&reloaded, 0), 1);
}

} // namespace
} // namespace brennic::testing::template_race
