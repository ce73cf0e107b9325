/*
 * Checks how CSyncPair and CSyncPairList keep pairs as subkeys of the pairs key in a temporary
 * registry. The tests cover round trips, which damaged values drop a pair and which only reset its
 * LastSync, path length and absolute-path rules, key naming, the device-ID filter, deletion, and
 * duplicate detection. Pairs are written with SyncFixture's StorePair and read with LoadPair or a
 * fresh list. PairKey opens a pair's raw key so a test can inspect values or damage them.
 */
#include "SyncTestFixture.h"
#include "platform/FakeClock.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;
using platform::RegType;
using platform::RegValue;

namespace {

class SyncPairStoreTest : public SyncFixture
{
protected:
    // Opens the key read-write because the damage lambdas rewrite and delete values in it.
    RegKey PairKey(const QString& keyName) const
    {
        RegKey key;
        EXPECT_EQ(key.create(TemporaryRegistry::CurrentUser(platform::Machine::Desktop),
                             PairsKeyPath() + u'\\' + keyName, RegAccess::ReadWrite),
                  RegResult::Ok);
        return key;
    }

    // Loads a fresh list each time and expects LoadPairs to return 1. It collects the key names in
    // list order, and the filter, when given, is passed on as a device ID.
    QStringList LoadedKeys(const std::optional<QString>& filter = std::nullopt) const
    {
        CSyncPairList list;
        EXPECT_EQ(list.LoadPairs(filter), 1);
        QStringList keys;
        for (int i = 0; i < list.Count(); ++i) {
            keys << list.At(i).KeyName();
        }
        return keys;
    }
};

TEST_F(SyncPairStoreTest, APairComesBackAsItWasSaved)
{
    // No device ID or description is passed here, and the pair reads back "2a0f33c1" and
    // "<Unknown>".
    const CSyncPair& saved =
        StorePair("p1", "/home/t/a.vk2", "\\My Documents\\a.vk2", At(9, 30, 5));
    const auto loaded = LoadPair("p1");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->DesktopPath(), "/home/t/a.vk2");
    EXPECT_EQ(loaded->DevicePath(), "\\My Documents\\a.vk2");
    EXPECT_EQ(loaded->DeviceID(), "2a0f33c1");
    EXPECT_EQ(loaded->DeviceDesc(), "<Unknown>");
    EXPECT_EQ(loaded->LastSync(), saved.LastSync());
    EXPECT_EQ(loaded->KeyPath(), "Software\\Delcora\\Duvessa\\Pairs\\p1");

    QByteArray lastSync;
    ASSERT_EQ(PairKey("p1").queryBinary(u"LastSync", lastSync), RegResult::Ok);
    // LastSync is stored as eight 16-bit fields, 16 bytes in all. The 8- and 17-byte cases below
    // depend on that size.
    EXPECT_EQ(lastSync.toHex(), "ea0706000100010009001e0005000000")
        << "year, month, weekday, day, hour, minute, second, ms as 16-bit little-endian";
}

struct DamagedPairCase
{
    const char* name;
    std::function<void(RegKey&)> damage;
    bool listed;
    bool earliest; // LastSync reads as 1601-01-01
};

class DamagedPairTest : public SyncPairStoreTest,
                        public ::testing::WithParamInterface<DamagedPairCase>
{
};

// The pair is stored intact first, then one value is damaged through the raw key before a fresh
// load.
TEST_P(DamagedPairTest, DamagedPairsAreLeftOutOrAskedAgain)
{
    StorePair("pair", "/home/t/a.vk2", "\\a.vk2", At(8, 0, 0));
    RegKey key = PairKey("pair");
    GetParam().damage(key);

    const QStringList keys = LoadedKeys();
    EXPECT_EQ(keys.contains("pair"), GetParam().listed);
    if (GetParam().listed) {
        // LoadPair is dereferenced only for listed cases, since an unlisted pair has nothing to
        // load.
        EXPECT_EQ(LoadPair("pair")->LastSync() == SystemTime::FromFileTime(0), GetParam().earliest);
    }
    QStringList names;
    // valueNames still succeeds, which shows that loading skips a damaged pair without deleting
    // its key.
    EXPECT_EQ(key.valueNames(names), RegResult::Ok) << "the key stays in the registry";
}

// A pair is dropped when a path, the device ID or LastSync is missing or has the wrong type or
// size, or when a path is too long. A LastSync shorter than 16 bytes, or one naming an impossible
// day, still loads but reads as the earliest time. A missing description is tolerated.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPairTest,
    ::testing::Values(
        DamagedPairCase{"intact", [](RegKey&) {}, true, false},
        DamagedPairCase{"no device path",
                        [](RegKey& k) { ASSERT_EQ(k.deleteValue(u"DevicePath"), RegResult::Ok); },
                        false, false},
        DamagedPairCase{"no desktop path",
                        [](RegKey& k) { ASSERT_EQ(k.deleteValue(u"DesktopPath"), RegResult::Ok); },
                        false, false},
        DamagedPairCase{"no device id",
                        [](RegKey& k) { ASSERT_EQ(k.deleteValue(u"DeviceID"), RegResult::Ok); },
                        false, false},
        DamagedPairCase{"no last sync",
                        [](RegKey& k) { ASSERT_EQ(k.deleteValue(u"LastSync"), RegResult::Ok); },
                        false, false},
        DamagedPairCase{
            "last sync as text",
            [](RegKey& k) { ASSERT_EQ(k.setString(u"LastSync", u"2026-06-01"), RegResult::Ok); },
            false, false},
        DamagedPairCase{"last sync of 17 bytes",
                        [](RegKey& k) {
                            QByteArray bytes;
                            ASSERT_EQ(k.queryBinary(u"LastSync", bytes), RegResult::Ok);
                            // One extra zero byte makes 17 bytes, one more than the 16-byte
                            // layout, and that is enough to drop the pair.
                            ASSERT_EQ(k.setBinary(u"LastSync", bytes + '\0'), RegResult::Ok);
                        },
                        false, false},
        DamagedPairCase{"last sync of 8 bytes",
                        [](RegKey& k) {
                            QByteArray bytes;
                            ASSERT_EQ(k.queryBinary(u"LastSync", bytes), RegResult::Ok);
                            // Only the first four 16-bit fields survive. Unlike the 17-byte case,
                            // the pair stays listed with the earliest time.
                            ASSERT_EQ(k.setBinary(u"LastSync", bytes.left(8)), RegResult::Ok);
                        },
                        true, true},
        DamagedPairCase{"last sync on 30 February",
                        [](RegKey& k) {
                            // Every field is a plausible number, but together they name the day in
                            // the case name, which does not exist.
                            ASSERT_EQ(k.setBinary(
                                          u"LastSync",
                                          QByteArray::fromHex("ea07020001001e000c00000000000000")),
                                      RegResult::Ok);
                        },
                        true, true},
        DamagedPairCase{"a 260-unit path",
                        [](RegKey& k) {
                            // 260 units is one more than the 259 that TooLongPathsAreNeverSaved
                            // shows can be saved.
                            ASSERT_EQ(k.setString(u"DesktopPath", QString(260, u'a')),
                                      RegResult::Ok);
                        },
                        false, false},
        DamagedPairCase{"a path as a number",
                        [](RegKey& k) { ASSERT_EQ(k.setDword(u"DevicePath", 7), RegResult::Ok); },
                        false, false},
        DamagedPairCase{"a text of odd size",
                        [](RegKey& k) {
                            // A text value has a 3-byte body. Text in 16-bit units always has an
                            // even size, so this value cannot be whole text.
                            ASSERT_EQ(k.setValue(u"DeviceID",
                                                 RegValue{RegType::Sz, QByteArray("a\0\0", 3)}),
                                      RegResult::Ok);
                        },
                        false, false},
        DamagedPairCase{"no description",
                        [](RegKey& k) { ASSERT_EQ(k.deleteValue(u"DeviceDesc"), RegResult::Ok); },
                        true, false}),
    [](const auto& test) {
        QString name = QString::fromUtf8(test.param.name);
        // Names such as "a 260-unit path" contain a hyphen, so every character outside letters and
        // digits becomes an underscore.
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

TEST_F(SyncPairStoreTest, AMissingDescriptionShowsAsUnknown)
{
    StorePair("pair", "/home/t/a.vk2", "\\a.vk2", At(8, 0, 0));
    ASSERT_EQ(PairKey("pair").deleteValue(u"DeviceDesc"), RegResult::Ok);
    // The placeholder text stands in for a missing DeviceDesc on load; nothing is written back.
    EXPECT_EQ(LoadPair("pair")->DeviceDesc(), "<Unknown>");
}

TEST_F(SyncPairStoreTest, TooLongPathsAreNeverSaved)
{
    CSyncPair pair;
    pair.CreateKey();
    // The slash plus 258 characters makes 259 units, and the device path below has the same
    // length.
    pair.SetDesktopPath("/" + QString(258, u'd'));
    pair.SetDevicePath("\\" + QString(258, u'v'));
    pair.SetDeviceID("2a0f33c1");
    EXPECT_EQ(pair.Save(), 1) << "259 units fit";

    // CreateKey gives the pair a new key name, so this second save would add a separate pair
    // instead of overwriting the first.
    pair.CreateKey();
    pair.SetDevicePath("\\" + QString(259, u'v'));
    // A 260-unit device path makes Save return 0, and nothing reaches the registry, so only the
    // first pair is listed.
    EXPECT_EQ(pair.Save(), 0);
    EXPECT_EQ(LoadedKeys().size(), 1) << "no invisible pair was stored";
}

TEST_F(SyncPairStoreTest, ARelativeDesktopPathIsNeverSaved)
{
    CSyncPair pair;
    pair.CreateKey();
    pair.SetDesktopPath("home/Documents/phone.vk2");
    pair.SetDevicePath("\\phone.vk2");
    pair.SetDeviceID("2a0f33c1");
    // Save refuses a relative desktop path and writes no key, so LoadPair on the same key name
    // finds nothing.
    EXPECT_EQ(pair.Save(), 0);
    EXPECT_FALSE(pair.HasAbsoluteDesktopPath());
    EXPECT_FALSE(LoadPair(pair.KeyName()).has_value());
}

TEST_F(SyncPairStoreTest, DesktopPathsAreMadeAbsoluteAndCanonical)
{
    QTemporaryDir folder;
    // The root is made canonical because the temporary folder may itself lie behind a link, and
    // the expected strings must match canonical results.
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    QDir(root).mkpath("docs");
    TestDevice::writeHostFile(root + "/docs/w.vk2", "wallet");
    ASSERT_TRUE(QFile::link(root + "/docs", root + "/link"));
    const QString working = QDir::currentPath();
    // This changes the process working folder, which relative paths are resolved against. The
    // original folder is restored at the end so other tests are not affected.
    ASSERT_TRUE(QDir::setCurrent(root));
    struct Case
    {
        QString typed;
        std::optional<QString> expected;
    };
    // Links and ".." are resolved. A missing file keeps its name after its resolved folder, a
    // missing folder is kept as typed, and an empty path gives nothing.
    const Case cases[] = {
        {"docs/w.vk2", root + "/docs/w.vk2"},
        {"./link/../docs/w.vk2", root + "/docs/w.vk2"},
        {root + "/link/w.vk2", root + "/docs/w.vk2"},
        {"link/new.vk2", root + "/docs/new.vk2"}, // not there yet: its folder is resolved
        {"missing/new.vk2", root + "/missing/new.vk2"},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbsoluteDesktopPath(c.typed), c.expected) << c.typed.toStdString();
    }
    // A working folder that is gone leaves nothing to take a relative path from.
    QDir(root).mkpath("gone");
    ASSERT_TRUE(QDir::setCurrent(root + "/gone"));
    // The working folder is removed while it is current, so a relative path has no base. An
    // absolute path still resolves.
    ASSERT_TRUE(QDir(root).rmdir("gone"));
    EXPECT_EQ(AbsoluteDesktopPath("w.vk2"), std::nullopt);
    EXPECT_EQ(AbsoluteDesktopPath(root + "/docs/w.vk2"), root + "/docs/w.vk2");
    ASSERT_TRUE(QDir::setCurrent(working));
}

TEST_F(SyncPairStoreTest, NewKeysAreRandomGuidShapedNames)
{
    // The clock is fixed at 500,000 hours after the epoch. ScopedService installs it for as long
    // as fakeClock lives, so CreateKey reads this time.
    platform::FakeClock clock(std::chrono::system_clock::time_point(std::chrono::hours(500'000)));
    platform::ScopedService<platform::Clock> fakeClock(clock);
    CSyncPair first;
    CSyncPair second;
    // Before CreateKey, a pair's LastSync defaults to year 1980. CreateKey replaces it with the
    // clock's current time.
    EXPECT_EQ(first.LastSync().year, 1980);
    first.CreateKey();
    second.CreateKey();
    const QRegularExpression shape(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    EXPECT_TRUE(shape.match(first.KeyName()).hasMatch()) << first.KeyName().toStdString();
    EXPECT_NE(first.KeyName(), second.KeyName());
    EXPECT_EQ(first.KeyPath(), PairsKeyPath() + u'\\' + first.KeyName());
    EXPECT_EQ(first.LastSync(), SystemTime::From(clock.now()));
}

TEST_F(SyncPairStoreTest, TheFilterMatchesTheDeviceIdExactly)
{
    StorePair("mine", "/d/a.vk2", "\\a.vk2", At(8, 0, 0));
    StorePair("upper", "/d/b.vk2", "\\b.vk2", At(8, 0, 0), "2A0F33C1");
    StorePair("other", "/d/c.vk2", "\\c.vk2", At(8, 0, 0), "77");

    // Pairs were stored as mine, upper, other but are listed by key name. The filter compares
    // device IDs case-sensitively, so "2A0F33C1" is left out.
    EXPECT_THAT(LoadedKeys(), ::testing::ElementsAre("mine", "other", "upper"));
    EXPECT_THAT(LoadedKeys(QString("2a0f33c1")), ::testing::ElementsAre("mine"));
}

TEST_F(SyncPairStoreTest, DeletingTheLastPairLeavesAnEmptyPairsKey)
{
    StorePair("only", "/d/a.vk2", "\\a.vk2", At(8, 0, 0));
    CSyncPairList list;
    ASSERT_EQ(list.LoadPairs(), 1);
    CSyncPair& pair = list.At(0);
    // DeleteKey returns 1 once the key is gone. Remove then drops the pair by address, and a
    // second Remove of the same address returns 0.
    EXPECT_EQ(pair.DeleteKey(), 1);
    EXPECT_EQ(list.Remove(&pair), 1);
    EXPECT_EQ(list.Remove(&pair), 0) << "no longer listed";
    EXPECT_EQ(list.Count(), 0);
    // The pairs key outlives its last subkey, so loading still succeeds and finds zero pairs.
    EXPECT_EQ(list.LoadPairs(), 1);
    EXPECT_EQ(list.Count(), 0);

    CSyncPair never;
    // A pair that never had CreateKey called has no key to delete, so DeleteKey returns 0.
    EXPECT_EQ(never.DeleteKey(), 0);
}

TEST_F(SyncPairStoreTest, WithoutAPairsKeyNothingLoads)
{
    CSyncPairList list;
    // With no pairs key at all, LoadPairs returns 0 instead of an empty success.
    EXPECT_EQ(list.LoadPairs(), 0);
    EXPECT_EQ(list.Count(), 0);
}

struct DuplicateCase
{
    const char* desktop;
    const char* devicePath;
    const char* deviceId;
    bool duplicate;
};

class DuplicateTest : public SyncPairStoreTest, public ::testing::WithParamInterface<DuplicateCase>
{
};

TEST_P(DuplicateTest, AFileIsPairedOncePerDevice)
{
    const QString desktop = device.desktopPath("a.vk2");
    // The desktop file exists on disk before the existing pair is stored under its path.
    TestDevice::writeHostFile(desktop, "x");
    StorePair("existing", desktop, "\\My Documents\\a.vk2", At(8, 0, 0));
    CSyncPairList list;
    ASSERT_EQ(list.LoadPairs(), 1);

    CSyncPair candidate;
    candidate.SetDesktopPath(
        QString(GetParam().desktop).replace("$DESKTOP", device.desktopPath("")));
    candidate.SetDevicePath(GetParam().devicePath);
    candidate.SetDeviceID(GetParam().deviceId);
    EXPECT_EQ(list.IsAlreadyPaired(candidate), GetParam().duplicate);
}

// A candidate on the same device is a duplicate when its desktop path names the same file,
// including "./a.vk2", or when its device path matches ignoring case. A desktop name differing
// only in case, or another device ID, is not a duplicate.
INSTANTIATE_TEST_SUITE_P(
    Table, DuplicateTest,
    ::testing::Values(DuplicateCase{"$DESKTOPa.vk2", "\\Other\\b.vk2", "2a0f33c1", true},
                      DuplicateCase{"$DESKTOP./a.vk2", "\\Other\\b.vk2", "2a0f33c1", true},
                      DuplicateCase{"$DESKTOPb.vk2", "\\MY DOCUMENTS\\A.VK2", "2a0f33c1", true},
                      DuplicateCase{"$DESKTOPA.vk2", "\\Other\\b.vk2", "2a0f33c1", false},
                      DuplicateCase{"$DESKTOPa.vk2", "\\My Documents\\a.vk2", "77", false},
                      DuplicateCase{"$DESKTOPb.vk2", "\\My Documents\\b.vk2", "2a0f33c1", false}));

} // namespace
