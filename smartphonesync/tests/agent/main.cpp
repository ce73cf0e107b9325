// A process for the tests to kill at a chosen moment:
//   write-wallet PATH delete|wal   changes every row of a wallet and stops mid-transaction
//                                  (in WAL mode after one committed change), with its
//                                  journal hot on disk
//   copy-to-device DESKTOP DEVICE  starts a copy ($DUVESSA_DEVICE) and stops after the
//   copy-to-desktop DESKTOP DEVICE first block, its temporary file half written
//   new-pair-to-device DESKTOP DEVICE   the same with the pair wizard's first copy of a
//   new-pair-to-desktop DESKTOP DEVICE  pair that is not stored yet
// Each prints "stopped" once it has reached its point, then waits to be killed.
//   hold-wal PATH                  commits a change to a wallet in WAL mode and keeps it open
//                                  without a transaction, as a program the user works in
//   keep-writing PATH              commits changes to a wallet through SQLite alone, as
//                                  another program would, every few milliseconds until
//                                  killed; prints "stopped" after its first commit
//   sync                           one sync run from the working folder it was started in,
//                                  printing the log's lines; a conflict is cancelled

#include "DeviceConnection.h"
#include "NewPairCopy.h"
#include "SyncEngine.h"
#include "SyncPair.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {

[[noreturn]] void StopHere()
{
    std::puts("stopped");
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}

bool Execute(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error != nullptr ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

int WriteWallet(const char* path, const char* mode)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK) {
        return 1;
    }
    const bool wal = std::strcmp(mode, "wal") == 0;
    // A tiny page cache makes the changed pages spill into the wallet itself before commit.
    if (!Execute(db, wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE") ||
        !Execute(db, "PRAGMA cache_size = 2")) {
        return 1;
    }
    // The committed change fills every row with 'C', as the tests' wallets are filled.
    if (wal && !Execute(db, "UPDATE t SET v = CAST(replace(hex(zeroblob(length(v) / 2)), '0', "
                            "'C') AS BLOB)")) {
        return 1;
    }
    if (!Execute(db, "BEGIN; UPDATE t SET v = randomblob(length(v))")) {
        return 1;
    }
    StopHere();
}

// A program that has the wallet open in WAL mode, idle after its last commit: its change
// lies in its log, not yet in the wallet.
int HoldWal(const char* path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK || !Execute(db, "PRAGMA journal_mode = WAL") ||
        !Execute(db, "PRAGMA wal_autocheckpoint = 0") ||
        !Execute(db, "UPDATE t SET v = CAST(replace(hex(zeroblob(length(v) / 2)), '0', 'C') "
                     "AS BLOB)")) {
        return 1;
    }
    StopHere();
}

constexpr useconds_t CommitPauseUs = 3000;

int KeepWriting(const char* path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK || sqlite3_busy_timeout(db, 60'000) != SQLITE_OK) {
        return 1;
    }
    // An index over the values makes a copy torn between two commits fail its check.
    if (!Execute(db, "PRAGMA journal_mode = DELETE") ||
        !Execute(db, "CREATE INDEX IF NOT EXISTS written ON t(v)")) {
        return 1;
    }
    for (bool first = true;; first = false) {
        if (!Execute(db, "UPDATE t SET v = randomblob(abs(random()) % 1500 + 200) "
                         "WHERE abs(random()) % 4 = 0")) {
            return 1;
        }
        if (first) {
            std::puts("stopped");
            std::fflush(stdout);
        }
        // A commit every few milliseconds, as a program saving as the user types would.
        ::usleep(CommitPauseUs);
    }
}

int Copy(bool toDevice, bool newPair, const QString& desktop, const QString& device)
{
    CDeviceConnection connection;
    if (!connection.Connect(nullptr)) {
        return 1;
    }
    const CopyProgress stopAfterFirstBlock = [](qint64 written, qint64) {
        if (written > 0) {
            StopHere();
        }
    };
    if (newPair) {
        return CopyForNewPair(connection,
                              toDevice ? CopyDirection::DesktopToDevice
                                       : CopyDirection::DeviceToDesktop,
                              desktop, device, stopAfterFirstBlock)
                   ? 0
                   : 1;
    }
    const bool copied = toDevice
                            ? connection.CopyDesktopToDevice(desktop, device, stopAfterFirstBlock)
                            : connection.CopyDeviceToDesktop(desktop, device, stopAfterFirstBlock);
    return copied ? 0 : 1;
}

class PrintingSink final : public SyncSink
{
public:
    void AppendLine(const QString& text) override
    {
        std::puts(text.toLocal8Bit().constData());
        std::fflush(stdout);
    }
    void ClearLog() override {}
    void RunFinished() override {}
    int AskConflict(const ConflictQuestion&) override { return PairCancelled; }
};

int SyncOnce()
{
    PrintingSink sink;
    SyncEngine engine(sink);
    if (!engine.TryBeginBusy()) {
        return 1;
    }
    engine.Run();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "write-wallet") == 0) {
        return WriteWallet(argv[2], argv[3]);
    }
    if (argc == 3 && std::strcmp(argv[1], "hold-wal") == 0) {
        return HoldWal(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "keep-writing") == 0) {
        return KeepWriting(argv[2]);
    }
    const QByteArray mode = argc == 4 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "copy-to-device" || mode == "copy-to-desktop" || mode == "new-pair-to-device" ||
        mode == "new-pair-to-desktop") {
        return Copy(mode.endsWith("to-device"), mode.startsWith("new-pair"),
                    QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 2 && std::strcmp(argv[1], "sync") == 0) {
        return SyncOnce();
    }
    std::fputs(
        "usage: duvessa_test_agent sync | write-wallet PATH delete|wal | hold-wal PATH | "
        "keep-writing PATH | "
        "copy-to-device|copy-to-desktop|new-pair-to-device|new-pair-to-desktop DESKTOP DEVICE\n",
        stderr);
    return 2;
}
