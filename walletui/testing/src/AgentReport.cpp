/*
 * Reads an agent's report of name=value lines, each split at its first '=' so a value may hold
 * more; lines named dialog collect in order, and lines without '=' are skipped.
 */
#include "walletui/testing/AgentReport.h"

#include <QFile>
#include <gtest/gtest.h>

AgentReport AgentReport::Read(const QString& path)
{
    AgentReport report;
    QFile file(path);
    // A missing report fails the test but still returns an empty report.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no agent report at " << path.toStdString();
        return report;
    }
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            continue;
        }
        const QString name = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (name == u"dialog") {
            report.dialogs << value;
        } else {
            report.values.insert(name, value);
        }
    }
    return report;
}
