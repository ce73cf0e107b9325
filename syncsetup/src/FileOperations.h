#pragma once

#include "platform/ServiceInstance.h"

#include <QString>

// The file system calls a wallet move is made of, so that tests can make any one of them fail.
// Each returns 0 or the errno value of its failure.
class FileOperations
{
public:
    virtual ~FileOperations() = default;

    // Renames from over to; fails with EEXIST when replace is false and to exists.
    virtual int Rename(const QString& from, const QString& to, bool replace) = 0;
    // Creates to (which must not exist, owner-only) with from's bytes, flushed to the disk.
    virtual int CopyToNewFile(const QString& from, const QString& to) = 0;
    virtual int Remove(const QString& path) = 0;
    // Flushes the folder's entries, so a rename survives a crash.
    virtual int SyncFolder(const QString& folder) = 0;

    // The installed operations (ScopedService<FileOperations>), else the system's.
    static FileOperations& current()
    {
        return platform::ServiceInstance<FileOperations>::current();
    }
    static FileOperations& defaultInstance();
};

enum class MoveOutcome
{
    Moved,
    Failed, // nothing changed: the source and any file at the destination are as they were
};

// Moves the wallet file to destination without ever losing it: a rename where the two lie
// on one file system, else a flushed copy beside the destination renamed into place before
// the source is removed. With replace, an existing destination is swapped out atomically;
// without it, an existing destination makes the move fail.
MoveOutcome MoveWalletFile(const QString& source, const QString& destination, bool replace);

// Whether anything, even a dangling link, lies at path.
bool PathIsTaken(const QString& path);
