#pragma once

#include <chrono>

namespace platform {

// The database engine's own file locks on a wallet, taken the way its readers take them, so
// that a program writing the wallet through the engine (without our flock) never commits while
// we copy or move it.

// Takes the engine's read lock on the open file fd, waiting up to patience for a writer that
// is committing. The lock belongs to the open file description: it holds until the last
// descriptor of that description is closed, and no writer can change the file meanwhile.
// False when a writer still holds the file, or the lock cannot be taken.
[[nodiscard]] bool TakeWalletReadLock(int fd, std::chrono::milliseconds patience = {});

// Gives back the read lock TakeWalletReadLock took through fd.
void ReleaseWalletReadLock(int fd);

// Whether another program holds the engine's write reservation on the file: it is preparing a
// change in its rollback journal and, while a read lock is held, cannot commit it. A journal
// beside the wallet is then that writer's, not one a killed writer left behind.
[[nodiscard]] bool WalletWriterIsWaiting(int fd);

// Whether another connection holds any of the engine's locks on the file (the read lock taken
// through fd itself aside). One in write-ahead mode holds the shared lock for as long as it has
// the wallet open, and may move its log's changes into the file whatever locks others hold.
[[nodiscard]] bool WalletOpenElsewhere(int fd);

} // namespace platform
