// The desktop program from its application object to the painted login of a wallet, beside
// a program that only shows a password dialog. Each run is a fresh process in a private user
// environment; the time is taken inside it by the preloaded start-up agent.

#include "BenchRegistry.h"
#include "BenchWallet.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace bench {
namespace {

// A private user environment that lives across the runs of one benchmark, as a user's does
// across the starts of a program.
class ProgramEnvironment
{
public:
    explicit ProgramEnvironment(const QString& dialogClass)
        : m_environment(QProcessEnvironment::systemEnvironment())
    {
        for (const char* name :
             {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            m_environment.insert(QString::fromLatin1(name), m_home.path());
        }
        m_environment.insert(QStringLiteral("VESSIK_REGISTRY"),
                             m_home.filePath(QStringLiteral("registry.db")));
        m_environment.insert(QStringLiteral("VESSIK_DEVICE_REGISTRY"),
                             m_home.filePath(QStringLiteral("device-registry.db")));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VESSIK_STARTUP_AGENT));
        m_environment.insert(QStringLiteral("VESSIK_STARTUP_DIALOG"), dialogClass);
        m_environment.insert(QStringLiteral("VESSIK_STARTUP_REPORT"), ReportPath());
    }

    bool IsValid() const { return m_home.isValid(); }

    // Runs program until the agent saw the dialog painted; the seconds it reported, or none.
    std::optional<double> TimeToDialog(const QString& program, const QStringList& arguments)
    {
        QFile::remove(ReportPath());
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        if (!process.waitForFinished(60'000)) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        QFile report(ReportPath());
        if (!report.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        bool ok = false;
        const qint64 nanoseconds = report.readAll().toLongLong(&ok);
        return ok ? std::optional<double>(nanoseconds / 1e9) : std::nullopt;
    }

private:
    QString ReportPath() const { return m_home.filePath(QStringLiteral("startup.report")); }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

// Times the starts after a first one, which sets up the user's files as any first start does.
void MeasureStart(benchmark::State& state, const QString& program, const QStringList& arguments,
                  const QString& dialogClass)
{
    ProgramEnvironment environment(dialogClass);
    if (!environment.IsValid() || !environment.TimeToDialog(program, arguments)) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        const std::optional<double> seconds = environment.TimeToDialog(program, arguments);
        if (!seconds) {
            state.SkipWithError("the dialog was never painted");
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

// The desktop program started with a wallet that has a password: up to its login.
void StartToLogin_Wallet(benchmark::State& state)
{
    const auto& wallet = TheBenchWallet(BenchSizes().front());
    MeasureStart(state, QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik"),
                 {QString::fromStdString(wallet.path.string())}, QStringLiteral("CDlgPassword1"));
}

void StartToLogin_Floor(benchmark::State& state)
{
    MeasureStart(state, QStringLiteral(VESSIK_BARE_PASSWORD_DIALOG), {}, QStringLiteral("QDialog"));
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    using namespace bench;
    QCoreApplication application(argc, argv);
    const std::pair<const char*, BenchFunction> benchmarks[] = {
        {"StartToLogin/Wallet", StartToLogin_Wallet}, {"StartToLogin/Floor", StartToLogin_Floor}};
    for (const auto& [name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    return RunBenchmarks(argc, argv);
}
