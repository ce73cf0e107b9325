#include "SyncEngine.h"

#include "DeviceConnection.h"
#include "SyncPair.h"
#include "SyncStrings.h"
#include "platform/Clock.h"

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
    m_run.start(
        m_receiver, [this](const platform::TaskChannel& channel) { SyncDevice(channel.token()); },
        [this] { EndRun(); });
    return true;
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
    SyncDevice({});
    EndRun();
}

void SyncEngine::EndRun()
{
    EndBusy();
    m_sink.RunFinished();
}

void SyncEngine::SyncDevice(const platform::CancelToken& abort)
{
    m_sink.ClearLog();
    CDeviceConnection connection;
    connection.WatchCancel(abort);
    if (connection.Connect(&m_sink)) {
        if (connection.IsSmartphone()) {
            SyncPairs(connection, abort);
        } else {
            m_sink.AppendLine(LoadResString(SyncStringId::NotASmartphone));
        }
    }
    connection.Disconnect();
}

void SyncEngine::SyncPairs(CDeviceConnection& connection, const platform::CancelToken& abort)
{
    CSyncPairList pairs;
    if (!pairs.LoadPairs(connection.DeviceIdText()) || pairs.Count() == 0) {
        return;
    }
    int synced = 0;
    for (int i = 0; i < pairs.Count() && !abort.cancelled(); ++i) {
        CSyncPair& pair = pairs.At(i);
        if (!pair.HasAbsoluteDesktopPath()) {
            m_sink.AppendLine(FormatResString(SyncStringId::RelativeDesktopPath,
                                              {pair.DesktopPath(), pair.DevicePath()}));
            continue;
        }
        connection.RemoveAbandonedCopies(pair.DesktopPath(), pair.DevicePath());
        if (!pair.Verify(connection, m_sink)) {
            continue;
        }
        PairState state = pair.CompareWithLastSync(m_sink);
        if (state == BothChanged) {
            state = pair.ResolveConflict(m_sink);
            if (abort.cancelled()) {
                state = PairCancelled;
            }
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
        if (pair.Save() == 0) {
            m_sink.AppendLine(FormatResString(SyncStringId::PairNotStored, {pair.DesktopPath()}));
            continue;
        }
        ++synced;
    }
    m_sink.AppendLine(SyncSummaryLine(synced, pairs.Count()));
}
