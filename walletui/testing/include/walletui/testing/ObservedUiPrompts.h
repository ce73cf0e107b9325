#pragma once

// Prompts answered by another prompts object (usually the test's script), with a look at the
// program each time a message comes, before it is answered: what the program had done by
// then, or what another program does while the message shows.

#include "platform/UiPrompts.h"

#include <functional>

class ObservedUiPrompts final : public platform::UiPrompts
{
public:
    using Observer = std::function<void(const platform::MessagePrompt&)>;

    ObservedUiPrompts(platform::UiPrompts& answers, Observer beforeMessage)
        : m_answers(answers), m_beforeMessage(std::move(beforeMessage))
    {
    }

    platform::PromptAnswer message(const platform::MessagePrompt& prompt) override
    {
        m_beforeMessage(prompt);
        return m_answers.message(prompt);
    }
    std::optional<QString> openFile(const platform::FilePrompt& prompt) override
    {
        return m_answers.openFile(prompt);
    }
    std::optional<QString> saveFile(const platform::FilePrompt& prompt) override
    {
        return m_answers.saveFile(prompt);
    }
    std::optional<QString> browseFolder(const platform::FolderPrompt& prompt) override
    {
        return m_answers.browseFolder(prompt);
    }
    std::optional<QColor> chooseColor(const platform::ColorPrompt& prompt) override
    {
        return m_answers.chooseColor(prompt);
    }

private:
    platform::UiPrompts& m_answers;
    Observer m_beforeMessage;
};
