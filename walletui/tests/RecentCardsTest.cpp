/*
 * Tests the record of recently viewed cards. Each view stores the local time, as a day count, in a
 * registry value named by the card id, under a key named by the wallet's store identifier. The
 * fixture builds a fresh wallet in a temporary folder, a temporary registry, and a fake clock
 * fixed at 18:00 on 15 March 2006, so every recorded date is known exactly. Tests read the values
 * back directly or through LoadRecentEntries, LoadRecentCards and PruneRecentCards, which give
 * entries newest first.
 */
#include "walletui/RecentCards.h"

#include "brennic/DataLayer.h"
#include "platform/FakeClock.h"
#include "platform/Registry.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/Edition.h"
#include "walletui/WalletText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <bit>
#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace std::chrono_literals;
using platform::Machine;
using platform::RegKey;
using platform::RegResult;

namespace {

// Key path of the recent-cards list; the wallet's store identifier follows it in decimal, as the
// key-name test checks.
const QString kRecentCardsKeyPrefix =
    QStringLiteral("Software\\Microsoft\\VirtShellDrv\\{7BE67CC2-2AAF-49A6-912B-ADB55BC3B78E}\\");

// Encodes a date the way the stored value holds it: the eight bytes of the double's bit pattern,
// in little-endian order.
QByteArray DateBytes(double date)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian(std::bit_cast<quint64>(date), bytes.data());
    return bytes;
}

// Converts a date and time to milliseconds since the epoch, the form the fake clock starts from.
platform::Clock::WallTime WallTimeOf(const QDateTime& time)
{
    return platform::Clock::WallTime(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// A wallet made from the template wallet, with a password and one category.
class TestWallet
{
public:
    // Copies the template wallet from the program folder, so each test works on its own file. The
    // copy opens with no password, is given one, and gets a single category that every added card
    // joins.
    TestWallet(const QTemporaryDir& folder, const QString& name)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(VESSIK_PROGRAM_FOLDER "/Default.ENU"), path));
        EXPECT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectNoPassword);
        EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"secret"), 1);
        CCategory category;
        category.SetName(u"Personal");
        EXPECT_EQ(layer.Save(&category), 1);
        m_categoryId = static_cast<int>(category.GetId());
    }

    // Saves a new card in the wallet's one category and returns the id the save assigned.
    int AddCard(const QString& name)
    {
        CCard card;
        card.SetName(ToText(name));
        card.SetCategoryId(m_categoryId);
        EXPECT_EQ(layer.Save(&card), 1);
        return static_cast<int>(card.GetId());
    }

    // Public so tests can pass the wallet's data layer straight to the functions under test.
    CDataLayer layer;

private:
    int m_categoryId = 0;
};

class RecentCardsTest : public ::testing::Test
{
protected:
    // The wallet is built in the initializer. m_folder is declared before m_wallet, so the
    // temporary folder already exists, and the registry, edition and clock are installed before
    // the wallet is made.
    RecentCardsTest() : m_wallet(m_folder, QStringLiteral("wallet.vk2")) {}

    // create opens the key or makes it, so calling this also brings an empty key into being;
    // RecentKeyExists uses open instead, which leaves a missing key missing.
    RegKey RecentKey(const CDataLayer& layer, Machine machine = Machine::Desktop) const
    {
        RegKey key;
        EXPECT_EQ(key.create(TemporaryRegistry::CurrentUser(machine), GetRecentCardsKeyPath(layer)),
                  RegResult::Ok);
        return key;
    }

    bool RecentKeyExists(const CDataLayer& layer, Machine machine) const
    {
        RegKey key;
        return key.open(TemporaryRegistry::CurrentUser(machine), GetRecentCardsKeyPath(layer)) ==
               RegResult::Ok;
    }

    // Value names are card ids in decimal, one per recorded card.
    QStringList RecordedNames(const CDataLayer& layer) const
    {
        QStringList names;
        EXPECT_EQ(RecentKey(layer).valueNames(names), RegResult::Ok);
        return names;
    }

    // Cards named "Card 1" ... "Card n", each viewed a minute after the one before.
    std::vector<int> ViewCards(int count)
    {
        std::vector<int> ids;
        for (int i = 1; i <= count; ++i) {
            ids.push_back(m_wallet.AddCard(QStringLiteral("Card %1").arg(i)));
            // The clock advances before each record, so every view is dated later than the one
            // before: the first lands at 18:01 and card n is the newest.
            m_clock.advance(1min);
            RecordViewedCard(m_wallet.layer, ids.back());
        }
        return ids;
    }

    // Names come in list order; LoadRecentCards fills the list newest first.
    static QStringList CardNames(const CCardList& cards)
    {
        QStringList names;
        for (int i = 0; i < cards.GetCount(); ++i) {
            names << FromText(cards.GetCard(i)->GetName());
        }
        return names;
    }

    // Each test writes to a registry of its own, reached for either machine through CurrentUser.
    TemporaryRegistry m_registry;
    ScopedEdition m_edition{Edition::Desktop};
    // Fixed at 18:00 local time on 15 March 2006; it moves only when a test advances it.
    platform::FakeClock m_clock{
        WallTimeOf(QDateTime(QDate(2006, 3, 15), QTime(18, 0), Qt::LocalTime))};
    // Installs the fake clock as the Clock service for the fixture's lifetime, so RecordViewedCard
    // reads its time.
    platform::ScopedService<platform::Clock> m_useClock{m_clock};
    QTemporaryDir m_folder;
    TestWallet m_wallet;
};

// The identifier is written in braces with upper-case hex digits, even when it is given in lower
// case.
TEST(StoreKeyPath, NamesTheIdentifierInBracesAndUpperCase)
{
    EXPECT_EQ(GetStoreKeyPath(QUuid(QStringLiteral("{b098904e-1d30-4c38-860b-002d6f54518a}"))),
              QStringLiteral(
                  "Software\\Microsoft\\VirtShellDrv\\{B098904E-1D30-4C38-860B-002D6F54518A}"));
}

TEST_F(RecentCardsTest, TheKeyIsNamedByTheWalletsStoreIdentifier)
{
    // The key name is the fixed prefix followed by the store identifier in decimal.
    ASSERT_NE(m_wallet.layer.GetStoreId(), 0u);
    EXPECT_EQ(GetRecentCardsKeyPath(m_wallet.layer),
              kRecentCardsKeyPrefix + QString::number(m_wallet.layer.GetStoreId()));
}

TEST_F(RecentCardsTest, AViewIsRecordedAsTheLocalTimeInDays)
{
    const int id = m_wallet.AddCard(QStringLiteral("Bank"));
    RecordViewedCard(m_wallet.layer, id);

    QByteArray stored;
    // The value is named by the card id in decimal and holds eight bytes.
    ASSERT_EQ(RecentKey(m_wallet.layer).queryBinary(QString::number(id), stored), RegResult::Ok);
    // 15 March 2006 is day 38791; 18:00 is three quarters of a day.
    EXPECT_EQ(stored, DateBytes(38791.75));
}

TEST_F(RecentCardsTest, CardsThatWereNeverSavedAreNotRecorded)
{
    // Ids of zero or below are ignored without creating the key, so it still does not exist
    // afterwards.
    RecordViewedCard(m_wallet.layer, 0);
    RecordViewedCard(m_wallet.layer, -3);
    EXPECT_FALSE(RecentKeyExists(m_wallet.layer, Machine::Desktop));
}

TEST_F(RecentCardsTest, EachEditionRecordsInTheRegistryOfItsMachine)
{
    // Switches to the Device edition for this test only; the key then appears in the Device
    // machine's registry and not the Desktop one.
    const ScopedEdition device(Edition::Device);
    RecordViewedCard(m_wallet.layer, m_wallet.AddCard(QStringLiteral("Bank")));
    EXPECT_TRUE(RecentKeyExists(m_wallet.layer, Machine::Device));
    EXPECT_FALSE(RecentKeyExists(m_wallet.layer, Machine::Desktop));
}

TEST_F(RecentCardsTest, ViewingACardAgainMovesItToTheTop)
{
    // Cards are viewed at 18:01, 18:02 and 18:03. Viewing the first again at 18:04 rewrites its
    // value, so three values remain and the order becomes ids[0], ids[2], ids[1].
    const std::vector<int> ids = ViewCards(3);
    m_clock.advance(1min);
    RecordViewedCard(m_wallet.layer, ids[0]);

    std::vector<RecentEntry> entries;
    ASSERT_TRUE(LoadRecentEntries(m_wallet.layer, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].cardId, ids[0]);
    EXPECT_EQ(entries[1].cardId, ids[2]);
    EXPECT_EQ(entries[2].cardId, ids[1]);
    EXPECT_GT(entries[0].date, entries[1].date);
    EXPECT_EQ(RecordedNames(m_wallet.layer).size(), 3);
}

TEST_F(RecentCardsTest, ValuesThatAreNoCardRecordAreSkipped)
{
    std::vector<RecentEntry> entries;
    // No view has been recorded yet, so the key is absent and loading reports false.
    EXPECT_FALSE(LoadRecentEntries(m_wallet.layer, entries));

    {
        // None of these may load: abc is not a number, 0012 has leading zeros, 1234567890 has ten
        // digits, 13 is a DWORD, 14 holds four bytes, 15 holds nine, and 16 holds NaN.
        RegKey key = RecentKey(m_wallet.layer);
        ASSERT_EQ(key.setBinary(QStringLiteral("abc"), DateBytes(40000)), RegResult::Ok);
        ASSERT_EQ(key.setBinary(QStringLiteral("0012"), DateBytes(40000)), RegResult::Ok);
        ASSERT_EQ(key.setBinary(QStringLiteral("1234567890"), DateBytes(40000)), RegResult::Ok);
        ASSERT_EQ(key.setDword(QStringLiteral("13"), 40000), RegResult::Ok);
        ASSERT_EQ(key.setBinary(QStringLiteral("14"), QByteArray(4, '\x01')), RegResult::Ok);
        ASSERT_EQ(key.setBinary(QStringLiteral("15"), DateBytes(40000) + QByteArray(1, '\0')),
                  RegResult::Ok);
        ASSERT_EQ(key.setBinary(QStringLiteral("16"),
                                DateBytes(std::numeric_limits<double>::quiet_NaN())),
                  RegResult::Ok);
    }
    // With only malformed values present, loading still reports false.
    EXPECT_FALSE(LoadRecentEntries(m_wallet.layer, entries));

    {
        RegKey key = RecentKey(m_wallet.layer);
        // These are valid records. A negative name loads even though RecordViewedCard refuses such
        // ids, and nine digits are accepted. Newest first by date: -2 at 39001, 7 at 39000.5,
        // 123456789 at 38000.
        ASSERT_EQ(key.setBinary(QStringLiteral("7"), DateBytes(39000.5)), RegResult::Ok);
        ASSERT_EQ(key.setBinary(QStringLiteral("-2"), DateBytes(39001)), RegResult::Ok);
        ASSERT_EQ(key.setBinary(QStringLiteral("123456789"), DateBytes(38000)), RegResult::Ok);
    }
    ASSERT_TRUE(LoadRecentEntries(m_wallet.layer, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].cardId, -2);
    EXPECT_EQ(entries[1].cardId, 7);
    EXPECT_EQ(entries[1].date, 39000.5);
    EXPECT_EQ(entries[2].cardId, 123456789);
}

TEST_F(RecentCardsTest, TheNewestCardsAreLoadedUpToTheMaximum)
{
    // Twelve views leave Card 12 the newest; a maximum of ten returns Card 12 down to Card 3.
    ViewCards(12);
    CCardList cards;
    EXPECT_EQ(LoadRecentCards(m_wallet.layer, 10, &cards), 10);
    EXPECT_EQ(CardNames(cards), (QStringList{QStringLiteral("Card 12"), QStringLiteral("Card 11"),
                                             QStringLiteral("Card 10"), QStringLiteral("Card 9"),
                                             QStringLiteral("Card 8"), QStringLiteral("Card 7"),
                                             QStringLiteral("Card 6"), QStringLiteral("Card 5"),
                                             QStringLiteral("Card 4"), QStringLiteral("Card 3")}));

    // With no list, only the count is returned. It is capped by the maximum, is 12 when the
    // maximum exceeds the records, and is 0 for a zero or negative maximum.
    EXPECT_EQ(LoadRecentCards(m_wallet.layer, 10, nullptr), 10);
    EXPECT_EQ(LoadRecentCards(m_wallet.layer, 20, nullptr), 12);
    EXPECT_EQ(LoadRecentCards(m_wallet.layer, 0, nullptr), 0);
    EXPECT_EQ(LoadRecentCards(m_wallet.layer, -1, nullptr), 0);
}

TEST_F(RecentCardsTest, DeletedCardsLeaveGapsThatOlderCardsDoNotFill)
{
    // Deleting Card 12 and Card 6 leaves eight of the ten newest records. Cards 2 and 1 are not
    // pulled in, so the list runs from Card 11 to Card 3 without Card 6.
    const std::vector<int> ids = ViewCards(12);
    ASSERT_EQ(m_wallet.layer.DeleteCard(ids[11]), 1);
    ASSERT_EQ(m_wallet.layer.DeleteCard(ids[5]), 1);

    CCardList cards;
    EXPECT_EQ(LoadRecentCards(m_wallet.layer, 10, &cards), 8);
    EXPECT_EQ(cards.GetCount(), 8);
    EXPECT_EQ(FromText(cards.GetCard(0)->GetName()), QStringLiteral("Card 11"));
    EXPECT_EQ(FromText(cards.GetCard(7)->GetName()), QStringLiteral("Card 3"));
}

TEST_F(RecentCardsTest, TwoWalletsKeepSeparateLists)
{
    // A second copy of the template gets a store identifier of its own, so its views go under a
    // separate key.
    TestWallet other(m_folder, QStringLiteral("other.vk2"));
    ASSERT_NE(other.layer.GetStoreId(), m_wallet.layer.GetStoreId());
    ViewCards(2);
    RecordViewedCard(other.layer, other.AddCard(QStringLiteral("Elsewhere")));

    CCardList cards;
    EXPECT_EQ(LoadRecentCards(other.layer, 10, &cards), 1);
    EXPECT_EQ(CardNames(cards), QStringList{QStringLiteral("Elsewhere")});
    EXPECT_EQ(LoadRecentCards(m_wallet.layer, 10, nullptr), 2);
}

TEST_F(RecentCardsTest, PruningKeepsTheNewestRecords)
{
    // Fifteen views, then pruning to ten, keeps ids[5] to ids[14], the ten viewed last; both lists
    // are sorted because only the set of names is compared.
    const std::vector<int> ids = ViewCards(15);
    PruneRecentCards(m_wallet.layer, 10);

    QStringList kept = RecordedNames(m_wallet.layer);
    kept.sort();
    QStringList newest;
    for (std::size_t i = 5; i < ids.size(); ++i) {
        newest << QString::number(ids[i]);
    }
    newest.sort();
    EXPECT_EQ(kept, newest);

    // Pruning again, with nothing over the limit, removes nothing.
    PruneRecentCards(m_wallet.layer, 10);
    EXPECT_EQ(RecordedNames(m_wallet.layer).size(), 10);
}

} // namespace
