#pragma once

#include "platform/Registry.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>

// Points both machines' registries at fresh files for as long as it lives, so that a test
// neither reads nor changes the user's own settings, then puts the previous choice back.
class TemporaryRegistry
{
public:
    TemporaryRegistry()
        : m_desktop("VESSIK_REGISTRY", m_folder.filePath(QStringLiteral("registry.db"))),
          m_device("VESSIK_DEVICE_REGISTRY", m_folder.filePath(QStringLiteral("device.db")))
    {
    }

    static platform::RegKey CurrentUser(platform::Machine machine)
    {
        return platform::Registry::forMachine(machine).root(platform::RegRoot::CurrentUser);
    }

private:
    class ScopedVariable
    {
    public:
        ScopedVariable(const char* name, const QString& value) : m_name(name)
        {
            if (qEnvironmentVariableIsSet(name)) {
                m_previous = qgetenv(name);
            }
            qputenv(name, value.toLocal8Bit());
        }
        ~ScopedVariable()
        {
            if (m_previous) {
                qputenv(m_name, *m_previous);
            } else {
                qunsetenv(m_name);
            }
        }
        ScopedVariable(const ScopedVariable&) = delete;
        ScopedVariable& operator=(const ScopedVariable&) = delete;

    private:
        const char* m_name;
        std::optional<QByteArray> m_previous;
    };

    QTemporaryDir m_folder;
    ScopedVariable m_desktop;
    ScopedVariable m_device;
};
