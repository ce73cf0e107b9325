/*
 * Tests CommandTable, which maps command ids to handlers and asks a rule for each command's look.
 * The fixture registers four ids with one recording handler, and a rule that greys kGreyed and
 * checks kSave. The tests run commands through Run and RunIfEnabled, count calls to the update
 * callback, and push looks onto QActions with Apply.
 */
#include "walletui/CommandTable.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

constexpr int kOpen = 10;
constexpr int kSave = 11;
constexpr int kLong = 12;
constexpr int kGreyed = 13;
constexpr int kForeign = 99;

// A table whose rules grey one command and check another, recording what ran.
class CommandTableTest : public testing::Test
{
protected:
    CommandTableTest()
    {
        const auto record = [this](int id) { ran << id; };
        table.Add(kOpen, record, CommandActivity::Application);
        table.Add(kSave, record);
        table.Add(kLong, record, CommandActivity::OwnCountdown);
        table.Add(kGreyed, record);
    }

    QList<int> ran;
    // Declared before table, so it is initialised before the table whose update callback
    // increments it.
    int updates = 0;
    // The first argument yields the rule, which leaves checked as std::nullopt for every id but
    // kSave; the second counts each update the table asks for.
    CommandTable table{[] {
                           return [](int id) {
                               return CommandLook{.enabled = id != kGreyed,
                                                  .checked = id == kSave ? std::optional(true)
                                                                         : std::nullopt};
                           };
                       },
                       [this] { ++updates; }};
};

TEST_F(CommandTableTest, RunsTheHandlerOfAnIdentifierAndUpdatesAfterAllButApplicationCommands)
{
    struct Case
    {
        int id;
        bool runs;
        int updates;
    };
    // kOpen is registered as an Application command and causes no update. kSave, with the default
    // activity, and kLong, with OwnCountdown, cause one update each. kForeign was never added, so
    // Run returns false and nothing runs.
    const Case cases[] = {
        {kOpen, true, 0}, {kSave, true, 1}, {kLong, true, 1}, {kForeign, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ran.clear();
        updates = 0;
        EXPECT_EQ(table.Run(c.id), c.runs);
        if (c.runs) {
            EXPECT_EQ(ran, QList<int>{c.id});
        } else {
            EXPECT_TRUE(ran.isEmpty());
        }
        EXPECT_EQ(updates, c.updates);
    }
}

TEST_F(CommandTableTest, ACommandSentWhileItsRuleGreysItDoesNotRun)
{
    EXPECT_FALSE(table.RunIfEnabled(kGreyed));
    EXPECT_FALSE(table.RunIfEnabled(kForeign));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(table.RunIfEnabled(kSave));
    EXPECT_EQ(ran, QList<int>{kSave});
    EXPECT_TRUE(table.Run(kGreyed)) << "a program that runs whatever it is sent still may";
}

TEST_F(CommandTableTest, GivesItsCommandsActionsTheirLooksAndLeavesOtherActionsAlone)
{
    QAction save;
    save.setData(kSave);
    QAction greyed;
    greyed.setData(kGreyed);
    QAction foreign;
    foreign.setData(kForeign);
    // kForeign is not in the table, so Apply must leave this disabled, uncheckable action as it
    // was.
    foreign.setEnabled(false);
    table.Apply({&save, &greyed, &foreign});
    EXPECT_TRUE(save.isEnabled());
    EXPECT_TRUE(save.isChecked());
    EXPECT_FALSE(greyed.isEnabled());
    EXPECT_FALSE(foreign.isEnabled());
    EXPECT_FALSE(foreign.isCheckable());
}

} // namespace
