#pragma once

#include "SyncOptions.h"

#include <QString>
#include <memory>

class CMainFrame;
namespace platform {
class SingleInstance;
}

// The prefix of the name that keeps one copy of the program per desktop.
inline const QString InstanceNamePrefix = QStringLiteral("{AC6636AA-E5BD-404a-943C-7A49A612E3AB}");

// The instance name: prefix, "-" and the desktop's name ("Win9x" when it has none), at most
// 259 units.
QString CreateUniqueName(const QString& prefix);

// The program: one copy per desktop, the options, the main window and its message loop.
class CDuvessaApp
{
public:
    CDuvessaApp();
    ~CDuvessaApp();

    // True when another copy runs on this desktop (it has been asked to show itself).
    bool IsAnotherInstance();
    // Creates and shows the main window and runs the loop; returns the loop's result.
    int Run();

private:
    std::unique_ptr<platform::SingleInstance> m_instance;
    CSyncOptions m_options;
    std::unique_ptr<CMainFrame> m_frame;
};
