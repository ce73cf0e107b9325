/*
 * Records whether the variable was set and to what, applies the new state, and on destruction
 * reapplies the recorded state, unsetting the variable if it was unset before.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// Sets (or unsets) an environment variable for one test and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, std::optional<QByteArray> value) : m_name(name)
    {
        // Checked first because qgetenv gives an empty value both for an unset variable and for
        // one set to empty.
        if (qEnvironmentVariableIsSet(name)) {
            m_previous = qgetenv(name);
        }
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(m_previous); }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<QByteArray>& value) const
    {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<QByteArray> m_previous;
};
