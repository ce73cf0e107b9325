#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAction;

// How a command's menu item, toolbar button or soft key looks: enabled or greyed, its check
// mark (none: left as it is) and its caption (empty: left as it is).
struct CommandLook
{
    bool enabled = true;
    std::optional<bool> checked{};
    QString text{};

    bool operator==(const CommandLook&) const = default;
};

// An edition's command-update rules as they stand now: the look of a command by identifier.
using CommandRules = std::function<CommandLook(int commandId)>;

// Gives the action the look.
void ApplyCommandLook(QAction& action, const CommandLook& look);

// Gives every action whose data() holds a command identifier the look the rules give it;
// separators and actions without an identifier are left alone. The menu bar, the toolbar
// and the context menus of both editions all take their looks through here.
void ApplyCommandRules(const QList<QAction*>& actions, const CommandRules& rules);
