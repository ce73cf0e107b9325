#include "SyncEngine.h"

#include "DeviceConnection.h"
#include "NewPairCopy.h"
#include "SyncOptions.h"
#include "SyncPair.h"
#include "SyncStrings.h"
#include "platform/Clock.h"

#include <memory>
#include <mutex>

namespace {

// A copied file was last written while the copy ran; a LastSync a little later makes it count
// as unchanged at the next run.
constexpr std::chrono::seconds CopySettleTime{5};

SystemTime LastSyncAfter(bool copied)
{
    const auto now = platform::Clock::current().now();
    if (!copied) {
        return SystemTime::From(now);
    }
    return SystemTime::From(std::chrono::floor<std::chrono::seconds>(now) + CopySettleTime);
}

// A run's lines on its worker thread: each goes to the sink on the engine's thread, in order.
// Lines that come while the engine's thread is busy wait and go over together, so a run of
// many pairs is laid out a batch at a time rather than a line at a time.
class PostingLog final : public SyncLog
{
public:
    PostingLog(SyncLog& log, const platform::TaskChannel& channel)
        : m_log(log), m_channel(channel), m_waiting(std::make_shared<Waiting>())
    {
    }

    void AppendLine(const QString& text) override
    {
        const std::lock_guard lock(m_waiting->mutex);
        if (m_waiting->lines.isEmpty()) {
            m_channel.post([log = &m_log, waiting = m_waiting] {
                QStringList lines;
                {
                    const std::lock_guard taken(waiting->mutex);
                    lines.swap(waiting->lines);
                }
                log->AppendLines(lines);
            });
        }
        m_waiting->lines << text;
    }

private:
    struct Waiting
    {
        std::mutex mutex;
        QStringList lines;
    };

    SyncLog& m_log;
    platform::TaskChannel m_channel;
    std::shared_ptr<Waiting> m_waiting;
};

} // namespace

QString SyncSummaryLine(int synced, int loaded)
{
    return FormatPrintfText(QStringLiteral("%d of %d pairs synced successfully."),
                            {QString::number(synced), QString::number(loaded)});
}

SyncEngine::SyncEngine(SyncSink& sink) : m_sink(sink) {}

bool SyncEngine::TryBeginBusy()
{
    bool expected = false;
    return m_busy.compare_exchange_strong(expected, true);
}

void SyncEngine::EndBusy()
{
    m_busy.store(false);
}

bool SyncEngine::StartRun()
{
    if (!TryBeginBusy()) {
        return false;
    }
    m_sink.ClearLog();
    const bool started = m_run.start(
        m_receiver,
        [this](const platform::TaskChannel& channel) {
            PostingLog log(m_sink, channel);
            SyncDevice(log, channel.token());
        },
        [this] { EndRun(); });
    // Without a thread nothing ran: the engine is free again for the next try.
    if (!started) {
        EndBusy();
    }
    return started;
}

void SyncEngine::Abort()
{
    m_run.cancel();
}

void SyncEngine::Wait()
{
    m_run.wait();
}

void SyncEngine::Run()
{
    m_sink.ClearLog();
    SyncDevice(m_sink, {});
    EndRun();
}

void SyncEngine::EndRun()
{
    EndBusy();
    m_sink.RunFinished();
}

void SyncEngine::SyncDevice(SyncLog& log, const platform::CancelToken& abort)
{
    CDeviceConnection connection;
    connection.WatchCancel(abort);
    if (connection.Connect(&log)) {
        if (connection.IsSmartphone()) {
            SyncPairs(connection, log, abort);
        } else {
            log.AppendLine(LoadResString(SyncStringId::NotASmartphone));
        }
    }
    connection.Disconnect();
}

void SyncEngine::SyncPairs(CDeviceConnection& connection, SyncLog& log,
                           const platform::CancelToken& abort)
{
    // One registry connection for the whole run: each pair's stamp would otherwise open and
    // close the registry file.
    const platform::RegKey registry = DesktopCurrentUser();
    // Also before the pairs: a new pair's copy killed in the wizard left no pair behind.
    SweepNewPairCopies(connection);
    CSyncPairList pairs;
    if (!pairs.LoadPairs(connection.DeviceIdText()) || pairs.Count() == 0) {
        return;
    }
    // A device that went away ends the run: nothing it reports any more is true, and no pair
    // after it is counted or stamped.
    const auto deviceGone = [&] {
        if (connection.IsStillPluggedIn()) {
            return false;
        }
        log.AppendLine(LoadResString(SyncStringId::ConnectDevice));
        return true;
    };
    int synced = 0;
    for (int i = 0; i < pairs.Count() && !abort.cancelled(); ++i) {
        CSyncPair& pair = pairs.At(i);
        if (deviceGone()) {
            return;
        }
        if (!pair.HasAbsoluteDesktopPath()) {
            log.AppendLine(FormatResString(SyncStringId::RelativeDesktopPath,
                                           {pair.DesktopPath(), pair.DevicePath()}));
            continue;
        }
        // Whatever a killed copy left stays until a later run.
        (void)connection.RemoveAbandonedCopies(pair.DesktopPath(), pair.DevicePath());
        if (!pair.Verify(connection, log)) {
            continue;
        }
        PairState state = pair.CompareWithLastSync(log);
        if (state == BothChanged) {
            state = pair.ResolveConflict(m_sink);
            if (abort.cancelled()) {
                state = PairCancelled;
            }
        }
        if (state != PairCancelled && deviceGone()) {
            return;
        }
        bool copied = false;
        if (state == DesktopChanged) {
            copied = connection.CopyDesktopToDevice(pair.DesktopPath(), pair.DevicePath());
        } else if (state == DeviceChanged) {
            copied = connection.CopyDeviceToDesktop(pair.DesktopPath(), pair.DevicePath());
        }
        if (state == PairCancelled || (state != InSync && !copied)) {
            continue;
        }
        pair.SetLastSync(LastSyncAfter(copied));
        FileTime desktopTime = pair.DesktopTime();
        FileTime deviceTime = pair.DeviceTime();
        const bool timesKnown =
            !copied || (DesktopFileExists(pair.DesktopPath(), &desktopTime) &&
                        connection.DeviceFileExists(pair.DevicePath(), &deviceTime));
        if (timesKnown) {
            pair.SetTimesAtSync(desktopTime, deviceTime);
        } else {
            pair.SetTimesAtSync(std::nullopt, std::nullopt);
        }
        if (!pair.SaveSyncStamp()) {
            log.AppendLine(FormatResString(SyncStringId::PairNotStored, {pair.DesktopPath()}));
            continue;
        }
        ++synced;
    }
    if (!abort.cancelled() && deviceGone()) {
        return;
    }
    log.AppendLine(SyncSummaryLine(synced, pairs.Count()));
}
