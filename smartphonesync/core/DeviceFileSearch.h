#pragma once

#include "platform/BackgroundTask.h"
#include "platform/DeviceLinkFiles.h"

#include <QString>
#include <atomic>
#include <functional>

// A depth-first walk of the device's whole file system that reports every wallet file it finds
// (extension ".vk2" in any letter case, not in ROM, not empty), skipping the system folders.
class CDeviceFileSearch
{
public:
    struct Listener
    {
        std::function<void(const QString& pattern)> searchingFolder; // the pattern being listed
        std::function<void(const QString& devicePath)> fileFound;
    };

    CDeviceFileSearch(platform::FileStore& deviceFiles, Listener listener);

    // Walks from the root; returns when done, stopped or when stop is cancelled.
    void Run(platform::CancelToken stop = {});
    // Ends the walk after the entry being handled; may be called from any thread.
    void Stop() { m_searching.store(false); }
    bool IsSearching() const { return m_searching.load() && !m_stop.cancelled(); }

    void SearchFolder(const QString& folder);
    void AddEntry(const QString& folder, const platform::FileEntry& entry);

    static bool IsExcludedFolder(const QString& folder);
    static bool HasWalletExtension(const QString& name);

private:
    platform::FileStore& m_files;
    Listener m_listener;
    std::atomic<bool> m_searching{true};
    platform::CancelToken m_stop;
};
