#pragma once

#include "platform/Registry.h"
#include "testsupport/ScopedEnvironment.h"

#include <QTemporaryDir>

// Points both machines' registries at fresh files for as long as it lives, so that a test
// neither reads nor changes the user's own settings, then puts the previous choice back.
class TemporaryRegistry
{
public:
    TemporaryRegistry()
        : m_desktop("VESSIK_REGISTRY",
                    m_folder.filePath(QStringLiteral("registry.db")).toLocal8Bit()),
          m_device("VESSIK_DEVICE_REGISTRY",
                   m_folder.filePath(QStringLiteral("device.db")).toLocal8Bit())
    {
    }

    static platform::RegKey CurrentUser(platform::Machine machine)
    {
        return platform::Registry::forMachine(machine).root(platform::RegRoot::CurrentUser);
    }

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_desktop;
    ScopedEnvironment m_device;
};
