// A sync run of many pairs all in step, as the utility's window runs it: the run on its worker,
// the log filling on the interface thread, every pair stamped in the registry. Beside it, the
// floor: the two file look-ups a pair needs and its two log lines' texts, on one thread.
// Counters: the interface thread's CPU time and its longest pause during the run (how long a
// click could wait), the longest of its own work between two turns of its event loop (the
// same pause without the time a busy machine kept the thread waiting for a processor), and
// the resident memory the run left behind.

#include "LogEditCtrl.h"
#include "MainFrame.h"
#include "MemoryUse.h"
#include "RatioReporter.h"
#include "SyncPair.h"
#include "SyncStrings.h"
#include "platform/DeviceLinkFiles.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

constexpr int PauseProbeMs = 5;
const QString DeviceId = QStringLiteral("2a0f33c1");

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

void WriteFile(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    // Written out before the time is set, or the close would write it again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("wallet") != 6 ||
        !file.flush() || !file.setFileTime(modified, QFileDevice::FileModificationTime)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

// A registry, a plugged-in Smartphone and count pairs in step, all in a temporary folder that
// the environment points at from its making until another scene is used.
class SyncScene
{
public:
    explicit SyncScene(int count) : m_count(count)
    {
        const QDir folder(m_folder.path());
        Use();
        folder.mkpath("root/My Documents");
        folder.mkpath("desktop");
        QFile profile(folder.filePath("device.ini"));
        if (!profile.open(QIODevice::WriteOnly) ||
            profile.write("[Device]\nconnected=1\nid=" + DeviceId.toUtf8() +
                          "\ndeviceType=SmartPhone\ndisplayName=Bench phone\n"
                          "oemInfo=Bench\nroot=root\n") < 0) {
            throw std::runtime_error("cannot write the device profile");
        }
        profile.close();
        // Keeps the registry's connection while the pairs are stored.
        const platform::RegKey registry = DesktopCurrentUser();
        const QDateTime written = QDateTime::currentDateTimeUtc().addDays(-2);
        const auto lastSync = std::chrono::system_clock::now() - std::chrono::hours(24);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("w%1.vk2").arg(i, 6, 10, QLatin1Char('0'));
            WriteFile(DesktopPath(i), written);
            WriteFile(folder.filePath("root/My Documents/" + name), written);
            CSyncPair pair;
            pair.SetKeyName(QStringLiteral("pair%1").arg(i, 6, 10, QLatin1Char('0')));
            pair.SetDesktopPath(DesktopPath(i));
            pair.SetDevicePath(DevicePath(i));
            pair.SetDeviceID(DeviceId);
            pair.SetLastSync(SystemTime::From(lastSync));
            if (pair.Save() != 1) {
                throw std::runtime_error("cannot store a pair");
            }
        }
    }

    // Points the environment at this scene's registry and phone.
    void Use() const
    {
        const QDir folder(m_folder.path());
        qputenv("VESSIK_REGISTRY", QFile::encodeName(folder.filePath("registry.db")));
        qputenv("DUVESSA_DEVICE", QFile::encodeName(folder.filePath("device.ini")));
    }

    int Count() const { return m_count; }
    QString DesktopPath(int i) const
    {
        return QDir(m_folder.path())
            .filePath(QStringLiteral("desktop/w%1.vk2").arg(i, 6, 10, QLatin1Char('0')));
    }
    static QString DevicePath(int i)
    {
        return QStringLiteral("\\My Documents\\w%1.vk2").arg(i, 6, 10, QLatin1Char('0'));
    }
    QString DeviceFile(int i) const
    {
        return QDir(m_folder.path())
            .filePath(QStringLiteral("root/My Documents/w%1.vk2").arg(i, 6, 10, QLatin1Char('0')));
    }

private:
    QTemporaryDir m_folder;
    int m_count;
};

// One scene per pair count for the whole program: making it is not what is measured.
SyncScene& SceneOf(int count)
{
    static std::map<int, std::unique_ptr<SyncScene>> scenes;
    auto& scene = scenes[count];
    if (!scene) {
        scene = std::make_unique<SyncScene>(count);
    }
    return *scene;
}

void RunInWindow(benchmark::State& state)
{
    SyncScene& scene = SceneOf(int(state.range(0)));
    // Runs of other pair counts may come in between.
    scene.Use();
    CSyncOptions options;
    CMainFrame frame(options, TrayPresence::Absent);
    frame.show();
    double pauseMs = 0;
    double busyMs = 0;
    double uiCpuMs = 0;
    double retainedMiB = 0;
    double heapRetainedMiB = 0;
    for (auto _ : state) {
        QApplication::processEvents();
        malloc_trim(0);
        const double residentBefore = ResidentMiB();
        const double heapBefore = bench::HeapInUseMiB();
        QEventLoop loop;
        QObject::connect(&frame, &CMainFrame::runFinished, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer probe;
        probe.setInterval(PauseProbeMs);
        const double cpuBefore = ThreadCpuMs();
        double cpuAtTick = cpuBefore;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            pauseMs = std::max(pauseMs, double(sinceTick.restart()));
            const double cpu = ThreadCpuMs();
            busyMs = std::max(busyMs, cpu - cpuAtTick);
            cpuAtTick = cpu;
        });
        sinceTick.start();
        probe.start();
        frame.OnSyncNow();
        loop.exec();
        probe.stop();
        uiCpuMs = ThreadCpuMs() - cpuBefore;
        state.PauseTiming();
        QApplication::processEvents();
        retainedMiB = ResidentMiB() - residentBefore;
        heapRetainedMiB = bench::HeapInUseMiB() - heapBefore;
        state.ResumeTiming();
    }
    const QString summary = SyncSummaryLine(scene.Count(), scene.Count());
    if (!frame.Log()->toPlainText().endsWith(summary + u'\n')) {
        state.SkipWithError("the run did not sync every pair");
    }
    state.counters["UiCpuMs"] = uiCpuMs;
    state.counters["UiLongestPauseMs"] = pauseMs;
    state.counters["UiLongestBusyMs"] = busyMs;
    state.counters["RetainedMiB"] = retainedMiB;
    state.counters["HeapRetainedMiB"] = heapRetainedMiB;
    state.counters["UsPerPair"] =
        benchmark::Counter(double(scene.Count()), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void FileLookUpsAndLines(benchmark::State& state)
{
    SyncScene& scene = SceneOf(int(state.range(0)));
    platform::FileStore& files = platform::FileStore::current();
    for (auto _ : state) {
        QStringList lines;
        for (int i = 0; i < scene.Count(); ++i) {
            benchmark::DoNotOptimize(files.find(scene.DesktopPath(i)));
            benchmark::DoNotOptimize(files.find(scene.DeviceFile(i)));
            lines << FormatResString(SyncStringId::Verifying,
                                     {scene.DesktopPath(i), SyncScene::DevicePath(i)})
                  << FormatResString(SyncStringId::AlreadySynced,
                                     {scene.DesktopPath(i), SyncScene::DevicePath(i)});
        }
        benchmark::DoNotOptimize(lines);
    }
}

std::vector<int> PairCounts()
{
    const QByteArray chosen = qgetenv("VESSIK_BENCH_PAIRS");
    std::vector<int> counts;
    for (const QByteArray& part :
         (chosen.isEmpty() ? QByteArray("2000,20000") : chosen).split(',')) {
        counts.push_back(part.toInt());
    }
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    for (const auto& [name, function] : {std::pair{"SyncRun/Wallet", &RunInWindow},
                                         std::pair{"SyncRun/Floor", &FileLookUpsAndLines}}) {
        auto* registered = benchmark::RegisterBenchmark(name, function);
        registered->Unit(benchmark::kMillisecond)->Iterations(1);
        for (const int count : PairCounts()) {
            registered->Arg(count);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
