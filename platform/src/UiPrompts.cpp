/*
 * Implements the platform's prompts, message boxes, open, save and folder pickers and a colour
 * chooser, on Qt widgets, each run modally on the user-interface thread so that workers can ask
 * too. Each set of prompt buttons maps to a fixed list of answers, whose last entry stands for a
 * dialog closed without a choice or abandoned by its asker. When WindowPlacement supplies an owner
 * window, meaning a device's screen, Qt's own file dialogs fitted to the device and a device
 * colour dialog replace the host's native ones. Every dialog is wired to close as rejected if its
 * asker stops waiting.
 */
#include "platform/UiPrompts.h"

#include "DeviceColorDialog.h"
#include "DeviceFileDialog.h"
#include "platform/BackgroundTask.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

// The order of each list matters: it fixes the order of the message box's buttons, its front is
// the default button when none is chosen, and its back is the unanswered result. The trailing
// return covers a value outside the enum.
const std::vector<PromptAnswer>& answersOf(PromptButtons buttons)
{
    using A = PromptAnswer;
    static const std::vector<A> ok{A::Ok};
    static const std::vector<A> okCancel{A::Ok, A::Cancel};
    static const std::vector<A> yesNo{A::Yes, A::No};
    static const std::vector<A> yesNoCancel{A::Yes, A::No, A::Cancel};
    static const std::vector<A> retryCancel{A::Retry, A::Cancel};
    static const std::vector<A> abortRetryIgnore{A::Abort, A::Retry, A::Ignore};
    switch (buttons) {
    case PromptButtons::Ok:
        return ok;
    case PromptButtons::OkCancel:
        return okCancel;
    case PromptButtons::YesNo:
        return yesNo;
    case PromptButtons::YesNoCancel:
        return yesNoCancel;
    case PromptButtons::RetryCancel:
        return retryCancel;
    case PromptButtons::AbortRetryIgnore:
        return abortRetryIgnore;
    }
    return ok;
}

// Maps one to one, so showMessage can map a clicked button back to its answer by searching the
// list.
QMessageBox::StandardButton standardButton(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    case PromptAnswer::Retry:
        return QMessageBox::Retry;
    case PromptAnswer::Abort:
        return QMessageBox::Abort;
    case PromptAnswer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Stop shows as QMessageBox's Critical icon.
QMessageBox::Icon messageIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// A message box that the installed placement places once it has sized itself for its text.
class PlacedMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // Placing after the base show event lets the placement work from the size the box has taken
    // for its text.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        WindowPlacement::current().placeMessageBox(*this);
    }
};

// A prompt without an owner belongs to the device's screen, where there is one.
QWidget* ownerOr(QWidget* owner)
{
    return owner != nullptr ? owner : WindowPlacement::current().ownerWindow();
}

// The host's own dialogs cannot be placed inside a device's screen.
bool useQtDialogs()
{
    return WindowPlacement::current().ownerWindow() != nullptr;
}

QString captionOrApplicationName(const QString& caption)
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

// Closed without a button: the last button (Cancel, No, Ignore or the lone OK).
PromptAnswer unansweredOf(PromptButtons buttons)
{
    return answersOf(buttons).back();
}

// Widgets live on the user-interface thread: show runs there. A worker waits for the answer,
// the work of a task through its channel, so that cancelling the task ends the wait, closes
// the dialog and gives unanswered; another thread until the application ends.
template <typename Show, typename Answer>
Answer onUserInterfaceThread(Show show, Answer unanswered)
{
    // With no application object there is no user-interface thread to post to, so the prompt is
    // shown right here with a default-constructed AskedQuestion.
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        AskedQuestion unattended;
        return show(unattended);
    }
    std::optional<TaskChannel> channel = TaskChannel::current();
    // The current task's channel is kept only when its context is the application's thread;
    // otherwise a channel outside any task takes its place, so show always runs where widgets
    // live.
    if (!channel || channel->contextThread() != application->thread()) {
        channel = TaskChannel::outsideTask(*application);
    }
    // When the wait ends without an answer, e.g. because the task was cancelled, the caller's
    // unanswered value is returned instead.
    return channel->ask(std::move(show)).value_or(std::move(unanswered));
}

class QtUiPrompts final : public UiPrompts
{
public:
    PromptAnswer message(const MessagePrompt& prompt) override
    {
        // The lambda captures the prompt by value, so it stays valid while the work runs on the
        // other thread.
        return onUserInterfaceThread(
            [prompt](AskedQuestion& asked) { return showMessage(prompt, asked); },
            unansweredOf(prompt.buttons));
    }

    std::optional<QString> openFile(const FilePrompt& prompt) override
    {
        return onUserInterfaceThread(
            [prompt](AskedQuestion& asked) {
                return showFileDialog(prompt, QFileDialog::AcceptOpen, asked);
            },
            std::optional<QString>());
    }

    std::optional<QString> saveFile(const FilePrompt& prompt) override
    {
        return onUserInterfaceThread(
            [prompt](AskedQuestion& asked) {
                return showFileDialog(prompt, QFileDialog::AcceptSave, asked);
            },
            std::optional<QString>());
    }

    std::optional<QString> browseFolder(const FolderPrompt& prompt) override
    {
        return onUserInterfaceThread(
            [prompt](AskedQuestion& asked) -> std::optional<QString> {
                // Directory mode with ShowDirsOnly allows only folders to be picked.
                QFileDialog dialog(ownerOr(prompt.owner), prompt.caption, prompt.folder);
                dialog.setFileMode(QFileDialog::Directory);
                dialog.setOption(QFileDialog::ShowDirsOnly);
                return runFileDialog(dialog, asked);
            },
            std::optional<QString>());
    }

    std::optional<QColor> chooseColor(const ColorPrompt& prompt) override
    {
        return onUserInterfaceThread(
            [prompt](AskedQuestion& asked) -> std::optional<QColor> {
                // A device screen gets the compact device chooser; otherwise Qt's colour dialog
                // starts at white when the initial colour is invalid, and prompt.owner is passed
                // as is because ownerOr has no owner window to add here.
                if (useQtDialogs()) {
                    return chooseOnDevice(prompt, asked);
                }
                QColorDialog dialog(prompt.initial.isValid() ? prompt.initial : QColor(Qt::white),
                                    prompt.owner);
                if (!prompt.caption.isEmpty()) {
                    dialog.setWindowTitle(prompt.caption);
                }
                closeWhenAbandoned(dialog, asked);
                dialog.exec();
                const QColor color = dialog.selectedColor();
                // An invalid selected colour counts as no choice.
                if (!color.isValid()) {
                    return std::nullopt;
                }
                return color;
            },
            std::optional<QColor>());
    }

private:
    // A dialog whose asker stopped waiting goes away as if cancelled.
    static void closeWhenAbandoned(QDialog& dialog, AskedQuestion& asked)
    {
        // Rejecting makes exec return as though the user cancelled, so each caller's usual
        // no-answer path runs.
        asked.closeWhenAbandoned([&dialog] { dialog.reject(); });
    }

    // The host's chooser, made for a desktop, has no room on a device's screen.
    static std::optional<QColor> chooseOnDevice(const ColorPrompt& prompt, AskedQuestion& asked)
    {
        DeviceColorDialog dialog(prompt.initial, ownerOr(prompt.owner));
        dialog.setWindowTitle(captionOrApplicationName(prompt.caption));
        closeWhenAbandoned(dialog, asked);
        // Anything but acceptance, abandonment included, gives no colour.
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.currentColor();
    }

    static PromptAnswer showMessage(const MessagePrompt& prompt, AskedQuestion& asked)
    {
        // Starts with no buttons so that the buttons added below match the answer list exactly.
        PlacedMessageBox box(messageIcon(prompt.icon), captionOrApplicationName(prompt.caption),
                             prompt.text, QMessageBox::NoButton, ownerOr(prompt.owner));
        // The text is shown as given: a file name must never be taken for markup.
        box.setTextFormat(Qt::PlainText);
        if (prompt.topmost) {
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        }
        const std::vector<PromptAnswer>& answers = answersOf(prompt.buttons);
        for (PromptAnswer answer : answers) {
            box.addButton(standardButton(answer));
        }
        // Without a chosen default, the first listed answer, Ok, Yes, Retry or Abort, becomes the
        // default button.
        const PromptAnswer defaultAnswer = prompt.defaultAnswer.value_or(answers.front());
        box.setDefaultButton(standardButton(defaultAnswer));
        // Escape is tied to Cancel only where Cancel is among the buttons.
        if (offersAnswer(prompt.buttons, PromptAnswer::Cancel)) {
            box.setEscapeButton(QMessageBox::Cancel);
        }
        closeWhenAbandoned(box, asked);
        box.exec();
        // A button outside the answer list, or no button at all, matches nothing and falls back to
        // the unanswered answer; e.g. YesNoCancel closed without a click gives Cancel.
        const auto clicked = box.standardButton(box.clickedButton());
        const auto chosen = std::find_if(answers.begin(), answers.end(), [&](PromptAnswer a) {
            return standardButton(a) == clicked;
        });
        return chosen != answers.end() ? *chosen : unansweredOf(prompt.buttons);
    }

    static std::optional<QString> showFileDialog(const FilePrompt& prompt,
                                                 QFileDialog::AcceptMode mode, AskedQuestion& asked)
    {
        // With a file name the dialog starts on that file inside the folder; e.g. folder "docs"
        // and name "a.txt" start at "docs/a.txt".
        const QString start = prompt.fileName.isEmpty()
                                  ? prompt.folder
                                  : QDir(prompt.folder).filePath(prompt.fileName);
        QFileDialog dialog(ownerOr(prompt.owner), prompt.caption, start, prompt.filter);
        dialog.setAcceptMode(mode);
        // Opening accepts only an existing file, while saving accepts any name, and the overwrite
        // question stays unless the caller turned it off.
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        dialog.setDefaultSuffix(prompt.defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !prompt.confirmOverwrite);
        return runFileDialog(dialog, asked);
    }

    // The first file or folder chosen; none when cancelled. On a device's screen Qt's own
    // dialog, arranged for its width.
    static std::optional<QString> runFileDialog(QFileDialog& dialog, AskedQuestion& asked)
    {
        // Native dialogs are off exactly when there is an owner window, because the host's dialog
        // cannot sit on a device's screen.
        dialog.setOption(QFileDialog::DontUseNativeDialog, useQtDialogs());
        if (useQtDialogs()) {
            FitFileDialogToDevice(dialog);
        }
        closeWhenAbandoned(dialog, asked);
        // Cancel, abandonment and an empty selection all give none.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().constFirst();
    }
};

} // namespace

// Tells whether the answer is in the button set's list; showMessage uses it to decide on an escape
// button.
bool offersAnswer(PromptButtons buttons, PromptAnswer answer)
{
    const std::vector<PromptAnswer>& answers = answersOf(buttons);
    return std::find(answers.begin(), answers.end(), answer) != answers.end();
}

// One Qt-backed instance for the process, built on first use.
UiPrompts& UiPrompts::defaultInstance()
{
    static QtUiPrompts qtPrompts;
    return qtPrompts;
}

} // namespace platform
