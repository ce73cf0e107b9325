// CDataLayer transactions and their guard, CTransaction.

#include "BusyWait.h"
#include "LoadedRecords.h"
#include "MetaDataNames.h"
#include "ReadSnapshot.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "ValueCipher.h"
#include "brennic/DataLayer.h"

#include <openssl/crypto.h>

using brennic::detail::SqlStatement;

// Returns 1 when a level is begun and 0 otherwise. Only the outermost level, whether begun now or
// deferred, goes through beginWriting and its checks; inner levels simply nest in the engine.
int CDataLayer::BeginTransaction()
{
    if (!m_connected) {
        return 0;
    }
    // A write reads the wallet as it is now, under its own lock.
    m_heldSnapshot.reset();
    if (m_beginAtFirstWrite) {
        // The deferred outermost level begins now, below the one asked for. A lock another
        // program held only delays it: the write tried again begins it, so that nothing
        // inside it is ever committed on its own.
        m_beginAtFirstWrite = false;
        if (!beginWriting()) {
            // Any other failure, such as a change made elsewhere or damage, leaves no level
            // pending, so transactionDepth falls back to 0.
            m_beginAtFirstWrite = GetLastFailure() == FailureBusy;
            return 0;
        }
    } else if (m_database->transactionDepth() == 0) {
        // At depth 0 with nothing deferred, beginWriting opens the outermost level itself, and the
        // nested begin below is not reached.
        return beginWriting() ? 1 : 0;
    }
    // Reached for nested levels, and right after a deferred outermost level was begun, where it
    // adds the level the caller asked for; the engine's depth then goes from 0 to 2 in one call.
    return m_database->beginTransaction() ? 1 : 0;
}

// Commits the innermost level. The loaded-record cache follows only when the outermost level ends:
// it keeps its changes on success and undoes them otherwise.
int CDataLayer::CommitTransaction()
{
    if (!m_connected) {
        return 0;
    }
    if (m_beginAtFirstWrite) {
        // Nothing was written.
        m_beginAtFirstWrite = false;
        return 1;
    }
    const bool committed = m_database->commitTransaction();
    if (m_database->transactionDepth() == 0) {
        // The engine rolls back the whole transaction when its commit fails at the end.
        if (committed) {
            m_loaded->commitTransaction();
        } else {
            m_loaded->rollbackTransaction();
        }
    }
    return committed ? 1 : 0;
}

// Rolls back the innermost level. A pending deferral only needs clearing, since it never reached
// the engine.
int CDataLayer::RollbackTransaction()
{
    if (!m_connected) {
        return 0;
    }
    if (m_beginAtFirstWrite) {
        m_beginAtFirstWrite = false;
        return 1;
    }
    const bool rolledBack = m_database->rollbackTransaction();
    if (m_database->transactionDepth() == 0) {
        // The cache is undone only at the outermost level, because LoadedRecords logs from the
        // outermost begin and keeps no nested levels.
        m_loaded->rollbackTransaction();
    }
    return rolledBack ? 1 : 0;
}

// A failure found after the recorded one is reported only when nothing else was recorded: new
// damage reports since m_damageReportsBefore come first, then a busy wait that gave up.
CDataLayer::Failure CDataLayer::GetLastFailure() const
{
    if (m_lastFailure == FailureNone && m_database &&
        m_database->damageReports() != m_damageReportsBefore) {
        return FailureDamaged;
    }
    // A statement that gave up waiting for another program failed its whole operation.
    if (m_lastFailure == FailureNone && m_busyWait->gaveUp()) {
        return FailureBusy;
    }
    return m_lastFailure;
}

// Records the data version now, so that a later outermost write fails with FailureChangedElsewhere
// when another connection wrote in between. Returns 0 and watches nothing when disconnected or
// when the version cannot be read.
int CDataLayer::BeginChangeWatch()
{
    m_watchedVersion.reset();
    beginFailureReport();
    if (!m_connected) {
        return 0;
    }
    m_watchedVersion = dataVersion();
    return m_watchedVersion ? 1 : 0;
}

void CDataLayer::EndChangeWatch()
{
    m_watchedVersion.reset();
}

int CDataLayer::transactionDepth() const
{
    if (!m_connected) {
        return 0;
    }
    // A pending deferral counts as one level, so callers see the level they asked for before any
    // engine transaction exists.
    return m_database->transactionDepth() + (m_beginAtFirstWrite ? 1 : 0);
}

// Inside an open level this is an ordinary nested begin. Only at depth 0 is the begin deferred,
// returning 1 without touching the engine.
int CDataLayer::beginTransactionAtFirstWrite()
{
    if (!m_connected) {
        return 0;
    }
    if (transactionDepth() != 0) {
        return BeginTransaction();
    }
    m_beginAtFirstWrite = true;
    return 1;
}

// Refused when disconnected, when a snapshot is already held, or inside any level, including a
// deferred one.
bool CDataLayer::holdReadSnapshot()
{
    if (!m_connected || m_heldSnapshot || transactionDepth() != 0) {
        return false;
    }
    m_heldSnapshot = std::make_unique<brennic::detail::ReadSnapshot>(*m_database);
    return true;
}

void CDataLayer::releaseReadSnapshot()
{
    m_heldSnapshot.reset();
}

// Keeps the engine's new outermost transaction only when the stored verifier matches, the watched
// data version is unchanged and the schema and index checks pass; only then does the cache start
// logging.
bool CDataLayer::beginWriting()
{
    beginFailureReport();
    if (!m_database->beginTransaction()) {
        return false;
    }
    const WalletState state = walletState();
    if (state == WalletState::Unchanged && schemaServesWrites() && indexesAgree()) {
        m_loaded->beginTransaction();
        return true;
    }
    // Nothing was written yet: the transaction ends either way.
    (void)m_database->rollbackTransaction();
    // An Unreadable state sets no failure here. Unchanged at this point means the schema or index
    // check failed, and that is reported as damage.
    if (state == WalletState::ChangedElsewhere) {
        m_lastFailure = FailureChangedElsewhere;
    } else if (state == WalletState::Unchanged) {
        m_lastFailure = FailureDamaged;
    }
    return false;
}

// The verifier is checked first, and without a watch the wallet counts as unchanged. Example: with
// watched version 7, a read of 7 gives Unchanged and a read of 8 gives ChangedElsewhere.
CDataLayer::WalletState CDataLayer::walletState() const
{
    if (const WalletState verifier = verifierState(); verifier != WalletState::Unchanged) {
        return verifier;
    }
    if (!m_watchedVersion) {
        return WalletState::Unchanged;
    }
    const std::optional<std::int64_t> version = dataVersion();
    if (!version) {
        return WalletState::Unreadable;
    }
    return *version == *m_watchedVersion ? WalletState::Unchanged : WalletState::ChangedElsewhere;
}

// A missing stored row matches only when no verifier is held, since both then count as empty.
// Sizes are compared first so that CRYPTO_memcmp reads equal lengths, and its constant time means
// the result does not depend on where the bytes differ.
CDataLayer::WalletState CDataLayer::verifierState() const
{
    std::optional<std::string> stored;
    if (!readMetaData(MetaDataName::Password, stored)) {
        return WalletState::Unreadable;
    }
    std::string verifier =
        stored ? brennic::detail::ValueCipher::decodeBase64(*stored) : std::string();
    const bool sameVerifier =
        m_verifier ? verifier.size() == m_verifier->size() &&
                         CRYPTO_memcmp(verifier.data(), m_verifier->data(), verifier.size()) == 0
                   : verifier.empty();
    OPENSSL_cleanse(verifier.data(), verifier.size());
    if (stored) {
        OPENSSL_cleanse(stored->data(), stored->size());
    }
    return sameVerifier ? WalletState::Unchanged : WalletState::ChangedElsewhere;
}

// Remembers the data version at which the verifier last matched; while that version stays the
// same, the stored verifier is not read again.
bool CDataLayer::verifierStillHeld()
{
    const std::optional<std::int64_t> version = dataVersion();
    if (!version) {
        return false;
    }
    // Only another program's write can have changed it.
    if (m_verifierHeldAt == version) {
        return true;
    }
    switch (verifierState()) {
    case WalletState::Unchanged:
        m_verifierHeldAt = version;
        return true;
    case WalletState::ChangedElsewhere:
        m_lastFailure = FailureChangedElsewhere;
        break;
    case WalletState::Unreadable:
        break;
    }
    return false;
}

// The value is also handed to the cache, so records taken afterwards are stamped with it. When no
// row is returned the result is nullopt and the cache keeps its old version.
std::optional<std::int64_t> CDataLayer::dataVersion() const
{
    SqlStatement read(*m_database, "PRAGMA data_version");
    if (read.step() != SqlStatement::Step::Row) {
        return std::nullopt;
    }
    m_loaded->seeDataVersion(read.columnInt64(0));
    return read.columnInt64(0);
}

// m_level is the depth this guard owns, and 0 means nothing was begun. Example: at depth 1 a
// successful begin makes the depth 2, so m_level becomes 2; a deferred begin at depth 0 gives 1.
CTransaction::CTransaction(CDataLayer& layer, Start start) : m_layer(layer), m_level(0)
{
    const int begun = start == StartAtFirstWrite ? layer.beginTransactionAtFirstWrite()
                                                 : layer.BeginTransaction();
    m_level = begun ? layer.transactionDepth() : 0;
}

CTransaction::~CTransaction()
{
    // A guard destroyed without Commit undoes any level it still owns.
    Rollback();
}

int CTransaction::IsActive() const
{
    // A rollback of an enclosing level, or a disconnection, ends this one too.
    return m_level != 0 && m_layer.transactionDepth() >= m_level ? 1 : 0;
}

int CTransaction::Commit()
{
    // Commits only when this level is the innermost one. With levels still open inside it, the
    // commit is refused and the guard stays active.
    if (!IsActive() || m_layer.transactionDepth() != m_level || !m_layer.CommitTransaction()) {
        return 0;
    }
    m_level = 0;
    return 1;
}

int CTransaction::Rollback()
{
    if (!IsActive()) {
        m_level = 0;
        return 0;
    }
    // Levels opened inside this one and left open go first.
    while (m_layer.transactionDepth() > m_level) {
        if (!m_layer.RollbackTransaction()) {
            break;
        }
    }
    // When an inner rollback failed, the depth stays above m_level and this level is not rolled
    // back, yet the guard gives it up either way.
    const int rolledBack = m_layer.transactionDepth() == m_level && m_layer.RollbackTransaction();
    m_level = 0;
    return rolledBack ? 1 : 0;
}

// m_holds records whether this guard took the snapshot, so a guard that could not take one never
// releases a snapshot it does not hold.
CReadSnapshot::CReadSnapshot(CDataLayer& layer) : m_layer(layer), m_holds(layer.holdReadSnapshot())
{
}

CReadSnapshot::~CReadSnapshot()
{
    if (m_holds) {
        m_layer.releaseReadSnapshot();
    }
}
