#pragma once

// A wallet file that another program keeps for itself: the sqlite3 command-line shell, in a
// process of its own, holds an exclusive lock on it (BEGIN EXCLUSIVE) until released, so
// that nothing else can even read it.

#include <QProcess>
#include <QString>

class WalletHeldElsewhere
{
public:
    // Returns once the lock is held; IsHeld tells whether it could be taken.
    explicit WalletHeldElsewhere(const QString& walletPath);
    ~WalletHeldElsewhere();
    WalletHeldElsewhere(const WalletHeldElsewhere&) = delete;
    WalletHeldElsewhere& operator=(const WalletHeldElsewhere&) = delete;

    bool IsHeld() const { return m_held; }
    // Ends the other program, which lets the wallet go; true once it has ended.
    bool Release();

private:
    QProcess m_shell;
    bool m_held = false;
};
