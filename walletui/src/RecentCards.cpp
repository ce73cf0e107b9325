/*
 * Keeps a list of recently viewed cards per store in the current user's registry. RecordViewedCard
 * writes one value per card, named by its decimal id and holding the view time as an 8-byte
 * little-endian OLE date. LoadRecentEntries reads every value back, drops those that are not such
 * records and sorts the rest newest first. LoadRecentCards loads the newest cards from the wallet,
 * and PruneRecentCards deletes the values past a maximum count.
 */
#include "walletui/RecentCards.h"

#include "brennic/DataLayer.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "walletui/AppSettings.h"
#include "walletui/WaitCursor.h"

#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;
using platform::RegRoot;

namespace {

const QString kStoreKeyPrefix = QStringLiteral("Software\\Microsoft\\VirtShellDrv\\");
const QUuid kRecentCardsIdentifier(QStringLiteral("{7BE67CC2-2AAF-49A6-912B-ADB55BC3B78E}"));

// Value names are read into a buffer of 10 characters, its terminating zero included.
constexpr qsizetype kMaxValueNameLength = 9;
constexpr qsizetype kDateSize = sizeof(double);
constexpr double kMillisecondsPerDay = 24.0 * 60 * 60 * 1000;

// Counts whole days from the OLE epoch and adds the time of day as a fraction of a day, so 06:00
// adds 0.25.
double OleDateOf(const QDateTime& localTime)
{
    static const QDate oleEpoch(1899, 12, 30);
    return static_cast<double>(oleEpoch.daysTo(localTime.date())) +
           localTime.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
}

double OleDateNow()
{
    const auto now = platform::Clock::current().now();
    const qint64 msecs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return OleDateOf(QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime));
}

QByteArray EncodeDate(double date)
{
    QByteArray bytes(kDateSize, Qt::Uninitialized);
    // Stores the double's bits little-endian whatever the host's byte order.
    qToLittleEndian(std::bit_cast<quint64>(date), bytes.data());
    return bytes;
}

// A card's record, or nothing for a value that holds something else.
std::optional<RecentEntry> DecodeEntry(const QString& name, const platform::RegValue& value)
{
    if (name.size() > kMaxValueNameLength || value.type != platform::RegType::Binary ||
        value.data.size() != kDateSize) {
        return std::nullopt;
    }
    bool isNumber = false;
    const int cardId = name.toInt(&isNumber);
    // The round trip rejects names that toInt accepts but RecordViewedCard never writes, such as
    // "007".
    if (!isNumber || QString::number(cardId) != name) {
        return std::nullopt;
    }
    const double date = std::bit_cast<double>(qFromLittleEndian<quint64>(value.data.constData()));
    // A date that is not a number could not be ordered.
    if (!std::isfinite(date)) {
        return std::nullopt;
    }
    return RecentEntry{cardId, date};
}

[[nodiscard]] RegResult OpenRecentCardsKey(const CDataLayer& wallet, RegKey& key, RegAccess access)
{
    return key.open(EditionRegistry().root(RegRoot::CurrentUser), GetRecentCardsKeyPath(wallet),
                    access);
}

} // namespace

QString GetStoreKeyPath(const QUuid& identifier)
{
    return kStoreKeyPrefix + identifier.toString(QUuid::WithBraces).toUpper();
}

QString GetRecentCardsKeyPath(const CDataLayer& wallet)
{
    return GetStoreKeyPath(kRecentCardsIdentifier) + QLatin1Char('\\') +
           QString::number(wallet.GetStoreId());
}

void RecordViewedCard(const CDataLayer& wallet, int cardId)
{
    // Ids of zero or below are never recorded.
    if (cardId <= 0) {
        return;
    }
    RegKey key;
    if (key.create(EditionRegistry().root(RegRoot::CurrentUser), GetRecentCardsKeyPath(wallet),
                   RegAccess::ReadWrite) != RegResult::Ok) {
        return;
    }
    // A visit left unrecorded only keeps the card off the recent cards list.
    (void)key.setBinary(QString::number(cardId), EncodeDate(OleDateNow()));
}

// Returns false, leaving entries untouched, when the key or its value names cannot be read. It
// also returns false, with entries empty, when no value decodes. Values that fail to read or
// decode are skipped, and the stable sort keeps equal dates in the order their names came back.
bool LoadRecentEntries(const CDataLayer& wallet, std::vector<RecentEntry>& entries)
{
    const WaitCursor waitCursor;
    RegKey key;
    QStringList names;
    if (OpenRecentCardsKey(wallet, key, RegAccess::Read) != RegResult::Ok ||
        key.valueNames(names) != RegResult::Ok) {
        return false;
    }
    entries.clear();
    for (const QString& name : std::as_const(names)) {
        platform::RegValue value;
        if (key.queryValue(name, value) != RegResult::Ok) {
            continue;
        }
        if (const std::optional<RecentEntry> entry = DecodeEntry(name, value)) {
            entries.push_back(*entry);
        }
    }
    if (entries.empty()) {
        return false;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RecentEntry& a, const RecentEntry& b) { return a.date > b.date; });
    return true;
}

// Returns the number of cards loaded, or -1 when the wallet fails. Only the first maxRecentCards
// entries are tried, so a missing card is not replaced by a later one. Example: with 5 entries, a
// maximum of 3 and the second card gone, 2 is returned.
int LoadRecentCards(CDataLayer& wallet, int maxRecentCards, CCardList* cards)
{
    std::vector<RecentEntry> entries;
    if (!LoadRecentEntries(wallet, entries)) {
        return 0;
    }
    const std::size_t shown =
        std::min(entries.size(), static_cast<std::size_t>(std::max(maxRecentCards, 0)));
    int loaded = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        CCard* card = CCardList::NewCard();
        if (card == nullptr) {
            // Failing to make a card stops the loop and returns the count so far.
            break;
        }
        card->SetId(entries[i].cardId);
        if (wallet.Load(card, 1) == 0) {
            CCardList::DeleteCard(card);
            // A card that is gone is left out; a wallet that could not be read fails the list.
            if (wallet.GetLastFailure() != CDataLayer::FailureNone) {
                return -1;
            }
            continue;
        }
        // With no list the card is loaded only to be counted. A card the list accepts is not
        // deleted here; one it refuses is deleted and left uncounted.
        if (cards == nullptr) {
            CCardList::DeleteCard(card);
        } else if (cards->AddCard(card) == 0) {
            CCardList::DeleteCard(card);
            continue;
        }
        ++loaded;
    }
    return loaded;
}

// Entries are sorted newest first, so the values past the first maxRecentCards are the oldest: 7
// entries with a maximum of 5 lose the two oldest. A negative maximum counts as 0 and deletes them
// all.
void PruneRecentCards(const CDataLayer& wallet, int maxRecentCards)
{
    std::vector<RecentEntry> entries;
    const std::size_t kept = static_cast<std::size_t>(std::max(maxRecentCards, 0));
    if (!LoadRecentEntries(wallet, entries) || entries.size() <= kept) {
        return;
    }
    RegKey key;
    if (OpenRecentCardsKey(wallet, key, RegAccess::ReadWrite) != RegResult::Ok) {
        return;
    }
    for (auto entry = entries.begin() + static_cast<std::ptrdiff_t>(kept); entry != entries.end();
         ++entry) {
        // An entry that stays is pruned again the next time.
        (void)key.deleteValue(QString::number(entry->cardId));
    }
}
