#pragma once

#include "platform/DeviceLink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

// What goes wrong, for tests. Bytes count from the start of each file read or written.
struct FileFault
{
    enum class Kind
    {
        None,
        FailRead,         // the read that would pass byte atByte fails
        FailWrite,        // the write that would pass byte atByte fails
        FailReplace,      // the final rename over the target fails
        Unplug,           // at byte atByte of a read or write the device goes away for good
        BlockBeforeBlock, // read number atBlock (from 0) waits until release()
    };

    Kind kind = Kind::None;
    qint64 atByte = 0;
    int atBlock = 0;
};

// What the stores of one device share: where a blocked read waits, and whether the device was
// unplugged.
class FaultGate
{
public:
    // True when a read is waiting (within timeout).
    bool waitUntilBlocked(std::chrono::milliseconds timeout);
    void release();
    void blockHere();
    void unplug() { m_unplugged.store(true); }
    bool isUnplugged() const { return m_unplugged.load(); }

private:
    std::atomic<bool> m_unplugged{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_blocked = false;
    bool m_released = false;
};

// A file store that fails as its fault says, over another store. Safe to use from the
// copying thread while a test thread arms, waits and releases.
class FaultInjectingFileStore final : public FileStore
{
public:
    explicit FaultInjectingFileStore(
        FileStore& inner, std::shared_ptr<FaultGate> gate = std::make_shared<FaultGate>());
    ~FaultInjectingFileStore() override;

    void setFault(const FileFault& fault);
    // True when a read is waiting at the armed block (within timeout).
    bool waitUntilBlocked(std::chrono::milliseconds timeout);
    void release();
    bool isUnplugged() const;

    std::optional<FileEntry> find(const QString& path) override;
    std::optional<std::vector<FileEntry>> list(const QString& folder) override;
    std::unique_ptr<FileReader> openRead(const QString& path, FileOpenResult& result) override;
    std::unique_ptr<FileWriter> createReplacement(const QString& target,
                                                  const QString& temporaryName,
                                                  std::error_code& error) override;
    bool remove(const QString& path) override;
    bool removeAbandoned(const QString& path) override;

private:
    class Reader;
    class Writer;

    FileFault fault() const;

    FileStore& m_inner;
    std::shared_ptr<FaultGate> m_gate;
    mutable std::mutex m_mutex;
    FileFault m_fault;
};

// A device link whose sessions' files go through a FaultInjectingFileStore; after an Unplug
// fault it reports no device.
class FaultInjectingDeviceLink final : public DeviceLink
{
public:
    explicit FaultInjectingDeviceLink(DeviceLink& inner);
    ~FaultInjectingDeviceLink() override;

    // Faults of the sessions started from now on; their blocked reads all wait at one gate.
    void setFault(const FileFault& fault);
    bool waitUntilBlocked(std::chrono::milliseconds timeout);
    void release();

    DeviceIdentity identify() override;
    std::unique_ptr<DeviceSession> startSession() override;

private:
    class Session;

    DeviceLink& m_inner;
    std::shared_ptr<FaultGate> m_gate = std::make_shared<FaultGate>();
    std::mutex m_mutex;
    FileFault m_fault;
};

} // namespace platform
