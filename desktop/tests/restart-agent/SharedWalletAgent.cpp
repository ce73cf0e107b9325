// The user of the shared-wallet program tests, inside a real vessik or vessik-pocket process
// (LD_PRELOAD), by VESSIK_AGENT:
// - password-changed: once the wallet shows, another program (VESSIK_AGENT_OTHER_PROGRAM)
//   changes its password to VESSIK_AGENT_NEW_PASSWORD and encrypts it again; then the agent
//   clicks the item named VESSIK_AGENT_CLICK, answers the message that follows and logs in
//   with the new password; it reports what the program shows then, and exits;
// - password-changed-cancel: the same, but it cancels the login;
// - busy: once the wallet shows, another program holds it (BEGIN EXCLUSIVE); the agent clicks
//   the item, and at the in-use message lets the other program go and chooses Retry.
// Whatever the program shows after the click is reported as "shown" (every item of its
// lists and trees, and the open card's name); with VESSIK_AGENT_PICTURES set, pictures of the
// main window and of each dialog go into that folder.

#include "platform/ControlName.h"
#include "testsupport/ProgramAgent.h"
#include "walletui/ControlIds.h"
#include "walletui/PasswordDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The card inspector's name row, the first of its edits.
constexpr int kNameEdit = 4000;
// How often, and at most how many times, the agent looks for what a dialog is to show.
constexpr int kSheetPollMs = 50;
constexpr int kSharedWalletMostPolls = 400;

enum class SharedWalletMode
{
    PasswordChanged,
    PasswordChangedCancel,
    Busy,
};

// Clicks an item of a view as the mouse does, press and release, on the start of its label,
// where a tree takes a click as one on the item.
void ClickAt(QAbstractItemView& view, const QRect& itemRect)
{
    QWidget* viewport = view.viewport();
    const QPoint point(itemRect.left() + itemRect.height() / 2, itemRect.center().y());
    const QPoint global = viewport->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

bool IsClass(const QObject& object, const char* name)
{
    return QLatin1String(object.metaObject()->className()) == QLatin1String(name);
}

// Every item text of the visible lists and trees of the window, in order.
QStringList ShownItems(const QWidget& window)
{
    QStringList shown;
    for (QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
        if (!tree->isVisible() || !IsClass(*tree, "CCustomTreeCtrl")) {
            continue;
        }
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            shown << (*it)->text(0);
        }
    }
    for (QListWidget* list : window.findChildren<QListWidget*>()) {
        if (!list->isVisible() || !IsClass(*list, "CCustomListCtrl")) {
            continue;
        }
        for (int row = 0; row < list->count(); ++row) {
            shown << list->item(row)->text();
        }
    }
    shown.sort();
    return shown;
}

class SharedWalletAgent : public ProgramAgent
{
public:
    SharedWalletAgent(SharedWalletMode mode, const QString& reportPath)
        : ProgramAgent(reportPath), m_mode(mode),
          m_password(qEnvironmentVariable("VESSIK_AGENT_PASSWORD")),
          m_newPassword(qEnvironmentVariable("VESSIK_AGENT_NEW_PASSWORD")),
          m_click(qEnvironmentVariable("VESSIK_AGENT_CLICK")),
          m_otherProgram(qEnvironmentVariable("VESSIK_AGENT_OTHER_PROGRAM")),
          m_pictures(qEnvironmentVariable("VESSIK_AGENT_PICTURES"))
    {
    }

private:
    enum class Step
    {
        Starting,
        Clicked,
        Done,
    };

    void Answer(QDialog& dialog) override
    {
        Picture(dialog, QString::fromLatin1(dialog.metaObject()->className()));
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            AnswerMessage(*box);
        } else if (IsClass(dialog, "CDlgPassword1")) {
            AnswerPassword(dialog);
        } else if (IsClass(dialog, "CDlgCard")) {
            ReadCardSheet(dialog);
        } else {
            dialog.reject();
        }
    }

    // The Pocket PC's card sheet: once its details page shows the card, its name row holds the
    // card's name; the sheet is then closed.
    void ReadCardSheet(QDialog& dialog)
    {
        auto* watch = new QTimer(&dialog);
        connect(watch, &QTimer::timeout, &dialog, [this, &dialog, watch, tries = 0]() mutable {
            for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
                if (edit->objectName() == platform::ControlName(kNameEdit)) {
                    Report(QStringLiteral("card"), edit->text());
                    watch->stop();
                    dialog.reject();
                    return;
                }
            }
            if (++tries == kSharedWalletMostPolls) {
                watch->stop();
                dialog.reject();
            }
        });
        watch->start(kSheetPollMs);
    }

    void AnswerMessage(QMessageBox& box)
    {
        ++m_messages;
        Report(QStringLiteral("messages"), QString::number(m_messages));
        Report(QStringLiteral("message"), box.text());
        if (QAbstractButton* retry = box.button(QMessageBox::Retry)) {
            Report(QStringLiteral("retry-offered"), QStringLiteral("1"));
            ReleaseOtherProgram();
            retry->click();
            return;
        }
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        (ok != nullptr ? ok : box.buttons().value(0))->click();
    }

    void AnswerPassword(QDialog& dialog)
    {
        const bool again = m_step == Step::Clicked;
        if (again && m_mode == SharedWalletMode::PasswordChangedCancel) {
            ClickCommand(dialog, IDCANCEL);
            return;
        }
        auto* edit = FindControl<QLineEdit>(dialog, PasswordDialogControl::Password);
        edit->setText(again ? m_newPassword : m_password);
        ClickCommand(dialog, IDOK);
    }

    // A dialog's OK or Cancel: its button, or the Pocket PC's soft key.
    static void ClickCommand(QDialog& dialog, int command)
    {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->objectName() == platform::ControlName(command)) {
                button->click();
                return;
            }
        }
        for (QAction* action : dialog.findChildren<QAction*>()) {
            if (action->data().toInt() == command) {
                action->trigger();
                return;
            }
        }
        command == IDOK ? dialog.accept() : dialog.reject();
    }

    void Poll() override
    {
        QMainWindow* frame = VisibleMainWindow();
        if (frame == nullptr || QApplication::activeModalWidget() != nullptr) {
            return;
        }
        switch (m_step) {
        case Step::Starting:
            if (frame->windowTitle().contains(QLatin1String(".vk2")) ||
                !ShownItems(*frame).isEmpty()) {
                m_step = Step::Clicked;
                Report(QStringLiteral("before"), ShownItems(*frame).join(QLatin1Char('|')));
                Picture(*frame, QStringLiteral("before"));
                // From an event of its own: the click runs the program's action, which asks.
                QTimer::singleShot(0, frame, [this, frame] { ActOnWallet(*frame); });
            }
            break;
        case Step::Clicked:
            if (m_acted) {
                m_step = Step::Done;
                StopPolling();
                // Once the views showed the wallet afresh.
                QTimer::singleShot(0, frame, [this, frame] { ReportAndExit(*frame); });
            }
            break;
        case Step::Done:
            break;
        }
    }

    void ActOnWallet(QMainWindow& frame)
    {
        if (!StartOtherProgram()) {
            Report(QStringLiteral("other-program"), QStringLiteral("failed"));
            QApplication::exit(0);
            return;
        }
        ClickItem(frame);
        m_acted = true;
    }

    void ReportAndExit(QMainWindow& frame)
    {
        Report(QStringLiteral("shown"), ShownItems(frame).join(QLatin1Char('|')));
        Report(QStringLiteral("title"), frame.windowTitle());
        Picture(frame, QStringLiteral("after"));
        ReleaseOtherProgram();
        frame.close();
    }

    // Another program takes the wallet: it changes the password, or holds the wallet until
    // let go. Returns once it did, as it says on its output.
    bool StartOtherProgram()
    {
        const QString wallet = qEnvironmentVariable("VESSIK_AGENT_WALLET");
        if (m_mode == SharedWalletMode::Busy) {
            m_other.start(m_otherProgram, {QStringLiteral("hold-lock"), wallet});
            return m_other.waitForStarted() && m_other.waitForReadyRead(60000) &&
                   m_other.readLine().startsWith("locked");
        }
        QProcess change;
        change.start(m_otherProgram,
                     {QStringLiteral("change-password"), wallet, m_password, m_newPassword});
        return change.waitForFinished(60000) && change.exitCode() == 0;
    }

    void ReleaseOtherProgram()
    {
        if (m_other.state() == QProcess::NotRunning) {
            return;
        }
        m_other.write("go\n");
        m_other.closeWriteChannel();
        m_other.waitForFinished(60000);
        Report(QStringLiteral("other-program"), QString::fromUtf8(m_other.readAll()).trimmed());
    }

    // Clicks the first visible item named as asked, in a list or tree of the window.
    void ClickItem(QMainWindow& frame)
    {
        for (QAbstractItemView* view : frame.findChildren<QAbstractItemView*>()) {
            if (!view->isVisible()) {
                continue;
            }
            if (auto* tree = qobject_cast<QTreeWidget*>(view)) {
                tree->expandAll();
                const QList<QTreeWidgetItem*> found =
                    tree->findItems(m_click, Qt::MatchExactly | Qt::MatchRecursive);
                if (!found.isEmpty()) {
                    tree->scrollToItem(found.front());
                    ClickAt(*tree, tree->visualItemRect(found.front()));
                    Report(QStringLiteral("clicked"), m_click);
                    return;
                }
            } else if (auto* list = qobject_cast<QListWidget*>(view)) {
                const QList<QListWidgetItem*> found = list->findItems(m_click, Qt::MatchExactly);
                if (!found.isEmpty()) {
                    ClickAt(*list, list->visualItemRect(found.front()));
                    Report(QStringLiteral("clicked"), m_click);
                    return;
                }
            }
        }
    }

    static QMainWindow* VisibleMainWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<QMainWindow*>(window);
            if (frame != nullptr && frame->isVisible()) {
                return frame;
            }
        }
        return nullptr;
    }

    void Picture(QWidget& window, const QString& name)
    {
        if (!m_pictures.isEmpty()) {
            window.grab().save(
                QDir(m_pictures)
                    .filePath(QStringLiteral("%1-%2.png").arg(++m_pictureCount).arg(name)));
        }
    }

    const SharedWalletMode m_mode;
    const QString m_password;
    const QString m_newPassword;
    const QString m_click;
    const QString m_otherProgram;
    const QString m_pictures;
    QProcess m_other;
    Step m_step = Step::Starting;
    bool m_acted = false;
    int m_messages = 0;
    int m_pictureCount = 0;
};

void StartSharedWalletAgent()
{
    const QByteArray name = qgetenv("VESSIK_AGENT");
    const std::pair<const char*, SharedWalletMode> modes[] = {
        {"password-changed", SharedWalletMode::PasswordChanged},
        {"password-changed-cancel", SharedWalletMode::PasswordChangedCancel},
        {"busy", SharedWalletMode::Busy},
    };
    for (const auto& [modeName, mode] : modes) {
        if (name == modeName) {
            new SharedWalletAgent(mode, qEnvironmentVariable("VESSIK_AGENT_REPORT"));
        }
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartSharedWalletAgent)
