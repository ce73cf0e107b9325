#pragma once

#include "SyncLog.h"

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

class CDeviceConnection;

// What a sync run reports; the window that shows it implements this. Every call comes from the
// run's worker thread.
class SyncSink : public SyncLog, public ConflictResolver
{
public:
    virtual void ClearLog() = 0;
    // The run has ended and the device is disconnected; the engine is no longer busy.
    virtual void RunFinished() = 0;
};

// The text of the summary line.
QString SyncSummaryLine(int synced, int loaded);

// Brings every Sync Pair of the connected Smartphone into step, one run at a time. The busy
// flag also brackets the window's modal commands, so no run starts while one is open.
class SyncEngine
{
public:
    explicit SyncEngine(SyncSink& sink);
    // Aborts a run in progress and waits for it.
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    bool IsBusy() const { return m_busy.load(); }
    // Sets the busy flag; false when it was set already.
    [[nodiscard]] bool TryBeginBusy();
    void EndBusy();

    // Sets the busy flag and starts a run on a worker thread; false when busy.
    [[nodiscard]] bool StartRun();
    // Runs on the calling thread, for a caller that holds the busy flag; clears it at the end.
    void Run();

    // Ends a run early: a pending conflict counts as cancelled, a copy stops before its next
    // block and no further pair is handled.
    void Abort();
    // Returns once the worker has ended.
    void Wait();
    void AbortAndWait()
    {
        Abort();
        Wait();
    }
    bool IsAborting() const { return m_abort.load(); }

private:
    void SyncPairs(CDeviceConnection& connection);
    void SetCurrentConnection(CDeviceConnection* connection);

    SyncSink& m_sink;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_abort{false};
    std::mutex m_connectionMutex;
    CDeviceConnection* m_connection = nullptr;
    std::thread m_worker;
};
