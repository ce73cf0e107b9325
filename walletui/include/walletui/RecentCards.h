#pragma once

#include <QString>
#include <QUuid>
#include <vector>

class CCardList;
class CDataLayer;

// The recently viewed cards of a wallet, kept outside the wallet file in the current user's
// registry: one key per wallet, named by the wallet's store identifier, and in it one value
// per card (its identifier in decimal) holding when the card was last opened.

// One recorded view of a card.
struct RecentEntry
{
    int cardId = 0;
    // The time of the last opening as an OLE automation date: days since 30 December 1899
    // at midnight, local time, the fraction being the time of day.
    double date = 0.0;
};

// "Software\Microsoft\VirtShellDrv\" followed by the identifier in braces, upper case: the
// key under which per-wallet data kept outside the wallet file lives.
QString GetStoreKeyPath(const QUuid& identifier);

// The key of the wallet's recently viewed cards: the store key path of the recent cards
// followed by "\" and the wallet's store identifier in decimal.
QString GetRecentCardsKeyPath(const CDataLayer& wallet);

// Records the card as viewed now; a card that was never saved (identifier 0 or less) is not
// recorded. Registry failures are silent.
void RecordViewedCard(const CDataLayer& wallet, int cardId);

// Replaces entries with the wallet's recorded views, newest first; false when none could be
// read. Values that are no card's record (a name that is no decimal card identifier, data
// that is no 8-byte date) are skipped.
bool LoadRecentEntries(const CDataLayer& wallet, std::vector<RecentEntry>& entries);

// Loads the headers of the newest maxRecentCards recorded cards that still exist, newest
// first, and appends them to cards, which owns them; with no list they are only counted.
// Returns the number of cards loaded, or -1 when the wallet refused a load (GetLastFailure
// tells why; what was appended stays). Records of deleted cards are not replaced by older ones.
int LoadRecentCards(CDataLayer& wallet, int maxRecentCards, CCardList* cards);

// Deletes the records beyond the newest maxRecentCards.
void PruneRecentCards(const CDataLayer& wallet, int maxRecentCards);
