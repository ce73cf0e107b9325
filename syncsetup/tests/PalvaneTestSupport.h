#pragma once

// Partnerships seeded into a registry of the test's own, and folders to synchronize, for the
// wizard's tests.

#include "platform/Registry.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TemporaryRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <variant>

inline const QString kPartnersKey =
    QStringLiteral("Software\\Microsoft\\Windows CE Services\\Partners");

// How one partnership is written into the registry. A missing item is not written.
struct PartnerEntry
{
    QString id;
    std::optional<QString> displayName{};
    std::optional<QString> oemInfo{};
    std::optional<QString> deviceType{};
    std::optional<QString> briefcasePath{};
    platform::RegType briefcaseType = platform::RegType::Sz;
    // "Disabled" as a number or as text.
    std::variant<std::monostate, quint32, QString> disabled{};
};

// A fresh registry for both machines and a documents folder of the test's own.
class SeededRegistry
{
public:
    SeededRegistry()
        : m_configHome("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8())
    {
        QDir().mkpath(m_home.filePath(QStringLiteral("config")));
        QFile dirs(m_home.filePath(QStringLiteral("config/user-dirs.dirs")));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + DocumentsFolder().toUtf8() + "\"\n");
    }

    // The user's documents folder; it does not exist until the wizard needs it.
    QString DocumentsFolder() const { return m_home.filePath(QStringLiteral("My Documents")); }
    QString Home() const { return m_home.path(); }

    static platform::RegKey CurrentUser()
    {
        return TemporaryRegistry::CurrentUser(platform::Machine::Desktop);
    }

    static void Add(const PartnerEntry& entry)
    {
        using platform::RegKey;
        RegKey partner;
        ASSERT_EQ(partner.create(CurrentUser(), kPartnersKey + u'\\' + entry.id),
                  platform::RegResult::Ok);
        const std::pair<const char16_t*, const std::optional<QString>*> texts[] = {
            {u"DisplayName", &entry.displayName},
            {u"OemInfo", &entry.oemInfo},
            {u"DeviceType", &entry.deviceType},
        };
        for (const auto& [name, value] : texts) {
            if (*value) {
                ASSERT_EQ(partner.setString(QStringView(name), **value), platform::RegResult::Ok);
            }
        }
        RegKey synchronization;
        ASSERT_EQ(synchronization.create(partner, u"Services\\Synchronization"),
                  platform::RegResult::Ok);
        if (entry.briefcasePath) {
            ASSERT_EQ(synchronization.setString(u"Briefcase Path", *entry.briefcasePath,
                                                entry.briefcaseType),
                      platform::RegResult::Ok);
        }
        if (!std::holds_alternative<std::monostate>(entry.disabled)) {
            RegKey file;
            ASSERT_EQ(file.create(partner, u"Services\\Synchronization\\Objects\\File"),
                      platform::RegResult::Ok);
            if (const auto* number = std::get_if<quint32>(&entry.disabled)) {
                ASSERT_EQ(file.setDword(u"Disabled", *number), platform::RegResult::Ok);
            } else {
                ASSERT_EQ(file.setString(u"Disabled", std::get<QString>(entry.disabled)),
                          platform::RegResult::Ok);
            }
        }
    }

    // A partnership with file synchronization on over folder.
    static void AddSynchronized(const QString& id, const QString& name, const QString& folder,
                                const QString& type = QStringLiteral("PocketPC"))
    {
        Add({.id = id,
             .displayName = name,
             .oemInfo = QStringLiteral("Maker"),
             .deviceType = type,
             .briefcasePath = folder,
             .disabled = quint32{0}});
    }

private:
    TemporaryRegistry m_registry;
    QTemporaryDir m_home;
    ScopedEnvironment m_configHome;
};

// A file with the given bytes, its folders made first.
inline QString WriteFile(const QString& path, const QByteArray& bytes = "wallet")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// Replaces the desktop registry's file by bytes that are no registry.
inline void WriteUnreadableRegistry()
{
    WriteFile(qEnvironmentVariable("VESSIK_REGISTRY"), QByteArray(4096, '\x5a'));
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
