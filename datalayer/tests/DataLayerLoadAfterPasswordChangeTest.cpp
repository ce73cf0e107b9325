// Two connections on one wallet: once another one changed the password and encrypted
// everything again under it, a load never hands back what it would decrypt under the old key.

#include "WalletFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace brennic::testing {
namespace {

constexpr const char16_t* kChangedPassword = u"battery staple";

// What the other program's password change does: every category and card read under the old
// key, the new password set and all of them written again under it, in one transaction.
void ChangePasswordAndEncryptAgain(CDataLayer& other, const char16_t* password)
{
    // Every category and card is read under the old key before the password changes, so that each
    // can be written again under the new one.
    CCategoryList categories;
    CCardList cards;
    ASSERT_EQ(other.Load(&categories, 0), 1);
    ASSERT_EQ(other.Load(&cards, 0, 0), 1);
    // The new password and every rewrite commit together as one transaction.
    CTransaction transaction(other);
    ASSERT_EQ(other.SetPassword(CDataLayer::PasswordAlphanumeric, password), 1);
    for (int i = 0; i < categories.GetCount(); ++i) {
        // Categories are marked dirty so that Save writes them again under the new key.
        categories.GetCategory(i)->SetDirty(1);
        ASSERT_EQ(other.Save(categories.GetCategory(i)), 1);
    }
    for (int i = 0; i < cards.GetCount(); ++i) {
        ASSERT_EQ(other.Save(cards.GetCard(i)), 1);
    }
    ASSERT_EQ(transaction.Commit(), 1);
}

// One load a user can set off, and what it handed back: the name it read, or "<none>".
struct LoadCase
{
    const char* name;
    std::function<int(CDataLayer&, long category, long card, std::u16string& read)> load;
};

std::u16string NameOf(const CBaseObject* object)
{
    return object != nullptr && object->GetName() != nullptr ? object->GetName() : u"<none>";
}

const LoadCase kLoads[] = {
    {"Categories",
     [](CDataLayer& layer, long, long, std::u16string& read) {
         CCategoryList categories;
         const int result = layer.Load(&categories, -1);
         read = NameOf(categories.GetCount() > 0 ? categories.GetCategory(0) : nullptr);
         return result;
     }},
    {"Category",
     [](CDataLayer& layer, long id, long, std::u16string& read) {
         CCategory category;
         category.SetId(int(id));
         const int result = layer.Load(&category);
         read = NameOf(&category);
         return result;
     }},
    {"CategoryCards",
     [](CDataLayer& layer, long id, long, std::u16string& read) {
         CCardList cards;
         const int result = layer.Load(&cards, 1, int(id));
         read = NameOf(cards.GetCount() > 0 ? cards.GetCard(0) : nullptr);
         return result;
     }},
    {"EveryCardInFull",
     [](CDataLayer& layer, long, long, std::u16string& read) {
         CCardList cards;
         const int result = layer.Load(&cards, 0, 0);
         read = NameOf(cards.GetCount() > 0 ? cards.GetCard(0) : nullptr);
         return result;
     }},
    {"CardInFull",
     [](CDataLayer& layer, long, long id, std::u16string& read) {
         CCard card;
         card.SetId(int(id));
         const int result = layer.Load(&card, 0);
         const CField* value = card.GetFields()->GetFieldById(1, 0);
         read = NameOf(&card) + u"/" +
                (value != nullptr && value->GetValue() != nullptr ? value->GetValue() : u"");
         return result;
     }},
    {"CardHeader",
     [](CDataLayer& layer, long, long id, std::u16string& read) {
         CCard card;
         card.SetId(int(id));
         const int result = layer.Load(&card, 1);
         read = NameOf(&card);
         return result;
     }},
    {"Favourites",
     [](CDataLayer& layer, long, long, std::u16string& read) {
         CCardList cards;
         const int result = layer.LoadFavoriteCards(&cards);
         read = NameOf(cards.GetCount() > 0 ? cards.GetCard(0) : nullptr);
         return result;
     }},
    {"Templates",
     [](CDataLayer& layer, long, long, std::u16string& read) {
         CTemplateList templates;
         const int result = layer.Load(&templates);
         // The two template cases record only whether anything came back, not the texts.
         read = templates.GetCount() > 0 ? u"<templates>" : u"<none>";
         return result;
     }},
    {"TemplateWithFields",
     [](CDataLayer& layer, long, long, std::u16string& read) {
         CTemplate templ;
         templ.SetTemplateId(kBankTemplate);
         const int result = layer.Load(&templ, 0);
         read = templ.GetFields()->GetCount() > 0 ? u"<fields>" : u"<none>";
         return result;
     }},
};

class LoadAfterPasswordChangeTest : public WalletTest
{
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        m_category = addCategory(u"Banking");
        m_card = addCard(u"Savings", m_category, {u"12-34-56"});
        CCard card;
        card.SetId(int(m_card));
        // The card is loaded, marked favourite and saved again, so the Favourites load has a card
        // to read.
        ASSERT_EQ(m_layer.Load(&card, 0), 1);
        card.SetFavorite(1);
        ASSERT_EQ(m_layer.Save(&card), 1);
        // m_other opens the same wallet with the same password, as a second program would.
        ASSERT_EQ(m_other.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(m_other.Authenticate(kPassword), 1);
    }

    // What each load reads now, by case.
    std::string ReadAll(CDataLayer& layer, int expectedResult, CDataLayer::Failure expectedFailure)
    {
        // Runs every case in order and checks each result and last failure. It joins 'name=read;'
        // for all of them, so one string comparison covers every load.
        std::string names;
        for (const LoadCase& load : kLoads) {
            SCOPED_TRACE(load.name);
            std::u16string read;
            EXPECT_EQ(load.load(layer, m_category, m_card, read), expectedResult);
            EXPECT_EQ(layer.GetLastFailure(), expectedFailure);
            names += std::string(load.name) + "=" + std::string(read.begin(), read.end()) + ";";
        }
        return names;
    }

    CDataLayer m_other;
    long m_category = 0;
    long m_card = 0;
};

TEST_F(LoadAfterPasswordChangeTest, EveryLoadRefusesTheWalletAndHandsBackNothing)
{
    const std::string before = ReadAll(m_layer, 1, CDataLayer::FailureNone);
    ChangePasswordAndEncryptAgain(m_other, kChangedPassword);

    const std::string after = ReadAll(m_layer, 0, CDataLayer::FailureChangedElsewhere);
    EXPECT_EQ(after, "Categories=<none>;Category=<none>;CategoryCards=<none>;"
                     "EveryCardInFull=<none>;CardInFull=<none>/;CardHeader=<none>;"
                     "Favourites=<none>;Templates=<none>;TemplateWithFields=<none>;");
    // Asked again, it answers the same: nothing that was read is taken as checked.
    EXPECT_EQ(ReadAll(m_layer, 0, CDataLayer::FailureChangedElsewhere), after);

    // Logged in again with the new password, every load reads what it read before the change.
    ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    // Connecting again and authenticating with the new password ends the refusal, and the
    // rewritten data then reads exactly as it did before the change.
    ASSERT_EQ(m_layer.Authenticate(kChangedPassword), 1);
    EXPECT_EQ(ReadAll(m_layer, 1, CDataLayer::FailureNone), before);
}

TEST_F(LoadAfterPasswordChangeTest, AnotherProgramsWritesUnderTheSamePasswordLeaveLoadsAlone)
{
    const std::string before = ReadAll(m_layer, 1, CDataLayer::FailureNone);
    CCategory category;
    category.SetName(u"Travel");
    // A write by the other connection that keeps the password must not make m_layer refuse its
    // loads.
    ASSERT_EQ(m_other.Save(&category), 1);

    EXPECT_EQ(ReadAll(m_layer, 1, CDataLayer::FailureNone), before);
}

TEST_F(LoadAfterPasswordChangeTest, ThePasswordChangedBackMakesTheLoadsReadAgain)
{
    const std::string before = ReadAll(m_layer, 1, CDataLayer::FailureNone);
    ChangePasswordAndEncryptAgain(m_other, kChangedPassword);
    (void)ReadAll(m_layer, 0, CDataLayer::FailureChangedElsewhere);
    // Changing the password back to the original lets m_layer, which still holds the original
    // password, read again without reconnecting.
    ChangePasswordAndEncryptAgain(m_other, kPassword);

    EXPECT_EQ(ReadAll(m_layer, 1, CDataLayer::FailureNone), before);
}

} // namespace
} // namespace brennic::testing
