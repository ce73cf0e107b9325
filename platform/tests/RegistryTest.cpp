/*
 * Tests for Registry, a store of keys and typed values kept in an SQLite file. Registry picks the
 * file per machine from the environment or from an explicit path, root() gives a RegKey for
 * CurrentUser or LocalMachine, and RegKey opens and creates subkeys by backslash paths, reads and
 * writes typed values, enumerates and deletes. The fixture points the desktop and device store
 * variables at files in a temporary folder before building its registry, so each test gets a fresh
 * store. Some tests change the file through raw SQLite connections to stand for another program, a
 * refusing trigger or damage, then check the RegResult codes and that nothing was written.
 */
#include "platform/Registry.h"

#include "testsupport/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gmock/gmock.h>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace platform {
void PrintTo(RegResult result, std::ostream* out)
{
    // Names is indexed by the enum's underlying value, so its order must follow the order in which
    // RegResult declares its enumerators.
    constexpr const char* Names[] = {"Ok",           "NotFound",    "WrongType",
                                     "AccessDenied", "HasSubkeys",  "InvalidName",
                                     "NotOpen",      "StoreFailed", "Damaged"};
    *out << Names[static_cast<int>(result)];
}
} // namespace platform
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Encodes each UTF-16 code unit low byte first, so 'a' (0x0061) becomes 0x61 then 0x00. A
// character outside the basic plane arrives as two surrogate units, and each unit is encoded
// separately.
QByteArray utf16le(std::u16string_view units)
{
    QByteArray bytes;
    for (char16_t unit : units) {
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Runs sql on the file through a connection of its own, as another program would.
void RunElsewhere(const QString& file, const char* sql)
{
    // The ASSERT returns early when the file cannot be opened; otherwise the connection is closed
    // whether or not the SQL succeeded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // EXPECT rather than ASSERT lets the helper return a value; when creation fails, the test goes
    // on with a key that is not open.
    RegKey createKey(const QString& keyPath)
    {
        RegKey key;
        EXPECT_EQ(key.create(currentUser, keyPath), RegResult::Ok);
        return key;
    }

    QTemporaryDir folder;
    // These members are built in declaration order, so the variables are set before forMachine
    // reads them, and folder exists before path() is used.
    ScopedEnvironment desktopStore{"VESSIK_REGISTRY", path("registry.db").toUtf8()};
    ScopedEnvironment deviceStore{"VESSIK_DEVICE_REGISTRY", path("device.db").toUtf8()};
    Registry registry = Registry::forMachine(Machine::Desktop);
    RegKey currentUser = registry.root(RegRoot::CurrentUser);
};

TEST_F(RegistryTest, StorePathsFollowTheEnvironment)
{
    // HOME is fixed so that the fallback paths are known in advance.
    ScopedEnvironment home("HOME", QByteArray("/home/tavish"));
    struct Case
    {
        std::optional<QByteArray> chosen;
        std::optional<QByteArray> configHome;
        Machine machine;
        QString expected;
    };
    // The rules traced here: a set variable wins; an unset or empty one falls back to
    // XDG_CONFIG_HOME; an unset or relative XDG_CONFIG_HOME falls back to HOME/.config.
    const Case cases[] = {
        {"/tmp/x/desk.db", "/cfg", Machine::Desktop, "/tmp/x/desk.db"},
        {"/tmp/x/dev.db", "/cfg", Machine::Device, "/tmp/x/dev.db"},
        {std::nullopt, "/cfg", Machine::Desktop, "/cfg/delcora/registry.db"},
        {std::nullopt, "/cfg", Machine::Device, "/cfg/delcora/device-registry.db"},
        {QByteArray(), "/cfg", Machine::Desktop, "/cfg/delcora/registry.db"},
        {std::nullopt, std::nullopt, Machine::Desktop, "/home/tavish/.config/delcora/registry.db"},
        {std::nullopt, "relative/cfg", Machine::Device,
         "/home/tavish/.config/delcora/device-registry.db"},
    };
    for (const Case& c : cases) {
        // Each machine reads only its own variable, so a case sets only the variable of the
        // machine it checks.
        const char* variable =
            c.machine == Machine::Desktop ? "VESSIK_REGISTRY" : "VESSIK_DEVICE_REGISTRY";
        ScopedEnvironment chosen(variable, c.chosen);
        ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(Registry::storePath(c.machine), c.expected) << c.expected.toStdString();
    }
}

TEST_F(RegistryTest, DefaultStoreIsCreatedPrivateToTheUser)
{
    // Clearing the desktop variable forces the default path under the temporary config home, so
    // the folder and file are created by the store itself.
    ScopedEnvironment noChoice("VESSIK_REGISTRY", std::nullopt);
    ScopedEnvironment configHome("XDG_CONFIG_HOME", path("config").toUtf8());

    Registry desktop = Registry::forMachine(Machine::Desktop);

    ASSERT_TRUE(desktop.isAvailable());
    EXPECT_EQ(desktop.filePath(), path("config/delcora/registry.db"));
    const auto ownerOnlyFolder =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt's User flags describe the current user's access and repeat the owner bits, so they are
    // masked out before comparing against owner-only modes.
    const auto userBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    EXPECT_EQ(QFileInfo(path("config/delcora")).permissions() & ~userBits, ownerOnlyFolder);
    EXPECT_EQ(QFileInfo(desktop.filePath()).permissions() & ~userBits, ownerOnlyFile);
}

TEST_F(RegistryTest, UnusableStoreReportsStoreFailed)
{
    QFile blocker(path("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The path runs through a regular file, so the store file can never be created there.
    Registry broken = Registry::atPath(path("plain-file/registry.db"));

    EXPECT_FALSE(broken.isAvailable());
    RegKey key;
    // An unusable store fails at the first key operation, and the key stays closed.
    EXPECT_EQ(key.create(broken.root(RegRoot::CurrentUser), u"Software"), RegResult::StoreFailed);
    EXPECT_FALSE(key.isOpen());
}

TEST_F(RegistryTest, OpenFindsOnlyExistingKeysAndCreateMakesEveryMissingLevel)
{
    RegKey key;
    // open never creates; only create makes the missing levels.
    EXPECT_EQ(key.open(currentUser, u"Software\\Delcora\\Vessik3"), RegResult::NotFound);
    EXPECT_FALSE(key.isOpen());

    ASSERT_EQ(key.create(currentUser, u"Software\\Delcora\\Vessik3"), RegResult::Ok);
    EXPECT_TRUE(key.isOpen());

    RegKey reopened;
    EXPECT_EQ(reopened.open(currentUser, u"Software\\Delcora\\Vessik3"), RegResult::Ok);
    EXPECT_EQ(reopened.open(currentUser, u"Software\\Delcora\\Duvessa"), RegResult::NotFound);
    // A failed open leaves the previously opened key in place.
    EXPECT_TRUE(reopened.isOpen()) << "a failed open keeps the key that was open";

    RegKey software;
    ASSERT_EQ(software.open(currentUser, u"Software"), RegResult::Ok);
    RegKey relative;
    // The path is relative to software, and a single trailing backslash is accepted.
    EXPECT_EQ(relative.open(software, u"Delcora\\Vessik3\\"), RegResult::Ok)
        << "one trailing backslash is allowed";
}

TEST_F(RegistryTest, MalformedPathsAreRefused)
{
    RegKey key;
    // The refused forms are a leading backslash, an empty component, a doubled trailing backslash
    // and a 256-character name; a 255-character name is accepted below, so 255 is the longest
    // allowed.
    for (const QString& bad : {QString("\\Software"), QString("Software\\\\Delcora"),
                               QString("Software\\\\"), QString(256, u'k')}) {
        EXPECT_EQ(key.create(currentUser, bad), RegResult::InvalidName) << bad.toStdString();
    }
    // A refused path creates none of its levels, not even a valid first component such as
    // "Software".
    QStringList names;
    ASSERT_EQ(currentUser.subkeyNames(names), RegResult::Ok);
    EXPECT_THAT(names, IsEmpty());
    EXPECT_EQ(key.create(currentUser, QString(255, u'k')), RegResult::Ok);
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseButKeepTheirSpelling)
{
    // Case folding must work beyond ASCII, so letters with diacritics and Greek letters take part
    // in the matching.
    RegKey key = createKey("Software\\Delcora\\Ärger Ωmega");
    ASSERT_EQ(key.setDword(u"MaxIdleMinutes", 15), RegResult::Ok);

    RegKey sameKey;
    ASSERT_EQ(sameKey.open(currentUser, u"SOFTWARE\\delcora\\ärger ωMEGA", RegAccess::ReadWrite),
              RegResult::Ok);
    quint32 minutes = 0;
    EXPECT_EQ(sameKey.queryDword(u"maxidleMINUTES", minutes), RegResult::Ok);
    EXPECT_EQ(minutes, 15u);

    // Writing under a differently cased name updates the existing value, and the spelling from the
    // first write is kept.
    ASSERT_EQ(sameKey.setDword(u"MAXIDLEMINUTES", 20), RegResult::Ok);
    QStringList values;
    ASSERT_EQ(sameKey.valueNames(values), RegResult::Ok);
    EXPECT_THAT(values, ElementsAre("MaxIdleMinutes"));

    RegKey delcora;
    // create on a key that already exists just opens it, so only the one subkey is listed.
    ASSERT_EQ(delcora.create(currentUser, u"software\\DELCORA"), RegResult::Ok);
    QStringList subkeys;
    ASSERT_EQ(delcora.subkeyNames(subkeys), RegResult::Ok);
    EXPECT_THAT(subkeys, ElementsAre("Ärger Ωmega"));
}

TEST_F(RegistryTest, TypedValuesAreStoredAsTheWindowsRegistryStoresThem)
{
    RegKey key = createKey("Software\\Delcora\\Vessik3");
    ASSERT_EQ(key.setString(u"DbPath", u"/home/tavish/Größe 😀.vk2"), RegResult::Ok);
    ASSERT_EQ(key.setString(u"IconsPath", u"%HOME%\\icons", RegType::ExpandSz), RegResult::Ok);
    ASSERT_EQ(key.setDword(u"MaxIdleMinutes", 0x0001000A), RegResult::Ok);
    ASSERT_EQ(key.setBinary(u"LastSync", QByteArray("\x01\x00\xFF", 3)), RegResult::Ok);

    struct Expected
    {
        const char16_t* name;
        RegType type;
        QByteArray data;
    };
    // Strings are stored as UTF-16LE followed by two zero bytes. A DWORD is stored in four
    // little-endian bytes, so 0x0001000A becomes 0A 00 01 00. Binary data is stored unchanged.
    const Expected expected[] = {
        {u"DbPath", RegType::Sz, utf16le(u"/home/tavish/Größe 😀.vk2") + QByteArray(2, '\0')},
        {u"IconsPath", RegType::ExpandSz, utf16le(u"%HOME%\\icons") + QByteArray(2, '\0')},
        {u"MaxIdleMinutes", RegType::Dword, QByteArray("\x0A\x00\x01\x00", 4)},
        {u"LastSync", RegType::Binary, QByteArray("\x01\x00\xFF", 3)},
    };
    for (const Expected& e : expected) {
        RegValue value;
        ASSERT_EQ(key.queryValue(e.name, value), RegResult::Ok);
        EXPECT_EQ(value.type, e.type);
        EXPECT_EQ(value.data, e.data);
    }

    QString text;
    EXPECT_EQ(key.queryString(u"DbPath", text), RegResult::Ok);
    EXPECT_EQ(text, QString::fromUtf16(u"/home/tavish/Größe 😀.vk2"));
    EXPECT_EQ(key.queryString(u"IconsPath", text), RegResult::Ok);
    EXPECT_EQ(text, "%HOME%\\icons") << "expandable text is never expanded";
    quint32 number = 0;
    EXPECT_EQ(key.queryDword(u"MaxIdleMinutes", number), RegResult::Ok);
    EXPECT_EQ(number, 0x0001000Au);
    QByteArray bytes;
    EXPECT_EQ(key.queryBinary(u"LastSync", bytes), RegResult::Ok);
    EXPECT_EQ(bytes, QByteArray("\x01\x00\xFF", 3));
}

TEST_F(RegistryTest, TypedQueriesRefuseOtherTypesAndLeaveTheOutputAlone)
{
    RegKey key = createKey("Software\\Delcora\\Vessik3");
    ASSERT_EQ(key.setString(u"Text", u"10"), RegResult::Ok);
    ASSERT_EQ(key.setDword(u"Number", 10), RegResult::Ok);
    // setValue stores raw data without checking it, so a DWORD holding eight bytes can exist and
    // must be refused when read.
    ASSERT_EQ(key.setValue(u"WideNumber", {RegType::Dword, QByteArray(8, '\1')}), RegResult::Ok);

    quint32 number = 7;
    EXPECT_EQ(key.queryDword(u"Text", number), RegResult::WrongType);
    // A DWORD query requires exactly four bytes as well as the Dword type.
    EXPECT_EQ(key.queryDword(u"WideNumber", number), RegResult::WrongType);
    EXPECT_EQ(key.queryDword(u"Missing", number), RegResult::NotFound);
    // None of the three failed queries touched the output.
    EXPECT_EQ(number, 7u);
    QString text = "kept";
    EXPECT_EQ(key.queryString(u"Number", text), RegResult::WrongType);
    EXPECT_EQ(text, "kept");
    QByteArray bytes;
    EXPECT_EQ(key.queryBinary(u"Text", bytes), RegResult::WrongType);
    // setString accepts only string types; a DWORD type is refused.
    EXPECT_EQ(key.setString(u"Text", u"x", RegType::Dword), RegResult::WrongType);
}

TEST_F(RegistryTest, StringQueryEndsAtTheFirstZeroOrAtTheEndOfUnterminatedData)
{
    RegKey key = createKey("Software\\Delcora\\Vessik3");
    ASSERT_EQ(key.setValue(u"Embedded",
                           {RegType::Sz, utf16le(u"ab") + QByteArray(2, '\0') + utf16le(u"cd")}),
              RegResult::Ok);
    // Six bytes for "abc" plus one stray byte gives seven bytes; the query keeps three whole code
    // units and drops the odd byte.
    ASSERT_EQ(key.setValue(u"Unterminated", {RegType::Sz, utf16le(u"abc") + QByteArray(1, 'x')}),
              RegResult::Ok);

    QString text;
    EXPECT_EQ(key.queryString(u"Embedded", text), RegResult::Ok);
    // The query stops at the first zero unit, so the "cd" after it is never read.
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(key.queryString(u"Unterminated", text), RegResult::Ok);
    EXPECT_EQ(text, "abc") << "an odd trailing byte is not half a character";
}

TEST_F(RegistryTest, ValuesEnumerateInFirstWriteOrderAndSubkeysByName)
{
    RegKey key = createKey("Software\\Microsoft\\VirtShellDrv\\{GUID}\\42");
    // Rewriting "3" keeps its place in the list, while deleting and re-adding "250" moves it to
    // the end; hence 17, 3, 9, 250.
    for (const char16_t* name : {u"17", u"3", u"250", u"9"}) {
        ASSERT_EQ(key.setBinary(name, QByteArray(8, '\0')), RegResult::Ok);
    }
    ASSERT_EQ(key.setBinary(u"3", QByteArray(8, '\1')), RegResult::Ok);
    ASSERT_EQ(key.deleteValue(u"250"), RegResult::Ok);
    ASSERT_EQ(key.setBinary(u"250", QByteArray(8, '\2')), RegResult::Ok);

    QStringList values;
    ASSERT_EQ(key.valueNames(values), RegResult::Ok);
    EXPECT_THAT(values, ElementsAre("17", "3", "9", "250"));

    RegKey pairs = createKey("Software\\Delcora\\Duvessa\\Pairs");
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"Delta"}) {
        RegKey pair;
        ASSERT_EQ(pair.create(pairs, name), RegResult::Ok);
    }
    QStringList subkeys;
    ASSERT_EQ(pairs.subkeyNames(subkeys), RegResult::Ok);
    // Subkeys are listed by name ignoring case, so "beta" sorts between "Alpha" and "Delta".
    EXPECT_THAT(subkeys, ElementsAre("Alpha", "beta", "Delta", "gamma"));
}

TEST_F(RegistryTest, AKeysValuesAndItsSubkeysValuesAreReadWhole)
{
    RegKey pairs = createKey("Software\\Delcora\\Duvessa\\Pairs");
    RegKey beta = createKey("Software\\Delcora\\Duvessa\\Pairs\\beta");
    ASSERT_EQ(beta.setString(u"DevicePath", u"\\b.vk2"), RegResult::Ok);
    ASSERT_EQ(beta.setBinary(u"LastSync", QByteArray(16, '\7')), RegResult::Ok);
    ASSERT_EQ(beta.setDword(u"Count", 3), RegResult::Ok);
    createKey("Software\\Delcora\\Duvessa\\Pairs\\Alpha");
    RegKey gamma = createKey("Software\\Delcora\\Duvessa\\Pairs\\gamma");
    ASSERT_EQ(gamma.setString(u"desktopPath", u"/g.vk2"), RegResult::Ok);
    createKey("Software\\Delcora\\Duvessa\\Pairs\\gamma\\Below");

    QList<RegNamedValue> values;
    // queryValues returns the values in name order (Count, DevicePath, LastSync), not in the order
    // they were first written.
    ASSERT_EQ(beta.queryValues(values), RegResult::Ok);
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].name, "Count");
    EXPECT_EQ(values[0].value.type, RegType::Dword);
    EXPECT_EQ(values[1].name, "DevicePath");
    EXPECT_EQ(values[1].value.data, utf16le(u"\\b.vk2") + QByteArray(2, '\0'));
    EXPECT_EQ(values[2].name, "LastSync");
    EXPECT_EQ(values[2].value.type, RegType::Binary);
    EXPECT_EQ(values[2].value.data, QByteArray(16, '\7'));

    QList<RegSubkeyValues> subkeys;
    // Each direct subkey comes back with all of its values, ordered by name; the subkey Below of
    // gamma is not listed.
    ASSERT_EQ(pairs.querySubkeyValues(subkeys), RegResult::Ok);
    ASSERT_EQ(subkeys.size(), 3) << "a subkey's own subkeys are not listed";
    EXPECT_EQ(subkeys[0].name, "Alpha");
    EXPECT_THAT(subkeys[0].values, IsEmpty());
    EXPECT_EQ(subkeys[1].name, "beta");
    ASSERT_EQ(subkeys[1].values.size(), 3);
    EXPECT_EQ(subkeys[1].values[2].value.data, values[2].value.data);
    EXPECT_EQ(subkeys[2].name, "gamma");
    ASSERT_EQ(subkeys[2].values.size(), 1);
    EXPECT_EQ(subkeys[2].values[0].name, "desktopPath");

    RegKey writer;
    ASSERT_EQ(writer.open(currentUser, u"Software\\Delcora\\Duvessa\\Pairs", RegAccess::Write),
              RegResult::Ok);
    // Both bulk reads need read access, so a write-only key is refused.
    EXPECT_EQ(writer.queryValues(values), RegResult::AccessDenied);
    EXPECT_EQ(writer.querySubkeyValues(subkeys), RegResult::AccessDenied);
    ASSERT_EQ(pairs.deleteTree(u"beta"), RegResult::Ok);
    // The handle to beta outlives its key and reports NotFound.
    EXPECT_EQ(beta.queryValues(values), RegResult::NotFound);
}

TEST_F(RegistryTest, ValuesOfSeveralKeysChangeTogetherAndEachChangeTellsItsOutcome)
{
    RegKey pairs = createKey("Software\\Delcora\\Duvessa\\Pairs");
    RegKey one = createKey("Software\\Delcora\\Duvessa\\Pairs\\one");
    ASSERT_EQ(one.setBinary(u"DeviceTimeAtSync", QByteArray(8, '\1')), RegResult::Ok);
    RegKey two = createKey("Software\\Delcora\\Duvessa\\Pairs\\two");

    const RegValue stamp{RegType::Binary, QByteArray(16, '\2')};
    // Each change names a subkey path relative to pairs (empty means pairs itself), a value name,
    // and either the value to set or nullopt to delete it.
    const QList<RegValueChange> changes{
        {"one", "LastSync", stamp},
        {"one", "devicetimeatsync", std::nullopt},
        {"one", "DesktopTimeAtSync", std::nullopt},
        {"gone", "LastSync", stamp},
        {"two", "LastSync", stamp},
        {"two\\", "Count", RegValue{RegType::Dword, QByteArray(4, '\0')}},
        {"two\\\\x", "LastSync", stamp},
        {"", "Updated", RegValue{RegType::Dword, QByteArray("\x01\0\0\0", 4)}},
        {"two", QString(16384, u'n'), stamp},
    };
    QList<RegResult> outcomes;
    ASSERT_EQ(pairs.setValues(changes, outcomes), RegResult::Ok);
    // The outcomes, traced: the case-insensitive delete works; deleting a missing value is still
    // Ok; the missing subkey "gone" gives NotFound; one trailing backslash is fine; an empty path
    // component and a 16384-character value name give InvalidName. The call as a whole stays Ok.
    EXPECT_THAT(outcomes,
                ElementsAre(RegResult::Ok, RegResult::Ok, RegResult::Ok, RegResult::NotFound,
                            RegResult::Ok, RegResult::Ok, RegResult::InvalidName, RegResult::Ok,
                            RegResult::InvalidName));

    QByteArray bytes;
    EXPECT_EQ(one.queryBinary(u"LastSync", bytes), RegResult::Ok);
    EXPECT_EQ(bytes, stamp.data);
    EXPECT_EQ(one.queryBinary(u"DeviceTimeAtSync", bytes), RegResult::NotFound);
    EXPECT_EQ(two.queryBinary(u"LastSync", bytes), RegResult::Ok);
    quint32 number = 7;
    EXPECT_EQ(two.queryDword(u"Count", number), RegResult::Ok);
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(pairs.queryDword(u"Updated", number), RegResult::Ok);
    EXPECT_EQ(number, 1u);
    RegKey gone;
    // A change aimed at a missing subkey does not create it.
    EXPECT_EQ(gone.open(pairs, u"gone"), RegResult::NotFound) << "no key is made";

    RegKey reader;
    ASSERT_EQ(reader.open(currentUser, u"Software\\Delcora\\Duvessa\\Pairs"), RegResult::Ok);
    // Without write access the whole batch is refused, and outcomes still gets one AccessDenied
    // entry per change.
    EXPECT_EQ(reader.setValues(changes, outcomes), RegResult::AccessDenied);
    EXPECT_EQ(outcomes.size(), changes.size());
    EXPECT_EQ(outcomes.count(RegResult::AccessDenied), changes.size());
}

TEST_F(RegistryTest, ChangesThatCannotAllBeWrittenLeaveEveryValueAsItWas)
{
    RegKey pairs = createKey("Software\\Delcora\\Duvessa\\Pairs");
    RegKey pair = createKey("Software\\Delcora\\Duvessa\\Pairs\\one");
    ASSERT_EQ(pair.setBinary(u"LastSync", QByteArray(16, '\1')), RegResult::Ok);
    // Another program's file, which refuses one of the writes.
    RunElsewhere(path("registry.db"),
                 "CREATE TRIGGER refuse BEFORE INSERT ON RegValues WHEN NEW.name = 'Count' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    QList<RegResult> outcomes;
    const RegValue stamp{RegType::Binary, QByteArray(16, '\2')};
    // The trigger aborts only the insert of Count, yet the LastSync change in the same batch is
    // undone too, and both outcomes report StoreFailed.
    EXPECT_EQ(pairs.setValues({{"one", "LastSync", stamp}, {"one", "Count", stamp}}, outcomes),
              RegResult::StoreFailed);
    EXPECT_THAT(outcomes, ElementsAre(RegResult::StoreFailed, RegResult::StoreFailed));
    QByteArray bytes;
    EXPECT_EQ(pair.queryBinary(u"LastSync", bytes), RegResult::Ok);
    EXPECT_EQ(bytes, QByteArray(16, '\1'));
    EXPECT_EQ(pair.queryBinary(u"Count", bytes), RegResult::NotFound);
}

TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    RegKey key = createKey("Software\\Stellmar\\Vessik3");
    ASSERT_EQ(key.setDword(u"StartupType", 2), RegResult::Ok);
    // Deleting by name ignores case, so the exact spelling is then NotFound.
    EXPECT_EQ(key.deleteValue(u"startuptype"), RegResult::Ok);
    EXPECT_EQ(key.deleteValue(u"StartupType"), RegResult::NotFound);

    RegKey child = createKey("Software\\Stellmar\\Vessik3\\Deep\\Deeper");
    ASSERT_EQ(child.setString(u"Name", u"x"), RegResult::Ok);
    RegKey sibling = createKey("Software\\Stellmar\\Vessik30");
    RegKey stellmar;
    ASSERT_EQ(stellmar.open(currentUser, u"Software\\Stellmar"), RegResult::Ok);

    // deleteSubkey refuses a key that has children; deleteTree removes the whole subtree, matching
    // its name without case.
    EXPECT_EQ(stellmar.deleteSubkey(u"Vessik3"), RegResult::HasSubkeys);
    EXPECT_EQ(stellmar.deleteTree(u"VESSIK3"), RegResult::Ok);
    EXPECT_EQ(stellmar.deleteTree(u"Vessik3"), RegResult::NotFound);

    QStringList subkeys;
    ASSERT_EQ(stellmar.subkeyNames(subkeys), RegResult::Ok);
    // Vessik30 shares a prefix with the deleted key but is a separate key, so it survives.
    EXPECT_THAT(subkeys, ElementsAre("Vessik30"));
    // stellmar was opened with the default access, which the AccessDenied result of
    // reader.setValues further down shows to be read-only.
    EXPECT_EQ(stellmar.deleteSubkey(u"Vessik30"), RegResult::Ok)
        << "deleting needs no write access on the parent";
    EXPECT_EQ(stellmar.deleteTree(u""), RegResult::InvalidName);
}

TEST_F(RegistryTest, DeletingATreeEndsOnADamagedStoreWhoseParentsLoop)
{
    RegKey deeper = createKey("Software\\Stellmar\\Loop\\Deeper");
    ASSERT_EQ(deeper.setString(u"Name", u"x"), RegResult::Ok);
    RegKey stellmar;
    ASSERT_EQ(stellmar.open(currentUser, u"Software\\Stellmar"), RegResult::Ok);
    // Damage: Stellmar becomes a child of Deeper, so the tree below Loop loops back to it.
    RunElsewhere(path("registry.db"), "UPDATE RegKeys SET parent = (SELECT id FROM RegKeys WHERE "
                                      "folded = 'deeper') WHERE folded = 'stellmar'");

    // The loop is taken once: Loop, Deeper and Stellmar go, and the call returns.
    EXPECT_EQ(stellmar.deleteTree(u"Loop"), RegResult::Ok);
    // Stellmar was removed with the loop, so Software is left with no subkeys.
    RegKey software;
    ASSERT_EQ(software.open(currentUser, u"Software"), RegResult::Ok);
    QStringList subkeys;
    ASSERT_EQ(software.subkeyNames(subkeys), RegResult::Ok);
    EXPECT_THAT(subkeys, IsEmpty());
}

// Damages that put a root inside a tree of its own or take it away, as SQL run on the file.
struct RootDamage
{
    const char* name;
    const char* sql;
};

// Each entry's name tells which root row its SQL moves or removes; every statement changes exactly
// one row.
const RootDamage kRootDamages[] = {
    {"CurrentUserUnderPairs", "UPDATE RegKeys SET parent = (SELECT id FROM RegKeys WHERE "
                              "folded = 'pairs') WHERE id = 1"},
    {"CurrentUserUnderSoftware", "UPDATE RegKeys SET parent = (SELECT id FROM RegKeys WHERE "
                                 "folded = 'software' AND parent = 1) WHERE id = 1"},
    {"CurrentUserItsOwnParent", "UPDATE RegKeys SET parent = 1 WHERE id = 1"},
    {"LocalMachineUnderPairs", "UPDATE RegKeys SET parent = (SELECT id FROM RegKeys WHERE "
                               "folded = 'pairs') WHERE id = 2"},
    {"CurrentUserGone", "DELETE FROM RegKeys WHERE id = 1"},
};

// Parameterized over kRootDamages, so every damage runs through both tests below.
class DamagedRootTest : public RegistryTest, public ::testing::WithParamInterface<RootDamage>
{
protected:
    // A registry with a pair and a setting, then damaged; the number of keys and values it
    // holds afterwards.
    void MakeDamagedFile(const QString& file)
    {
        // The damaged store is a file of its own, apart from the fixture's registry.
        RegKey root = Registry::atPath(file).root(RegRoot::CurrentUser);
        RegKey pair;
        ASSERT_EQ(pair.create(root, u"Software\\Delcora\\Duvessa\\Pairs\\p1"), RegResult::Ok);
        ASSERT_EQ(pair.setString(u"DesktopPath", u"/home/tavish/a.vk2"), RegResult::Ok);
        RegKey settings;
        ASSERT_EQ(settings.create(root, u"Software\\Delcora\\Vessik3"), RegResult::Ok);
        ASSERT_EQ(settings.setDword(u"MaxIdleMinutes", 10), RegResult::Ok);
        Execute(file, GetParam().sql);
        // The snapshot is taken after the damage, so any later write or delete shows up as a
        // difference.
        m_rowsBefore = Rows(file);
    }

    static void Execute(const QString& file, const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Exactly one changed row proves the damage was applied and the SQL did not silently match
        // nothing.
        EXPECT_EQ(sqlite3_changes(db), 1) << "the damage was made";
        sqlite3_close(db);
    }

    static QString Rows(const QString& file)
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        QString rows;
        // The union yields two rows: the keys as id:parent:name in id order, with '-' for a null
        // parent, then the values as key:name. The callback appends each row followed by '|', and
        // an empty table's null becomes "".
        sqlite3_exec(
            db,
            "SELECT group_concat(id || ':' || ifnull(parent, '-') || ':' || name, ' ') "
            "FROM (SELECT id, parent, name FROM RegKeys ORDER BY id) UNION ALL "
            "SELECT group_concat(key || ':' || name, ' ') FROM RegValues",
            [](void* out, int, char** values, char**) {
                *static_cast<QString*>(out) += QString::fromUtf8(values[0] ? values[0] : "") + u'|';
                // Returning 0 lets sqlite3_exec go on to the next row.
                return 0;
            },
            &rows, nullptr);
        sqlite3_close(db);
        return rows;
    }

    QString m_rowsBefore;
};

TEST_P(DamagedRootTest, AFileWithARootInsideItsTreeOrMissingIsDamagedAndNeverChanged)
{
    const QString file = path(QStringLiteral("damaged.db"));
    MakeDamagedFile(file);
    const Registry damaged = Registry::atPath(file);
    ASSERT_TRUE(damaged.isAvailable());
    // Damage to one root makes the whole file refuse work, so LocalMachine reports Damaged too.
    for (const RegRoot which : {RegRoot::CurrentUser, RegRoot::LocalMachine}) {
        const RegKey root = damaged.root(which);
        RegKey key;
        EXPECT_EQ(key.open(root, u"Software\\Delcora\\Duvessa\\Pairs"), RegResult::Damaged);
        EXPECT_FALSE(key.isOpen());
        EXPECT_EQ(key.create(root, u"Software\\New"), RegResult::Damaged);
        QStringList names;
        EXPECT_EQ(root.subkeyNames(names), RegResult::Damaged);
        RegValue value;
        EXPECT_EQ(root.queryValue(u"x", value), RegResult::Damaged);
    }
    RegKey root = damaged.root(RegRoot::CurrentUser);
    // The victim names include names that look like root names, at several depths and at the top
    // level, and every delete is refused.
    for (const char16_t* victim :
         {u"Software\\Delcora\\Duvessa\\Pairs\\HKEY_CURRENT_USER",
          u"Software\\Delcora\\Duvessa\\Pairs\\HKEY_LOCAL_MACHINE", u"Software\\HKEY_CURRENT_USER",
          u"HKEY_CURRENT_USER", u"Software"}) {
        EXPECT_EQ(root.deleteTree(victim), RegResult::Damaged)
            << QString::fromUtf16(victim).toStdString();
        EXPECT_EQ(root.deleteSubkey(victim), RegResult::Damaged);
    }
    EXPECT_EQ(Rows(file), m_rowsBefore) << "nothing was deleted or written";
}

TEST_P(DamagedRootTest, AnOpenKeyStopsOnceItsFileIsDamaged)
{
    RegKey pairs = createKey("Software\\Delcora\\Duvessa\\Pairs");
    RegKey pair = createKey("Software\\Delcora\\Duvessa\\Pairs\\p1");
    ASSERT_EQ(pair.setString(u"DesktopPath", u"/home/tavish/a.vk2"), RegResult::Ok);
    RegKey settings = createKey("Software\\Delcora\\Vessik3");
    // The keys were opened before the damage, and from then on each use of them reports Damaged.
    Execute(path("registry.db"), GetParam().sql);
    const QString before = Rows(path("registry.db"));

    QStringList names;
    EXPECT_EQ(pairs.subkeyNames(names), RegResult::Damaged);
    EXPECT_EQ(pairs.deleteTree(u"HKEY_CURRENT_USER"), RegResult::Damaged);
    EXPECT_EQ(settings.setDword(u"MaxIdleMinutes", 5), RegResult::Damaged);
    EXPECT_EQ(currentUser.deleteTree(u"Software\\Delcora"), RegResult::Damaged);
    EXPECT_EQ(Rows(path("registry.db")), before);
}

// Tests are named after each damage's name field rather than its index.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedRootTest, ::testing::ValuesIn(kRootDamages),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RegistryTest, AKeyDeletedElsewhereStaysDeadEvenWhenItsNameIsCreatedAgain)
{
    RegKey pair = createKey("Software\\Delcora\\Duvessa\\Pairs\\p1");
    RegKey pairs;
    ASSERT_EQ(pairs.open(currentUser, u"Software\\Delcora\\Duvessa\\Pairs"), RegResult::Ok);
    ASSERT_EQ(pairs.deleteSubkey(u"p1"), RegResult::Ok);

    // The handle refers to the deleted key itself, not to its path.
    EXPECT_EQ(pair.setString(u"DesktopPath", u"/x"), RegResult::NotFound);
    QStringList names;
    EXPECT_EQ(pair.valueNames(names), RegResult::NotFound);

    RegKey recreated = createKey("Software\\Delcora\\Duvessa\\Pairs\\p1");
    ASSERT_EQ(recreated.setString(u"DesktopPath", u"/new"), RegResult::Ok);
    QString text;
    // Even after the same path is created again, the old handle does not reach the new key.
    EXPECT_EQ(pair.queryString(u"DesktopPath", text), RegResult::NotFound);
    RegKey grandchild;
    EXPECT_EQ(grandchild.create(pair, u"Sub"), RegResult::NotFound);
}

TEST_F(RegistryTest, AccessFollowsHowTheKeyWasOpened)
{
    ASSERT_EQ(createKey("Software\\Delcora\\Duvessa").setDword(u"TimerInterval", 10),
              RegResult::Ok);

    RegKey reader;
    ASSERT_EQ(reader.open(currentUser, u"Software\\Delcora\\Duvessa", RegAccess::Read),
              RegResult::Ok);
    // A key opened for reading cannot set or delete values.
    EXPECT_EQ(reader.setDword(u"TimerInterval", 60), RegResult::AccessDenied);
    EXPECT_EQ(reader.deleteValue(u"TimerInterval"), RegResult::AccessDenied);

    RegKey writer;
    ASSERT_EQ(writer.open(currentUser, u"Software\\Delcora\\Duvessa", RegAccess::Write),
              RegResult::Ok);
    quint32 interval = 0;
    // A key opened only for writing cannot read or enumerate, but it can write.
    EXPECT_EQ(writer.queryDword(u"TimerInterval", interval), RegResult::AccessDenied);
    QStringList names;
    EXPECT_EQ(writer.valueNames(names), RegResult::AccessDenied);
    EXPECT_EQ(writer.setDword(u"TimerInterval", 60), RegResult::Ok);

    // A write through one handle is visible through another handle to the same key.
    EXPECT_EQ(reader.queryDword(u"TimerInterval", interval), RegResult::Ok);
    EXPECT_EQ(interval, 60u);

    RegKey closed;
    EXPECT_EQ(closed.queryDword(u"TimerInterval", interval), RegResult::NotOpen);
    // Opening relative to a closed key fails with NotOpen, and close() returns an open key to that
    // state.
    EXPECT_EQ(reader.open(closed, u"Software"), RegResult::NotOpen);
    writer.close();
    EXPECT_EQ(writer.setDword(u"TimerInterval", 1), RegResult::NotOpen);
}

TEST_F(RegistryTest, RootsAndMachinesAreSeparateAndChangesPersist)
{
    ASSERT_EQ(createKey("Software\\Apps").setDword(u"Instl", 1), RegResult::Ok);

    RegKey machineKey;
    // Each root holds its own tree, so a key made under CurrentUser is not found under
    // LocalMachine.
    EXPECT_EQ(machineKey.open(registry.root(RegRoot::LocalMachine), u"Software\\Apps"),
              RegResult::NotFound);

    // The device machine reads its own variable and so uses device.db, which holds none of the
    // desktop's keys.
    Registry device = Registry::forMachine(Machine::Device);
    ASSERT_EQ(device.filePath(), path("device.db"));
    RegKey deviceKey;
    EXPECT_EQ(deviceKey.open(device.root(RegRoot::CurrentUser), u"Software\\Apps"),
              RegResult::NotFound);

    Registry again = Registry::atPath(path("registry.db"));
    RegKey persisted;
    // A second Registry on the same file sees the stored data, and matches the path without case.
    ASSERT_EQ(persisted.open(again.root(RegRoot::CurrentUser), u"software\\apps"), RegResult::Ok);
    quint32 installed = 0;
    EXPECT_EQ(persisted.queryDword(u"Instl", installed), RegResult::Ok);
    EXPECT_EQ(installed, 1u);
}

// The connections this process has open to the file: each holds a descriptor of it.
int openConnections(const QString& file)
{
    // Counts the entries in /proc/self/fd whose link resolves to the file's canonical path; the
    // -wal and -shm side files have other paths and are not counted.
    const QString target = QFileInfo(file).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& entry :
         QDir(QStringLiteral("/proc/self/fd"))
             .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        count += entry.symLinkTarget() == target ? 1 : 0;
    }
    return count;
}

TEST_F(RegistryTest, WhileTheMachineStoreIsHeldLaterCallsShareItsConnection)
{
    // The fixture's registry member already holds the one connection.
    ASSERT_EQ(openConnections(path("registry.db")), 1) << "the fixture's";
    RegKey key;
    ASSERT_EQ(
        key.create(Registry::forMachine(Machine::Desktop).root(RegRoot::CurrentUser), u"Software"),
        RegResult::Ok);
    const Registry again = Registry::forMachine(Machine::Desktop);
    // Two more forMachine calls, one kept alive, open no second connection.
    EXPECT_EQ(openConnections(path("registry.db")), 1);
}

// The machine's store is opened once and shared; what the environment names at each call still
// decides which file is read and written.
TEST_F(RegistryTest, TheMachineStoreFollowsItsFileWhenRemovedReplacedOrRenamed)
{
    const QString replacement = path("replacement.db");
    {
        RegKey key;
        ASSERT_EQ(key.create(Registry::atPath(replacement).root(RegRoot::CurrentUser), u"Software"),
                  RegResult::Ok);
        ASSERT_EQ(key.setDword(u"Replacement", 1), RegResult::Ok);
    }
    struct Case
    {
        const char* change;
        std::function<bool()> apply;
        QString expectedFile;
        QStringList expectedValues;
    };
    // Declared outside the cases so that the variable set by "named anew" stays set after its
    // lambda returns.
    std::optional<ScopedEnvironment> renamed;
    const auto removeStore = [this](const QString& name) {
        // The -wal and -shm side files go with the main file; the lambda reports whether the main
        // file is gone.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(path(name + QString::fromLatin1(suffix)));
        }
        return !QFileInfo::exists(path(name));
    };
    // The cases run in order against one store: "replaced" moves the prepared file into place
    // once, and "named anew" switches to other.db for good. Each expected list shows that the
    // Before value was lost with its file.
    const Case cases[] = {
        {"removed", [&] { return removeStore("registry.db"); }, path("registry.db"), {"After"}},
        {"replaced",
         [&] {
             return removeStore("registry.db") && QFile::rename(replacement, path("registry.db"));
         },
         path("registry.db"),
         {"Replacement", "After"}},
        {"named anew",
         [&] {
             renamed.emplace("VESSIK_REGISTRY", path("other.db").toUtf8());
             return true;
         },
         path("other.db"),
         {"After"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        RegKey before;
        ASSERT_EQ(before.create(Registry::forMachine(Machine::Desktop).root(RegRoot::CurrentUser),
                                u"Software"),
                  RegResult::Ok);
        ASSERT_EQ(before.setDword(u"Before", 1), RegResult::Ok);
        ASSERT_TRUE(c.apply());

        const Registry now = Registry::forMachine(Machine::Desktop);
        EXPECT_EQ(now.filePath(), c.expectedFile);
        RegKey after;
        ASSERT_EQ(after.create(now.root(RegRoot::CurrentUser), u"Software"), RegResult::Ok);
        ASSERT_EQ(after.setDword(u"After", 1), RegResult::Ok);

        RegKey reread;
        ASSERT_EQ(
            reread.open(Registry::atPath(c.expectedFile).root(RegRoot::CurrentUser), u"Software"),
            RegResult::Ok);
        QStringList values;
        ASSERT_EQ(reread.valueNames(values), RegResult::Ok);
        EXPECT_EQ(values, c.expectedValues);
    }
}

// Writes count values, each in its own transaction, through a connection of its own.
int writeValues(const QString& file, const QString& prefix, int count)
{
    Registry store = Registry::atPath(file);
    RegKey key;
    if (key.create(store.root(RegRoot::CurrentUser), u"Software\\Shared") != RegResult::Ok) {
        // When the shared key cannot be made, every one of the count iterations counts as failed.
        return count;
    }
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        RegKey pair;
        const QString name = prefix + QString::number(i);
        // Three writes per iteration: a new subkey, a DWORD in that subkey, and a string value on
        // the shared key named like the subkey.
        if (pair.create(key, name) != RegResult::Ok ||
            pair.setDword(u"Index", static_cast<quint32>(i)) != RegResult::Ok ||
            key.setString(name, name) != RegResult::Ok) {
            ++failures;
        }
    }
    return failures;
}

void expectAllWritten(const QString& file, const QStringList& prefixes, int count)
{
    Registry store = Registry::atPath(file);
    RegKey key;
    ASSERT_EQ(key.open(store.root(RegRoot::CurrentUser), u"Software\\Shared"), RegResult::Ok);
    QStringList values;
    QStringList subkeys;
    ASSERT_EQ(key.valueNames(values), RegResult::Ok);
    ASSERT_EQ(key.subkeyNames(subkeys), RegResult::Ok);
    // Each writer adds count values and count subkeys, so two prefixes at 150 each should give 300
    // of each.
    EXPECT_EQ(values.size(), prefixes.size() * count);
    EXPECT_EQ(subkeys.size(), prefixes.size() * count);
}

TEST_F(RegistryTest, TwoConnectionsWritingAtOnceLoseNothing)
{
    constexpr int Count = 150;
    // -1 marks a thread that never stored its result.
    int firstFailures = -1;
    int secondFailures = -1;
    // Each thread calls atPath and so gets a connection of its own to the same file.
    std::thread first([&] { firstFailures = writeValues(path("shared.db"), "a", Count); });
    std::thread second([&] { secondFailures = writeValues(path("shared.db"), "b", Count); });
    first.join();
    second.join();

    EXPECT_EQ(firstFailures, 0);
    EXPECT_EQ(secondFailures, 0);
    expectAllWritten(path("shared.db"), {"a", "b"}, Count);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int Count = 150;
    const QString file = path("shared.db");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child exits through _exit, which skips atexit handlers and stdio flushing inherited
        // from the test process, and reports success only when none of its writes failed.
        _exit(writeValues(file, "child", Count) == 0 ? 0 : 1);
    }
    const int parentFailures = writeValues(file, "parent", Count);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    EXPECT_EQ(parentFailures, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Both processes' writes must all be present: 150 values and 150 subkeys from each.
    expectAllWritten(file, {"child", "parent"}, Count);
}

} // namespace
