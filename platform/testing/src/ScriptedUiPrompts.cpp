/*
 * Builds a PromptRecord for each prompt. take() then logs that record and pops the next scripted
 * answer, all under one mutex, and ends the process through qFatal when the queue is empty or the
 * answer's kind does not match. Each kind stores one Value alternative: PromptAnswer for messages,
 * an optional path for the file and folder kinds, and an optional colour for colours. That way the
 * std::get in each prompt method finds what its answer method queued. Message prompts also check
 * the answer against the offered buttons once take() returns.
 */
#include "platform/ScriptedUiPrompts.h"

#include <QtGlobal>

namespace platform {
namespace {

// Names used in failure messages; the fallback return covers values outside the enumerators.
const char* kindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Message:
        return "message box";
    case PromptKind::OpenFile:
        return "open-file dialog";
    case PromptKind::SaveFile:
        return "save-file dialog";
    case PromptKind::Folder:
        return "folder browser";
    case PromptKind::Color:
        return "colour dialog";
    }
    return "prompt";
}

// Example: text "Save?" with caption "Edit" reads as: message box "Save?" (caption "Edit"). File,
// folder and colour prompts leave the text empty.
QString describe(const PromptRecord& record)
{
    return QStringLiteral("%1 \"%2\" (caption \"%3\")")
        .arg(QLatin1StringView(kindName(record.kind)), record.text, record.caption);
}

// Open-file and save-file prompts share this record, and only the kind argument tells them apart
// when answers are matched.
PromptRecord fileRecord(PromptKind kind, const FilePrompt& prompt)
{
    return {.kind = kind,
            .caption = prompt.caption,
            .folder = prompt.folder,
            .fileName = prompt.fileName,
            .filter = prompt.filter,
            .defaultSuffix = prompt.defaultSuffix,
            .confirmOverwrite = prompt.confirmOverwrite};
}

} // namespace

void ScriptedUiPrompts::script(PromptKind kind, Value value)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back({kind, std::move(value)});
}

void ScriptedUiPrompts::answerMessage(PromptAnswer answer)
{
    script(PromptKind::Message, answer);
}

void ScriptedUiPrompts::answerOpenFile(std::optional<QString> path)
{
    script(PromptKind::OpenFile, std::move(path));
}

void ScriptedUiPrompts::answerSaveFile(std::optional<QString> path)
{
    script(PromptKind::SaveFile, std::move(path));
}

void ScriptedUiPrompts::answerFolder(std::optional<QString> path)
{
    script(PromptKind::Folder, std::move(path));
}

void ScriptedUiPrompts::answerColor(std::optional<QColor> color)
{
    script(PromptKind::Color, std::move(color));
}

std::vector<PromptRecord> ScriptedUiPrompts::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::size_t ScriptedUiPrompts::unusedAnswers() const
{
    std::lock_guard lock(m_mutex);
    return m_answers.size();
}

ScriptedUiPrompts::Value ScriptedUiPrompts::take(const PromptRecord& record)
{
    std::lock_guard lock(m_mutex);
    // The record is logged before any answer is checked, so records() lists every prompt in the
    // order it was asked.
    m_records.push_back(record);
    if (m_answers.empty()) {
        qFatal("ScriptedUiPrompts: no answer scripted for the %s", qPrintable(describe(record)));
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    // Kinds must match exactly. An answer from answerOpenFile() given to a save-file prompt fails
    // here, even though both hold an optional path.
    if (answer.kind != record.kind) {
        qFatal("ScriptedUiPrompts: the %s was asked, but the next scripted answer is for the %s",
               qPrintable(describe(record)), kindName(answer.kind));
    }
    return std::move(answer.value);
}

PromptAnswer ScriptedUiPrompts::message(const MessagePrompt& prompt)
{
    const PromptRecord record{.kind = PromptKind::Message,
                              .text = prompt.text,
                              .caption = prompt.caption,
                              .icon = prompt.icon,
                              .buttons = prompt.buttons,
                              .defaultAnswer = prompt.defaultAnswer,
                              .topmost = prompt.topmost};
    // take() has already matched the kind, so this std::get finds a PromptAnswer.
    const auto answer = std::get<PromptAnswer>(take(record));
    // An answer that is not among prompt.buttons ends the process, with a message naming the
    // prompt and the answer's numeric value.
    if (!offersAnswer(prompt.buttons, answer)) {
        qFatal("ScriptedUiPrompts: the %s has no button for the scripted answer %d",
               qPrintable(describe(record)), static_cast<int>(answer));
    }
    return answer;
}

std::optional<QString> ScriptedUiPrompts::openFile(const FilePrompt& prompt)
{
    return std::get<std::optional<QString>>(take(fileRecord(PromptKind::OpenFile, prompt)));
}

std::optional<QString> ScriptedUiPrompts::saveFile(const FilePrompt& prompt)
{
    return std::get<std::optional<QString>>(take(fileRecord(PromptKind::SaveFile, prompt)));
}

std::optional<QString> ScriptedUiPrompts::browseFolder(const FolderPrompt& prompt)
{
    // Folder prompts record only the caption and folder; every other field keeps its default.
    return std::get<std::optional<QString>>(
        take({.kind = PromptKind::Folder, .caption = prompt.caption, .folder = prompt.folder}));
}

std::optional<QColor> ScriptedUiPrompts::chooseColor(const ColorPrompt& prompt)
{
    // Colour prompts record only the caption and the initial colour.
    return std::get<std::optional<QColor>>(take(
        {.kind = PromptKind::Color, .caption = prompt.caption, .initialColor = prompt.initial}));
}

} // namespace platform
