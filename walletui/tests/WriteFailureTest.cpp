#include "walletui/WriteFailure.h"

#include "brennic/Objects.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/testing/TestWalletFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

void Execute(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Moves every card to another category behind the Card_Category index's back, as a damaged
// file leaves it: the index still files the cards under their old category.
void MakeCardCategoryIndexStale(const QString& path)
{
    Execute(path, "CREATE TABLE Hidden AS SELECT * FROM sqlite_schema WHERE name = 'Card_Category';"
                  "PRAGMA writable_schema = ON;"
                  "DELETE FROM sqlite_schema WHERE name = 'Card_Category';"
                  "PRAGMA writable_schema = OFF;");
    Execute(path, "UPDATE Card SET Cat_Id = Cat_Id + 1000;");
    Execute(path, "PRAGMA writable_schema = ON;"
                  "INSERT INTO sqlite_schema SELECT * FROM Hidden;"
                  "PRAGMA writable_schema = OFF;");
    Execute(path, "DROP TABLE Hidden;");
}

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
    EXPECT_EQ(prompts.records()[0].icon, platform::PromptIcon::Stop);
}

} // namespace
