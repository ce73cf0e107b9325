#include "DesktopCommands.h"

#include "CardsView.h"
#include "DesktopCommandRules.h"
#include "DesktopRecentFileList.h"
#include "DetailsView.h"
#include "MainFrame.h"
#include "NavigatorPanes.h"
#include "PageNavigator.h"
#include "ProgramIcons.h"
#include "TemplatesView.h"
#include "VessikApp.h"
#include "walletui/AppSettings.h"
#include "walletui/IdleTimer.h"
#include "walletui/StringTable.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

struct CommandEntry
{
    int id;
    const char* caption; // as the menu stores it, the shortcut text after a tab
    const char* shortcut;
    int iconId; // 0: no image
    bool separatorAfter;
};

struct MenuEntry
{
    const char* caption;
    QList<CommandEntry> commands;
};

constexpr int kRecentFilePlaceholder = 57616;
constexpr char kRecentFileCaption[] = "Recent File";
constexpr int kExit = 57665;

const QList<MenuEntry>& MainMenu()
{
    static const QList<MenuEntry> menu = {
        {"&File",
         {{57600, "&New Wallet...\tCtrl+N", "Ctrl+N", 136, false},
          {57601, "&Open Wallet...\tCtrl+O", "Ctrl+O", 137, true},
          {32800, "Change &Password...", nullptr, 0, true},
          {32795, "Wallet &Information", nullptr, 0, false},
          {32801, "&Wallet Synchronization Wizard", nullptr, 163, false},
          {32802, "I&mport and Export Data...", nullptr, 0, true},
          {kRecentFilePlaceholder, kRecentFileCaption, nullptr, 0, true},
          {kExit, "E&xit", nullptr, 0, false}}},
        {"&Edit",
         {{57635, "Cu&t", nullptr, 140, false},
          {57634, "&Copy", nullptr, 139, false},
          {57637, "&Paste", nullptr, 138, false},
          {32772, "&Delete\tDel", "Del", 141, true},
          {32777, "New Ca&rd...\tCtrl+R", "Ctrl+R", 144, false},
          {32778, "New Categ&ory...\tCtrl+T", "Ctrl+T", 145, true},
          {32775, "&Edit Selected...\tAlt+Enter", "Alt+Return", 142, false},
          {32814, "&Add to Favorites", nullptr, 174, true},
          {57636, "&Find...\tCtrl+F", "Ctrl+F", 143, false},
          {32808, "Togg&le Passwords\tCtrl+P", "Ctrl+P", 164, false}}},
        {"&View",
         {{32771, "&Menu Bar", nullptr, 0, false},
          {59392, "&Toolbar", nullptr, 0, false},
          {59393, "Status &Bar", nullptr, 0, true},
          {32811, "&Categories", nullptr, 0, false},
          {32812, "T&emplates", nullptr, 0, true},
          {59409, "&Large Icons", nullptr, 178, false},
          {59410, "&Small Icons", nullptr, 177, false}}},
        {"&Tools",
         {{32782, "&Password Generator", nullptr, 165, true},
          {32783, "&Options...", nullptr, 0, false}}},
        {"&Help",
         {{32791, "&Vessik on the Web", nullptr, 0, false},
          {32790, "&Check for Upgrade", nullptr, 0, true},
          {32792, "&Using Custom Icons", nullptr, 0, false},
          {32788, "F&requently Asked Questions", nullptr, 0, false},
          {32789, "&Technical Support", nullptr, 0, true},
          {57664, "&About Vessik...", nullptr, 146, false}}},
    };
    return menu;
}

} // namespace

DesktopCommands::DesktopCommands(CMainFrame& frame) : m_frame(frame) {}

QList<int> DesktopCommands::ToolBarLayout()
{
    return {57600, 57601, 32801, 0,     57635, 57634, 57637, 32772, 0,     32777,
            32778, 0,     57636, 32775, 32808, 0,     32782, 0,     59409, 59410};
}

QMenu* DesktopCommands::CreateBarsMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    for (const int bar : {kMenuBarId, kToolBarId, kStatusBarId})
        menu->addAction(Action(bar));
    return menu;
}

QAction* DesktopCommands::AddCommand(QMenu& menu, int commandId, const QString& caption)
{
    // The menu shows the caption as stored, its shortcut text after the tab; buttons and
    // tool tips show the name before it.
    auto* action = menu.addAction(caption);
    if (caption.contains(QLatin1Char('\t'))) {
        const QString name = caption.section(QLatin1Char('\t'), 0, 0);
        action->setIconText(QString(name).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
        action->setToolTip(action->iconText());
    }
    action->setData(commandId);
    action->setObjectName(QStringLiteral("id%1").arg(commandId));
    // A command whose handler the frame does not have yet stays greyed.
    action->setEnabled(false);
    m_actions.insert(commandId, action);
    return action;
}

void DesktopCommands::GroupAsRadioItems(std::initializer_list<int> commandIds)
{
    auto* group = new QActionGroup(&m_receiver);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const int id : commandIds) {
        Action(id)->setCheckable(true);
        group->addAction(Action(id));
    }
}

void DesktopCommands::CreateMenuBar()
{
    QMenuBar* bar = m_frame.menuBar();
    bar->setObjectName(QStringLiteral("id%1").arg(kMenuBarId));
    for (const MenuEntry& entry : MainMenu()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(entry.caption));
        QObject::connect(menu, &QMenu::aboutToShow, [] { RestartIdleCountdown(); });
        for (const CommandEntry& command : entry.commands) {
            if (command.id == kRecentFilePlaceholder) {
                m_fileMenu = menu;
                m_recentFilesEnd = menu->addSeparator();
                continue;
            }
            QAction* action = AddCommand(*menu, command.id, QString::fromUtf8(command.caption));
            if (command.shortcut != nullptr) {
                action->setShortcut(QKeySequence(QString::fromUtf8(command.shortcut)));
                // The accelerators work whichever bars show.
                m_frame.addAction(action);
            }
            if (command.iconId != 0)
                action->setIcon(ProgramIcon(command.iconId));
            if (command.separatorAfter)
                menu->addSeparator();
        }
    }
    GroupAsRadioItems({CommandId::CategoriesPage, CommandId::TemplatesPage});
    GroupAsRadioItems({CommandId::LargeIcons, CommandId::SmallIcons});
    ConnectHandlers();
    for (QMenu* menu : bar->findChildren<QMenu*>())
        QObject::connect(menu, &QMenu::aboutToShow, [this] { UpdateCommandStates(); });
    if (CVessikApp* app = theApp()) {
        QObject::connect(&app->RecentFiles(), &DesktopRecentFileList::changed,
                         [this] { RebuildRecentFiles(); });
    }
    RebuildRecentFiles();
}

void DesktopCommands::RebuildRecentFiles()
{
    qDeleteAll(m_recentFileActions);
    m_recentFileActions.clear();
    if (m_fileMenu == nullptr)
        return;
    CVessikApp* app = theApp();
    const QStringList entries = app != nullptr ? app->RecentFiles().Entries() : QStringList();
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = entries[i];
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)), m_fileMenu);
        action->setData(DesktopRecentFileList::kFirstCommand + i);
        QObject::connect(action, &QAction::triggered, [path] {
            if (CVessikApp* current = theApp())
                current->OpenDocumentFile(path);
        });
        m_recentFileActions.append(action);
    }
    // An empty list leaves its place holder, greyed.
    if (entries.isEmpty()) {
        auto* placeholder = new QAction(QString::fromLatin1(kRecentFileCaption), m_fileMenu);
        placeholder->setData(DesktopRecentFileList::kFirstCommand);
        placeholder->setEnabled(false);
        m_recentFileActions.append(placeholder);
    }
    m_fileMenu->insertActions(m_recentFilesEnd, m_recentFileActions);
}

void DesktopCommands::ConnectHandlers()
{
    using namespace CommandId;
    // Frame commands start by restarting the idle countdown, as user activity.
    const auto handle = [this](int id, auto handler) {
        m_ruled.insert(id);
        QObject::connect(Action(id), &QAction::triggered, &m_receiver, [this, id, handler] {
            RestartIdleCountdown();
            handler(id);
            UpdateCommandStates();
        });
    };
    const auto frameHandler = [this](void (CMainFrame::*member)()) {
        return [this, member](int) { (m_frame.*member)(); };
    };
    const auto idHandler = [this](void (CMainFrame::*member)(int)) {
        return [this, member](int id) { (m_frame.*member)(id); };
    };
    handle(NewWallet, frameHandler(&CMainFrame::OnNewWallet));
    handle(WalletInformation, frameHandler(&CMainFrame::OnWalletInformation));
    handle(ImportExport, frameHandler(&CMainFrame::OnImportExport));
    handle(Cut, frameHandler(&CMainFrame::OnEditCut));
    handle(Copy, frameHandler(&CMainFrame::OnEditCopy));
    handle(Paste, frameHandler(&CMainFrame::OnEditPaste));
    handle(Delete, frameHandler(&CMainFrame::OnDelete));
    handle(NewCard, frameHandler(&CMainFrame::OnNewCard));
    handle(NewCategory, frameHandler(&CMainFrame::OnNewCategory));
    handle(EditSelected, frameHandler(&CMainFrame::OnEditSelected));
    handle(ToggleFavorite, frameHandler(&CMainFrame::OnToggleFavorite));
    handle(Find, frameHandler(&CMainFrame::OnFind));
    handle(TogglePasswords, frameHandler(&CMainFrame::OnTogglePasswords));
    handle(PasswordGenerator, frameHandler(&CMainFrame::OnPasswordGenerator));
    handle(Options, frameHandler(&CMainFrame::OnOptions));
    handle(CategoriesPage, idHandler(&CMainFrame::OnViewPage));
    handle(TemplatesPage, idHandler(&CMainFrame::OnViewPage));
    handle(LargeIcons, idHandler(&CMainFrame::OnViewIconSize));
    handle(SmallIcons, idHandler(&CMainFrame::OnViewIconSize));
    for (const int link : {VessikOnTheWeb, CheckForUpgrade, UsingCustomIcons,
                           FrequentlyAskedQuestions, TechnicalSupport})
        handle(link, idHandler(&CMainFrame::OnHelpLink));
    handle(MenuBar, [this](int) {
        QMenuBar* bar = m_frame.menuBar();
        bar->setVisible(bar->isHidden());
    });

    // These suspend the countdown around their long operation themselves.
    const auto suspending = [this](int id, void (CMainFrame::*member)()) {
        m_ruled.insert(id);
        QObject::connect(Action(id), &QAction::triggered, &m_receiver, [this, member] {
            (m_frame.*member)();
            UpdateCommandStates();
        });
    };
    suspending(ChangePassword, &CMainFrame::OnChangePassword);
    suspending(SynchronizeWallet, &CMainFrame::OnSynchronizeWallet);

    // The application object's and the framework's commands leave the countdown alone.
    const auto application = [this](int id, auto handler) {
        m_ruled.insert(id);
        QObject::connect(Action(id), &QAction::triggered, &m_receiver, handler);
    };
    application(OpenWallet, [] {
        if (CVessikApp* app = theApp())
            app->OnFileOpen();
    });
    application(Exit, [this] { m_frame.close(); });
    application(About, [] {
        if (CVessikApp* app = theApp())
            app->OnAppAbout();
    });
}

CommandFocus FocusedItemView(const CMainFrame& frame)
{
    const QWidget* focused = frame.focusWidget();
    if (focused == nullptr)
        return CommandFocus::None;
    if (focused == &frame.Categories().Tree())
        return CommandFocus::CategoryTree;
    if (frame.CardsView() != nullptr && focused == &frame.CardsView()->List())
        return CommandFocus::CardList;
    return CommandFocus::None;
}

CItemData* FocusedSelection(const CMainFrame& frame)
{
    switch (FocusedItemView(frame)) {
    case CommandFocus::CategoryTree:
        return frame.Categories().Tree().GetSelectedItemData();
    case CommandFocus::CardList:
        return frame.CardsView()->List().GetSelectedItemData();
    case CommandFocus::None:
        break;
    }
    return nullptr;
}

CommandState DesktopCommands::CurrentState() const
{
    CommandState state;
    state.page = m_frame.Navigator().SelectedPage();
    state.focus = FocusedItemView(m_frame);
    if (const CItemData* item = FocusedSelection(m_frame)) {
        state.selectedType = item->GetType();
        state.selectedFavorite = item->IsFavorite();
    }
    CCardsView* cards = m_frame.CardsView();
    if (cards != nullptr)
        state.listCategoryId = cards->List().GetCategoryId();
    state.itemViewsPresent = cards != nullptr || m_frame.TemplatesView() != nullptr;
    state.templateSelected =
        m_frame.TemplatesView() != nullptr && m_frame.TemplatesView()->HasSelection();
    state.canPaste = m_frame.CanPaste();
    state.inspectorShowsCard = m_frame.DetailsView().Inspector().HasCard();
    const CAppSettings& settings = CAppSettings::current();
    state.cardsSmallIcons = settings.CardsViewSmallIcons;
    state.templatesSmallIcons = settings.TemplatesViewSmallIcons;
    state.menuBarShown = !m_frame.menuBar()->isHidden();
    state.toolBarShown = m_toolBar == nullptr || !m_toolBar->isHidden();
    state.statusBarShown = !m_frame.statusBar()->isHidden();
    return state;
}

void DesktopCommands::UpdateCommandStates()
{
    const CommandState state = CurrentState();
    for (const int id : std::as_const(m_ruled)) {
        QAction* action = Action(id);
        const CommandLook look = CommandLookFor(id, state);
        action->setEnabled(look.enabled);
        if (look.checked.has_value()) {
            action->setCheckable(true);
            action->setChecked(*look.checked);
        }
        if (!look.text.isEmpty())
            action->setText(look.text);
    }
}

void DesktopCommands::WatchSelections()
{
    QObject::connect(qApp, &QApplication::focusChanged, &m_receiver,
                     [this] { UpdateCommandStates(); });
    WatchItemView(m_frame.Categories().Tree());
    WatchItemView(m_frame.EasyFind().Tree());
    QObject::connect(&m_frame.Navigator(), &CPageNavigator::selectionChanged, &m_receiver, [this] {
        WatchMiddlePane();
        UpdateCommandStates();
    });
    WatchMiddlePane();
}

void DesktopCommands::WatchItemView(const QAbstractItemView& view)
{
    // Connected after the panes' own handlers, so the rules see what a selection change
    // showed (a card in the details, a cleared card list).
    const QItemSelectionModel* selection = view.selectionModel();
    const auto update = [this] { UpdateCommandStates(); };
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, &m_receiver, update);
    QObject::connect(selection, &QItemSelectionModel::currentChanged, &m_receiver, update);
}

void DesktopCommands::WatchMiddlePane()
{
    QAbstractItemView* pane = nullptr;
    if (m_frame.CardsView() != nullptr)
        pane = &m_frame.CardsView()->List();
    else if (m_frame.TemplatesView() != nullptr)
        pane = &m_frame.TemplatesView()->List();
    if (pane == nullptr || m_watchedPane == pane)
        return;
    m_watchedPane = pane;
    WatchItemView(*pane);
}

void DesktopCommands::CreateToolBar()
{
    m_toolBar = m_frame.addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("id%1").arg(kToolBarId));
    m_toolBar->setIconSize(QSize(16, 16));
    for (const int id : ToolBarLayout()) {
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(Action(id));
    }
    ConnectBarToggle(kToolBarId, *m_toolBar);
}

void DesktopCommands::ConnectBarToggle(int commandId, QWidget& bar)
{
    QAction* toggle = Action(commandId);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setEnabled(true);
    m_ruled.insert(commandId);
    QObject::connect(toggle, &QAction::toggled, &bar, &QWidget::setVisible);
}

void DesktopCommands::CreateStatusBar()
{
    QStatusBar* bar = m_frame.statusBar();
    bar->setObjectName(QStringLiteral("id%1").arg(kStatusBarId));
    // The frame offers its bars' menu over the menu bar and the toolbar; the status bar too.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(bar, &QWidget::customContextMenuRequested, bar, [this, bar](QPoint at) {
        QMenu* menu = CreateBarsMenu(bar);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(bar->mapToGlobal(at));
    });
    for (const int indicator : {59137, 59138, 59139}) {
        auto* label = new QLabel(LoadResString(indicator), bar);
        label->setObjectName(QStringLiteral("id%1").arg(indicator));
        label->setEnabled(false);
        bar->addPermanentWidget(label);
    }
    ConnectBarToggle(kStatusBarId, *bar);
    // The last bar: every action exists now, so the rules can follow the panes.
    WatchSelections();
    UpdateCommandStates();
}
