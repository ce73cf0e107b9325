/*
 * Builds the main frame's menu bar, toolbar and status bar from one static menu table, and gives
 * each command identifier a single QAction that the bars share, so a greyed or checked state set
 * once shows in every bar. CreateMenuBar must run first: it makes the actions, fills the command
 * table and connects the actions to it. CreateToolBar and CreateStatusBar then reuse those actions
 * and add the bar toggles, and CreateStatusBar, as the last, starts watching the focus and the
 * selections. Each refresh builds a CommandState from the frame's panes and settings, and the
 * command table applies the rules to every action in m_actions. The recent-file entries stay
 * outside that map and the table, so the rules never touch them.
 */
#include "DesktopCommands.h"

#include "CardsView.h"
#include "DesktopCommandRules.h"
#include "DesktopRecentFileList.h"
#include "DetailsView.h"
#include "KeyIndicators.h"
#include "MainFrame.h"
#include "NavigatorPanes.h"
#include "PageNavigator.h"
#include "ProgramIcons.h"
#include "TemplatesView.h"
#include "platform/ControlName.h"
#include "walletui/AppSettings.h"
#include "walletui/IdleTimer.h"
#include "walletui/ItemCommandRules.h"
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

// One menu row: its identifier, its caption, the key sequence that becomes a frame-wide
// accelerator when not null, its icon (None for no icon) and whether a separator follows it.
struct CommandEntry
{
    int id;
    const char* caption; // as the menu stores it, the shortcut text after a tab
    const char* shortcut;
    ProgramIconId iconId;
    bool separatorAfter;
};

struct MenuEntry
{
    const char* caption;
    QList<CommandEntry> commands;
};

// The Recent File row is not a command. CreateMenuBar turns it into the separator that ends the
// recent-wallet block, and ShowRecentFiles uses this caption for the greyed place holder.
constexpr char kRecentFileCaption[] = "Recent File";

const QList<MenuEntry>& MainMenu()
{
    using Icon = ProgramIconId;
    // Built on the first call and kept for the rest of the program. CreateMenuBar adds the menus
    // and rows in this order. ImportExport's separator and the RecentFile row's own separator
    // enclose the recent wallets.
    static const QList<MenuEntry> menu = {
        {"&File",
         {{CommandId::NewWallet, "&New Wallet...\tCtrl+N", "Ctrl+N", Icon::NewWallet, false},
          {CommandId::OpenWallet, "&Open Wallet...\tCtrl+O", "Ctrl+O", Icon::OpenWallet, true},
          {CommandId::ChangePassword, "Change &Password...", nullptr, Icon::None, true},
          {CommandId::WalletInformation, "Wallet &Information", nullptr, Icon::None, false},
          {CommandId::SynchronizeWallet, "&Wallet Synchronization Wizard", nullptr,
           Icon::SynchronizeWallet, false},
          {CommandId::ImportExport, "I&mport and Export Data...", nullptr, Icon::None, true},
          {CommandId::RecentFile, kRecentFileCaption, nullptr, Icon::None, true},
          {CommandId::Exit, "E&xit", nullptr, Icon::None, false}}},
        {"&Edit",
         {{CommandId::Cut, "Cu&t", nullptr, Icon::Cut, false},
          {CommandId::Copy, "&Copy", nullptr, Icon::Copy, false},
          {CommandId::Paste, "&Paste", nullptr, Icon::Paste, false},
          {CommandId::Delete, "&Delete\tDel", "Del", Icon::Delete, true},
          {CommandId::NewCard, "New Ca&rd...\tCtrl+R", "Ctrl+R", Icon::NewCard, false},
          {CommandId::NewCategory, "New Categ&ory...\tCtrl+T", "Ctrl+T", Icon::NewCategory, true},
          {CommandId::EditSelected, "&Edit Selected...\tAlt+Enter", "Alt+Return",
           Icon::EditSelected, false},
          {CommandId::ToggleFavorite, "&Add to Favorites", nullptr, Icon::Favorite, true},
          {CommandId::Find, "&Find...\tCtrl+F", "Ctrl+F", Icon::Find, false},
          {CommandId::TogglePasswords, "Togg&le Passwords\tCtrl+P", "Ctrl+P", Icon::TogglePasswords,
           false}}},
        {"&View",
         {{CommandId::MenuBar, "&Menu Bar", nullptr, Icon::None, false},
          {CommandId::ToolBar, "&Toolbar", nullptr, Icon::None, false},
          {CommandId::StatusBar, "Status &Bar", nullptr, Icon::None, true},
          {CommandId::CategoriesPage, "&Categories", nullptr, Icon::None, false},
          {CommandId::TemplatesPage, "T&emplates", nullptr, Icon::None, true},
          {CommandId::LargeIcons, "&Large Icons", nullptr, Icon::LargeIcons, false},
          {CommandId::SmallIcons, "&Small Icons", nullptr, Icon::SmallIcons, false}}},
        {"&Tools",
         {{CommandId::PasswordGenerator, "&Password Generator", nullptr, Icon::PasswordGenerator,
           true},
          {CommandId::Options, "&Options...", nullptr, Icon::None, false}}},
        {"&Help",
         {{CommandId::VessikOnTheWeb, "&Vessik on the Web", nullptr, Icon::None, false},
          {CommandId::CheckForUpgrade, "&Check for Upgrade", nullptr, Icon::None, true},
          {CommandId::UsingCustomIcons, "&Using Custom Icons", nullptr, Icon::None, false},
          {CommandId::FrequentlyAskedQuestions, "F&requently Asked Questions", nullptr, Icon::None,
           false},
          {CommandId::TechnicalSupport, "&Technical Support", nullptr, Icon::None, true},
          {CommandId::About, "&About Vessik...", nullptr, Icon::About, false}}},
    };
    return menu;
}

} // namespace

DesktopCommands::DesktopCommands(CMainFrame& frame) : m_frame(frame) {}

// CreateToolBar reads 0 as a separator, so a command whose identifier is 0 could not be placed on
// the toolbar.
QList<int> DesktopCommands::ToolBarLayout()
{
    using namespace CommandId;
    constexpr int separator = 0;
    return {NewWallet,
            OpenWallet,
            SynchronizeWallet,
            separator,
            Cut,
            Copy,
            Paste,
            Delete,
            separator,
            NewCard,
            NewCategory,
            separator,
            Find,
            EditSelected,
            TogglePasswords,
            separator,
            PasswordGenerator,
            separator,
            LargeIcons,
            SmallIcons};
}

// The actions are the View menu's own, so their checks agree with it. The menu is a child of
// parent, and the caller decides when it goes; the status bar uses WA_DeleteOnClose.
QMenu* DesktopCommands::CreateBarsMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    for (const int bar : {CommandId::MenuBar, CommandId::ToolBar, CommandId::StatusBar}) {
        menu->addAction(Action(bar));
    }
    return menu;
}

QAction* DesktopCommands::AddCommand(QMenu& menu, int commandId, const QString& caption)
{
    // The menu shows the caption as stored, its shortcut text after the tab; buttons and
    // tool tips show the name before it.
    auto* action = menu.addAction(caption);
    if (caption.contains(QLatin1Char('\t'))) {
        const QString name = caption.section(QLatin1Char('\t'), 0, 0);
        // For example, "&New Wallet...\tCtrl+N" gives the name "&New Wallet...", and then the icon
        // text and tool tip "New Wallet". A caption without a tab leaves both as Qt sets them.
        action->setIconText(QString(name).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
        action->setToolTip(action->iconText());
    }
    action->setData(commandId);
    action->setObjectName(platform::ControlName(commandId));
    // The status bar shows the command's prompt while its item or button is hovered.
    action->setStatusTip(LoadResString(commandId));
    // A command whose handler the frame does not have yet stays greyed.
    action->setEnabled(false);
    // A second AddCommand for the same identifier replaces the first in m_actions, and Action then
    // returns only the newer action.
    m_actions.insert(commandId, action);
    return action;
}

void DesktopCommands::GroupAsRadioItems(std::initializer_list<int> commandIds)
{
    // Parented to m_receiver, so the group lives as long as the commands do. Each identifier must
    // already have an action, since Action returns null for a missing one.
    auto* group = new QActionGroup(&m_receiver);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const int id : commandIds) {
        Action(id)->setCheckable(true);
        group->addAction(Action(id));
    }
}

void DesktopCommands::CreateMenuBar(ItemCommandHandlers& items)
{
    QMenuBar* bar = m_frame.menuBar();
    bar->setObjectName(platform::ControlName(CommandId::MenuBar));
    for (const MenuEntry& entry : MainMenu()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(entry.caption));
        // This is connected before the state refresh below, so opening a menu restarts the idle
        // countdown before the states are updated.
        QObject::connect(menu, &QMenu::aboutToShow, [] { RestartIdleCountdown(); });
        for (const CommandEntry& command : entry.commands) {
            // The RecentFile row adds no action. It records the File menu and a separator, and
            // ShowRecentFiles inserts the wallets before that separator. Its separatorAfter flag
            // is never read.
            if (command.id == CommandId::RecentFile) {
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
            if (command.iconId != ProgramIconId::None) {
                action->setIcon(ProgramIcon(command.iconId));
            }
            if (command.separatorAfter) {
                menu->addSeparator();
            }
        }
    }
    // The radio groups need the actions made above. The page pair and the icon-size pair each keep
    // at most one action checked.
    GroupAsRadioItems({CommandId::CategoriesPage, CommandId::TemplatesPage});
    GroupAsRadioItems({CommandId::LargeIcons, CommandId::SmallIcons});
    // AddCommands fills the table and connects the actions. Only after that does every menu get
    // its state refresh.
    AddCommands(items);
    // addMenu parents each menu to the bar, so findChildren finds all the menus added above. A
    // menu added later would not refresh when it opens.
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        QObject::connect(menu, &QMenu::aboutToShow, [this] { UpdateCommandStates(); });
    }
    // The File menu starts with the greyed place holder until a caller passes the stored list.
    ShowRecentFiles({});
}

void DesktopCommands::ShowRecentFiles(const QStringList& entries)
{
    // The entry the user chose may be firing still (the wallet it opened renews the list):
    // the old entries leave the menu now and are destroyed once that is over.
    for (QAction* old : std::as_const(m_recentFileActions)) {
        m_fileMenu->removeAction(old);
        old->deleteLater();
    }
    m_recentFileActions.clear();
    // Before CreateMenuBar there is no File menu, and the entry list stays empty.
    if (m_fileMenu == nullptr) {
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = entries[i];
        // Entries are numbered from 1 with a mnemonic. The second wallet reads "&2 " followed by
        // its shortened path, and its data is kFirstCommand + 1, which is 57617.
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(DesktopRecentFileList::ShortenedPath(path)),
            m_fileMenu);
        action->setData(DesktopRecentFileList::kFirstCommand + i);
        // The prompt names the whole path the shortened entry stands for.
        action->setStatusTip(
            QStringLiteral("%1: %2").arg(LoadResString(DesktopRecentFileList::kFirstCommand + i),
                                         QDir::toNativeSeparators(path)));
        // The path is captured by value, so each entry opens the wallet it was made for.
        QObject::connect(action, &QAction::triggered,
                         [this, path] { emit m_frame.openRecentWalletRequested(path); });
        m_recentFileActions.append(action);
    }
    // An empty list leaves its place holder, greyed.
    if (entries.isEmpty()) {
        auto* placeholder = new QAction(QString::fromLatin1(kRecentFileCaption), m_fileMenu);
        placeholder->setData(DesktopRecentFileList::kFirstCommand);
        placeholder->setStatusTip(LoadResString(DesktopRecentFileList::kFirstCommand));
        placeholder->setEnabled(false);
        m_recentFileActions.append(placeholder);
    }
    // All entries go in with one call, just before the separator that ends the block, in list
    // order.
    m_fileMenu->insertActions(m_recentFilesEnd, m_recentFileActions);
}

void DesktopCommands::AddCommands(ItemCommandHandlers& items)
{
    using namespace CommandId;
    // Adapts a frame handler that takes no arguments to the table's handler form, dropping the
    // identifier it is passed.
    const auto frame = [this](void (CMainFrame::*member)()) {
        return [this, member](int) { (m_frame.*member)(); };
    };
    // Hands the identifier on, so one frame handler can serve several commands, such as the two
    // page commands and the two icon sizes below.
    const auto withId = [this](void (CMainFrame::*member)(int)) {
        return [this, member](int id) { (m_frame.*member)(id); };
    };
    // Delete and Edit Selected also serve the templates view.
    AddItemCommands(m_table, items, ItemCommands(Edition::Desktop), {Delete, EditSelected});
    m_table.Add(Delete, frame(&CMainFrame::OnDelete));
    m_table.Add(EditSelected, frame(&CMainFrame::OnEditSelected));
    m_table.Add(NewWallet, frame(&CMainFrame::OnNewWallet));
    m_table.Add(WalletInformation, frame(&CMainFrame::OnWalletInformation));
    m_table.Add(ImportExport, frame(&CMainFrame::OnImportExport));
    m_table.Add(Find, frame(&CMainFrame::OnFind));
    m_table.Add(TogglePasswords, frame(&CMainFrame::OnTogglePasswords));
    m_table.Add(PasswordGenerator, frame(&CMainFrame::OnPasswordGenerator));
    m_table.Add(Options, frame(&CMainFrame::OnOptions));
    m_table.Add(CategoriesPage, withId(&CMainFrame::OnViewPage));
    m_table.Add(TemplatesPage, withId(&CMainFrame::OnViewPage));
    m_table.Add(LargeIcons, withId(&CMainFrame::OnViewIconSize));
    m_table.Add(SmallIcons, withId(&CMainFrame::OnViewIconSize));
    for (const int link : {VessikOnTheWeb, CheckForUpgrade, UsingCustomIcons,
                           FrequentlyAskedQuestions, TechnicalSupport}) {
        m_table.Add(link, withId(&CMainFrame::OnHelpLink));
    }
    // Flips the menu bar between hidden and shown. The toolbar and status bar commands join the
    // table later, through ConnectBarToggle, once their bars exist.
    m_table.Add(MenuBar, [this](int) {
        QMenuBar* bar = m_frame.menuBar();
        bar->setVisible(bar->isHidden());
    });
    // These suspend the countdown around their long operation themselves.
    m_table.Add(ChangePassword, frame(&CMainFrame::OnChangePassword),
                CommandActivity::OwnCountdown);
    m_table.Add(SynchronizeWallet, frame(&CMainFrame::OnSynchronizeWallet),
                CommandActivity::OwnCountdown);
    // The application object's and the framework's commands leave the countdown alone.
    m_table.Add(
        OpenWallet, [this](int) { emit m_frame.openWalletRequested(); },
        CommandActivity::Application);
    m_table.Add(
        Exit, [this](int) { m_frame.close(); }, CommandActivity::Application);
    m_table.Add(
        About, [this](int) { emit m_frame.aboutRequested(); }, CommandActivity::Application);
    // Only the identifiers already in the table get a triggered connection. The bar toggles added
    // later change through their own check instead, so a click does not toggle them twice.
    ConnectActions();
}

void DesktopCommands::ConnectActions()
{
    for (const int id : m_table.Ids()) {
        QObject::connect(Action(id), &QAction::triggered, &m_receiver,
                         [this, id] { (void)m_table.Run(id); });
    }
}

bool DesktopCommands::Run(int commandId)
{
    // A context menu may follow a selection the rules have not seen yet.
    UpdateCommandStates();
    // Returns false when the rules grey the command, so a caller can tell a refused command from
    // one that ran.
    return m_table.RunIfEnabled(commandId);
}

CommandRules DesktopCommands::RulesNow() const
{
    // The state is taken once, when the table asks for the rules, and every identifier is judged
    // against that same snapshot.
    return [state = CurrentState()](int id) { return CommandLookFor(id, state); };
}

QWidget* DesktopCommands::PaneFocus() const
{
    QWidget* focused = m_frame.focusWidget();
    // While the menu bar holds the focus, the widget it took the focus from stands in. The
    // QPointer gives null if that widget has since been destroyed.
    return focused != nullptr && focused == m_frame.menuBar() ? m_focusBeforeMenuBar.data()
                                                              : focused;
}

// Only the categories tree and the card list count. Focus on any other widget, including the
// EasyFind tree and the templates list, gives None.
CommandFocus FocusedItemView(const CMainFrame& frame)
{
    const QWidget* focused = frame.PaneFocusWidget();
    if (focused == nullptr) {
        return CommandFocus::None;
    }
    if (focused == &frame.Categories().Tree()) {
        return CommandFocus::CategoryTree;
    }
    // The card list exists only while the cards view does, so the view is checked first.
    if (frame.CardsView() != nullptr && focused == &frame.CardsView()->List()) {
        return CommandFocus::CardList;
    }
    return CommandFocus::None;
}

ItemCommandTarget TargetOf(const CMainFrame& frame, CommandFocus view)
{
    switch (view) {
    case CommandFocus::CategoryTree:
        return ItemCommandTarget(frame.Categories().Tree());
    case CommandFocus::CardList:
        // Without a cards view the target is empty, as it is for None.
        return frame.CardsView() != nullptr ? ItemCommandTarget(frame.CardsView()->List())
                                            : ItemCommandTarget();
    case CommandFocus::None:
        break;
    }
    return ItemCommandTarget();
}

CommandState DesktopCommands::CurrentState() const
{
    return StateFor(FocusedItemView(m_frame));
}

CommandState DesktopCommands::StateFor(CommandFocus view) const
{
    CommandState state;
    state.page = m_frame.SelectedNavigatorPage();
    state.focus = view;
    const ItemCommandTarget target = TargetOf(m_frame, view);
    // When the target has no selection, selectedType and selectedFavorite keep CommandState's
    // defaults.
    if (const CItemData* item = target.Selection()) {
        state.selectedType = item->GetType();
        state.selectedFavorite = item->IsFavorite();
    }
    CCardsView* cards = m_frame.CardsView();
    if (cards != nullptr) {
        // The list's category is read whether or not the list has the focus. Without a cards view
        // it keeps its default.
        state.listCategoryId = cards->List().GetCategoryId();
    }
    state.itemViewsPresent = cards != nullptr || m_frame.TemplatesView() != nullptr;
    state.templateSelected =
        m_frame.TemplatesView() != nullptr && m_frame.TemplatesView()->HasSelection();
    state.canPaste = target.CanPaste();
    state.inspectorShowsCard = m_frame.DetailsView().Inspector().HasCard();
    const CAppSettings& settings = CAppSettings::current();
    state.cardsSmallIcons = settings.CardsViewSmallIcons;
    state.templatesSmallIcons = settings.TemplatesViewSmallIcons;
    state.menuBarShown = !m_frame.menuBar()->isHidden();
    // Before CreateToolBar there is no toolbar, and it counts as shown, which matches the checked
    // toggle that ConnectBarToggle makes.
    state.toolBarShown = m_toolBar == nullptr || !m_toolBar->isHidden();
    state.statusBarShown = !m_frame.statusBar()->isHidden();
    return state;
}

void DesktopCommands::UpdateCommandStates()
{
    // Only the actions in m_actions are updated, so the recent-file entries keep the enabled state
    // ShowRecentFiles gave them.
    m_table.Apply(m_actions.values());
}

CommandRules DesktopCommands::ContextMenuRules(CommandFocus view) const
{
    // Unlike RulesNow, every call builds a new state for the given view. The lambda holds this, so
    // it must not outlive the commands.
    return [this, view](int id) { return CommandLookFor(id, StateFor(view)); };
}

void DesktopCommands::WatchSelections()
{
    // The connection uses m_receiver as its context, so it ends when the commands go. Recording
    // the old widget lets PaneFocus answer correctly for a menu opened from the keyboard.
    QObject::connect(qApp, &QApplication::focusChanged, &m_receiver,
                     [this](QWidget* old, QWidget* now) {
                         if (now != nullptr && now == m_frame.menuBar()) {
                             m_focusBeforeMenuBar = old;
                         }
                         UpdateCommandStates();
                     });
    // The two trees are watched once. The middle pane is replaced whenever the page switches, so
    // it is watched again below.
    WatchItemView(m_frame.Categories().Tree());
    WatchItemView(m_frame.EasyFind().Tree());
    // A page switch can bring a new middle pane, so the pane is watched before the states refresh.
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
    // When both views exist, the cards view is the one watched.
    QAbstractItemView* pane = nullptr;
    if (m_frame.CardsView() != nullptr) {
        pane = &m_frame.CardsView()->List();
    } else if (m_frame.TemplatesView() != nullptr) {
        pane = &m_frame.TemplatesView()->List();
    }
    // A pane that is already watched is not connected again. m_watchedPane is a QPointer and turns
    // null when its pane is destroyed, so a new pane made at the same address is still watched.
    if (pane == nullptr || m_watchedPane == pane) {
        return;
    }
    m_watchedPane = pane;
    WatchItemView(*pane);
}

void DesktopCommands::CreateToolBar()
{
    m_toolBar = m_frame.addToolBar(QString());
    m_toolBar->setObjectName(platform::ControlName(CommandId::ToolBar));
    m_toolBar->setIconSize(QSize(16, 16));
    // Each button shares the menu's action, so its enabled and checked states follow the same
    // refresh.
    for (const int id : ToolBarLayout()) {
        if (id == 0) {
            m_toolBar->addSeparator();
        } else {
            m_toolBar->addAction(Action(id));
        }
    }
    ConnectBarToggle(CommandId::ToolBar, *m_toolBar);
}

void DesktopCommands::ConnectBarToggle(int commandId, QWidget& bar)
{
    QAction* toggle = Action(commandId);
    // It starts checked because the bar starts shown. It is enabled here because AddCommand greyed
    // every action.
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setEnabled(true);
    // With the bar as the context, this connection ends when the bar is destroyed.
    QObject::connect(toggle, &QAction::toggled, &bar, &QWidget::setVisible);
    // The action's own check shows and hides the bar; a command sent by its identifier flips it.
    m_table.Add(
        commandId, [toggle](int) { toggle->toggle(); }, CommandActivity::Application);
}

void DesktopCommands::CreateStatusBar()
{
    QStatusBar* bar = m_frame.statusBar();
    bar->setObjectName(platform::ControlName(CommandId::StatusBar));
    // The frame offers its bars' menu over the menu bar and the toolbar; the status bar too.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    // A new menu is made for each request and deletes itself once closed. The click point is
    // mapped from the bar's coordinates to the screen's.
    QObject::connect(bar, &QWidget::customContextMenuRequested, bar, [this, bar](QPoint at) {
        QMenu* menu = CreateBarsMenu(bar);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(bar->mapToGlobal(at));
    });
    // The message pane: the idle message, hidden while a prompt is shown over it.
    bar->addWidget(new QLabel(LoadResString(kIdleMessageId), bar), 1);
    auto* indicators = new CKeyIndicators(*bar);
    // Each indicator label is named after its string identifier. The labels sit at the bar's right
    // as permanent widgets, after the stretching message label.
    for (const int indicator : {kCapsLockId, kNumLockId, kScrollLockId}) {
        auto* label = new QLabel(LoadResString(indicator), bar);
        label->setObjectName(platform::ControlName(indicator));
        bar->addPermanentWidget(label);
    }
    indicators->Update();
    ConnectBarToggle(CommandId::StatusBar, *bar);
    // The last bar: every action exists now, so the rules can follow the panes.
    WatchSelections();
    // This refresh gives every action its state from the rules; AddCommand left them all greyed.
    UpdateCommandStates();
}
