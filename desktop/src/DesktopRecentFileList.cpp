/*
 * Keeps up to four recently opened wallet paths, newest first, stored as the values File1 to File4
 * under a key in the current user's registry. It also shortens paths to fit a menu entry. The
 * constructor reads the stored values. Add and Remove change the list, write it back and emit
 * changed. ConfirmPresent warns about a wallet file that no longer exists and drops it through
 * Remove.
 */
#include "DesktopRecentFileList.h"

#include "platform/UiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/EditionHooks.h"
#include "walletui/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kWalletGoneMessage = 903;

const QString kListKey = QStringLiteral("Software\\Delcora\\Vessik3\\Vessik\\Recent File List");

// Index 0 is stored as File1, and index 3 as File4.
QString EntryName(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

const QString kEllipsis = QStringLiteral("...");

// The text's start and end around "..." in at most maxLength characters.
QString ElideMiddle(const QString& text, int maxLength)
{
    // With maxLength 30, kept is 27, so the first 14 and the last 13 characters around "..." make
    // 30. The floor of 2 keeps at least one character on each side.
    const int kept = std::max(maxLength - int(kEllipsis.size()), 2);
    return text.left(kept - kept / 2) + kEllipsis + text.right(kept / 2);
}

} // namespace

QString DesktopRecentFileList::ShortenedPath(const QString& path, int maxLength)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (shown.size() <= maxLength) {
        return shown;
    }
    const QChar separator = QDir::separator();
    // Splitting on the native separator gives an empty first part for a root on Unix, so
    // "/home/x/docs/keys/mine.wlt" gives "", home, x, docs, keys and the file name.
    QStringList parts = shown.split(separator);
    const QString fileName = parts.takeLast();
    // The root and the first folder stay: "/home/...".
    const QString start =
        parts.size() > 1 ? parts[0] + separator + parts[1] + separator : QString();
    QString tail = fileName;
    // With no folder between the first one and the file, only the file name can be shortened.
    if (parts.size() <= 2 || start.size() + kEllipsis.size() + 1 + tail.size() > maxLength) {
        return fileName.size() <= maxLength ? fileName : ElideMiddle(fileName, maxLength);
    }
    // Folders are added from the last one backwards for as long as they fit. In the example,
    // "keys/mine.wlt" would make 23, so the result is "/home/.../mine.wlt".
    for (qsizetype i = parts.size() - 1; i >= 2; --i) {
        const QString longer = parts[i] + separator + tail;
        if (start.size() + kEllipsis.size() + 1 + longer.size() > maxLength) {
            break;
        }
        tail = longer;
    }
    return start + kEllipsis + separator + tail;
}

DesktopRecentFileList::DesktopRecentFileList()
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    if (key.open(registry.root(platform::RegRoot::CurrentUser), kListKey) !=
        platform::RegResult::Ok) {
        return;
    }
    for (int i = 0; i < kMaxEntries; ++i) {
        QString path;
        // Missing and empty values are skipped, so stored values File1 and File3 load as a list of
        // two entries.
        if (key.queryString(EntryName(i), path) == platform::RegResult::Ok && !path.isEmpty()) {
            m_entries.append(path);
        }
    }
}

void DesktopRecentFileList::Add(const QString& path)
{
    if (path.isEmpty()) {
        return;
    }
    const QString canonical = CanonicalWalletPath(path);
    // Removing the path before prepending it keeps each wallet listed once, so reopening the third
    // entry moves it to the front.
    m_entries.removeAll(canonical);
    m_entries.prepend(canonical);
    while (m_entries.size() > kMaxEntries) {
        m_entries.removeLast();
    }
    Save();
    emit changed();
}

void DesktopRecentFileList::Remove(const QString& path)
{
    // Both the canonical and the given form are removed. Nothing is saved or signalled when
    // neither form was listed.
    if (m_entries.removeAll(CanonicalWalletPath(path)) + m_entries.removeAll(path) == 0) {
        return;
    }
    Save();
    emit changed();
}

bool DesktopRecentFileList::ConfirmPresent(const QString& path)
{
    if (QFileInfo::exists(path)) {
        return true;
    }
    platform::MessagePrompt prompt;
    prompt.text = LoadResString(kWalletGoneMessage).arg(path);
    prompt.icon = platform::PromptIcon::Warning;
    prompt.owner = EditionHooks::current().DialogOwner();
    platform::UiPrompts::current().message(prompt);
    Remove(path);
    return false;
}

void DesktopRecentFileList::Save() const
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    if (key.create(registry.root(platform::RegRoot::CurrentUser), kListKey) !=
        platform::RegResult::Ok) {
        return;
    }
    // A failed write only shows an older list in the menu next time.
    for (int i = 0; i < kMaxEntries; ++i) {
        // Values past the end of the list are deleted, so a shorter list leaves no stale File
        // value for the constructor to read back.
        if (i < m_entries.size()) {
            (void)key.setString(EntryName(i), m_entries[i]);
        } else {
            (void)key.deleteValue(EntryName(i));
        }
    }
}
