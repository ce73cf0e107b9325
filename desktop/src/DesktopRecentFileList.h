#pragma once

#include "walletui/RecentFileList.h"
#include "walletui/WalletPath.h"

#include <QObject>
#include <QStringList>

// The File menu's list of the last four wallets opened, newest first, kept in the current
// user's registry under the program's key. A wallet is listed once, by its canonical path.
class DesktopRecentFileList : public QObject, public RecentFileList
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 4;
    static constexpr int kFirstCommand = 57616;
    // The longest path a menu entry shows whole.
    static constexpr int kMaxShownLength = 30;

    // Reads the stored list.
    DesktopRecentFileList();

    void Add(const QString& path) override;
    void Remove(const QString& path) override;
    const QStringList& Entries() const { return m_entries; }

    // Whether the entry's file is still there; when it is gone the user is told and the entry
    // leaves the list.
    bool ConfirmPresent(const QString& path);
    // The path as its menu entry shows it: whole when it is short, else its first folder and
    // as many of its last parts as fit, "..." between; a file name that alone is too long
    // keeps its start and end.
    static QString ShortenedPath(const QString& path, int maxLength = kMaxShownLength);

signals:
    void changed();

private:
    void Save() const;

    QStringList m_entries;
};
