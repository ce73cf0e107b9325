// The user of the synchronization wizard's end-to-end test, inside a real vessik process:
// loaded with LD_PRELOAD when VESSIK_SYNC_AGENT_REPORT is set, it logs in with
// VESSIK_AGENT_PASSWORD, runs File > Wallet Synchronization Wizard, moves the wallet into a
// new subfolder named VESSIK_AGENT_SUBFOLDER, logs in to the moved wallet and exits. Without a
// subfolder it cancels the wizard instead, then selects a category, paints the frame's trees
// and lists and asks for a new card, as a user clicking on after the wizard does. Each dialog it
// met and the window titles it saw go to the report.

#include "DlgFolder.h"
#include "WizardPages.h"
#include "testsupport/ProgramAgent.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/PasswordDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWizard>

namespace {

// Welcome, action and device pages come before the folder page.
constexpr int kPagesBeforeTheFolder = 3;

class SyncAgent : public ProgramAgent
{
public:
    SyncAgent(const QString& reportPath, QString password, QString subfolder)
        : ProgramAgent(reportPath), m_password(std::move(password)),
          m_subfolder(std::move(subfolder))
    {
    }

private:
    void Answer(QDialog& dialog) override
    {
        if (dialog.metaObject()->className() == QByteArrayView("CDlgPassword1")) {
            ++m_logins;
            FindControl<QLineEdit>(dialog, PasswordDialogControl::Password)->setText(m_password);
            FindControl<QAbstractButton>(dialog, IDOK)->click();
        } else if (auto* wizard = qobject_cast<QWizard*>(&dialog)) {
            if (m_subfolder.isEmpty()) {
                // Drawn as the user sees it: its fonts go into Qt's caches.
                wizard->grab();
                wizard->button(QWizard::CancelButton)->click();
            } else {
                MoveIntoANewSubfolder(*wizard);
            }
        } else if (dialog.metaObject()->className() == QByteArrayView("CDlgFolder")) {
            FindControl<QLineEdit>(dialog, DlgFolderControl::Name)->setText(m_subfolder);
            FindControl<QAbstractButton>(dialog, IDOK)->click();
        } else {
            // Drawn before it goes, as the user sees it.
            dialog.grab();
            Report(QStringLiteral("closed"), QString::fromLatin1(dialog.metaObject()->className()));
            dialog.reject();
        }
    }

    void MoveIntoANewSubfolder(QWizard& wizard)
    {
        for (int page = 0; page < kPagesBeforeTheFolder; ++page) {
            wizard.button(QWizard::NextButton)->click();
        }
        // The name dialog is answered from its own modal loop.
        FindControl<QAbstractButton>(*wizard.currentPage(), DlgCEFolderControl::NewSubfolder)
            ->click();
        Report(QStringLiteral("subfolder"),
               FindControl<QComboBox>(*wizard.currentPage(), DlgCEFolderControl::Subfolders)
                   ->currentText());
        wizard.button(QWizard::NextButton)->click();
        wizard.button(QWizard::FinishButton)->click();
    }

    void Poll() override
    {
        QMainWindow* frame = FrameWithAWallet();
        // The wizard and the login of the moved wallet show over the frame.
        if (frame == nullptr || QApplication::activeModalWidget() != nullptr) {
            return;
        }
        if (!m_wizardRun) {
            m_wizardRun = true;
            Report(QStringLiteral("title"), frame->windowTitle());
            // Runs from the event loop: the wizard is modal and the poll must go on after it.
            QTimer::singleShot(0, frame, [frame] { ClickSynchronizationWizard(*frame); });
            return;
        }
        if (m_subfolder.isEmpty()) {
            if (!m_cardAsked) {
                m_cardAsked = true;
                Report(QStringLiteral("views painted"), QString::number(PaintViews(*frame)));
                Report(QStringLiteral("title after cancel"), frame->windowTitle());
                // Runs from the event loop: the card dialog is modal.
                QTimer::singleShot(0, frame, [frame] { Trigger(*frame, CommandId::NewCard); });
                return;
            }
            StopPolling();
            Trigger(*frame, CommandId::Exit);
            return;
        }
        if (m_logins < 2) {
            return;
        }
        StopPolling();
        Report(QStringLiteral("moved title"), frame->windowTitle());
        Trigger(*frame, CommandId::Exit);
    }

    // Selects the last top row of each view, or its first child (a category under the tree's
    // root), so that the list shows a category; then paints every view of the frame. The
    // number of views painted.
    static int PaintViews(QMainWindow& frame)
    {
        const QList<QAbstractItemView*> views = frame.findChildren<QAbstractItemView*>();
        for (QAbstractItemView* view : views) {
            QAbstractItemModel* model = view->model();
            if (model == nullptr || model->rowCount() == 0) {
                continue;
            }
            const QModelIndex top = model->index(model->rowCount() - 1, 0);
            view->setCurrentIndex(model->hasChildren(top) ? model->index(0, 0, top) : top);
            QApplication::processEvents();
        }
        int painted = 0;
        for (QAbstractItemView* view : views) {
            if (view->isVisible() && !view->viewport()->grab().isNull()) {
                ++painted;
            }
        }
        // And the whole window, with the panes' bold captions.
        frame.grab();
        return painted;
    }

    // Opens the File menu and chooses the wizard, as the user does.
    static void ClickSynchronizationWizard(QMainWindow& frame)
    {
        QMenu* fileMenu = frame.menuBar()->actions().constFirst()->menu();
        emit fileMenu->aboutToShow();
        for (QAction* action : fileMenu->actions()) {
            if (action->data().toInt() == CommandId::SynchronizeWallet && action->isEnabled()) {
                action->trigger();
                return;
            }
        }
    }

    QString m_password;
    QString m_subfolder;
    bool m_wizardRun = false;
    bool m_cardAsked = false;
    int m_logins = 0;
};

void StartAgent()
{
    const QString report = qEnvironmentVariable("VESSIK_SYNC_AGENT_REPORT");
    if (report.isEmpty()) {
        return;
    }
    new SyncAgent(report, qEnvironmentVariable("VESSIK_AGENT_PASSWORD"),
                  qEnvironmentVariable("VESSIK_AGENT_SUBFOLDER"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAgent)
