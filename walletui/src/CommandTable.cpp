/*
 * Maps command ids to handlers in the order they were first added. It decides which of a set of
 * QActions it owns, and gives those actions their look from rules fetched at that moment. When a
 * command runs, the idle countdown restarts for user commands, and the after-run callback follows
 * unless the command belongs to the application.
 */
#include "walletui/CommandTable.h"

#include "walletui/IdleTimer.h"
#include "walletui/ItemCommandRules.h"
#include "walletui/WalletCommands.h"

#include <QAction>
#include <utility>

CommandTable::CommandTable(RulesNow rulesNow, std::function<void()> afterRun)
    : m_rulesNow(std::move(rulesNow)), m_afterRun(std::move(afterRun))
{
}

void CommandTable::Add(int commandId, Handler handler, CommandActivity activity)
{
    // Adding an id again replaces its handler but keeps its first place in m_order.
    if (!m_commands.contains(commandId)) {
        m_order.append(commandId);
    }
    m_commands.insert(commandId, Command{std::move(handler), activity});
}

void CommandTable::Apply(const QList<QAction*>& actions) const
{
    QList<QAction*> own;
    for (QAction* action : actions) {
        if (!action->isSeparator() && Has(action->data().toInt())) {
            own.append(action);
        }
    }
    if (!own.isEmpty()) {
        // Rules are fetched once for all the owned actions, and not at all when none are owned.
        ApplyCommandRules(own, m_rulesNow());
    }
}

bool CommandTable::Run(int commandId) const
{
    const auto found = m_commands.constFind(commandId);
    if (found == m_commands.constEnd()) {
        return false;
    }
    // The handler may end the window; what it needs is copied first.
    const Command command = *found;
    const std::function<void()> afterRun = m_afterRun;
    // Only commands marked User restart the idle countdown.
    if (command.activity == CommandActivity::User) {
        RestartIdleCountdown();
    }
    command.handler(commandId);
    // Application commands skip the after-run callback. So does a table built without one.
    if (command.activity != CommandActivity::Application && afterRun) {
        afterRun();
    }
    return true;
}

bool CommandTable::RunIfEnabled(int commandId) const
{
    // Rules are asked only for a known id. A disabled command returns false and does not run.
    return Has(commandId) && m_rulesNow()(commandId).enabled && Run(commandId);
}

void AddItemCommands(CommandTable& table, ItemCommandHandlers& handlers, const ItemCommandIds& ids,
                     const QList<int>& replaced)
{
    const auto add = [&](int commandId, void (ItemCommandHandlers::*handler)()) {
        if (!replaced.contains(commandId)) {
            // The handlers object is captured by reference, so it must outlive this table's
            // entries. An id listed in replaced is left for the caller to add.
            table.Add(commandId, [&handlers, handler](int) { (handlers.*handler)(); });
        }
    };
    add(ids.newCard, &ItemCommandHandlers::NewCard);
    add(ids.newCategory, &ItemCommandHandlers::NewCategory);
    add(ids.cut, &ItemCommandHandlers::Cut);
    add(ids.copy, &ItemCommandHandlers::Copy);
    add(ids.paste, &ItemCommandHandlers::Paste);
    add(ids.deleteItem, &ItemCommandHandlers::Delete);
    add(ids.editSelected, &ItemCommandHandlers::EditSelected);
    add(ids.favorite, &ItemCommandHandlers::ToggleFavorite);
}
