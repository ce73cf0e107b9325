#include "walletui/WriteFailure.h"

#include "brennic/Objects.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/testing/TestWalletFile.h"
#include "walletui/testing/WalletDamage.h"

#include <gtest/gtest.h>

namespace {

TEST(WriteFailureTest, AWriteRefusedOnADamagedWalletSaysSoInsteadOfTheCallersText)
{
    TestWalletFile wallet;
    wallet.AddCard(QStringLiteral("Bank"), wallet.AddCategory(QStringLiteral("Money")));
    wallet.layer.Disconnect();
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToText(wallet.Path())), CDataLayer::ConnectOk);
    ASSERT_EQ(layer.Authenticate(u"secret"), 1);
    // Damaged by another program while this one has it open.
    MakeCardCategoryIndexStale(wallet.Path());
    CCategory category;
    category.SetName(u"Travel");
    ASSERT_EQ(layer.Save(&category), 0);
    EXPECT_TRUE(WalletDamaged(layer));
    // Opened again, the damage is found when the password is given, as the login reports it.
    CDataLayer reopened;
    ASSERT_EQ(reopened.Connect(ToText(wallet.Path())), CDataLayer::ConnectOk);
    EXPECT_EQ(reopened.Authenticate(u"secret"), 0);
    EXPECT_TRUE(WalletDamaged(reopened));

    platform::ScriptedUiPrompts prompts;
    const platform::ScopedService<platform::UiPrompts> installed(prompts);
    prompts.answerMessage(platform::PromptAnswer::Ok);
    // Any text of the caller's; the damage is what the user must hear of.
    constexpr int kCallersText = 103;
    ReportFailedWrite(layer, nullptr, kCallersText);
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].text, LoadResString(kWalletDamagedText));
    EXPECT_EQ(prompts.records()[0].icon, platform::PromptIcon::Warning);
}

// A wallet damaged by another program while the connection has it open.
class DamagedWhileOpenTest : public ::testing::Test
{
protected:
    DamagedWhileOpenTest()
    {
        m_card =
            m_wallet.AddCard(QStringLiteral("Bank"), m_wallet.AddCategory(QStringLiteral("Money")));
        m_prompts.answerMessage(platform::PromptAnswer::Ok);
    }

    // Loads the card, as the programs load what the user clicked; whether it loaded.
    bool LoadCard()
    {
        CCard card;
        card.SetId(m_card);
        return m_wallet.layer.Load(&card, 0) == 1;
    }

    TestWalletFile m_wallet;
    int m_card = 0;
    platform::ScriptedUiPrompts m_prompts;
    const platform::ScopedService<platform::UiPrompts> m_installed{m_prompts};
};

TEST_F(DamagedWhileOpenTest, AReadRefusedAsDamagedSaysSoAndOtherFailuresStaySilent)
{
    CCard missing;
    missing.SetId(m_card + 100);
    ASSERT_EQ(m_wallet.layer.Load(&missing, 0), 0);
    ReportFailedRead(m_wallet.layer, nullptr);
    EXPECT_TRUE(m_prompts.records().empty());

    ASSERT_TRUE(LoadCard());
    MakeCardCategoryIndexStale(m_wallet.Path());
    ASSERT_FALSE(LoadCard());
    ReportFailedRead(m_wallet.layer, nullptr);
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].text, LoadResString(kWalletDamagedText));
    EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Warning);
}

} // namespace
