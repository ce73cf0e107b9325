#pragma once

// An engine file layer over the system's own that fails reads on demand and reports lock
// attempts that found the file busy. While it lives it is the engine's default layer, so
// every connection the process opens (the data layer's too) goes through it.

#include <atomic>

struct sqlite3_vfs;

namespace brennic::testing {

class FaultVfs
{
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // From now on the reads are counted from 0; the read numbered readNumber and every
    // later one fail with an I/O error.
    void failReadsFrom(int readNumber);
    // Reads succeed again.
    void disarm();
    // Reads since the last failReadsFrom or disarm.
    int readsSeen() const { return m_reads.load(); }
    // True when a read failed since the last failReadsFrom.
    bool injected() const { return m_injected.load(); }
    // Lock attempts that found the file locked by another connection or process.
    int busyLocksSeen() const { return m_busyLocks.load(); }

    // Called by the layer's file methods.
    bool takeRead();
    void noteLockResult(int result);

private:
    sqlite3_vfs* m_base;
    sqlite3_vfs* m_vfs;
    std::atomic<int> m_reads{0};
    std::atomic<int> m_failFrom{-1};
    std::atomic<bool> m_injected{false};
    std::atomic<int> m_busyLocks{0};
};

} // namespace brennic::testing
