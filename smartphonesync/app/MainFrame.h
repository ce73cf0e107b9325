#pragma once

#include "SyncEngine.h"
#include "SyncOptions.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class CLogEditCtrl;
class CSyncListCtrl;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QToolBar;

// Whether the desktop has a notification area for the tray icon.
enum class TrayPresence
{
    Detect,
    Available,
    Absent, // Close and hiding at start-up minimise instead, so the window stays reachable
};

// The utility's only window: the pairs over the log, the tray icon, the timer that starts sync
// runs and the busy state that keeps runs and modal commands apart. Closing it only hides it;
// Exit ends the program.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr const char* LayoutKeyPath = "Software\\Delcora\\Duvessa\\UI";

    explicit CMainFrame(CSyncOptions& options, TrayPresence tray = TrayPresence::Detect,
                        QWidget* parent = nullptr);
    ~CMainFrame() override;

    void OnSyncNow();
    void OnTimer();
    void OnNewSyncPair();
    void OnDeleteSyncPair();
    void OnOptions();
    void OnAppAbout();
    void OnHowToUse();
    void OnFileExit();
    void OnRestore();

    void HideToTray();
    void ShowFromTray(bool activate);
    // Restores the saved placement and shows the window; then hides it when asked to at start-up.
    void ShowAtStartup(Qt::WindowState showState);

    // A run, or a modal command, is in progress.
    bool IsBusy() const { return m_engine.IsBusy() || m_openCommands > 0 || m_endingRun; }
    bool HasTray() const { return m_tray != nullptr; }
    QAction* Command(int id) const { return m_commands.value(id); }
    QMenu* TrayMenu() const { return m_trayMenu; }
    QList<QToolBar*> Bands() const { return m_bands; }
    CLogEditCtrl* Log() const { return m_log; }
    CSyncListCtrl* PairList() const { return m_pairList; }
    QTimer* SyncTimer() const { return m_timer; }
    SyncEngine& Engine() { return m_engine; }

signals:
    // A sync run ended and the window is idle again.
    void runFinished();
    // Exit was chosen while idle; the layout is saved and the program may end.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Sink;
    class BusyBracket;

    QAction* AddCommand(int id, const QString& text, const QKeySequence& shortcut = {});
    void CreateMenusAndBars();
    void CreatePanes();
    void CreateTray(TrayPresence tray);
    void SetBusy(bool on);
    void EndRun();
    void FinishRun();
    void SaveLayout();

    CSyncOptions& m_options;
    std::unique_ptr<Sink> m_sink;
    SyncEngine m_engine;
    QHash<int, QAction*> m_commands;
    QList<QToolBar*> m_bands;
    CLogEditCtrl* m_log = nullptr;
    CSyncListCtrl* m_pairList = nullptr;
    QTimer* m_timer = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    bool m_quitting = false;
    // A run ended and the log is still laying out its last lines.
    bool m_endingRun = false;
    int m_openCommands = 0; // modal commands open, nested or during a run
};
