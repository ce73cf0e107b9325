#pragma once

#include "walletui/CommandLook.h"

#include <QHash>
#include <QList>
#include <functional>

class ItemCommandHandlers;
class QAction;
struct ItemCommandIds;

// How a command meets the idle countdown and the command rules around its handler.
enum class CommandActivity
{
    // User activity: the countdown restarts first; the rules run again after.
    User,
    // The handler suspends or restarts the countdown itself (a long operation, a view
    // switch); the rules run again after.
    OwnCountdown,
    // A command of the application object or the framework: neither.
    Application,
};

// The commands of a main window, one table for its menus, bars, soft keys, accelerators and
// the item controls' context menus, which all send a command identifier here: for each
// identifier the handler that runs it and how it counts as activity; the enabling rule of
// every command is the window's command-update rules (pure functions of what the window
// shows, tested as tables), read once for each update or run.
class CommandTable
{
public:
    using Handler = std::function<void(int commandId)>;
    // The rules as they stand now.
    using RulesNow = std::function<CommandRules()>;

    // afterRun runs after every command that is not an Application one (the window's update
    // of its menus and bars).
    CommandTable(RulesNow rulesNow, std::function<void()> afterRun);

    void Add(int commandId, Handler handler, CommandActivity activity = CommandActivity::User);
    bool Has(int commandId) const { return m_commands.contains(commandId); }
    // The identifiers the table has, in the order they were added.
    const QList<int>& Ids() const { return m_order; }

    // Gives each action of a command the table has the look the rules give it now; other
    // actions are left as they are.
    void Apply(const QList<QAction*>& actions) const;

    // Runs the command; false when the table lacks it.
    bool Run(int commandId) const;
    // Runs the command only while its rule enables it; false when it did not run.
    bool RunIfEnabled(int commandId) const;

private:
    struct Command
    {
        Handler handler;
        CommandActivity activity = CommandActivity::User;
    };

    QHash<int, Command> m_commands;
    QList<int> m_order;
    RulesNow m_rulesNow;
    std::function<void()> m_afterRun;
};

// Adds the item commands (New Card, New Category, Cut, Copy, Paste, Delete, Edit Selected,
// the favourite toggle) under an edition's identifiers, each run by the shared handlers.
// replaced names those the edition runs its own way (the desktop's Delete and Edit Selected
// also serve its templates view); the table gets them from the edition.
void AddItemCommands(CommandTable& table, ItemCommandHandlers& handlers, const ItemCommandIds& ids,
                     const QList<int>& replaced = {});
