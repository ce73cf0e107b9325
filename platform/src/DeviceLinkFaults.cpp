/*
 * Wraps a device link and its file stores so that reads, writes and commits can be made to fail, a
 * read can be paused at a chosen block, or the device can be unplugged partway through a transfer.
 * FaultInjectingDeviceLink hands out sessions whose file store is a FaultInjectingFileStore over
 * the real one, and copies the link's current fault into each new store. Readers and writers from
 * that store fetch the store's fault on every call. A FaultGate shared by the link and its stores
 * holds a paused read until release is called. Once the gate reports unplugged, store operations,
 * reads, writes, commits, identify and startSession all fail.
 */
#include "platform/DeviceLinkFaults.h"

namespace platform {

class FaultInjectingFileStore::Reader final : public FileReader
{
public:
    Reader(FaultInjectingFileStore& store, std::unique_ptr<FileReader> inner)
        : m_store(store), m_inner(std::move(inner))
    {
    }

    qint64 size() const override { return m_inner->size(); }
    bool writerIsWaiting() const override { return m_inner->writerIsWaiting(); }
    bool openElsewhere() const override { return m_inner->openElsewhere(); }

    qint64 read(char* buffer, qint64 maxBytes) override
    {
        const FileFault fault = m_store.fault();
        // m_block counts read calls from 0, so with atBlock 2 the third read pauses in blockHere
        // until release. The call is counted even if the read then fails.
        if (fault.kind == FileFault::Kind::BlockBeforeBlock && m_block == fault.atBlock) {
            m_store.m_gate->blockHere();
        }
        ++m_block;
        if (m_store.isUnplugged()) {
            return -1;
        }
        // passes is true when this read could reach past atByte. At position 64, with 64 bytes
        // asked and atByte 100, 128 > 100, so the read fails even though its first 36 bytes lie
        // before the fault.
        const bool passes = m_position + maxBytes > fault.atByte;
        if (passes && fault.kind == FileFault::Kind::FailRead) {
            return -1;
        }
        if (passes && fault.kind == FileFault::Kind::Unplug) {
            // The unplug goes through the shared gate, so later calls that check isUnplugged, on
            // this store and on others sharing the gate, fail as well.
            m_store.m_gate->unplug();
            return -1;
        }
        const qint64 count = m_inner->read(buffer, maxBytes);
        // A failed inner read returns -1 and leaves the position unchanged.
        m_position += std::max<qint64>(count, 0);
        return count;
    }

private:
    FaultInjectingFileStore& m_store;
    std::unique_ptr<FileReader> m_inner;
    qint64 m_position = 0;
    int m_block = 0;
};

class FaultInjectingFileStore::Writer final : public FileWriter
{
public:
    Writer(FaultInjectingFileStore& store, std::unique_ptr<FileWriter> inner)
        : m_store(store), m_inner(std::move(inner))
    {
    }

    QString temporaryName() const override { return m_inner->temporaryName(); }

    bool write(const char* data, qint64 bytes) override
    {
        const FileFault fault = m_store.fault();
        // The same test as for reads, using the number of bytes offered.
        const bool passes = m_position + bytes > fault.atByte;
        if (m_store.isUnplugged() || (passes && fault.kind == FileFault::Kind::FailWrite)) {
            return false;
        }
        if (passes && fault.kind == FileFault::Kind::Unplug) {
            m_store.m_gate->unplug();
            return false;
        }
        m_position += bytes;
        return m_inner->write(data, bytes);
    }

    FileOpenResult commit() override
    {
        // FailReplace fails only the commit, after all writes have succeeded, whatever atByte is.
        if (m_store.isUnplugged() || m_store.fault().kind == FileFault::Kind::FailReplace) {
            return FileOpenResult::Failed;
        }
        return m_inner->commit();
    }

private:
    FaultInjectingFileStore& m_store;
    std::unique_ptr<FileWriter> m_inner;
    qint64 m_position = 0;
};

bool FaultGate::waitUntilBlocked(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Returns false if no read reached the gate within the timeout. Once one has, later calls
    // return at once, since m_blocked is never cleared.
    return m_changed.wait_for(lock, timeout, [this] { return m_blocked; });
}

void FaultGate::release()
{
    const std::lock_guard lock(m_mutex);
    // m_released stays set, so any blockHere after a release returns without waiting.
    m_released = true;
    m_changed.notify_all();
}

void FaultGate::blockHere()
{
    std::unique_lock lock(m_mutex);
    m_blocked = true;
    m_changed.notify_all();
    // The waiting test is woken before this thread sleeps, and the lock is let go while waiting so
    // that release can take it.
    m_changed.wait(lock, [this] { return m_released; });
}

FaultInjectingFileStore::FaultInjectingFileStore(FileStore& inner, std::shared_ptr<FaultGate> gate)
    : m_inner(inner), m_gate(std::move(gate))
{
}

FaultInjectingFileStore::~FaultInjectingFileStore() = default;

void FaultInjectingFileStore::setFault(const FileFault& fault)
{
    const std::lock_guard lock(m_mutex);
    // Readers and writers on other threads fetch the fault on every call, so it is swapped and
    // copied only under the mutex.
    m_fault = fault;
}

FileFault FaultInjectingFileStore::fault() const
{
    const std::lock_guard lock(m_mutex);
    return m_fault;
}

bool FaultInjectingFileStore::waitUntilBlocked(std::chrono::milliseconds timeout)
{
    return m_gate->waitUntilBlocked(timeout);
}

void FaultInjectingFileStore::release()
{
    m_gate->release();
}

bool FaultInjectingFileStore::isUnplugged() const
{
    return m_gate->isUnplugged();
}

std::optional<FileEntry> FaultInjectingFileStore::find(const QString& path)
{
    // Each store operation is refused while unplugged, without reaching the inner store.
    return isUnplugged() ? std::nullopt : m_inner.find(path);
}

std::optional<std::vector<FileEntry>> FaultInjectingFileStore::list(const QString& folder)
{
    return isUnplugged() ? std::nullopt : m_inner.list(folder);
}

std::unique_ptr<FileReader> FaultInjectingFileStore::openRead(const QString& path,
                                                              FileOpenResult& result)
{
    if (isUnplugged()) {
        result = FileOpenResult::Failed;
        return nullptr;
    }
    auto inner = m_inner.openRead(path, result);
    // Only a successful open is wrapped; result is left as the inner store set it.
    return inner ? std::make_unique<Reader>(*this, std::move(inner)) : nullptr;
}

std::unique_ptr<FileWriter> FaultInjectingFileStore::createReplacement(const QString& target,
                                                                       const QString& temporaryName,
                                                                       std::error_code& error)
{
    if (isUnplugged()) {
        // no_such_device tells an unplugged device apart from the path errors the inner store
        // reports.
        error = std::make_error_code(std::errc::no_such_device);
        return nullptr;
    }
    auto inner = m_inner.createReplacement(target, temporaryName, error);
    return inner ? std::make_unique<Writer>(*this, std::move(inner)) : nullptr;
}

bool FaultInjectingFileStore::remove(const QString& path)
{
    return !isUnplugged() && m_inner.remove(path);
}

bool FaultInjectingFileStore::removeAbandoned(const QString& path)
{
    return !isUnplugged() && m_inner.removeAbandoned(path);
}

class FaultInjectingDeviceLink::Session final : public DeviceSession
{
public:
    Session(std::unique_ptr<DeviceSession> inner, std::shared_ptr<FaultInjectingFileStore> files)
        : m_inner(std::move(inner)), m_files(std::move(files))
    {
    }

    bool waitReady(std::chrono::milliseconds slice) override { return m_inner->waitReady(slice); }
    FileStore& files() override { return *m_files; }
    QString tempPath() const override { return m_inner->tempPath(); }
    QString personalPath() const override { return m_inner->personalPath(); }

private:
    std::unique_ptr<DeviceSession> m_inner;
    // Declared after m_inner, so it is destroyed first. The store holds m_inner's file store by
    // reference.
    std::shared_ptr<FaultInjectingFileStore> m_files;
};

FaultInjectingDeviceLink::FaultInjectingDeviceLink(DeviceLink& inner) : m_inner(inner) {}

FaultInjectingDeviceLink::~FaultInjectingDeviceLink()
{
    // A copy still waiting at the gate must not outlive the test that armed it.
    m_gate->release();
}

void FaultInjectingDeviceLink::setFault(const FileFault& fault)
{
    const std::lock_guard lock(m_mutex);
    m_fault = fault;
}

bool FaultInjectingDeviceLink::waitUntilBlocked(std::chrono::milliseconds timeout)
{
    return m_gate->waitUntilBlocked(timeout);
}

void FaultInjectingDeviceLink::release()
{
    m_gate->release();
}

DeviceIdentity FaultInjectingDeviceLink::identify()
{
    // An unplugged gate looks the same as no device at all.
    return m_gate->isUnplugged() ? DeviceIdentity{} : m_inner.identify();
}

std::unique_ptr<DeviceSession> FaultInjectingDeviceLink::startSession()
{
    if (m_gate->isUnplugged()) {
        return nullptr;
    }
    auto inner = m_inner.startSession();
    if (!inner) {
        return nullptr;
    }
    // Each session gets its own store over the inner session's files but shares the link's gate,
    // so an unplug caused through one is seen by all.
    auto store = std::make_shared<FaultInjectingFileStore>(inner->files(), m_gate);
    const std::lock_guard lock(m_mutex);
    // The fault is copied when the session starts; a later setFault affects only sessions started
    // after it.
    store->setFault(m_fault);
    return std::make_unique<Session>(std::move(inner), std::move(store));
}

} // namespace platform
