#pragma once

#include "SyncLog.h"
#include "platform/BackgroundTask.h"

#include <QObject>
#include <QString>
#include <atomic>

class CDeviceConnection;

// What a sync run reports; the window that shows it implements this. A run started by StartRun
// reports on the engine's thread, from its event loop, and asks its conflict questions there
// while its worker waits for the answer; a run by Run reports on the caller's thread.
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
    // Destroying the engine aborts a run in progress and waits for it.
    explicit SyncEngine(SyncSink& sink);
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    bool IsBusy() const { return m_busy.load(); }
    // Sets the busy flag; false when it was set already.
    [[nodiscard]] bool TryBeginBusy();
    void EndBusy();

    // Sets the busy flag and starts a run on a worker thread; false when busy, or when no
    // thread could be made for the run (the flag is then clear again). The end of the run
    // clears the flag and reports to the sink on the engine's thread.
    [[nodiscard]] bool StartRun();
    // Runs on the calling thread, for a caller that holds the busy flag; clears it at the end.
    void Run();

    // Ends a run early: a pending conflict counts as cancelled, a connect or a copy stops
    // before its next step and no further pair is handled.
    void Abort();
    // Returns once the worker has ended; its end reaches the sink from the event loop. Only
    // after Abort on the user-interface thread: a run going on waits for that thread to take
    // its last lines.
    void Wait();
    void AbortAndWait()
    {
        Abort();
        Wait();
    }

private:
    void SyncDevice(SyncLog& log, ConflictResolver& resolver, const platform::CancelToken& abort);
    void SyncPairs(CDeviceConnection& connection, SyncLog& log, ConflictResolver& resolver,
                   const platform::CancelToken& abort);
    void EndRun();

    SyncSink& m_sink;
    std::atomic<bool> m_busy{false};
    // Where the end of a run is delivered: the thread that made the engine.
    QObject m_receiver;
    // Last: the run ends before anything it uses goes away.
    platform::BackgroundTask m_run;
};
