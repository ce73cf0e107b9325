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
    Reg({"set", "HKCU\\Partners\\1\\Services", "", "sz", "x"});
    Reg({"set", "HKCU\\Partners\\1", "DisplayName", "sz", "My Device"});
    Reg({"set", "HKCU\\Partners\\1", "Disabled", "dword", "1"});
    const Outcome listed = Reg({"list", "HKEY_CURRENT_USER\\Partners\\1"});
    EXPECT_EQ(listed.result, 0);
    EXPECT_EQ(listed.out, QStringLiteral("[Services]\nDisplayName\tREG_SZ\tMy Device\n"
                                         "Disabled\tREG_DWORD\t1\n"));
    EXPECT_EQ(Reg({"list", "HKCU\\Services"}).out, QString()) << "the path is from the root";
}

TEST_F(RegistryCommandTest, TheDeviceHasARegistryOfItsOwn)
{
    EXPECT_EQ(Reg({"--device", "set", "HKLM\\Software\\Apps", "Name", "sz", "Device"}).result, 0);
    EXPECT_EQ(Reg({"--device", "get", "HKLM\\Software\\Apps", "Name"}).out,
              QStringLiteral("Device\n"));
    EXPECT_EQ(Reg({"get", "HKLM\\Software\\Apps", "Name"}).result, 1);
}

TEST_F(RegistryCommandTest, DeleteRemovesAValueOrAWholeKey)
{
    Reg({"set", "HKCU\\A\\B\\C", "v", "sz", "x"});
    Reg({"set", "HKCU\\A", "keep", "sz", "y"});
    EXPECT_EQ(Reg({"delete", "HKCU\\A", "keep"}).result, 0);
    EXPECT_EQ(Reg({"get", "HKCU\\A", "keep"}).result, 1);
    EXPECT_EQ(Reg({"delete", "HKCU\\A\\B"}).result, 0);
    EXPECT_EQ(Reg({"list", "HKCU\\A"}).out, QString());
    EXPECT_EQ(Reg({"list", "HKCU\\A\\B"}).result, 1);
    EXPECT_EQ(Reg({"delete", "HKCU"}).result, 1) << "a root stays";
}

TEST_F(RegistryCommandTest, AListingOfAKeyThatCannotBeReadFails)
{
    Reg({"set", "HKCU\\A", "v", "sz", "x"});
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(
                      QFile::encodeName(platform::Registry::storePath(platform::Machine::Desktop))
                          .constData(),
                      &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DELETE FROM RegKeys WHERE id = 1", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const Outcome outcome = Reg({"list", "HKCU"});
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.err, "vessik-reg: not found\n");
    EXPECT_EQ(Reg({"list", "HKLM"}).result, 0) << "the other root still reads";
}

TEST_F(RegistryCommandTest, WrongUseIsExplainedAndChangesNothing)
{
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
    EXPECT_EQ(Reg({"list", "HKCU\\A"}).result, 1) << "nothing was created";
}

} // namespace
