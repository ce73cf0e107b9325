#pragma once

#include "brennic/Export.h"

// CDataLayer, the open wallet: one object stands for one wallet file. It checks a file
// before opening it, upgrades a wallet of an earlier version of the format, keeps the
// wallet's path, password verifier, value key and store identifier, and loads and saves
// the wallet objects, encrypting names, notes and values under the value key.
//
// Operations return 1 for success and 0 for failure; nothing is raised and nothing is
// shown. Texts are zero-terminated UTF-16; null and empty texts are distinct.
// Every write that takes several statements runs in one transaction: it takes effect
// whole or not at all. One thread at a time may use an object.

#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brennic::detail {
class BusyWait;
enum class IndexAgreement;
class ColumnDigest;
class KeyedValueCipher;
class LoadedRecords;
class ReadSnapshot;
class SqlDatabase;
class SqlStatement;
struct StoredCardRows;
struct StoredValueRow;
} // namespace brennic::detail

// How a connection's waits for a wallet that another program holds pass time. The system's
// clock reads the monotonic time and sleeps; a test gives one of its own, which can let the
// time pass at once.
class BRENNIC_EXPORT CWaitClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~CWaitClock();
    virtual TimePoint Now() const = 0;
    // Lets the interval pass before the wallet is tried again.
    virtual void Pause(std::chrono::milliseconds interval) = 0;

    static CWaitClock& System();
};

class BRENNIC_EXPORT CDataLayer
{
public:
    enum ConnectStatus
    {
        ConnectOk = 0,           // open, with a password: authenticate next
        ConnectFileNotFound = 1, // empty path, no file, a path too long, or not readable
        ConnectReadOnly = 2,     // the file may not be written
        ConnectInvalidFile = 3,  // not a wallet, damaged, or lacking a column it needs
        ConnectNoPassword = 4,   // open, without a password yet: set one next
        ConnectNeedsUpgrade = 5, // a wallet of the older storage generation (SQLite 2.1)
        ConnectOpenFailed = 6,   // the engine could not open the file
        ConnectBusy = 7,         // another program held the file longer than it is waited for:
                                 // it may be tried again
    };

    // Why the last write could not begin or failed, why the last Connect refused a wallet file,
    // or why the last load failed.
    enum Failure
    {
        FailureNone = 0,             // it began, or failed for another reason
        FailureChangedElsewhere = 1, // another program changed the wallet's password since
                                     // this connection read it, wrote the wallet during a
                                     // change watch, or changed or deleted the object being
                                     // saved since this connection loaded it
        FailureDamaged = 2,          // the wallet's indexes no longer agree with its tables,
                                     // or it lacks a column it needs: writing could lose
                                     // values that reads through them miss. After a Connect
                                     // that answered ConnectInvalidFile: the file is a
                                     // wallet, but damaged
        FailureBusy = 3,             // another program held the wallet for longer than this
                                     // connection waits (kBusyWait, or what was left of a
                                     // CWaitBound): nothing was read or written; the same
                                     // operation may succeed once it lets go
    };

    // Sized as an int: a caller may hold any stored number in it.
    enum PasswordType : int
    {
        PasswordAlphanumeric = 0,
        PasswordNumeric = 1,
    };

    // Room of the path buffer, terminator included; longer paths are refused.
    static constexpr int kMaxPath = 260;
    static constexpr int kValueKeySize = 16;
    // How long one statement waits for a wallet that another program holds, outside any
    // CWaitBound.
    static constexpr std::chrono::milliseconds kBusyWait{10000};

    // A snapshot of the value key and the password verifier, so that a caller whose
    // password change fails after SetPassword can return to the old password.
    class BRENNIC_EXPORT KeyState
    {
    public:
        KeyState() = default;
        KeyState(const KeyState& other) = default;
        KeyState& operator=(const KeyState& other) = default;
        ~KeyState();

    private:
        friend class CDataLayer;

        unsigned char m_valueKey[kValueKeySize] = {};
        std::optional<std::string> m_verifier;
    };

    CDataLayer();
    ~CDataLayer();
    CDataLayer(const CDataLayer&) = delete;
    CDataLayer& operator=(const CDataLayer&) = delete;

    // Connection and meta data.

    // Opens the wallet file at path. Every call starts from a reset (the value key stays).
    // Writes nothing: a wallet of an earlier version of the format is upgraded only once a
    // password was accepted (Authenticate or SetPassword); until then its store identifier
    // is 0. "No password yet" is answered only for a wallet whose tables are intact and
    // hold neither a password verifier nor anything encrypted (a card, a value or a
    // category); a wallet holding any of them without a verifier, or whose verifier cannot
    // be read reliably, or with a trigger on its tables, is damaged: ConnectInvalidFile,
    // and GetLastFailure gives FailureDamaged.
    [[nodiscard]] ConnectStatus Connect(const char16_t* path);
    // Closes an open wallet. The path, verifier, value key and store identifier stay.
    void Disconnect();
    int IsConnected() const;
    // The path of the last successful connection; empty when none.
    const char16_t* GetDbPath() const;
    // The wallet's store identifier; 0 when no connection succeeded.
    std::uint32_t GetStoreId() const;
    // The engine's version text.
    const char* GetDBLibVersion() const;
    // The clock by which waits for a busy wallet pass; null for the system's. It must live as
    // long as it is set.
    void SetWaitClock(CWaitClock* clock);
    // Compacts the wallet file; not possible inside a transaction. Non-zero on success.
    [[nodiscard]] int Compress();
    // Rows of one of the wallet's tables (Card, CardData, Category, Template,
    // TemplateData, MetaData; letter case ignored); -1 for any other name, when not
    // connected or when the count fails.
    [[nodiscard]] int CountRows(const char* tableName);

    // Password.

    // Makes password the wallet's password of the given type and switches the value key
    // to it. Stored names, notes and values are not re-encrypted: a caller changing the
    // password saves every object again (in one transaction with this call). 0 when not
    // connected, for a password whose digest is empty, or when a write fails; the wallet,
    // key and verifier are then as before.
    // A wallet still to be upgraded is upgraded in the same transaction.
    [[nodiscard]] int SetPassword(PasswordType type, const char16_t* password);
    // 1, and the value key set, when password is the wallet's password. A wallet still to
    // be upgraded is upgraded first; when that fails the result is 0 and the key unchanged
    // (GetLastFailure gives FailureDamaged when the wallet cannot be made usable). So is a
    // wallet any of whose indexes disagrees with its table in a column it indexes: found
    // here, before anything of it is loaded.
    [[nodiscard]] int Authenticate(const char16_t* password);
    PasswordType GetPasswordType() const;

    KeyState SaveKeyState() const;
    void RestoreKeyState(const KeyState& state);

    // Transactions. They nest: an inner level is undone alone by its rollback; the
    // outermost commit writes everything. Prefer CTransaction. Every write runs in one.
    // The outermost level is refused (0, GetLastFailure gives FailureChangedElsewhere)
    // when the wallet's stored password verifier is no longer the one this connection
    // read or set: another program changed the password, and what this one would write
    // would be under a key the wallet no longer has.
    // The outermost level is also refused (FailureDamaged) when an index of the wallet no
    // longer agrees with its table; this is checked again only after another program
    // wrote the wallet since the last check.
    [[nodiscard]] int BeginTransaction();
    [[nodiscard]] int CommitTransaction();
    [[nodiscard]] int RollbackTransaction();
    Failure GetLastFailure() const;

    // A change that reads everything first and writes it back later (the password change)
    // watches the wallet from its first read: until EndChangeWatch, the outermost write
    // transaction is also refused when another connection wrote the wallet since
    // BeginChangeWatch. 0 when not connected or the wallet cannot be read.
    [[nodiscard]] int BeginChangeWatch();
    void EndChangeWatch();

    // Loading. Loads append to the lists they are given, which own the new objects. Each
    // load reads one committed state of the wallet, whatever other programs write meanwhile.
    // Once another program wrote the wallet, a load first checks that its stored password
    // verifier is still the one this connection logged in with: when it is not, the load
    // fails (FailureChangedElsewhere) and hands back nothing it read, since that would be
    // under a key the wallet no longer has. It fails (FailureDamaged) when an index now
    // disagrees with its table: it would read other rows or miss some.
    // A failed load leaves a list as it was and a single object as one that is not stored.
    // A full load of a card, a category, or a template with its fields, is remembered: a
    // later save of that object is refused (FailureChangedElsewhere) when its stored rows
    // are no longer the ones loaded or last saved by this connection.

    // A card by its id: in full (template, notes, colours, values) or headerOnly (id,
    // category, name, icon, icon path, favourite). 1 when its row exists.
    [[nodiscard]] int Load(CCard* card, int headerOnly);
    // The cards of a category, or every card for categoryId 0; categoryId < 0 fails.
    [[nodiscard]] int Load(CCardList* cards, int headerOnly, int categoryId);
    // Header-only cards marked as favourites.
    [[nodiscard]] int LoadFavoriteCards(CCardList* cards);
    // A category by its id; 1 when its row exists.
    [[nodiscard]] int Load(CCategory* category);
    // Every category for parentId 0, the children of parentId > 0, the top level for < 0.
    [[nodiscard]] int Load(CCategoryList* categories, int parentId);
    // A template by its identifier, with its field definitions appended unless headerOnly.
    // A full load fails (FailureDamaged) for a template whose cards hold values of fields
    // it does not have: its field rows are damaged, and an edit of what loaded would
    // misrepresent the cards.
    [[nodiscard]] int Load(CTemplate* templ, int headerOnly);
    // Every template, header-only.
    [[nodiscard]] int Load(CTemplateList* templates);
    // 1 when some card was made from the template, or when that cannot be read
    // (GetLastFailure then tells why).
    [[nodiscard]] int IsTemplateInUse(const char16_t* templateId);

    // Saving, deleting and moving.

    // Inserts a new card (id 0) or updates a stored one, with its notes and values;
    // refuses category id 0. On success the card has its id and is clean; on failure
    // nothing is written and the card is as before.
    [[nodiscard]] int Save(CCard* card);
    // Inserts or updates a category. The category is clean afterwards, also on failure.
    [[nodiscard]] int Save(CCategory* category);
    // Inserts a template without identifier (it gets a new one) or updates a stored one,
    // replacing its field definitions and dropping the card values of the fields removed
    // from its field list (CFieldList::GetRemovedId) that it no longer has; values of any
    // other field are never touched. The dirty flag is untouched.
    [[nodiscard]] int Save(CTemplate* templ);
    // Inserts a template that already carries its identifier (an imported one), with its
    // field definitions; 0 when the wallet already holds that identifier.
    [[nodiscard]] int InsertTemplate(CTemplate* templ);
    // Deletes a card and its values; id 0 deletes every card.
    [[nodiscard]] int DeleteCard(int cardId);
    // Deletes a category with its own cards and their values (not its sub-categories,
    // which callers delete first); id 0 deletes every category and card.
    [[nodiscard]] int DeleteCategory(int categoryId);
    // Deletes a template; callers check IsTemplateInUse first where that matters.
    [[nodiscard]] int DeleteTemplate(const char16_t* templateId);
    // Moves the stored card to the card object's category id (not 0).
    [[nodiscard]] int UpdateCategoryId(CCard* card);
    // Moves the stored category under the object's parent id (0 = top level).
    [[nodiscard]] int UpdateCategoryId(CCategory* category);
    // Sets the stored card's favourite flag.
    [[nodiscard]] int MakeFavorite(int cardId, int isFavorite);

private:
    friend class CReadSnapshot;
    friend class CTransaction;
    friend class CWaitBound;

    // The kinds of objects whose stored rows a full load remembers.
    enum class StoredKind
    {
        Card,
        Category,
        Template,
    };

    void reset();
    // Wipes the held verifier before it is released or replaced.
    void replaceVerifier(std::optional<std::string> verifier);
    [[nodiscard]] ConnectStatus checkDatabaseFormat(const std::string& path) const;
    // Reads the meta data without trusting an index, checks the MetaData index against it
    // and that the wallet has the columns it needs, and notes a pending upgrade; writes
    // nothing. ConnectOk and the stored verifier text (none when there is no password),
    // else the status to report.
    [[nodiscard]] ConnectStatus verifyDatabase(std::optional<std::string>& encodedVerifier);
    // ConnectNoPassword for a wallet that is provably new: its file whole, nothing in it
    // that a password would have guarded; else the status to report.
    [[nodiscard]] ConnectStatus checkNoPasswordYet();
    // ConnectInvalidFile for a wallet that is damaged, noted as FailureDamaged.
    [[nodiscard]] ConnectStatus damagedStatus();
    // ConnectOk when every index of the table agrees with it, values too; else the status to
    // report.
    [[nodiscard]] ConnectStatus indexStatus(const char* table);
    // The status for a read that failed with the engine's result code.
    [[nodiscard]] ConnectStatus readFailureStatus();
    // The upgrade of a wallet of an earlier version of the format, in the caller's
    // transaction or one of its own; false (FailureDamaged when the wallet cannot hold its
    // favourites) when it failed. Nothing to do for a current wallet.
    [[nodiscard]] bool completeUpgrade();
    // Compacts the wallet once an upgrade committed, outside any transaction.
    void compactAfterUpgrade();
    [[nodiscard]] bool hasFavoriteColumn() const;
    // Whether every index of the wallet agrees with its table, values too; checked again
    // only after another program wrote the wallet.
    [[nodiscard]] brennic::detail::IndexAgreement indexAgreement();
    // False when an index of the wallet disagrees with its table or cannot be read.
    [[nodiscard]] bool indexesAgree();
    // Whether loads may read through the indexes: false, with FailureDamaged when an index
    // disagrees with its table, and false when that cannot be read.
    [[nodiscard]] bool indexesServeLoads();
    // The status of a connection that failed with the engine's result code.
    [[nodiscard]] ConnectStatus failureStatus(int engineCode);
    // ConnectBusy when the last engine call failed on another program's lock, else otherwise.
    [[nodiscard]] ConnectStatus busyOr(ConnectStatus otherwise) const;
    [[nodiscard]] bool generateRefId(std::uint32_t& storeId) const;
    [[nodiscard]] int getMetaData(const char* name, std::string& value) const;
    // Reads a meta data value: none when there is no such row; false when the read failed.
    [[nodiscard]] bool readMetaData(const char* name, std::optional<std::string>& value) const;
    [[nodiscard]] int setMetaData(const char* name, std::string_view value);
    [[nodiscard]] int transactionDepth() const;
    // Opens the outermost level without taking the wallet's write lock: the engine's
    // transaction begins with the first level opened inside it (every write opens one),
    // so that reads and dialogs in between hold no lock.
    [[nodiscard]] int beginTransactionAtFirstWrite();
    // Holds a read snapshot for a CReadSnapshot; false when none was made (not connected, or
    // one is held or a transaction open already).
    [[nodiscard]] bool holdReadSnapshot();
    void releaseReadSnapshot();
    // Begins the engine's outermost transaction, refused when the wallet changed elsewhere.
    [[nodiscard]] bool beginWriting();
    enum class WalletState
    {
        Unchanged,
        ChangedElsewhere,
        Unreadable,
    };
    [[nodiscard]] WalletState walletState() const;
    // Whether the stored password verifier is the one this connection holds.
    [[nodiscard]] WalletState verifierState() const;
    // Whether the stored verifier is still the one this connection holds, read again only
    // after another program wrote the wallet; false (FailureChangedElsewhere when it is
    // another) when it is not or cannot be read.
    [[nodiscard]] bool verifierStillHeld();
    // Whether a load may read the wallet: the verifier still held and the indexes agreeing
    // with their tables; false, with the failure noted, when not.
    [[nodiscard]] bool walletServesLoads();
    // The engine's count of writes by other connections; none when it cannot be read.
    [[nodiscard]] std::optional<std::int64_t> dataVersion() const;

    // Fill an object from the current row; false, leaving it partly filled, when the row
    // holds an identifier the object model cannot (a damaged file). A full card row also
    // starts the digest of the card's stored rows.
    [[nodiscard]] bool load(CCard* card, const brennic::detail::SqlStatement& row, bool headerOnly,
                            brennic::detail::ColumnDigest& digest) const;
    [[nodiscard]] bool load(CCategory* category, const brennic::detail::SqlStatement& row) const;
    [[nodiscard]] bool load(CTemplate* templ, const brennic::detail::SqlStatement& row) const;
    // Sets the card's stored values, read through values (a statement of the card values
    // query, run again for this card), and adds their rows to the digest of the card's
    // stored rows; 0, leaving its values as they were, when any row could not be read.
    // valueCount is the number of values to make room for, the last card's in a list; it
    // becomes this card's.
    [[nodiscard]] int loadCardData(CCard* card, brennic::detail::SqlStatement& values,
                                   int& valueCount, brennic::detail::ColumnDigest& digest) const;
    // Appends a card per row; a full load also appends each card's stored-rows digest to
    // digests when given.
    [[nodiscard]] int loadCardList(CCardList* cards, brennic::detail::SqlStatement& rows,
                                   bool headerOnly, std::vector<std::uint64_t>* digests) const;
    // Appends the field definitions; 0, appending nothing, when any row could not be read.
    [[nodiscard]] int loadFieldDefinitions(CFieldList* fields, const std::string& templateId) const;
    // Whether every value of the template's cards belongs to one of the fields from index
    // first on; none when they cannot be read.
    [[nodiscard]] std::optional<bool>
    valuesBelongToFields(const std::string& templateId, const CFieldList& fields, int first) const;
    // Stores the card's values, one row per field with a value in list order, each where the
    // card's rows already hold it when they can; false when a statement failed. storedRows
    // are the card's value rows as stored now, read here when null. written, when given,
    // receives the value rows as a read of them would digest them, or none when the writes
    // cannot vouch for what they stored.
    [[nodiscard]] bool
    writeCardValues(std::int64_t cardId, const CFieldList& fields,
                    const std::vector<brennic::detail::StoredValueRow>* storedRows,
                    std::optional<brennic::detail::ColumnDigest>& written);
    // Whether the card tables store what a save binds, found once per schema version.
    [[nodiscard]] bool cardRowsStoreAsBound();
    // Runs an insert and reads the row identifier it made into id.
    [[nodiscard]] bool insertRow(brennic::detail::SqlStatement& insert, long& id);
    // Inserts or updates the template row under templateId and replaces its field rows.
    [[nodiscard]] int storeTemplate(const CTemplate* templ, const std::string& templateId,
                                    bool insert);
    // Deletes every row for id 0, else the rows keyed by id.
    [[nodiscard]] int runDeleteQuery(const char* allRowsSql, const char* keyedSql, int id);
    [[nodiscard]] int updateCategoryId(StoredKind kind, const char* sql, long id, int categoryId);
    // Sets one column of the object's row to value (sql binds value, then the id).
    [[nodiscard]] int updateStoredRow(StoredKind kind, const char* sql, long id, int value);

    // Full loads remember a digest of the object's stored rows by its kind and key; saves
    // compare it with what is stored now.
    // The digest of the object's stored rows (an object without a row has one too); none
    // when they cannot be read.
    // A card's rows are described in cardRows when given.
    [[nodiscard]] std::optional<std::uint64_t>
    storedDigest(StoredKind kind, const std::string& key,
                 brennic::detail::StoredCardRows* cardRows = nullptr) const;
    void rememberStored(StoredKind kind, const std::string& key);
    // Remembers a digest that a load made of the rows it read.
    void rememberStored(StoredKind kind, const std::string& key, std::uint64_t digest);
    void forgetStored(StoredKind kind, const std::string& key);
    // True when this connection remembers the object and it is stored as remembered.
    [[nodiscard]] bool isStoredAsRemembered(StoredKind kind, const std::string& key) const;
    // False, with FailureChangedElsewhere, when this connection remembers the object and
    // its stored rows changed since.
    // cardRows, when given, receives the card's rows as stored now, read in the same pass,
    // or none when they could not be read.
    [[nodiscard]] bool
    checkStoredAsRemembered(StoredKind kind, const std::string& key,
                            std::optional<brennic::detail::StoredCardRows>* cardRows = nullptr);

    // Encrypted column text of text: "(NULL)" for no text; false when encryption failed.
    [[nodiscard]] bool encryptColumn(const char16_t* text, std::string& stored) const;
    // The text of an encrypted column in the cipher's buffer, valid until the next
    // decryption; null for no text.
    [[nodiscard]] const char16_t* decryptColumn(std::string_view stored) const;

    int m_connected = 0;
    char16_t m_path[kMaxPath] = {};
    std::optional<std::string> m_verifier;
    unsigned char m_valueKey[kValueKeySize] = {};
    // Keyed from m_valueKey on use; wiped when the connection ends.
    std::unique_ptr<brennic::detail::KeyedValueCipher> m_cipher;
    std::unique_ptr<brennic::detail::SqlDatabase> m_database;
    // Ends before the connection it reads.
    std::unique_ptr<brennic::detail::ReadSnapshot> m_heldSnapshot;
    std::uint32_t m_storeId = 0;
    // An outermost level is open whose engine transaction has not begun yet.
    bool m_beginAtFirstWrite = false;
    std::optional<std::int64_t> m_watchedVersion;
    Failure m_lastFailure = FailureNone;
    // The wallet lacks its store identifier: upgraded after the first accepted password.
    bool m_upgradePending = false;
    bool m_compactDue = false;
    // The data version at which the indexes were found to agree with their tables.
    std::optional<std::int64_t> m_indexesAgreeAt;
    // Whether the card tables store what a save binds, by the schema version it was found at.
    std::optional<std::pair<std::int64_t, bool>> m_cardRowsStoreAsBound;
    std::unique_ptr<brennic::detail::LoadedRecords> m_loaded;
    // How statements wait for a wallet that another program holds.
    std::unique_ptr<brennic::detail::BusyWait> m_busyWait;
    // The data version at which the stored verifier was last found to be the one held.
    std::optional<std::int64_t> m_verifierHeldAt;
};

// Runs the writes made during its life as one transaction of a CDataLayer: rolled back on
// destruction unless committed. Inside another transaction it is a nested level.
class BRENNIC_EXPORT CTransaction
{
public:
    enum Start
    {
        StartNow,
        // As the outermost level, the wallet's write lock is taken only by the first
        // write inside it; a transaction that never writes holds no lock at all.
        StartAtFirstWrite,
    };

    explicit CTransaction(CDataLayer& layer, Start start = StartNow);
    ~CTransaction();
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;

    // 1 while the transaction is open: begun, and neither committed nor rolled back.
    int IsActive() const;
    [[nodiscard]] int Commit();
    // Also run by the destructor; a caller may end the transaction early without looking.
    int Rollback();

private:
    CDataLayer& m_layer;
    // The nesting level this transaction opened; 0 when it is not open.
    int m_level;
};

// Bounds how long the loads and writes made during its life wait, all together, for a wallet
// that another program holds: one user action waits at most total, however many statements it
// runs. Time spent other than waiting (a dialog the action shows) does not count. Once total
// is spent, a statement that finds the wallet busy fails at once (FailureBusy). A bound made
// while another one lives joins it.
class BRENNIC_EXPORT CWaitBound
{
public:
    explicit CWaitBound(CDataLayer& layer, std::chrono::milliseconds total = CDataLayer::kBusyWait);
    ~CWaitBound();
    CWaitBound(const CWaitBound&) = delete;
    CWaitBound& operator=(const CWaitBound&) = delete;

    // The user chose to wait again: the bound in force allows its whole total anew.
    void Renew();

private:
    CDataLayer& m_layer;
    const bool m_opened;
};

// Makes the loads made during its life read one committed state of the wallet, taking the
// file's read lock once for all of them rather than once each: for a pass that loads many
// objects one by one. Other programs wait to write the wallet while it lives, so it is held
// only while the loads run. A write of this connection ends it; inside a transaction it does
// nothing, the loads already reading one state.
class BRENNIC_EXPORT CReadSnapshot
{
public:
    explicit CReadSnapshot(CDataLayer& layer);
    ~CReadSnapshot();
    CReadSnapshot(const CReadSnapshot&) = delete;
    CReadSnapshot& operator=(const CReadSnapshot&) = delete;

private:
    CDataLayer& m_layer;
    const bool m_holds;
};
