#include "SyncEngine.h"

#include "DeviceConnection.h"
#include "NewPairCopy.h"
#include "SyncOptions.h"
#include "SyncPair.h"
#include "SyncStrings.h"
#include "platform/Clock.h"

#include <malloc.h>
#include <memory>
#include <mutex>
#include <semaphore>
#include <utility>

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
                // The sink keeps copies of its own: the worker's texts are freed here, so
                // that none of them is held when the worker gives its memory back.
                QStringList copies;
                copies.reserve(lines.size());
                for (const QString& line : std::as_const(lines)) {
                    copies.append(QString(line.constData(), line.size()));
                }
                lines.clear();
                log->AppendLines(copies);
            });
        }
        m_waiting->lines << text;
    }

    // Returns once the sink has every line appended so far, or the work is cancelled.
    void WaitUntilPassedOn() const
    {
        const auto passedOn = std::make_shared<std::binary_semaphore>(0);
        // Reports arrive in order: this one comes after every line posted before it.
        m_channel.post([passedOn] { passedOn->release(); });
        while (!passedOn->try_acquire_for(std::chrono::milliseconds(100)) &&
               !m_channel.cancelled()) {
        }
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

// A run's conflict questions on its worker thread: each is asked on the engine's thread,
// where the sink shows it, while the worker waits; an aborted run's question counts as
// cancelled.
class AskingResolver final : public ConflictResolver
{
public:
    AskingResolver(ConflictResolver& resolver, const platform::TaskChannel& channel)
        : m_resolver(resolver), m_channel(channel)
    {
    }

    int AskConflict(const ConflictQuestion& question) override
    {
        return m_channel
            .ask([resolver = &m_resolver, question] { return resolver->AskConflict(question); })
            .value_or(PairCancelled);
    }

private:
    ConflictResolver& m_resolver;
    platform::TaskChannel m_channel;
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
            {
                PostingLog log(m_sink, channel);
                AskingResolver resolver(m_sink, channel);
                SyncDevice(log, resolver, channel.token());
                log.WaitUntilPassedOn();
            }
            // What the run used is freed by now: the system gets it back rather than the
            // program keeping it until a run that may be hours away. The window's thread holds
            // none of it any more, so it goes on meanwhile.
            malloc_trim(0);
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
    SyncDevice(m_sink, m_sink, {});
    EndRun();
}

void SyncEngine::EndRun()
{
    EndBusy();
    m_sink.RunFinished();
}

void SyncEngine::SyncDevice(SyncLog& log, ConflictResolver& resolver,
                            const platform::CancelToken& abort)
{
    CDeviceConnection connection;
    connection.WatchCancel(abort);
    if (connection.Connect(&log)) {
        if (connection.IsSmartphone()) {
            SyncPairs(connection, log, resolver, abort);
        } else {
            log.AppendLine(LoadResString(SyncStringId::NotASmartphone));
        }
    }
    connection.Disconnect();
}

void SyncEngine::SyncPairs(CDeviceConnection& connection, SyncLog& log, ConflictResolver& resolver,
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
    int synced = 0;
    // The stamps of pairs found in step wait to be written together. A copied pair's is
    // written as soon as its copy is done (with those waiting), so that a run stopped after
    // the copy never copies that pair again.
    SyncStamps stamps;
    const auto writeStamps = [&] {
        for (const QString& desktopPath : stamps.Write()) {
            log.AppendLine(FormatResString(SyncStringId::PairNotStored, {desktopPath}));
            --synced;
        }
    };
    // A device that went away ends the run: nothing it reports any more is true, and no pair
    // after it is counted or stamped.
    bool gone = false;
    // Found plugged in right before the pair's stamp, with nothing since that takes a while.
    bool justSeen = false;
    for (int i = 0; i < pairs.Count() && !abort.cancelled(); ++i) {
        CSyncPair& pair = pairs.At(i);
        if (!std::exchange(justSeen, false) && !connection.IsStillPluggedIn()) {
            gone = true;
            break;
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
            // Nothing waits on the user's answer.
            writeStamps();
            state = pair.ResolveConflict(resolver);
            if (abort.cancelled()) {
                state = PairCancelled;
            }
        }
        if (state != PairCancelled && !connection.IsStillPluggedIn()) {
            gone = true;
            break;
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
        stamps.Add(pair);
        ++synced;
        if (copied) {
            writeStamps();
        }
        justSeen = !copied;
    }
    gone = gone || (!abort.cancelled() && !connection.IsStillPluggedIn());
    // The pairs handled before the device went away were synced all the same.
    writeStamps();
    log.AppendLine(gone ? LoadResString(SyncStringId::ConnectDevice)
                        : SyncSummaryLine(synced, pairs.Count()));
}
