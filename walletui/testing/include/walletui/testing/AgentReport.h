#pragma once

// What an agent preloaded into a real program reported, read from its "name=value" lines: the
// dialogs it answered, in order, and every other value it saw.

#include <QMap>
#include <QString>
#include <QStringList>

struct AgentReport
{
    QStringList dialogs;
    QMap<QString, QString> values;

    // The report at path; a missing report fails the test and reads as empty.
    static AgentReport Read(const QString& path);
};
