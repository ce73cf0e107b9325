/*
 * Wraps the process's default SQLite VFS in one that forwards every file call to it, except that
 * reads can be made to fail and lock results are counted. Constructing a FaultVfs makes the
 * wrapper the default VFS and sets g_active, so each file opened afterwards is a ShimFile whose
 * methods consult that object: shimRead asks takeRead whether to proceed, and shimLock reports
 * every result to noteLockResult. Only one FaultVfs may exist at a time, since the file methods
 * reach it through the single g_active pointer.
 */
#include "FaultVfs.h"

#include <cstring>
#include <sqlite3.h>
#include <stdexcept>

namespace brennic::testing {
namespace {

// Read by the file methods on every read and lock; while it is null they only forward.
FaultVfs* g_active = nullptr;

// The layer's file: its methods, then the system layer's file it forwards to.
struct ShimFile
{
    // Must stay first so the engine's sqlite3_file* can be cast back to ShimFile*.
    sqlite3_file base;
    // Points into the same allocation, just past this struct, sized by szOsFile.
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->real;
}

int shimClose(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    // A failed open can leave the real file without methods, and then there is nothing to close.
    const int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
}

int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    // takeRead counts the read even when it fails it, and a failed read never reaches the real
    // file.
    if (g_active != nullptr && !g_active->takeRead()) {
        return SQLITE_IOERR_READ;
    }
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int shimWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int shimTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}

int shimSync(sqlite3_file* file, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSync(real, flags);
}

int shimFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}

int shimLock(sqlite3_file* file, int level)
{
    sqlite3_file* real = realOf(file);
    const int rc = real->pMethods->xLock(real, level);
    if (g_active != nullptr) {
        // Every result is passed, success included; noteLockResult counts only the busy ones.
        g_active->noteLockResult(rc);
    }
    return rc;
}

int shimUnlock(sqlite3_file* file, int level)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}

int shimCheckReservedLock(sqlite3_file* file, int* reserved)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int shimFileControl(sqlite3_file* file, int op, void* argument)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, argument);
}

int shimSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int shimDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

int shimShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmMap(real, region, size, extend, memory);
}

int shimShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmLock(real, offset, count, flags);
}

void shimShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    real->pMethods->xShmBarrier(real);
}

int shimShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

// Memory-mapped reads would pass the read count by: the layer offers none, so the engine
// falls back to reading.
int shimFetch(sqlite3_file*, sqlite3_int64, int, void** pointer)
{
    *pointer = nullptr;
    return SQLITE_OK;
}

int shimUnfetch(sqlite3_file*, sqlite3_int64, void*)
{
    return SQLITE_OK;
}

// Version 3, so the engine uses the shared-memory entries and the fetch pair below.
const sqlite3_io_methods kShimMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

sqlite3_vfs* g_base = nullptr;

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // The real file's storage follows the ShimFile in the block the engine allocated.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // Zeroing leaves pMethods null if the system open fails without setting it.
    std::memset(shim->real, 0, static_cast<std::size_t>(g_base->szOsFile));
    const int rc = g_base->xOpen(g_base, name, shim->real, flags, outFlags);
    // The wrapper's methods are set exactly when the real open set its own, so whether the engine
    // later closes this file matches the real file.
    file->pMethods = shim->real->pMethods != nullptr ? &kShimMethods : nullptr;
    return rc;
}

} // namespace

// m_vfs starts as a copy of the default VFS, so every entry but xOpen goes straight to it.
FaultVfs::FaultVfs() : m_base(sqlite3_vfs_find(nullptr)), m_vfs(new sqlite3_vfs(*m_base))
{
    if (g_active != nullptr) {
        throw std::logic_error("one FaultVfs at a time");
    }
    g_base = m_base;
    m_vfs->zName = "vessik-fault";
    m_vfs->szOsFile = static_cast<int>(sizeof(ShimFile)) + m_base->szOsFile;
    m_vfs->xOpen = shimOpen;
    m_vfs->pAppData = this;
    // The second argument makes it the default, so connections opened without naming a VFS use it.
    sqlite3_vfs_register(m_vfs, 1);
    g_active = this;
}

FaultVfs::~FaultVfs()
{
    // Cleared first, so files still open only forward from now on.
    g_active = nullptr;
    sqlite3_vfs_unregister(m_vfs);
    sqlite3_vfs_register(m_base, 1);
    delete m_vfs;
}

void FaultVfs::failReadsFrom(int readNumber)
{
    // failReadsFrom(2) lets reads 0 and 1 through and fails read 2 and every later one.
    m_reads = 0;
    m_injected = false;
    m_failFrom = readNumber;
}

void FaultVfs::disarm()
{
    m_failFrom = -1;
    m_reads = 0;
}

bool FaultVfs::takeRead()
{
    // Post-increment makes the first read after arming number 0; failed reads are counted too.
    const int number = m_reads++;
    const int failFrom = m_failFrom.load();
    // A negative failFrom, as after disarm, fails nothing.
    if (failFrom >= 0 && number >= failFrom) {
        m_injected = true;
        return false;
    }
    return true;
}

void FaultVfs::noteLockResult(int result)
{
    // The low byte is the primary result code, so extended busy codes count too; the count is
    // never reset.
    if ((result & 0xff) == SQLITE_BUSY) {
        ++m_busyLocks;
    }
}

} // namespace brennic::testing
