#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // No test may touch the user's own settings: both machines' registries live in a
    // folder of this run unless a test points them elsewhere.
    QTemporaryDir registryFolder;
    if (!registryFolder.isValid()) {
        return 2;
    }
    qputenv("VESSIK_REGISTRY", QDir(registryFolder.path()).filePath("registry.db").toUtf8());
    qputenv("VESSIK_DEVICE_REGISTRY",
            QDir(registryFolder.path()).filePath("device-registry.db").toUtf8());
    // Nor the user's desktop integration (file types, program entries) or keyring.
    const QDir home(registryFolder.path());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        qputenv(name, folder.toUtf8());
    }
    // Test binaries run in parallel: each has its own single-instance lock and socket.
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // Nor the user's keyring: without the dedicated Secret Service run, no session bus answers.
    if (qEnvironmentVariableIsEmpty("VESSIK_TEST_SECRET_SERVICE")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                ("unix:path=" + home.filePath(QStringLiteral("no-session-bus"))).toUtf8());
    }

    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
