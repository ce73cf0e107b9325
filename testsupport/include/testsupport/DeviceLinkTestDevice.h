#pragma once

#include "platform/UniqueFd.h"
#include "testsupport/ScopedEnvironment.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtGlobal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>

// A simulated device for tests: a profile file and a root folder in a temporary folder, with
// $DUVESSA_DEVICE pointing at the profile for as long as it lives.
class TestDevice
{
public:
    TestDevice() : m_useProfile("DUVESSA_DEVICE", QFile::encodeName(profilePath()))
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("root"));
        m_settings = {{"connected", "1"},
                      {"id", "2a0f33c1"},
                      {"deviceType", "SmartPhone"},
                      {"displayName", "Tavish's phone"},
                      {"oemInfo", "Delcora SP-200"},
                      {"root", "root"}};
        writeProfile();
    }
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    QString profilePath() const { return m_folder.filePath(QStringLiteral("device.ini")); }
    QString rootPath() const { return m_folder.filePath(QStringLiteral("root")); }
    // A folder beside the device, for desktop files.
    QString desktopPath(const QString& name) const
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("desktop"));
        return m_folder.filePath(QStringLiteral("desktop/") + name);
    }

    // Changes one profile key (an empty value removes it) and writes the profile again.
    void set(const QString& key, const QString& value)
    {
        if (value.isEmpty()) {
            m_settings.remove(key);
        } else {
            m_settings[key] = value;
        }
        writeProfile();
    }
    void unplug() { QFile::remove(profilePath()); }
    void plugIn() { writeProfile(); }

    // The local file behind a device path ("\My Documents\a.vk2").
    QString hostPath(const QString& devicePath) const
    {
        QString relative = devicePath;
        relative.replace(u'\\', u'/');
        return rootPath() + relative;
    }

    QString writeFile(const QString& devicePath, const QByteArray& bytes,
                      std::optional<QDateTime> modified = std::nullopt) const
    {
        return writeHostFile(hostPath(devicePath), bytes, modified);
    }

    static QString writeHostFile(const QString& path, const QByteArray& bytes,
                                 std::optional<QDateTime> modified = std::nullopt)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(bytes);
            file.flush();
            if (modified) {
                file.setFileTime(*modified, QFileDevice::FileModificationTime);
            }
        }
        return path;
    }

    static QByteArray readHostFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The names in a local folder, to check that no temporary file was left behind.
    static QStringList entriesOf(const QString& folder)
    {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

private:
    void writeProfile() const
    {
        QFile file(profilePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            file.write("[Device]\n");
            for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
                file.write((it.key() + u'=' + it.value() + u'\n').toUtf8());
            }
        }
    }

    QTemporaryDir m_folder;
    QMap<QString, QString> m_settings;
    ScopedEnvironment m_useProfile;
};

// Holds a shared advisory lock on a file, as a wallet program does while the wallet is open.
class WalletInUse
{
public:
    explicit WalletInUse(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        m_locked = m_fd.isValid() && ::flock(m_fd.get(), LOCK_SH | LOCK_NB) == 0;
    }
    bool isLocked() const { return m_locked; }

private:
    platform::UniqueFd m_fd;
    bool m_locked = false;
};
