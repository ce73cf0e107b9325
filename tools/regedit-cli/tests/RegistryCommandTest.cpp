/*
 * Runs RunRegistryCommand in-process against the fixture's TemporaryRegistry, collecting the exit
 * code and both streams through Reg. The tests cover round trips of each value type, listing
 * order, the device's separate registry, deletion, wrong use, and damaged registry files. Damage
 * edits the desktop store's SQLite file directly, outside the tool; the damage tests then check
 * that every command reports the file as damaged and that, once the row is mended by hand, the
 * earlier data reads back unchanged.
 */
#include "RegistryCommand.h"

#include "testsupport/TemporaryRegistry.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct Outcome
{
    int result;
    QString out;
    QString err;
};

Outcome Reg(const QStringList& arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int result = RunRegistryCommand(arguments, outStream, errStream);
    // QTextStream buffers, so both streams are flushed before the strings are copied into the
    // outcome.
    outStream.flush();
    errStream.flush();
    return {result, out, err};
}

class RegistryCommandTest : public ::testing::Test
{
protected:
    TemporaryRegistry m_registry;
};

TEST_F(RegistryCommandTest, ValuesOfEachTypeAreWrittenAndReadBack)
{
    const struct
    {
        const char* type;
        const char* data;
        const char* readBack;
        platform::RegType stored;
    } cases[] = {
        {"sz", "C:\\Sync folder", "C:\\Sync folder", platform::RegType::Sz},
        {"expand_sz", "%HOME%\\x", "%HOME%\\x", platform::RegType::ExpandSz},
        {"dword", "0x10", "16", platform::RegType::Dword},
        {"dword", "4294967295", "4294967295", platform::RegType::Dword},
        {"binary", "00ff 10", "00 ff 10", platform::RegType::Binary},
    };
    for (const auto& c : cases) {
        const QStringList set{"set", "HKCU\\Software\\Test", "Value", c.type, c.data};
        EXPECT_EQ(Reg(set).result, 0) << c.type;
        const Outcome got = Reg({"get", "HKCU\\Software\\Test", "Value"});
        EXPECT_EQ(got.result, 0);
        EXPECT_EQ(got.out, QString::fromUtf8(c.readBack) + u'\n') << c.type;
        // Opening the key directly checks the stored type independently of how the tool prints it.
        platform::RegKey key;
        platform::RegValue value;
        ASSERT_EQ(
            key.open(TemporaryRegistry::CurrentUser(platform::Machine::Desktop), u"Software\\Test"),
            platform::RegResult::Ok);
        ASSERT_EQ(key.queryValue(u"Value", value), platform::RegResult::Ok);
        EXPECT_EQ(value.type, c.stored) << c.type;
    }
}

TEST_F(RegistryCommandTest, ListShowsSubkeysThenValues)
{
    // Setting the default value at a deeper path is what creates the Services subkey listed below.
    Reg({"set", "HKCU\\Partners\\1\\Services", "", "sz", "x"});
    Reg({"set", "HKCU\\Partners\\1", "DisplayName", "sz", "My Device"});
    Reg({"set", "HKCU\\Partners\\1", "Disabled", "dword", "1"});
    const Outcome listed = Reg({"list", "HKEY_CURRENT_USER\\Partners\\1"});
    EXPECT_EQ(listed.result, 0);
    EXPECT_EQ(listed.out, QStringLiteral("[Services]\nDisplayName\tREG_SZ\tMy Device\n"
                                         "Disabled\tREG_DWORD\t1\n"));
    // The key text is always taken from the root, so HKCU\Services is a different, missing key and
    // prints nothing on out.
    EXPECT_EQ(Reg({"list", "HKCU\\Services"}).out, QString()) << "the path is from the root";
}

TEST_F(RegistryCommandTest, TheDeviceHasARegistryOfItsOwn)
{
    EXPECT_EQ(Reg({"--device", "set", "HKLM\\Software\\Apps", "Name", "sz", "Device"}).result, 0);
    EXPECT_EQ(Reg({"--device", "get", "HKLM\\Software\\Apps", "Name"}).out,
              QStringLiteral("Device\n"));
    // The same key path on the desktop registry does not exist, so get fails with 1.
    EXPECT_EQ(Reg({"get", "HKLM\\Software\\Apps", "Name"}).result, 1);
}

TEST_F(RegistryCommandTest, DeleteRemovesAValueOrAWholeKey)
{
    Reg({"set", "HKCU\\A\\B\\C", "v", "sz", "x"});
    Reg({"set", "HKCU\\A", "keep", "sz", "y"});
    EXPECT_EQ(Reg({"delete", "HKCU\\A", "keep"}).result, 0);
    EXPECT_EQ(Reg({"get", "HKCU\\A", "keep"}).result, 1);
    EXPECT_EQ(Reg({"delete", "HKCU\\A\\B"}).result, 0);
    // With keep deleted and B removed together with C, the list of A is empty; listing B itself
    // then fails.
    EXPECT_EQ(Reg({"list", "HKCU\\A"}).out, QString());
    EXPECT_EQ(Reg({"list", "HKCU\\A\\B"}).result, 1);
    EXPECT_EQ(Reg({"delete", "HKCU"}).result, 1) << "a root stays";
}

// Runs SQL on the desktop registry's file as another program would; the rows it changed.
int Damage(const char* sql)
{
    sqlite3* db = nullptr;
    // Opens the file path that Registry reports for the desktop store.
    EXPECT_EQ(
        sqlite3_open(QFile::encodeName(platform::Registry::storePath(platform::Machine::Desktop))
                         .constData(),
                     &db),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // The number of rows the last statement changed, so callers can assert that the damage
    // actually hit a row.
    const int changed = sqlite3_changes(db);
    sqlite3_close(db);
    return changed;
}

TEST_F(RegistryCommandTest, AFileWithoutItsCurrentUserKeyIsReportedDamaged)
{
    Reg({"set", "HKCU\\A", "v", "sz", "x"});
    // Per the test name, row 1 is the current-user key; after deleting it, even HKLM reports the
    // whole file as damaged.
    ASSERT_EQ(Damage("DELETE FROM RegKeys WHERE id = 1"), 1);
    for (const char* root : {"HKCU", "HKLM"}) {
        const Outcome outcome = Reg({"list", root});
        EXPECT_EQ(outcome.result, 1) << root;
        EXPECT_EQ(outcome.err, "vessik-reg: the registry file is damaged\n") << root;
    }
}

TEST_F(RegistryCommandTest, ARootInsideItsOwnTreeIsNeverDeletedNorListed)
{
    const QString pairs = QStringLiteral("HKCU\\Software\\Delcora\\Duvessa\\Pairs");
    ASSERT_EQ(Reg({"set", pairs + "\\p1", "DesktopPath", "sz", "/home/tavish/a.vk2"}).result, 0);
    ASSERT_EQ(
        Reg({"set", "HKCU\\Software\\Delcora\\Vessik3", "MaxIdleMinutes", "dword", "10"}).result,
        0);
    const char* const damages[] = {
        "UPDATE RegKeys SET parent = (SELECT id FROM RegKeys WHERE folded = 'pairs') "
        "WHERE id = 1",
        "UPDATE RegKeys SET parent = 1 WHERE id = 1",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        ASSERT_EQ(Damage(damage), 1);
        const Outcome listed = Reg({"list", pairs});
        EXPECT_EQ(listed.result, 1);
        EXPECT_FALSE(listed.out.contains(QStringLiteral("HKEY_CURRENT_USER")));
        EXPECT_EQ(listed.err, "vessik-reg: the registry file is damaged\n");

        // Paths that could reach the root again through the loop; each delete must be refused as
        // damage rather than carried out.
        for (const QString& victim : {pairs + "\\HKEY_CURRENT_USER", QStringLiteral("HKCU\\HKCU"),
                                      QStringLiteral("HKCU\\HKEY_CURRENT_USER"), pairs}) {
            const Outcome deleted = Reg({"delete", victim});
            EXPECT_NE(deleted.result, 0) << victim.toStdString();
            EXPECT_EQ(deleted.err, "vessik-reg: the registry file is damaged\n");
        }
        // Writing is refused too while the file is damaged.
        EXPECT_NE(Reg({"set", "HKCU\\Software\\New", "v", "sz", "x"}).result, 0);

        // Mended by hand, the file holds everything it held.
        ASSERT_EQ(Damage("UPDATE RegKeys SET parent = NULL WHERE id = 1"), 1);
        EXPECT_EQ(Reg({"get", pairs + "\\p1", "DesktopPath"}).out,
                  QStringLiteral("/home/tavish/a.vk2\n"));
        EXPECT_EQ(Reg({"get", "HKCU\\Software\\Delcora\\Vessik3", "MaxIdleMinutes"}).out,
                  QStringLiteral("10\n"));
        EXPECT_EQ(Reg({"list", "HKCU\\Software"}).out, QStringLiteral("[Delcora]\n"));
    }
}

TEST_F(RegistryCommandTest, WrongUseIsExplainedAndChangesNothing)
{
    // One case per rejected form: no arguments, missing arguments, a key without a root, bad DWORD
    // text, an oversized DWORD, odd hex digits, an unknown type and an unknown command.
    const QStringList cases[] = {
        {},
        {"list"},
        {"list", "Software\\NoRoot"},
        {"set", "HKCU\\A", "v", "dword", "twelve"},
        {"set", "HKCU\\A", "v", "dword", "0x1ffffffff"},
        {"set", "HKCU\\A", "v", "binary", "abc"},
        {"set", "HKCU\\A", "v", "qword", "1"},
        {"get", "HKCU\\A"},
        {"remove", "HKCU\\A"},
    };
    for (const QStringList& arguments : cases) {
        const Outcome outcome = Reg(arguments);
        EXPECT_EQ(outcome.result, 2) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(outcome.err.isEmpty());
    }
    // List exits with 1 (not found) only if none of the set cases above created the key.
    EXPECT_EQ(Reg({"list", "HKCU\\A"}).result, 1) << "nothing was created";
}

} // namespace
