/*
 * Pushes a command's look (enabled state, optional check state and optional text) onto QActions,
 * each found by the command id held in its data.
 */
#include "walletui/CommandLook.h"

#include <QAction>

void ApplyCommandLook(QAction& action, const CommandLook& look)
{
    action.setEnabled(look.enabled);
    // With no check state, checkability stays as it was. An empty text keeps the action's current
    // text.
    if (look.checked.has_value()) {
        action.setCheckable(true);
        action.setChecked(*look.checked);
    }
    if (!look.text.isEmpty()) {
        action.setText(look.text);
    }
}

void ApplyCommandRules(const QList<QAction*>& actions, const CommandRules& rules)
{
    for (QAction* action : actions) {
        const int commandId = action->isSeparator() ? 0 : action->data().toInt();
        if (commandId != 0) {
            ApplyCommandLook(*action, rules(commandId));
        }
    }
}
