#pragma once

#include "platform/ServiceInstance.h"

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

enum class PromptIcon
{
    None,
    Information,
    Question,
    Warning,
    Stop,
};

enum class PromptButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore,
};

enum class PromptAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry,
    Abort,
    Ignore,
};

// True when the answer is one of the buttons.
bool offersAnswer(PromptButtons buttons, PromptAnswer answer);

struct MessagePrompt
{
    QString text{};
    QString caption{}; // empty: the application's name
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    std::optional<PromptAnswer> defaultAnswer{}; // none: the first button
    bool topmost = false;
    QWidget* owner = nullptr;
};

struct FilePrompt
{
    QString caption{};
    QString folder{};   // where the dialog starts; empty: the dialog's own choice
    QString fileName{}; // the proposed file name
    QString filter{};   // "Wallet Files (*.vk2)"; several filters separated by ";;"
    QString defaultSuffix{};
    bool confirmOverwrite = true; // save dialogs: ask before replacing a file
    QWidget* owner = nullptr;
};

struct FolderPrompt
{
    QString caption{};
    QString folder{};
    QWidget* owner = nullptr;
};

struct ColorPrompt
{
    QString caption{};
    QColor initial{};
    QWidget* owner = nullptr;
};

// Every message box and standard dialog goes through the current UiPrompts, so tests can
// answer them. The default shows Qt's dialogs (on a device's screen, a colour chooser made
// for it); it may be called from any thread and runs the dialog on the user-interface
// thread. A dialog that is cancelled gives no value, and a message box closed without a
// button its last button; so does one asked by a task's work that is cancelled while it waits
// (the dialog then closes).
class UiPrompts
{
public:
    virtual ~UiPrompts() = default;

    virtual PromptAnswer message(const MessagePrompt& prompt) = 0;
    virtual std::optional<QString> openFile(const FilePrompt& prompt) = 0;
    virtual std::optional<QString> saveFile(const FilePrompt& prompt) = 0;
    virtual std::optional<QString> browseFolder(const FolderPrompt& prompt) = 0;
    virtual std::optional<QColor> chooseColor(const ColorPrompt& prompt) = 0;

    // The installed prompts (ScopedService<UiPrompts>), else Qt's dialogs.
    static UiPrompts& current() { return ServiceInstance<UiPrompts>::current(); }
    static UiPrompts& defaultInstance();
};

} // namespace platform
