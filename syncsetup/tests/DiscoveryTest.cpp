/*
 * Tests for how partnerships and their synchronized wallets are found: listing partnership ids
 * from the registry, loading one partnership's settings, turning its folder into a full path,
 * collecting the wallet files under enabled partnerships' folders, and deciding whether the wizard
 * is recommended for a wallet. Each test works on a `SeededRegistry` and a temporary folder owned
 * by the fixture. Each test first seeds registry entries or writes files, then calls the discovery
 * functions and compares their results.
 */
#include "PalvaneApp.h"
#include "PalvaneTestSupport.h"
#include "PartnerInfo.h"

#include <QFileInfo>
#include <algorithm>

using platform::RegType;

namespace {

class DiscoveryTest : public ::testing::Test
{
protected:
    // Enumeration must succeed here; a failure is recorded without stopping the test. The ids come
    // back in enumeration order, so callers compare them to an exact list.
    QStringList Ids()
    {
        QStringList ids;
        EXPECT_TRUE(EnumPartnerIds(ids));
        return ids;
    }

    SeededRegistry m_registry;
    QTemporaryDir m_folder;
};

// A missing partnerships key is not an error: both enumeration and file gathering succeed with
// nothing found.
TEST_F(DiscoveryTest, WithoutThePartnershipsKeyThereIsNothingToEnumerate)
{
    QStringList ids;
    EXPECT_TRUE(EnumPartnerIds(ids));
    EXPECT_TRUE(ids.isEmpty());
    SyncedFileList files;
    EXPECT_TRUE(GetSyncedFiles(files));
    EXPECT_TRUE(files.isEmpty());
}

// An unreadable registry makes both functions return false instead of empty success.
// `IsRecommended` still returns true, so a wallet whose partnerships cannot be read is treated as
// not synchronized.
TEST_F(DiscoveryTest, ARegistryThatCannotBeReadIsAFailureNotAnEmptyList)
{
    SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("Pocket"),
                                    m_folder.filePath(QStringLiteral("sync")));
    WriteUnreadableRegistry();
    QStringList ids;
    EXPECT_FALSE(EnumPartnerIds(ids));
    SyncedFileList files;
    EXPECT_FALSE(GetSyncedFiles(files));
    EXPECT_TRUE(CPalvaneApp().IsRecommended(m_folder.filePath(QStringLiteral("sync/w.vk2"))))
        << "a wallet of unknown partnerships is offered the wizard";
}

// The id "ffffffff" is skipped whatever its letter case, so three of the five seeded ids vanish.
// The seven-letter "fffffff" is kept, because only the full id matches.
TEST_F(DiscoveryTest, TheGuestEntryIsSkippedInAnyLetterCase)
{
    for (const char* id : {"ffffffff", "1a2b3c4d", "FFFFFFFF", "FfFfFfFf", "fffffff"}) {
        SeededRegistry::Add({.id = QString::fromLatin1(id)});
    }
    EXPECT_EQ(Ids(), (QStringList{"1a2b3c4d", "fffffff"}));
}

// File synchronization is on only with a non-empty folder and a numeric Disabled value other than
// 1. For example, 0, 2 and 0xffffffff count as on, while 1, a missing value and the text "0" count
// as off.
TEST_F(DiscoveryTest, FileSynchronizationIsOnOnlyWithAFolderAndDisabledOtherThanOne)
{
    using Disabled = std::variant<std::monostate, quint32, QString>;
    const struct
    {
        const char* name;
        std::optional<QString> briefcase;
        Disabled disabled;
        bool enabled;
    } cases[] = {
        {"zero", "/sync", quint32{0}, true},
        {"one", "/sync", quint32{1}, false},
        {"two", "/sync", quint32{2}, true},
        {"max", "/sync", quint32{0xffffffff}, true},
        {"missing", "/sync", std::monostate{}, false},
        {"as text", "/sync", QStringLiteral("0"), false},
        {"empty folder", QString(), quint32{0}, false},
        {"no folder", std::nullopt, quint32{0}, false},
    };
    for (const auto& c : cases) {
        // Each case has its own id, so each load reads only that case's entry.
        SeededRegistry::Add({.id = QString::fromLatin1(c.name),
                             .briefcasePath = c.briefcase,
                             .disabled = c.disabled});
        PartnerInfo partner;
        ASSERT_TRUE(partner.Load(QString::fromLatin1(c.name))) << c.name;
        EXPECT_EQ(partner.IsFileSyncEnabled(), c.enabled) << c.name;
    }
}

// Names are read only from string values. The expandable-string folder keeps "%HOME%" as written,
// and the numeric `OemInfo` reads as an empty name.
TEST_F(DiscoveryTest, NamesAreReadOnlyFromTextValuesAndNeverExpanded)
{
    SeededRegistry::Add({.id = QStringLiteral("p"),
                         .displayName = QStringLiteral("My Device"),
                         .deviceType = QStringLiteral("SmartPhone"),
                         .briefcasePath = QStringLiteral("%HOME%\\Sync"),
                         .briefcaseType = RegType::ExpandSz,
                         .disabled = quint32{0}});
    platform::RegKey partner;
    ASSERT_EQ(partner.open(SeededRegistry::CurrentUser(), kPartnersKey + QStringLiteral("\\p"),
                           platform::RegAccess::ReadWrite),
              platform::RegResult::Ok);
    // `OemInfo` is written as a number after seeding, to show that a value that is not text yields
    // no name.
    ASSERT_EQ(partner.setDword(u"OemInfo", 7), platform::RegResult::Ok);

    PartnerInfo info;
    ASSERT_TRUE(info.Load(QStringLiteral("p")));
    EXPECT_EQ(info.GetDisplayName(), QStringLiteral("My Device"));
    EXPECT_EQ(info.GetOemInfo(), QString()) << "a number is not a name";
    EXPECT_EQ(info.GetDeviceType(), QStringLiteral("SmartPhone"));
    EXPECT_EQ(info.GetBriefcasePath(), QStringLiteral("%HOME%\\Sync"));
    EXPECT_EQ(info.GetId(), QStringLiteral("p"));
}

// Neither an empty id nor an absent one loads, and a partnership that did not load reports file
// synchronization as off.
TEST_F(DiscoveryTest, APartnershipThatCannotBeOpenedDoesNotLoad)
{
    PartnerInfo info;
    EXPECT_FALSE(info.Load(QString()));
    EXPECT_FALSE(info.Load(QStringLiteral("absent")));
    EXPECT_FALSE(info.IsFileSyncEnabled());
}

// A folder starting with a single backslash, as in "\Sync", is joined onto the documents folder
// with forward slashes. Absolute paths, drive paths and UNC paths come back unchanged, and an
// empty value stays empty.
TEST_F(DiscoveryTest, AFolderRelativeToTheDocumentsIsJoinedOntoThem)
{
    const QString documents = m_registry.DocumentsFolder();
    const struct
    {
        const char* registry;
        QString expected;
    } cases[] = {
        {"\\Sync", documents + "/Sync"},
        {"\\Pocket_PC My Documents\\Work", documents + "/Pocket_PC My Documents/Work"},
        {"/srv/sync", QStringLiteral("/srv/sync")},
        {"C:\\Sync", QStringLiteral("C:\\Sync")},
        {"\\\\srv\\s", QStringLiteral("\\\\srv\\s")},
        {"\\a", QStringLiteral("\\a")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        SeededRegistry::Add(
            {.id = QStringLiteral("p"), .briefcasePath = QString::fromUtf8(c.registry)});
        PartnerInfo info;
        ASSERT_TRUE(info.Load(QStringLiteral("p")));
        EXPECT_EQ(info.GetBriefcasePath(), c.expected) << c.registry;
        // A second read must give the same value, which shows the documents prefix is added only
        // once.
        EXPECT_EQ(info.GetBriefcasePath(), c.expected) << "joined once: " << c.registry;
    }
    EXPECT_TRUE(QFileInfo(documents).isDir()) << "the documents folder is made when missing";
}

// Only the exact, case-sensitive type "SmartPhone" counts as a smartphone.
TEST_F(DiscoveryTest, IsSmartphoneOnlyForTheExactType)
{
    const struct
    {
        const char* type;
        bool smartphone;
    } cases[] = {{"SmartPhone", true},
                 {"smartphone", false},
                 {"SMARTPHONE", false},
                 {"PocketPC", false},
                 {"", false}};
    for (const auto& c : cases) {
        SeededRegistry::Add({.id = QStringLiteral("p"), .deviceType = QString::fromLatin1(c.type)});
        PartnerInfo info;
        ASSERT_TRUE(info.Load(QStringLiteral("p")));
        EXPECT_EQ(info.IsSmartphone(), c.smartphone) << c.type;
    }
}

// A wallet is any file ending in ".vk2" in any letter case, at any depth. "a.vk2.bak" and a file
// named plain "vk2" are excluded. Links are not followed: the loop back to sync, the linked
// outside folder and the linked file add nothing, so only three files are found.
TEST_F(DiscoveryTest, WalletFilesAreFoundInNestedFoldersWithoutFollowingLinks)
{
    const QDir sync(m_folder.filePath(QStringLiteral("sync")));
    const QDir outside(m_folder.filePath(QStringLiteral("outside")));
    WriteFile(sync.filePath(QStringLiteral("top.vk2")));
    WriteFile(sync.filePath(QStringLiteral("Upper.VK2")));
    WriteFile(sync.filePath(QStringLiteral("a/b/deep.Vk2")));
    WriteFile(sync.filePath(QStringLiteral("a.vk2.bak")));
    WriteFile(sync.filePath(QStringLiteral("a/notes.txt")));
    WriteFile(sync.filePath(QStringLiteral("a/vk2")));
    WriteFile(outside.filePath(QStringLiteral("elsewhere.vk2")));
    ASSERT_TRUE(QFile::link(sync.path(), sync.filePath(QStringLiteral("a/b/loop"))));
    ASSERT_TRUE(QFile::link(outside.path(), sync.filePath(QStringLiteral("outside"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("elsewhere.vk2")),
                            sync.filePath(QStringLiteral("linked.vk2"))));

    SyncedFileList files;
    FindSyncedFiles(sync.path(), files, QStringLiteral("Device"));

    QStringList found;
    for (const SyncedFileInfo& file : std::as_const(files)) {
        // Every result's path is its folder joined with its file name, tagged with the device name
        // passed in.
        EXPECT_EQ(file.path, QDir(file.folder).filePath(file.fileName));
        EXPECT_EQ(file.deviceName, QStringLiteral("Device"));
        found << file.folder + u'|' + file.fileName;
    }
    found.sort();
    QStringList expected{sync.path() + "|top.vk2", sync.path() + "|Upper.VK2",
                         sync.filePath(QStringLiteral("a/b")) + "|deep.Vk2"};
    expected.sort();
    EXPECT_EQ(found, expected);
}

// Both a missing folder and an empty path add nothing; the empty path is not read as the current
// directory.
TEST_F(DiscoveryTest, AMissingFolderOrAnEmptyOneYieldsNoFiles)
{
    SyncedFileList files;
    FindSyncedFiles(m_folder.filePath(QStringLiteral("missing")), files, QStringLiteral("D"));
    FindSyncedFiles(QString(), files, QStringLiteral("D"));
    EXPECT_TRUE(files.isEmpty()) << "an empty folder is not the current folder";
}

// Two enabled partnerships sharing one folder each list w.vk2 under their own name, in enumeration
// order. The disabled partnership's folder is not searched. `FindSyncedFile` reports the first
// partnership that holds the file.
TEST_F(DiscoveryTest, EveryEnabledPartnershipContributesItsFilesUnderItsName)
{
    const QString shared = m_folder.filePath(QStringLiteral("shared"));
    const QString wallet = WriteFile(shared + "/w.vk2");
    WriteFile(m_folder.filePath(QStringLiteral("off/x.vk2")));
    SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("First"), shared);
    SeededRegistry::AddSynchronized(QStringLiteral("2"), QStringLiteral("Second"), shared);
    SeededRegistry::Add({.id = QStringLiteral("3"),
                         .displayName = QStringLiteral("Off"),
                         .briefcasePath = m_folder.filePath(QStringLiteral("off")),
                         .disabled = quint32{1}});

    SyncedFileList files;
    ASSERT_TRUE(GetSyncedFiles(files));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0).deviceName, QStringLiteral("First"));
    EXPECT_EQ(files.at(1).deviceName, QStringLiteral("Second"));
    QString device;
    EXPECT_TRUE(FindSyncedFile(wallet, device));
    EXPECT_EQ(device, QStringLiteral("First")) << "the partnership enumerated first";
}

// The wizard is recommended unless the wallet is one of the synchronized files. A path reached
// through a folder link or containing "." still matches, while a name that differs only in letter
// case does not match. An empty path is always recommended.
TEST_F(DiscoveryTest, SyncIsRecommendedOnlyForAWalletThatIsNotSynchronized)
{
    const QString sync = m_folder.filePath(QStringLiteral("sync"));
    const QString wallet = WriteFile(sync + "/Wallet.vk2");
    const QString linkedFolder = m_folder.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(sync, linkedFolder));
    const QString other = WriteFile(m_folder.filePath(QStringLiteral("home/other.vk2")));
    const CPalvaneApp app;

    // Before any partnership is seeded, even the wallet inside the sync folder is recommended.
    EXPECT_TRUE(app.IsRecommended(wallet)) << "no partnerships";

    SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("Device"), sync);
    const struct
    {
        QString path;
        bool recommended;
    } cases[] = {
        {wallet, false},
        {linkedFolder + "/Wallet.vk2", false},
        {sync + "/./Wallet.vk2", false},
        {sync + "/wallet.vk2", true},
        {sync + "/WALLET.VK2", true},
        {other, true},
        {QString(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app.IsRecommended(c.path), c.recommended) << c.path.toStdString();
    }
}

} // namespace
