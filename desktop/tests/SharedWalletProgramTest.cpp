// Both real programs on a wallet that another program changes or holds: real processes, an
// agent inside each playing the user, and the other program a process of its own.

#include "brennic/ObjectLists.h"
#include "support/ProgramWithAgentTest.h"
#include "walletui/StringTable.h"
#include "walletui/testing/TestWalletFile.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct ProgramCase
{
    const char* name;
    Edition edition;
    const char* program;
    QStringList arguments;
    // What the user clicks: a category on the desktop, a card on the Pocket PC.
    const char* click;
};

const ProgramCase kPrograms[] = {
    {"Desktop", Edition::Desktop, VESSIK_PROGRAM_FOLDER "/vessik", {}, "Banking"},
    {"PocketPc",
     Edition::Device,
     VESSIK_PROGRAM_FOLDER "/vessik-pocket",
     {QStringLiteral("--device=qvga")},
     "Savings"},
};

class SharedWalletProgramTest : public ProgramWithAgentTest,
                                public ::testing::WithParamInterface<ProgramCase>
{
protected:
    SharedWalletProgramTest()
    {
        const int banking = m_wallet.AddCategory(QStringLiteral("Banking"));
        // A card of a built-in template, so that its sheet shows it.
        CCard savings;
        savings.SetId(m_wallet.AddCard(QStringLiteral("Savings"), banking));
        CTemplateList templates;
        EXPECT_EQ(m_wallet.layer.Load(&templates), 1);
        EXPECT_EQ(m_wallet.layer.Load(&savings, 0), 1);
        savings.SetTemplateId(templates.GetTemplate(0)->GetTemplateId());
        EXPECT_EQ(m_wallet.layer.Save(&savings), 1);
        m_wallet.AddCategory(QStringLiteral("Travel"));
        m_wallet.layer.Disconnect();
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_WALLET"), m_wallet.Path());
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_NEW_PASSWORD"),
                          QStringLiteral("other secret"));
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_CLICK"),
                          QString::fromLatin1(GetParam().click));
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_OTHER_PROGRAM"),
                          QStringLiteral(VESSIK_OTHER_PROGRAM));
    }

    AgentReport RunProgram(const QString& mode)
    {
        return m_programs.RunAgent(QString::fromLatin1(GetParam().program), mode,
                                   GetParam().arguments + QStringList{m_wallet.Path()});
    }

    QString Text(int id) const
    {
        return LoadResString(GetParam().edition, id).replace(QStringLiteral("%s"), m_wallet.Path());
    }

    // What the program shows of the wallet once the user's click was answered: the desktop's
    // tree (its root named after the file) and the category's cards, the Pocket PC's tree with
    // its cards.
    QString ShownAfterTheClick() const
    {
        return GetParam().edition == Edition::Desktop
                   ? QStringLiteral("Banking|Savings|Travel|wallet.vk2")
                   : QStringLiteral("Banking|Savings|Travel|wallet");
    }

    TestWalletFile m_wallet;
};

TEST_P(SharedWalletProgramTest, APasswordChangedElsewhereIsToldOnceAndTheNewOneShowsTheWallet)
{
    const AgentReport report = RunProgram(QStringLiteral("password-changed"));

    EXPECT_EQ(report.values.value(QStringLiteral("other-program")), QString());
    EXPECT_EQ(report.values.value(QStringLiteral("clicked")),
              QString::fromLatin1(GetParam().click));
    EXPECT_EQ(report.values.value(QStringLiteral("messages")), QStringLiteral("1"));
    EXPECT_EQ(report.values.value(QStringLiteral("message")), Text(910));
    QStringList dialogs{QStringLiteral("CDlgPassword1"), QStringLiteral("QMessageBox"),
                        QStringLiteral("CDlgPassword1")};
    if (GetParam().edition == Edition::Device) {
        // The card opens once the wallet is open again, read under the new password.
        dialogs << QStringLiteral("CDlgCard");
        EXPECT_EQ(report.values.value(QStringLiteral("card")), QStringLiteral("Savings"));
    }
    EXPECT_EQ(report.dialogs, dialogs);
    // Shown afresh, as after opening: the desktop's card list waits for a category again, the
    // Pocket PC starts with the recently viewed cards, the one just opened.
    EXPECT_EQ(report.values.value(QStringLiteral("shown")),
              GetParam().edition == Edition::Desktop ? QStringLiteral("Banking|Travel|wallet.vk2")
                                                     : QStringLiteral("Savings"));
}

TEST_P(SharedWalletProgramTest, CancellingTheLoginAfterAPasswordChangedElsewhereClosesTheWallet)
{
    const AgentReport report = RunProgram(QStringLiteral("password-changed-cancel"));

    EXPECT_EQ(report.values.value(QStringLiteral("messages")), QStringLiteral("1"));
    EXPECT_EQ(report.values.value(QStringLiteral("message")), Text(910));
    EXPECT_EQ(report.dialogs,
              (QStringList{QStringLiteral("CDlgPassword1"), QStringLiteral("QMessageBox"),
                           QStringLiteral("CDlgPassword1")}));
    // Nothing of the wallet is shown any more, least of all what the old key would read.
    EXPECT_EQ(report.values.value(QStringLiteral("shown")), QString());
    EXPECT_FALSE(report.values.value(QStringLiteral("title")).contains(QStringLiteral(".vk2")));
}

TEST_P(SharedWalletProgramTest, ALoadOfAWalletHeldElsewhereAsksAndRetryShowsItOnceLetGo)
{
    const AgentReport report = RunProgram(QStringLiteral("busy"));

    EXPECT_EQ(report.values.value(QStringLiteral("messages")), QStringLiteral("1"));
    EXPECT_EQ(report.values.value(QStringLiteral("message")), Text(920));
    EXPECT_EQ(report.values.value(QStringLiteral("retry-offered")), QStringLiteral("1"));
    EXPECT_EQ(report.values.value(QStringLiteral("other-program")), QStringLiteral("released"));
    QStringList dialogs{QStringLiteral("CDlgPassword1"), QStringLiteral("QMessageBox")};
    if (GetParam().edition == Edition::Device) {
        dialogs << QStringLiteral("CDlgCard");
        EXPECT_EQ(report.values.value(QStringLiteral("card")), QStringLiteral("Savings"));
    }
    EXPECT_EQ(report.dialogs, dialogs);
    EXPECT_EQ(report.values.value(QStringLiteral("shown")), ShownAfterTheClick());
}

std::string ProgramName(const ::testing::TestParamInfo<ProgramCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SharedWalletProgramTest, ::testing::ValuesIn(kPrograms),
                         ProgramName);

} // namespace
