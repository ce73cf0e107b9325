#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the wizard learns of the user's device partnerships from the desktop registry (current
// user), and the wallet files that already lie in a folder a partnership synchronizes.

// One device partnership.
class PartnerInfo
{
public:
    // Reads the partnership's names, type, synchronized folder and whether file synchronization
    // is on. False when the id is empty or the partnership cannot be opened.
    [[nodiscard]] bool Load(const QString& id);

    // The synchronized folder; a folder given relative to the user's documents ("\Sync") is
    // joined onto the personal documents folder, which is created when missing. Every other
    // form is kept as the registry holds it.
    QString GetBriefcasePath();
    // The synchronized folder as an absolute folder of this computer: the briefcase path when
    // absolute, a plain relative name taken under the user's documents folder (where the
    // partnerships' folders lie), never under the folder the program runs in. None for a form
    // that names no folder here (a drive, a network path, the root of a drive, a variable), or
    // a relative one whose ".." parts lead out of the documents folder.
    std::optional<QString> SynchronizedFolder();
    QString GetDisplayName() const { return m_displayName; }
    QString GetOemInfo() const { return m_oemInfo; }
    QString GetDeviceType() const { return m_deviceType; }
    QString GetId() const { return m_id; }
    bool IsFileSyncEnabled() const { return m_fileSyncEnabled; }
    // The device type is exactly "SmartPhone".
    bool IsSmartphone() const;

private:
    QString m_id;
    QString m_displayName;
    QString m_oemInfo;
    QString m_briefcasePath;
    QString m_deviceType;
    bool m_fileSyncEnabled = false;
};

// One wallet file found in a synchronized folder.
struct SyncedFileInfo
{
    QString path;       // full path of the file
    QString fileName;   // name with extension
    QString folder;     // the folder the file was found in
    QString deviceName; // display name of the partnership whose folder holds it
};

using SyncedFileList = QList<SyncedFileInfo>;

// The partnership ids in enumeration order, without the "ffffffff" entry. False when the
// registry cannot be read; a registry without partnerships gives none and true.
[[nodiscard]] bool EnumPartnerIds(QStringList& ids);

// Appends the wallet files of folder and of its subfolders, depth first. Symbolic links are
// neither followed nor listed.
void FindSyncedFiles(const QString& folder, SyncedFileList& files, const QString& deviceName);

// Fills files with the wallet files of every partnership whose file synchronization is on.
// False when the partnerships could not be read: the list may lack some.
[[nodiscard]] bool GetSyncedFiles(SyncedFileList& files);

// Whether walletPath is one of the synchronized wallet files; deviceName receives the
// partnership of the first match. Paths are compared after resolving links, exactly.
[[nodiscard]] bool FindSyncedFile(const QString& walletPath, QString& deviceName);

// Whether two paths name the same file: both are made canonical (the missing last part of a
// path that does not exist yet is kept as written), then compared exactly.
bool IsSamePath(const QString& first, const QString& second);

// Whether the file name carries the wallet extension, in any letter case.
bool HasWalletExtension(const QString& fileName);
