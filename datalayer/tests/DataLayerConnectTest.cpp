/*
 * Checks what CDataLayer::Connect returns for many files and wallets on disk, and what the object
 * and the file hold afterwards. Each test builds its input in a TempFolder, usually from a copy of
 * the default wallet, then reshapes or damages it with RawWallet SQL, MakeIndexStale or raw byte
 * edits before connecting. Many checks compare the file's bytes before and after, to show that a
 * refused or not yet authenticated connect writes nothing and that an old-format wallet is
 * upgraded only once Authenticate accepts its password. Parameterized suites hold the cases in
 * tables, and ConnectedWalletTest cases run on the fixture's wallet at m_walletPath, which opens
 * with kPassword.
 */
#include "WalletFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <tuple>

namespace brennic::testing {
namespace {

// Traces are written only when asked for; these tests read them.
[[maybe_unused]] const bool kTracesOn = [] { return ::setenv("VESSIK_DEBUG", "1", 1) == 0; }();

// Reads the whole file as raw bytes. If the file cannot be opened, the stream reads nothing and
// the result is an empty string.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A path of exactly length characters inside folder (made of nested folders as needed).
std::filesystem::path pathOfLength(const std::filesystem::path& folder, std::size_t length)
{
    std::filesystem::path path = folder;
    // Nests another 200-character folder while it and its separator still leave room. Example: a
    // folder of length 20 and a length of 300 give 20+1+200 = 221 < 300, so one folder is added
    // (length 221); then 221+1+200 = 422 stops the loop.
    while (path.native().size() + 1 + 200 < length) {
        path /= std::string(200, 'd');
        // Each level is created at once so that the wallet later copied to the final path has real
        // parent folders.
        std::filesystem::create_directory(path);
    }
    // The final name fills the rest: 300 - 221 - 1 = 78 'w' characters, which makes the path
    // exactly 300 long. The length must be greater than the folder's length plus one, or the
    // unsigned subtraction wraps.
    return path / std::string(length - path.native().size() - 1, 'w');
}

// Drops the current Card table, so any cards in the wallet are lost. Card 7 is the one the upgrade
// test later loads and checks for IsFavorite = 0. With nine columns here, an added flag becomes
// column cid 9.
void makeOldFormatWallet(const std::filesystem::path& path)
{
    // The Card table as it was before the favourite flag, with one stored row.
    RawWallet(path).exec("DROP TABLE Card;"
                         "CREATE TABLE Card (id INTEGER PRIMARY KEY, Cat_Id INTEGER, Template TEXT,"
                         " Name TEXT, Icon INTEGER, IconPath TEXT, Notes TEXT, TextColor TEXT,"
                         " BackColor TEXT);"
                         "INSERT INTO Card VALUES (7, 1, '', '(NULL)', 2, '', '(NULL)', '', '');");
}

// One row of the ConnectStatusTest table: a label that becomes the test name, a builder for the
// path, and the status Connect must return.
struct ConnectCase
{
    const char* label;
    // Makes what the path names inside the folder; returns the path (nullopt: null path).
    std::function<std::optional<std::u16string>(const TempFolder&)> makePath;
    CDataLayer::ConnectStatus expected;
};

// Lets gtest print a case by its label instead of dumping the bytes of the std::function; gtest
// finds it by argument-dependent lookup.
void PrintTo(const ConnectCase& value, std::ostream* out)
{
    *out << value.label;
}

// Copies the default wallet into the folder under name and returns the path as UTF-16 for Connect.
// copy_file throws if the target exists, so each name can be used once per folder.
std::u16string copyOfDefault(const TempFolder& folder, const char* name)
{
    const auto path = folder.path() / name;
    std::filesystem::copy_file(DefaultEnuPath(), path);
    return ToUtf16(path);
}

// Always writes to file.vk2, so each case may call it only once. readOnlyTextFile relies on that
// name when it calls chmod.
std::u16string fileWith(const TempFolder& folder, const std::string& bytes)
{
    const auto path = folder.path() / "file.vk2";
    WriteFile(path, bytes);
    return ToUtf16(path);
}

// Every case ends in a refusal, and the test also checks that the object is reset afterwards.
// Paths that name no usable file give ConnectFileNotFound. Files without write permission give
// ConnectReadOnly whatever their content. A SQLite 2.1 header gives ConnectNeedsUpgrade, and any
// other content gives ConnectInvalidFile.
const ConnectCase kConnectCases[] = {
    {"nullPath", [](const TempFolder&) { return std::optional<std::u16string>(); },
     CDataLayer::ConnectFileNotFound},
    {"emptyPath", [](const TempFolder&) { return std::optional<std::u16string>(u""); },
     CDataLayer::ConnectFileNotFound},
    {"missingFile",
     [](const TempFolder& folder) { return std::optional(ToUtf16(folder.path() / "none.vk2")); },
     CDataLayer::ConnectFileNotFound},
    {"folder", [](const TempFolder& folder) { return std::optional(ToUtf16(folder.path())); },
     CDataLayer::ConnectFileNotFound},
    {"readOnlyWallet",
     [](const TempFolder& folder) {
         // A valid, passwordless wallet made 0444 is still refused as read-only; its good content
         // does not let it through.
         const std::u16string path = copyOfDefault(folder, "ro.vk2");
         ::chmod((folder.path() / "ro.vk2").c_str(), 0444);
         return std::optional(path);
     },
     CDataLayer::ConnectReadOnly},
    {"readOnlyTextFile",
     [](const TempFolder& folder) {
         // Content that is no wallet, made 0400, is reported as ConnectReadOnly rather than
         // ConnectInvalidFile, so the permission check comes before the content is read.
         const std::u16string path = fileWith(folder, "just text");
         ::chmod((folder.path() / "file.vk2").c_str(), 0400);
         return std::optional(path);
     },
     CDataLayer::ConnectReadOnly},
    {"zeroLength", [](const TempFolder& folder) { return std::optional(fileWith(folder, "")); },
     CDataLayer::ConnectInvalidFile},
    {"sqlite21",
     [](const TempFolder& folder) {
         // A header line padded with 200 zero bytes, which must be answered with a request to
         // upgrade rather than as an unknown file.
         return std::optional(fileWith(folder, "** This file contains an SQLite 2.1 database **\n" +
                                                   std::string(200, '\0')));
     },
     CDataLayer::ConnectNeedsUpgrade},
    {"textMentioningSQLite",
     [](const TempFolder& folder) {
         // Plain text that contains the word SQLite but has no database header; it must be
         // reported as invalid.
         return std::optional(fileWith(folder, "Notes about SQLite and other engines.\n"));
     },
     CDataLayer::ConnectInvalidFile},
    {"sqliteWithoutMetaData",
     [](const TempFolder& folder) {
         // A real SQLite database with no MetaData table: valid to the engine but not a wallet.
         // The name plain.db keeps it apart from file.vk2.
         const auto path = folder.path() / "plain.db";
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE Other (x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return std::optional(ToUtf16(path));
     },
     CDataLayer::ConnectInvalidFile},
    {"storeIdZero",
     [](const TempFolder& folder) {
         const std::u16string path = copyOfDefault(folder, "zero.vk2");
         // Stores 0 as the StoreId. The fresh-copy test expects a nonzero identifier from
         // SetPassword, and a zero here is refused as invalid.
         RawWallet(folder.path() / "zero.vk2").exec("INSERT INTO MetaData VALUES ('StoreId', 0)");
         return std::optional(path);
     },
     CDataLayer::ConnectInvalidFile},
    {"currentWalletWithoutFavourites",
     [](const TempFolder& folder) {
         // A passwordless wallet given a StoreId and stripped of IsFavorite is refused as invalid.
         // By contrast, an old wallet with a password is upgraded once its password is accepted.
         const std::u16string path = copyOfDefault(folder, "current.vk2");
         RawWallet(folder.path() / "current.vk2")
             .exec("INSERT INTO MetaData VALUES ('StoreId', 77);"
                   "ALTER TABLE Card DROP COLUMN IsFavorite");
         return std::optional(path);
     },
     CDataLayer::ConnectInvalidFile},
    {"pathTooLong",
     [](const TempFolder& folder) {
         // A wallet also waits at the path cut to the buffer: it must not be opened.
         const auto longPath = pathOfLength(folder.path(), CDataLayer::kMaxPath);
         // A path of kMaxPath characters, one longer than the length that
         // PathFillingTheBufferConnects shows still connects.
         std::filesystem::copy_file(DefaultEnuPath(), longPath);
         // If Connect kept only the first 259 characters, it would find this copy and return
         // ConnectNoPassword instead of ConnectFileNotFound.
         std::filesystem::copy_file(DefaultEnuPath(), longPath.native().substr(0, 259));
         return std::optional(ToUtf16(longPath));
     },
     CDataLayer::ConnectFileNotFound},
    {"unpairedSurrogate",
     [](const TempFolder& folder) {
         // Its replacement character names a real wallet, which must not be opened.
         std::filesystem::copy_file(DefaultEnuPath(), folder.path() / "\xEF\xBF\xBD.vk2");
         // The name is built directly in UTF-16, so the lone surrogate reaches Connect unchanged.
         return std::optional(ToUtf16(folder.path()) + u"/\xD800.vk2");
     },
     CDataLayer::ConnectFileNotFound},
};

class ConnectStatusTest : public ::testing::TestWithParam<ConnectCase>
{
};

// The case's files are made first, so they sit in the same folder as good.vk2.
TEST_P(ConnectStatusTest, RefusesAndLeavesTheObjectReset)
{
    TempFolder folder;
    const std::optional<std::u16string> path = GetParam().makePath(folder);

    // The object held another wallet before: a failed connect forgets it.
    CDataLayer layer;
    const auto good = folder.path() / "good.vk2";
    std::filesystem::copy_file(DefaultEnuPath(), good);
    // The fresh default wallet has no password, hence ConnectNoPassword. It gives the object a
    // path, a connection and a state that the refusal must clear.
    ASSERT_EQ(layer.Connect(ToUtf16(good).c_str()), CDataLayer::ConnectNoPassword);

    // An empty optional passes a null pointer, which is the nullPath case.
    EXPECT_EQ(layer.Connect(path ? path->c_str() : nullptr), GetParam().expected);
    EXPECT_EQ(layer.IsConnected(), 0);
    // After any refusal, GetDbPath is empty and the store id is 0, not left over from good.vk2.
    EXPECT_EQ(std::u16string(layer.GetDbPath()), u"");
    EXPECT_EQ(layer.GetStoreId(), 0u);
}

// Names each instance after its label. gtest accepts only letters, digits and underscores in these
// names, and each label must be unique.
INSTANTIATE_TEST_SUITE_P(Connect, ConnectStatusTest, ::testing::ValuesIn(kConnectCases),
                         [](const auto& test) { return std::string(test.param.label); });

// A 300-character path to a real wallet is refused as not found, and its bytes must stay exactly
// as they were copied.
TEST(Connect, TooLongPathTouchesNothing)
{
    TempFolder folder;
    const auto longPath = pathOfLength(folder.path(), 300);
    std::filesystem::copy_file(DefaultEnuPath(), longPath);
    const std::string before = readBytes(longPath);
    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(longPath).c_str()), CDataLayer::ConnectFileNotFound);
    EXPECT_EQ(readBytes(longPath), before);
}

// One character shorter than pathTooLong, this length still connects and GetDbPath gives it back
// in full, so the limit lies between the two.
TEST(Connect, PathFillingTheBufferConnects)
{
    TempFolder folder;
    const auto path = pathOfLength(folder.path(), CDataLayer::kMaxPath - 1);
    std::filesystem::copy_file(DefaultEnuPath(), path);
    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectNoPassword);
    EXPECT_EQ(std::u16string(layer.GetDbPath()), ToUtf16(path));
}

// Follows a copy of the default wallet from its first connect, through its first password, to a
// second copy.
TEST(Connect, AFreshCopyGetsItsOwnStoreIdWithItsFirstPasswordAndNothingBefore)
{
    TempFolder folder;
    const auto path = folder.path() / "new.vk2";
    std::filesystem::copy_file(DefaultEnuPath(), path);
    const std::string before = readBytes(path);
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectNoPassword);
    EXPECT_EQ(layer.IsConnected(), 1);
    EXPECT_EQ(std::u16string(layer.GetDbPath()), ToUtf16(path));
    EXPECT_EQ(layer.GetStoreId(), 0u) << "no identifier before a password";
    // A second connect before any password must also leave the file byte for byte as copied.
    ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectNoPassword);
    EXPECT_EQ(readBytes(path), before) << "connecting wrote to the wallet";

    // SetPassword is what gives the wallet its StoreId. It must be nonzero and stored in MetaData
    // as an SQL integer, not as text.
    ASSERT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"first"), 1);
    const std::uint32_t storeId = layer.GetStoreId();
    EXPECT_NE(storeId, 0u);
    {
        RawWallet raw(path);
        EXPECT_EQ(raw.text("SELECT typeof(Value) FROM MetaData WHERE Name = 'StoreId'"), "integer");
        EXPECT_EQ(std::uint32_t(raw.integer("SELECT Value FROM MetaData WHERE Name = 'StoreId'")),
                  storeId);
    }
    // With a password set, Connect reports ConnectOk.
    ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(layer.GetStoreId(), storeId) << "read back before the login";
    ASSERT_EQ(layer.Authenticate(u"first"), 1);
    EXPECT_EQ(layer.GetStoreId(), storeId);

    // A second copy of the same file, given the same password, still gets a different StoreId, so
    // the identifier does not follow from the content and the password alone.
    const auto other = folder.path() / "other.vk2";
    std::filesystem::copy_file(DefaultEnuPath(), other);
    CDataLayer otherLayer;
    ASSERT_EQ(otherLayer.Connect(ToUtf16(other).c_str()), CDataLayer::ConnectNoPassword);
    ASSERT_EQ(otherLayer.SetPassword(CDataLayer::PasswordAlphanumeric, u"first"), 1);
    EXPECT_NE(otherLayer.GetStoreId(), storeId);
}

// A wallet of the earlier version of the format, with a password: no StoreId row and a Card
// table from before the favourite flag, holding one card.
void makeOldFormatWalletWithPassword(const std::filesystem::path& path, const char16_t* password)
{
    std::filesystem::copy_file(DefaultEnuPath(), path);
    {
        // The password is set on the current format first, in its own scope, so that this layer is
        // gone before the raw edits.
        CDataLayer layer;
        ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectNoPassword);
        ASSERT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, password), 1);
    }
    // Removes the StoreId row that SetPassword wrote.
    RawWallet(path).exec("DELETE FROM MetaData WHERE Name = 'StoreId'");
    makeOldFormatWallet(path);
}

TEST(Connect, AnOldWalletIsUpgradedOnlyOnceItsPasswordIsAccepted)
{
    TempFolder folder;
    const auto path = folder.path() / "old.vk2";
    makeOldFormatWalletWithPassword(path, u"pass");
    const std::string before = readBytes(path);

    CDataLayer layer;
    // The old wallet still connects with ConnectOk, and its store id is 0 until the password is
    // accepted.
    ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(layer.GetStoreId(), 0u);
    // A wrong password is refused, and the file is still untouched.
    EXPECT_EQ(layer.Authenticate(u"wrong"), 0);
    EXPECT_EQ(readBytes(path), before) << "written before the password was given";

    // The right password starts the upgrade: IsFavorite is appended as column cid 9, card 7 gets 0
    // in it, a nonzero StoreId is written, and MetaData ends with 3 rows.
    ASSERT_EQ(layer.Authenticate(u"pass"), 1);
    const std::uint32_t storeId = layer.GetStoreId();
    EXPECT_NE(storeId, 0u);
    {
        RawWallet raw(path);
        EXPECT_EQ(raw.text("SELECT name FROM pragma_table_info('Card') WHERE cid = 9"),
                  "IsFavorite");
        EXPECT_EQ(raw.integer("SELECT IsFavorite FROM Card WHERE id = 7"), 0);
        EXPECT_EQ(raw.integer("SELECT count(*) FROM MetaData"), 3);
    }
    CCard card;
    card.SetId(7);
    EXPECT_EQ(layer.Load(&card, 0), 1);

    // Connecting and logging in again keeps the same store id and adds no MetaData row, so the
    // upgrade runs only once.
    ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(layer.GetStoreId(), storeId);
    ASSERT_EQ(layer.Authenticate(u"pass"), 1);
    EXPECT_EQ(RawWallet(path).integer("SELECT count(*) FROM MetaData"), 3);
}

// Card becomes a view over the renamed table, so the upgrade fails after the password check.
// Authenticate returns 0 with FailureDamaged, the store id stays 0, and after Disconnect the
// file's bytes match the damaged file exactly.
TEST(Connect, AnOldWalletThatCannotGainItsFavouritesIsReportedUnusable)
{
    TempFolder folder;
    const auto path = folder.path() / "old.vk2";
    makeOldFormatWalletWithPassword(path, u"pass");
    // No column can be added to a view.
    RawWallet(path).exec("ALTER TABLE Card RENAME TO CardRows;"
                         "CREATE VIEW Card AS SELECT * FROM CardRows");
    const std::string before = readBytes(path);

    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(layer.Authenticate(u"pass"), 0);
    EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureDamaged);
    EXPECT_EQ(layer.GetStoreId(), 0u);
    layer.Disconnect();
    EXPECT_EQ(readBytes(path), before) << "a failed upgrade left something behind";
}

// A protected wallet whose meta data is damaged: whatever is damaged, it never opens as a
// wallet without a password, and connecting writes nothing.
struct DamagedMetaData
{
    const char* label;
    // Edits the closed, password-protected wallet file at the given path.
    std::function<void(const std::filesystem::path&)> damage;
};

void PrintTo(const DamagedMetaData& value, std::ostream* out)
{
    *out << value.label;
}

// MetaData's two columns without the unique key that SQLite backs with
// sqlite_autoindex_MetaData_1. It is handed to MakeIndexStale with each edit on that index.
constexpr char kMetaDataWithoutKey[] = "CREATE TABLE MetaData (Name TEXT, Value)";

const DamagedMetaData kDamagedMetaData[] = {
    {"passwordMissingFromTheIndex",
     [](const std::filesystem::path& path) {
         // Sets the pwd row aside with its rowid and deletes it while the index still matches. The
         // put-back step then restores it to the table only, so the index no longer lists the
         // verifier.
         RawWallet(path).exec("CREATE TABLE Kept AS SELECT rowid AS r, Name, Value FROM MetaData "
                              "WHERE Name = 'pwd'; DELETE FROM MetaData WHERE Name = 'pwd'");
         MakeIndexStale(path, "sqlite_autoindex_MetaData_1",
                        "INSERT INTO MetaData (rowid, Name, Value) SELECT r, Name, Value FROM "
                        "Kept; DROP TABLE Kept",
                        kMetaDataWithoutKey);
     }},
    {"passwordChangedBehindTheIndex",
     [](const std::filesystem::path& path) {
         // Renames the verifier row in the table while its index entry still reads pwd, so a
         // lookup through the index and a scan of the table disagree.
         MakeIndexStale(path, "sqlite_autoindex_MetaData_1",
                        "UPDATE MetaData SET Name = 'pwe' WHERE Name = 'pwd'", kMetaDataWithoutKey);
     }},
    {"metaDataIndexPageZeroed",
     [](const std::filesystem::path& path) {
         // Zeroes the whole root page of MetaData's automatic index directly in the file.
         // page.offset is a byte offset into the file and page.size the number of bytes cleared.
         const PageSpan page = IndexRootPage(path, "sqlite_autoindex_MetaData_1");
         std::string bytes = readBytes(path);
         std::fill_n(bytes.begin() + std::ptrdiff_t(page.offset), page.size, '\0');
         std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
     }},
};

class DamagedMetaDataTest : public ::testing::TestWithParam<DamagedMetaData>
{
};

// Before the damage, the wallet gets a password and one category, so it holds content that the
// password guards.
TEST_P(DamagedMetaDataTest, IsReportedInvalidAndNeverAsWithoutPassword)
{
    TempFolder folder;
    const auto path = folder.path() / "wallet.vk2";
    std::filesystem::copy_file(DefaultEnuPath(), path);
    {
        CDataLayer layer;
        ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectNoPassword);
        ASSERT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"pass"), 1);
        CCategory category;
        category.SetName(u"Business");
        ASSERT_EQ(layer.Save(&category), 1);
    }
    GetParam().damage(path);
    const std::string before = readBytes(path);

    CDataLayer layer;
    // Whatever was damaged, Connect returns ConnectInvalidFile, no connection remains, a new
    // password cannot be set over the wallet, and the file is unchanged.
    EXPECT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectInvalidFile);
    EXPECT_EQ(layer.IsConnected(), 0);
    EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"stranger"), 0);
    EXPECT_EQ(readBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Connect, DamagedMetaDataTest, ::testing::ValuesIn(kDamagedMetaData),
                         [](const auto& test) { return std::string(test.param.label); });

// Uses WalletTest unchanged; the subclass only gives these tests their own suite name.
class ConnectedWalletTest : public WalletTest
{
};

TEST_F(ConnectedWalletTest, DisconnectKeepsPathStoreIdAndKey)
{
    const long card = addCard(u"Bank", addCategory(u"Business"));
    const std::uint32_t storeId = m_layer.GetStoreId();
    // Disconnect ends the connection, but the path and store id stay readable.
    m_layer.Disconnect();
    EXPECT_EQ(m_layer.IsConnected(), 0);
    EXPECT_EQ(std::u16string(m_layer.GetDbPath()), ToUtf16(m_walletPath));
    EXPECT_EQ(m_layer.GetStoreId(), storeId);

    // Reconnected without a new login, the same object still reads the wallet.
    ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    CCard loaded;
    loaded.SetId(card);
    // The card loads with no new Authenticate, so the key from the fixture's login survived
    // Disconnect.
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);
    EXPECT_EQ(std::u16string(loaded.GetName()), u"Bank");
}

// Disconnect runs three times and two connects fail, yet the expected trace holds one disconnect
// line, the connect with its path, and one not-found line for the missing file. The empty path,
// the login, the saves and the password change add nothing, and no card name, category or password
// appears.
TEST_F(ConnectedWalletTest, TracesNameTheStepsAndNoSecret)
{
    ::testing::internal::CaptureStderr();
    m_layer.Disconnect();
    m_layer.Disconnect();
    CDataLayer unconnected;
    unconnected.Disconnect();
    EXPECT_EQ(unconnected.Connect(u""), CDataLayer::ConnectFileNotFound);
    ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    ASSERT_EQ(m_layer.Authenticate(kPassword), 1);
    addCard(u"Secret card name", addCategory(u"Hidden category"));
    ASSERT_EQ(m_layer.SetPassword(CDataLayer::PasswordNumeric, u"24680"), 1);
    EXPECT_EQ(unconnected.Connect(ToUtf16(m_folder.path() / "none").c_str()),
              CDataLayer::ConnectFileNotFound);
    const std::string traces = ::testing::internal::GetCapturedStderr();

    const std::string path = m_walletPath.string();
    EXPECT_EQ(traces, "\nDatabase Disconnected\n\nDatabase Connected\n" + path +
                          "\nDatabase file not found\n");
}

// Connect on a connected object first traces the disconnection, then the read-only message, with
// nothing about the file's text. This shows that permission is checked before the content is read.
TEST_F(ConnectedWalletTest, ReadOnlyTraceComesBeforeAnyCheckOfTheContent)
{
    const auto path = m_folder.path() / "ro.txt";
    WriteFile(path, "not a wallet");
    ::chmod(path.c_str(), 0444);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(m_layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectReadOnly);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nDatabase Disconnected\n\nDatabase is marked read-only\n");
}

// CountRows matches the wallet's own tables whatever their case, and the default wallet holds 15
// templates. sqlite_master, a name carrying extra SQL, a null name and a disconnected object all
// give -1. Card is counted again after the injection attempt to show it was not dropped.
TEST_F(ConnectedWalletTest, CountRowsCountsOnlyTheWalletTables)
{
    const long category = addCategory(u"Cards");
    addCard(u"one", category);
    addCard(u"two", category);
    addCard(u"three", category);
    EXPECT_EQ(m_layer.CountRows("Card"), 3);
    EXPECT_EQ(m_layer.CountRows("card"), 3);
    EXPECT_EQ(m_layer.CountRows("Category"), 1);
    EXPECT_EQ(m_layer.CountRows("Template"), 15);
    EXPECT_EQ(m_layer.CountRows("sqlite_master"), -1);
    EXPECT_EQ(m_layer.CountRows("Card; DROP TABLE Card"), -1);
    EXPECT_EQ(m_layer.CountRows(nullptr), -1);
    EXPECT_EQ(m_layer.CountRows("Card"), 3);
    m_layer.Disconnect();
    EXPECT_EQ(m_layer.CountRows("Card"), -1);
}

// 200 cards with 400-character names in a category that is then deleted leave free space. Compress
// must return nonzero and shrink the file, and the one kept card must survive.
TEST_F(ConnectedWalletTest, CompressShrinksTheFileAndKeepsTheContent)
{
    const long category = addCategory(u"Cards");
    for (int i = 0; i < 200; ++i) {
        addCard(std::u16string(400, u'x').c_str(), category);
    }
    ASSERT_EQ(m_layer.DeleteCategory(int(category)), 1);
    addCard(u"kept", addCategory(u"Other"));
    const auto before = std::filesystem::file_size(m_walletPath);
    EXPECT_NE(m_layer.Compress(), 0);
    EXPECT_LT(std::filesystem::file_size(m_walletPath), before);
    EXPECT_EQ(m_layer.CountRows("Card"), 1);
    {
        // Inside an open CTransaction, and after Disconnect, Compress returns 0. SQLite cannot
        // VACUUM inside a transaction.
        CTransaction transaction(m_layer);
        EXPECT_EQ(m_layer.Compress(), 0);
    }
    m_layer.Disconnect();
    EXPECT_EQ(m_layer.Compress(), 0);
}

TEST_F(ConnectedWalletTest, ReportsTheEngineVersion)
{
    // Must be the version string of the SQLite library this test is linked with.
    EXPECT_STREQ(m_layer.GetDBLibVersion(), sqlite3_libversion());
}

// A verifier thousands of characters long is reported as damage: Connect gives ConnectInvalidFile
// with FailureDamaged, and Authenticate then fails as well.
TEST_F(ConnectedWalletTest, OverlongVerifierIsDamageAndNeverAWrongPassword)
{
    m_layer.Disconnect();
    RawWallet(m_walletPath)
        .exec("UPDATE MetaData SET Value = '" + std::string(5000, '/') +
              "QQ==' WHERE Name = 'pwd'");
    EXPECT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectInvalidFile);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    EXPECT_EQ(m_layer.Authenticate(kPassword), 0);
}

// With nothing added by this test, an empty or NULL verifier connects as ConnectNoPassword.
// LostVerifierTest makes the same edits on a wallet that holds cards and expects a refusal.
TEST_F(ConnectedWalletTest, EmptyVerifierCountsAsNoPassword)
{
    m_layer.Disconnect();
    RawWallet(m_walletPath).exec("UPDATE MetaData SET Value = '' WHERE Name = 'pwd'");
    EXPECT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectNoPassword);
    RawWallet(m_walletPath).exec("UPDATE MetaData SET Value = NULL WHERE Name = 'pwd'");
    EXPECT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectNoPassword);
}

} // namespace
} // namespace brennic::testing

namespace brennic::testing {
namespace {

// The connection keeps its statements between uses; none of them may keep the file open
// or locked once it is done with.
TEST_F(ConnectedWalletTest, KeptStatementsHoldNoLockBetweenUsesAndCloseWithTheConnection)
{
    const long business = addCategory(u"Business");
    const long home = addCategory(u"Home");
    const long bank = addCard(u"Bank", business, {u"12345"});
    addCard(u"Shop", business);
    const long garden = addCard(u"Garden", home, {u"hose"});

    // Each kept statement reads what its new parameters ask.
    for (const auto& [category, count] : {std::pair{business, 2}, {home, 1}, {business, 2}}) {
        CCardList cards;
        ASSERT_EQ(m_layer.Load(&cards, 0, static_cast<int>(category)), 1);
        EXPECT_EQ(cards.GetCount(), count) << category;
    }
    for (const auto& [id, name, value] :
         {std::tuple{bank, u"Bank", u"12345"}, {garden, u"Garden", u"hose"}}) {
        CCard card;
        card.SetId(id);
        ASSERT_EQ(m_layer.Load(&card, 0), 1);
        EXPECT_EQ(std::u16string(card.GetName()), name);
        // The first value added to each card must come back through GetFieldById(1, 0).
        EXPECT_EQ(std::u16string(card.GetFields()->GetFieldById(1, 0)->GetValue()), value);
    }

    // A load that read one row of its query left no read transaction behind: another
    // connection writes at once.
    raw().exec("PRAGMA busy_timeout = 0; UPDATE Card SET IsFavorite = 1 WHERE id = " +
               std::to_string(bank));

    m_layer.Disconnect();
    std::error_code error;
    // After Disconnect, no descriptor in /proc/self/fd may point at the wallet. read_symlink
    // reports errors through error and then returns an empty path, which never equals the wallet.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        EXPECT_NE(target, std::filesystem::canonical(m_walletPath))
            << "the wallet is still open after the disconnection";
    }
}

} // namespace
} // namespace brennic::testing

namespace brennic::testing {
namespace {

TEST_F(ConnectedWalletTest, AnIndexMadeStaleAfterAWriteIsFoundBeforeTheNext)
{
    const long category = addCategory(u"Business");
    const long card = addCard(u"Bank", category, {u"one", u"two"});
    // Deletes the card's values while the CardData_Card index keeps listing them.
    MakeIndexStale(m_walletPath, "CardData_Card",
                   "DELETE FROM CardData WHERE Card_Id = " + std::to_string(card));
    CCard loaded;
    loaded.SetId(card);
    // The rows the index lists are gone: the load fails, and the save must not go on.
    EXPECT_EQ(m_layer.Load(&loaded, 0), 0);
    EXPECT_EQ(m_layer.Save(&loaded), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    // MakeFavorite on the same card is refused as well.
    EXPECT_EQ(m_layer.MakeFavorite(int(card), 1), 0);
}

// Index entries that disagree with their table in a column they index, made by another
// program: rows changed, or set aside and put back while the index was hidden.
struct DisagreeingIndex
{
    const char* label;
    // The index that MakeIndexStale hides while putBack runs.
    const char* index;
    // Run while the index is current, then while it is hidden.
    const char* setAside;
    const char* putBack;
};

class DisagreeingIndexTest : public ConnectedWalletTest,
                             public ::testing::WithParamInterface<DisagreeingIndex>
{
};

TEST_P(DisagreeingIndexTest, IsReportedDamagedBeforeAnythingLoads)
{
    const long category = addCategory(u"Business");
    const long first = addCard(u"First", category, {u"one", u"two", u"three"});
    const long second = addCard(u"Second", category, {u"uno", u"dos"});
    // The swap case relies on these ids: 3 - Card_Id turns 1 into 2 and 2 into 1.
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);
    CCard loaded;
    loaded.SetId(first);
    // One load before the damage means the connection is already in use when the index goes bad.
    ASSERT_EQ(m_layer.Load(&loaded, 0), 1);

    raw().exec(GetParam().setAside);
    MakeIndexStale(m_walletPath, GetParam().index, GetParam().putBack);
    // The count taken now lets the end of the test show that neither the refused calls nor the
    // second connection changed CardData.
    const std::int64_t valueRows = raw().integer("SELECT count(*) FROM CardData");

    // Found by the next load of the connection that was open meanwhile ...
    CCard card;
    card.SetId(first);
    EXPECT_EQ(m_layer.Load(&card, 0), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
    CCardList cards;
    // A card list load is refused too, and it leaves the list empty.
    EXPECT_EQ(m_layer.Load(&cards, 0, 0), 0);
    EXPECT_EQ(cards.GetCount(), 0);
    CTemplate templ;
    templ.SetTemplateId(u"{E351EDB7-95CD-4AB9-889C-25222494640A}");
    EXPECT_EQ(m_layer.Load(&templ, 0), 0);
    // DeleteCard is refused as well, so a write cannot go ahead on the damaged index.
    EXPECT_EQ(m_layer.DeleteCard(int(first)), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);

    // ... and at the next opening, once the password is given, before anything is shown.
    CDataLayer reopened;
    // A new object still connects, but Authenticate fails with FailureDamaged, so the check runs
    // at login, before any content is returned.
    ASSERT_EQ(reopened.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(reopened.Authenticate(kPassword), 0);
    EXPECT_EQ(reopened.GetLastFailure(), CDataLayer::FailureDamaged);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM CardData"), valueRows);
}

// The swap case changes the table while the index is hidden. The other cases delete rows while the
// index is current, then reinsert them with their old rowids while it is hidden, so the index
// misses them.
const DisagreeingIndex kDisagreeingIndexes[] = {
    // Every entry there under its row, but naming the other card.
    {"ValuesOfTwoCardsSwapped", "CardData_Card", "",
     "UPDATE CardData SET Card_Id = 3 - Card_Id WHERE Card_Id IN (1, 2)"},
    {"ValueIndexMissesACardsValues", "CardData_Card",
     "CREATE TABLE Kept AS SELECT rowid AS r, * FROM CardData WHERE Card_Id = 1;"
     "DELETE FROM CardData WHERE Card_Id = 1",
     "INSERT INTO CardData (rowid, Card_Id, Field_Id, Value) "
     "SELECT r, Card_Id, Field_Id, Value FROM Kept; DROP TABLE Kept"},
    {"FieldIndexMissesFields", "TemplateData_Template",
     "CREATE TABLE Kept AS SELECT rowid AS r, * FROM TemplateData WHERE id > 5;"
     "DELETE FROM TemplateData WHERE id > 5",
     "INSERT INTO TemplateData (rowid, id, Template_Id, FieldOrder, Name, Type) "
     "SELECT r, id, Template_Id, FieldOrder, Name, Type FROM Kept; DROP TABLE Kept"},
};

// Test names end in each case's label.
INSTANTIATE_TEST_SUITE_P(Connect, DisagreeingIndexTest, ::testing::ValuesIn(kDisagreeingIndexes),
                         [](const auto& test) { return std::string(test.param.label); });

} // namespace
} // namespace brennic::testing
