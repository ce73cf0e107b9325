#pragma once

#include "platform/ServiceInstance.h"
#include "platform/UniqueFd.h"

#include <QString>

// The file system calls a wallet move is made of, so that tests can make any one of them fail.
// Each returns 0 or the errno value of its failure.
class FileOperations
{
public:
    virtual ~FileOperations() = default;

    // Renames from over to; fails with EEXIST when replace is false and to exists.
    [[nodiscard]] virtual int Rename(const QString& from, const QString& to, bool replace) = 0;
    // Swaps the two names in one step; EINVAL where the file system cannot.
    [[nodiscard]] virtual int Exchange(const QString& first, const QString& second) = 0;
    // Creates to (which must not exist, owner-only) with from's bytes and modification time,
    // flushed to the disk. The copy is locked (flock) from its creation for as long as held
    // keeps its descriptor, so that no sweep of leftovers takes it while it is in use.
    [[nodiscard]] virtual int CopyToNewFile(const QString& from, const QString& to,
                                            platform::UniqueFd& held) = 0;
    [[nodiscard]] virtual int Remove(const QString& path) = 0;
    // Flushes the folder's entries, so a rename survives a crash.
    [[nodiscard]] virtual int SyncFolder(const QString& folder) = 0;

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
    // Nothing changed: the source and any file at the destination are as they were.
    Failed,
    // Copied to another file system, but the source could not be removed: the copy was taken
    // back, so the source stays the one wallet (a destination it replaced is restored where
    // the file system can swap names in one step).
    SourceNotRemoved,
    // A journal lies beside the wallet, or another program is writing it: it is whole only
    // together with that journal, so it was not moved.
    SourceMidWrite,
    // A journal lies beside the destination: it would be rolled into the moved wallet.
    DestinationMidWrite,
};

// Moves the wallet file to destination without ever losing it: a rename where the two lie
// on one file system, else a flushed copy beside the destination renamed into place before
// the source is removed. With replace, an existing destination is swapped out atomically;
// without it, an existing destination makes the move fail. A wallet left mid-write is never
// moved, nor moved over a stale journal.
[[nodiscard]] MoveOutcome MoveWalletFile(const QString& source, const QString& destination,
                                         bool replace);

// Whether anything, even a dangling link, lies at path.
bool PathIsTaken(const QString& path);

// Removes the copies of earlier moves left in folder by a program that ended mid-copy: those
// whose lock can be taken, so never the copy of a move still running.
void RemoveLeftoverCopies(const QString& folder);
