#pragma once

#include "platform/ServiceInstance.h"

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace platform {

// One entry of a folder, as a find on the device or the desktop reports it.
struct FileEntry
{
    QString name{};
    bool isFolder = false;
    bool inRom = false;
    qint64 size = 0;
    std::chrono::system_clock::time_point lastWrite{};
};

enum class FileOpenResult
{
    Ok,
    NotFound, // also a folder, a symbolic link on the device, or a refused path
    InUse,    // a program holds the file open as a wallet (an advisory lock on it), is
              // committing a change to it, or has it open in write-ahead mode
    Failed,
};

// A file opened for reading. While it lives, it holds an exclusive advisory lock on the file,
// so a wallet program cannot open it half-way through the copy, and the database engine's read
// lock, so no other program commits a change to it meanwhile.
class FileReader
{
public:
    virtual ~FileReader() = default;

    virtual qint64 size() const = 0;
    // Up to maxBytes into buffer: the count read, 0 at the end, -1 on failure.
    virtual qint64 read(char* buffer, qint64 maxBytes) = 0;
    // Whether a program holds the engine's write reservation on the file, waiting for this
    // reader to go: a rollback journal beside the file is then that program's, not a killed
    // one's, and the file is whole without it.
    virtual bool writerIsWaiting() const = 0;
    // Whether another program has the file open through the database engine: a journal or
    // write-ahead log beside the file is then that program's, alive, not one a killed program
    // left behind.
    virtual bool openElsewhere() const = 0;
};

// A new file written beside the file it will replace. Nothing reaches the target until commit;
// a writer destroyed without a successful commit removes its temporary file.
class FileWriter
{
public:
    virtual ~FileWriter() = default;

    virtual QString temporaryName() const = 0;
    virtual bool write(const char* data, qint64 bytes) = 0;
    // Flushes the file to disk and renames it over the target in one step. InUse when the
    // target is locked by a program that has it open; the target is then left as it was.
    virtual FileOpenResult commit() = 0;
};

// Files of one machine. The desktop's store (current()) takes native paths; a device's store
// takes device paths ("\My Documents\a.vk2").
class FileStore
{
public:
    virtual ~FileStore() = default;

    // The entry at path (a file or a folder); none when it does not exist or is refused.
    virtual std::optional<FileEntry> find(const QString& path) = 0;
    // The entries of a folder, in the order the file system gives them; none when it cannot
    // be listed.
    virtual std::optional<std::vector<FileEntry>> list(const QString& folder) = 0;
    // InUse, after waiting up to two seconds, for a file a program is committing to or has
    // open in write-ahead mode: such a program's log holds changes the file alone lacks.
    virtual std::unique_ptr<FileReader> openRead(const QString& path, FileOpenResult& result) = 0;
    // A new empty file readable by its owner only, in the target's folder. A temporaryName
    // holding "XXXXXX" is made unique there; any other name must not exist yet. None when it
    // cannot be made; error then says why.
    virtual std::unique_ptr<FileWriter> createReplacement(const QString& target,
                                                          const QString& temporaryName,
                                                          std::error_code& error) = 0;
    virtual bool remove(const QString& path) = 0;
    // Removes a temporary file that no writer holds locked any more (its writer was killed);
    // false when it is locked, missing or cannot be removed.
    virtual bool removeAbandoned(const QString& path) = 0;

    // The installed desktop store (ScopedService<FileStore>), else the local file system.
    static FileStore& current() { return ServiceInstance<FileStore>::current(); }
    static FileStore& defaultInstance();
};

// The local file system under native paths, as the desktop sees it.
class LocalFileStore final : public FileStore
{
public:
    std::optional<FileEntry> find(const QString& path) override;
    std::optional<std::vector<FileEntry>> list(const QString& folder) override;
    std::unique_ptr<FileReader> openRead(const QString& path, FileOpenResult& result) override;
    std::unique_ptr<FileWriter> createReplacement(const QString& target,
                                                  const QString& temporaryName,
                                                  std::error_code& error) override;
    bool remove(const QString& path) override;
    bool removeAbandoned(const QString& path) override;
};

} // namespace platform
