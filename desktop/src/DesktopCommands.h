#pragma once

#include "DesktopCommandRules.h"
#include "walletui/CommandTable.h"
#include "walletui/WalletCommands.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <initializer_list>

class QAbstractItemView;
class CMainFrame;
class QAction;
class QMenu;
class QToolBar;

// The main frame's commands: one action per command identifier (its data() holds the
// identifier), placed in the menu bar, the toolbar and the accelerators, plus the status
// bar with its indicators. Each action runs its command through the frame's command table
// (the shared item commands, the CMainFrame handlers); the command-update rules enable,
// check and caption the actions whenever a menu opens, the focus or a selection changes and
// after every command, so menu items and toolbar buttons agree.
class DesktopCommands
{
public:
    explicit DesktopCommands(CMainFrame& frame);

    // The menu bar, with the command table: the item commands run by the shared handlers.
    void CreateMenuBar(ItemCommandHandlers& items);
    void CreateToolBar();
    void CreateStatusBar();

    // The action of the command; null for a command the frame does not have.
    QAction* Action(int commandId) const { return m_actions.value(commandId); }
    // The toolbar's command identifiers in order, 0 standing for a separator.
    static QList<int> ToolBarLayout();
    // The File menu's recent wallets, newest first; a greyed place holder when there are none.
    void ShowRecentFiles(const QStringList& entries);
    // A popup menu with the commands that show and hide the bars.
    QMenu* CreateBarsMenu(QWidget* parent) const;

    // What the update rules see now, and the rules applied to every action that has them.
    CommandState CurrentState() const;
    void UpdateCommandStates();
    // Runs the command sent by its identifier (a context menu's, a test's) when the rules
    // enable it now; false when it did not run.
    bool Run(int commandId);
    // The rules for the context menu of an item view: they see its selection, as they would
    // with the view focused, so its menu and the menu bar agree.
    CommandRules ContextMenuRules(CommandFocus view) const;
    // The widget of the frame's panes that has the keyboard focus. A menu opened from the
    // keyboard takes the focus to the menu bar: then it is the widget the focus came from, so
    // that the commands act on what they would with the menu opened by the mouse.
    QWidget* PaneFocus() const;

private:
    CommandState StateFor(CommandFocus view) const;
    QAction* AddCommand(QMenu& menu, int commandId, const QString& caption);
    // The commands show radio marks, one of them checked.
    void GroupAsRadioItems(std::initializer_list<int> commandIds);
    // The View command that shows or hides a bar, checked while it shows.
    void ConnectBarToggle(int commandId, QWidget& bar);
    CommandRules RulesNow() const;
    void AddCommands(ItemCommandHandlers& items);
    // Each action of a command in the table runs it.
    void ConnectActions();
    void WatchSelections();
    void WatchItemView(const QAbstractItemView& view);
    // The middle pane (card list or templates view) is made anew with each switch of the
    // navigator page.
    void WatchMiddlePane();

    CMainFrame& m_frame;
    QHash<int, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentFilesEnd = nullptr;
    QList<QAction*> m_recentFileActions;
    QToolBar* m_toolBar = nullptr;
    QPointer<QAbstractItemView> m_watchedPane;
    // Where the focus was when the menu bar took it.
    QPointer<QWidget> m_focusBeforeMenuBar;
    // Every command by its identifier; an action whose command the table lacks stays greyed.
    CommandTable m_table{[this] { return RulesNow(); }, [this] { UpdateCommandStates(); }};
    // The receiver of the panes' signals: it goes first, so no update runs while the frame's
    // members are taken down.
    QObject m_receiver;
};

// Which item view of the frame holds the keyboard focus: the selection-based commands act on it.
CommandFocus FocusedItemView(const CMainFrame& frame);
// The control of the item view the commands act on: the one place that maps a view to it.
ItemCommandTarget TargetOf(const CMainFrame& frame, CommandFocus view);
