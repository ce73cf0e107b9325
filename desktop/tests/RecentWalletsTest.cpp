/*
 * Exercises the desktop recent-wallet list against real files in a temporary folder, with prompts
 * answered by a script and recorded for checking. Each test also builds a second list from storage
 * to show that its removals persist.
 */
#include "DesktopRecentFileList.h"
#include "platform/ScriptedUiPrompts.h"
#include "support/DesktopTestFixtures.h"
#include "walletui/StringTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RecentWalletsTest : public DesktopEditionTest
{
protected:
    // Creates an empty file and returns its path; it uses EXPECT rather than ASSERT because the
    // helper returns a value.
    QString MakeFile(const QString& name) const
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir m_folder;
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_installedPrompts{m_prompts};
};

TEST_F(RecentWalletsTest, AnEntryWhoseFileIsGoneSaysSoAndLeavesTheList)
{
    const QString present = MakeFile(QStringLiteral("present.vk2"));
    const QString gone = MakeFile(QStringLiteral("gone.vk2"));
    DesktopRecentFileList list;
    list.Add(present);
    list.Add(gone);
    // The entry added last comes first, so this is the stored spelling of the file that is about
    // to disappear.
    const QString goneEntry = list.Entries().constFirst();
    ASSERT_TRUE(QFile::remove(gone));

    EXPECT_TRUE(list.ConfirmPresent(list.Entries().constLast()));
    EXPECT_TRUE(m_prompts.records().empty());

    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    EXPECT_FALSE(list.ConfirmPresent(goneEntry));
    ASSERT_EQ(m_prompts.records().size(), 1u);
    // The warning is string 903 with the entry filled in, and answering it removes that entry from
    // the list.
    EXPECT_EQ(m_prompts.records()[0].text, LoadResString(Edition::Desktop, 903).arg(goneEntry));
    EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Warning);
    EXPECT_EQ(list.Entries().size(), 1);
    EXPECT_EQ(DesktopRecentFileList().Entries(), list.Entries()) << "as stored";
}

TEST_F(RecentWalletsTest, AMovedWalletLeavesTheListHoweverItsPathIsSpelled)
{
    const QString moved = MakeFile(QStringLiteral("moved.vk2"));
    DesktopRecentFileList list;
    list.Add(MakeFile(QStringLiteral("kept.vk2")));
    list.Add(moved);
    // The path contains a "/./" segment, so Remove must match entries by the file they name and
    // not by their exact text.
    list.Remove(m_folder.path() + QStringLiteral("/./moved.vk2"));
    EXPECT_EQ(list.Entries().size(), 1);
    EXPECT_FALSE(list.Entries().constFirst().endsWith(QStringLiteral("moved.vk2")));
    EXPECT_EQ(DesktopRecentFileList().Entries(), list.Entries());
}

} // namespace
