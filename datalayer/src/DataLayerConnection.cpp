// CDataLayer: connection, file checks, schema upgrade, meta data and wallet information.

#include "BusyWait.h"
#include "FileRecognition.h"
#include "LoadedRecords.h"
#include "MetaDataNames.h"
#include "ReadSnapshot.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoredDigest.h"
#include "Utf.h"
#include "ValueCipher.h"
#include "brennic/DataLayer.h"
#include "platform/DebugTrace.h"

#include <algorithm>
#include <climits>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sqlite3.h>

using brennic::detail::FileAttributes;
using brennic::detail::IndexAgreement;
using brennic::detail::SqlDatabase;
using brennic::detail::SqlStatement;
using brennic::detail::ValueCipher;
using brennic::detail::WalletFileKind;

namespace {

// The wallet's tables that CountRows counts, each with its own statement, so that no
// caller's text ever becomes part of SQL.
struct CountStatement
{
    std::string_view table;
    const char* sql;
};

constexpr CountStatement kCountStatements[] = {
    {"Card", "SELECT count(*) FROM Card"},
    {"CardData", "SELECT count(*) FROM CardData"},
    {"Category", "SELECT count(*) FROM Category"},
    {"Template", "SELECT count(*) FROM Template"},
    {"TemplateData", "SELECT count(*) FROM TemplateData"},
    {"MetaData", "SELECT count(*) FROM MetaData"},
};

// The wallet's tables, whose indexes must agree with them before the wallet is read or
// written through them.
constexpr const char* kWalletTables[] = {"Card",     "CardData",     "Category",
                                         "Template", "TemplateData", "MetaData"};

// Whether the wallet holds anything encrypted under its password: a card, a value or a
// category (templates are plain text).
constexpr char kProtectedRows[] = "SELECT EXISTS (SELECT 1 FROM Card) OR EXISTS (SELECT 1 FROM "
                                  "CardData) OR EXISTS (SELECT 1 FROM Category)";

// Table names in SQL ignore ASCII letter case.
bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

} // namespace

CDataLayer::CDataLayer()
    : m_cipher(std::make_unique<brennic::detail::KeyedValueCipher>()),
      m_loaded(std::make_unique<brennic::detail::LoadedRecords>()),
      m_busyWait(std::make_unique<brennic::detail::BusyWait>())
{
    reset();
}

CDataLayer::~CDataLayer()
{
    Disconnect();
    OPENSSL_cleanse(m_valueKey, sizeof m_valueKey);
    replaceVerifier(std::nullopt);
}

void CDataLayer::reset()
{
    Disconnect();
    m_connected = 0;
    m_database.reset();
    m_storeId = 0;
    replaceVerifier(std::nullopt);
    m_path[0] = u'\0';
    m_watchedVersion.reset();
    m_lastFailure = FailureNone;
    m_upgradePending = false;
    m_compactDue = false;
    // The value key stays: a reconnection of the same wallet goes on without a new login.
}

CDataLayer::ConnectStatus CDataLayer::Connect(const char16_t* path)
{
    reset();
    const std::u16string_view pathText = brennic::detail::Utf16View(path);
    if (pathText.empty() || pathText.size() >= std::size_t(kMaxPath)) {
        return ConnectFileNotFound;
    }
    const std::string utf8Path = brennic::detail::Utf16ToUtf8(pathText);
    // A path with an unpaired surrogate names no file: its conversion would name another.
    const bool representable = brennic::detail::Utf8ToUtf16(utf8Path) == pathText;

    const FileAttributes attributes =
        representable ? brennic::detail::ReadFileAttributes(utf8Path) : FileAttributes::Missing;
    if (attributes == FileAttributes::Missing) {
        platform::DebugTrace(u"\nDatabase file not found\n");
        return ConnectFileNotFound;
    }
    if (attributes == FileAttributes::ReadOnly) {
        platform::DebugTrace(u"\nDatabase is marked read-only\n");
        return ConnectReadOnly;
    }
    if (const ConnectStatus format = checkDatabaseFormat(utf8Path); format != ConnectOk) {
        return format;
    }

    bool heldElsewhere = false;
    m_database = SqlDatabase::Open(utf8Path, &heldElsewhere);
    if (!m_database) {
        return heldElsewhere ? ConnectBusy : ConnectOpenFailed;
    }
    m_database->waitWhileBusy(*m_busyWait);
    std::optional<std::string> encodedVerifier;
    ConnectStatus status = verifyDatabase(encodedVerifier);
    std::string verifier;
    if (encodedVerifier) {
        if (status == ConnectOk) {
            verifier = ValueCipher::decodeBase64(*encodedVerifier);
        }
        OPENSSL_cleanse(encodedVerifier->data(), encodedVerifier->size());
    }
    // No row, no value, or one that is not a verifier: nothing any password could match.
    const bool noPassword = verifier.empty();
    if (status == ConnectOk && noPassword) {
        status = checkNoPasswordYet();
    }
    if (status != ConnectOk && status != ConnectNoPassword) {
        m_database.reset();
        m_storeId = 0;
        m_upgradePending = false;
        return status;
    }

    m_connected = 1;
    std::copy(pathText.begin(), pathText.end(), m_path);
    m_path[pathText.size()] = u'\0';
    platform::DebugTrace(u"\nDatabase Connected\n");
    platform::DebugTrace(pathText);

    if (noPassword) {
        return ConnectNoPassword;
    }
    replaceVerifier(std::move(verifier));
    return ConnectOk;
}

void CDataLayer::Disconnect()
{
    if (!m_connected) {
        return;
    }
    m_heldSnapshot.reset();
    m_database.reset();
    m_cipher->wipe();
    m_connected = 0;
    m_beginAtFirstWrite = false;
    m_watchedVersion.reset();
    m_indexesAgreeAt.reset();
    m_cardRowsStoreAsBound.reset();
    // What was loaded through this connection says nothing about the next one.
    m_loaded->clear();
    platform::DebugTrace(u"\nDatabase Disconnected\n");
}

int CDataLayer::IsConnected() const
{
    return m_connected;
}

const char16_t* CDataLayer::GetDbPath() const
{
    return m_path;
}

std::uint32_t CDataLayer::GetStoreId() const
{
    return m_storeId;
}

const char* CDataLayer::GetDBLibVersion() const
{
    return sqlite3_libversion();
}

int CDataLayer::Compress()
{
    if (!m_connected) {
        return 0;
    }
    return m_database->execute("VACUUM") ? 1 : 0;
}

int CDataLayer::CountRows(const char* tableName)
{
    if (!m_connected || tableName == nullptr) {
        return -1;
    }
    const auto known = std::find_if(std::begin(kCountStatements), std::end(kCountStatements),
                                    [&](const CountStatement& entry) {
                                        return equalsIgnoringAsciiCase(entry.table, tableName);
                                    });
    if (known == std::end(kCountStatements)) {
        return -1;
    }
    SqlStatement count(*m_database, known->sql);
    if (count.step() != SqlStatement::Step::Row) {
        return -1;
    }
    return static_cast<int>(std::min<std::int64_t>(count.columnInt64(0), INT_MAX));
}

CDataLayer::ConnectStatus CDataLayer::checkDatabaseFormat(const std::string& path) const
{
    switch (brennic::detail::RecogniseWalletFile(path)) {
    case WalletFileKind::Unopenable:
        return ConnectFileNotFound;
    case WalletFileKind::NotWallet:
        return ConnectInvalidFile;
    case WalletFileKind::OlderGeneration:
        return ConnectNeedsUpgrade;
    case WalletFileKind::Sqlite3:
        break;
    }
    // The file goes on to be opened.
    return ConnectOk;
}

CDataLayer::ConnectStatus CDataLayer::verifyDatabase(std::optional<std::string>& encodedVerifier)
{
    const brennic::detail::ReadSnapshot snapshot(*m_database);
    std::optional<std::string> storeId;
    {
        // A scan of the table, with no lookup by name: an index that lost the password row
        // must not make a protected wallet look new.
        SqlStatement rows(*m_database, "SELECT Name, Value, typeof(Value) = 'text' FROM MetaData");
        if (!rows.isPrepared()) {
            return failureStatus(m_database->lastErrorCode());
        }
        SqlStatement::Step step;
        while ((step = rows.step()) == SqlStatement::Step::Row) {
            const std::string_view name = rows.columnText(0);
            std::optional<std::string>* value = name == MetaDataName::Password  ? &encodedVerifier
                                                : name == MetaDataName::StoreId ? &storeId
                                                                                : nullptr;
            if (value == nullptr) {
                continue;
            }
            // Names are unique in a whole file: a second row means a damaged one.
            if (value->has_value()) {
                return damagedStatus();
            }
            // A verifier is stored as text: a number or blob there is no verifier at all.
            const bool verifierText = value != &encodedVerifier || rows.columnInt64(2) != 0;
            value->emplace(verifierText ? rows.columnText(1) : std::string_view());
        }
        if (step != SqlStatement::Step::Done) {
            return readFailureStatus();
        }
    }
    if (const ConnectStatus indexes = indexStatus("MetaData"); indexes != ConnectOk) {
        return indexes;
    }
    if (!SqlStatement(*m_database, "SELECT id FROM Card LIMIT 0").isPrepared()) {
        return failureStatus(m_database->lastErrorCode());
    }
    // A trigger could drop or change what a save writes, and the save would still succeed.
    const std::optional<bool> triggers = brennic::detail::WalletTablesHaveTriggers(*m_database);
    if (!triggers) {
        return failureStatus(m_database->lastErrorCode());
    }
    if (*triggers) {
        return damagedStatus();
    }

    if (storeId) {
        // Read as the engine reads an integer column.
        SqlStatement number(*m_database, "SELECT CAST(? AS INTEGER)", *storeId);
        m_storeId = number.step() == SqlStatement::Step::Row
                        ? static_cast<std::uint32_t>(number.columnInt64(0))
                        : 0;
        // The upgrade could not add an identifier beside the stored one.
        if (m_storeId == 0) {
            return ConnectInvalidFile;
        }
        // A current wallet without its favourites could be read by nothing.
        return hasFavoriteColumn() ? ConnectOk : ConnectInvalidFile;
    }
    // A wallet of an earlier version of the format: it gets its store identifier and the
    // favourite column once a password was accepted.
    m_upgradePending = true;
    return ConnectOk;
}

CDataLayer::ConnectStatus CDataLayer::checkNoPasswordYet()
{
    const brennic::detail::ReadSnapshot snapshot(*m_database);
    // Names, notes and values are encrypted under the password: a wallet holding any of them
    // had one, and lost its verifier.
    SqlStatement protectedRows(*m_database, kProtectedRows);
    if (protectedRows.step() != SqlStatement::Step::Row) {
        return readFailureStatus();
    }
    if (protectedRows.columnInt64(0) != 0) {
        return damagedStatus();
    }
    // Every table whole and read alike through its indexes, values too (a new wallet is small): a
    // password row lost with a damaged page, or missed by an index that disagrees with its table,
    // shows here.
    for (const char* table : kWalletTables) {
        if (const ConnectStatus indexes = indexStatus(table); indexes != ConnectOk) {
            return indexes;
        }
    }
    return ConnectNoPassword;
}

CDataLayer::ConnectStatus CDataLayer::indexStatus(const char* table)
{
    int engineCode = 0;
    switch (CompareIndexesWithTable(*m_database, table, engineCode)) {
    case IndexAgreement::Agree:
        return ConnectOk;
    case IndexAgreement::Disagree:
        break;
    case IndexAgreement::Unreadable:
        // An index that cannot be read is damaged, unless the file could not be reached.
        return failureStatus(engineCode);
    }
    return damagedStatus();
}

CDataLayer::ConnectStatus CDataLayer::damagedStatus()
{
    m_lastFailure = FailureDamaged;
    return ConnectInvalidFile;
}

CDataLayer::ConnectStatus CDataLayer::readFailureStatus()
{
    switch (m_database->lastErrorCode()) {
    case SQLITE_CORRUPT:
        return damagedStatus();
    case SQLITE_NOTADB:
        return ConnectInvalidFile;
    default:
        // The read may succeed another time.
        return busyOr(ConnectOpenFailed);
    }
}

bool CDataLayer::hasFavoriteColumn() const
{
    return SqlStatement(*m_database, "SELECT IsFavorite FROM Card LIMIT 0").isPrepared();
}

bool CDataLayer::completeUpgrade()
{
    if (!m_upgradePending) {
        return true;
    }
    std::uint32_t storeId = 0;
    if (!generateRefId(storeId)) {
        return false;
    }
    CTransaction transaction(*this);
    if (!transaction.IsActive() ||
        !SqlStatement(*m_database, "INSERT INTO MetaData (Name, Value) VALUES (?, ?)",
                      MetaDataName::StoreId, static_cast<std::int64_t>(storeId))
             .execute()) {
        return false;
    }
    // Fails when the column is there already; what counts is whether it is there after.
    (void)m_database->execute(
        "ALTER TABLE 'Card' ADD COLUMN 'IsFavorite' INTEGER NOT NULL DEFAULT 0");
    if (!hasFavoriteColumn()) {
        m_lastFailure = FailureDamaged;
        return false;
    }
    if (!transaction.Commit()) {
        return false;
    }
    m_storeId = storeId;
    m_upgradePending = false;
    m_compactDue = true;
    return true;
}

void CDataLayer::compactAfterUpgrade()
{
    if (!m_compactDue || transactionDepth() != 0) {
        return;
    }
    m_compactDue = false;
    // Only reclaims space; the upgraded wallet is whole without it.
    (void)m_database->execute("VACUUM");
}

IndexAgreement CDataLayer::indexAgreement()
{
    // The table and its index are read in one state of the wallet.
    const brennic::detail::ReadSnapshot snapshot(*m_database);
    const std::optional<std::int64_t> version = dataVersion();
    if (version && m_indexesAgreeAt == version) {
        return IndexAgreement::Agree;
    }
    m_indexesAgreeAt.reset();
    for (const char* table : kWalletTables) {
        int engineCode = 0;
        if (const IndexAgreement agreement =
                CompareIndexesWithTable(*m_database, table, engineCode);
            agreement != IndexAgreement::Agree) {
            return agreement;
        }
    }
    m_indexesAgreeAt = version;
    return IndexAgreement::Agree;
}

bool CDataLayer::indexesAgree()
{
    return indexAgreement() == IndexAgreement::Agree;
}

bool CDataLayer::indexesServeLoads()
{
    m_lastFailure = FailureNone;
    switch (indexAgreement()) {
    case IndexAgreement::Agree:
        return true;
    case IndexAgreement::Disagree:
        m_lastFailure = FailureDamaged;
        break;
    case IndexAgreement::Unreadable:
        break;
    }
    return false;
}

CDataLayer::ConnectStatus CDataLayer::failureStatus(int engineCode)
{
    switch (engineCode) {
    case SQLITE_BUSY:
        // Another program held the file for longer than it is waited for.
        return ConnectBusy;
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_FULL:
    case SQLITE_READONLY:
        // The engine could not reach the file.
        return ConnectOpenFailed;
    case SQLITE_CORRUPT:
        return damagedStatus();
    default:
        // No MetaData table, not a database, or a store identifier that cannot be added.
        return ConnectInvalidFile;
    }
}

CDataLayer::ConnectStatus CDataLayer::busyOr(ConnectStatus otherwise) const
{
    return m_database->lastErrorCode() == SQLITE_BUSY ? ConnectBusy : otherwise;
}

bool CDataLayer::generateRefId(std::uint32_t& storeId) const
{
    // 0 means "no store identifier", so it is never handed out.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::uint32_t candidate = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&candidate), sizeof candidate) != 1) {
            return false;
        }
        if (candidate != 0) {
            storeId = candidate;
            return true;
        }
    }
    return false;
}

int CDataLayer::getMetaData(const char* name, std::string& value) const
{
    if (!m_connected) {
        return 0;
    }
    std::optional<std::string> stored;
    if (!readMetaData(name, stored) || !stored) {
        return 0;
    }
    value = std::move(*stored);
    return 1;
}

bool CDataLayer::readMetaData(const char* name, std::optional<std::string>& value) const
{
    SqlStatement read(*m_database, "SELECT Value FROM MetaData WHERE Name = ?", name);
    switch (read.step()) {
    case SqlStatement::Step::Row:
        // Read whole: a value longer than any key allows can never overrun anything.
        value.emplace(read.columnText(0));
        return true;
    case SqlStatement::Step::Done:
        value.reset();
        return true;
    case SqlStatement::Step::Failed:
        break;
    }
    return false;
}

int CDataLayer::setMetaData(const char* name, std::string_view value)
{
    if (!m_connected) {
        return 0;
    }
    if (SqlStatement(*m_database, "INSERT INTO MetaData (Name, Value) VALUES (?, ?)", name, value)
            .execute()) {
        return 1;
    }
    // The key exists already (MetaData.Name is unique).
    return SqlStatement(*m_database, "UPDATE MetaData SET Value = ? WHERE Name = ?", value, name)
                   .execute()
               ? 1
               : 0;
}
