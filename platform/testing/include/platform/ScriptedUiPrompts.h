#pragma once

#include "platform/UiPrompts.h"

#include <deque>
#include <mutex>
#include <variant>
#include <vector>

namespace platform {

enum class PromptKind
{
    Message,
    OpenFile,
    SaveFile,
    Folder,
    Color,
};

// One prompt as it was asked. Fields a kind does not have stay empty.
struct PromptRecord
{
    PromptKind kind = PromptKind::Message;
    QString text{};
    QString caption{};
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    std::optional<PromptAnswer> defaultAnswer{};
    bool topmost = false;
    QString folder{};
    QString fileName{};
    QString filter{};
    QString defaultSuffix{};
    bool confirmOverwrite = false;
    QColor initialColor{};
};

// Prompts for tests: records every prompt in order and answers each from the queue the test
// scripted. A prompt with no answer left, an answer scripted for another kind of prompt, or
// a message answer that is none of the prompt's buttons ends the process with a message
// naming the prompt, so a forgotten or wrong script cannot pass unnoticed.
// Safe to use from several threads.
class ScriptedUiPrompts final : public UiPrompts
{
public:
    void answerMessage(PromptAnswer answer);
    void answerOpenFile(std::optional<QString> path); // nullopt: the dialog is cancelled
    void answerSaveFile(std::optional<QString> path);
    void answerFolder(std::optional<QString> path);
    void answerColor(std::optional<QColor> color);

    std::vector<PromptRecord> records() const;
    std::size_t unusedAnswers() const;

    PromptAnswer message(const MessagePrompt& prompt) override;
    std::optional<QString> openFile(const FilePrompt& prompt) override;
    std::optional<QString> saveFile(const FilePrompt& prompt) override;
    std::optional<QString> browseFolder(const FolderPrompt& prompt) override;
    std::optional<QColor> chooseColor(const ColorPrompt& prompt) override;

private:
    using Value = std::variant<PromptAnswer, std::optional<QString>, std::optional<QColor>>;
    struct Answer
    {
        PromptKind kind;
        Value value;
    };

    void script(PromptKind kind, Value value);
    Value take(const PromptRecord& record);

    mutable std::mutex m_mutex;
    std::deque<Answer> m_answers;
    std::vector<PromptRecord> m_records;
};

} // namespace platform
