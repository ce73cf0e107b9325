/*
 * Builds the main window: the command actions, a menu bar and toolbar laid out as movable bands,
 * the pair list and log panes, the tray icon, and a timer that starts sync runs. A nested Sink
 * passes the engine's reports to the log and the conflict dialog. BusyBracket surrounds each modal
 * command with the engine's busy flag. SetBusy stops the timer and greys the commands that must
 * not run during a run or command, and turns them back on afterwards. A run ends through EndRun,
 * which waits for the queued log lines to drain before FinishRun releases the busy state. Closing
 * the window hides it unless exit was chosen.
 */
#include "MainFrame.h"

#include "CommandIds.h"
#include "ControlNames.h"
#include "DeviceConnection.h"
#include "DlgConflict.h"
#include "DlgOptions.h"
#include "FrameLayoutStore.h"
#include "LogEditCtrl.h"
#include "SyncIcons.h"
#include "SyncListCtrl.h"
#include "SyncMessages.h"
#include "SyncPairWizard.h"
#include "SyncStrings.h"
#include "platform/DebugTrace.h"
#include "platform/ShellOpen.h"
#include "platform/UiPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The page that How to Use opens.
const QString HelpAddress = QStringLiteral(VESSIK_DUVESSA_HELP_URL);

QWidget* TitledPane(const QString& title, QWidget* content, QWidget* parent)
{
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Captions longer than 80 characters are cut.
    auto* caption = new QLabel(title.left(80), pane);
    caption->setObjectName(QStringLiteral("paneTitle"));
    caption->setFrameShape(QFrame::StyledPanel);
    caption->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(caption);
    layout->addWidget(content, 1);
    return pane;
}

} // namespace

// The engine's reports, shown in the window; they all come on the user-interface thread, the
// conflict question too, while the run's worker waits for the answer.
class CMainFrame::Sink final : public SyncSink
{
public:
    explicit Sink(CMainFrame& frame) : m_frame(&frame) {}

    // Single lines appear at once, while batches go through the log's queue and appear later.
    void AppendLine(const QString& text) override { m_frame->m_log->AppendLine(text); }
    void AppendLines(const QStringList& lines) override { m_frame->m_log->QueueLines(lines); }
    void ClearLog() override { m_frame->m_log->Clear(); }

    void RunFinished() override
    {
        // Still open, its run was aborted: the answer would go nowhere.
        if (m_conflict) {
            // The QPointer is null once the dialog has been destroyed, so only a dialog that is
            // still open is rejected.
            m_conflict->reject();
        }
        m_frame->EndRun();
    }

    int AskConflict(const ConflictQuestion& question) override
    {
        // The lines that lead to the question are shown with it.
        m_frame->m_log->FlushQueuedLines();
        CDlgConflict dialog(question, m_frame);
        m_conflict = &dialog;
        const bool accepted = dialog.exec() == QDialog::Accepted;
        m_conflict = nullptr;
        // A rejected dialog, including one closed by RunFinished, answers PairCancelled.
        return accepted ? dialog.Choice() : PairCancelled;
    }

private:
    CMainFrame* m_frame;
    QPointer<CDlgConflict> m_conflict;
};

// The busy state around a modal command. A command opened while a run holds the engine's
// flag still keeps the window busy until it closes, so the run's end neither brings the
// commands back nor lets the timer start another run meanwhile.
class CMainFrame::BusyBracket
{
public:
    // TryBeginBusy can fail while a run holds the engine's flag. The bracket then only counts the
    // open command, which still keeps OnSyncNow from starting a run.
    explicit BusyBracket(CMainFrame& frame) : m_frame(frame), m_began(frame.m_engine.TryBeginBusy())
    {
        ++m_frame.m_openCommands;
        m_frame.SetBusy(true);
    }
    ~BusyBracket()
    {
        --m_frame.m_openCommands;
        // The engine's flag is released only if this bracket took it.
        if (m_began) {
            m_frame.m_engine.EndBusy();
        }
        // The commands come back only if nothing else still counts as busy.
        if (!m_frame.IsBusy()) {
            m_frame.SetBusy(false);
        }
    }
    BusyBracket(const BusyBracket&) = delete;
    BusyBracket& operator=(const BusyBracket&) = delete;

private:
    CMainFrame& m_frame;
    bool m_began;
};

CMainFrame::CMainFrame(CSyncOptions& options, TrayPresence tray, QWidget* parent)
    : QMainWindow(parent), m_options(options), m_sink(std::make_unique<Sink>(*this)),
      m_engine(*m_sink)
{
    setWindowTitle(LoadResString(SyncStringId::AppTitle));
    setWindowIcon(LoadSyncIcon(IconId::Program));
    // Nothing else exists yet that could hold the busy state.
    (void)m_engine.TryBeginBusy();
    m_timer = new QTimer(this);
    m_timer->setObjectName(TimerObjectName(SyncTimerId));
    connect(m_timer, &QTimer::timeout, this, &CMainFrame::OnTimer);
    CreateMenusAndBars();
    SetBusy(true);
    statusBar()->showMessage(LoadResString(SyncStringId::Ready));
    CreatePanes();
    CreateTray(tray);
    // The bars' saved layout is applied only after all the bands exist.
    CFrameLayoutStore(QString::fromLatin1(LayoutKeyPath)).RestoreReBar(*this, m_bands);
    // This size is a default; ShowAtStartup later applies any stored placement over it.
    resize(720, 480);
    m_engine.EndBusy();
    // Turning busy off here also starts the sync timer with the period from the options.
    SetBusy(false);
}

CMainFrame::~CMainFrame()
{
    // Any running sync is aborted and awaited so the worker no longer reports into the window
    // while it is destroyed.
    m_engine.AbortAndWait();
}

QAction* CMainFrame::AddCommand(int id, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    SetControlObjectName(*action, id);
    // The resource text is used only if it splits at a newline into exactly two parts, a status
    // tip and a tooltip.
    const QStringList prompt = LoadResString(unsigned(id)).split(u'\n');
    if (prompt.size() == 2) {
        action->setStatusTip(prompt.at(0));
        action->setToolTip(prompt.at(1));
    }
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Adding the action to the window makes its shortcut work even when the action is not shown in
    // a menu or bar.
    addAction(action);
    // m_commands is how SetBusy and Command find actions by ID.
    m_commands.insert(id, action);
    return action;
}

void CMainFrame::CreateMenusAndBars()
{
    QAction* newPair = AddCommand(CommandId::NewSyncPair, LoadSyncText(SyncText::MenuNewSyncPair),
                                  QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* deletePair =
        AddCommand(CommandId::DeleteSyncPair, LoadSyncText(SyncText::MenuDeleteSyncPair),
                   QKeySequence::Delete);
    QAction* syncNow = AddCommand(CommandId::SyncNow, LoadSyncText(SyncText::MenuSyncNow));
    QAction* options = AddCommand(CommandId::Options, LoadSyncText(SyncText::MenuOptions));
    QAction* exit = AddCommand(CommandId::Exit, LoadSyncText(SyncText::MenuExit));
    QAction* howTo = AddCommand(CommandId::HowToUse, LoadSyncText(SyncText::MenuHowToUse));
    QAction* about = AddCommand(CommandId::About, LoadSyncText(SyncText::MenuAbout));
    newPair->setIcon(LoadSyncIcon(IconId::NewSyncPair));
    deletePair->setIcon(LoadSyncIcon(IconId::DeleteSyncPair));
    syncNow->setIcon(LoadSyncIcon(IconId::SyncNow));
    connect(newPair, &QAction::triggered, this, &CMainFrame::OnNewSyncPair);
    connect(deletePair, &QAction::triggered, this, &CMainFrame::OnDeleteSyncPair);
    connect(syncNow, &QAction::triggered, this, &CMainFrame::OnSyncNow);
    connect(options, &QAction::triggered, this, &CMainFrame::OnOptions);
    connect(exit, &QAction::triggered, this, &CMainFrame::OnFileExit);
    connect(howTo, &QAction::triggered, this, &CMainFrame::OnHowToUse);
    connect(about, &QAction::triggered, this, &CMainFrame::OnAppAbout);

    // The menu is a bar of its own, so it takes part in the bar layout like the toolbar.
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(LoadSyncText(SyncText::MenuFile));
    file->addActions({newPair, deletePair});
    file->addSeparator();
    file->addActions({syncNow, options});
    file->addSeparator();
    file->addAction(exit);
    QMenu* help = menus->addMenu(LoadSyncText(SyncText::MenuHelp));
    help->addAction(howTo);
    help->addSeparator();
    help->addAction(about);

    auto* commandBar = new QToolBar(LoadSyncText(SyncText::CommandBarTitle), this);
    commandBar->addWidget(menus);
    auto* toolbar = new QToolBar(LoadSyncText(SyncText::ToolbarTitle), this);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->addActions({newPair, deletePair});
    toolbar->addSeparator();
    toolbar->addAction(syncNow);
    // The command bar gets 60160 and the toolbar 60161; RestoreReBar and SaveReBar identify the
    // bands by these IDs.
    int bandId = CFrameLayoutStore::FirstBandId;
    for (QToolBar* band : {commandBar, toolbar}) {
        band->setObjectName(QStringLiteral("band%1").arg(bandId));
        band->setProperty("bandId", bandId++);
        m_bands.append(band);
    }
    addToolBar(Qt::TopToolBarArea, commandBar);
    // The break puts the toolbar on its own row below the menu bar by default.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, toolbar);
}

void CMainFrame::CreatePanes()
{
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_pairList = new CSyncListCtrl(splitter);
    m_pairList->setObjectName(QStringLiteral("pairList"));
    m_log = new CLogEditCtrl(splitter);
    m_log->setObjectName(QStringLiteral("syncLog"));
    splitter->addWidget(
        TitledPane(LoadResString(SyncStringId::PairsPaneTitle), m_pairList, splitter));
    splitter->addWidget(TitledPane(LoadResString(SyncStringId::LogPaneTitle), m_log, splitter));
    // Equal stretch values give the two panes equal shares of the height.
    splitter->setSizes({1, 1});
    setCentralWidget(splitter);
    // The list is set up after it has been placed in its pane.
    m_pairList->Init();
}

void CMainFrame::CreateTray(TrayPresence tray)
{
    const bool available =
        tray == TrayPresence::Available ||
        (tray == TrayPresence::Detect && QSystemTrayIcon::isSystemTrayAvailable());
    // The tray menu and Open command are created even without a tray, so the command always
    // exists.
    m_trayMenu = new QMenu(this);
    QAction* open = AddCommand(CommandId::Open, LoadSyncText(SyncText::TrayOpen));
    connect(open, &QAction::triggered, this, &CMainFrame::OnRestore);
    m_trayMenu->addAction(open);
    m_trayMenu->addAction(Command(CommandId::SyncNow));
    m_trayMenu->addSeparator();
    // Exit from the tray is never greyed; it is ignored while busy.
    QAction* exit = new QAction(Command(CommandId::Exit)->text(), m_trayMenu);
    exit->setData(int(CommandId::Exit));
    connect(exit, &QAction::triggered, this, &CMainFrame::OnFileExit);
    m_trayMenu->addAction(exit);
    m_trayMenu->setDefaultAction(open);
    if (!available) {
        return;
    }
    m_tray = new QSystemTrayIcon(LoadSyncIcon(IconId::Program), this);
    m_tray->setToolTip(LoadResString(SyncStringId::AppTitle));
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick) {
                    // A double-click on the icon triggers the default action, Open.
                    m_trayMenu->defaultAction()->trigger();
                }
            });
    m_tray->show();
}

void CMainFrame::SetBusy(bool on)
{
    if (on) {
        m_timer->stop();
    } else {
        m_timer->start(m_options.TimerPeriod());
    }
    for (const int id :
         {CommandId::NewSyncPair, CommandId::DeleteSyncPair, CommandId::SyncNow, CommandId::Exit}) {
        // Options, About, How to Use and Open stay enabled; only these four are greyed while busy.
        m_commands.value(id)->setEnabled(!on);
    }
}

void CMainFrame::EndRun()
{
    if (!m_log->HasQueuedLines()) {
        FinishRun();
        return;
    }
    // The lines left of a long run are laid out in slices too, so that the end of the run
    // does not hold up the window; the run counts as going on until the last one.
    m_endingRun = true;
    // The single-shot connection ends the run only once, at the next queueDrained.
    connect(m_log, &CLogEditCtrl::queueDrained, this, &CMainFrame::FinishRun,
            Qt::SingleShotConnection);
    m_log->DrainQueuedLines();
}

void CMainFrame::FinishRun()
{
    m_endingRun = false;
    // A command opened during the run keeps the window busy, and its bracket releases it later.
    if (!IsBusy()) {
        SetBusy(false);
    }
    emit runFinished();
}

void CMainFrame::OnTimer()
{
    OnSyncNow();
}

void CMainFrame::OnSyncNow()
{
    // Timer ticks and the menu both come here; nothing starts while quitting, while a modal
    // command is open, while a finished run's lines are still draining, or if the engine refuses.
    if (m_quitting || m_openCommands > 0 || m_endingRun || !m_engine.StartRun()) {
        return;
    }
    SetBusy(true);
}

void CMainFrame::OnNewSyncPair()
{
    BusyBracket busy(*this);
    CDeviceConnection connection;
    platform::MessagePrompt prompt;
    prompt.icon = platform::PromptIcon::Information;
    prompt.owner = this;
    // Each failed check tells the user why and leaves without creating anything.
    if (!connection.Connect(nullptr)) {
        prompt.text = LoadResString(SyncStringId::ConnectDevice);
        platform::UiPrompts::current().message(prompt);
        return;
    }
    if (!connection.IsSmartphone()) {
        prompt.text = LoadResString(SyncStringId::NotASmartphone);
        platform::UiPrompts::current().message(prompt);
        return;
    }
    CSyncPair pair;
    // A cancelled wizard returns 0 and ends the command quietly.
    if (RunWizard(pair, this) == 0) {
        return;
    }
    pair.SetDeviceID(connection.DeviceIdText());
    if (m_pairList->Pairs().IsAlreadyPaired(pair)) {
        WarnUser(this, LoadResString(SyncStringId::AlreadyPaired));
        return;
    }
    // The key is created only after the duplicate check has passed.
    pair.CreateKey();
    pair.SetDeviceDesc(connection.OemInfo());
    if (pair.Save() == 0) {
        WarnUser(this, LoadResString(SyncStringId::PairSaveFailed));
        return;
    }
    // The list is refreshed only after the pair has been saved.
    m_pairList->Refresh();
}

void CMainFrame::OnDeleteSyncPair()
{
    BusyBracket busy(*this);
    // A refused delete was shown to the user by the list; nothing else changes here.
    (void)m_pairList->DeleteSelected();
}

void CMainFrame::OnOptions()
{
    BusyBracket busy(*this);
    // A failure to store them was shown to the user; they apply to this run either way.
    (void)ShowOptionsDialog(m_options, this);
}

void CMainFrame::OnAppAbout()
{
    BusyBracket busy(*this);
    CAboutDlg(this).exec();
}

void CMainFrame::OnHowToUse()
{
    platform::ShellOpen::open(HelpAddress);
}

void CMainFrame::OnFileExit()
{
    // Exit is ignored while busy, including from the tray, where the action is never greyed.
    if (IsBusy()) {
        return;
    }
    // m_quitting lets closeEvent accept the close and stops OnSyncNow from starting another run
    // before the queued quit is handled.
    m_quitting = true;
    m_timer->stop();
    // The layout is saved while the window still has its final geometry and bars.
    SaveLayout();
    emit exitRequested();
}

void CMainFrame::OnRestore()
{
    platform::DebugTrace(u"duvessa: restore requested");
    ShowFromTray(true);
}

void CMainFrame::SaveLayout()
{
    const CFrameLayoutStore store(QString::fromLatin1(LayoutKeyPath));
    store.SavePlacement(*this);
    store.SaveReBar(*this, m_bands);
}

void CMainFrame::HideToTray()
{
    if (m_tray == nullptr) {
        // Without a tray icon, a hidden window could not be brought back, so it is minimised
        // instead.
        showMinimized();
        return;
    }
    hide();
}

void CMainFrame::ShowFromTray(bool activate)
{
    if (!activate) {
        return;
    }
    // Clearing the minimised bit before showNormal brings a minimised window back as well as a
    // hidden one.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
}

void CMainFrame::ShowAtStartup(Qt::WindowState showState)
{
    CFrameLayoutStore(QString::fromLatin1(LayoutKeyPath)).RestorePlacement(*this, showState);
    if (m_options.HideOnStartup != 0) {
        // Hiding happens after the placement is applied, so the stored geometry is used when the
        // window is shown again.
        HideToTray();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    // Without exit, the close button sends the window to the tray or minimises it instead of
    // quitting.
    event->ignore();
    HideToTray();
}
