#pragma once

#include "platform/ServiceInstance.h"

#include <QColor>
#include <QString>
#include <type_traits>

class CDataLayer;
class QWidget;

// What the idle timer's shutdown warning answered.
enum class IdleWarningAnswer
{
    NotShown,         // the edition has no warning; the countdown goes on
    ShutDownNow,      // the user (or the countdown) chose to shut down at once
    RestartCountdown, // the user cancelled; the idle countdown starts again
};

// The calls the shared interface makes into the shell of whichever edition runs. An edition's
// shell implements its own edition's interface below, which includes this one; the
// application object installs it (ScopedEditionHooks). An operation a shell lacks keeps its
// default, which leaves that step out.
class EditionHooks
{
public:
    virtual ~EditionHooks() = default;

    // The installed shell, else the defaults.
    static EditionHooks& current() { return platform::ServiceInstance<EditionHooks>::current(); }
    static EditionHooks& defaultInstance();

    // While the program waits for something the user cannot see (a wallet another program
    // holds): a text that says what it waits for; an empty text when the wait is over.
    virtual void ShowWaitText(const QString& text);
    // The window that owns the dialogs and messages of the open, login and set-password
    // flows: the main window, which outlives every flow, whichever window was active when a
    // flow began. By default the window that owns prompts shown without an owner (a device's
    // screen; none on the desktop).
    virtual QWidget* DialogOwner();

    // What the shared controls (the field edit, the About box) take from the shell. They
    // reach it through these alone, never through one edition's hooks; an edition without
    // the thing keeps the default.
    // Creates the copy button of a read-only field edit beside it (a child of the edit's
    // parent, paired with the edit); null when the edition has none.
    virtual QWidget* CreateCopyButton(QWidget& edit);
    // Gives a copy button the background colour of its edit.
    virtual void SetCopyButtonBackColor(QWidget& button, const QColor& color);
    // The web address of a link number; empty when the edition has none.
    virtual QString GetWebLink(int linkNumber);
};

// The calls the shared interface makes into the Pocket PC edition's shell only.
class DeviceEditionHooks : public virtual EditionHooks
{
public:
    static DeviceEditionHooks& current()
    {
        return platform::ServiceInstance<DeviceEditionHooks>::current();
    }
    static DeviceEditionHooks& defaultInstance();

    // After a wallet was installed: show the first view the settings ask for.
    virtual void ShowInitialView();
};

// The calls the shared interface makes into the desktop edition's shell only.
class DesktopEditionHooks : public virtual EditionHooks
{
public:
    static DesktopEditionHooks& current()
    {
        return platform::ServiceInstance<DesktopEditionHooks>::current();
    }
    static DesktopEditionHooks& defaultInstance();

    // After a wallet was installed: every pane shows the new wallet.
    virtual void RefreshAfterOpen();
    // Whether a wallet just created from the template should be set up for synchronization.
    virtual bool IsSyncRecommended(const QString& walletPath);
    // Runs the synchronization wizard on the current wallet; the result becomes the open
    // flow's result. Without a wizard the wallet is left as it is: true.
    virtual bool LaunchSyncFlow();
    // The password remembered for this wallet; empty when none.
    virtual QString LoadRememberedPassword(CDataLayer& layer);
    // Stores the accepted password when remember is set, forgets it when not.
    virtual void SaveRememberedPassword(CDataLayer& layer, const QString& password, bool remember);
    // Upgrades a wallet of the older database format in place; true when it can be opened now.
    virtual bool Sqlite3Upgrade(const QString& walletPath);
    // The idle shutdown warning with the seconds that remain.
    virtual IdleWarningAnswer ShowIdleWarning(int remainingSeconds);
};

// Installs a shell for as long as this lives: as the shared hooks and as the hooks of each
// edition it implements (a test's recording shell implements both).
class ScopedEditionHooks
{
public:
    template <typename Shell>
    requires std::is_base_of_v<EditionHooks, Shell>
    explicit ScopedEditionHooks(Shell& shell)
        : m_shared(shell), m_device(EditionPart<DeviceEditionHooks>(shell)),
          m_desktop(EditionPart<DesktopEditionHooks>(shell))
    {
    }

private:
    template <typename Part, typename Shell>
    static Part& EditionPart(Shell& shell)
    {
        if constexpr (std::is_base_of_v<Part, Shell>) {
            return shell;
        } else {
            return Part::defaultInstance();
        }
    }

    platform::ScopedService<EditionHooks> m_shared;
    platform::ScopedService<DeviceEditionHooks> m_device;
    platform::ScopedService<DesktopEditionHooks> m_desktop;
};
