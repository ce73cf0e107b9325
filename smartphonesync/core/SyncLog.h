#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Where a sync run, and a connection made for one, write their lines.
class SyncLog
{
public:
    virtual ~SyncLog() = default;
    virtual void AppendLine(const QString& text) = 0;
    // Several lines at once, in order; a log shown in a window lays them out together.
    virtual void AppendLines(const QStringList& lines)
    {
        for (const QString& line : lines) {
            AppendLine(line);
        }
    }
};

// The choice between two changed files. The answer is 0 (cancel), 2 (replace the device file
// with the desktop file) or 3 (replace the desktop file with the device file).
struct ConflictQuestion
{
    QString desktopPath;
    QDateTime desktopModified; // UTC
    QString devicePath;
    QDateTime deviceModified; // UTC
};

class ConflictResolver
{
public:
    virtual ~ConflictResolver() = default;
    virtual int AskConflict(const ConflictQuestion& question) = 0;
};
