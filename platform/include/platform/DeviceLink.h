#pragma once

#include "platform/DeviceLinkFiles.h"
#include "platform/ServiceInstance.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

namespace platform {

// What the device cable reports about the device plugged in.
struct DeviceIdentity
{
    static constexpr quint32 NoDevice = 0;
    static constexpr quint32 GuestDevice = 0xFFFFFFFF;

    quint32 id = NoDevice;
    QString displayName{};
    QString deviceType{};
    QString oemInfo{};
};

// The simulated device, as its profile file describes it.
struct DeviceProfile
{
    bool connected = false;
    quint32 id = DeviceIdentity::NoDevice;
    bool guest = false;
    QString deviceType{};
    QString displayName{};
    QString oemInfo{};
    QString root{}; // absolute local folder
    QString tempPath = QStringLiteral("\\Temp");
    QString personalPath = QStringLiteral("\\My Documents");
    QStringList romPaths{}; // device paths of read-only entries (and of everything below them)
    std::chrono::milliseconds connectDelay{0};
    bool refuse = false; // the device never finishes starting its session

    // "key=value" lines (sections, blank lines and ';' or '#' comments are ignored). A relative
    // root is taken from the profile's folder. None when the file cannot be read.
    static std::optional<DeviceProfile> read(const QString& profilePath);
};

// The longest device path, in UTF-16 units.
constexpr qsizetype MaxDevicePathLength = 259;

// One session with the device, from the moment it was started until it is dropped.
class DeviceSession
{
public:
    virtual ~DeviceSession() = default;

    // Waits at most slice for the device to finish starting; true once it has.
    virtual bool waitReady(std::chrono::milliseconds slice) = 0;
    // The device's files under device paths ("\My Documents\a.vk2").
    virtual FileStore& files() = 0;
    virtual QString tempPath() const = 0;
    virtual QString personalPath() const = 0;
};

// The road to the device plugged into this desktop.
class DeviceLink
{
public:
    virtual ~DeviceLink() = default;

    // The device plugged in at this moment (NoDevice when none).
    virtual DeviceIdentity identify() = 0;
    // Starts a session with the device; none when it is gone or refuses.
    virtual std::unique_ptr<DeviceSession> startSession() = 0;

    // The installed link (ScopedService<DeviceLink>), else the simulated device of
    // $DUVESSA_DEVICE.
    static DeviceLink& current() { return ServiceInstance<DeviceLink>::current(); }
    static DeviceLink& defaultInstance();
};

// A device simulated by a profile file, read again at every identify and startSession, so that
// editing or removing the file plugs the device in or out. Its files live under the profile's
// root: device paths are confined to it, compare names without regard to case and never follow
// a symbolic link.
class SimulatedDeviceLink final : public DeviceLink
{
public:
    // An empty profilePath means the file named by $DUVESSA_DEVICE at each call.
    explicit SimulatedDeviceLink(QString profilePath = {});

    DeviceIdentity identify() override;
    std::unique_ptr<DeviceSession> startSession() override;

private:
    std::optional<DeviceProfile> connectedProfile() const;

    QString m_profilePath;
};

// The parts of a device path, or none when it is refused: not starting with a backslash, a
// '/', a drive letter or other ':', a wildcard, an empty, "." or ".." part, or longer than
// MaxDevicePathLength. "\" and the empty path are the root (no parts).
std::optional<QStringList> splitDevicePath(const QString& devicePath);

} // namespace platform
