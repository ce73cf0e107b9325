/*
 * Builds the single-instance guard and runs the main window for the program. The instance name
 * combines a fixed prefix with the current desktop's name, so one copy is kept per desktop. Run
 * loads the options, creates the window, and routes activation requests from later copies to the
 * window's restore slot.
 */
#include "DuvessaApp.h"

#include "CommandIds.h"
#include "MainFrame.h"
#include "platform/SingleInstance.h"

#include <QApplication>

namespace {

constexpr qsizetype MaxInstanceNameLength = 259;

} // namespace

QString CreateUniqueName(const QString& prefix)
{
    const QString desktop = platform::currentDesktopName();
    // The fallback name is used when the desktop reports none, and truncation keeps the result
    // within MaxInstanceNameLength units.
    return (prefix + u'-' + (desktop.isEmpty() ? QStringLiteral("Win9x") : desktop))
        .left(MaxInstanceNameLength);
}

CDuvessaApp::CDuvessaApp()
    : m_instance(std::make_unique<platform::SingleInstance>(CreateUniqueName(InstanceNamePrefix),
                                                            QString::fromLatin1(RestoreMessage)))
{
}

CDuvessaApp::~CDuvessaApp() = default;

bool CDuvessaApp::IsAnotherInstance()
{
    if (!m_instance->isAnotherInstanceRunning()) {
        return false;
    }
    // The running copy is asked to show itself before this copy reports that it should not start.
    m_instance->activateRunningInstance();
    return true;
}

int CDuvessaApp::Run()
{
    // The options are loaded before the window is built because the window reads them while it
    // starts.
    m_options.Load();
    m_frame = std::make_unique<CMainFrame>(m_options);
    QObject::connect(m_instance.get(), &platform::SingleInstance::activationRequested,
                     m_frame.get(), &CMainFrame::OnRestore);
    // The queued connection lets the exit handler return before the loop stops.
    QObject::connect(m_frame.get(), &CMainFrame::exitRequested, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
    m_frame->ShowAtStartup(Qt::WindowNoState);
    const int result = QApplication::exec();
    // The window is destroyed while the application object still exists, after the loop has ended.
    m_frame.reset();
    return result;
}
