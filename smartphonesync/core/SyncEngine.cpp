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

SyncEngine::~SyncEngine()
{
    AbortAndWait();
}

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
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_abort.store(false);
    m_worker = std::thread([this] { Run(); });
    return true;
}

void SyncEngine::Abort()
{
    m_abort.store(true);
    const std::lock_guard lock(m_connectionMutex);
    if (m_connection != nullptr) {
        m_connection->Cancel();
    }
}

void SyncEngine::Wait()
{
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) {
        m_worker.join();
    }
}

void SyncEngine::SetCurrentConnection(CDeviceConnection* connection)
{
    const std::lock_guard lock(m_connectionMutex);
    m_connection = connection;
    if (connection != nullptr && m_abort.load()) {
        connection->Cancel();
    }
}

void SyncEngine::Run()
{
    m_sink.ClearLog();
    {
        CDeviceConnection connection;
        SetCurrentConnection(&connection);
        if (connection.Connect(&m_sink)) {
            if (connection.IsSmartphone()) {
                SyncPairs(connection);
            } else {
                m_sink.AppendLine(LoadResString(SyncStringId::NotASmartphone));
            }
        }
        SetCurrentConnection(nullptr);
        connection.Disconnect();
    }
    EndBusy();
    m_sink.RunFinished();
}

void SyncEngine::SyncPairs(CDeviceConnection& connection)
{
    CSyncPairList pairs;
    if (!pairs.LoadPairs(connection.DeviceIdText()) || pairs.Count() == 0) {
        return;
    }
    int synced = 0;
    for (int i = 0; i < pairs.Count() && !m_abort.load(); ++i) {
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
        int state = pair.CompareWithLastSync(m_sink);
        if (state == BothChanged) {
            state = pair.ResolveConflict(m_sink);
            if (m_abort.load()) {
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
