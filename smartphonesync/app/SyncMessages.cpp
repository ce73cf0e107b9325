/*
 * Shows a warning under the application title through the current prompt provider and discards the
 * user's answer.
 */
#include "SyncMessages.h"

#include "SyncStrings.h"
#include "platform/UiPrompts.h"

void WarnUser(QWidget* owner, const QString& text)
{
    platform::MessagePrompt prompt;
    prompt.text = text;
    prompt.caption = LoadResString(SyncStringId::AppTitle);
    prompt.icon = platform::PromptIcon::Warning;
    prompt.owner = owner;
    platform::UiPrompts::current().message(prompt);
}
