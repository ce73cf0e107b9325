#pragma once

#include "walletui/RecentFileList.h"

#include <QObject>
#include <QStringList>

// A wallet path in the one spelling that names its file: absolute, with links, "." and ".."
// resolved (only cleaned when the file does not exist). Letter case is kept: on this system
// "a.vk2" and "A.vk2" are two files.
QString CanonicalWalletPath(const QString& path);

// The File menu's list of the last four wallets opened, newest first, kept in the current
// user's registry under the program's key. A wallet is listed once, by its canonical path.
class DesktopRecentFileList : public QObject, public RecentFileList
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 4;
    static constexpr int kFirstCommand = 57616;

    // Reads the stored list.
    DesktopRecentFileList();

    void Add(const QString& path) override;
    const QStringList& Entries() const { return m_entries; }

signals:
    void changed();

private:
    void Save() const;

    QStringList m_entries;
};
