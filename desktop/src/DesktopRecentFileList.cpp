#include "DesktopRecentFileList.h"

#include "platform/UiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kWalletGoneMessage = 903;

const QString kListKey = QStringLiteral("Software\\Delcora\\Vessik3\\Vessik\\Recent File List");

QString EntryName(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

DesktopRecentFileList::DesktopRecentFileList()
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    if (key.open(registry.root(platform::RegRoot::CurrentUser), kListKey) !=
        platform::RegResult::Ok)
        return;
    for (int i = 0; i < kMaxEntries; ++i) {
        QString path;
        if (key.queryString(EntryName(i), path) == platform::RegResult::Ok && !path.isEmpty())
            m_entries.append(path);
    }
}

void DesktopRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString canonical = CanonicalWalletPath(path);
    m_entries.removeAll(canonical);
    m_entries.prepend(canonical);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
    Save();
    emit changed();
}

void DesktopRecentFileList::Remove(const QString& path)
{
    if (m_entries.removeAll(CanonicalWalletPath(path)) + m_entries.removeAll(path) == 0)
        return;
    Save();
    emit changed();
}

bool DesktopRecentFileList::ConfirmPresent(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    platform::MessagePrompt prompt;
    prompt.text = LoadResString(kWalletGoneMessage).arg(path);
    prompt.icon = platform::PromptIcon::Warning;
    prompt.owner = QApplication::activeWindow();
    platform::UiPrompts::current().message(prompt);
    Remove(path);
    return false;
}

void DesktopRecentFileList::Save() const
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    if (key.create(registry.root(platform::RegRoot::CurrentUser), kListKey) !=
        platform::RegResult::Ok)
        return;
    for (int i = 0; i < kMaxEntries; ++i) {
        if (i < m_entries.size())
            key.setString(EntryName(i), m_entries[i]);
        else
            key.deleteValue(EntryName(i));
    }
}
