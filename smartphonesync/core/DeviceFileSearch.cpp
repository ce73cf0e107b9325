/*
 * Walks the device's folders depth first and reports wallet files to a listener. Run starts at the
 * root; SearchFolder lists a folder and hands each entry to AddEntry, which descends into
 * subfolders and reports matching files. The walk ends early once Stop or the cancel token clears
 * IsSearching; every level checks it after each entry, so the nested calls unwind one after
 * another. Run clears the searching flag at the end, so IsSearching is false afterwards.
 */
#include "DeviceFileSearch.h"

#include <QStringList>

namespace {

const QString AllFiles = QStringLiteral("*.*");
const QString WalletExtension = QStringLiteral(".VK2");

} // namespace

CDeviceFileSearch::CDeviceFileSearch(platform::FileStore& deviceFiles, Listener listener)
    : m_files(deviceFiles), m_listener(std::move(listener))
{
}

void CDeviceFileSearch::Run(platform::CancelToken stop)
{
    m_stop = std::move(stop);
    SearchFolder(QString());
    m_searching.store(false);
}

bool CDeviceFileSearch::IsExcludedFolder(const QString& folder)
{
    // Folder paths are built from the root as "\" plus names, so a root folder named "Windows"
    // arrives as "\Windows" and, lowercased, matches. Only these whole paths are skipped; a folder
    // of the same name deeper down is searched.
    static const QStringList excluded{QStringLiteral("\\windows"),
                                      QStringLiteral("\\storage\\windows"),
                                      QStringLiteral("\\storage\\program files"),
                                      QStringLiteral("\\profiles"), QStringLiteral("\\temp")};
    return excluded.contains(folder.toLower());
}

bool CDeviceFileSearch::HasWalletExtension(const QString& name)
{
    // The extension is everything from the last dot, so "Notes.vk2" matches while "notes.vk2.bak"
    // and a name without a dot do not.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.mid(dot).toUpper() == WalletExtension;
}

void CDeviceFileSearch::SearchFolder(const QString& folder)
{
    if (IsExcludedFolder(folder)) {
        return;
    }
    if (m_listener.searchingFolder) {
        // The root is reported as the bare pattern; any other folder gets its path in front, e.g.
        // "\Storage\*.*".
        m_listener.searchingFolder(folder.isEmpty() ? AllFiles : folder + u'\\' + AllFiles);
    }
    const auto entries = m_files.list(folder.isEmpty() ? QStringLiteral("\\") : folder);
    // A folder that cannot be listed is passed over without a report, and the walk goes on with
    // its siblings.
    if (!entries) {
        return;
    }
    for (const platform::FileEntry& entry : *entries) {
        AddEntry(folder, entry);
        if (!IsSearching()) {
            break;
        }
    }
}

void CDeviceFileSearch::AddEntry(const QString& folder, const platform::FileEntry& entry)
{
    const QString path = folder + u'\\' + entry.name;
    if (entry.isFolder) {
        SearchFolder(path);
        return;
    }
    // Files in ROM and empty files are never reported, whatever their extension.
    if (entry.inRom || entry.size == 0) {
        return;
    }
    if (HasWalletExtension(entry.name) && m_listener.fileFound) {
        m_listener.fileFound(path);
    }
}
