#pragma once

#include <QHash>
#include <QList>
#include <QString>

class CMainFrame;
class QAction;
class QMenu;
class QToolBar;

// The main frame's commands: one action per command identifier (its data() holds the
// identifier), placed in the menu bar, the toolbar and the accelerators, plus the status
// bar with its indicators.
class DesktopCommands
{
public:
    static constexpr int kMenuBarId = 32771;
    static constexpr int kToolBarId = 59392;
    static constexpr int kStatusBarId = 59393;

    explicit DesktopCommands(CMainFrame& frame);

    void CreateMenuBar();
    void CreateToolBar();
    void CreateStatusBar();

    // The action of the command; null for a command the frame does not have.
    QAction* Action(int commandId) const { return m_actions.value(commandId); }
    // The toolbar's command identifiers in order, 0 standing for a separator.
    static QList<int> ToolBarLayout();

private:
    QAction* AddCommand(QMenu& menu, int commandId, const QString& caption);
    void RebuildRecentFiles();
    void ConnectHandlers();

    CMainFrame& m_frame;
    QHash<int, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentFilesEnd = nullptr;
    QList<QAction*> m_recentFileActions;
    QToolBar* m_toolBar = nullptr;
};
